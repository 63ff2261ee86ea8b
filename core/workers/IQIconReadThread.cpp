#include "workers/IQIconReadThread.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "documents/IQFileUtils.h"
#include "imaging/IQImageUtils.h"

namespace {

constexpr int kTileSize = 240;
// The picture area: 10 pixels clear left and right, 20 below.
const QRect kPictureRect(10, 0, 220, 220);

// The size fitted into the tile, truncated to whole pixels.
QSize fittedSize(const QSize &size)
{
    double width = 0;
    double height = 0;
    IQImageUtils::fitSizeInRect(size, QRect(0, 0, kTileSize, kTileSize), &width, &height);
    return QSize(int(width), int(height));
}

// The picture of the file at thumbnail size, and the full image's size; a null image and an
// invalid size for a file that is refused or does not decode.
QImage readPicture(const QString &path, QSize *originalSize)
{
    if (IQFileUtils::checkSource(path) != IQFileUtils::SourceCheck::Readable)
        return QImage();
    QImageReader reader(path, QByteArray());
    reader.setAutoTransform(true);
    if (IQFileUtils::isHeic(path)) {
        // The HEIF plug-in cannot decode at a smaller size.
        QImage image;
        if (!IQImageUtils::readUpright(reader, &image))
            image = QImage();
        *originalSize = image.size();
        return IQImageUtils::toSRgb(image.scaled(fittedSize(*originalSize),
                                                 Qt::KeepAspectRatioByExpanding,
                                                 Qt::SmoothTransformation));
    }
    *originalSize = reader.size();
    reader.setScaledSize(fittedSize(*originalSize));
    QImage image;
    if (!IQImageUtils::readUpright(reader, &image))
        return QImage();
    // Shown as its colours are on an sRGB screen.
    return IQImageUtils::toSRgb(std::move(image));
}

// The tile: the picture centred in the picture area, shrunk to fit it with its aspect ratio
// kept and never enlarged, on a transparent canvas. Painted in an image, as pool threads may
// not use pixmaps.
QImage composeTile(const QImage &picture)
{
    QImage tile(kTileSize, kTileSize, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    if (picture.isNull())
        return tile;
    QSize size = picture.size();
    if (size.width() > kPictureRect.width() || size.height() > kPictureRect.height())
        size.scale(kPictureRect.size(), Qt::KeepAspectRatio);
    const QPoint at(kPictureRect.x() + kPictureRect.width() / 2 - size.width() / 2,
                    kPictureRect.y() + kPictureRect.height() / 2 - size.height() / 2);
    QPainter painter(&tile);
    painter.drawImage(at, size == picture.size()
                              ? picture
                              : picture.scaled(size, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation));
    return tile;
}

} // namespace

QIcon IQIconReadThread::tileIcon(const QImage &tile)
{
    QPixmap pixmap = QPixmap::fromImage(tile);
    pixmap.setDevicePixelRatio(qGuiApp->devicePixelRatio());
    return QIcon(pixmap);
}

IQIconReadThread::IQIconReadThread(const QString &path, int index)
    : QThread(nullptr)
    , m_path(path)
    , m_index(index)
{
    m_stage.store(Made, std::memory_order_release);
}

IQIconReadThread::~IQIconReadThread()
{
    // Whatever run() did is done before the job goes.
    m_stage.load(std::memory_order_acquire);
}

void IQIconReadThread::abort()
{
    m_abort = true;
}

IQIconReadThread::Stamp IQIconReadThread::stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Stamp();
    return Stamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void IQIconReadThread::setPacking(bool packing)
{
    m_packing = packing;
}

void IQIconReadThread::setKnownStamp(const Stamp &stamp)
{
    m_knownSize = stamp.size;
    m_knownModified = stamp.modified;
}

IQIconReadThread::Stamp IQIconReadThread::stamp() const
{
    return Stamp{m_seenSize, m_seenModified};
}

void IQIconReadThread::run()
{
    m_stage.load(std::memory_order_acquire);
    struct EndStage
    {
        std::atomic<int> &stage;
        ~EndStage() { stage.store(Ended, std::memory_order_release); }
    } endStage{m_stage};

    if (m_abort)
        return;

    const Stamp seen = stampOf(m_path);
    m_seenSize = seen.size;
    m_seenModified = seen.modified;
    if (seen.isValid() && seen == Stamp{m_knownSize, m_knownModified}) {
        if (m_abort) {
            qDebug() << "abort:" << m_path;
            return;
        }
        if (m_packing)
            emit tilePacked(IQPackedTile(), m_index, QSize());
        else
            emit readFinished(QImage(), m_index, QSize());
        return;
    }

    QSize originalSize;
    const QImage image = readPicture(m_path, &originalSize);

    if (m_abort) {
        qDebug() << "abort:" << m_path;
        return;
    }

    if (m_packing) {
        const IQPackedTile tile = IQPackedTile::pack(composeTile(image));
        if (!m_abort)
            emit tilePacked(tile, m_index, originalSize);
        return;
    }
    emit readFinished(composeTile(image), m_index, originalSize);
}
