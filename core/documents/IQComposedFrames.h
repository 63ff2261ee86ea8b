#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageIOHandler>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QFile;

// The frames of an animation that the program composes itself from the pieces of its file,
// reached in any order. Opening reads where each frame lies in the file, without decoding a
// pixel, and draws the first frame; the rest of the file is then read on a thread of the
// frames' own, which composes every frame once, decoding ahead on helper threads, and keeps the
// composed canvas every so much work, packed: a frame is then drawn from the kept canvas before
// it, never from the first frame. A frame that covers the whole canvas by itself needs no
// canvas kept before it. What is kept stays within keptBytesLimit() however long the animation
// is; canvases that pack less well are kept fewer and further apart.
//
// The frames are drawn on the thread that opened them or the one they were handed to, one
// thread at a time; the reading behind never holds that thread up, and a frame past what it has
// read is drawn at once only while it is near a frame drawn already (reaches()).
//
// A format, an object the frames own, says how its file is laid out (scan), how a frame is
// decoded (decode) and how it is drawn and then undone (draw, dispose); every frame comes out
// exactly as playing the file forward from its start gives it. The reading behind calls it, and
// ends before it goes.
class IQComposedFrames final
{
public:
    // The canvas that frames are drawn on, and what undoing the frame drawn last needs: what it
    // covered, or the colour it is undone to.
    struct Canvas
    {
        QImage image;
        QImage covered;
        QRgb undoFill = 0;
    };
    // A frame's pixels as decoded, in a format's own terms.
    struct Decoded
    {
        QImage pixels;
        // The colours that the pixels index, for formats that decode to indices.
        QVector<QRgb> colors;
        // For a frame whose data stop short: how many pixels of each row of pixels they reached,
        // from the left. Empty when they reached every pixel.
        std::vector<int> rows;
        // Memory a format may keep from one frame to the next.
        std::vector<uchar> scratch;
    };

    // How the files of one format are laid out, decoded and drawn. Its functions other than
    // scan run on the reading thread and the drawing thread at once, and keep nothing.
    class Format
    {
    public:
        using Canvas = IQComposedFrames::Canvas;
        using Decoded = IQComposedFrames::Decoded;

        virtual ~Format() = default;

        // Reads the layout of the file's size bytes at data: the canvas size and, in order,
        // each frame through addFrame. False for a file of another format or with a canvas too
        // large to hold. Decodes nothing.
        virtual bool scan(const uchar *data, qint64 size) = 0;
        // The canvas before the first frame is drawn.
        virtual QImage blankCanvas() const = 0;
        // Decodes frame from its piece of the file into decoded; false when it cannot be
        // decoded. decoded may hold the pixels of another frame, whose memory it may reuse.
        // Runs on any thread, several frames at once.
        virtual bool decode(int frame, const QByteArray &piece, Decoded *decoded) const = 0;
        // Whether drawing frame, as decoded, sets every pixel of the canvas whatever was there,
        // and leaves nothing of what was there for undoing it.
        virtual bool coversCanvas(int frame, const Decoded &decoded) const = 0;
        // Draws decoded, frame's pixels, on the canvas.
        virtual void draw(int frame, const Decoded &decoded, Canvas &canvas) const = 0;
        // Undoes what frame asks to be undone once it has been shown, before the next is drawn.
        virtual void dispose(int frame, Canvas &canvas) const = 0;
        // What turns the canvas upright as it is shown, as the file asks; known after scan.
        virtual QImageIOHandler::Transformations transformation() const
        {
            return QImageIOHandler::TransformationNone;
        }

    protected:
        // For scan: the frame that lies in size bytes at offset of the file, is shown for delay
        // ms and draws about pixels pixels.
        void addFrame(qint64 offset, qint64 size, int delay, qint64 pixels)
        {
            m_frames->addFrame(offset, size, delay, pixels);
        }
        void setCanvasSize(const QSize &size) { m_frames->m_canvasSize = size; }
        QSize canvasSize() const { return m_frames->m_canvasSize; }

    private:
        friend class IQComposedFrames;
        IQComposedFrames *m_frames = nullptr;
    };

