/*
 * Checks IQImageConvertThread by pointing the shared IQBatchSettings singleton at a red four-pixel
 * border, running a thread over a solid white image, and reading the QImage that convertFinished
 * carries. Each test copies the settings first and assigns them back afterwards, because later
 * tests in the process see the same singleton.
 */
#include <QtTest>

#include "BrvTest.h"
#include "QueuedSpy.h"
#include "settings/IQBatchSettings.h"
#include "workers/IQImageConvertThread.h"

class tst_ImageConvertThread : public QObject
{
    Q_OBJECT

private slots:
    void convertsTheImage()
    {
        IQBatchSettings *settings = IQBatchSettings::instance();
        const IQBatchSettings saved = *settings;
        settings->borderEnabled = true;
        settings->borderWidth = 4;
        settings->borderColor = Qt::red;

        // The thread deletes itself through deleteLater once finished, so the test waits on
        // destroyed instead of calling wait on a pointer that may already be gone. destroyed.wait
        // runs the event loop that performs the deletion.
        auto *thread = new IQImageConvertThread(nullptr, BrvTest::solidImage(40, 20, Qt::white));
        BrvTest::QueuedSpy converted(thread, &IQImageConvertThread::convertFinished);
        QSignalSpy destroyed(thread, &QObject::destroyed);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start(QThread::InheritPriority);
        QVERIFY(destroyed.wait(60000));
        *settings = saved;
        // The emission was queued before the thread finished.
        QCoreApplication::sendPostedEvents(&converted);

        QCOMPARE(converted.count(), 1);
        const QImage image = converted.at(0).at(0).value<QImage>();
        QCOMPARE(image.size(), QSize(40, 20));
        // With a border width of 4, pixel (1,1) lies inside the border and the centre (20,10) lies
        // outside it.
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(image.pixelColor(20, 10), QColor(Qt::white));
    }

    // One preview, one set of settings: the record as it stood when the thread was made.
    void recordChangedAfterTheStartChangesNothing()
    {
        IQBatchSettings *settings = IQBatchSettings::instance();
        const IQBatchSettings saved = *settings;
        settings->borderEnabled = true;
        settings->borderWidth = 4;
        settings->borderColor = Qt::red;
        IQImageConvertThread thread(nullptr, BrvTest::solidImage(40, 20, Qt::white));
        // Changed after construction but before start. The border must still be red and 4 wide, so
        // (6,6) stays white where an 8-wide green border would cover it.
        settings->borderWidth = 8;
        settings->borderColor = Qt::green;
        BrvTest::QueuedSpy converted(&thread, &IQImageConvertThread::convertFinished);
        thread.start(QThread::InheritPriority);
        QVERIFY(thread.wait(60000));
        *settings = saved;
        QCoreApplication::sendPostedEvents(&converted);

        QCOMPARE(converted.count(), 1);
        const QImage image = converted.at(0).at(0).value<QImage>();
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(image.pixelColor(6, 6), QColor(Qt::white));
    }

    void nullImageEmitsNothing()
    {
        // A null image must produce no convertFinished emission at all.
        IQImageConvertThread thread(nullptr, QImage());
        BrvTest::QueuedSpy converted(&thread, &IQImageConvertThread::convertFinished);
        thread.start(QThread::InheritPriority);
        QVERIFY(thread.wait(60000));
        QCoreApplication::sendPostedEvents(&converted);
        QCOMPARE(converted.count(), 0);
    }
};

QTEST_MAIN(tst_ImageConvertThread)
#include "tst_imageconvertthread.moc"
