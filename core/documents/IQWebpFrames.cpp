/*
 * Adapts an animated WebP to the composed-frames player. scan parses the file into an IQWebpLayout
 * and registers each frame's byte range, delay and visible area. decode, draw and dispose then
 * pass a frame's piece and the canvas image back to that layout. scan must succeed first, since
 * the other calls index the layout's frames by number.
 */
#include "documents/IQWebpFrames.h"

#include "imaging/IQImageUtils.h"

IQWebpFrames::IQWebpFrames() = default;

IQWebpFrames::~IQWebpFrames() = default;

bool IQWebpFrames::scan(const uchar *data, qint64 size)
{
    // Stills and canvases past the image limits are refused here, so nothing is registered for
    // them.
    if (!m_layout.parse(data, size) || !m_layout.isAnimated()
        || !IQImageUtils::isWithinLimits(m_layout.canvasSize()))
        return false;
    setCanvasSize(m_layout.canvasSize());
    const QRect canvas(QPoint(0, 0), m_layout.canvasSize());
    for (const IQWebpLayout::Frame &frame : m_layout.frames()) {
        // The area counts only the part on the canvas: a 50×50 frame at (80,80) on a 100×100
        // canvas shows 20×20, giving 400.
        const QRect shown = frame.rect & canvas;
        addFrame(frame.offset, frame.size, frame.durationMs, qint64(shown.width()) * shown.height());
    }
    return true;
}

QImage IQWebpFrames::blankCanvas() const
{
    return m_layout.blankCanvas();
}

bool IQWebpFrames::decode(int frame, const QByteArray &piece, Decoded *decoded) const
{
    return m_layout.decode(reinterpret_cast<const uchar *>(piece.constData()), piece.size(),
                           m_layout.frames()[size_t(frame)].rect.size(), &decoded->pixels);
}

bool IQWebpFrames::coversCanvas(int frameNumber, const Decoded &decoded) const
{
    Q_UNUSED(decoded)
    const IQWebpLayout::Frame &frame = m_layout.frames()[size_t(frameNumber)];
    // Only a frame spanning the whole canvas can hide everything drawn before it.
    if (!frame.rect.contains(QRect(QPoint(0, 0), canvasSize())))
        return false;
    // Without alpha in the file the frame replaces what is there, or clears it; with it, a
    // frame is put in place, or blended when it has alpha of its own.
    return !m_layout.hasAlpha() || !frame.blends || !frame.hasAlpha;
}

void IQWebpFrames::draw(int frame, const Decoded &decoded, Canvas &canvas) const
{
    m_layout.draw(frame, decoded.pixels, canvas.image);
}

void IQWebpFrames::dispose(int frame, Canvas &canvas) const
{
    m_layout.dispose(frame, canvas.image);
}
