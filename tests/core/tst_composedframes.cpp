#include <QtTest>

#include <QColorSpace>
#include <QImageReader>
#include <QMovie>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "GifStructure.h"
#include "ImageFixtures.h"
#include "documents/IQComposedFrames.h"
#include "documents/QStdMovie.h"
#include "imaging/IQImageUtils.h"

using namespace AnimationFixtures;

namespace {

const QList<QColor> kColors = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
const QList<int> kDelays = {100, 200, 300, 400, 500};
// The canvas of the long animations: of 400 GIF, 300 WebP and 200 APNG frames.
const QSize kLongCanvas(48, 36);

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

// A GIF89a header and screen descriptor of width x height with a global table of two colours.
QByteArray gifScreen(int width, int height)
{
    return QByteArray("GIF89a") + bytesOf({width & 0xff, width >> 8, height & 0xff, height >> 8,
                                           0x80, 0, 0, 0, 0, 0, 255, 255, 255});
}

// An image block of width x height at (0, 0) whose data hold one pixel of index 0.
QByteArray onePixelImage(int width, int height)
{
    return bytesOf({',', 0, 0, 0, 0, width & 0xff, width >> 8, height & 0xff, height >> 8, 0,
                    2, 2, 0x44, 0x01, 0});
}

QByteArray formatOf(const QString &path)
{
    return QFileInfo(path).suffix().toLatin1();
}

// How long a frame drawn behind may take to land on a busy machine, under a sanitizer.
constexpr int kLandMs = 120000;

// Where two frames first differ, for a failure message.
QString difference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return QStringLiteral("%1x%2 format %3 against %4x%5 format %6")
            .arg(actual.width()).arg(actual.height()).arg(actual.format())
            .arg(expected.width()).arg(expected.height()).arg(expected.format());
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (a[x] != e[x])
                return QStringLiteral("at (%1, %2): %3 against %4")
                    .arg(x).arg(y).arg(a[x], 8, 16, QLatin1Char('0'))
                    .arg(e[x], 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

// Where the sub-blocks that start at at end, past their empty block; the size when they run to
// the end of the bytes.
int subBlocksEnd(const QByteArray &bytes, int at)
{
    while (at < bytes.size() && bytes.at(at) != 0)
        at += 1 + quint8(bytes.at(at));
    return std::min(at + 1, int(bytes.size()));
}

// Where the code stream of frame n starts: its first sub-block's length byte.
int codesOf(const GifStructure::File &gif, int n)
{
    const GifStructure::Frame &frame = gif.frames.at(n);
    return frame.offset + 10 + frame.localTable.size() + 1;
}

// Every frame QMovie plays of the file, in order, as it plays it.
QList<QImage> playedByQMovie(const QString &path)
{
    QMovie movie(path, "gif");
    QList<QImage> frames;
    if (!movie.jumpToFrame(0))
        return frames;
    frames.append(movie.currentImage());
    while (movie.jumpToNextFrame() && movie.currentFrameNumber() == frames.size())
        frames.append(movie.currentImage());
    return frames;
}

// Frame n of a walk in any order: what playing forward from the first frame gave.
struct Played
{
    QImage image;
    int delay = 0;
};

} // namespace

class tst_ComposedFrames : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The frames of the file, read through behind, with canvases kept spacing pixels of work
    // apart within keptLimit bytes.
    std::unique_ptr<IQComposedFrames> opened(const QString &name, qint64 keptLimit,
                                             qint64 spacing = IQComposedFrames::kKeptSpacing)
    {
        auto frames = IQComposedFrames::forFormat(formatOf(name));
        if (!frames)
            return nullptr;
        frames->setKeptBytesLimit(keptLimit);
        frames->setKeptSpacing(spacing);
        if (!frames->open(path(name)))
            return nullptr;
        frames->startReading();
        frames->waitForReading();
        return frames;
    }

    static QList<Played> playedForward(IQComposedFrames &frames)
    {
        QList<Played> played;
        for (int n = 0; n < frames.frameCount(); ++n) {
            if (!frames.jumpTo(n))
                return {};
            played.append(Played{frames.image(), frames.delayOf(n)});
        }
        return played;
    }

