/*
 * Gives each packed tile a QIcon whose engine unpacks the tile only when it is painted or asked
 * for a pixmap. The unpacked icons are held in one cache for the whole program, keyed by engine
 * address: a list kept in order of last use, plus a hash from engine to its list node. A hit on
 * find moves the node to the front. Insert drops entries from the back beyond kUnpackedIcons. The
 * destructor removes the engine's own entry. Sizing questions are answered from the tile size
 * alone.
 */
#include "imaging/IQPackedIconEngine.h"

#include <QGuiApplication>
#include <QPixmap>

#include <list>
#include <unordered_map>
#include <utility>

namespace {

// A few screens of tiles: each unpacked tile of 240 x 240 takes 225 KB.
constexpr int kUnpackedIcons = 256;

// The unpacked icons, the one drawn last first.
class UnpackedIcons
{
public:
    const QIcon *find(const IQPackedIconEngine *engine)
    {
        const auto found = m_index.find(engine);
        if (found == m_index.end())
            return nullptr;
        // splice relinks the node without invalidating the iterator stored in m_index, so the
        // index stays right after the move.
        m_order.splice(m_order.begin(), m_order, found->second);
        return &found->second->second;
    }
    const QIcon &insert(const IQPackedIconEngine *engine, const QIcon &icon)
    {
        // Reached only after find has missed, so the engine has no entry yet.
        m_order.emplace_front(engine, icon);
        m_index[engine] = m_order.begin();
        // Drops the least recently drawn entries: the 257th insert evicts the oldest. With the
        // limit above zero, the new front entry always survives.
        while (int(m_order.size()) > kUnpackedIcons) {
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
        return m_order.front().second;
    }
    void remove(const IQPackedIconEngine *engine)
    {
        const auto found = m_index.find(engine);
        if (found == m_index.end())
            return;
        m_order.erase(found->second);
        m_index.erase(found);
    }
    int count() const { return int(m_order.size()); }

private:
    using Entry = std::pair<const IQPackedIconEngine *, QIcon>;
    std::list<Entry> m_order;
    std::unordered_map<const IQPackedIconEngine *, std::list<Entry>::iterator> m_index;
};

UnpackedIcons &unpackedIcons()
{
    static UnpackedIcons icons;
    return icons;
}

} // namespace

QIcon IQPackedIconEngine::icon(const IQPackedTile &tile)
{
    if (tile.isNull())
        return QIcon();
    return QIcon(new IQPackedIconEngine(tile));
}

int IQPackedIconEngine::unpackedCount()
{
    return unpackedIcons().count();
}

IQPackedIconEngine::IQPackedIconEngine(const IQPackedTile &tile)
    : m_tile(tile)
{
}

IQPackedIconEngine::~IQPackedIconEngine()
{
    // Without this, a later engine allocated at the same address would find this tile's icon.
    unpackedIcons().remove(this);
}

QIcon IQPackedIconEngine::unpacked() const
{
    if (const QIcon *icon = unpackedIcons().find(this))
        return *icon;
    QPixmap pixmap = QPixmap::fromImage(m_tile.unpack());
    // Unpacked at the application's ratio: a 240 x 240 tile at ratio 2 draws as 120 x 120 logical
    // pixels.
    pixmap.setDevicePixelRatio(qGuiApp->devicePixelRatio());
    return unpackedIcons().insert(this, QIcon(pixmap));
}

void IQPackedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                               QIcon::State state)
{
    // The rectangle is already aligned to the actual size, so aligning again keeps it.
    unpacked().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap IQPackedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return unpacked().pixmap(size, mode, state);
}

QSize IQPackedIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(mode)
    Q_UNUSED(state)
    // As an icon of the one pixmap sizes it, without unpacking.
    QSize actual = m_tile.tileSize();
    // Scaled down only, never enlarged: a 240 x 240 tile asked for 120 x 160 gives 120 x 120, and
    // asked for 300 x 300 gives 240 x 240.
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QList<QSize> IQPackedIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    // As an icon of the one pixmap: that pixmap stands for the normal mode, off.
    if (mode != QIcon::Normal || state != QIcon::Off)
        return {};
    return {m_tile.tileSize()};
}

QString IQPackedIconEngine::key() const
{
    return QStringLiteral("IQPackedIconEngine");
}

QIconEngine *IQPackedIconEngine::clone() const
{
    // The clone shares the packed tile but not the cache entry, so it unpacks again under its own
    // address.
    return new IQPackedIconEngine(m_tile);
}

void IQPackedIconEngine::virtual_hook(int id, void *data)
{
    // Lets QIcon::isNull report true for an icon of a null tile.
    if (id == QIconEngine::IsNullHook) {
        *reinterpret_cast<bool *>(data) = m_tile.isNull();
        return;
    }
    QIconEngine::virtual_hook(id, data);
}
