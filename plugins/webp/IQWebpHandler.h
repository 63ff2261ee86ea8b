#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QRect>
#include <QVector>

#include "IQFramesHandler.h"

// One WebP file through libwebp. A still decodes as it is stored, opaque or with alpha; an
// animation is drawn frame after frame on a canvas with alpha, each frame blended over what is
// there or put in its place and cleared once shown when it asks, as the viewer composes it. The
// file's ICC profile comes with every image, and its EXIF orientation is told as the
// transformation that turns it upright. Writing makes a still, lossy below quality 100 and
// lossless at 100, with the image's colour profile.
class IQWebpHandler : public IQFramesHandler
{
public:
    IQWebpHandler();
    ~IQWebpHandler() override;

    // Whether the bytes ahead in device begin a WebP file; the device is left where it was.
    static bool canRead(QIODevice *device);

    bool write(const QImage &image) override;

    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;

    int loopCount() const override;
    int nextImageDelay() const override;

protected:
    bool recognises(QIODevice *device) const override { return canRead(device); }
    bool parse(const QByteArray &file) override;
    int frameCount() const override { return m_frames.size(); }
    bool readFrame(int frame, QImage *image) override;
    bool drawsOnEarlierFrames() const override { return m_animated; }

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

    bool readStill(QImage *image);
    // Draws frame, the one after the frame drawn last, on the canvas.
    bool drawFrame(int frame);
    bool clears(int frame) const;

    int m_quality = -1;

    QByteArray m_data;
    QSize m_canvasSize;
    bool m_animated = false;
    bool m_hasAlpha = false;
    int m_loops = 0;
    QColorSpace m_colorSpace;
    Transformations m_transformation = TransformationNone;
    QVector<Frame> m_frames;
    QImage m_canvas;
};