    void addAnimationRows()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("gif of solid frames") << "solid.gif";
        QTest::newRow("gif that plays once") << "once.gif";
        QTest::newRow("gif, every disposal, partial and transparent frames") << "mixed.gif";
        QTest::newRow("gif, transparent first frame") << "transparent first.gif";
        QTest::newRow("gif, opaque frames back to the background") << "background.gif";
        QTest::newRow("gif, background past a short table") << "short table.gif";
        QTest::newRow("gif without colour tables") << "no tables.gif";
        QTest::newRow("gif, frames without control blocks") << "no control.gif";
        QTest::newRow("gif, interlaced frames of every height") << "interlaced.gif";
        QTest::newRow("gif, frames past the screen") << "past the screen.gif";
        QTest::newRow("gif, screen of no size") << "no screen.gif";
        QTest::newRow("gif, delays of 0 to 3 hundredths") << "short delays.gif";
        QTest::newRow("webp of solid frames") << "solid.webp";
        QTest::newRow("webp, blended, replaced and cleared frames") << "mixed.webp";
        QTest::newRow("webp without alpha") << "opaque.webp";
        QTest::newRow("webp, lossy frames with alpha") << "lossy alpha.webp";
        QTest::newRow("webp turned by its orientation 2, with a profile") << "turned 2.webp";
        QTest::newRow("webp turned by its orientation 3, with a profile") << "turned 3.webp";
        QTest::newRow("webp turned by its orientation 5, with a profile") << "turned 5.webp";
        QTest::newRow("webp turned by its orientation 6, with a profile") << "turned 6.webp";
        QTest::newRow("webp turned by its orientation 8, with a profile") << "turned 8.webp";
        QTest::newRow("apng of solid frames, default image a frame") << "solid.apng";
        QTest::newRow("apng, every disposal and blending") << "mixed.apng";
        QTest::newRow("apng, default image apart from the animation") << "default apart.apng";
        QTest::newRow("gif of 400 frames of every kind") << "long.gif";
        QTest::newRow("webp of 300 frames of every kind") << "long.webp";
        QTest::newRow("webp of 300 frames, turned, with a profile") << "long turned.webp";
        QTest::newRow("apng of 200 frames of every kind, with a profile") << "long.apng";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(ImageFixtures::gifWithFrames(path("solid.gif"), kColors, kDelays, 24, 16));
        QVERIFY(ImageFixtures::gifWithFrames(path("once.gif"), kColors, kDelays, 24, 16, false));
        QVERIFY(ImageFixtures::animatedWebp(path("solid.webp"), kColors, kDelays, 24, 16));
        QVERIFY(writeGif(path("mixed.gif"), mixedGif(120, QSize(40, 30), 7)));
        QVERIFY(writeWebp(path("mixed.webp"), mixedWebp(60, QSize(40, 30), 7)));
        QVERIFY(writeGif(path("long.gif"), mixedGif(400, kLongCanvas, 43)));
        QVERIFY(writeWebp(path("long.webp"), mixedWebp(300, kLongCanvas, 43)));
        const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
        for (const int orientation : {2, 3, 5, 6, 8}) {
            WebpAnimation turned = mixedWebp(24, QSize(40, 30), 73 + orientation);
            turned.orientation = orientation;
            turned.icc = adobe;
            QVERIFY(writeWebp(path(QStringLiteral("turned %1.webp").arg(orientation)), turned));
        }
        WebpAnimation longTurned = mixedWebp(300, kLongCanvas, 43);
        longTurned.orientation = 7;
        longTurned.icc = adobe;
        QVERIFY(writeWebp(path("long turned.webp"), longTurned));

