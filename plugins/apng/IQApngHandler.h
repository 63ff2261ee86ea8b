#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

#include "IQApngStream.h"
#include "IQFramesHandler.h"

// One animated PNG, read frame after frame. Each frame's data are decoded by Qt's PNG reader as
// a PNG of their own, with the file's palette, transparency and colour chunks, and drawn on a
// canvas with alpha: blended over what is there or put in its place, and once shown left, cleared
// or put back as it asks. A default image that is not part of the animation is not a frame; a
// file whose frames cannot be found reads as its default image.
class IQApngHandler : public IQFramesHandler
{
public:
    IQApngHandler();
    ~IQApngHandler() override;

    // Whether the bytes ahead in device begin a PNG with an animation control chunk before its
    // image data; the device is left where it was.
    static bool canRead(QIODevice *device);

    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    int loopCount() const override;
    int nextImageDelay() const override;

protected:
    bool recognises(QIODevice *device) const override { return canRead(device); }
    bool parse(const QByteArray &file) override;
    int frameCount() const override { return m_stream.frames().size(); }
    bool readFrame(int frame, QImage *image) override;
    bool drawsOnEarlierFrames() const override { return true; }

private:
    QByteArray m_file;
    IQApngStream m_stream;
    // What frames are drawn on, and what a frame that is put back once shown covered.
    QImage m_canvas;
    QImage m_covered;
};
