#include "workers/IQThumbnailJobs.h"

#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QThreadPool>

#include <algorithm>

#include "imaging/IQPackedIconEngine.h"
#include "workers/IQIconReadThread.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kIdleCheckMs = 100;
// Retired jobs deleted in one pass of the loop.
constexpr size_t kDeletedAtOnce = 4000;

// Each pool thread decodes in a heap arena of its own, which keeps the pages it freed; glibc
// gives them back only when asked.
void releaseFreeHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

IQThumbnailJobs::IQThumbnailJobs(QThreadPool *pool, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
    , m_ownStore(std::make_unique<IQThumbnailStore>())
    , m_store(m_ownStore.get())
{
    // Receivers of thumbnailRead may queue it or spy on it.
    qRegisterMetaType<IQIconReadThread *>();
    qRegisterMetaType<IQPackedTile>();
    m_idleCheck.setInterval(kIdleCheckMs);
    connect(&m_idleCheck, &QTimer::timeout, this, &IQThumbnailJobs::whenIdle);
}

IQThumbnailJobs::~IQThumbnailJobs()
{
    // No job may be deleted under a pool thread: stop them all, take back those not started
    // and wait for the rest before deleting any. The pool runs nothing but these jobs, so what
    // it has not started goes in one sweep.
    for (auto &entry : m_jobs)
        entry.second.job->abort();
    m_pool->clear();
    m_pool->waitForDone();
    // Jobs that wait for a thumbnail let go first, so that none of them is handed one to make.
    for (auto &entry : m_jobs) {
        if (!entry.second.launched)
            letGo(entry.second);
    }
    for (auto &entry : m_jobs)
        letGo(entry.second);
    m_jobs.clear();
}

void IQThumbnailJobs::setStore(IQThumbnailStore *store)
{
    if (m_jobs.empty())
        m_store = store ? store : m_ownStore.get();
}

IQIconReadThread *IQThumbnailJobs::start(const QString &path, int index)
{
    auto job = std::make_unique<IQIconReadThread>(path, index);
    IQIconReadThread *raw = job.get();
    raw->setAutoDelete(false);
    // Thousands of thumbnails are held: they come packed, and are unpacked only to be drawn.
    raw->setPacking(true);
    // The result arrives queued, possibly after the job was deleted; the guard tells that
    // apart from a new job made at the same address.
    const QPointer<IQIconReadThread> guard(raw);
    connect(raw, &IQIconReadThread::tilePacked, this,
            [this, guard](const IQPackedTile &tile, int index, const QSize &size) {
                if (guard)
                    onReadFinished(guard.data(), tile, index, size);
            });
    Entry &entry = m_jobs.emplace(raw, Entry{std::move(job)}).first->second;
    ++m_pending;

    const IQThumbnailStore::Holder holder{this, raw};
    IQThumbnailStore::Thumbnail *thumbnail = m_store->latest(path);
    if (!thumbnail) {
        entry.thumbnail = m_store->add(path, holder);
        launch(raw, nullptr);
    } else if (thumbnail->made) {
        m_store->hold(thumbnail);
        entry.thumbnail = thumbnail;
        launch(raw, &thumbnail->stamp);
    } else {
        m_store->wait(thumbnail, holder);
        entry.thumbnail = thumbnail;
    }
    return raw;
}

void IQThumbnailJobs::launch(IQIconReadThread *job, const IQIconReadThread::Stamp *known)
{
    const auto found = m_jobs.find(job);
    if (found == m_jobs.end() || found->second.retired || found->second.launched)
        return;
    if (known)
        job->setKnownStamp(*known);
    found->second.launched = true;
    m_pool->start(job, 0);
}

void IQThumbnailJobs::hurry(const std::vector<IQIconReadThread *> &jobs)
{
    if (jobs.empty())
        return;
    ++m_urgency;
    // Jobs of other pages that make what jobs of this one wait for, by page.
    std::vector<std::pair<IQThumbnailJobs *, std::vector<IQIconReadThread *>>> makers;
    for (IQIconReadThread *job : jobs) {
        const auto found = m_jobs.find(job);
        if (found == m_jobs.end() || found->second.retired || found->second.done)
            continue;
        const Entry &entry = found->second;
        if (!entry.launched) {
            const IQThumbnailStore::Holder maker = entry.thumbnail ? entry.thumbnail->maker
                                                                   : IQThumbnailStore::Holder{};
            if (!maker.first || maker.first == this)
                continue;
            auto page = std::find_if(makers.begin(), makers.end(),
                                     [&maker](const auto &made) { return made.first == maker.first; });
            if (page == makers.end())
                page = makers.insert(makers.end(), {maker.first, {}});
            page->second.push_back(maker.second);
            continue;
        }
        // One that a pool thread has taken already is not in the queue any more.
        if (m_pool->tryTake(job))
            m_pool->start(job, m_urgency);
    }
    for (const auto &page : makers)
        page.first->hurry(page.second);
}

void IQThumbnailJobs::letGo(Entry &entry)
{
    IQThumbnailStore::Thumbnail *thumbnail = entry.thumbnail;
    if (!thumbnail)
        return;
    entry.thumbnail = nullptr;
    m_store->release(thumbnail, IQThumbnailStore::Holder{this, entry.job.get()});
}

void IQThumbnailJobs::retire(IQIconReadThread *job)
{
    const auto found = m_jobs.find(job);
    if (found == m_jobs.end() || found->second.retired)
        return;
    job->abort();
    settle(&found->second.done);
    letGo(found->second);
    if (!found->second.launched || m_pool->tryTake(job)) {
        m_jobs.erase(found);
        whenIdle();
        return;
    }
    found->second.retired = true;
    m_retired.push_back(job);
    // Deleted from the loop, a few thousand at a time: a page that lets go of a whole library
    // at once does not wait for every job to go.
    if (!m_idleCheck.isActive())
        m_idleCheck.start();
}

void IQThumbnailJobs::settle(bool *done)
{
    if (*done)
        return;
    *done = true;
    if (--m_pending == 0)
        m_trimDue = true;
}

void IQThumbnailJobs::retireAll()
{
    std::vector<IQIconReadThread *> live;
    live.reserve(m_jobs.size());
    for (const auto &entry : m_jobs) {
        if (!entry.second.retired)
            live.push_back(entry.second.job.get());
    }
    for (IQIconReadThread *job : live)
        retire(job);
}

int IQThumbnailJobs::count() const
{
    return int(m_jobs.size());
}

bool IQThumbnailJobs::isLive(const IQIconReadThread *job) const
{
    const auto found = m_jobs.find(job);
    return found != m_jobs.end() && !found->second.retired;
}

void IQThumbnailJobs::onReadFinished(IQIconReadThread *job, const IQPackedTile &tile, int index,
                                     const QSize &size)
{
    const auto found = m_jobs.find(job);
    if (found == m_jobs.end() || found->second.retired) {
        whenIdle();
        return;
    }
    Entry &entry = found->second;
    settle(&entry.done);
    IQThumbnailStore::Thumbnail *thumbnail = entry.thumbnail;
    if (tile.isNull() && thumbnail && thumbnail->made) {
        // The file is as it was when the thumbnail was made.
        emit thumbnailRead(job, thumbnail->icon, index, thumbnail->originalSize);
        whenIdle();
        return;
    }
    // The icon is made here, on the GUI thread, where it is drawn.
    const QIcon icon = IQPackedIconEngine::icon(tile);
    const IQThumbnailStore::Holder holder{this, job};
    if (thumbnail && !thumbnail->made && thumbnail->maker == holder) {
        m_store->publish(thumbnail, icon, size, job->stamp());
    } else if (thumbnail) {
        // The file changed since the thumbnail the job checked was made: this one replaces it
        // for whoever comes to the file next.
        IQThumbnailStore::Thumbnail *fresh = m_store->add(thumbnail->path, holder);
        letGo(entry);
        entry.thumbnail = fresh;
        m_store->publish(fresh, icon, size, job->stamp());
    }
    emit thumbnailRead(job, icon, index, size);
    whenIdle();
}

void IQThumbnailJobs::whenIdle()
{
    if (m_retired.empty() && !m_trimDue) {
        m_idleCheck.stop();
        return;
    }
    // With no pool thread active, no job is running and none is queued.
    if (m_pool->activeThreadCount() != 0) {
        if (!m_idleCheck.isActive())
            m_idleCheck.start();
        return;
    }
    const size_t deleted = std::min(m_retired.size(), kDeletedAtOnce);
    for (size_t i = 0; i < deleted; ++i)
        m_jobs.erase(m_retired[i]);
    m_retired.erase(m_retired.begin(), m_retired.begin() + std::ptrdiff_t(deleted));
    if (!m_retired.empty())
        return;
    if (m_trimDue && m_pending == 0)
        releaseFreeHeap();
    m_trimDue = false;
    m_idleCheck.stop();
}
