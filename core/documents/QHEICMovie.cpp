/*
 * Plays the images of a multi-image file as a movie through a QImageReader. open only checks that
 * the file holds at least one image. jumpToFrame and jumpToNextFrame move an index, and the image
 * is read when currentImage or currentPixmap asks for it. The last image read is kept with its
 * index, so asking again for the same frame needs no read. Every frame waits a fixed 100 ms, and
 * loopCount always answers -1.
 */
#include "documents/QHEICMovie.h"

#include <QImageReader>

#include "imaging/IQImageUtils.h"

namespace {

constexpr int kFrameDelayMs = 100;

} // namespace

QHEICMovie::QHEICMovie() = default;

QHEICMovie::~QHEICMovie() = default;

bool QHEICMovie::open(const QString &path)
{
    // Everything is reset first, so a failed open leaves the movie invalid with nothing cached
    // from an earlier file.
    m_valid = false;
    m_reader.reset();
    m_frameIndex = 0;
    m_image = QImage();
    m_imageIndex = -1;

    // With an empty format, the reader tells the format from the file itself.
    m_reader = std::make_unique<QImageReader>(path, QByteArray());
    if (!m_reader->canRead())
        return false;
    if (m_reader->imageCount() <= 0)
        return false;
    m_valid = true;
    return true;
}

QObject *QHEICMovie::threadObject() const
{
    return m_reader ? m_reader->device() : nullptr;
}

QRect QHEICMovie::frameRect() const
{
    return isValid() ? QRect(QPoint(0, 0), m_reader->size()) : QRect();
}

QImage QHEICMovie::currentImage()
{
    return isValid() ? decode(m_frameIndex) : QImage();
}

QImage QHEICMovie::decode(int frameNumber)
{
    // A cache hit: repeated calls for the shown frame, as between timer ticks, do not read again.
    if (frameNumber == m_imageIndex)
        return m_image;
    if (!m_reader->jumpToImage(frameNumber)) {
        // A reader that cannot seek starts again and reads its way to the frame; the walk is
        // bounded by the frame number, since some readers return the same image for ever.
        const QString path = m_reader->fileName();
        m_reader = std::make_unique<QImageReader>(path, QByteArray());
        for (int i = 0; i < frameNumber; ++i) {
            if (m_reader->read().isNull())
                break;
        }
    }
    m_image = m_reader->read();
    // The image is remembered under the asked number, whatever the read returned.
    m_imageIndex = frameNumber;
    return m_image;
}

QPixmap QHEICMovie::currentPixmap()
{
    // Shown as its colours are on an sRGB screen.
    return QPixmap::fromImage(IQImageUtils::toSRgb(currentImage()), Qt::AutoColor);
}

bool QHEICMovie::jumpToFrame(int frameNumber)
{
    if (frameNumber < 0 || !isValid())
        return false;
    // Only the index moves; the frame is decoded later by currentImage.
    if (frameNumber >= m_reader->imageCount())
        return false;
    m_frameIndex = frameNumber;
    return true;
}

int QHEICMovie::currentFrameNumber() const
{
    return isValid() ? m_frameIndex : 0;
}

int QHEICMovie::nextFrameDelay() const
{
    return kFrameDelayMs;
}

int QHEICMovie::loopCount() const
{
    return -1;
}

int QHEICMovie::frameCount() const
{
    return isValid() ? m_reader->imageCount() : 0;
}

bool QHEICMovie::isValid() const
{
    return m_valid;
}

bool QHEICMovie::jumpToNextFrame()
{
    if (!isValid())
        return false;
    int next = m_frameIndex + 1;
    // With 3 frames, from frame 2 next is 3, which equals frameCount, so playback wraps to 0.
    if (next == frameCount())
        next = 0;
    return jumpToFrame(next);
}

QString QHEICMovie::lastErrorString() const
{
    return m_reader ? m_reader->errorString() : QString();
}
