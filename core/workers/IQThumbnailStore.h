#pragma once

#include <QHash>
#include <QIcon>
#include <QSize>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "workers/IQIconReadThread.h"

class IQThumbnailJobs;

// The thumbnails that the lists of the program show, shared between them: a file that two lists
// show is decoded once and its icon held once. A thumbnail is one state of one file, known by the
// file's path, size and modification time; a list that comes to a file whose thumbnail another
// list holds takes that icon once a job of its own has found the file unchanged since, and a file
// changed in between gets a thumbnail of its own. A thumbnail goes as soon as no list holds it.
//
// The lists reach it through their IQThumbnailJobs, on the GUI thread only. It must outlive them.
class IQThumbnailStore
{
public:
    IQThumbnailStore();
    ~IQThumbnailStore();

    // The thumbnails held now, made or still being made.
    int count() const;

private:
    friend class IQThumbnailJobs;

    // A job of one list.
    using Holder = std::pair<IQThumbnailJobs *, IQIconReadThread *>;

    struct Thumbnail
    {
        QString path;
        // Known once made.
        IQIconReadThread::Stamp stamp;
        QIcon icon;
        QSize originalSize;
        bool made = false;
        int holders = 0;
        // While it is not made: the job that makes it, and those that wait for it to be made,
        // to check it then.
        Holder maker{nullptr, nullptr};
        std::vector<Holder> waiting;
    };

    // The latest thumbnail of the path, made or not; null when none is held.
    Thumbnail *latest(const QString &path) const;
    // A new thumbnail of the path, to be made by maker, held by it; the path's latest from now.
    Thumbnail *add(const QString &path, const Holder &maker);
    // The job takes a hold on a made thumbnail, to check it.
    void hold(Thumbnail *thumbnail);
    // The job takes a hold on a thumbnail still to be made, and is started once it is made.
    void wait(Thumbnail *thumbnail, const Holder &holder);
    // The maker's result: every job that waited for it is started to check it.
    void publish(Thumbnail *thumbnail, const QIcon &icon, const QSize &originalSize,
                 const IQIconReadThread::Stamp &stamp);
    // The job lets go; a thumbnail still to be made goes to a job that waits for it, one that
    // nobody holds any more goes.
    void release(Thumbnail *thumbnail, const Holder &holder);

    QHash<QString, Thumbnail *> m_latest;
    // Every thumbnail held, the latest of each path and older ones that lists still show.
    std::unordered_map<const Thumbnail *, std::unique_ptr<Thumbnail>> m_held;
};
