#pragma once

#include <QColorSpace>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>

#include <vector>

// The layout of a WebP file as libwebp's demuxer reads it, and the rules its animation's frames
// are drawn by: on a canvas with alpha, each frame blended over what is there or put in its
// place, and a frame that asks for it cleared once it has been shown. The file's ICC profile
// and the transformation its EXIF orientation asks for come with it.
class IQWebpLayout
{
public:
    struct Frame
    {
        // The stretch of the file that holds the frame's bitstream.
        qint64 offset = 0;
        qint64 size = 0;
        QRect rect;
        int durationMs = 0;
        bool hasAlpha = false;
        bool blends = true;
        bool clearsWhenDone = false;
    };

    // Reads the layout of the file's size bytes at data; false when it is no WebP file. A still
    // has one frame, the whole picture.
    bool parse(const uchar *data, qint64 size);

    QSize canvasSize() const { return m_canvasSize; }
    bool isAnimated() const { return m_animated; }
    // The file says it has alpha: frames are decoded with theirs and blended.
    bool hasAlpha() const { return m_hasAlpha; }
    // How often the file asks to be played; 0 for ever.
    int plays() const { return m_plays; }
    // The file's ICC profile; invalid when it has none.
    const QColorSpace &colorSpace() const { return m_colorSpace; }
    // What turns the picture upright, as its EXIF orientation asks.
    QImageIOHandler::Transformations transformation() const { return m_transformation; }
    const std::vector<Frame> &frames() const { return m_frames; }

    // The format frames and stills decode to.
    QImage::Format decodedFormat() const;
    // Decodes the size bytes of a frame's or a still's bitstream at data into image, of size,
    // reusing its memory when it is of the right kind and shared with nobody.
    bool decode(const uchar *data, qint64 size, const QSize &frameSize, QImage *image) const;

    // A clear canvas of the animation's size, with the file's colour space.
    QImage blankCanvas() const;
    // Draws frame's decoded pixels on the canvas, after the frame before it was undone.
    void draw(int frame, const QImage &decoded, QImage &canvas) const;
    // Undoes what frame asks once it has been shown, before the next is drawn.
    void dispose(int frame, QImage &canvas) const;

private:
    // Whether frame clears its area before the next one is drawn.
    bool clears(int frame) const;

    QSize m_canvasSize;
    bool m_animated = false;
    bool m_hasAlpha = false;
    int m_plays = 0;
    QColorSpace m_colorSpace;
    QImageIOHandler::Transformations m_transformation = QImageIOHandler::TransformationNone;
    std::vector<Frame> m_frames;
};
