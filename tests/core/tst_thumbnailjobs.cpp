#include <QtTest>

#include <QIcon>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include "BrvTest.h"
#include "workers/IQIconReadThread.h"
#include "workers/IQThumbnailJobs.h"
#include "workers/IQThumbnailStore.h"

namespace {

// Holds a pool thread until released, so the jobs behind it stay queued.
class Blocker : public QRunnable
{
public:
    QSemaphore started;
    QSemaphore release;
    void run() override
    {
        started.release();
        release.acquire();
    }
};

} // namespace

class tst_ThumbnailJobs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QStringList m_paths;

    // Waits until every job ran and every result that was sent has arrived.
    static void drain(QThreadPool &pool)
    {
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
    }

    // The thumbnails of two lists that share a store, each on a pool of its own, as the tile
    // page and the viewer's list are.
    struct TwoLists
    {
        TwoLists()
        {
            firstPool.setMaxThreadCount(5);
            secondPool.setMaxThreadCount(5);
            first.setStore(&store);
            second.setStore(&store);
        }
        // Every job of both done and every result in, those that a result started included.
        void drain()
        {
            for (int round = 0; round < 3; ++round) {
                tst_ThumbnailJobs::drain(firstPool);
                tst_ThumbnailJobs::drain(secondPool);
            }
        }
        IQThumbnailStore store;
        QThreadPool firstPool;
        QThreadPool secondPool;
        IQThumbnailJobs first{&firstPool};
        IQThumbnailJobs second{&secondPool};
        QSignalSpy firstRead{&first, &IQThumbnailJobs::thumbnailRead};
        QSignalSpy secondRead{&second, &IQThumbnailJobs::thumbnailRead};
    };

    // The icon each job of a spy reported, by index.
    static QHash<int, QIcon> iconsByIndex(const QSignalSpy &spy)
    {
        QHash<int, QIcon> icons;
        for (const QList<QVariant> &result : spy)
            icons.insert(result.at(2).toInt(), result.at(1).value<QIcon>());
        return icons;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The i-th photo is (20 + i) x (10 + i), so every size tells its file.
        for (int i = 0; i < 6; ++i) {
            m_paths.append(m_dir.filePath(QStringLiteral("photo%1.png").arg(i)));
            QVERIFY(BrvTest::gradientImage(20 + i, 10 + i).save(m_paths.last()));
        }
    }

    void resultsCarryTheirJobAndIndex()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(5);
        IQThumbnailJobs jobs(&pool);
        QSignalSpy read(&jobs, &IQThumbnailJobs::thumbnailRead);
        QHash<IQIconReadThread *, int> made;
        for (int i = 0; i < m_paths.size(); ++i)
            made.insert(jobs.start(m_paths.at(i), i), i);
        drain(pool);

        QCOMPARE(read.count(), m_paths.size());
        for (const QList<QVariant> &result : qAsConst(read)) {
            auto *job = result.at(0).value<IQIconReadThread *>();
            const int index = result.at(2).toInt();
            QCOMPARE(made.value(job, -1), index);
            QVERIFY(!result.at(1).value<QIcon>().isNull());
            QCOMPARE(result.at(3).toSize(), QSize(20 + index, 10 + index));
        }
        QCOMPARE(jobs.count(), m_paths.size());
    }

    void retiredJobsReportNothingAndGoOnceIdle()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(5);
        IQThumbnailJobs jobs(&pool);
        QSignalSpy read(&jobs, &IQThumbnailJobs::thumbnailRead);
        QList<QPointer<IQIconReadThread>> made;
        for (int i = 0; i < m_paths.size(); ++i)
            made.append(jobs.start(m_paths.at(i), i));
        // Results are queued, so none has arrived yet, whatever the jobs have done.
        jobs.retireAll();
        QVERIFY(!jobs.isLive(made.first()));
        drain(pool);
        QCOMPARE(read.count(), 0);

        // A retired job that aborted sends nothing; the idle pool is still noticed.
        QTRY_COMPARE_WITH_TIMEOUT(jobs.count(), 0, BrvTest::kEventTimeoutMs);
        for (const QPointer<IQIconReadThread> &job : qAsConst(made))
            QVERIFY(job.isNull());

        // Retiring what is gone, or what was never held, does nothing.
        jobs.retire(nullptr);
        QCOMPARE(jobs.count(), 0);
    }

    void queuedJobIsTakenBackAtOnce()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        Blocker blocker;
        blocker.setAutoDelete(false);
        pool.start(&blocker);
        blocker.started.acquire();

        IQThumbnailJobs jobs(&pool);
        QSignalSpy read(&jobs, &IQThumbnailJobs::thumbnailRead);
        const QPointer<IQIconReadThread> first = jobs.start(m_paths.at(0), 0);
        const QPointer<IQIconReadThread> second = jobs.start(m_paths.at(1), 1);
        jobs.retire(first);
        QVERIFY(first.isNull());
        QCOMPARE(jobs.count(), 1);

        blocker.release.release();
        drain(pool);
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.at(0).at(0).value<IQIconReadThread *>(), second.data());
        QCOMPARE(read.at(0).at(2).toInt(), 1);
    }

    // A file that one list shows is decoded once: the other list shows the same icon.
    void listsThatShareAStoreShareIcons()
    {
        TwoLists lists;
        // The first half made, the rest still to come when the second list asks: results
        // arrive queued, so none of those has.
        const int half = m_paths.size() / 2;
        for (int i = 0; i < half; ++i)
            lists.first.start(m_paths.at(i), i);
        lists.drain();
        for (int i = half; i < m_paths.size(); ++i)
            lists.first.start(m_paths.at(i), i);
        for (int i = 0; i < m_paths.size(); ++i)
            lists.second.start(m_paths.at(i), 10 + i);
        lists.drain();

        const QHash<int, QIcon> first = iconsByIndex(lists.firstRead);
        const QHash<int, QIcon> second = iconsByIndex(lists.secondRead);
        QCOMPARE(second.size(), m_paths.size());
        for (int i = 0; i < m_paths.size(); ++i)
            QCOMPARE(second.value(10 + i).cacheKey(), first.value(i).cacheKey());
        for (const QList<QVariant> &result : qAsConst(lists.secondRead)) {
            const int i = result.at(2).toInt() - 10;
            QCOMPARE(result.at(3).toSize(), QSize(20 + i, 10 + i));
        }
        QCOMPARE(lists.store.count(), m_paths.size());

        // The store holds nothing that no list shows.
        lists.first.retireAll();
        QCOMPARE(lists.store.count(), m_paths.size());
        lists.second.retireAll();
        QCOMPARE(lists.store.count(), 0);
    }

    // The second list comes to a file while the first still makes its thumbnail: it waits
    // for it; and when the first lets it go unmade, the second makes it itself.
    void aWaitingListTakesOverWhatIsLetGo()
    {
        TwoLists lists;
        lists.firstPool.setMaxThreadCount(1);
        Blocker blocker;
        blocker.setAutoDelete(false);
        lists.firstPool.start(&blocker);
        blocker.started.acquire();

        IQIconReadThread *made = lists.first.start(m_paths.at(0), 0);
        const QPointer<IQIconReadThread> letGo = lists.first.start(m_paths.at(1), 1);
        lists.second.start(m_paths.at(0), 0);
        lists.second.start(m_paths.at(1), 1);
        QCOMPARE(lists.store.count(), 2);
        lists.first.retire(letGo);
        QVERIFY(letGo.isNull());
        // The second list's job for photo1 runs on its own pool meanwhile.
        drain(lists.secondPool);
        QCOMPARE(lists.secondRead.count(), 1);
        QCOMPARE(lists.secondRead.at(0).at(2).toInt(), 1);
        QCOMPARE(lists.secondRead.at(0).at(3).toSize(), QSize(21, 11));

        blocker.release.release();
        lists.drain();
        QCOMPARE(lists.firstRead.count(), 1);
        QCOMPARE(lists.firstRead.at(0).at(0).value<IQIconReadThread *>(), made);
        QCOMPARE(iconsByIndex(lists.secondRead).value(0).cacheKey(),
                 iconsByIndex(lists.firstRead).value(0).cacheKey());
    }

    // A file changed after its thumbnail was made gets a thumbnail of its own; the list that
    // showed the old one keeps it.
    void aChangedFileGetsAFreshThumbnail()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("changing.png"));
        QVERIFY(BrvTest::gradientImage(30, 20).save(path));
        TwoLists lists;
        lists.first.start(path, 0);
        lists.drain();

        QVERIFY(BrvTest::gradientImage(50, 40).save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        file.close();
        lists.second.start(path, 0);
        lists.drain();

        QCOMPARE(lists.firstRead.count(), 1);
        QCOMPARE(lists.secondRead.count(), 1);
        QCOMPARE(lists.firstRead.at(0).at(3).toSize(), QSize(30, 20));
        QCOMPARE(lists.secondRead.at(0).at(3).toSize(), QSize(50, 40));
        QVERIFY(iconsByIndex(lists.secondRead).value(0).cacheKey()
                != iconsByIndex(lists.firstRead).value(0).cacheKey());
        QCOMPARE(lists.store.count(), 2);

        // A third list takes the fresh one.
        QThreadPool pool;
        IQThumbnailJobs third(&pool);
        third.setStore(&lists.store);
        QSignalSpy thirdRead(&third, &IQThumbnailJobs::thumbnailRead);
        third.start(path, 0);
        drain(pool);
        QCOMPARE(thirdRead.count(), 1);
        QCOMPARE(iconsByIndex(thirdRead).value(0).cacheKey(),
                 iconsByIndex(lists.secondRead).value(0).cacheKey());

        lists.second.retireAll();
        third.retireAll();
        QCOMPARE(lists.store.count(), 1);
        lists.first.retireAll();
        QCOMPARE(lists.store.count(), 0);
    }

    void destructionStopsWaitsAndDeletes()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        QList<QPointer<IQIconReadThread>> made;
        {
            IQThumbnailJobs jobs(&pool);
            for (int round = 0; round < 5; ++round) {
                for (int i = 0; i < m_paths.size(); ++i)
                    made.append(jobs.start(m_paths.at(i), i));
                if (round % 2 == 0)
                    jobs.retireAll();
            }
        }
        QCOMPARE(pool.activeThreadCount(), 0);
        for (const QPointer<IQIconReadThread> &job : qAsConst(made))
            QVERIFY(job.isNull());
        // Results still queued for the gone object are dropped with it.
        QCoreApplication::sendPostedEvents();
    }
};

QTEST_MAIN(tst_ThumbnailJobs)
#include "tst_thumbnailjobs.moc"
