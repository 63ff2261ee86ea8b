/*
 * Tests the HEIF plug-in through QImageReader alone. initTestCase writes every fixture once into a
 * shared temporary directory, so each test depends on it having succeeded. The tests then read
 * those files back and compare frame counts, sizes, centre colours within a tolerance, alpha,
 * delays and colour spaces. frames walks each file forwards to the end and then backwards by
 * jumping, so both plain reading and seeking are covered by the same table of expectations.
 */
#include <QtTest>

#include <QColorSpace>
#include <QImageReader>
#include <QTemporaryDir>

#include "BrvTest.h"
#include "HeifFixtures.h"
#include "ImageFixtures.h"

namespace {

// HEVC is lossy, and solid colours come back near what was written.
constexpr int kTolerance = 8;
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);

// Every solid fixture is 64 x 48, the size frames_data expects for all rows except the grid and
// the turned file.
QImage picture(const QColor &color)
{
    return BrvTest::solidImage(64, 48, color);
}

// Samples one pixel away from every edge. For 64 x 48 that is (32, 24), and for the 65 x 49 grid
// integer division gives (32, 24) as well.
QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class tst_HeifPlugin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        using namespace HeifFixtures;
        QVERIFY(m_dir.isValid());
        QVERIFY(heifWithImages(path("burst.heic"), {picture(kRed), picture(kLime), picture(kBlue)}));
        QVERIFY(heifWithImages(path("still.heic"), {picture(kLime)}));
        HeifOptions thumbnail;
        thumbnail.thumbnail = true;
        QVERIFY(heifWithImages(path("thumbnail.heic"), {picture(kLime)}, thumbnail));
        // The picture is converted to ARGB32 so that transparent pixels can be stored. The loop
        // then clears its right quarter, columns 48 to 63 of 64.
        QImage half = picture(kLime).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < half.height(); ++y)
            for (int x = half.width() * 3 / 4; x < half.width(); ++x)
                half.setPixelColor(x, y, Qt::transparent);
        QVERIFY(heifWithImages(path("alpha.heic"), {half}));
        // The grid picture is one pixel larger each way than the others, and frames_data expects
        // exactly 65 x 49 back.
        QVERIFY(heifGridWithListedTile(path("grid.heic"), BrvTest::solidImage(65, 49, kLime)));
        // The second image is a 32 x 32 red one. Its row expects a single 64 x 48 lime frame, so
        // only the primary image may be read.
        QVERIFY(heifWithImages(path("two sizes.heic"),
                               {picture(kLime), BrvTest::solidImage(32, 32, kRed)}));
        HeifOptions turned;
        turned.orientation = 6;
        QVERIFY(heifWithImages(path("turned.heic"), {picture(kLime)}, turned));
        HeifOptions adobe;
        adobe.icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
        QVERIFY(heifWithImages(path("adobe.heic"), {picture(kLime)}, adobe));
        QVERIFY(heifWithNclx(path("p3.heic"), picture(kLime), 12, 13));
        // PNG data under a .heic name, which contentDecides expects to be read by format "png".
        QVERIFY(picture(kLime).save(path("png inside.heic"), "PNG"));
        QFile burst(path("burst.heic"));
        QVERIFY(burst.open(QIODevice::ReadOnly));
        // Only the first half of the burst file's bytes are kept, which leaves a file that cannot
        // be decoded whole.
        QVERIFY(ImageFixtures::writeBytes(path("cut.heic"), burst.read(burst.size() / 2)));
    }

    void frames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QColor>>("colours"); // at the centre of each frame
        const QSize size(64, 48);
        QTest::newRow("burst: every image") << "burst.heic" << size
                                            << QList<QColor>{kRed, kLime, kBlue};
        QTest::newRow("still") << "still.heic" << size << QList<QColor>{kLime};
        QTest::newRow("still with a thumbnail") << "thumbnail.heic" << size << QList<QColor>{kLime};
        QTest::newRow("still with alpha") << "alpha.heic" << size << QList<QColor>{kLime};
        QTest::newRow("grid whose tile is listed") << "grid.heic" << QSize(65, 49)
                                                   << QList<QColor>{kLime};
        QTest::newRow("images of two sizes: the primary") << "two sizes.heic" << size
                                                          << QList<QColor>{kLime};
        QTest::newRow("turned by the file") << "turned.heic" << size.transposed()
                                            << QList<QColor>{kLime};
    }
    void frames()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QList<QColor>, colours);
        QImageReader reader(path(name));
        // supportsAnimation must be true only for more than one frame, so of these rows only the
        // burst, with 3 frames, counts as animated.
        QCOMPARE(reader.imageCount(), colours.size());
        QCOMPARE(reader.supportsAnimation(), colours.size() > 1);
        QCOMPARE(reader.size(), size);
        for (int k = 0; k < colours.size(); ++k) {
            const QImage frame = reader.read();
            QCOMPARE(frame.size(), size);
            QVERIFY2(BrvTest::isNear(centreOf(frame), colours.at(k), kTolerance),
                     qPrintable(QStringLiteral("frame %1: %2").arg(k).arg(centreOf(frame).name())));
        }
        // Once the last frame has been read, a further read gives a null image.
        QVERIFY(reader.read().isNull());
        // Any frame is reached again, backwards too.
        for (int k = colours.size() - 1; k >= 0; --k) {
            QVERIFY(reader.jumpToImage(k));
            QVERIFY(BrvTest::isNear(centreOf(reader.read()), colours.at(k), kTolerance));
        }
        // Jumping one past the last frame fails; for the burst that is index 3.
        QVERIFY(!reader.jumpToImage(colours.size()));
    }

    void alphaIsKept()
    {
        const QImage image = QImageReader(path("alpha.heic")).read();
        QVERIFY(image.hasAlphaChannel());
        // (4, 4) lies in the opaque part, while width - 4, which is 60, lies in the cleared
        // quarter that starts at 48.
        QCOMPARE(qAlpha(image.pixel(4, 4)), 255);
        QCOMPARE(qAlpha(image.pixel(image.width() - 4, 4)), 0);
    }

    void burstFramesLastATenthOfASecond()
    {
        QImageReader reader(path("burst.heic"));
        reader.read();
        // Qt reads a loop count of -1 as looping forever.
        QCOMPARE(reader.nextImageDelay(), 100);
        QCOMPARE(reader.loopCount(), -1);
    }

    void colourSpaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColorSpace>("space");
        QTest::newRow("nothing said: sRGB") << "still.heic" << QColorSpace(QColorSpace::SRgb);
        QTest::newRow("ICC profile") << "adobe.heic" << QColorSpace(QColorSpace::AdobeRgb);
        QTest::newRow("nclx Display P3") << "p3.heic" << QColorSpace(QColorSpace::DisplayP3);
    }
    void colourSpaces()
    {
        QFETCH(QString, name);
        QFETCH(QColorSpace, space);
        // The colour space is taken from the first frame read, with no conversion asked for.
        QCOMPARE(QImageReader(path(name)).read().colorSpace(), space);
    }

    void contentDecides()
    {
        // A picture of another format under a HEIC name reads as what it is.
        QImageReader png(path("png inside.heic"));
        QCOMPARE(png.format(), QByteArray("png"));
        QVERIFY(BrvTest::isNear(centreOf(png.read()), kLime, 0));
        // A cut file is refused, not half shown.
        QImageReader cut(path("cut.heic"));
        QVERIFY(cut.read().isNull());
    }
};

QTEST_MAIN(tst_HeifPlugin)
#include "tst_heifplugin.moc"
