#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QVector>

// The layout of an animated PNG and the rules its frames are drawn by. A frame's data lie in
// one stretch of the file (its IDAT or fdAT chunks); each frame decodes from its stretch alone,
// as a PNG of its own that carries the file's header chunks, through Qt's PNG reader.
class IQApngStream
{
public:
    enum Disposal { DisposeNone = 0, DisposeBackground = 1, DisposePrevious = 2 };
    enum Blending { BlendSource = 0, BlendOver = 1 };

    struct Frame
    {
        QRect rect;
        int delayMs = 0;
        int disposal = DisposeNone;
        int blending = BlendSource;
        // The stretch of the file that holds the frame's data chunks.
        qint64 offset = 0;
        qint64 size = 0;
    };

    // Reads the layout of a whole file, keeping none of it. False when it is no PNG; a PNG
    // without usable frames gives its default image as the one frame.
    bool parse(const QByteArray &file);

    QSize canvasSize() const { return m_canvasSize; }
    const QVector<Frame> &frames() const { return m_frames; }
    bool isAnimated() const { return m_animated; }
    // How often the file asks to be played; 0 for ever.
    int plays() const { return m_plays; }
    // The colour space every frame's pixels come in, as Qt's PNG reader reads the file's
    // colour chunks.
    const QColorSpace &colorSpace() const { return m_colorSpace; }

    // The pixels of frame from its stretch of the file, as 32-bit ARGB with its colour space;
    // null when they cannot be decoded.
    QImage decode(int frame, const QByteArray &stretch) const;

    // A canvas of the animation's size, clear, in the frames' colour space.
    QImage blankCanvas() const;
    // Draws the decoded frame on the canvas, keeping what it covers in covered when it is to be
    // put back.
    void draw(int frame, const QImage &decoded, QImage &canvas, QImage &covered) const;
    // Undoes what frame asks once it has been shown, before the next is drawn.
    void dispose(int frame, QImage &canvas, const QImage &covered) const;

private:
    // Decodes data chunks of size as a PNG of the file's header and colour chunks.
    QImage decodeAs(const QSize &size, const QByteArray &dataChunks) const;

    QSize m_canvasSize;
    // The header chunk's fields after its size, and the chunks every frame's PNG carries.
    QByteArray m_headerTail;
    QByteArray m_sharedChunks;
    QVector<Frame> m_frames;
    bool m_animated = false;
    int m_plays = 0;
    QColorSpace m_colorSpace;
};
