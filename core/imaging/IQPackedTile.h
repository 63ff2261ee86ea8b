#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QRect>
#include <QSize>

// A thumbnail tile kept compactly: a tile is a picture on a transparent canvas, so only the
// picture is kept, as a high-quality JPEG, or losslessly as PNG when it has transparent pixels
// of its own, with where it stands. Packed on any thread; unpacked on any thread.
class IQPackedTile
{
public:
    IQPackedTile() = default;

    // The tile as it is now; a null tile packs as null.
    static IQPackedTile pack(const QImage &tile);
    // The tile again, premultiplied ARGB; null for a null one.
    QImage unpack() const;

    bool isNull() const { return m_tileSize.isEmpty(); }
    QSize tileSize() const { return m_tileSize; }
    // The bytes the picture takes.
    int packedBytes() const { return m_picture.size(); }

private:
    QSize m_tileSize;
    // Empty for a tile with nothing on it.
    QByteArray m_picture;
    QRect m_pictureRect;
    bool m_lossless = false;
};

Q_DECLARE_METATYPE(IQPackedTile)
