#pragma once

#include "IQApngStream.h"
#include "documents/IQComposedFrames.h"

// The frames of an animated PNG, drawn as the program's APNG reader draws them: each frame's
// data decoded by Qt's PNG reader as a PNG of their own, then blended over what is there or put
// in its place, and once shown left, cleared or put back as it asks. A default image that is
// not part of the animation is no frame.
class IQApngFrames : public IQComposedFrames::Format
{
public:
    IQApngFrames();
    ~IQApngFrames() override;

    bool scan(const uchar *data, qint64 size) override;
    QImage blankCanvas() const override;
    bool decode(int frame, const QByteArray &piece, Decoded *decoded) const override;
    bool coversCanvas(int frame, const Decoded &decoded) const override;
    void draw(int frame, const Decoded &decoded, Canvas &canvas) const override;
    void dispose(int frame, Canvas &canvas) const override;

private:
    IQApngStream m_stream;
};