    // The packed canvases kept to reach frames quickly take at most this many bytes.
    static constexpr qint64 kKeptBytesLimit = 160ll * 1024 * 1024;
    // The work between two kept canvases, in pixels drawn, and what each frame costs besides.
    static constexpr qint64 kKeptSpacing = 6ll * 1024 * 1024;
    static constexpr qint64 kFrameCost = 4096;
    // The most work, in pixels drawn or touched, that bringing a frame to be shown takes on the
    // drawing thread; a frame that takes more is drawn behind (drawBehind).
    static constexpr qint64 kDrawHereWork = 32ll * 1024 * 1024;

    // The frames of a GIF, an animated WebP or an APNG; null for another format.
    static std::unique_ptr<IQComposedFrames> forFormat(const QByteArray &format);

    explicit IQComposedFrames(std::unique_ptr<Format> format);
    ~IQComposedFrames();
    IQComposedFrames(const IQComposedFrames &) = delete;
    IQComposedFrames &operator=(const IQComposedFrames &) = delete;

    // What the kept canvases may take, and the work between two of them; set before opening.
    void setKeptBytesLimit(qint64 bytes) { m_keptLimit = std::max<qint64>(0, bytes); }
    qint64 keptBytesLimit() const { return m_keptLimit; }
    void setKeptSpacing(qint64 pixels) { m_spacing = std::max<qint64>(1, pixels); }
    // The most work a jump does on the drawing thread; kDrawHereWork unless set.
    void setDrawHereWork(qint64 pixels) { m_drawHereWork = std::max<qint64>(0, pixels); }

    // Reads where the file's frames lie and draws the first one, on the calling thread; stop is
    // asked on the way, and true gives up. False when the file is not one of this format that
    // holds a first frame, or when it was given up. The rest is read once startReading() is
    // called.
    bool open(const QString &path, const std::function<bool()> &stop = {});
    // Reads the rest of the file behind, on a thread of its own.
    void startReading();
    // Called on the reading thread whenever the reading has moved on: past a kept canvas, to its
    // end, or to a frame that cannot be decoded; set it on the drawing thread. Null stops it.
    void setReadingMoved(std::function<void()> moved);
    // Frames read so far; frameCount() once the reading has ended.
    int readFrames() const { return m_read.load(); }
    bool isReading() const { return m_reading.load(); }
    // Waits until the reading has ended.
    void waitForReading();
    // While held, reading behind waits before it starts, and with opening so does opening,
    // until the opening thread is asked to stop: for tests that look at a source whose first
    // frame is all there is yet, or at a page that waits for one.
    static void setReadingHeld(bool held, bool opening = false);
    // Sources whose reading behind has not ended.
    static int readingNow();

    // The open file that the drawing thread reads frames from.
    QFile *file() const { return m_file.get(); }
    // The frames that can be shown: every frame the file holds, up to the first one that
    // cannot be decoded, once the reading or a jump has come to it.
    int frameCount() const { return m_count.load(); }
    QSize canvasSize() const { return m_canvasSize; }
    // The size of the frames as shown: the canvas turned upright.
    QSize shownSize() const;
    // Milliseconds that frame is shown for.
    int delayOf(int frame) const { return frame >= 0 && frame < int(m_delays.size()) ? m_delays[size_t(frame)] : 0; }

    // The frame drawn now, and its pixels as shown, turned upright with the canvas's colour
    // space; -1 and a null image before opening.
    int current() const { return m_drawn.current; }
    QImage image();
    // Whether jumpTo(frame) draws it at once: a frame read already, or one near a frame drawn
    // or kept, whose drawing takes no more than kDrawHereWork, or the frame drawn behind. Another
    // is drawn as soon as the reading has come to it, or once drawBehind() has drawn it.
    bool reaches(int frame) const;
    // Draws frame, which the reading does not bring, on a thread of its own, with the pixels
    // the way a pixmap holds them; the reading-moved callback tells when it is at hand. The frame
    // drawn goes with it: asked for another frame meanwhile, the thread goes on to that one.
    void drawBehind(int frame);
    // Draws frame, or takes it from behind when it was drawn there. False for a frame out of
    // range, or when a frame on the way cannot be decoded: the last frame reached stays drawn,
    // and the error tells which.
    bool jumpTo(int frame);
    // The frame drawn, as image() gives it but in the form QPixmap::fromImage gives its pixels,
    // when it was made behind; null else. Taken once.
    QImage takeShownPixels();
    // Whether a frame is being drawn behind, for tests.
    bool isDrawingBehind() const;
    QString errorString() const { return m_error; }

