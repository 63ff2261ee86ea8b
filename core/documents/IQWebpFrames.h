#pragma once

#include <QRect>
#include <QVector>

#include "documents/IQComposedFrames.h"

// The frames of an animated WebP, laid out by libwebp's demuxer, decoded by libwebp and drawn
// as Qt's WebP reader draws them: on a canvas with alpha, each frame blended over what is there
// or put in its place, and a frame that asks for it cleared once it has been shown.
class IQWebpFrames : public IQComposedFrames
{
public:
    IQWebpFrames();
    ~IQWebpFrames() override;

protected:
    bool scan(QIODevice &device) override;
    QImage blankCanvas() const override;
    bool decode(int frame, const QByteArray &piece, QImage *decoded) const override;
    void draw(int frame, const QImage &decoded, Canvas &canvas) const override;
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
    QVector<Frame> m_frames;
};
