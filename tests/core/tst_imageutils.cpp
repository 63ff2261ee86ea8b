/*
 * Tests IQImageUtils' geometry helpers and image transforms against hand-worked sizes and against
 * Qt's own QImage::transformed. fitSizeInRect, scaleToFit and scaleToFill are data-driven,
 * checking both the returned ratio and the output sizes. quarterTurned is compared pixel for pixel
 * and metadata field by field over several formats, sizes and both quarter angles. It is also
 * checked when writing into caller storage and while the global thread pool is saturated. toSRgb
 * is checked to hand back untagged or sRGB images without copying them.
 */
#include <QtTest>

#include <QColorSpace>

#include "imaging/IQImageUtils.h"

class tst_ImageUtils : public QObject
{
    Q_OBJECT

private slots:
    void fitSizeInRect_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("result");
        const QRect box(0, 0, 240, 240);
        QTest::newRow("fits") << QSize(100, 50) << box << 100.0 << 50.0 << 1.0;
        QTest::newRow("exactly the box") << QSize(240, 240) << box << 240.0 << 240.0 << 1.0;
        // Limited by width: both sides halve, so 480x240 comes out as 240x120.
        QTest::newRow("too wide") << QSize(480, 240) << box << 240.0 << 120.0 << 0.499;
        // Limited by height: 960 shrinks to 240, which takes the width from 120 down to 30.
        QTest::newRow("too tall") << QSize(120, 960) << box << 30.0 << 240.0 << 0.249;
        // The 50-high box limits the 100-high image, so 300x100 becomes 150x50 even though the box
        // is 600 wide.
        QTest::newRow("wide box") << QSize(300, 100) << QRect(0, 0, 600, 50) << 150.0 << 50.0
                                  << 0.499;
    }
    void fitSizeInRect()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, box);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, result);
        double w = -1;
        double h = -1;
        // w and h start at -1, so a call that never writes them fails the size checks.
        QCOMPARE(IQImageUtils::fitSizeInRect(size, box, &w, &h), result);
        QCOMPARE(w, width);
        QCOMPARE(h, height);
        // The outputs are optional.
        QCOMPARE(IQImageUtils::fitSizeInRect(size, box), result);
    }

    void scaleToFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<double>("ratio");
        // The smaller of 400/100 and 400/50 wins. That gives 4, and 100x50 becomes 400x200.
        QTest::newRow("enlarges") << QSize(100, 50) << QSize(400, 400) << QSize(400, 200) << 4.0;
        // min(1000/400, 150/300) = 0.5, so 400x300 becomes 200x150.
        QTest::newRow("shrinks by height") << QSize(400, 300) << QSize(1000, 150)
                                           << QSize(200, 150) << 0.5;
        QTest::newRow("rounds half up") << QSize(3, 3) << QSize(5, 5) << QSize(5, 5) << 5.0 / 3;
        QTest::newRow("rounds to nearest") << QSize(400, 300) << QSize(200, 65535)
                                           << QSize(200, 150) << 0.5;
        // An empty side gives ratio 0 and leaves the size untouched.
        QTest::newRow("zero width") << QSize(0, 50) << QSize(400, 400) << QSize(0, 50) << 0.0;
        QTest::newRow("zero height") << QSize(50, 0) << QSize(400, 400) << QSize(50, 0) << 0.0;
    }
    void scaleToFit()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, target);
        QFETCH(QSize, expected);
        QFETCH(double, ratio);
        int w = size.width();
        int h = size.height();
        QCOMPARE(IQImageUtils::scaleToFit(&w, &h, target.width(), target.height()), ratio);
        QCOMPARE(QSize(w, h), expected);
    }

    void scaleToFill_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("enlarge");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<double>("ratio");
        // Fill takes the larger ratio: max(4, 8) = 8. So 100x50 becomes 800x400, overflowing the
        // 400 width.
        QTest::newRow("enlarge allowed") << QSize(100, 50) << QSize(400, 400) << true
                                         << QSize(800, 400) << 8.0;
        // With enlarging refused, a ratio above 1 is not applied: the result is 1 and the size is
        // kept.
        QTest::newRow("enlarge refused") << QSize(100, 50) << QSize(400, 400) << false
                                         << QSize(100, 50) << 1.0;
        // max(200/800, 50/400) = 0.25 is a shrink, so it is applied even with enlarge off.
        QTest::newRow("shrinks without enlarge") << QSize(800, 400) << QSize(200, 50) << false
                                                 << QSize(200, 100) << 0.25;
        QTest::newRow("zero side") << QSize(0, 10) << QSize(5, 5) << true << QSize(0, 10) << 0.0;
    }
    void scaleToFill()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, target);
        QFETCH(bool, enlarge);
        QFETCH(QSize, expected);
        QFETCH(double, ratio);
        int w = size.width();
        int h = size.height();
        QCOMPARE(IQImageUtils::scaleToFill(&w, &h, target.width(), target.height(), enlarge),
                 ratio);
        QCOMPARE(QSize(w, h), expected);
    }

    void quarterTurned_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("angle");
        const QList<QImage::Format> formats = {
            QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
            QImage::Format_RGBA8888, QImage::Format_RGB888, QImage::Format_Indexed8};
        // Odd sides, one row or column, and large ones turned in bands: with turned rows of a
        // multiple of four pixels (16 bytes), the bands take the path that passes the cache by,
        // with rows left over at the ends of bands and columns left over at the end.
        const QList<QSize> sizes = {QSize(7, 5),       QSize(1, 9),      QSize(13, 1),
                                    QSize(1283, 977),  QSize(1283, 976), QSize(1500, 1100),
                                    QSize(20, 12)};
        // 6 formats times 7 sizes times 2 angles gives 84 rows.
        for (const QImage::Format format : formats) {
            for (const QSize &size : sizes) {
                for (const int angle : {90, 270}) {
                    QTest::addRow("format %d %dx%d %d", int(format), size.width(),
                                  size.height(), angle)
                        << int(format) << size << angle;
                }
            }
        }
    }

    // The same pixels and metadata as QImage::transformed.
    void quarterTurned()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(int, angle);
        // Each channel, alpha included, varies with x and y, so a misplaced pixel shows up in the
        // comparison. The image is then converted to the format under test.
        QImage source(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(source.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgba(x * 37 + y, y * 91 + x, (x ^ y) * 13, (x * 7 + y * 3) & 255);
        }
        source = source.convertToFormat(QImage::Format(format));
        // Resolution, text and colour space are set so that each metadata copy can be checked.
        source.setDotsPerMeterX(2835);
        source.setDotsPerMeterY(3780);
        source.setText(QStringLiteral("Comment"), QStringLiteral("turned"));
        source.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));

        // Qt's rotation is the reference for format, size and pixels.
        const QImage expected = source.transformed(QTransform().rotate(angle));
        const QImage turned = IQImageUtils::quarterTurned(source, angle);
        QCOMPARE(turned.format(), expected.format());
        QCOMPARE(turned.size(), expected.size());
        QVERIFY(turned == expected);
        QCOMPARE(turned.dotsPerMeterX(), expected.dotsPerMeterX());
        QCOMPARE(turned.dotsPerMeterY(), expected.dotsPerMeterY());
        QCOMPARE(turned.devicePixelRatio(), expected.devicePixelRatio());
        QCOMPARE(turned.textKeys(), expected.textKeys());
        QCOMPARE(turned.text(QStringLiteral("Comment")), expected.text(QStringLiteral("Comment")));
        // Which QImage::transformed drops: the numbers keep the colours they stand for.
        QCOMPARE(turned.colorSpace(), source.colorSpace());

        // Written into storage of as many pixels, the same image; other storage is left alone.
        QImage storage(size.height(), size.width(), source.format());
        // The storage has the turned dimensions and red content, so reusing it passes only if
        // every pixel is overwritten.
        storage.fill(Qt::red);
        // Only 32-bit images without a colour table are expected to reuse the storage. RGB888
        // (24-bit) and Indexed8 (colour table) do not.
        const bool fits = source.depth() == 32 && source.colorCount() == 0;
        const QImage intoStorage = IQImageUtils::quarterTurned(source, angle, &storage);
        QVERIFY(intoStorage == expected);
        QCOMPARE(intoStorage.dotsPerMeterX(), expected.dotsPerMeterX());
        QCOMPARE(intoStorage.text(QStringLiteral("Comment")),
                 expected.text(QStringLiteral("Comment")));
        QCOMPARE(intoStorage.colorSpace(), source.colorSpace());
        // When the format fits, the storage's buffer is taken over and the caller's image is left
        // null. Otherwise the storage stays non-null.
        QCOMPARE(storage.isNull(), fits);
        // shared has a second reference in holder, so its buffer is not taken and it stays
        // non-null even for formats that fit.
        QImage shared(size, source.format());
        const QImage holder = shared;
        IQImageUtils::quarterTurned(source, angle, &shared);
        QVERIFY(!shared.isNull());
    }

    // An image without a colour space, or in sRGB, is handed back with its own pixels.
    void toSRgbOfUntaggedCopiesNothing_data()
    {
        QTest::addColumn<QColorSpace>("space");
        QTest::newRow("none") << QColorSpace();
        QTest::newRow("sRGB") << QColorSpace(QColorSpace::SRgb);
    }
    void toSRgbOfUntaggedCopiesNothing()
    {
        QFETCH(QColorSpace, space);
        // constBits equality below shows that the returned image uses the very same pixel buffer
        // rather than a copy.
        QImage source(1500, 1100, QImage::Format_RGB32);
        source.fill(qRgb(220, 2, 0));
        source.setColorSpace(space);
        QVERIFY(!IQImageUtils::needsSRgb(source));
        const QImage same = IQImageUtils::toSRgb(source);
        QCOMPARE(same.constBits(), source.constBits());
        QCOMPARE(same.colorSpace(), space);
    }

    // The bands meant for Qt's global pool are done by the caller when every pool thread is
    // busy: the turn neither waits for the pool nor leaves a band out.
    void quarterTurnedBesideABusyPool()
    {
        QImage source(1500, 1100, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                line[x] = qRgb(x * 37 + y, y * 91 + x, (x ^ y) * 13);
        }
        const QImage expected = source.transformed(QTransform().rotate(90));

        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore started;
        QSemaphore release;
        // One blocking task is queued per pool thread. started.acquire(threads) waits until all of
        // them are running, so the turn below meets a fully busy pool.
        const int threads = pool->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            pool->start([&started, &release] {
                started.release();
                release.acquire();
            });
        }
        started.acquire(threads);
        // If the turn waited for a pool thread, this would hang, because release is only called
        // after it returns.
        const QImage turned = IQImageUtils::quarterTurned(source, 90);
        release.release(threads);
        // Unblocks the tasks and drains the pool before the result is compared.
        pool->waitForDone();
        QVERIFY(turned == expected);
    }
};

// No QApplication is created; these image functions are exercised without one.
QTEST_APPLESS_MAIN(tst_ImageUtils)
#include "tst_imageutils.moc"
