/*
 * Adapts an animated PNG to the composed-frames interface: scan parses the whole file once through
 * IQApngStream and records each frame's offset, size, delay and area, and the other methods hand
 * frames and the canvas back to that stream.
 */
#include "documents/IQApngFrames.h"

#include <limits>

#include "imaging/IQImageUtils.h"

IQApngFrames::IQApngFrames() = default;

IQApngFrames::~IQApngFrames() = default;

bool IQApngFrames::scan(const uchar *data, qint64 size)
{
    // Zero bytes hold nothing to parse, and more than int can index cannot be wrapped in a
    // QByteArray.
    if (size <= 0 || size > std::numeric_limits<int>::max())
        return false;
    // Parsing keeps nothing of the bytes it is lent.
    if (!m_stream.parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)))
        || !IQImageUtils::isWithinLimits(m_stream.canvasSize()))
        return false;
    setCanvasSize(m_stream.canvasSize());
    for (const IQApngStream::Frame &frame : m_stream.frames())
        addFrame(frame.offset, frame.size, frame.delayMs,
                 qint64(frame.rect.width()) * frame.rect.height());
    return true;
}

QImage IQApngFrames::blankCanvas() const
{
    return m_stream.blankCanvas();
}

bool IQApngFrames::decode(int frame, const QByteArray &piece, Decoded *decoded) const
{
    decoded->pixels = m_stream.decode(frame, piece);
    // A null image marks the frame undecodable, and the walk stops before it.
    return !decoded->pixels.isNull();
}

bool IQApngFrames::coversCanvas(int frameNumber, const Decoded &decoded) const
{
    const IQApngStream::Frame &frame = m_stream.frames().at(frameNumber);
    // A frame that puts the previous canvas back still needs what lay under it.
    if (frame.rect != QRect(QPoint(0, 0), canvasSize())
        || frame.disposal == IQApngStream::DisposePrevious)
        return false;
    if (frame.blending == IQApngStream::BlendSource)
        return true;
    // Blended over what is there, only opaque pixels cover it.
    const QImage &pixels = decoded.pixels;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

void IQApngFrames::draw(int frame, const Decoded &decoded, Canvas &canvas) const
{
    m_stream.draw(frame, decoded.pixels, canvas.image, canvas.covered);
}

void IQApngFrames::dispose(int frame, Canvas &canvas) const
{
    m_stream.dispose(frame, canvas.image, canvas.covered);
}
