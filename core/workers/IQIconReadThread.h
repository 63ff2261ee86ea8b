#pragma once

#include <QIcon>
#include <QImage>
#include <QRunnable>
#include <QSize>
#include <QString>
#include <QThread>

#include <atomic>

#include "imaging/IQPackedTile.h"

// A thumbnail job for a thread pool: the 240 x 240 tile of one file, composed as an image on
// the pool thread; the receiver makes the icon on the GUI thread with tileIcon. The page that
// makes it switches its auto-deletion off and deletes it itself.
//
// A job told to pack hands its tile over packed, with tilePacked instead of readFinished, so
// that the packing is done on the pool thread too.
//
// A job told the stamp of a tile made before looks at the file first: while the file still has
// that stamp, it decodes nothing and reports a null tile image, meaning "that tile still holds".
class IQIconReadThread : public QThread, public QRunnable
{
    Q_OBJECT

public:
    // What tells one state of a file from another: its size and modification time. Invalid for
    // a file that is not there.
    struct Stamp
    {
        qint64 size = -1;
        qint64 modified = 0; // ms since the epoch
        bool isValid() const { return size >= 0; }
        bool operator==(const Stamp &other) const
        {
            return size == other.size && modified == other.modified;
        }
    };
    static Stamp stampOf(const QString &path);

    IQIconReadThread(const QString &path, int index);
    // Only once run() has returned, or when it never began.
    ~IQIconReadThread() override;

    void run() override;

    // Before the job starts: the stamp of a tile made before, which the job reuses when the
    // file still has it.
    void setKnownStamp(const Stamp &stamp);
    // Before the job starts: whether the tile is handed over packed.
    void setPacking(bool packing);
    // The stamp the file had when the job looked at it, before reading it; valid on the GUI
    // thread once readFinished has arrived.
    Stamp stamp() const;

    // The icon of a finished tile, at the application's device pixel ratio; GUI thread only.
    static QIcon tileIcon(const QImage &tile);

signals:
    // A null tileImage: the file still has the known stamp, and the tile made before holds.
    void readFinished(QImage tileImage, int index, QSize originalSize);
    // The same for a job that packs: a null tile, the tile made before holds.
    void tilePacked(IQPackedTile tile, int index, QSize originalSize);

public slots:
    // Safe from any thread; the job looks at the flag before reading and after decoding.
    void abort();

private:
    // How far the job has come. The pool hands it from the thread that made it to a pool
    // thread and back under a lock of its own, which a thread checker does not see; the job
    // states the order itself: made (released once made, acquired as run() begins), then
    // ended (released as run() returns, acquired before the job is destroyed).
    enum Stage { Making, Made, Ended };
    std::atomic<int> m_stage{Making};
    QString m_path;
    int m_index = 0;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_packing{false};
    // Atomic, as the one thread writes them and the other reads them.
    std::atomic<qint64> m_knownSize{-1};
    std::atomic<qint64> m_knownModified{0};
    std::atomic<qint64> m_seenSize{-1};
    std::atomic<qint64> m_seenModified{0};
};
