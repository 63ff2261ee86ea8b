/*
 * Owns each thumbnail in m_held by its own address and maps each path to its newest one in
 * m_latest. A thumbnail counts its holders: the maker from add(), checkers from hold() and waiters
 * from wait(). publish() launches the waiting jobs against the new stamp. release() passes an
 * unmade thumbnail to the first waiter and deletes it when the count reaches zero.
 */
#include "workers/IQThumbnailStore.h"

#include <algorithm>

#include "workers/IQThumbnailJobs.h"

IQThumbnailStore::IQThumbnailStore() = default;

IQThumbnailStore::~IQThumbnailStore() = default;

int IQThumbnailStore::count() const
{
    return int(m_held.size());
}

IQThumbnailStore::Thumbnail *IQThumbnailStore::latest(const QString &path) const
{
    return m_latest.value(path, nullptr);
}

IQThumbnailStore::Thumbnail *IQThumbnailStore::add(const QString &path, const Holder &maker)
{
    auto thumbnail = std::make_unique<Thumbnail>();
    Thumbnail *raw = thumbnail.get();
    raw->path = path;
    raw->maker = maker;
    // The maker is the first holder, so it too must call release().
    raw->holders = 1;
    m_held.emplace(raw, std::move(thumbnail));
    // An older thumbnail of the path stays in m_held while it is still held.
    m_latest.insert(path, raw);
    return raw;
}

void IQThumbnailStore::hold(Thumbnail *thumbnail)
{
    ++thumbnail->holders;
}

void IQThumbnailStore::wait(Thumbnail *thumbnail, const Holder &holder)
{
    ++thumbnail->holders;
    thumbnail->waiting.push_back(holder);
}

void IQThumbnailStore::publish(Thumbnail *thumbnail, const QIcon &icon, const QSize &originalSize,
                               const IQIconReadThread::Stamp &stamp)
{
    thumbnail->icon = icon;
    thumbnail->originalSize = originalSize;
    thumbnail->stamp = stamp;
    thumbnail->made = true;
    thumbnail->maker = Holder{nullptr, nullptr};
    std::vector<Holder> waiting;
    // Waiters are taken out first, since a made thumbnail has nobody waiting.
    waiting.swap(thumbnail->waiting);
    for (const Holder &holder : waiting)
        holder.first->launch(holder.second, &thumbnail->stamp);
}

void IQThumbnailStore::release(Thumbnail *thumbnail, const Holder &holder)
{
    auto &waiting = thumbnail->waiting;
    // This does nothing when the holder was not waiting.
    waiting.erase(std::remove(waiting.begin(), waiting.end(), holder), waiting.end());
    if (!thumbnail->made && thumbnail->maker == holder) {
        thumbnail->maker = Holder{nullptr, nullptr};
        if (!waiting.empty()) {
            // The first in line makes it instead, so that it is still decoded once.
            thumbnail->maker = waiting.front();
            waiting.erase(waiting.begin());
            thumbnail->maker.first->launch(thumbnail->maker.second, nullptr);
        }
    }
    if (--thumbnail->holders > 0)
        return;
    const auto latest = m_latest.find(thumbnail->path);
    // After add() has made a newer thumbnail of the same path, m_latest points at that one and
    // must keep it.
    if (latest != m_latest.end() && latest.value() == thumbnail)
        m_latest.erase(latest);
    m_held.erase(thumbnail);
}
