#include <QtTest>

#include <QSignalSpy>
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
    void aFewAreToldAtOnce()
    {
        QTemporaryDir dir;
        QVERIFY(BrvTest::gradientImage(8, 8).save(dir.filePath(QStringLiteral("a.png"))));
        IQSupportedFiles files;
        QSignalSpy found(&files, &IQSupportedFiles::found);
        const QStringList paths{dir.filePath(QStringLiteral("a.png")),
                                dir.filePath(QStringLiteral("notes.txt")),
                                dir.filePath(QStringLiteral("c.jpg"))};
        QCOMPARE(files.filter(paths), (QStringList{paths.at(0), paths.at(2)}));
        QVERIFY(!files.isBusy());
        QCOMPARE(files.filter({}), QStringList());
        QCOMPARE(found.count(), 0);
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
