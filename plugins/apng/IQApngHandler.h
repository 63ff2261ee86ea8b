#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageIOHandler>
#include <QVector>

#include "IQApngStream.h"

// One animated PNG, read frame after frame. Each frame's data are decoded by Qt's PNG reader as
// a PNG of their own, with the file's palette, transparency and colour chunks, and drawn on a
// canvas with alpha: blended over what is there or put in its place, and once shown left, cleared
// or put back as it asks. A default image that is not part of the animation is not a frame; a
// file whose frames cannot be found reads as its default image.
class IQApngHandler : public QImageIOHandler
{
public:
    IQApngHandler();
    ~IQApngHandler() override;

    // Whether the bytes ahead in device begin a PNG with an animation control chunk before its
    // image data; the device is left where it was.
    static bool canRead(QIODevice *device);

    bool canRead() const override;
    bool read(QImage *image) override;

    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;

    int imageCount() const override;
    int currentImageNumber() const override;
    bool jumpToImage(int imageNumber) override;
    bool jumpToNextImage() override;
    int loopCount() const override;
    int nextImageDelay() const override;

private:
    bool load() const;
    bool drawNextFrame();

    mutable bool m_loaded = false;
    mutable bool m_valid = false;
    mutable IQApngStream m_stream;

    IQApngStream::Canvas m_canvas;
    QColorSpace m_colorSpace;
    // The frame the next read gives, and the one read last.
    int m_next = 0;
    int m_current = 0;
};
