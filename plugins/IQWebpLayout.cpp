#include "IQWebpLayout.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>

namespace {

// The EXIF tag of the orientation, and its IFD entry: tag, type, count, value.
constexpr quint16 kOrientationTag = 0x0112;
constexpr int kIfdEntryBytes = 12;

struct DemuxDeleter
{
    void operator()(WebPDemuxer *demuxer) const { WebPDemuxDelete(demuxer); }
};

// The transformation that turns a picture of the EXIF orientation upright.
QImageIOHandler::Transformations transformationOf(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

// The orientation in the first directory of EXIF data (a TIFF structure, with or without the
// "Exif" marker before it); 1 when there is none or the data are damaged.
int orientationOf(QByteArray exif)
{
    if (exif.startsWith(QByteArray("Exif\0\0", 6)))
        exif.remove(0, 6);
    const auto *data = reinterpret_cast<const uchar *>(exif.constData());
    const qint64 size = exif.size();
    if (size < 8)
        return 1;
    const bool little = exif.startsWith("II");
    if (!little && !exif.startsWith("MM"))
        return 1;
    const auto read16 = [&](qint64 at) {
        return little ? qFromLittleEndian<quint16>(data + at) : qFromBigEndian<quint16>(data + at);
    };
    const auto read32 = [&](qint64 at) {
        return little ? qFromLittleEndian<quint32>(data + at) : qFromBigEndian<quint32>(data + at);
    };
    const qint64 directory = read32(4);
    if (directory + 2 > size)
        return 1;
    const int entries = read16(directory);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + qint64(i) * kIfdEntryBytes;
        if (entry + kIfdEntryBytes > size)
            return 1;
        if (read16(entry) == kOrientationTag) {
            const int orientation = read16(entry + 8);
            return orientation >= 1 && orientation <= 8 ? orientation : 1;
        }
    }
    return 1;
}

QByteArray chunkOf(WebPDemuxer *demuxer, const char *fourcc)
{
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demuxer, fourcc, 1, &chunk))
        return QByteArray();
    const QByteArray bytes(reinterpret_cast<const char *>(chunk.chunk.bytes), int(chunk.chunk.size));
    WebPDemuxReleaseChunkIterator(&chunk);
    return bytes;
}

// The frame the iterator stands on, in the file at data.
IQWebpLayout::Frame frameOf(const WebPIterator &iterator, const uchar *data)
{
    IQWebpLayout::Frame frame;
    frame.offset = iterator.fragment.bytes - data;
    frame.size = qint64(iterator.fragment.size);
    frame.rect = QRect(iterator.x_offset, iterator.y_offset, iterator.width, iterator.height);
    frame.durationMs = iterator.duration;
    frame.hasAlpha = iterator.has_alpha;
    frame.blends = iterator.blend_method == WEBP_MUX_BLEND;
    frame.clearsWhenDone = iterator.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND;
    return frame;
}

bool sameFrame(const IQWebpLayout::Frame &a, const IQWebpLayout::Frame &b)
{
    return a.offset == b.offset && a.size == b.size && a.rect == b.rect
           && a.durationMs == b.durationMs && a.hasAlpha == b.hasAlpha && a.blends == b.blends
           && a.clearsWhenDone == b.clearsWhenDone;
}

// The frame numbered number (from 1) as the demuxer gives it; false when there is none.
bool demuxedFrame(WebPDemuxer *demuxer, int number, const uchar *data, IQWebpLayout::Frame *frame)
{
    WebPIterator iterator;
    if (!WebPDemuxGetFrame(demuxer, number, &iterator))
        return false;
    *frame = frameOf(iterator, data);
    WebPDemuxReleaseIterator(&iterator);
    return true;
}

// The frames of an animation the demuxer has found sound, read in one walk of its chunks as
// the demuxer reads them: libwebp's iterator finds each next frame by walking every frame before
// it, which for 100,000 frames takes minutes. False where the walk meets what it does not expect.
bool walkFrames(const uchar *data, qint64 size, std::vector<IQWebpLayout::Frame> *frames)
{
    constexpr qint64 kChunkHeader = 8;
    constexpr qint64 kRiffHeader = 12;
    constexpr qint64 kFrameHeader = 16;
    const auto le24 = [](const uchar *at) { return int(at[0] | at[1] << 8 | at[2] << 16); };
    const auto is = [](const uchar *at, const char *fourcc) {
        return std::memcmp(at, fourcc, 4) == 0;
    };
    if (size < kRiffHeader)
        return false;
    const qint64 end = std::min<qint64>(size, kChunkHeader + qFromLittleEndian<quint32>(data + 4));
    frames->clear();
    qint64 at = kRiffHeader;
    while (at + kChunkHeader <= end) {
        const qint64 payload = qFromLittleEndian<quint32>(data + at + 4);
        const qint64 next = at + kChunkHeader + payload + (payload & 1);
        if (is(data + at, "ANMF")) {
            if (payload < kFrameHeader || at + kChunkHeader + payload > end)
                return false;
            const uchar *header = data + at + kChunkHeader;
            IQWebpLayout::Frame frame;
            const int bits = header[15];
            frame.durationMs = le24(header + 12);
            frame.blends = !(bits & 2);
            frame.clearsWhenDone = bits & 1;
            // The frame's bitstream: an alpha chunk, then the picture's.
            qint64 alpha = -1;
            qint64 image = -1;
            qint64 imageSize = 0;
            qint64 sub = at + kChunkHeader + kFrameHeader;
            while (sub + kChunkHeader <= size && image < 0) {
                const qint64 subPayload = qFromLittleEndian<quint32>(data + sub + 4);
                const qint64 padded = subPayload + (subPayload & 1);
                const qint64 chunk = kChunkHeader + std::min(padded, size - sub - kChunkHeader);
                if (is(data + sub, "ALPH") && alpha < 0) {
                    alpha = sub;
                } else if (is(data + sub, "VP8 ") || (is(data + sub, "VP8L") && alpha < 0)) {
                    image = sub;
                    imageSize = chunk;
                } else {
                    return false;
                }
                sub += chunk;
            }
            WebPBitstreamFeatures features;
            if (image < 0
                || WebPGetFeatures(data + image, size_t(imageSize), &features) != VP8_STATUS_OK)
                return false;
            frame.offset = alpha >= 0 ? alpha : image;
            frame.size = image + imageSize - frame.offset;
            frame.rect = QRect(2 * le24(header), 2 * le24(header + 3), features.width,
                               features.height);
            frame.hasAlpha = alpha >= 0 || features.has_alpha;
            frames->push_back(frame);
        }
        at = next;
    }
    return !frames->empty();
}

} // namespace

