#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <unordered_map>
#include <vector>

#include "workers/IQIconReadThread.h"
#include "workers/IQThumbnailStore.h"

class QIcon;
class IQPackedTile;
class QSize;
class QString;
class QThreadPool;

// The thumbnail jobs of one page on the page's pool. Results are routed by the job that made
// them, never by a row, since rows move and lists are refilled while jobs still run. A job
// that is retired reports nothing any more; one not started yet is taken back and deleted at
// once, any other is deleted once the pool is idle, a few thousand in each pass of the loop. Once every job has
// reported and the pool is idle, the heap the pool threads freed is given back to the system.
// Destroying this object stops every job, waits for the pool and deletes them all.
//
// The thumbnails go through a store, which may be shared with the jobs of other pages: a file
// whose thumbnail another page holds or is making is not decoded again. Its job waits until
// that thumbnail is made, then only looks whether the file is still as it was then.
class IQThumbnailJobs : public QObject
{
    Q_OBJECT

public:
    // The pool runs nothing but these jobs and must outlive this object.
    explicit IQThumbnailJobs(QThreadPool *pool, QObject *parent = nullptr);
    ~IQThumbnailJobs() override;

    // Shares the thumbnails of other pages' jobs that use the same store, which must outlive
    // this object; only while no job is held. Until then the object keeps a store of its own.
    void setStore(IQThumbnailStore *store);
    IQThumbnailStore *store() const { return m_store; }

    // Makes a job for the file and starts it at priority 0; index travels with its result.
    IQIconReadThread *start(const QString &path, int index);
    // Puts the jobs ahead of every job not started yet, in the order given, and ahead of those
    // put ahead before: the thumbnails on screen come first. A job that waits for a thumbnail
    // another page's job makes puts that job ahead. Started, reported, retired, null and jobs
    // this object does not hold are left as they are.
    void hurry(const std::vector<IQIconReadThread *> &jobs);
    // Stops the job; null and jobs this object does not hold are ignored.
    void retire(IQIconReadThread *job);
    void retireAll();

    // Jobs not deleted yet, retired ones included.
    int count() const;
    // Whether the job is held and not retired.
    bool isLive(const IQIconReadThread *job) const;

signals:
    // The thumbnail of a live job, on this object's thread.
    void thumbnailRead(IQIconReadThread *job, const QIcon &icon, int index, const QSize &size);

private:
    friend class IQThumbnailStore;

    void onReadFinished(IQIconReadThread *job, const IQPackedTile &tile, int index,
                        const QSize &size);
    // Hands the job to the pool: to check the thumbnail of that stamp, or, without one, to
    // make a thumbnail.
    void launch(IQIconReadThread *job, const IQIconReadThread::Stamp *known);
    // Counts a job out of the pending ones; when it was the last, the heap is to be given back.
    void settle(bool *done);
    // Deletes the retired jobs and gives the heap back, once no pool thread is active.
    void whenIdle();

    struct Entry
    {
        std::unique_ptr<IQIconReadThread> job;
        bool retired = false;
        // Reported or retired: the job is not waited for any more.
        bool done = false;
        // Handed to the pool.
        bool launched = false;
        // The thumbnail the job makes, waits for or checks; null once let go.
        IQThumbnailStore::Thumbnail *thumbnail = nullptr;
    };
    // Lets go of the entry's thumbnail.
    void letGo(Entry &entry);

    QThreadPool *m_pool = nullptr;
    std::unique_ptr<IQThumbnailStore> m_ownStore;
    IQThumbnailStore *m_store = nullptr;
    std::unordered_map<const IQIconReadThread *, Entry> m_jobs;
    // Jobs retired while on the pool, deleted once it is idle.
    std::vector<const IQIconReadThread *> m_retired;
    // Jobs started and neither reported nor retired.
    int m_pending = 0;
    bool m_trimDue = false;
    // The pool's priority of the jobs put ahead last; each time higher.
    int m_urgency = 0;
    // A retired job that aborts sends nothing, and a job that has reported is still on its
    // pool thread for a moment, so idleness is also looked for on a timer.
    QTimer m_idleCheck;
};
