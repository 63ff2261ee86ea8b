#include "writers/IQGifSavingHelper.h"

#include <QSaveFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <unistd.h>

#include "imaging/IQImageUtils.h"
#include "writers/IQGifWriter.h"

namespace {

// Qt converts an image of more bytes than this on its global thread pool, beside the threads
// that the thread budget counts; a few rows at a time it converts on the calling thread.
constexpr int kConvertedBytesAtOnce = 64 * 1024;

// A frame as the encoder reads it: the rows of an image shared with the caller, as they lie when
// they are RGBA, else converted a few at a time, exactly as a conversion of the whole image would
// convert them. Sharing the image copies nothing while the caller keeps it.
class IQGifImageFrame : public IQGifWriter::Frame
{
public:
    explicit IQGifImageFrame(const QImage &image)
        : image(image), colors(image.colorTable())
    {
    }

    const uint8_t *rows(int first, int count, uint8_t *buffer) const override
    {
        const int width = image.width();
        const int rowBytes = width * 4;
        if (image.format() == QImage::Format_RGBA8888) {
            if (image.bytesPerLine() == rowBytes)
                return image.constScanLine(first);
            for (int y = 0; y < count; ++y)
                std::memcpy(buffer + size_t(y) * rowBytes, image.constScanLine(first + y),
                            size_t(rowBytes));
            return buffer;
        }
        const int step = std::max(1, kConvertedBytesAtOnce / image.bytesPerLine());
        for (int y = 0; y < count; y += step) {
            const int rows = std::min(step, count - y);
            QImage band(image.constScanLine(first + y), width, rows, image.bytesPerLine(),
                        image.format());
            if (!colors.isEmpty())
                band.setColorTable(colors);
            const QImage rgba = band.convertToFormat(QImage::Format_RGBA8888);
            if (rgba.isNull())
                return nullptr;
            for (int k = 0; k < rows; ++k)
                std::memcpy(buffer + size_t(y + k) * rowBytes, rgba.constScanLine(k),
                            size_t(rowBytes));
        }
        return buffer;
    }

private:
    QImage image;
    QVector<QRgb> colors;
};

} // namespace

IQGifSavingHelper::IQGifSavingHelper() = default;

IQGifSavingHelper::~IQGifSavingHelper()
{
    discard();
}

void IQGifSavingHelper::discard()
{
    writer.reset(); // closes the encoder's stream before the unfinished file goes
    file.reset();
}

bool IQGifSavingHelper::start(int width, int height, QFileDevice &output, int delay)
{
    // The encoder writes through a stream of its own on the file's descriptor.
    const int descriptor = output.handle() < 0 ? -1 : ::dup(output.handle());
    FILE *stream = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
    if (!stream) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    writer = std::make_unique<IQGifWriter>();
    this->width = width;
    this->height = height;
    if (!writer->begin(stream, width, height, delay)) {
        writer.reset();
        return false;
    }
    return true;
}

bool IQGifSavingHelper::finish()
{
    if (!writer)
        return false;
    const bool ok = writer->end();
    writer.reset();
    return ok;
}

bool IQGifSavingHelper::begin(int width, int height, const QString &path, int delay)
{
    discard();
    if (width < kMinimumSide || height < kMinimumSide)
        return false;
    // A save file in the target's folder, unnamed until it is committed where the file system
    // allows, so that nothing half-written is ever seen, not even when the program is killed.
    file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly) || !start(width, height, *file, delay)) {
        discard();
        return false;
    }
    return true;
}

bool IQGifSavingHelper::addFrame(QImage &frame, int delay)
{
    if (!writer || frame.isNull())
        return false;
    // A GIF carries no colour profile: its colours are those an sRGB screen shows.
    frame = IQImageUtils::toSRgb(std::move(frame));
    if (frame.width() != width || frame.height() != height) {
        // Qt spreads a large smooth scale over its global thread pool, beside the threads that
        // the thread budget counts; run as one task of that pool it stays on that one thread,
        // while this one waits.
        // The hand-over is a standard lock, which the thread sanitizer sees as well.
        QThreadPool *pool = QThreadPool::globalInstance();
        std::mutex lock;
        std::condition_variable changed;
        bool fitted = false;
        const auto fit = [&] {
            fitToCanvas(frame, width, height);
            const std::lock_guard<std::mutex> guard(lock);
            fitted = true;
            changed.notify_one();
        };
        if (!pool->contains(QThread::currentThread()) && pool->tryStart(fit)) {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return fitted; });
        } else {
            fitToCanvas(frame, width, height);
        }
    }
    if (frame.isNull())
        return false;
    return writer->writeFrame(std::make_shared<IQGifImageFrame>(frame), frame.width(),
                              frame.height(), delay, 8);
}

bool IQGifSavingHelper::end()
{
    if (!writer || !file)
        return false;
    // The save file takes the target's place in one step, keeping a replaced file's
    // permissions.
    const bool ok = finish() && commitFile(*file);
    discard();
    return ok;
}

bool IQGifSavingHelper::saveImage(const QImage &image, const QString &path, int delay)
{
    if (image.isNull() || image.width() < kMinimumSide || image.height() < kMinimumSide)
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && writeImage(image, file, delay)
           && commitFile(file);
}

bool IQGifSavingHelper::writeImage(const QImage &image, QSaveFile &file, int delay)
{
    if (image.isNull() || image.width() < kMinimumSide || image.height() < kMinimumSide)
        return false;
    IQGifSavingHelper helper;
    if (!helper.start(image.width(), image.height(), file, delay))
        return false;
    QImage frame = image;
    // Without its frame the file would be an empty GIF: report the failure and keep nothing.
    return helper.addFrame(frame, delay) && helper.finish();
}
