#include "documents/IQWebpFrames.h"

#include <QPainter>

#include <webp/decode.h>
#include <webp/demux.h>

#include "imaging/IQImageUtils.h"

namespace {

struct DemuxDeleter
{
    void operator()(WebPDemuxer *demuxer) const { WebPDemuxDelete(demuxer); }
};

} // namespace

IQWebpFrames::IQWebpFrames() = default;

IQWebpFrames::~IQWebpFrames() = default;

bool IQWebpFrames::scan(const uchar *data, qint64 size)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size_t(size), &features) != VP8_STATUS_OK || !features.has_animation)
        return false;
    m_hasAlpha = features.has_alpha;

    const WebPData webp{data, size_t(size)};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&webp));
    if (!demuxer)
        return false;
    const QSize canvas(int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                       int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)));
    if (canvas.isEmpty() || !IQImageUtils::isWithinLimits(canvas))
        return false;
    setCanvasSize(canvas);

    // Frame by frame through the iterator: asking for each by number would walk every frame
    // before it.
    WebPIterator iterator;
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &iterator))
        return false;
    do {
        Frame frame;
        frame.rect = QRect(iterator.x_offset, iterator.y_offset, iterator.width, iterator.height);
        frame.hasAlpha = iterator.has_alpha;
        frame.blends = iterator.blend_method == WEBP_MUX_BLEND;
        frame.clearsWhenDone = iterator.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND;
        m_frames.push_back(frame);
        const QRect shown = frame.rect & QRect(QPoint(0, 0), canvas);
        addFrame(iterator.fragment.bytes - data, qint64(iterator.fragment.size), iterator.duration,
                 qint64(shown.width()) * shown.height());
    } while (WebPDemuxNextFrame(&iterator));
    WebPDemuxReleaseIterator(&iterator);
    return !m_frames.empty();
}

QImage IQWebpFrames::blankCanvas() const
{
    QImage canvas(canvasSize(), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    return canvas;
}

bool IQWebpFrames::decode(int frameNumber, const QByteArray &piece, Decoded *decoded) const
{
    const Frame &frame = m_frames[size_t(frameNumber)];
    const auto *data = reinterpret_cast<const uint8_t *>(piece.constData());
    WebPBitstreamFeatures features;
    if (piece.isEmpty()
        || WebPGetFeatures(data, size_t(piece.size()), &features) != VP8_STATUS_OK)
        return false;
    const QImage::Format format = m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage image = std::move(decoded->pixels);
    if (image.size() != frame.rect.size() || image.format() != format || !image.isDetached())
        image = QImage(frame.rect.size(), format);
    if (image.isNull()
        || !WebPDecodeBGRAInto(data, size_t(piece.size()), image.bits(), size_t(image.sizeInBytes()),
                               image.bytesPerLine()))
        return false;
    decoded->pixels = image;
    return true;
}

bool IQWebpFrames::coversCanvas(int frameNumber, const Decoded &decoded) const
{
    Q_UNUSED(decoded)
    const Frame &frame = m_frames[size_t(frameNumber)];
    if (!frame.rect.contains(QRect(QPoint(0, 0), canvasSize())))
        return false;
    // Without alpha in the file the frame replaces what is there, or clears it; with it, a
    // frame is put in place, or blended when it has alpha of its own.
    return !m_hasAlpha || !frame.blends || !frame.hasAlpha;
}

bool IQWebpFrames::clears(int frame) const
{
    const Frame &shown = m_frames[size_t(frame)];
    return shown.hasAlpha && shown.clearsWhenDone;
}

void IQWebpFrames::draw(int frameNumber, const Decoded &decoded, Canvas &canvas) const
{
    const Frame &frame = m_frames[size_t(frameNumber)];
    QPainter painter(&canvas.image);
    if (m_hasAlpha) {
        painter.setCompositionMode(frame.blends ? QPainter::CompositionMode_SourceOver
                                                : QPainter::CompositionMode_Source);
    } else if (frameNumber > 0 && clears(frameNumber - 1)) {
        // The reader draws with the painter it cleared with, still set to clear.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
    }
    painter.drawImage(frame.rect, decoded.pixels);
}

void IQWebpFrames::dispose(int frameNumber, Canvas &canvas) const
{
    if (!clears(frameNumber))
        return;
    QPainter painter(&canvas.image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(m_frames[size_t(frameNumber)].rect, Qt::black);
}