bool IQWebpLayout::parse(const uchar *data, qint64 size)
{
    m_frames.clear();
    WebPBitstreamFeatures features;
    if (size <= 0 || WebPGetFeatures(data, size_t(size), &features) != VP8_STATUS_OK)
        return false;
    m_hasAlpha = features.has_alpha;

    const WebPData webp{data, size_t(size)};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&webp));
    if (!demuxer)
        return false;
    m_canvasSize = QSize(int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                         int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)));
    if (m_canvasSize.isEmpty())
        return false;
    const uint32_t flags = WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS);
    m_animated = flags & ANIMATION_FLAG;
    m_plays = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_LOOP_COUNT));
    m_colorSpace = QColorSpace();
    if (flags & ICCP_FLAG) {
        const QColorSpace space = QColorSpace::fromIccProfile(chunkOf(demuxer.get(), "ICCP"));
        if (space.isValid())
            m_colorSpace = space;
    }
    m_transformation = QImageIOHandler::TransformationNone;
    if (flags & EXIF_FLAG)
        m_transformation = transformationOf(orientationOf(chunkOf(demuxer.get(), "EXIF")));

    // An animation is walked once; the walk stands only where it agrees with the demuxer on
    // the number of frames and on the first and the last one.
    if (m_animated && walkFrames(data, size, &m_frames)) {
        const int count = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT));
        Frame first;
        Frame last;
        if (count == int(m_frames.size()) && demuxedFrame(demuxer.get(), 1, data, &first)
            && demuxedFrame(demuxer.get(), count, data, &last)
            && sameFrame(first, m_frames.front()) && sameFrame(last, m_frames.back()))
            return true;
    }
    m_frames.clear();
    WebPIterator iterator;
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &iterator))
        return false;
    do {
        m_frames.push_back(frameOf(iterator, data));
    } while (m_animated && WebPDemuxNextFrame(&iterator));
    WebPDemuxReleaseIterator(&iterator);
    return !m_frames.empty();
}

QImage::Format IQWebpLayout::decodedFormat() const
{
    return m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

bool IQWebpLayout::decode(const uchar *data, qint64 size, const QSize &frameSize,
                          QImage *image) const
{
    const QImage::Format format = decodedFormat();
    QImage result = std::move(*image);
    if (result.size() != frameSize || result.format() != format || !result.isDetached())
        result = QImage(frameSize, format);
    if (result.isNull() || size <= 0
        || !WebPDecodeBGRAInto(data, size_t(size), result.bits(), size_t(result.sizeInBytes()),
                               result.bytesPerLine()))
        return false;
    *image = std::move(result);
    return true;
}

QImage IQWebpLayout::blankCanvas() const
{
    // Transparent is all zero bits, which fresh memory from calloc is without being touched:
    // a huge canvas costs nothing until it is drawn on, and then only where it is.
    const qint64 bytesPerLine = qint64(m_canvasSize.width()) * 4;
    const qint64 bytes = bytesPerLine * m_canvasSize.height();
    QImage canvas;
    if (!m_canvasSize.isEmpty() && bytes <= std::numeric_limits<int>::max()) {
        if (void *memory = std::calloc(size_t(bytes), 1)) {
            canvas = QImage(static_cast<uchar *>(memory), m_canvasSize.width(),
                            m_canvasSize.height(), int(bytesPerLine), QImage::Format_ARGB32,
                            std::free, memory);
            if (canvas.isNull())
                std::free(memory);
        }
    }
    if (canvas.isNull())
        return canvas;
    canvas.setColorSpace(m_colorSpace);
    return canvas;
}

bool IQWebpLayout::clears(int frame) const
{
    const Frame &shown = m_frames[size_t(frame)];
    return shown.hasAlpha && shown.clearsWhenDone;
}

void IQWebpLayout::draw(int frameNumber, const QImage &decoded, QImage &canvas) const
{
    const Frame &frame = m_frames[size_t(frameNumber)];
    QPainter painter(&canvas);
    if (m_hasAlpha) {
        painter.setCompositionMode(frame.blends ? QPainter::CompositionMode_SourceOver
                                                : QPainter::CompositionMode_Source);
    } else if (frameNumber > 0 && clears(frameNumber - 1)) {
        // Without alpha a frame after one that cleared is drawn clearing, as the painter that
        // cleared would draw it.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
    }
    painter.drawImage(frame.rect, decoded);
}

void IQWebpLayout::dispose(int frameNumber, QImage &canvas) const
{
    if (!clears(frameNumber))
        return;
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(m_frames[size_t(frameNumber)].rect, Qt::black);
}
