/*
 * Runs one export on a worker thread. The constructor copies the record, the document's path and
 * kind and, when apply is set, the batch record. run() then makes a conversion engine from that
 * copy and picks the current-frame, all-frames or animation path. Each path builds an
 * IQFramePipeline on the source path and gives it the engine, a stop check and the saving signal
 * through prepare(). run() always ends by destroying the engine, emitting saveFinished and storing
 * m_ended, which the destructor reads back.
 */
#include "IQExportThread.h"

#include <QSaveFile>

#include <utility>

#include "settings/IQBatchSettings.h"
#include "imaging/IQConvertEngine.h"
#include "IQExportDialog.h"
#include "documents/IQFileUtils.h"
#include "writers/IQGifSavingHelper.h"
#include "documents/IQImageFile.h"
#include "writers/IQImageSavingHelper.h"
#include "writers/IQSavingHeler.h"
#include "workers/IQFramePipeline.h"

IQExportThread::IQExportThread(IQImageFile *imageFile, const QImage &image,
                               const IQExportOptions *options)
    : QThread(nullptr)
    , imageFile(imageFile)
    , image(image)
{
    // With no record given, the export keeps a default-constructed one.
    if (options)
        this->options = *options;
    if (imageFile) {
        sourcePath = imageFile->absoluteFilePath();
        animated = imageFile->kind() == DocumentInfo::Animated;
    }
    // The batch record is copied here, on the creating thread, so later changes to the shared
    // settings do not reach a running export.
    if (this->options.apply)
        settings = std::make_unique<IQBatchSettings>(*IQBatchSettings::instance());
    // saveFinished carries the document across threads.
    qRegisterMetaType<IQImageFile *>("IQImageFile*");
}

IQExportThread::~IQExportThread()
{
    // Whatever run() did is done before the thread object goes.
    m_ended.load(std::memory_order_acquire);
}

void IQExportThread::run()
{
    QString path;
    bool ok = false;
    if (settings)
        engine = std::make_unique<IQConvertEngine>(settings.get());
    // A null document or an early interruption skips every export, and saveFinished then reports
    // an empty path and false.
    if (imageFile && !isInterruptionRequested()) {
        switch (options.option) {
        case IQExportOptions::CurrentFrame:
            ok = exportCurrentFrame(&path);
            break;
        case IQExportOptions::AllFrames:
            ok = exportAllFrames(&path);
            break;
        case IQExportOptions::Animation:
            ok = exportAnimation(&path);
            break;
        default:
            break;
        }
    }
    // The engine belongs to this thread.
    engine.reset();
    emit saveFinished(imageFile, path, ok);
    m_ended.store(true, std::memory_order_release);
}

void IQExportThread::prepare(IQFramePipeline &source)
{
    source.setEngine(engine.get());
    // The pipeline checks this between pictures and frames, so requestInterruption() stops it
    // there.
    source.setStopCheck([this] { return isInterruptionRequested(); });
    source.setProgress([this](int frames) { emit saving(frames); });
}

QString IQExportThread::targetPath(const QString &fileName) const
{
    return IQFileUtils::uniqueFilePath(fileName, options.outputDir);
}

bool IQExportThread::saveStill(const QImage &picture, const QString &path) const
{
    QSaveFile file(path);
    // The checks short-circuit: a failed open or write skips the commit, and the uncommitted
    // QSaveFile discards its temporary, so no partial file is left.
    return file.open(QIODevice::WriteOnly) && writeStill(picture, file)
           && IQSavingHeler::commitFile(file);
}

bool IQExportThread::writeStill(const QImage &picture, QSaveFile &file) const
{
    if (options.format == IQOutputFormat::Gif)
        return IQGifSavingHelper::writeImage(picture, file, IQFramePipeline::kGifStillDelay);
    IQImageSavingHelper writer;
    // WebP has its own quality setting; every other format that is not GIF uses quality.
    writer.quality = options.format == IQOutputFormat::Webp ? options.webpQuality : options.quality;
    return writer.write(picture, file);
}

bool IQExportThread::exportCurrentFrame(QString *path)
{
    // The page shows a display copy of a still and, with Apply ticked, converted frames of
    // an animation; the export writes the file's own pixels.
    IQFramePipeline source(sourcePath);
    prepare(source);
    // With frameNumber never set (-1), an animation writes the image handed in; with 3 it reads
    // frame 3 from the file. A still always reads frame 0.
    QImage picture = animated && frameNumber < 0 ? image
                                                 : source.readFrameAt(animated ? frameNumber : 0);
    *path = targetPath(options.name + QLatin1Char('.') + IQExportDialog::formatSuffix(options.format));
    // The path is already built, so a stopped export still reports the name it would have used.
    if (isInterruptionRequested())
        return false;
    const bool ok = saveStill(source.process(std::move(picture)), *path);
    emit saving(1);
    return ok;
}

bool IQExportThread::exportAllFrames(QString *path)
{
    IQFramePipeline source(sourcePath);
    prepare(source);
    source.open();
    int count = source.frameCount();
    // A negative count fails the export. Zero is raised to one, so a still yields a single file.
    if (count < 0)
        return false;
    count = qMax(count, 1);

    const QString suffix = IQExportDialog::formatSuffix(options.format);
    // For name "photo", suffix "png" and i = 0 this gives "photo_1.png"; path keeps the last name
    // built.
    const auto pathOf = [&](int i) {
        *path = targetPath(QStringLiteral("%1_%2.%3").arg(options.name, QString::number(i + 1),
                                                          suffix));
        return *path;
    };
    const auto write = [this](const QImage &picture, QSaveFile &file) {
        return writeStill(picture, file);
    };
    return source.writeStills(source.readFrame(0), count, pathOf, write)
           == IQFramePipeline::Result::Written;
}

bool IQExportThread::exportAnimation(QString *path)
{
    const QString suffix = IQExportDialog::formatSuffix(options.format);
    // Only GIF and WebP hold animations; any other format fails before a path is built.
    if (options.format != IQOutputFormat::Gif && options.format != IQOutputFormat::Webp)
        return false;
    *path = targetPath(options.name + QLatin1Char('.') + suffix);

    IQFramePipeline source(sourcePath);
    prepare(source);
    source.open();
    const int count = qMax(source.frameCount(), 1);
    QImage first = source.readFrame(0);
    if (first.isNull())
        return false;
    const auto pathOf = [path] { return *path; };
    const IQFramePipeline::Result result =
        options.format == IQOutputFormat::Gif
            ? source.writeGif(std::move(first), count, pathOf, options.duration / 10)
            : source.writeWebp(std::move(first), count, pathOf, options.duration,
                               options.webpQuality);
    return result == IQFramePipeline::Result::Written;
}
