#include "IQWebpHandler.h"

#include <QBuffer>
#include <QIODevice>
#include <QPainter>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// "RIFF", the file size, "WEBP".
constexpr int kRiffHeaderBytes = 12;
// Below this quality the written file is lossy; at it, lossless with this effort.
constexpr int kLosslessQuality = 100;
constexpr float kLosslessEffort = 70.0f;
constexpr int kDefaultQuality = 75;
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

int appendTo(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    auto *device = static_cast<QIODevice *>(picture->custom_ptr);
    return device->write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

} // namespace

IQWebpHandler::IQWebpHandler() = default;

IQWebpHandler::~IQWebpHandler() = default;

bool IQWebpHandler::canRead(QIODevice *device)
{
    if (!device)
        return false;
    const QByteArray head = device->peek(kRiffHeaderBytes);
    return head.size() == kRiffHeaderBytes && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

bool IQWebpHandler::parse(const QByteArray &file)
{
    m_data = file;
    const WebPData webp{reinterpret_cast<const uint8_t *>(m_data.constData()),
                        size_t(m_data.size())};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&webp));
    if (!demuxer)
        return false;
    m_canvasSize = QSize(int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                         int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)));
    if (m_canvasSize.isEmpty())
        return false;
    const uint32_t flags = WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS);
    m_animated = flags & ANIMATION_FLAG;
    m_loops = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_LOOP_COUNT));

    WebPBitstreamFeatures features;
    if (WebPGetFeatures(webp.bytes, webp.size, &features) != VP8_STATUS_OK)
        return false;
    m_hasAlpha = features.has_alpha;

    if (flags & ICCP_FLAG) {
        const QColorSpace space = QColorSpace::fromIccProfile(chunkOf(demuxer.get(), "ICCP"));
        if (space.isValid())
            m_colorSpace = space;
    }
    if (flags & EXIF_FLAG)
        m_transformation = transformationOf(orientationOf(chunkOf(demuxer.get(), "EXIF")));

    const int count = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT));
    for (int number = 1; number <= count; ++number) {
        WebPIterator iterator;
        if (!WebPDemuxGetFrame(demuxer.get(), number, &iterator))
            break;
        Frame frame;
        frame.offset = iterator.fragment.bytes - webp.bytes;
        frame.size = qint64(iterator.fragment.size);
        frame.rect = QRect(iterator.x_offset, iterator.y_offset, iterator.width, iterator.height);
        frame.duration = iterator.duration;
        frame.hasAlpha = iterator.has_alpha;
        frame.blends = iterator.blend_method == WEBP_MUX_BLEND;
        frame.clearsWhenDone = iterator.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND;
        m_frames.append(frame);
        WebPDemuxReleaseIterator(&iterator);
    }
    if (m_frames.isEmpty())
        return false;
    if (!m_animated)
        m_frames.resize(1);
    return true;
}

bool IQWebpHandler::readFrame(int frame, QImage *image)
{
    if (!m_animated)
        return readStill(image);
    if (frame == 0) {
        m_canvas = QImage(m_canvasSize, QImage::Format_ARGB32);
        if (m_canvas.isNull())
            return false;
        m_canvas.fill(Qt::transparent);
    }
    if (!drawFrame(frame))
        return false;
    *image = m_canvas;
    image->setColorSpace(m_colorSpace);
    return true;
}

bool IQWebpHandler::readStill(QImage *image)
{
    const QImage::Format format = m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Into the caller's image when it is one of the right kind, so that it is not held twice.
    QImage result = std::move(*image);
    if (result.size() != m_canvasSize || result.format() != format || !result.isDetached())
        result = QImage(m_canvasSize, format);
    if (result.isNull()
        || !WebPDecodeBGRAInto(reinterpret_cast<const uint8_t *>(m_data.constData()),
                               size_t(m_data.size()), result.bits(), size_t(result.sizeInBytes()),
                               result.bytesPerLine()))
        return false;
    result.setColorSpace(m_colorSpace);
    *image = std::move(result);
    return true;
}

bool IQWebpHandler::clears(int frame) const
{
    const Frame &shown = m_frames.at(frame);
    return shown.hasAlpha && shown.clearsWhenDone;
}

