#include "IQApngHandler.h"

#include <QIODevice>
#include <QVariant>
#include <QtEndian>

#include <algorithm>

namespace {

// The chunks before the image data are looked through only this far for the animation control
// chunk, which belongs right after the header.
constexpr qint64 kHeadLimit = 256 * 1024;
constexpr qint64 kSignatureBytes = 8;
constexpr qint64 kChunkOverheadBytes = 12;

} // namespace

IQApngHandler::IQApngHandler() = default;

IQApngHandler::~IQApngHandler() = default;

bool IQApngHandler::canRead(QIODevice *device)
{
    if (!device)
        return false;
    // Chunk by chunk, so that a plain PNG, which Qt asks about first, costs a few bytes.
    qint64 end = kSignatureBytes;
    QByteArray head = device->peek(end + kChunkOverheadBytes);
    if (!head.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    while (head.size() >= end + kChunkOverheadBytes && end < kHeadLimit) {
        const QByteArray type = head.mid(int(end + 4), 4);
        if (type == "acTL")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        const qint64 length = qFromBigEndian<quint32>(head.constData() + end);
        end += kChunkOverheadBytes + length;
        head = device->peek(std::min(end, kHeadLimit) + kChunkOverheadBytes);
    }
    return false;
}

bool IQApngHandler::parse(const QByteArray &file)
{
    m_file = file;
    return m_stream.parse(m_file);
}

bool IQApngHandler::readFrame(int frame, QImage *image)
{
    if (frame == 0) {
        m_canvas = m_stream.blankCanvas();
        m_covered = QImage();
        if (m_canvas.isNull())
            return false;
    }
    const IQApngStream::Frame &layout = m_stream.frames().at(frame);
    const QImage decoded =
        m_stream.decode(frame, m_file.mid(int(layout.offset), int(layout.size)));
    if (decoded.isNull())
        return false;
    if (frame > 0)
        m_stream.dispose(frame - 1, m_canvas, m_covered);
    m_stream.draw(frame, decoded, m_canvas, m_covered);
    *image = m_canvas;
    return true;
}

bool IQApngHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == Animation || option == ImageFormat;
}

QVariant IQApngHandler::option(ImageOption option) const
{
    switch (option) {
    case Size:
        return load() ? m_stream.canvasSize() : QSize();
    case Animation:
        return load() && m_stream.isAnimated();
    case ImageFormat:
        return load() ? QImage::Format_ARGB32 : QImage::Format_Invalid;
    default:
        return QVariant();
    }
}

int IQApngHandler::loopCount() const
{
    if (!load() || !m_stream.isAnimated())
        return 0;
    // The file counts every play, endless as 0; Qt counts the plays after the first.
    return m_stream.plays() == 0 ? -1 : m_stream.plays() - 1;
}

int IQApngHandler::nextImageDelay() const
{
    if (!load())
        return 0;
    return m_stream.frames().at(lastFrame()).delayMs;
}
