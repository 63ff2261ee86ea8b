#pragma once

#include <QByteArray>
#include <QImage>

#include "IQFramesHandler.h"
#include "IQWebpLayout.h"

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
    int frameCount() const override { return int(m_layout.frames().size()); }
    bool readFrame(int frame, QImage *image) override;
    bool drawsOnEarlierFrames() const override { return m_layout.isAnimated(); }

private:
    int m_quality = -1;

    QByteArray m_data;
    IQWebpLayout m_layout;
    QImage m_canvas;
};
