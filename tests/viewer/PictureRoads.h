#pragma once

// The roads one picture takes through the program, for the tests that follow it down each of
// them: the viewer's reader, the batch and the export. The batch and the export write into a
// folder of their own, emptied first, and give back the paths of what they wrote, in name order.

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>

#include "IQExportOptions.h"
#include "IQExportThread.h"
#include "documents/IQImageFile.h"
#include "documents/QMovieProxy.h"
#include "imaging/IQConvertEngine.h"
#include "settings/IQBatchSettings.h"
#include "workers/IQConvertThread.h"
#include "workers/IQImageReadThread.h"

namespace PictureRoads {

// The folder, made or emptied.
inline QString freshFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// The files in a folder, as paths, in name order.
inline QStringList filesIn(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths << folder + "/" + name;
    return paths;
}

// Every frame of the file as a reader gives it, upright.
inline QList<QImage> framesOf(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QList<QImage> frames;
    const int count = std::max(1, reader.imageCount());
    for (int k = 0; k < count; ++k) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames << frame;
    }
    return frames;
}

// What the viewer's reader gives of a file: a still, or an animation.
struct Viewed
{
    bool finished = false;
    QImage still;
    std::unique_ptr<QMovieProxy> movie;
};

inline Viewed view(const QString &file)
{
    IQImageFile document(file);
    IQImageReadThread thread(&document, false);
    std::mutex lock;
    Viewed viewed;
    QObject::connect(&thread, &IQImageReadThread::readStaticFinished, &thread,
                     [&](IQImageFile *, QImage image, QImage, bool) {
                         const std::lock_guard<std::mutex> held(lock);
                         viewed.still = image;
                     },
                     Qt::DirectConnection);
    QObject::connect(&thread, &IQImageReadThread::readAnimationFinished, &thread,
                     [&](IQImageFile *, const QMovieProxyHolder &holder) {
                         const std::lock_guard<std::mutex> held(lock);
                         viewed.movie = holder.take();
                     },
                     Qt::DirectConnection);
    thread.start();
    viewed.finished = thread.wait(60000);
    // Taken under the lock the thread handed them over with.
    const std::lock_guard<std::mutex> held(lock);
    return viewed;
}

// One source through the batch into settings.outputDir; the outputs, or none when it failed.
inline QStringList convert(const QString &source, IQBatchSettings settings)
{
    freshFolder(settings.outputDir);
    IQConvertThread worker;
    worker.files = QStringList{source};
    worker.settings = &settings;
    worker.engine = std::make_unique<IQConvertEngine>(&settings);
    worker.run();
    if (!worker.failures().isEmpty())
        return {};
    return filesIn(settings.outputDir);
}

// The document exported into options.outputDir; the outputs, or none when it failed.
inline QStringList exportDocument(const QString &file, IQExportOptions options)
{
    freshFolder(options.outputDir);
    IQImageFile document(file);
    IQExportThread thread(&document, QImage(), &options);
    std::mutex lock;
    bool ok = false;
    QObject::connect(&thread, &IQExportThread::saveFinished, &thread,
                     [&](IQImageFile *, const QString &, bool successed) {
                         const std::lock_guard<std::mutex> held(lock);
                         ok = successed;
                     },
                     Qt::DirectConnection);
    thread.start();
    const bool finished = thread.wait(60000);
    // Read under the lock the thread handed it over with.
    const std::lock_guard<std::mutex> held(lock);
    if (!finished || !ok)
        return {};
    return filesIn(options.outputDir);
}

} // namespace PictureRoads
