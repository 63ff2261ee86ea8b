/*
 * Packs a tile by converting it to premultiplied ARGB and cropping it to the box of pixels that
 * are not fully transparent. The crop is encoded as PNG when any of its pixels is not opaque, else
 * as JPEG. Unpacking decodes the crop and writes it back at its rectangle onto a transparent
 * canvas of the tile's size. A tile with no ink keeps only its size. made() is called once the
 * fields are set, so that they are published to other threads.
 */
#include "imaging/IQPackedTile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "imaging/IQImageUtils.h"

namespace {

// Close to the tile as it was: a mean difference well under two levels on photos.
constexpr int kJpegQuality = 92;

// The smallest rectangle that holds every pixel that is not fully transparent.
QRect inkRect(const QImage &tile)
{
    // Starts past the opposite edges, so the first row with ink sets all four; right stays -1 when
    // there is none.
    int left = tile.width();
    int right = -1;
    int top = tile.height();
    int bottom = -1;
    for (int y = 0; y < tile.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(tile.constScanLine(y));
        int first = -1;
        int last = -1;
        for (int x = 0; x < tile.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = qMin(left, first);
        right = qMax(right, last);
        top = qMin(top, y);
        bottom = y;
    }
    // Ink at x 10..229 and y 30..209 gives a 220 x 180 rectangle at (10, 30).
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

IQPackedTile IQPackedTile::pack(const QImage &tile)
{
    IQPackedTile packed;
    if (tile.isNull())
        return packed;
    packed.m_tileSize = tile.size();
    // inkRect reads each pixel as a 32-bit QRgb, so the tile must be in a 32-bit format.
    const QImage argb = tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect ink = inkRect(argb);
    if (ink.isNull()) {
        packed.made();
        return packed;
    }
    QImage picture = argb.copy(ink);
    // The tile's pixels are drawn as they are: a profile would only take room in each one.
    picture.setColorSpace(QColorSpace());
    packed.m_pictureRect = ink;
    packed.m_lossless = !IQImageUtils::isOpaque(picture);
    QBuffer buffer(&packed.m_picture);
    buffer.open(QIODevice::WriteOnly);
    if (packed.m_lossless) {
        QImageWriter writer(&buffer, "png");
        writer.write(picture);
    } else {
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(kJpegQuality);
        // The picture is opaque here, so dropping alpha for JPEG loses nothing.
        writer.write(picture.convertToFormat(QImage::Format_RGB32));
    }
    packed.made();
    return packed;
}

QImage IQPackedTile::unpack() const
{
    if (isNull())
        return QImage();
    QImage tile(m_tileSize, QImage::Format_ARGB32_Premultiplied);
    // Everything outside the picture rectangle was fully transparent in the tile.
    tile.fill(Qt::transparent);
    if (m_picture.isEmpty())
        return tile;
    QImage picture;
    picture.loadFromData(m_picture, m_lossless ? "png" : "jpeg");
    QPainter painter(&tile);
    // Source writes the decoded pixels exactly as stored, partly transparent PNG pixels included,
    // instead of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(m_pictureRect.topLeft(), picture);
    return tile;
}
