#pragma once

#include "IQWebpLayout.h"
#include "documents/IQComposedFrames.h"

// The frames of an animated WebP, laid out by libwebp's demuxer, decoded by libwebp and drawn
// as the program's WebP reader draws them: on a canvas with alpha, each frame blended over what
// is there or put in its place, and a frame that asks for it cleared once it has been shown.
// The canvas carries the file's colour profile and is shown turned as its EXIF orientation asks.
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
    QImageIOHandler::Transformations transformation() const override
    {
        return m_layout.transformation();
    }

private:
    IQWebpLayout m_layout;
};