        ImageFixtures::ApngAnimation solidApng;
        solidApng.canvas = QSize(24, 16);
        for (int n = 0; n < kColors.size(); ++n)
            solidApng.frames.append({QRect(0, 0, 24, 16), kColors.at(n), kDelays.at(n) / 10, 100});
        QVERIFY(ImageFixtures::apngWithFrames(path("solid.apng"), solidApng));
        ImageFixtures::ApngAnimation mixedApng = AnimationFixtures::mixedApng(60, QSize(40, 30), 79);
        mixedApng.defaultImageIsFrame = true;
        QVERIFY(ImageFixtures::apngWithFrames(path("mixed.apng"), mixedApng));
        mixedApng.defaultImageIsFrame = false;
        QVERIFY(ImageFixtures::apngWithFrames(path("default apart.apng"), mixedApng));
        ImageFixtures::ApngAnimation longApng = AnimationFixtures::mixedApng(200, kLongCanvas, 83);
        longApng.icc = adobe;
        QVERIFY(ImageFixtures::apngWithFrames(path("long.apng"), longApng));

        GifAnimation transparentFirst = mixedGif(40, QSize(30, 20), 11);
        transparentFirst.frames[0].transparent = 2;
        transparentFirst.frames[0].transparentShare = 40;
        QVERIFY(writeGif(path("transparent first.gif"), transparentFirst));

        // Opaque frames undone to the background: its colour from the table in force, or
        // the transparent one when the frame has one.
        GifAnimation background{QSize(30, 20), 8, 5, {}, 3};
        for (int n = 0; n < 12; ++n) {
            GifFrame frame{QRect(n % 5 * 3, n % 4 * 2, 12, 9), true, 2, n % 3 == 2 ? 1 : -1};
            frame.transparentShare = 20;
            frame.localColors = n % 2 ? 4 : 0;
            background.frames.append(frame);
        }
        background.frames[0].rect = QRect(0, 0, 30, 20);
        QVERIFY(writeGif(path("background.gif"), background));

        // The background index lies past the tables of the frames undone to it.
        GifAnimation shortTable = background;
        shortTable.globalColors = 2;
        shortTable.background = 200;
        QVERIFY(writeGif(path("short table.gif"), shortTable));

        GifAnimation noTables = mixedGif(20, QSize(30, 20), 13);
        noTables.globalColors = 0;
        for (GifFrame &frame : noTables.frames)
            frame.localColors = 0;
        QVERIFY(writeGif(path("no tables.gif"), noTables));

        GifAnimation noControl = mixedGif(30, QSize(30, 20), 17);
        for (int n = 0; n < noControl.frames.size(); ++n)
            noControl.frames[n].control = n % 3 == 0;
        QVERIFY(writeGif(path("no control.gif"), noControl));

        GifAnimation interlaced{QSize(20, 24), 16, 0, {}, 19};
        for (int height = 1; height <= 20; ++height) {
            GifFrame frame{QRect(height % 3, 24 - height - height % 4, 17, height), true, 1,
                           height % 2 ? -1 : 4};
            frame.interlaced = true;
            frame.transparentShare = 30;
            interlaced.frames.append(frame);
        }
        QVERIFY(writeGif(path("interlaced.gif"), interlaced));

        GifAnimation pastTheScreen{QSize(20, 16), 16, 1, {}, 23};
        const QList<QRect> rects = {QRect(0, 0, 20, 16), QRect(12, 4, 16, 6),
                                    QRect(3, 10, 8, 12), QRect(18, 14, 9, 9),
                                    QRect(25, 3, 4, 4),  QRect(2, 20, 5, 5),
                                    QRect(0, 0, 30, 30), QRect(19, 15, 1, 1)};
        for (int n = 0; n < rects.size() * 4; ++n) {
            GifFrame frame{rects.at(n % rects.size()), true, n / rects.size(), n % 2 ? 3 : -1};
            frame.transparentShare = 25;
            frame.interlaced = n % 3 == 1;
            pastTheScreen.frames.append(frame);
        }
        QVERIFY(writeGif(path("past the screen.gif"), pastTheScreen));

        GifAnimation noScreen = mixedGif(10, QSize(30, 20), 29);
        noScreen.screen = QSize(0, 0);
        noScreen.frames[0].rect = QRect(3, 2, 27, 18);
        QVERIFY(writeGif(path("no screen.gif"), noScreen));

        GifAnimation shortDelays = mixedGif(8, QSize(20, 16), 31);
        for (int n = 0; n < shortDelays.frames.size(); ++n)
            shortDelays.frames[n].hundredths = n % 4;
        QVERIFY(writeGif(path("short delays.gif"), shortDelays));

