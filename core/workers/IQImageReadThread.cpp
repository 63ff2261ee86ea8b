#include "workers/IQImageReadThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <memory>

#include "settings/IQBatchSettings.h"
#include "imaging/IQConvertEngine.h"
#include "imaging/IQImageUtils.h"
#include "documents/IQDamageCheck.h"
#include "documents/IQFileUtils.h"
#include "documents/IQImageFile.h"
#include "documents/QHEICMovie.h"
#include "documents/QStdMovie.h"

namespace {

// Rows of the viewer's images are a whole number of 4-pixel groups wide.
int widthRoundedUpTo4(int width)
{
    return (width + 3) / 4 * 4;
}

// Whether a GIF or WebP animation can be read, from its first bytes: the readers would read
// the whole file to tell its size, while the frame sources read its layout once anyway and
// hold its canvas to the same limits. Anything else is told by checkSource.
IQFileUtils::SourceCheck checkAnimation(const QString &path, const QString &format)
{
    constexpr int kHead = 30;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return IQFileUtils::checkSource(path);
    const QByteArray head = file.read(kHead);
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    QSize claimed;
    if (format == QLatin1String("gif") && head.startsWith("GIF") && head.size() >= 10)
        claimed = QSize(bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8);
    else if (format == QLatin1String("webp") && head.size() >= kHead && head.startsWith("RIFF")
             && head.mid(8, 8) == "WEBPVP8X")
        claimed = QSize(1 + (bytes[24] | bytes[25] << 8 | bytes[26] << 16),
                        1 + (bytes[27] | bytes[28] << 8 | bytes[29] << 16));
    if (claimed.isEmpty())
        return IQFileUtils::checkSource(path);
    return IQImageUtils::isWithinLimits(claimed) ? IQFileUtils::SourceCheck::Readable
                                                 : IQFileUtils::SourceCheck::TooLarge;
}

} // namespace

IQImageReadThread::IQImageReadThread(IQImageFile *imageFile, bool apply)
    : QThread(nullptr)
    , m_imageFile(imageFile)
    , m_path(imageFile ? imageFile->absoluteFilePath() : QString())
    , m_kind(imageFile ? imageFile->kind() : DocumentInfo::None)
    , m_format(imageFile ? imageFile->format() : QString())
    , m_apply(apply)
    , m_settings(*IQBatchSettings::instance())
{
    // The signals carry these pointers across threads.
    qRegisterMetaType<IQImageFile *>("IQImageFile*");
    qRegisterMetaType<QMovieProxy *>("QMovieProxy*");
    qRegisterMetaType<QMovieProxyHolder>("QMovieProxyHolder");
}

void IQImageReadThread::emitUnreadable(IQFileUtils::SourceCheck why)
{
    m_sourceCheck = why;
    m_told.store(true, std::memory_order_release);
    emit readStaticFinished(m_imageFile, QImage(), QImage(), /*update=*/false);
}

void IQImageReadThread::run()
{
    const bool animation = m_kind == DocumentInfo::Animated
                           && (m_format == QLatin1String("gif") || m_format == QLatin1String("webp"));
    const IQFileUtils::SourceCheck check =
        animation ? checkAnimation(m_path, m_format) : IQFileUtils::checkSource(m_path);
    if (check != IQFileUtils::SourceCheck::Readable) {
        emitUnreadable(check);
        return;
    }
    if (IQDamageCheck::isDamaged(m_path)) {
        emit readDamaged(m_imageFile);
        return;
    }
    const bool heic = IQFileUtils::isHeic(m_path);
    if (isAnimated(heic) && readAnimation(heic))
        return;
    readStaticImage();
}

bool IQImageReadThread::isAnimated(bool isHeic)
{
    if (m_kind == DocumentInfo::Animated)
        return true;
    if (!isHeic)
        return false;
    QImageReader reader(m_path, QByteArray());
    return reader.imageCount() >= 2;
}

bool IQImageReadThread::readAnimation(bool isHeic)
{
    // The receiver lives on the GUI thread and outlives this one.
    QThread *guiThread = QCoreApplication::instance()->thread();
    if (!isHeic) {
        auto movie = std::make_unique<QStdMovie>();
        movie->open(m_path, m_format.toUtf8());
        // A file cut before its first frame opens all the same; nothing of it can be shown,
        // so it goes the way of every unreadable file.
        if (movie->currentImage().isNull())
            return false;
        movie->moveToThread(guiThread);
        emit readAnimationFinished(m_imageFile, QMovieProxyHolder(std::move(movie)));
        return true;
    }

    auto movie = std::make_unique<QHEICMovie>();
    if (!movie->open(m_path) || movie->frameCount() <= 1)
        return false;
    movie->jumpToFrame(0);
    movie->moveToThread(guiThread);
    emit readAnimationFinished(m_imageFile, QMovieProxyHolder(std::move(movie)));
    return true;
}

bool IQImageReadThread::readStaticImage()
{
    QImageReader reader(m_path, QByteArray());
    reader.setAutoTransform(true);
    QImage image;
    // A decoder that stops early leaves what it made in the image; nothing of it is shown.
    if (!IQImageUtils::readUpright(reader, &image))
        image = QImage();
    // The page that asked has gone on without this picture.
    if (isInterruptionRequested())
        return false;
    if (image.isNull()) {
        emitUnreadable(IQFileUtils::SourceCheck::Unreadable);
        return false;
    }

    m_imageSize = image.size();
    m_told.store(true, std::memory_order_release);
    // In place where the format allows it, as a photo's does, so that a large one is not held
    // twice meanwhile. Smooth scaling hands back premultiplied pixels: convert again, so that
    // every image arrives in the one format whatever its width.
    image.convertTo(QImage::Format_ARGB32);
    // Shown as its colours are on an sRGB screen; its pixels are not shared yet, so in place.
    image = IQImageUtils::toSRgb(std::move(image));
    image = image.scaled(widthRoundedUpTo4(image.width()), image.height(), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
    QImage converted;
    if (m_apply)
        converted = IQConvertEngine(&m_settings).process(image);
    emit readStaticFinished(m_imageFile, image, converted, /*update=*/false);
    return true;
}
