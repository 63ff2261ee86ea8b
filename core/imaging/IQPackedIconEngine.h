#pragma once

#include <QIcon>
#include <QIconEngine>

#include "imaging/IQPackedTile.h"

// An icon of a packed thumbnail tile, which lists hold by the thousand: it keeps the tile
// packed and unpacks it only to be drawn. The icons drawn last keep their pixmaps in a cache
// of a few hundred, so that a screen of tiles is unpacked once; one scrolled far away is
// unpacked again when it comes back. It draws and sizes exactly as an icon of the tile's
// pixmap does. GUI thread only.
class IQPackedIconEngine : public QIconEngine
{
public:
    // The icon of the tile, at the application's device pixel ratio; null for a null tile.
    static QIcon icon(const IQPackedTile &tile);
    // The icons whose pixmaps are held now.
    static int unpackedCount();

    explicit IQPackedIconEngine(const IQPackedTile &tile);
    ~IQPackedIconEngine() override;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode = QIcon::Normal,
                                QIcon::State state = QIcon::Off) const override;
    QString key() const override;
    QIconEngine *clone() const override;
    void virtual_hook(int id, void *data) override;

private:
    // The icon of the unpacked tile, from the cache or unpacked now.
    QIcon unpacked() const;

    IQPackedTile m_tile;
};
