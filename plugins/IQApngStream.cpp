#include "IQApngStream.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr qint64 kSignatureBytes = 8;
// A chunk: its data's length, its type, its data, then a CRC.
constexpr qint64 kChunkHeadBytes = 8;
constexpr qint64 kChunkCrcBytes = 4;
constexpr qint64 kHeaderDataBytes = 13;
constexpr qint64 kAnimationControlBytes = 8;
constexpr qint64 kFrameControlBytes = 26;
constexpr qint64 kSequenceBytes = 4;
// Chunk lengths above this are damage (the format's own limit).
constexpr quint32 kMaxChunkLength = 0x7fffffffu;
// A delay with a denominator of 0 counts in hundredths of a second.
constexpr int kDefaultDenominator = 100;

quint32 be32(const char *at)
{
    return qFromBigEndian<quint32>(at);
}

quint16 be16(const char *at)
{
    return qFromBigEndian<quint16>(at);
}

QByteArray be32Bytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A chunk of type with data, its CRC computed.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray bytes = be32Bytes(quint32(data.size()));
    bytes.append(type, 4);
    bytes.append(data);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.constData() + 4), uInt(4 + data.size()));
    bytes.append(be32Bytes(quint32(crc)));
    return bytes;
}

// Walks the chunks of bytes from offset: for each, visit(type, data offset, data length, chunk
// offset, chunk end) until it returns false or the chunks end. False when a chunk runs past
// the end.
template <typename Visit>
bool walkChunks(const QByteArray &bytes, qint64 offset, Visit visit)
{
    while (offset + kChunkHeadBytes <= bytes.size()) {
        const quint32 length = be32(bytes.constData() + offset);
        if (length > kMaxChunkLength)
            return false;
        const qint64 end = offset + kChunkHeadBytes + length + kChunkCrcBytes;
        if (end > bytes.size())
            return false;
        const QByteArray type = bytes.mid(int(offset + 4), 4);
        if (!visit(type, offset + kChunkHeadBytes, qint64(length), offset, end))
            return true;
        offset = end;
    }
    return true;
}

// Chunks that tell how the image data are to be read, which each frame's PNG must carry.
bool isShared(const QByteArray &type)
{
    static const QByteArray kShared[] = {"PLTE", "tRNS", "gAMA", "cHRM", "sRGB",
                                         "iCCP", "sBIT", "cICP"};
    return std::find(std::begin(kShared), std::end(kShared), type) != std::end(kShared);
}

// Source over destination, both unpremultiplied, as the format asks.
inline QRgb over(QRgb source, QRgb destination)
{
    const int sa = qAlpha(source);
    if (sa == 255)
        return source;
    if (sa == 0)
        return destination;
    const int da = qAlpha(destination);
    if (da == 0)
        return source;
    const int u = sa * 255;
    const int v = (255 - sa) * da;
    const int al = u + v;
    const auto mix = [&](int s, int d) { return (s * u + d * v) / al; };
    return qRgba(mix(qRed(source), qRed(destination)), mix(qGreen(source), qGreen(destination)),
                 mix(qBlue(source), qBlue(destination)), al / 255);
}

} // namespace

