#include <QtTest>

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "GifStructure.h"
#include "ImageFixtures.h"
#include "documents/IQDamageCheck.h"
#include "writers/IQGifSavingHelper.h"

namespace {

using Damage = ImageFixtures::JpegDamage;

const QString kIdentify = QStringLiteral("/usr/bin/identify");

// ImageMagick's verdict: it refuses a file when reading it fails or warns of anything but the
// end-of-image marker that the file lacks, which costs no picture.
bool imageMagickRefuses(const QString &path)
{
    QProcess identify;
    identify.start(kIdentify, {QStringLiteral("-regard-warnings"), path});
    if (!identify.waitForFinished(60000))
        return true;
    if (identify.exitStatus() == QProcess::NormalExit && identify.exitCode() == 0)
        return false;
    const QStringList warnings = QString::fromLocal8Bit(identify.readAllStandardError())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (warnings.isEmpty())
        return true;
    for (const QString &warning : warnings) {
        if (!warning.contains(QLatin1String("Premature end of JPEG file")))
            return true;
    }
    return false;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

// Where the code stream of frame n starts: its first sub-block's length byte.
int codesOf(const GifStructure::File &gif, int n)
{
    const GifStructure::Frame &frame = gif.frames.at(n);
    return frame.offset + 10 + frame.localTable.size() + 1;
}

// Past the zero block that ends the sub-blocks from at.
int subBlocksEnd(const QByteArray &bytes, int at)
{
    while (at < bytes.size() && bytes.at(at) != 0)
        at += 1 + quint8(bytes.at(at));
    return std::min(at + 1, int(bytes.size()));
}

bool isDamagedGif(const QByteArray &bytes)
{
    return IQDamageCheck::isDamagedGif(reinterpret_cast<const uchar *>(bytes.constData()),
                                       bytes.size());
}

} // namespace

class tst_DamageCheck : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    void addJpeg(const char *row, Damage damage, bool progressive, bool damaged, bool refused)
    {
        const QString name = QString::fromLatin1(row) + QStringLiteral(".jpg");
        QVERIFY(ImageFixtures::photoJpeg(path(name), 640, 480, damage, progressive));
        QTest::newRow(row) << name << damaged << refused;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // damaged: what the check says; refused: whether the program takes the file at all, the
    // check and the reader together. ImageMagick must agree with the latter.
    void verdicts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("refused");

        addJpeg("whole", Damage::None, false, false, false);
        addJpeg("cut at 40 %", Damage::CutAt40, false, true, true);
        addJpeg("cut at 90 %", Damage::CutAt90, false, true, true);
        addJpeg("no end-of-image marker", Damage::NoEndMarker, false, false, false);
        addJpeg("bytes after the end-of-image marker", Damage::TrailingBytes, false, false, false);
        addJpeg("progressive, whole", Damage::None, true, false, false);
        addJpeg("progressive, cut at 40 %", Damage::CutAt40, true, true, true);
        addJpeg("progressive, cut at 90 %", Damage::CutAt90, true, true, true);
        addJpeg("progressive, no end-of-image marker", Damage::NoEndMarker, true, false, false);

        QVERIFY(ImageFixtures::truncatedCopy(path("whole.jpg"), path("header only.jpg"), 300));
        QTest::newRow("cut in its header") << "header only.jpg" << false << true;
        // An EXIF block holds bytes that look like markers; they are skipped with it.
        QVERIFY(ImageFixtures::jpegWithOrientation(
            path("with EXIF.jpg"), ImageFixtures::photoLikeImage(64, 48), 6));
        QTest::newRow("EXIF block") << "with EXIF.jpg" << false << false;

        QVERIFY(ImageFixtures::photoLikeImage(300, 200).save(path("whole.png")));
        QFile png(path("whole.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        QVERIFY(ImageFixtures::truncatedCopy(path("whole.png"), path("cut.png"),
                                             int(png.size() * 60 / 100)));
        QTest::newRow("PNG, whole") << "whole.png" << false << false;
        QTest::newRow("PNG cut in its image data") << "cut.png" << false << true;
    }
    void verdicts()
    {
        QFETCH(QString, name);
        QFETCH(bool, damaged);
        QFETCH(bool, refused);
        const QString file = path(name);
        QCOMPARE(IQDamageCheck::isDamaged(file), damaged);
        const bool weRefuse = IQDamageCheck::isDamaged(file) || QImageReader(file).read().isNull();
        QCOMPARE(weRefuse, refused);
        if (!QFileInfo(kIdentify).isExecutable())
            QSKIP("ImageMagick's identify is not installed: its verdict cannot be compared");
        QCOMPARE(imageMagickRefuses(file), weRefuse);
    }