bool IQWebpHandler::drawFrame(int number)
{
    const Frame &frame = m_frames.at(number);
    const QImage::Format format = m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage decoded(frame.rect.size(), format);
    if (decoded.isNull()
        || !WebPDecodeBGRAInto(reinterpret_cast<const uint8_t *>(m_data.constData()) + frame.offset,
                               size_t(frame.size), decoded.bits(), size_t(decoded.sizeInBytes()),
                               decoded.bytesPerLine()))
        return false;

    QPainter painter(&m_canvas);
    // What the frame before asked to be undone once shown goes first.
    if (number > 0 && clears(number - 1)) {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(m_frames.at(number - 1).rect, Qt::black);
    }
    if (m_hasAlpha) {
        painter.setCompositionMode(frame.blends ? QPainter::CompositionMode_SourceOver
                                                : QPainter::CompositionMode_Source);
    }
    // Without alpha the frame is drawn in the painter's last mode, clearing after a frame that
    // cleared, as the viewer draws it.
    painter.drawImage(frame.rect, decoded);
    return true;
}

bool IQWebpHandler::write(const QImage &source)
{
    if (source.isNull() || std::max(source.width(), source.height()) > WEBP_MAX_DIMENSION)
        return false;
    const bool alpha = source.hasAlphaChannel();
    const QImage image =
        source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);

    WebPPicture picture;
    WebPConfig config;
    if (!WebPPictureInit(&picture) || !WebPConfigInit(&config))
        return false;
    picture.width = image.width();
    picture.height = image.height();
    picture.use_argb = 1;
    const bool imported =
        alpha ? WebPPictureImportRGBA(&picture, image.constBits(), image.bytesPerLine())
              : WebPPictureImportRGB(&picture, image.constBits(), image.bytesPerLine());
    if (!imported) {
        WebPPictureFree(&picture);
        return false;
    }
    const int quality = m_quality < 0 ? kDefaultQuality : std::min(m_quality, kLosslessQuality);
    config.lossless = quality >= kLosslessQuality;
    config.quality = config.lossless ? kLosslessEffort : float(quality);
    config.alpha_quality = config.lossless ? config.alpha_quality : quality;

    // The bitstream goes into a muxer with the profile when there is one.
    const QByteArray icc = source.colorSpace().isValid() ? source.colorSpace().iccProfile()
                                                         : QByteArray();
    QByteArray bitstream;
    QBuffer buffer(&bitstream);
    buffer.open(QIODevice::WriteOnly);
    picture.writer = appendTo;
    picture.custom_ptr = icc.isEmpty() ? static_cast<QIODevice *>(device()) : &buffer;
    const bool encoded = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    if (!encoded)
        return false;
    if (icc.isEmpty())
        return true;

    WebPMux *mux = WebPMuxNew();
    if (!mux)
        return false;
    const WebPData stream{reinterpret_cast<const uint8_t *>(bitstream.constData()),
                          size_t(bitstream.size())};
    const WebPData profile{reinterpret_cast<const uint8_t *>(icc.constData()), size_t(icc.size())};
    WebPData assembled;
    WebPDataInit(&assembled);
    bool written = WebPMuxSetImage(mux, &stream, 0) == WEBP_MUX_OK
                   && WebPMuxSetChunk(mux, "ICCP", &profile, 0) == WEBP_MUX_OK
                   && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    if (written) {
        written = device()->write(reinterpret_cast<const char *>(assembled.bytes),
                                  qint64(assembled.size))
                  == qint64(assembled.size);
    }
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return written;
}

bool IQWebpHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == Animation || option == Quality
           || option == ImageTransformation || option == ImageFormat;
}

QVariant IQWebpHandler::option(ImageOption option) const
{
    switch (option) {
    case Quality:
        return m_quality;
    case Size:
        return load() ? m_canvasSize : QSize();
    case Animation:
        return load() && m_animated;
    case ImageTransformation:
        return load() ? int(m_transformation) : int(TransformationNone);
    case ImageFormat:
        if (!load())
            return QImage::Format_Invalid;
        return m_animated || m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    default:
        return QVariant();
    }
}

void IQWebpHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == Quality)
        m_quality = value.toInt();
}

int IQWebpHandler::loopCount() const
{
    if (!load() || !m_animated)
        return 0;
    // The file counts every play, endless as 0; Qt counts the plays after the first.
    return m_loops == 0 ? -1 : m_loops - 1;
}

int IQWebpHandler::nextImageDelay() const
{
    if (!load() || !m_animated)
        return 0;
    return m_frames.at(lastFrame()).duration;
}
