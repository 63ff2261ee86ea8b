#include <QtTest>

#include <QColorSpace>
#include <QImageReader>
#include <QTemporaryDir>

#include "BrvTest.h"
#include "ImageFixtures.h"

using ImageFixtures::ApngAnimation;
using ImageFixtures::ApngFrame;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kHalfBlue(0, 0, 255, 128);
const QColor kGreen(0, 255, 0);
const QColor kClear(0, 0, 0, 0);
// Half blue over red: the format's own arithmetic, kept to a step of rounding.
const QColor kPurple(127, 0, 128);

// A 16 x 16 animation whose frames use each way of drawing and of being undone:
//   0 red over the whole canvas, left as it is;
//   1 half-transparent blue over the middle, blended, then cleared;
//   2 green in the top-left quarter, put in place, then put back;
//   3 a clear 1 x 1 frame at the bottom-right corner, blended: nothing changes.
ApngAnimation fourFrames()
{
    ApngAnimation animation;
    animation.canvas = QSize(16, 16);
    animation.frames = {
        ApngFrame{QRect(0, 0, 16, 16), kRed, 1, 10, 0, 0},
        ApngFrame{QRect(4, 4, 8, 8), kHalfBlue, 25, 100, 1, 1},
        ApngFrame{QRect(0, 0, 8, 8), kGreen, 3, 0, 2, 0},
        ApngFrame{QRect(15, 15, 1, 1), kClear, 1, 1, 0, 1},
    };
    return animation;
}

} // namespace

class tst_ApngPlugin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(ImageFixtures::apngWithFrames(path("four.png"), fourFrames()));
        ApngAnimation apart = fourFrames();
        apart.defaultImageIsFrame = false;
        apart.defaultColour = Qt::yellow;
        QVERIFY(ImageFixtures::apngWithFrames(path("default apart.apng"), apart));
        ApngAnimation adobe = fourFrames();
        adobe.icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
        adobe.plays = 3;
        QVERIFY(ImageFixtures::apngWithFrames(path("adobe.png"), adobe));
        QVERIFY(BrvTest::solidImage(8, 8, kRed).save(path("plain.png")));
        QVERIFY(ImageFixtures::pngWithAcTLChunk(path("no frames.png"),
                                                BrvTest::solidImage(8, 8, kBlue)));
        QFile four(path("four.png"));
        QVERIFY(four.open(QIODevice::ReadOnly));
        const QByteArray bytes = four.readAll();
        // Cut inside the data of the last frame.
        QVERIFY(ImageFixtures::writeBytes(path("cut.png"), bytes.left(bytes.size() - 20)));
    }

    void frames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("default image is the first frame") << "four.png";
        QTest::newRow("default image apart, under an apng name") << "default apart.apng";
    }
    void frames()
    {
        QFETCH(QString, name);
        // Where each frame leaves the canvas: in the middle, top-left and bottom-right.
        const QList<QList<QColor>> expected = {
            {kRed, kRed, kRed},
            {kPurple, kRed, kRed},
            {kClear, kGreen, kRed},
            {kClear, kRed, kRed},
        };
        const QList<int> delays = {100, 250, 30, 1000};
        QImageReader reader(path(name));
        QCOMPARE(reader.format(), QByteArray("apng"));
        QCOMPARE(reader.imageCount(), 4);
        QVERIFY(reader.supportsAnimation());
        QCOMPARE(reader.size(), QSize(16, 16));
        QCOMPARE(reader.loopCount(), -1);
        for (int k = 0; k < expected.size(); ++k) {
            const QImage frame = reader.read();
            QCOMPARE(frame.size(), QSize(16, 16));
            const QList<QColor> seen = {frame.pixelColor(8, 8), frame.pixelColor(1, 1),
                                        frame.pixelColor(15, 15)};
            for (int i = 0; i < seen.size(); ++i) {
                QVERIFY2(BrvTest::isNear(seen.at(i), expected.at(k).at(i), 1)
                             && seen.at(i).alpha() == expected.at(k).at(i).alpha(),
                         qPrintable(QStringLiteral("frame %1, point %2: %3")
                                        .arg(k)
                                        .arg(i)
                                        .arg(seen.at(i).name(QColor::HexArgb))));
            }
            QCOMPARE(reader.nextImageDelay(), delays.at(k));
        }
        QVERIFY(reader.read().isNull());
        // Back to any frame, drawn on those before it.
        QVERIFY(reader.jumpToImage(1));
        QVERIFY(BrvTest::isNear(reader.read().pixelColor(8, 8), kPurple, 1));
    }

    void colourProfileAndPlays()
    {
        QImageReader reader(path("adobe.png"));
        QCOMPARE(reader.loopCount(), 2);
        for (int k = 0; k < reader.imageCount(); ++k)
            QCOMPARE(reader.read().colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    }

    void stillsStayWithQtsReader()
    {
        QImageReader plain(path("plain.png"));
        QCOMPARE(plain.format(), QByteArray("png"));
        QCOMPARE(plain.imageCount(), 1);
        // A control chunk and no frames: the default image, once.
        QImageReader noFrames(path("no frames.png"));
        QCOMPARE(noFrames.imageCount(), 1);
        QVERIFY(!noFrames.supportsAnimation());
        QVERIFY(BrvTest::isNear(noFrames.read().pixelColor(4, 4), kBlue, 0));
        QVERIFY(noFrames.read().isNull());
    }

    void cutFile()
    {
        QImageReader reader(path("cut.png"));
        QCOMPARE(reader.imageCount(), 4);
        for (int k = 0; k < 3; ++k)
            QVERIFY(!reader.read().isNull());
        QVERIFY(reader.read().isNull());
    }
};

QTEST_MAIN(tst_ApngPlugin)
#include "tst_apngplugin.moc"
