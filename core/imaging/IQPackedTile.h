#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QRect>
#include <QSize>

#include <atomic>

// A thumbnail tile kept compactly: a tile is a picture on a transparent canvas, so only the
// picture is kept, as a high-quality JPEG, or losslessly as PNG when it has transparent pixels
// of its own, with where it stands. Packed on any thread; unpacked on any thread.
//
// A tile travels from a thumbnail thread to the window in a queued signal: the copy made on the
// one thread is read on the other, ordered only by Qt's event queue. Each tile states that order
// itself (released once made, acquired before it is read), so the thread sanitizer sees it.
class IQPackedTile
{
public:
    IQPackedTile() = default;
    IQPackedTile(const IQPackedTile &other) { assign(other); }
    IQPackedTile &operator=(const IQPackedTile &other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    ~IQPackedTile() { settled(); }

    // The tile as it is now; a null tile packs as null.
    static IQPackedTile pack(const QImage &tile);
    // The tile again, premultiplied ARGB; null for a null one.
    QImage unpack() const;

    bool isNull() const { return settled().m_tileSize.isEmpty(); }
    QSize tileSize() const { return settled().m_tileSize; }
    // The bytes the picture takes.
    int packedBytes() const { return settled().m_picture.size(); }

private:
    const IQPackedTile &settled() const
    {
        m_made.load(std::memory_order_acquire);
        return *this;
    }
    void made() { m_made.store(true, std::memory_order_release); }
    void assign(const IQPackedTile &other)
    {
        other.settled();
        m_tileSize = other.m_tileSize;
        m_picture = other.m_picture;
        m_pictureRect = other.m_pictureRect;
        m_lossless = other.m_lossless;
        made();
    }

    QSize m_tileSize;
    // Empty for a tile with nothing on it.
    QByteArray m_picture;
    QRect m_pictureRect;
    bool m_lossless = false;
    std::atomic<bool> m_made{false};
};

Q_DECLARE_METATYPE(IQPackedTile)
