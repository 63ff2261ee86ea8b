#pragma once

#include <QString>

#include <functional>

#include <memory>

#include "FrameCache.h"
#include "PlaybackClock.h"

class QMovieProxy;

// The animation the image view plays: its frame source, the frame on screen, the frames kept
// for stepping back from a source that only steps forward, and the clock that paces them. It
// brings the source to any frame; the view shows what it gets.
class AnimationFrames
{
public:
    AnimationFrames();
    ~AnimationFrames();

    // Frame 0 of a source that is valid and has one to show; false, and nothing taken, else.
    static bool firstFrame(QMovieProxy *movie, FrameCache::Frame *first);
    // Takes movie, standing on its frame 0, which is first.
    void open(std::unique_ptr<QMovieProxy> movie, const FrameCache::Frame &first);
    // Deletes the source and forgets its frames.
    void close();

    bool isOpen() const { return m_movie != nullptr; }
    int count() const { return m_count; }
    // Takes the source's frame count again, which reading it behind may have lowered; true
    // when it changed.
    bool updateCount();
    // Whether fetch brings frame at once; one the source reads behind is there later.
    bool reaches(int frame) const;
    // Has the source bring frame behind, when fetch does not bring it at once.
    void drawBehind(int frame);
    // Told, on the source's reading thread, whenever its reading behind moves on.
    void setReadingMoved(std::function<void()> moved);
    int current() const { return m_current; }
    void setCurrent(int frame) { m_current = frame; }
    QString lastErrorString() const;

    // The delay frame plays with, as far as it is known.
    int delayOf(int frame) const;
    // Brings the source to frame, or takes the frame from the cache. On failure reached is the
    // frame the source stands on, and fetched holds its pixels when it has any.
    bool fetch(int frame, FrameCache::Frame *fetched, int *reached);

    FrameCache &cache() { return m_cache; }
    const FrameCache &cache() const { return m_cache; }
    PlaybackClock &clock() { return m_clock; }

private:
    // Brings the source to frame; false when it stops short of it.
    bool reach(int frame);

    std::unique_ptr<QMovieProxy> m_movie;
    int m_current = 0;
    int m_count = 0;
    FrameCache m_cache;
    PlaybackClock m_clock;
};
