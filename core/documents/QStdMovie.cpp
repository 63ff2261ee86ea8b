#include "documents/QStdMovie.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMovie>
#include <QThread>

#include <algorithm>

#include "documents/IQComposedFrames.h"
#include "imaging/IQImageUtils.h"

namespace {

// QMovie rounds the decoding time down to the millisecond; measured from outside, a step
// takes a little longer than QMovie saw, so the same rounding starts a little earlier.
constexpr qint64 kStepOverheadNs = 100000;

} // namespace

QStdMovie::QStdMovie() = default;

QStdMovie::~QStdMovie() = default;

bool QStdMovie::open(const QString &path, const QByteArray &format)
{
    m_frames.reset();
    m_movie.reset();
    if (std::unique_ptr<IQComposedFrames> frames = IQComposedFrames::forFormat(format)) {
        QThread *thread = QThread::currentThread();
        if (frames->open(path, [thread] { return thread->isInterruptionRequested(); })) {
            m_frames = std::move(frames);
            m_firstPixels = IQImageUtils::pixmapForm(m_frames->image());
            m_frames->startReading();
            return true;
        }
    }

    m_movie = std::make_unique<QMovie>();
    m_movie->setFileName(path);
    m_movie->setFormat(format);
    m_decodeMs = 0;
    // Asking loads the format's plug-in, which is no part of decoding the first frame.
    m_movie->isValid();
    timedStep([this] { return m_movie->jumpToFrame(0); });
    return true;
}

QObject *QStdMovie::threadObject() const
{
    if (m_frames)
        return m_frames->file();
    return m_movie.get();
}

bool QStdMovie::seeksQuickly() const
{
    return m_frames != nullptr;
}

bool QStdMovie::reaches(int frame) const
{
    if (m_frames)
        return m_frames->reaches(frame);
    return true;
}

void QStdMovie::drawBehind(int frame)
{
    if (m_frames)
        m_frames->drawBehind(frame);
}

void QStdMovie::setReadingMoved(std::function<void()> moved)
{
    if (m_frames)
        m_frames->setReadingMoved(std::move(moved));
}

QRect QStdMovie::frameRect() const
{
    if (m_frames)
        return QRect(QPoint(0, 0), m_frames->shownSize());
    return isValid() ? m_movie->frameRect() : QRect();
}

QImage QStdMovie::currentImage()
{
    if (m_frames)
        return m_frames->image();
    return isValid() ? m_movie->currentImage() : QImage();
}

QPixmap QStdMovie::currentPixmap()
{
    if (m_frames) {
        QImage first = std::move(m_firstPixels);
        m_firstPixels = QImage();
        // The first frame's pixels are in the pixmap's own form already: it takes them whole.
        if (!first.isNull() && m_frames->current() == 0)
            return QPixmap::fromImage(std::move(first), Qt::NoOpaqueDetection);
        // So are those of a frame drawn behind.
        QImage drawn = m_frames->takeShownPixels();
        if (!drawn.isNull())
            return QPixmap::fromImage(std::move(drawn), Qt::NoOpaqueDetection);
        return QPixmap::fromImage(IQImageUtils::toSRgb(m_frames->image()));
    }
    if (!isValid())
        return QPixmap();
    // Shown as its colours are on an sRGB screen.
    const QImage frame = m_movie->currentImage();
    if (IQImageUtils::needsSRgb(frame))
        return QPixmap::fromImage(IQImageUtils::toSRgb(frame));
    return m_movie->currentPixmap();
}

bool QStdMovie::jumpToFrame(int frameNumber)
{
    if (m_frames)
        return m_frames->jumpTo(frameNumber);
    if (!isValid() || frameNumber < 0)
        return false;
    // Asked past the end, QMovie would wrap round to the first frame.
    const int count = m_movie->frameCount();
    if (count > 0 && frameNumber >= count)
        return false;
    if (timedStep([this, frameNumber] { return m_movie->jumpToFrame(frameNumber); })
        && m_movie->currentFrameNumber() == frameNumber)
        return true;
    return rewindTo(frameNumber);
}

bool QStdMovie::rewindTo(int frameNumber)
{
    // The GIF and WebP readers cannot seek: start again from the first frame (QMovie reopens
    // the file for that) and step forward, one decoded frame at a time.
    if (m_movie->currentFrameNumber() > frameNumber || m_movie->currentFrameNumber() < 0) {
        if (!timedStep([this] { return m_movie->jumpToFrame(0); })
            || m_movie->currentFrameNumber() != 0)
            return false;
    }
    // Each step must move on by one; a reader that wraps or stalls ends the walk.
    while (m_movie->currentFrameNumber() < frameNumber) {
        const int before = m_movie->currentFrameNumber();
        if (!timedStep([this] { return m_movie->jumpToNextFrame(); })
            || m_movie->currentFrameNumber() != before + 1)
            return false;
    }
    return m_movie->currentFrameNumber() == frameNumber;
}

int QStdMovie::currentFrameNumber() const
{
    if (m_frames)
        return m_frames->current();
    return isValid() ? m_movie->currentFrameNumber() : 0;
}

template <typename Step>
bool QStdMovie::timedStep(Step step)
{
    const int before = m_movie->currentFrameNumber();
    QElapsedTimer timer;
    timer.start();
    const bool moved = step();
    const qint64 elapsedNs = timer.nsecsElapsed();
    // A step that stays where it is decodes nothing.
    if (m_movie->currentFrameNumber() != before)
        m_decodeMs = int(std::max<qint64>(0, elapsedNs - kStepOverheadNs) / 1000000);
    return moved;
}

int QStdMovie::nextFrameDelay() const
{
    if (m_frames)
        return m_frames->delayOf(m_frames->current());
    // QMovie hands out what is left of the delay once the frame is decoded, so a frame that was
    // slow to decode, the first one above all, would be cut short.
    return isValid() ? m_movie->nextFrameDelay() + m_decodeMs : 100;
}

int QStdMovie::loopCount() const
{
    return isValid() ? -1 : 0;
}

int QStdMovie::frameCount() const
{
    if (m_frames)
        return m_frames->frameCount();
    return isValid() ? m_movie->frameCount() : 0;
}

bool QStdMovie::isValid() const
{
    return m_frames || m_movie;
}

bool QStdMovie::jumpToNextFrame()
{
    if (m_frames) {
        const int next = m_frames->current() + 1;
        return m_frames->jumpTo(next < m_frames->frameCount() ? next : 0);
    }
    if (!isValid())
        return false;
    // From the last frame this source starts again, whatever the file asks for; going there
    // straight keeps QMovie's search for a next frame out of the first frame's decoding time.
    const int before = m_movie->currentFrameNumber();
    const int count = m_movie->frameCount();
    if (count > 0 && before == count - 1)
        return jumpToFrame(0);
    // QMovie can answer true without having read a frame, and starts again from frame 0 when
    // the next one fails to decode, so the frame number decides: only a step from the last
    // frame may land on the first.
    const bool fromLast = count <= 0 && before > 0;
    if (timedStep([this] { return m_movie->jumpToNextFrame(); })) {
        const int now = m_movie->currentFrameNumber();
        if (now == before + 1 || (now == 0 && fromLast))
            return true;
    }
    // A failed step leaves the source on the frame it showed.
    if (m_movie->currentFrameNumber() != before && before >= 0)
        rewindTo(before);
    return false;
}

QString QStdMovie::lastErrorString() const
{
    if (m_frames)
        return m_frames->errorString();
    return isValid() ? m_movie->lastErrorString() : QString();
}
