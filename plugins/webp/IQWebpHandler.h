#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QVector>

// One WebP file through libwebp. A still decodes as it is stored, opaque or with alpha; an
// animation is drawn frame after frame on a canvas with alpha, each frame blended over what is
// there or put in its place and cleared once shown when it asks, as the viewer composes it. The
// file's ICC profile comes with every image, and its EXIF orientation is told as the
// transformation that turns it upright. Writing makes a still, lossy below quality 100 and
// lossless at 100, with the image's colour profile.
class IQWebpHandler : public QImageIOHandler
{
public:
    IQWebpHandler();
    ~IQWebpHandler() override;

    // Whether the bytes ahead in device begin a WebP file; the device is left where it was.
    static bool canRead(QIODevice *device);

    bool canRead() const override;
    bool read(QImage *image) override;
    bool write(const QImage &image) override;

    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;

    int imageCount() const override;
    int currentImageNumber() const override;
    bool jumpToImage(int imageNumber) override;
    bool jumpToNextImage() override;
    int loopCount() const override;
    int nextImageDelay() const override;

private:
    struct Frame
    {
        qint64 offset = 0;
        qint64 size = 0;
        QRect rect;
        int duration = 0;
        bool hasAlpha = false;
        bool blends = true;
        bool clearsWhenDone = false;
    };

    // Reads the file's layout once; false when it is not a WebP file libwebp takes.
    bool load() const;
    bool readStill(QImage *image);
    // Draws the next frame of the animation on the canvas.
    bool drawNextFrame();
    bool clears(int frame) const;

    int m_quality = -1;

    mutable bool m_loaded = false;
    mutable bool m_valid = false;
    mutable QByteArray m_data;
    mutable QSize m_canvasSize;
    mutable bool m_animated = false;
    mutable bool m_hasAlpha = false;
    mutable int m_loops = 0;
    mutable QColorSpace m_colorSpace;
    mutable Transformations m_transformation = TransformationNone;
    mutable QVector<Frame> m_frames;

    QImage m_canvas;
    // The frame the next read gives, and the one read last.
    int m_next = 0;
    int m_current = 0;
};
