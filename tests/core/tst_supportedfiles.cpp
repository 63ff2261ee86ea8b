#include <QtTest>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

#include "BrvTest.h"
#include "workers/IQSupportedFiles.h"

class tst_SupportedFiles : public QObject
{
    Q_OBJECT

private:
    // count names, every third of them a text file; the type test goes by name when the file
    // is not there.
    static QStringList names(const QString &folder, int count, const QString &prefix)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << QStringLiteral("%1/%2%3.%4")
                         .arg(folder, prefix)
                         .arg(i)
                         .arg(i % 3 == 2 ? QStringLiteral("txt") : QStringLiteral("png"));
        }
        return paths;
    }
    static QStringList supportedOf(const QStringList &paths)
    {
        QStringList supported;
        for (const QString &path : paths) {
            if (path.endsWith(QLatin1String(".png")))
                supported << path;
        }
        return supported;
    }

private slots:
    // Three names are told within the time allowed, so they come back at once and nothing is
    // left to the thread. A machine busy with other work may hold the test longer than that,
    // which hands the rest to the thread as designed: then every path still comes once, in
    // order, and the test tries again until the machine lets it through.
    void aFewAreToldAtOnce()
    {
        QTemporaryDir dir;
        QVERIFY(BrvTest::gradientImage(8, 8).save(dir.filePath(QStringLiteral("a.png"))));
        const QStringList paths{dir.filePath(QStringLiteral("a.png")),
                                dir.filePath(QStringLiteral("notes.txt")),
                                dir.filePath(QStringLiteral("c.jpg"))};
        const QStringList supported{paths.at(0), paths.at(2)};
        QElapsedTimer clock;
        clock.start();
        bool allAtOnce = false;
        while (!allAtOnce && clock.elapsed() < BrvTest::kEventTimeoutMs) {
            IQSupportedFiles files;
            QStringList later;
            connect(&files, &IQSupportedFiles::found, this,
                    [&later](const QStringList &found) { later += found; });
            const QStringList atOnce = files.filter(paths);
            allAtOnce = atOnce == supported && !files.isBusy();
            QTRY_VERIFY_WITH_TIMEOUT(!files.isBusy(), BrvTest::kEventTimeoutMs);
            QCOMPARE(atOnce + later, supported);
            if (allAtOnce)
                QCOMPARE(later, QStringList());
            QCOMPARE(files.filter({}), QStringList());
        }
        QVERIFY(allAtOnce);
    }

    // However many are told at once, every supported path comes, once and in order, those of
    // a later call behind those of an earlier one.
    void thousandsComeInOrder()
    {
        const QStringList first = names(QDir::tempPath(), 30000, QStringLiteral("first"));
        const QStringList second = names(QDir::tempPath(), 300, QStringLiteral("second"));
        IQSupportedFiles files;
        QStringList got;
        connect(&files, &IQSupportedFiles::found, this,
                [&got](const QStringList &paths) { got += paths; });
        got += files.filter(first);
        got += files.filter(second);
        QTRY_VERIFY_WITH_TIMEOUT(!files.isBusy(), BrvTest::kEventTimeoutMs);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(got, supportedOf(first) + supportedOf(second));
    }

    // What earlier calls still bring never comes once discarded, whether it is still queued,
    // being told or already told; the next call comes whole. A discard with nothing to come
    // changes nothing.
    void discardedPathsNeverCome()
    {
        IQSupportedFiles files;
        files.discard();
        QVERIFY(!files.isBusy());
        QStringList got;
        connect(&files, &IQSupportedFiles::found, this,
                [&got](const QStringList &paths) { got += paths; });
        QSignalSpy found(&files, &IQSupportedFiles::found);

        files.filter(names(QDir::tempPath(), 30000, QStringLiteral("first")));
        QVERIFY(found.wait(BrvTest::kEventTimeoutMs));
        // Far more than one answer's worth was left to the thread.
        QVERIFY(files.isBusy());
        files.discard();
        got.clear();

        const QStringList second = names(QDir::tempPath(), 300, QStringLiteral("second"));
        got += files.filter(second);
        QTRY_VERIFY_WITH_TIMEOUT(!files.isBusy(), BrvTest::kEventTimeoutMs);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(got, supportedOf(second));
    }

    void goesWhileItTells()
    {
        auto files = std::make_unique<IQSupportedFiles>();
        files->filter(names(QDir::tempPath(), 30000, QStringLiteral("gone")));
        files.reset();
        // Whatever was on its way goes with it.
        QCoreApplication::sendPostedEvents();
    }
};

QTEST_MAIN(tst_SupportedFiles)
#include "tst_supportedfiles.moc"
