#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "documents/QMovieProxy.h"

class IQComposedFrames;
class QMovie;

// A frame source for the animations Qt's readers play (GIF, APNG, WebP). GIF and WebP frames
// are composed by the program itself, exactly as Qt's readers draw them, so that any frame is
// reached quickly; other animations, and files the program cannot compose, play through QMovie.
class QStdMovie : public QMovieProxy
{
public:
    QStdMovie();
    ~QStdMovie() override;

    // Always true: a file the movie cannot decode shows as no frames and an error text. A GIF or
    // WebP is open once its layout is read and its first frame drawn; the rest is read behind,
    // on a thread of the source's own, which ends when the source goes. A thread that is asked
    // to stop while it opens one gives it up.
    bool open(const QString &path, const QByteArray &format);

    QRect frameRect() const override;
    QImage currentImage() override;
    QPixmap currentPixmap() override;
    // Reaches any frame, backwards too, although the readers behind QMovie only step forward.
    bool jumpToFrame(int frameNumber) override;
    int currentFrameNumber() const override;
    // The current frame's own delay, however long decoding it took.
    int nextFrameDelay() const override;
    int loopCount() const override;
    int frameCount() const override;
    bool isValid() const override;
    // Goes on from the last frame to the first; a frame that cannot be decoded ends the step
    // with false, and the source stays where it was.
    bool jumpToNextFrame() override;
    QString lastErrorString() const override;
    // True for composed frames.
    bool seeksQuickly() const override;
    bool reaches(int frame) const override;
    void drawBehind(int frame) override;
    void setReadingMoved(std::function<void()> moved) override;

protected:
    QObject *threadObject() const override;

private:
    bool rewindTo(int frameNumber);
    // Runs one of the movie's steps, noting how long it decoded when it moved.
    template <typename Step>
    bool timedStep(Step step);

    std::unique_ptr<IQComposedFrames> m_frames;
    // The first frame as a pixmap holds it, made on the thread that opened the file and handed
    // over by the first currentPixmap(); null once it is.
    QImage m_firstPixels;
    std::unique_ptr<QMovie> m_movie;
    // What decoding the current frame took, which QMovie took off its delay.
    int m_decodeMs = 0;
};
