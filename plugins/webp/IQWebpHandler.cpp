/*
 * Reads and writes WebP files for the frames handler. parse keeps the file's bytes and lets the
 * layout index them. readFrame then decodes either the one still or a single animation frame per
 * call, painted onto m_canvas, which lasts from call to call. Frame 0 starts a fresh canvas and
 * each later frame first clears what the frame before it asked to clear, so each call builds on
 * the canvas the previous call left. Writing converts the image to 8-bit RGB or RGBA and encodes
 * it with libwebp, straight into the device or, when there is a colour profile, through a muxer
 * that adds it.
 */
#include "IQWebpHandler.h"

#include <QBuffer>
#include <QIODevice>
#include <QVariant>

#include <algorithm>

#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// "RIFF", the file size, "WEBP".
constexpr int kRiffHeaderBytes = 12;
// Below this quality the written file is lossy; at it, lossless with this effort.
constexpr int kLosslessQuality = 100;
// In lossless mode libwebp reads config.quality as compression effort on its 0 to 100 scale, not
// as fidelity.
constexpr float kLosslessEffort = 70.0f;
// Used when no Quality option has been set, which m_quality marks as -1.
constexpr int kDefaultQuality = 75;

// libwebp's writer callback, called with each piece of encoded output; custom_ptr is the device or
// buffer chosen in write. A short write returns 0, which makes WebPEncode stop and fail.
int appendTo(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    auto *device = static_cast<QIODevice *>(picture->custom_ptr);
    return device->write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

} // namespace

IQWebpHandler::IQWebpHandler() = default;

IQWebpHandler::~IQWebpHandler() = default;