        // Without alpha, Qt's reader leaves the canvas uninitialised: the first frame covers it.
        WebpAnimation opaque = mixedWebp(30, QSize(40, 30), 37);
        for (WebpFrame &frame : opaque.frames)
            frame.alpha = false;
        opaque.frames[0].rect = QRect(0, 0, 40, 30);
        QVERIFY(writeWebp(path("opaque.webp"), opaque));
        WebpAnimation lossyAlpha = mixedWebp(30, QSize(40, 30), 41);
        for (WebpFrame &frame : lossyAlpha.frames) {
            frame.alpha = true;
            frame.lossless = false;
        }
        QVERIFY(writeWebp(path("lossy alpha.webp"), lossyAlpha));
    }

    void drawsAsQtsReaders_data() { addAnimationRows(); }
    void drawsAsQtsReaders()
    {
        // Played forward from the start, every frame is the one Qt's reader gives there,
        // pixel for pixel, and plays for as long; its pixmap shows it on an sRGB screen.
        QFETCH(QString, name);
        QStdMovie movie;
        QVERIFY(movie.open(path(name), formatOf(name)));
        QVERIFY(movie.seeksQuickly());
        // Turned upright as the program's readers turn it, with the colour space the reader
        // gives (Qt's quarter turn drops it, so it is read unturned).
        QImageReader reader(path(name), formatOf(name));
        reader.setAutoTransform(true);
        QImageReader unturned(path(name), formatOf(name));
        QCOMPARE(movie.frameCount(), reader.imageCount());
        for (int n = 0; n < movie.frameCount(); ++n) {
            QImage expected;
            QVERIFY(reader.read(&expected));
            const QColorSpace space = unturned.read().colorSpace();
            if (n > 0)
                QVERIFY(movie.jumpToNextFrame());
            QCOMPARE(movie.currentFrameNumber(), n);
            QCOMPARE(movie.frameRect(), QRect(QPoint(0, 0), expected.size()));
            QCOMPARE(movie.currentImage().colorSpace(), space);
            const QString differs = difference(movie.currentImage(), expected);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("frame %1 %2").arg(n).arg(differs)));
            // The pixmap shows the frame as its colours are on an sRGB screen.
            QImage shown = expected;
            shown.setColorSpace(space);
            QCOMPARE(movie.currentPixmap().toImage(),
                     QPixmap::fromImage(IQImageUtils::toSRgb(shown)).toImage());
            QCOMPARE(movie.nextFrameDelay(), reader.nextImageDelay());
        }
    }

    void uncoveredCanvasIsDefined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("expected");
        // Qt's GIF reader fills the screen around such a frame from the frame's table before it
        // has read it, and its WebP reader leaves the canvas of a file without alpha as memory
        // gave it.
        GifAnimation ownTable{QSize(30, 20), 4, 2, {}, 67};
        ownTable.frames << GifFrame{QRect(5, 5, 10, 10)} << GifFrame{QRect(0, 0, 4, 4)};
        ownTable.frames[0].localColors = 4;
        QVERIFY(writeGif(path("own table.gif"), ownTable));
        const GifStructure::File gif = GifStructure::parseFile(path("own table.gif"));
        QCOMPARE(gif.frames.value(0).localTable.size(), 4 * 3);
        const QByteArray background = gif.frames.at(0).localTable.mid(2 * 3, 3);
        QTest::newRow("gif, first frame with its own table: its background colour")
            << "own table.gif" << qRgb(uchar(background[0]), uchar(background[1]), uchar(background[2]));

        WebpAnimation opaque;
        opaque.canvas = QSize(40, 30);
        opaque.seed = 71;
        opaque.frames << WebpFrame{QRect(10, 10, 20, 10), false} << WebpFrame{QRect(0, 0, 4, 4), false};
        QVERIFY(writeWebp(path("opaque partial.webp"), opaque));
        QTest::newRow("webp without alpha, first frame short of the canvas: clear")
            << "opaque partial.webp" << qRgba(0, 0, 0, 0);
    }
    void uncoveredCanvasIsDefined()
    {
        // What a first frame leaves of the canvas shows the same on every run.
        QFETCH(QString, name);
        QFETCH(QRgb, expected);
        QStdMovie movie;
        QVERIFY(movie.open(path(name), formatOf(name)));
        for (int frame = 0; frame < 2; ++frame) {
            QVERIFY(movie.jumpToFrame(frame));
            const QImage shown = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(shown.pixel(shown.width() - 2, shown.height() - 2), expected);
            QCOMPARE(shown.pixel(4, 4), expected);
        }
    }

    void reachesFramesInAnyOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("spacing");
        QTest::addColumn<qint64>("limit");
        const qint64 frame = qint64(kLongCanvas.width()) * kLongCanvas.height();
        const qint64 plenty = 1ll << 30;
        QTest::newRow("gif, a canvas kept every frame") << "long.gif" << 1ll << plenty;
        QTest::newRow("gif, every seventh frame") << "long.gif" << 7 * frame << plenty;
        QTest::newRow("gif, every eightieth frame") << "long.gif" << 80 * frame << plenty;
        QTest::newRow("gif, a limit that holds a few") << "long.gif" << 1ll << 6 * frame;
        QTest::newRow("gif, none kept") << "long.gif" << 1ll << 0ll;
        QTest::newRow("webp, every fourth frame") << "long.webp" << 4 * frame << plenty;
        QTest::newRow("webp, none kept") << "long.webp" << 1ll << 0ll;
        QTest::newRow("turned webp, every fourth frame") << "long turned.webp" << 4 * frame << plenty;
        QTest::newRow("turned webp, none kept") << "long turned.webp" << 1ll << 0ll;
        QTest::newRow("apng, a canvas kept every frame") << "long.apng" << 1ll << plenty;
        QTest::newRow("apng, every ninth frame") << "long.apng" << 9 * frame << plenty;
        QTest::newRow("apng, a limit that holds a few") << "long.apng" << 1ll << 6 * frame;
        QTest::newRow("apng, none kept") << "long.apng" << 1ll << 0ll;
    }
    void reachesFramesInAnyOrder()
    {
        // Seeks and steps, forward and back, in random order: each frame is the one playing
        // forward from the start shows there, with the same delay.
        QFETCH(QString, name);
        QFETCH(qint64, spacing);
        QFETCH(qint64, limit);
        const auto played = opened(name, 0);
        QVERIFY(played);
        const QList<Played> forward = playedForward(*played);
        QCOMPARE(forward.size(), played->frameCount());

        const auto frames = opened(name, limit, spacing);
        QVERIFY(frames);
        QVERIFY(frames->keptBytes() <= limit);
        if (limit > 0)
            QVERIFY(frames->keptCount() > 0);
        QCOMPARE(frames->readFrames(), frames->frameCount());
        QRandomGenerator random(47);
        QList<int> order;
        for (int i = 0; i < 200; ++i)
            order << int(random.bounded(frames->frameCount()));
        for (int n = frames->frameCount() - 1; n >= frames->frameCount() - 30; --n)
            order << n;
        for (int n = 60; n < 90; ++n)
            order << n;
        for (const int n : qAsConst(order)) {
            QVERIFY(frames->reaches(n));
            QVERIFY(frames->jumpTo(n));
            QCOMPARE(frames->current(), n);
            const QString differs = difference(frames->image(), forward.at(n).image);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("frame %1 %2").arg(n).arg(differs)));
            QCOMPARE(frames->image().colorSpace(), forward.at(n).image.colorSpace());
            QCOMPARE(frames->delayOf(n), forward.at(n).delay);
        }
    }

    void keptCanvasesStayWithinTheLimit_data()
    {
        QTest::addColumn<QSize>("canvas");
        // 300 frames of noise, which packs badly, under a limit of about 12 canvases of 64 x 48.
        QTest::newRow("small frames") << QSize(64, 48);
        QTest::newRow("four times larger") << QSize(128, 96);
        QTest::newRow("larger than the limit") << QSize(640, 480);
    }
    void keptCanvasesStayWithinTheLimit()
    {
        // However long the animation and large its frames, the kept canvases stay within the
        // limit: those that pack less well are kept further apart, not in more memory, and
        // every frame is still reached.
        QFETCH(QSize, canvas);
        const QString name = QStringLiteral("kept %1.gif").arg(canvas.width());
        GifAnimation animation = mixedGif(300, canvas, 53);
        for (GifFrame &frame : animation.frames) {
            frame.rect = QRect(QPoint(0, 0), canvas);
            frame.transparent = 1;
            frame.transparentShare = 30;
        }
        QVERIFY(writeGif(path(name), animation));
        const qint64 limit = 12ll * 64 * 48 * 4;
        const auto frames = opened(name, limit, 1);
        QVERIFY(frames);
        QVERIFY(frames->keptBytes() <= limit);
        if (canvas.width() < 640)
            QVERIFY(frames->keptCount() >= 2);
        for (const int n : {299, 1, 298, 150, 0})
            QVERIFY(frames->jumpTo(n));
    }

    void defaultLimit()
    {
        QCOMPARE(IQComposedFrames::kKeptBytesLimit, 160ll * 1024 * 1024);
        const auto frames = opened("solid.gif", IQComposedFrames::kKeptBytesLimit);
        QVERIFY(frames);
        QCOMPARE(frames->keptBytesLimit(), IQComposedFrames::kKeptBytesLimit);
    }

    void undecodableFrameEndsTheFrames()
    {
        // The frames end before one that cannot be decoded, once the reading behind or a jump
        // has come to it; frames before it are reached in any order.
        QVERIFY(ImageFixtures::gifWithUndecodableFrame(path("undecodable.gif"), kColors, kDelays,
                                                       24, 16, 3));
        auto jumped = IQComposedFrames::forFormat("gif");
        QVERIFY(jumped->open(path("undecodable.gif")));
        QCOMPARE(jumped->frameCount(), 5);
        QVERIFY(!jumped->jumpTo(4));
        QCOMPARE(jumped->current(), 2);
        QCOMPARE(jumped->frameCount(), 3);
        QVERIFY(!jumped->errorString().isEmpty());

        const auto frames = opened("undecodable.gif", 0);
        QVERIFY(frames);
        QCOMPARE(frames->frameCount(), 3);
        QVERIFY(!frames->reaches(3));
        QVERIFY(!frames->jumpTo(4));
        QCOMPARE(frames->current(), 0);
        QVERIFY(frames->jumpTo(2));
        QCOMPARE(QColor(frames->image().pixel(5, 5)), QColor(Qt::blue));
        QVERIFY(!frames->jumpTo(3));
        QCOMPARE(frames->current(), 2);
        QVERIFY(frames->jumpTo(1));
        QCOMPARE(QColor(frames->image().pixel(5, 5)), QColor(Qt::green));
        QVERIFY(!frames->jumpTo(-1));
        QCOMPARE(frames->current(), 1);
    }

    void slowFramesAreDrawnBehind()
    {
        // A frame that takes more work than a jump may do is drawn on another thread, with its
        // pixels in the form a pixmap holds them, and lands as playing forward draws it; a frame
        // asked for meanwhile is the one that lands.
        QVERIFY(writeGif(path("behind.gif"), mixedGif(12, QSize(40, 30), 61)));
        const auto reference = opened("behind.gif", 0);
        QVERIFY(reference);
        const QList<Played> forward = playedForward(*reference);
        QCOMPARE(forward.size(), 12);

        const auto frames = opened("behind.gif", IQComposedFrames::kKeptBytesLimit);
        QVERIFY(frames);
        frames->setDrawHereWork(0);
        const QThread *here = QThread::currentThread();
        std::atomic<int> toldHere{0};
        std::atomic<int> told{0};
        frames->setReadingMoved([&] {
            ++told;
            if (QThread::currentThread() == here)
                ++toldHere;
        });
        const auto lands = [&](int frame) {
            QTRY_VERIFY_WITH_TIMEOUT(frames->reaches(frame), kLandMs);
            QVERIFY(frames->jumpTo(frame));
            QCOMPARE(frames->current(), frame);
            const QImage pixels = frames->takeShownPixels();
            const QImage image = frames->image();
            QCOMPARE(difference(image, forward.at(frame).image), QString());
            if (image.format() == QImage::Format_ARGB32)
                QCOMPARE(pixels, IQImageUtils::pixmapForm(image));
        };
        // Steps forward and back, a wrap to the first frame, a seek.
        for (const int frame : {1, 11, 10, 0, 7}) {
            const int before = frames->current();
            QVERIFY(!frames->reaches(frame));
            const int toldBefore = told;
            frames->drawBehind(frame);
            // Handed over: the calling thread still stands on the frame it drew.
            QCOMPARE(frames->current(), before);
            QVERIFY(frames->isDrawingBehind() || told > toldBefore);
            lands(frame);
            if (QTest::currentTestFailed())
                return;
        }
        frames->drawBehind(2);
        frames->drawBehind(9);
        lands(9);
        QCOMPARE(toldHere.load(), 0);
        // Gone while drawing behind.
        frames->drawBehind(4);
    }

    void frameDrawnBehindStaysWhenTheNextCannotBeDecoded()
    {
        QVERIFY(ImageFixtures::gifWithUndecodableFrame(path("undecodable behind.gif"), kColors,
                                                       kDelays, 24, 16, 3));
        auto frames = IQComposedFrames::forFormat("gif");
        QVERIFY(frames->open(path("undecodable behind.gif")));
        frames->setDrawHereWork(0);
        QCOMPARE(frames->frameCount(), 5);
        frames->drawBehind(4);
        QTRY_VERIFY_WITH_TIMEOUT(!frames->isDrawingBehind(), kLandMs);
        QVERIFY(!frames->jumpTo(4));
        QCOMPARE(frames->current(), 2);
        QCOMPARE(frames->frameCount(), 3);
        QVERIFY(!frames->errorString().isEmpty());
        QCOMPARE(QColor(frames->image().pixel(5, 5)), QColor(Qt::blue));
    }

    void damagedFilesPlayWhatTheyHold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QVERIFY(writeGif(path("six.gif"), mixedGif(6, QSize(40, 30), 59)));
        QFile file(path("six.gif"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray six = file.readAll();
        const GifStructure::File gif = GifStructure::parse(six);
        QVERIFY(gif.valid);

        // The code stream of the third frame ends after three bytes.
        QByteArray early = six;
        const int codes = codesOf(gif, 2);
        early.replace(codes, subBlocksEnd(six, codes) - codes, bytesOf({3}) + six.mid(codes + 1, 3)
                                                                    + bytesOf({0}));
        QTest::newRow("a code stream that ends early") << early;

        // A control block without data bytes before the second frame.
        QByteArray emptyControl = six;
        emptyControl.insert(gif.frames.at(1).offset, bytesOf({0x21, 0xF9, 0x00, 0x00}));
        QTest::newRow("a control block without data") << emptyControl;

        // Frames that claim 65535 x 65535 and hold one pixel.
        QByteArray claims = gifScreen(8, 8) + onePixelImage(1, 1);
        for (int n = 0; n < 300; ++n)
            claims += onePixelImage(65535, 65535);
        QTest::newRow("frames that claim far more than they hold") << claims + ";";

        // The file cut at every byte of its last frame.
        for (int cut = gif.frames.last().offset - 8; cut <= six.size(); ++cut)
            QTest::addRow("cut at byte %d", cut) << six.left(cut);
    }
    void damagedFilesPlayWhatTheyHold()
    {
        // Every frame QMovie plays of a damaged file, and no other: a frame whose data end
        // early is drawn as far as they go, and the frames after it still play.
        QFETCH(QByteArray, bytes);
        QVERIFY(ImageFixtures::writeBytes(path("damaged.gif"), bytes));
        const QList<QImage> expected = playedByQMovie(path("damaged.gif"));
        auto frames = IQComposedFrames::forFormat("gif");
        if (!frames->open(path("damaged.gif"))) {
            QVERIFY(expected.isEmpty());
            return;
        }
        frames->startReading();
        frames->waitForReading();
        QCOMPARE(frames->frameCount(), expected.size());
        for (int n = 0; n < expected.size(); ++n) {
            QVERIFY(frames->jumpTo(n));
            const QString differs = difference(
                frames->image().convertToFormat(expected.at(n).format()), expected.at(n));
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("frame %1 %2").arg(n).arg(differs)));
        }
    }

    void firstFrameComesBeforeTheRest()
    {
        // While the reading behind is held, the first frame is there, every frame is counted,
        // and frames far from it wait for the reading; a source that goes meanwhile ends it.
        // 640 x 480 frames that cover the screen: far more work than a jump does at once.
        GifAnimation animation = mixedGif(100, QSize(640, 480), 89);
        for (GifFrame &frame : animation.frames)
            frame.rect = QRect(0, 0, 640, 480);
        QVERIFY(writeGif(path("large.gif"), animation));
        IQComposedFrames::setReadingHeld(true);
        auto movie = std::make_unique<QStdMovie>();
        QVERIFY(movie->open(path("large.gif"), "gif"));
        QVERIFY(!movie->currentImage().isNull());
        QCOMPARE(movie->currentFrameNumber(), 0);
        QCOMPARE(movie->frameCount(), 100);
        QVERIFY(movie->reaches(1));
        QVERIFY(!movie->reaches(99));
        QCOMPARE(IQComposedFrames::readingNow(), 1);
        movie.reset();
        QCOMPARE(IQComposedFrames::readingNow(), 0);

        // Let go, the reading comes to every frame and tells of it.
        movie = std::make_unique<QStdMovie>();
        QVERIFY(movie->open(path("large.gif"), "gif"));
        std::atomic<int> told{0};
        movie->setReadingMoved([&told] { ++told; });
        IQComposedFrames::setReadingHeld(false);
        QTRY_VERIFY_WITH_TIMEOUT(movie->reaches(99) && IQComposedFrames::readingNow() == 0,
                                 BrvTest::kEventTimeoutMs);
        QVERIFY(told > 0);
        QVERIFY(movie->jumpToFrame(99));
    }

    void refusesWhatItCannotCompose_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("gif of 65535 x 65535")
            << "huge.gif" << gifScreen(65535, 65535) + onePixelImage(1, 1) + ";";
        QTest::newRow("gif without frames") << "empty.gif" << gifScreen(4, 4) + ";";
        QTest::newRow("gif of garbage") << "garbage.gif"
                                        << QByteArray("GIF89a") + QByteArray(200, '\x5a');
        QTest::newRow("text") << "text.webp" << QByteArray("not an image\n");
    }
    void refusesWhatItCannotCompose()
    {
        // Refused before any canvas is made; the source then plays the file through QMovie.
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QVERIFY(ImageFixtures::writeBytes(path(name), bytes));
        QVERIFY(!opened(name, IQComposedFrames::kKeptBytesLimit));
        QStdMovie movie;
        QVERIFY(movie.open(path(name), formatOf(name)));
        QVERIFY(!movie.seeksQuickly());
    }

    void frameClaimingHugeSizeDoesNotDecodeIntoIt()
    {
        // A frame that claims 65535 x 65535 on a small screen, with one pixel of data: it is
        // drawn as far as its data go, and nothing of its claimed size is reserved.
        const QByteArray gif =
            gifScreen(8, 8) + onePixelImage(1, 1) + onePixelImage(65535, 65535) + ";";
        QVERIFY(ImageFixtures::writeBytes(path("claims.gif"), gif));
        const qint64 before = BrvTest::peakMemoryKiB();
        const auto frames = opened("claims.gif", IQComposedFrames::kKeptBytesLimit);
        QVERIFY(frames);
        QCOMPARE(frames->frameCount(), 2);
        QVERIFY(frames->jumpTo(1));
        QVERIFY(BrvTest::peakMemoryKiB() - before < 64 * 1024);
    }

    void givesUpWhenAsked()
    {
        auto frames = IQComposedFrames::forFormat("gif");
        int asked = 0;
        QVERIFY(!frames->open(path("mixed.gif"), [&asked] { return ++asked == 1; }));
        QCOMPARE(asked, 1);
    }
};

QTEST_MAIN(tst_ComposedFrames)
#include "tst_composedframes.moc"