bool IQApngStream::parse(const QByteArray &file)
{
    m_frames.clear();
    m_colorSpace = QColorSpace();
    m_sharedChunks.clear();
    m_animated = false;
    if (!file.startsWith(kSignature) || file.size() < kSignatureBytes + kChunkHeadBytes + kHeaderDataBytes)
        return false;
    const char *data = file.constData();
    if (file.mid(int(kSignatureBytes + 4), 4) != "IHDR"
        || be32(data + kSignatureBytes) != kHeaderDataBytes)
        return false;
    const qint64 header = kSignatureBytes + kChunkHeadBytes;
    m_canvasSize = QSize(int(be32(data + header)), int(be32(data + header + 4)));
    if (m_canvasSize.isEmpty() || m_canvasSize.width() < 0 || m_canvasSize.height() < 0)
        return false;
    m_headerTail = file.mid(int(header + 8), int(kHeaderDataBytes - 8));

    bool seenImageData = false;
    bool controlled = false;
    int expected = 0;
    Frame defaultImage;
    defaultImage.rect = QRect(QPoint(0, 0), m_canvasSize);
    // The frame whose data chunks come next, and whether its stretch has begun.
    int open = -1;
    bool stretchOpen = false;
    const auto extendStretch = [&](Frame &frame, qint64 chunkStart, qint64 chunkEnd) {
        if (!stretchOpen) {
            frame.offset = chunkStart;
            stretchOpen = true;
        }
        frame.size = chunkEnd - frame.offset;
    };

    bool ended = false;
    walkChunks(
        file, header - kChunkHeadBytes,
        [&](const QByteArray &type, qint64 at, qint64 length, qint64 start, qint64 end) {
            if (type == "IEND") {
                ended = true;
                return false;
            }
            if (type == "acTL" && !seenImageData && length == kAnimationControlBytes) {
                controlled = true;
                expected = int(be32(data + at));
                m_plays = int(std::min<quint32>(be32(data + at + 4), 0x7fffffffu));
            } else if (type == "fcTL" && controlled && length == kFrameControlBytes) {
                Frame frame;
                frame.rect = QRect(int(be32(data + at + 12)), int(be32(data + at + 16)),
                                   int(be32(data + at + 4)), int(be32(data + at + 8)));
                const int numerator = be16(data + at + 20);
                const int denominator = be16(data + at + 22) ? be16(data + at + 22)
                                                             : kDefaultDenominator;
                frame.delayMs = (numerator * 1000 + denominator / 2) / denominator;
                frame.disposal = quint8(data[at + 24]);
                frame.blending = quint8(data[at + 25]);
                // A frame outside the canvas, or of a kind the format does not know, ends the
                // animation with the frames before it.
                if (frame.rect.isEmpty() || frame.rect.x() < 0 || frame.rect.y() < 0
                    || !QRect(QPoint(0, 0), m_canvasSize).contains(frame.rect)
                    || frame.disposal > DisposePrevious || frame.blending > BlendOver)
                    return false;
                // The first frame has nothing to be put back to.
                if (m_frames.isEmpty() && frame.disposal == DisposePrevious)
                    frame.disposal = DisposeBackground;
                m_frames.append(frame);
                open = m_frames.size() - 1;
                stretchOpen = false;
            } else if (type == "IDAT") {
                seenImageData = true;
                // The default image is a frame only when a frame control chunk came before it.
                extendStretch(open == 0 ? m_frames[0] : defaultImage, start, end);
            } else if (type == "fdAT" && open >= 0 && length > kSequenceBytes) {
                extendStretch(m_frames[open], start, end);
            } else if (!seenImageData && isShared(type)) {
                m_sharedChunks.append(file.mid(int(start), int(end - start)));
            }
            return true;
        });

    // Frames whose data never came are no frames, in a whole file.
    while (ended && !m_frames.isEmpty() && m_frames.last().size == 0)
        m_frames.removeLast();
    if (expected > 0 && m_frames.size() > expected)
        m_frames.resize(expected);
    m_animated = controlled && !m_frames.isEmpty();
    if (!m_animated) {
        m_frames = {defaultImage};
        m_plays = 0;
    }
    // A file cut short: the frame it was cut in cannot be decoded, and stays, so that the file
    // reads as damaged rather than as a shorter animation.
    if (!ended)
        m_frames.last().size = 0;
    if (m_frames.first().size <= 0)
        return false;

    // One pixel of zeros, filtered by none, in the file's pixel layout: decoded with the file's
    // colour chunks, it tells the colour space Qt's reader gives every frame.
    const int bitDepth = quint8(m_headerTail.at(0));
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const int colourType = quint8(m_headerTail.at(1));
    const int channels = colourType < 7 ? kChannels[colourType] : 0;
    if (channels > 0) {
        const QByteArray row(1 + (channels * bitDepth + 7) / 8, '\0');
        uLongf packedSize = compressBound(uLong(row.size()));
        QByteArray packed(int(packedSize), '\0');
        if (compress(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                     reinterpret_cast<const Bytef *>(row.constData()), uLong(row.size()))
            == Z_OK) {
            packed.resize(int(packedSize));
            m_colorSpace = decodeAs(QSize(1, 1), chunk("IDAT", packed)).colorSpace();
        }
    }
    return true;
}

QImage IQApngStream::decode(int frameNumber, const QByteArray &stretch) const
{
    if (frameNumber < 0 || frameNumber >= m_frames.size() || stretch.isEmpty())
        return QImage();
    QByteArray dataChunks;
    walkChunks(stretch, 0, [&](const QByteArray &type, qint64 at, qint64 length, qint64, qint64) {
        if (type == "IDAT")
            dataChunks += chunk("IDAT", stretch.mid(int(at), int(length)));
        else if (type == "fdAT")
            dataChunks += chunk("IDAT", stretch.mid(int(at + kSequenceBytes), int(length - kSequenceBytes)));
        return true;
    });
    return decodeAs(m_frames.at(frameNumber).rect.size(), dataChunks);
}

QImage IQApngStream::decodeAs(const QSize &size, const QByteArray &dataChunks) const
{
    QByteArray png = kSignature;
    QByteArray header = be32Bytes(quint32(size.width()));
    header += be32Bytes(quint32(size.height()));
    header += m_headerTail;
    png += chunk("IHDR", header);
    png += m_sharedChunks;
    png += dataChunks;
    png += chunk("IEND", QByteArray());

    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    // Qt's own PNG reader, never a plug-in: the frame's PNG has no animation to find.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull() || image.size() != size)
        return QImage();
    const QColorSpace space = image.colorSpace();
    image.convertTo(QImage::Format_ARGB32);
    image.setColorSpace(space);
    return image;
}

QImage IQApngStream::blankCanvas() const
{
    QImage canvas(m_canvasSize, QImage::Format_ARGB32);
    if (!canvas.isNull()) {
        canvas.fill(Qt::transparent);
        canvas.setColorSpace(m_colorSpace);
    }
    return canvas;
}

void IQApngStream::draw(int frameNumber, const QImage &decoded, QImage &canvas,
                        QImage &covered) const
{
    const Frame &frame = m_frames.at(frameNumber);
    if (frame.disposal == DisposePrevious)
        covered = canvas.copy(frame.rect);
    for (int y = 0; y < frame.rect.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(decoded.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(canvas.scanLine(frame.rect.y() + y))
                   + frame.rect.x();
        if (frame.blending == BlendSource) {
            std::copy(from, from + frame.rect.width(), to);
        } else {
            for (int x = 0; x < frame.rect.width(); ++x)
                to[x] = over(from[x], to[x]);
        }
    }
}

void IQApngStream::dispose(int frameNumber, QImage &canvas, const QImage &covered) const
{
    const Frame &frame = m_frames.at(frameNumber);
    if (frame.disposal == DisposeBackground) {
        for (int y = frame.rect.top(); y <= frame.rect.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
            std::fill(line + frame.rect.left(), line + frame.rect.right() + 1, QRgb(0));
        }
    } else if (frame.disposal == DisposePrevious && !covered.isNull()) {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(frame.rect.topLeft(), covered);
    }
}