// A null device answers false rather than being peeked.
bool IQWebpHandler::canRead(QIODevice *device)
{
    if (!device)
        return false;
    // peek reads without moving the device. Bytes 4 to 7 hold the size and are not checked, so
    // only the two tags decide.
    const QByteArray head = device->peek(kRiffHeaderBytes);
    return head.size() == kRiffHeaderBytes && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

bool IQWebpHandler::parse(const QByteArray &file)
{
    // The bytes stay here because every readFrame passes pointers into m_data to the layout again.
    m_data = file;
    return m_layout.parse(reinterpret_cast<const uchar *>(m_data.constData()), m_data.size());
}

bool IQWebpHandler::readFrame(int frame, QImage *image)
{
    // A still is decoded from the whole file at the canvas size. An animation decodes each frame's
    // own bytes, at layout.offset for layout.size.
    const auto *data = reinterpret_cast<const uchar *>(m_data.constData());
    if (!m_layout.isAnimated()) {
        // Into the caller's image when it is one of the right kind, so that it is not held
        // twice.
        if (!m_layout.decode(data, m_data.size(), m_layout.canvasSize(), image))
            return false;
        image->setColorSpace(m_layout.colorSpace());
        return true;
    }
    // Reading frame 0 throws away any earlier canvas. A null blank canvas fails the read before
    // anything is decoded.
    if (frame == 0) {
        m_canvas = m_layout.blankCanvas();
        if (m_canvas.isNull())
            return false;
    }
    // frame is not range-checked here, so it must stay below frameCount().
    const IQWebpLayout::Frame &layout = m_layout.frames()[size_t(frame)];
    QImage decoded;
    if (!m_layout.decode(data + layout.offset, layout.size, layout.rect.size(), &decoded))
        return false;
    // The previous frame's disposal runs only after this frame has decoded, so a failed decode
    // leaves the canvas as it was. Frame 0 has nothing to dispose of.
    if (frame > 0)
        m_layout.dispose(frame - 1, m_canvas);
    // The caller gets the whole canvas as it now stands, not the frame's rectangle alone.
    m_layout.draw(frame, decoded, m_canvas);
    *image = m_canvas;
    return true;
}

bool IQWebpHandler::write(const QImage &source)
{
    // Null images and sides over libwebp's dimension limit are refused before any conversion.
    if (source.isNull() || std::max(source.width(), source.height()) > WEBP_MAX_DIMENSION)
        return false;
    const bool alpha = source.hasAlphaChannel();
    // Both formats store bytes in R, G, B(, A) order, the layout the matching libwebp import call
    // reads with bytesPerLine as its stride.
    const QImage image =
        source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);

    WebPPicture picture;
    WebPConfig config;
    if (!WebPPictureInit(&picture) || !WebPConfigInit(&config))
        return false;
    picture.width = image.width();
    picture.height = image.height();
    // ARGB storage, which the lossless encoder needs; libwebp converts it for lossy encoding
    // itself.
    picture.use_argb = 1;
    const bool imported =
        alpha ? WebPPictureImportRGBA(&picture, image.constBits(), image.bytesPerLine())
              : WebPPictureImportRGB(&picture, image.constBits(), image.bytesPerLine());
    // The import may already have allocated the picture's buffers, so it is freed even on failure.
    if (!imported) {
        WebPPictureFree(&picture);
        return false;
    }
    // For example, an unset quality (-1) gives 75 and a lossy file at quality 75. A quality of 150
    // is cut to 100, giving lossless with effort 70. A quality of 80 stays lossy at 80.
    const int quality = m_quality < 0 ? kDefaultQuality : std::min(m_quality, kLosslessQuality);
    config.lossless = quality >= kLosslessQuality;
    config.quality = config.lossless ? kLosslessEffort : float(quality);
    // A lossy file uses the same quality for its alpha plane; a lossless one keeps libwebp's
    // default.
    config.alpha_quality = config.lossless ? config.alpha_quality : quality;

    // The bitstream goes into a muxer with the profile when there is one.
    const QByteArray icc = source.colorSpace().isValid() ? source.colorSpace().iccProfile()
                                                         : QByteArray();
    QByteArray bitstream;
    QBuffer buffer(&bitstream);
    buffer.open(QIODevice::WriteOnly);
    picture.writer = appendTo;
    // With no profile the encoder writes straight into the device; otherwise it fills bitstream
    // for the muxer.
    picture.custom_ptr = icc.isEmpty() ? static_cast<QIODevice *>(device()) : &buffer;
    const bool encoded = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    if (!encoded)
        return false;
    // With no profile the file is already complete in the device.
    if (icc.isEmpty())
        return true;

    WebPMux *mux = WebPMuxNew();
    if (!mux)
        return false;
    // copy_data is 0 in both calls below, so the mux refers to bitstream and icc, which both
    // outlive it.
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
    // The assembled data and the mux are released on success and on failure alike.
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
        // Reports the value as set, -1 when none was, not the value write derives from it.
        return m_quality;
    case Size:
        // Each answer below first calls load(); when that fails the answer is an empty size,
        // false, no transformation or an invalid format.
        return load() ? m_layout.canvasSize() : QSize();
    case Animation:
        return load() && m_layout.isAnimated();
    case ImageTransformation:
        return load() ? int(m_layout.transformation()) : int(TransformationNone);
    case ImageFormat:
        if (!load())
            return QImage::Format_Invalid;
        // An animation reports ARGB32 whatever format a single frame decodes to.
        return m_layout.isAnimated() ? QImage::Format_ARGB32 : m_layout.decodedFormat();
    default:
        return QVariant();
    }
}

void IQWebpHandler::setOption(ImageOption option, const QVariant &value)
{
    // Any integer is kept; write treats negatives as the default and values over 100 as 100.
    if (option == Quality)
        m_quality = value.toInt();
}

int IQWebpHandler::loopCount() const
{
    // A still, or a file that fails to load, reports 0. For example, plays 0 gives -1 (endless)
    // and plays 3 gives 2.
    if (!load() || !m_layout.isAnimated())
        return 0;
    // The file counts every play, endless as 0; Qt counts the plays after the first.
    return m_layout.plays() == 0 ? -1 : m_layout.plays() - 1;
}

int IQWebpHandler::nextImageDelay() const
{
    if (!load() || !m_layout.isAnimated())
        return 0;
    // The delay of the frame read last, as the base class's lastFrame() reports it.
    return m_layout.frames()[size_t(lastFrame())].durationMs;
}