    // The bytes of the canvases kept packed, and how many there are; frames that need none
    // before them are not counted.
    qint64 keptBytes() const;
    int keptCount() const;

private:
    class DecodeAhead;
    class Kept;
    struct Behind;
    struct Piece
    {
        qint64 offset = 0;
        qint64 size = 0;
    };
    // A canvas being drawn on, with the file its frames are read from and the memory of the
    // frame decoded last, which the next one decoded may take.
    struct Drawing
    {
        QFile *file = nullptr;
        Canvas canvas;
        Decoded decoded;
        int current = -1;
    };

    // For the format's scan.
    void addFrame(qint64 offset, qint64 size, int delay, qint64 pixels);
    // Ends the reading behind and waits for it.
    void stopReading();
    // Lets go of drawing's canvas, freed on the release thread, or freed here a piece at a
    // time, so that a huge one holds up no other thread meanwhile.
    static void releaseDrawing(Drawing &drawing);
    static void dropDrawing(Drawing &drawing);
    QByteArray readPiece(QFile *file, int frame) const;
    // Draws first to last in order on drawing, which shows first - 1 (disposeFirst) or holds
    // what lies under first (a frame that covers the canvas may lie on anything). Each frame is
    // told to drawn as it is drawn, with what lay under it and whether it covers the canvas, and
    // may stop the walk; so may stop. The last frame drawn; first - 1 when none.
    int walk(Drawing &drawing, int first, int last, bool disposeFirst,
             const std::function<bool(int frame, const Canvas &under, bool covers)> &drawn = {},
             const std::function<bool()> &stop = {}) const;
    // The work of drawing first to last.
    qint64 costOf(int first, int last) const;
    // Where a walk to frame best starts: the frame drawn, a kept canvas or a frame that covers
    // the canvas, or the first frame. base tells which frame it starts on.
    enum class Start { Drawn, Kept, Blank };
    Start startFor(int frame, int drawn, int *base) const;
    // The work of bringing frame to be shown: drawing it and making its pixels.
    qint64 workOf(int frame) const;
    // Brings drawing to frame on the calling thread, from where startFor says; drawing stays as
    // it is when nothing could be drawn. The last frame reached, and why it is not frame.
    int draw(Drawing &drawing, int frame, const std::function<bool()> &stop, QString *error);
    // The canvas as shown: turned upright, with its colour space; storage as for quarterTurned.
    QImage shownOf(const QImage &canvas, QImage *storage) const;
    // Takes back what drawing behind holds once it has ended, waiting for it when wait.
    // The frame it was asked for; -1 when it was stopped, or none was drawn behind.
    int settleBehind(bool wait);
    void runBehind();
    void read();
    void noteUndecodable(int frame);
    void tellMoved();

    std::unique_ptr<Format> m_format;
    qint64 m_keptLimit = kKeptBytesLimit;
    qint64 m_spacing = kKeptSpacing;
    qint64 m_drawHereWork = kDrawHereWork;
    std::unique_ptr<QFile> m_file;
    QString m_path;
    QSize m_canvasSize;
    std::vector<Piece> m_pieces;
    std::vector<int> m_delays;
    // The work of the frames before each frame, and of all of them.
    std::vector<qint64> m_costBefore;
    std::atomic<int> m_count{0};
    std::atomic<int> m_read{0};
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_stopReading{false};
    // The canvases kept, which the reading adds and the drawing thread reads.
    std::unique_ptr<Kept> m_kept;
    std::thread m_thread;
    // Told when the reading moves on; guarded by the kept canvases' lock.
    std::function<void()> m_moved;
    Drawing m_drawn;
    QImage::Format m_canvasFormat = QImage::Format_Invalid;
    QColorSpace m_canvasColorSpace;
    // The frame drawn, turned as it is shown, and which frame that is; -1 when none is.
    QImage m_shown;
    int m_shownFrame = -1;
    // The frame drawn, made behind in the form a pixmap holds it, and which frame that is.
    QImage m_shownPixels;
    int m_shownPixelsFrame = -1;
    std::unique_ptr<Behind> m_behind;
    QString m_error;
};
