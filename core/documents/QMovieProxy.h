#pragma once

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// One way to step through the frames of an animated image, whatever decodes it. A source
// never plays by itself: it moves only when asked. Deleting it through this interface
// frees everything it holds.
class QMovieProxy
{
public:
    virtual ~QMovieProxy() = default;

    virtual QRect frameRect() const = 0;
    virtual QImage currentImage() = 0;
    virtual QPixmap currentPixmap() = 0;
    virtual bool jumpToFrame(int frameNumber) = 0;
    virtual int currentFrameNumber() const = 0;
    // Milliseconds to show the current frame.
    virtual int nextFrameDelay() const = 0;
    virtual int loopCount() const = 0;
    virtual int frameCount() const = 0;
    // Whether the source has something to play.
    virtual bool isValid() const = 0;
    virtual bool jumpToNextFrame() = 0;
    virtual QString lastErrorString() const = 0;

    // Whether jumpToFrame reaches any frame, backwards too, about as fast as a step forward, with
    // what the source keeps for that; its owner then need keep no frames of its own.
    virtual bool seeksQuickly() const { return false; }

    // For a source that reads the rest of its file behind once its first frame is there: whether
    // jumpToFrame lands on frame at once now. A frame it does not reach yet is reached once the
    // reading has come to it. True for every frame of a source that reads nothing behind.
    virtual bool reaches(int frame) const
    {
        Q_UNUSED(frame)
        return true;
    }
    // Starts bringing frame, which jumpToFrame does not land on at once, on a thread of the
    // source's own; the reading-moved callback tells when reaches(frame) has become true. The
    // source may go on to another frame asked for meanwhile.
    virtual void drawBehind(int frame) { Q_UNUSED(frame) }
    // Called, on the reading thread, whenever the reading behind moves on or a frame drawn behind
    // is there; frameCount() may have changed since (a frame found undecodable ends the
    // frames). Set it on the thread that uses the source; null stops it.
    virtual void setReadingMoved(std::function<void()> moved) { Q_UNUSED(moved) }

    // Hands the objects the source reads through to thread; call on the thread that opened it.
    void moveToThread(QThread *thread)
    {
        if (QObject *object = threadObject())
            object->moveToThread(thread);
    }
    // The thread the source's objects belong to; null until it is opened.
    QThread *thread() const
    {
        const QObject *object = threadObject();
        return object ? object->thread() : nullptr;
    }

protected:
    QMovieProxy() = default;
    QMovieProxy(const QMovieProxy &) = delete;
    QMovieProxy &operator=(const QMovieProxy &) = delete;

    // The object the source reads through, which lives on one thread; null until it is
    // opened, and for a source that reads through no object at all.
    virtual QObject *threadObject() const { return nullptr; }
};

Q_DECLARE_METATYPE(QMovieProxy *)

// A frame source on its way through a queued signal. The holder owns the source until a
// receiver takes it; a source that nobody takes goes with the last copy of its holder, so a
// signal that is never received leaks nothing.
//
// The copy that travels is made on the sending thread and read on the receiving one, ordered
// by Qt's event queue, whose lock a thread checker does not see. Each copy states that order
// itself: it is released once made and acquired before it is read.
class QMovieProxyHolder
{
public:
    QMovieProxyHolder() = default;
    explicit QMovieProxyHolder(std::unique_ptr<QMovieProxy> movie)
        : m_movie(std::make_shared<std::unique_ptr<QMovieProxy>>(std::move(movie)))
    {
        m_made.store(true, std::memory_order_release);
    }
    QMovieProxyHolder(const QMovieProxyHolder &other)
        : m_movie(other.movie())
    {
        m_made.store(true, std::memory_order_release);
    }
    QMovieProxyHolder &operator=(const QMovieProxyHolder &other)
    {
        m_movie = other.movie();
        m_made.store(true, std::memory_order_release);
        return *this;
    }
    ~QMovieProxyHolder() { m_made.load(std::memory_order_acquire); }

    // The source, handed over once: every later call, on this copy or another, gives null.
    // Call it on the thread that receives the signal.
    std::unique_ptr<QMovieProxy> take() const
    {
        const auto &held = movie();
        return held ? std::move(*held) : nullptr;
    }
    // The source while nobody has taken it, else null; the holder keeps it.
    QMovieProxy *get() const
    {
        const auto &held = movie();
        return held ? held->get() : nullptr;
    }

private:
    const std::shared_ptr<std::unique_ptr<QMovieProxy>> &movie() const
    {
        m_made.load(std::memory_order_acquire);
        return m_movie;
    }

    std::shared_ptr<std::unique_ptr<QMovieProxy>> m_movie;
    std::atomic<bool> m_made{false};
};

Q_DECLARE_METATYPE(QMovieProxyHolder)