    void notAJpeg_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("start-of-image marker only") << QByteArray("\xFF\xD8", 2);
        QTest::newRow("text") << QByteArray("not a picture at all\n");
        QTest::newRow("markers and nothing else") << QByteArray("\xFF\xD8\xFF\xD9", 4);
    }
    void notAJpeg()
    {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("odd.jpg"));
        QVERIFY(ImageFixtures::writeBytes(file, bytes));
        QVERIFY(!IQDamageCheck::isDamaged(file));
        QVERIFY(!IQDamageCheck::isDamaged(path(QStringLiteral("absent.jpg"))));
    }

    // A GIF is damaged when a frame's data end before its last pixel, however the file ends;
    // whole files from every writer at hand, and harmless endings, are not.
    void gifVerdicts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damaged");

        QVERIFY(AnimationFixtures::writeGif(path("mixed.gif"),
                                            AnimationFixtures::mixedGif(6, QSize(40, 30), 59)));
        const QByteArray mixed = BrvTest::fileContents(path("mixed.gif"));
        const GifStructure::File gif = GifStructure::parse(mixed);
        QVERIFY(gif.valid);
        QTest::newRow("whole, giflib") << mixed << false;

        IQGifSavingHelper writer;
        QVERIFY(writer.begin(48, 32, path("own.gif"), 10));
        for (const quint32 seed : {1u, 2u, 3u}) {
            QImage frame = BrvTest::noiseImage(48, 32, seed);
            QVERIFY(writer.addFrame(frame, 10));
        }
        QVERIFY(writer.end());
        QTest::newRow("whole, the program's own writer")
            << BrvTest::fileContents(path("own.gif")) << false;
        if (ImageFixtures::gifWithFrames(path("magick.gif"),
                                         {Qt::red, Qt::green, Qt::blue}, {20, 20, 20}, 40, 30))
            QTest::newRow("whole, ImageMagick") << BrvTest::fileContents(path("magick.gif"))
                                                << false;

        QByteArray emptyControl = mixed;
        emptyControl.insert(gif.frames.at(1).offset, bytesOf({0x21, 0xF9, 0x00, 0x00}));
        QTest::newRow("a control block without data") << emptyControl << false;
        QTest::newRow("no trailer") << mixed.left(mixed.size() - 1) << false;
        QTest::newRow("bytes after the trailer") << mixed + QByteArray(40, 'x') << false;

        // The code stream of the third frame ends after three bytes, its sub-blocks whole.
        QByteArray early = mixed;
        const int third = codesOf(gif, 2);
        early.replace(third, subBlocksEnd(mixed, third) - third,
                      bytesOf({3}) + mixed.mid(third + 1, 3) + bytesOf({0}));
        QTest::newRow("a code stream that ends early") << early << true;

        const int first = codesOf(gif, 0);
        QTest::newRow("cut in the first frame's data")
            << mixed.left(first + (subBlocksEnd(mixed, first) - first) / 2) << true;
        QTest::newRow("cut in the third frame's data")
            << mixed.left(third + (subBlocksEnd(mixed, third) - third) / 2) << true;
        QTest::newRow("cut after the third frame's code size") << mixed.left(third) << true;
        QTest::newRow("cut in the third frame's descriptor")
            << mixed.left(gif.frames.at(2).offset + 5) << true;
        QTest::newRow("cut after the third frame, before the next")
            << mixed.left(subBlocksEnd(mixed, third)) << false;

        QTest::newRow("GIF signature only") << QByteArray("GIF89a") << false;
    }
    void gifVerdicts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, damaged);
        QCOMPARE(isDamagedGif(bytes), damaged);
        const QString file = path(QStringLiteral("verdict.gif"));
        QVERIFY(ImageFixtures::writeBytes(file, bytes));
        QCOMPARE(IQDamageCheck::isDamagedForConversion(file), damaged);
        // The viewer plays what a damaged GIF holds.
        QVERIFY(!IQDamageCheck::isDamaged(file));
    }

    // Cut at every byte after the last frame's separator: the check refuses exactly the files
    // whose frames Qt's reader gives differently from the whole file's, or fewer of. (A file
    // that ends just before the separator holds nothing of the frame, as one without it would.)
    void everyCutOfTheLastFrame_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::newRow("plain") << false;
        QTest::newRow("interlaced") << true;
    }
    void everyCutOfTheLastFrame()
    {
        QFETCH(bool, interlaced);
        AnimationFixtures::GifAnimation animation = AnimationFixtures::mixedGif(3, QSize(24, 16), 7);
        for (AnimationFixtures::GifFrame &frame : animation.frames)
            frame.interlaced = interlaced;
        // The last frame covers the screen without transparency, so that every pixel its data
        // lose shows. (A pixel that would have been transparent leaves the canvas as it was.)
        animation.frames.last().rect = QRect(0, 0, 24, 16);
        animation.frames.last().transparent = -1;
        QVERIFY(AnimationFixtures::writeGif(path("three.gif"), animation));
        const QByteArray whole = BrvTest::fileContents(path("three.gif"));
        const GifStructure::File gif = GifStructure::parse(whole);
        QVERIFY(gif.valid);
        const QList<QImage> wholeFrames = GifStructure::framesFromQt(path("three.gif"));
        QCOMPARE(wholeFrames.size(), 3);

        const QString file = path(QStringLiteral("cut.gif"));
        int refused = 0;
        for (int cut = gif.frames.last().offset + 1; cut < whole.size(); ++cut) {
            const QByteArray bytes = whole.left(cut);
            QVERIFY(ImageFixtures::writeBytes(file, bytes));
            const bool losesPicture = GifStructure::framesFromQt(file) != wholeFrames;
            QVERIFY2(isDamagedGif(bytes) == losesPicture,
                     qPrintable(QStringLiteral("cut at %1 of %2").arg(cut).arg(whole.size())));
            refused += losesPicture;
        }
        QVERIFY(refused > 100);
    }

    // The batch checks its sources on several threads at once; each verdict is its own file's.
    void parallelChecksKeepTheirVerdicts()
    {
        QVERIFY(ImageFixtures::photoJpeg(path("p whole.jpg"), 800, 600, Damage::NoEndMarker));
        QVERIFY(ImageFixtures::photoJpeg(path("p cut.jpg"), 800, 600, Damage::CutAt90));
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (int k = 0; k < 6; ++k) {
                    const bool cut = (t + k) % 2 == 0;
                    if (IQDamageCheck::isDamaged(path(cut ? "p cut.jpg" : "p whole.jpg")) != cut)
                        ++wrong;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
    }
};

QTEST_MAIN(tst_DamageCheck)
#include "tst_damagecheck.moc"
