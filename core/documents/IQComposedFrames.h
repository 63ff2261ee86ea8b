#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>

class QFile;
class QIODevice;

// The frames of an animation that the program composes itself from the pieces of its file,
// reached in any order. Opening reads the file's structure and composes every frame once,
// decoding ahead on helper threads, and keeps the composed canvas every so many frames: a frame
// is then drawn from the kept canvas before it, never from the first frame. What is kept stays
// within kKeptBytesLimit however long the animation is; larger frames are kept fewer and further
// apart. After opening, the frames are read from the file as they are asked for, on whichever
// thread asks, one thread at a time.
//
// A format says how its file is laid out, how a frame is decoded and how it is drawn and then
// undone; every frame comes out exactly as playing the file forward from its start gives it.
class IQComposedFrames
{
public:
    // The canvases kept to reach frames quickly take at most this many bytes.
    static constexpr qint64 kKeptBytesLimit = 128ll * 1024 * 1024;

    // The frames of a GIF or an animated WebP; null for another format.
    static std::unique_ptr<IQComposedFrames> forFormat(const QByteArray &format);

    virtual ~IQComposedFrames();

    // What the kept canvases may take, kKeptBytesLimit unless set; set it before opening.
    void setKeptBytesLimit(qint64 bytes) { m_keptLimit = std::max<qint64>(0, bytes); }
    qint64 keptBytesLimit() const { return m_keptLimit; }

    // Reads the file at path and composes its frames once, on the calling thread and helpers;
    // stop is asked between frames, and true gives up. False when the file is not one of this
    // format that holds a first frame, or when it was given up.
    bool open(const QString &path, const std::function<bool()> &stop = {});

    // The open file that the frames are read from; it lives on one thread.
    QFile *file() const { return m_file.get(); }
    int frameCount() const { return m_delays.size(); }
    // Frames from this one on cannot be decoded; frameCount() when every frame can.
    int firstUndecodable() const { return m_firstUndecodable; }
    QSize canvasSize() const { return m_canvasSize; }
    // Milliseconds that frame is shown for.
    int delayOf(int frame) const { return m_delays.value(frame, 0); }

    // The frame drawn now, and its pixels; -1 and a null image before opening.
    int current() const { return m_current; }
    QImage image() const { return m_canvas.image; }
    // Draws frame. False for a frame out of range, or when a frame on the way cannot be decoded:
    // the last frame reached stays drawn, and the error tells which.
    bool jumpTo(int frame);
    QString errorString() const { return m_error; }

    // The bytes of the canvases kept to reach frames quickly, and how many frames apart.
    qint64 keptBytes() const;
    int keptInterval() const { return m_interval; }

protected:
    // The canvas that frames are drawn on, and what a frame that is undone by putting back what
    // it covered needs for that.
    struct Canvas
    {
        QImage image;
        QImage covered;
    };

    IQComposedFrames();

    // Reads the structure of the file from its start: the canvas size and, in order, each frame
    // through addFrame. False for a file of another format or with a canvas too large to hold.
    virtual bool scan(QIODevice &device) = 0;
    // The canvas before the first frame is drawn.
    virtual QImage blankCanvas() const = 0;
    // Decodes frame from its piece of the file into decoded; false when it cannot be decoded.
    // decoded may hold the pixels of another frame, whose memory it may reuse. Runs on any
    // thread, several frames at once.
    virtual bool decode(int frame, const QByteArray &piece, QImage *decoded) const = 0;
    // Draws decoded, frame's pixels, on the canvas.
    virtual void draw(int frame, const QImage &decoded, Canvas &canvas) const = 0;
    // Undoes what frame asks to be undone once it has been shown, before the next is drawn.
    virtual void dispose(int frame, Canvas &canvas) const = 0;

    // For scan: the frame that lies in size bytes at offset of the file and is shown for delay ms.
    void addFrame(qint64 offset, qint64 size, int delay);
    void setCanvasSize(const QSize &size) { m_canvasSize = size; }

private:
    class DecodeAhead;
    struct Piece
    {
        qint64 offset = 0;
        qint64 size = 0;
    };

    // A copy of canvas in slot of the kept block.
    QImage keep(const QImage &canvas, int slot);
    QByteArray readPiece(int frame) const;
    // Draws first to last in order on canvas, which shows first - 1 (disposeFirst) or holds what
    // lies under first. atBase is told each frame, with what lies under it, before it is drawn,
    // and may stop the walk. The last frame drawn; first - 1 when none.
    int walk(Canvas &canvas, int first, int last, bool disposeFirst,
             const std::function<bool(int frame, const Canvas &base)> &atBase = {});
    // The canvas under frame keeps its own: the nearest kept one at or before it.
    int keptBefore(int frame) const;
    void noteUndecodable(int frame);

    qint64 m_keptLimit = kKeptBytesLimit;
    std::unique_ptr<QFile> m_file;
    QSize m_canvasSize;
    QVector<Piece> m_pieces;
    QVector<int> m_delays;
    int m_firstUndecodable = 0;
    // What lies under frames interval, 2 x interval, ...; under frame 0 lies the blank canvas.
    // Their pixels lie in the block, which outlives them.
    std::unique_ptr<uchar[]> m_keptBlock;
    QVector<QImage> m_kept;
    int m_interval = 1;
    Canvas m_canvas;
    int m_current = -1;
    // The pixels of the frame drawn last, as decoded.
    QImage m_decoded;
    QString m_error;
};
