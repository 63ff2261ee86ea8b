#pragma once

#include <QRect>
#include <vector>

#include "documents/IQComposedFrames.h"

// The frames of an animated WebP, laid out by libwebp's demuxer, decoded by libwebp and drawn
// as Qt's WebP reader draws them: on a canvas with alpha, each frame blended over what is there
// or put in its place, and a frame that asks for it cleared once it has been shown.
class IQWebpFrames : public IQComposedFrames::Format
{
public:
    IQWebpFrames();
    ~IQWebpFrames() override;

public:
    bool scan(const uchar *data, qint64 size) override;
    QImage blankCanvas() const override;
    bool decode(int frame, const QByteArray &piece, Decoded *decoded) const override;
    bool coversCanvas(int frame, const Decoded &decoded) const override;
    void draw(int frame, const Decoded &decoded, Canvas &canvas) const override;
    void dispose(int frame, Canvas &canvas) const override;

private:
    struct Frame
    {
        QRect rect;
        bool hasAlpha = false;
        bool blends = true;
        bool clearsWhenDone = false;
    };

    // Whether frame clears its area before the next one is drawn.
    bool clears(int frame) const;

    // The file says it has alpha: frames are decoded with theirs and blended.
    bool m_hasAlpha = false;
    std::vector<Frame> m_frames;
};
