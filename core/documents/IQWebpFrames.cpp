#include "documents/IQWebpFrames.h"

#include <QIODevice>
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

bool IQWebpFrames::scan(QIODevice &device)
{
    // The demuxer needs the whole file; only where each frame lies is kept of it.
    const QByteArray bytes = device.readAll();
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size_t(bytes.size()), &features) != VP8_STATUS_OK
        || !features.has_animation)
        return false;
    m_hasAlpha = features.has_alpha;

    const WebPData webp{data, size_t(bytes.size())};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&webp));
    if (!demuxer)
        return false;
    const QSize canvas(int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                       int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)));
    if (canvas.isEmpty() || !IQImageUtils::isWithinLimits(canvas))
        return false;
    setCanvasSize(canvas);

    const int count = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT));
    for (int number = 1; number <= count; ++number) {
        WebPIterator iterator;
        if (!WebPDemuxGetFrame(demuxer.get(), number, &iterator))
            break;
        Frame frame;
        frame.rect = QRect(iterator.x_offset, iterator.y_offset, iterator.width, iterator.height);
        frame.hasAlpha = iterator.has_alpha;
        frame.blends = iterator.blend_method == WEBP_MUX_BLEND;
        frame.clearsWhenDone = iterator.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND;
        m_frames.append(frame);
        addFrame(iterator.fragment.bytes - data, qint64(iterator.fragment.size), iterator.duration);
        WebPDemuxReleaseIterator(&iterator);
    }
    return !m_frames.isEmpty();
}

QImage IQWebpFrames::blankCanvas() const
{
    QImage canvas(canvasSize(), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    return canvas;
}

bool IQWebpFrames::decode(int frameNumber, const QByteArray &piece, QImage *decoded) const
{
    const Frame &frame = m_frames.at(frameNumber);
    const auto *data = reinterpret_cast<const uint8_t *>(piece.constData());
    WebPBitstreamFeatures features;
    if (piece.isEmpty()
        || WebPGetFeatures(data, size_t(piece.size()), &features) != VP8_STATUS_OK)
        return false;
    const QImage::Format format = m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage image = std::move(*decoded);
    if (image.size() != frame.rect.size() || image.format() != format || !image.isDetached())
        image = QImage(frame.rect.size(), format);
    if (image.isNull()
        || !WebPDecodeBGRAInto(data, size_t(piece.size()), image.bits(), size_t(image.sizeInBytes()),
                               image.bytesPerLine()))
        return false;
    *decoded = image;
    return true;
}

bool IQWebpFrames::clears(int frame) const
{
    const Frame &shown = m_frames.at(frame);
    return shown.hasAlpha && shown.clearsWhenDone;
}

void IQWebpFrames::draw(int frameNumber, const QImage &decoded, Canvas &canvas) const
{
    const Frame &frame = m_frames.at(frameNumber);
    QPainter painter(&canvas.image);
    if (m_hasAlpha) {
        painter.setCompositionMode(frame.blends ? QPainter::CompositionMode_SourceOver
                                                : QPainter::CompositionMode_Source);
    } else if (frameNumber > 0 && clears(frameNumber - 1)) {
        // The reader draws with the painter it cleared with, still set to clear.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
    }
    painter.drawImage(frame.rect, decoded);
}

void IQWebpFrames::dispose(int frameNumber, Canvas &canvas) const
{
    if (!clears(frameNumber))
        return;
    QPainter painter(&canvas.image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(m_frames.at(frameNumber).rect, Qt::black);
}
