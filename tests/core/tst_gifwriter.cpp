/*
 * Checks the GIF writer by writing frames to a temporary folder and reading the files back several
 * ways. writeGif is the route from QImage to file for most tests: it converts each frame to
 * RGBA8888 and passes it to IQGifWriter, while one test drives IQGifSavingHelper instead.
 * GifStructure then parses the bytes and decodes the LZW indices, Qt's reader decodes the frames,
 * and ImageMagick does the same when it is installed. The tests cover the header layout, code
 * streams of every length, transparency for unchanged and clear pixels, disposal, refusals,
 * byte-for-byte digests and the thread budget's tokens.
 */
#include <QtTest>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "GifStructure.h"
#include "imaging/IQThreadBudget.h"
#include "writers/IQGifLzw.h"
#include "writers/IQGifSavingHelper.h"
#include "writers/IQGifWriter.h"

namespace {

// The settings writeGif passes on: beginDelay goes to begin() and, when non-zero, brings the
// looping block; the other three go to each writeFrame() call. Brace initialisation follows field
// order, so Encoding{10, 5, 8, false} means begin delay 10, frame delay 5, depth 8, no dither.
struct Encoding
{
    int beginDelay = 0;
    int frameDelay = 0;
    // Bits per palette index; depth 8 gives a 256-entry local table (byteLayout), while 0 and 9
    // are refused (refusals).
    int bitDepth = 8;
    bool dither = false;
};

QImage rgba(const QImage &image)
{
    // writeFrame reads four bytes per pixel in R, G, B, A order with no row padding; RGBA8888
    // stores exactly that, since a row of 4-byte pixels is already a whole number of 4-byte words.
    return image.convertToFormat(QImage::Format_RGBA8888);
}

// Writes the frames, all of the first frame's size; false as soon as a step fails.
bool writeGif(const QString &path, const QList<QImage> &frames, const Encoding &encoding = {})
{
    IQGifWriter writer;
    // The canvas takes the first frame's size; an empty list gives a null image and a 0 by 0 size.
    const QSize size = frames.value(0).size();
    if (!writer.begin(QFile::encodeName(path).constData(), size.width(), size.height(),
                      encoding.beginDelay))
        return false;
    for (const QImage &frame : frames) {
        // The converted copy has to live until writeFrame returns, because constBits points into
        // it.
        const QImage pixels = rgba(frame);
        if (!writer.writeFrame(pixels.constBits(), pixels.width(), pixels.height(),
                               encoding.frameDelay, encoding.bitDepth, encoding.dither))
            return false;
    }
    // end()'s result is part of the answer, since a failed write may only show there
    // (writeFailureIsReported).
    return writer.end();
}

QImage withChangedPixels(const QImage &image, const QList<QPoint> &points)
{
    QImage changed = rgba(image);
    // Point i gets (20 + 20i, 200 - 15i, 7i + 3): the first is (20, 200, 3), the sixth (120, 125,
    // 38), so each point gets a colour of its own and needs its own palette entry.
    for (int i = 0; i < points.size(); ++i)
        changed.setPixelColor(points[i], QColor(20 + i * 20, 200 - i * 15, 7 * i + 3));
    return changed;
}

// A small square that moves across a grey field.
QList<QImage> movingSquare(int width, int height, int count)
{
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame = BrvTest::solidImage(width, height, QColor(90, 100, 110),
                                           QImage::Format_RGBA8888);
        // A 20 by 20 square at x = 7i, y = 10 + i, shaded (240, 40 + 10i, 30); in frame 3 it
        // covers x 21 to 40 and y 13 to 32.
        for (int y = 10; y < 30; ++y)
            for (int x = 0; x < 20; ++x)
                frame.setPixelColor(x + 7 * i, y + i, QColor(240, 40 + 10 * i, 30));
        frames.append(frame);
    }
    return frames;
}

// A drifting colour field with a little noise, in which no pixel keeps its colour from one
// frame to the next; with clearBand, a vertical band that moves each frame is transparent.
QList<QImage> driftingField(int width, int height, int count, bool clearBand = false)
{
    QList<QImage> frames;
    // A fixed seed, so the frames and the digests recorded for them in outputIsStable come out the
    // same on each run.
    quint32 state = 12345u;
    for (int f = 0; f < count; ++f) {
        QImage frame(width, height, QImage::Format_RGBA8888);
        for (int y = 0; y < height; ++y) {
            uchar *line = frame.scanLine(y);
            for (int x = 0; x < width; ++x) {
                // The state advances for every pixel whether or not clearBand is set, so the
                // colours are the same with and without the band and only alpha differs.
                BrvTest::nextRandom(state);
                uchar *p = line + x * 4;
                // Red moves by 5 per frame and 5 is never 0 mod 256, so no pixel keeps its colour
                // from one frame to the next.
                p[0] = uchar((x + f * 5) & 255);
                p[1] = uchar((y * 2 + f * 3) & 255);
                // The state's low four bits add 0 to 15 of noise to blue.
                p[2] = uchar(((x + y) / 2 + f * 7 + int(state & 15)) & 255);
                // Frame f's band spans x from 23f to 23f + 39: 0 to 39, then 23 to 62, then 46 to
                // 85, so it moves right, overlapping the band before.
                const bool clear = clearBand && x >= f * 23 && x < f * 23 + 40;
                // Inside the band alpha is bits 24 to 30 of the state, 0 to 127, all below the 128
                // the tests treat as clear.
                p[3] = clear ? uchar(state >> 24 & 127) : 255;
            }
        }
        frames.append(frame);
    }
    return frames;
}

bool tableHolds(const QByteArray &table, int entry, const QColor &color)
{
    // Entry e is the bytes 3e, 3e + 1 and 3e + 2 as red, green and blue; the quint8 casts stop
    // bytes above 127 from going negative through a signed char.
    return quint8(table[entry * 3]) == color.red() && quint8(table[entry * 3 + 1]) == color.green()
           && quint8(table[entry * 3 + 2]) == color.blue();
}

// True when every pixel's colour is one of entries 1.. of the table.
bool colorsFromTable(const QImage &image, const QByteArray &table)
{
    QSet<QRgb> colors;
    // Entry 0 is left out, as the writer's frames use it as the transparent index rather than as a
    // colour a visible pixel shows.
    for (int i = 1; i < table.size() / 3; ++i)
        colors.insert(
            qRgb(quint8(table[i * 3]), quint8(table[i * 3 + 1]), quint8(table[i * 3 + 2])));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!colors.contains(image.pixel(x, y) | 0xff000000u))
                return false;
    return true;
}

double meanError(const QImage &a, const QImage &b)
{
    // Mean absolute difference per colour channel, alpha ignored: two 2 by 1 images that differ
    // only by 3 in one pixel's red give 3 / 6 = 0.5. b must be at least as large as a.
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q))
                   + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

} // namespace

class tst_GifWriter : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test; dir is one folder for the whole object, so files persist between
    // tests and reused names such as stable.gif are overwritten.
    void init() { QVERIFY(dir.isValid()); }

    void byteLayout_data()
    {
        QTest::addColumn<int>("beginDelay");
        QTest::addColumn<int>("frameDelay");
        QTest::newRow("still, delay 0") << 0 << 0;
        QTest::newRow("animation, begin delay 10") << 10 << 7;
        QTest::newRow("long delay") << 10 << 300;
    }
    void byteLayout()
    {
        QFETCH(int, beginDelay);
        QFETCH(int, frameDelay);
        const QString path = dir.filePath(QStringLiteral("layout.gif"));
        Encoding encoding;
        encoding.beginDelay = beginDelay;
        encoding.frameDelay = frameDelay;
        QVERIFY(writeGif(path, {BrvTest::gradientImage(40, 24), BrvTest::noiseImage(40, 24)},
                         encoding));

        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        QVERIFY(gif.trailerLast);
        QCOMPARE(gif.signature, QByteArray("GIF89a"));
        QCOMPARE(gif.width, 40);
        QCOMPARE(gif.height, 24);
        // Logical screen packed byte 0xf0: global table flag, colour resolution 7, size field 0,
        // that is a 2-entry global table, the 6 zero bytes checked below.
        QCOMPARE(gif.packed, 0xf0);
        // Background colour index and pixel aspect ratio, both 0.
        QCOMPARE(gif.screenTail, QByteArray(2, '\0'));
        QCOMPARE(gif.globalTable, QByteArray(6, '\0'));
        // The NETSCAPE2.0 application extension with loop count 0 (play forever) is written only
        // when the begin delay is non-zero.
        if (beginDelay)
            QCOMPARE(gif.loopBlock, QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
        else
            QVERIFY(gif.loopBlock.isEmpty());
        QCOMPARE(gif.frames.size(), 2);
        for (const GifStructure::Frame &frame : gif.frames) {
            // Graphic control body: packed 0x05 is disposal 1 (leave in place) plus the
            // transparent flag, then the delay little-endian (300 gives 0x2c, 0x01), then
            // transparent index 0.
            QCOMPARE(frame.control, QByteArray("\x05", 1) + char(frameDelay & 0xff)
                                        + char(frameDelay >> 8) + '\0');
            QCOMPARE(frame.left, 0);
            QCOMPARE(frame.top, 0);
            QCOMPARE(frame.width, 40);
            QCOMPARE(frame.height, 24);
            // 0x87: local table present with size field 7, so 2^8 = 256 entries of 3 bytes, of
            // which entry 0 is black.
            QCOMPARE(frame.packed, 0x87);
            QCOMPARE(frame.localTable.size(), 256 * 3);
            QCOMPARE(frame.localTable.left(3), QByteArray(3, '\0'));
            QCOMPARE(frame.minimumCodeSize, 8);
            QVERIFY(frame.subBlocks > 0);
            // The whole LZW stream must decode without error to the frame's pixel count.
            QVERIFY(GifStructure::decodeIndices(frame).valid);
        }
    }

    void noisyFrameDecodesAlike_data()
    {
        QTest::addColumn<bool>("dither");
        QTest::newRow("mapped") << false;
        QTest::newRow("dithered") << true;
    }
    // 65536 pixels of noise need many more than 4095 codes, so the clear code is written and
    // the code size restarts several times; both readers must still see the same picture.
    void noisyFrameDecodesAlike()
    {
        QFETCH(bool, dither);
        const QString path = dir.filePath(QStringLiteral("noise.gif"));
        const QImage noise = rgba(BrvTest::noiseImage(256, 256, 7));
        Encoding encoding;
        encoding.dither = dither;
        QVERIFY(writeGif(path, {noise}, encoding));

        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        const GifStructure::Indices indices = GifStructure::decodeIndices(gif.frames.value(0));
        QVERIFY(indices.valid);
        QVERIFY2(indices.clearCodes > 2, qPrintable(QString::number(indices.clearCodes)));
        // No index is 0, because the first frame has no transparent pixel.
        QVERIFY(!indices.indices.contains(0));
        const QList<QImage> qt = GifStructure::framesFromQt(path);
        QCOMPARE(qt.size(), 1);
        // Each pixel Qt decoded matches a table entry exactly, so Qt's reader found the same
        // indices.
        QVERIFY(colorsFromTable(qt[0], gif.frames[0].localTable));
        // The bound is a mean per-channel error on the 0 to 255 scale.
        QVERIFY2(meanError(qt[0], noise) < 25,
                 qPrintable(QString::number(meanError(qt[0], noise))));
        compareWithImageMagick(path, qt);
    }

    // A reader adds a string for every code but the first after a clear, the last picture code
    // too, and widens its codes as the next free code reaches the width's limit: the clear and
    // the end of information after the last pixel come at that width. Every length of a long
    // stream puts the last code once on each step of the width, and past a clear.
    void codeStreamEndsAtTheReadersWidth_data()
    {
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<int>("longest");
        QTest::addColumn<int>("clearCodes"); // in the longest stream
        QTest::newRow("depth 2, widths 3 to 12") << 2 << 4000 << 2;
        QTest::newRow("depth 4, widths 5 to 12") << 4 << 4200 << 2;
        QTest::newRow("depth 8, widths 9 to 12 and a clear") << 8 << 4800 << 3;
    }
    void codeStreamEndsAtTheReadersWidth()
    {
        QFETCH(int, bitDepth);
        QFETCH(int, longest);
        QFETCH(int, clearCodes);
        std::vector<uint8_t> stream(size_t(longest), 0);
        quint32 state = 2463534242u;
        for (uint8_t &value : stream)
            value = uint8_t(BrvTest::nextRandom(state) >> 8) & uint8_t((1 << bitDepth) - 1);
        // One compressor serves every length, so each compress() call must stand on its own: any
        // state left from the previous length would break the separate decoding below.
        const auto lzw = std::make_unique<IQGifLzw>();
        QStringList broken;
        // Every prefix length from 1 up is compressed alone, up to 4800 compressions for depth 8,
        // so every place the last code can fall is tried.
        for (int n = 1; n <= longest; ++n) {
            const GifStructure::Indices read = GifStructure::decodeCodeStream(
                compressed(*lzw, stream.data(), n, bitDepth), bitDepth, n);
            // The decoder must return exactly n values, equal to the first n of the stream.
            const bool same = read.indices.size() == n
                              && std::equal(read.indices.cbegin(), read.indices.cend(),
                                            stream.cbegin());
            if (!read.valid || !same)
                broken << QString::number(n);
            // Only the longest stream's clear count is checked.
            if (n == longest)
                QCOMPARE(read.clearCodes, clearCodes);
        }
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("lengths ") + broken.join(", ")));
    }

    // The saving helper's animation, read frame by frame by a strict reader: frames whose
    // changed pixels grow one by one put the last code of some frame on each of the first
    // steps of the code width.
    void everyFrameOfAnAnimationReadsStrictly()
    {
        const QString path = dir.filePath(QStringLiteral("strict.gif"));
        constexpr int kSide = 64;
        constexpr int kFirstChanged = 120;
        constexpr int kFrames = 160;
        IQGifSavingHelper helper;
        QVERIFY(helper.begin(kSide, kSide, path, 10));
        quint32 state = 88172645u;
        for (int f = 0; f < kFrames; ++f) {
            QImage frame = BrvTest::solidImage(kSide, kSide, QColor(90, 100, 110),
                                               QImage::Format_RGBA8888);
            // Frame f changes the first 120 + f pixels in row order: 120 pixels end at column 55
            // of row 1, and the last frame's 279 end at column 22 of row 4.
            for (int i = 0; i < kFirstChanged + f; ++i)
                frame.setPixelColor(i % kSide, i / kSide,
                                    QColor::fromRgb(BrvTest::nextRandom(state) | 0xff000000u));
            QVERIFY(helper.addFrame(frame, 4));
        }
        QVERIFY(helper.end());

        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        QCOMPARE(gif.frames.size(), kFrames);
        QStringList broken;
        for (int f = 0; f < kFrames; ++f) {
            // Each frame is decoded on its own and must end cleanly.
            if (!GifStructure::decodeIndices(gif.frames.at(f)).valid)
                broken << QString::number(f);
        }
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("frames ") + broken.join(", ")));
    }

    void repeatedFrameIsTransparent()
    {
        const QString path = dir.filePath(QStringLiteral("repeat.gif"));
        // Transparency is decided against what the viewer shows, so the repeat is the shown frame.
        const QImage first = BrvTest::gradientImage(64, 64);
        // The gradient after the writer's colour reduction, as Qt reads it back; a plain copy of
        // first would differ from what is shown and be repainted.
        const QImage shown = shownFrame(first);
        QVERIFY(writeGif(path, {first, shown}, Encoding{10, 5, 8, false}));

        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        QCOMPARE(gif.frames.size(), 2);
        // Every pixel is index 0: a short run of ever longer strings.
        QVERIFY2(gif.frames[1].data.size() < 150,
                 qPrintable(QString::number(gif.frames[1].data.size())));
        const GifStructure::Indices indices = GifStructure::decodeIndices(gif.frames[1]);
        QVERIFY(indices.valid);
        QCOMPARE(indices.indices, QVector<int>(64 * 64, 0));
        const QList<QImage> qt = GifStructure::framesFromQt(path);
        QCOMPARE(qt.size(), 2);
        // The all-transparent second frame leaves the first showing.
        QCOMPARE(qt[1], qt[0]);
        compareWithImageMagick(path, qt);
    }

    void singleColorFrame()
    {
        const QString path = dir.filePath(QStringLiteral("single.gif"));
        const QColor color(12, 130, 250);
        // Default Encoding: no looping block, depth 8, no dither.
        QVERIFY(writeGif(path, {BrvTest::solidImage(16, 16, color)}));

        // The frame's one colour is its whole palette: entry 1, the rest unused and black.
        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        QVERIFY(tableHolds(gif.frames[0].localTable, 1, color));
        // Entries 2 to 255 must all be black.
        for (int entry = 2; entry < 256; ++entry)
            QVERIFY2(tableHolds(gif.frames[0].localTable, entry, Qt::black),
                     qPrintable(QString::number(entry)));
        const GifStructure::Indices indices = GifStructure::decodeIndices(gif.frames[0]);
        QVERIFY(indices.valid);
        QCOMPARE(indices.indices, QVector<int>(16 * 16, 1));
        const QList<QImage> qt = GifStructure::framesFromQt(path);
        QCOMPARE(qt.size(), 1);
        QCOMPARE(qt[0], rgba(BrvTest::solidImage(16, 16, color)));
        compareWithImageMagick(path, qt);
    }

    // The few changed pixels get the whole palette, so they keep their colours exactly;
    // the entries that no pixel needed stay black.
    void fewChangedPixelsKeepTheirColors()
    {
        const QString path = dir.filePath(QStringLiteral("few.gif"));
        const QImage first = rgba(BrvTest::solidImage(64, 48, QColor(70, 80, 90)));
        const QList<QPoint> points = {{0, 0}, {5, 7}, {63, 47}, {30, 20}, {31, 20}, {12, 40}};
        const QImage second = withChangedPixels(first, points);
        QVERIFY(writeGif(path, {first, second}, Encoding{10, 10, 8, false}));

        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        QCOMPARE(gif.frames.size(), 2);
        int filled = 0;
        for (int entry = 1; entry < 256; ++entry)
            filled += !tableHolds(gif.frames[1].localTable, entry, Qt::black);
        // Six points, six distinct colours from withChangedPixels, so six filled entries.
        QCOMPARE(filled, points.size());
        // Unchanged pixels are transparent, changed ones use filled entries only.
        const GifStructure::Indices indices = GifStructure::decodeIndices(gif.frames[1]);
        QVERIFY(indices.valid);
        for (int i = 0; i < indices.indices.size(); ++i) {
            const int index = indices.indices[i];
            // Index i is pixel (i % 64, i / 64) in row order.
            const bool changed = points.contains(QPoint(i % 64, i / 64));
            QCOMPARE(index != 0, changed);
            if (changed)
                QVERIFY(!tableHolds(gif.frames[1].localTable, index, Qt::black));
        }

        const QList<QImage> qt = GifStructure::framesFromQt(path);
        QCOMPARE(qt.size(), 2);
        for (int y = 0; y < second.height(); ++y)
            for (int x = 0; x < second.width(); ++x) {
                // Where nothing changed, index 0 leaves the previous frame in place, so Qt shows
                // its own decoding of the first frame there.
                const QRgb expected = points.contains(QPoint(x, y)) ? second.pixel(x, y)
                                                                    : qt[0].pixel(x, y);
                QCOMPARE(qt[1].pixel(x, y), expected);
            }
        compareWithImageMagick(path, qt);
    }

    // Reduced colours never equal a many-colour source, so an unchanged frame must be told by
    // the source itself: it is written all transparent and shows what was shown.
    void unchangedNoisyFrameIsAllTransparent()
    {
        const QString path = dir.filePath(QStringLiteral("noise-twice.gif"));
        const QImage noise = rgba(BrvTest::noiseImage(256, 256, 11));
        QVERIFY(writeGif(path, {noise, noise}, Encoding{10, 5, 8, false}));
        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        QCOMPARE(gif.frames.size(), 2);
        const GifStructure::Indices indices = GifStructure::decodeIndices(gif.frames[1]);
        QVERIFY(indices.valid);
        // All 65536 indices are 0.
        QCOMPARE(indices.indices, QVector<int>(256 * 256, 0));
        const QList<QImage> qt = GifStructure::framesFromQt(path);
        QCOMPARE(qt.size(), 2);
        QCOMPARE(qt[1], qt[0]);
        compareWithImageMagick(path, qt);
    }

    // A still background of many colours with a moving square: a later frame paints only
    // where the square was and where it is.
    void stillBackgroundIsNotRepainted()
    {
        const QString path = dir.filePath(QStringLiteral("still-background.gif"));
        const QImage background = rgba(BrvTest::noiseImage(120, 80, 4));
        auto frameWithSquare = [&](int x) {
            // A copy of the noise background with a 16 by 20 red square at x to x + 15, y 20 to
            // 39.
            QImage frame = background;
            for (int yy = 20; yy < 40; ++yy)
                for (int xx = x; xx < x + 16; ++xx)
                    frame.setPixelColor(xx, yy, QColor(250, 30, 30));
            return frame;
        };
        const QList<QImage> frames = {frameWithSquare(5), frameWithSquare(25), frameWithSquare(45)};
        QVERIFY(writeGif(path, frames, Encoding{10, 5, 8, false}));
        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        QCOMPARE(gif.frames.size(), 3);
        for (int f = 1; f < 3; ++f) {
            // The square was at x = 5 + 20(f - 1) and is now at 5 + 20f: for frame 2, x 25 to 40
            // and 45 to 60. Pixels in either rectangle may be written; all others must be index 0.
            const QRect before(5 + 20 * (f - 1), 20, 16, 20);
            const QRect now(5 + 20 * f, 20, 16, 20);
            const GifStructure::Indices indices = GifStructure::decodeIndices(gif.frames[f]);
            QVERIFY(indices.valid);
            for (int i = 0; i < indices.indices.size(); ++i) {
                const QPoint p(i % 120, i / 120);
                const bool moved = before.contains(p) || now.contains(p);
                if (!moved)
                    QVERIFY2(indices.indices[i] == 0, qPrintable(QStringLiteral("frame %1 at %2,%3")
                                                                     .arg(f).arg(p.x()).arg(p.y())));
            }
        }
        const QList<QImage> qt = GifStructure::framesFromQt(path);
        QCOMPARE(qt.size(), 3);
        // The background shown stays exactly the first frame's.
        QCOMPARE(qt[2].pixel(100, 70), qt[0].pixel(100, 70));
        // (50, 30) lies inside frame 2's square, x 45 to 60.
        QCOMPARE(qt[2].pixelColor(50, 30), QColor(250, 30, 30));
        compareWithImageMagick(path, qt);
    }

    // A frame of at most 255 colours is written without loss.
    void fewColoursRoundTripExactly()
    {
        const QString path = dir.filePath(QStringLiteral("151.gif"));
        QImage image(151, 20, QImage::Format_RGBA8888);
        // Hue x * 359 / 150 runs from 0 to 359 with one colour per column, each uniform down its
        // 20 rows, so the frame holds 151 colours, checked on row 0.
        for (int x = 0; x < 151; ++x)
            for (int y = 0; y < 20; ++y)
                image.setPixelColor(x, y, QColor::fromHsv(x * 359 / 150, 90 + (x * 7) % 160,
                                                          100 + (x * 13) % 155));
        QSet<QRgb> colours;
        for (int x = 0; x < 151; ++x)
            colours.insert(image.pixel(x, 0));
        QCOMPARE(colours.size(), 151);
        QVERIFY(writeGif(path, {image}));
        const QList<QImage> qt = GifStructure::framesFromQt(path);
        QCOMPARE(qt.size(), 1);
        QCOMPARE(qt[0], image);
        compareWithImageMagick(path, qt);
    }

    // Alpha below half is transparent on the first frame and stays so while it stays clear.
    void transparentPixels()
    {
        const QString path = dir.filePath(QStringLiteral("transparent.gif"));
        QImage first = rgba(BrvTest::gradientImage(32, 32));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 8; ++x)
                first.setPixelColor(x, y, QColor(200, 0, 0, x < 4 ? 0 : 100));
        QImage second = first;
        for (int y = 0; y < 32; ++y)
            second.setPixelColor(2, y, QColor(0, 0, 255)); // column 2 turns opaque
        QVERIFY(writeGif(path, {first, second, second}, Encoding{10, 5, 8, false}));

        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        const GifStructure::Indices firstIndices = GifStructure::decodeIndices(gif.frames[0]);
        const GifStructure::Indices secondIndices = GifStructure::decodeIndices(gif.frames[1]);
        QVERIFY(firstIndices.valid && secondIndices.valid);
        // Row 5: column 7 is clear and so index 0, while column 8 is the first opaque column.
        QCOMPARE(firstIndices.indices[5 * 32 + 7], 0);
        QVERIFY(firstIndices.indices[5 * 32 + 8] != 0);
        // Column 2 turned opaque blue, so it needs a palette entry.
        QVERIFY(secondIndices.indices[5 * 32 + 2] != 0);

        bool available = false;
        const QList<QImage> magick = GifStructure::framesFromImageMagick(path, 32, 32, &available);
        const QList<QImage> qt = GifStructure::framesFromQt(path);
        QCOMPARE(qt.size(), 3);
        // magick is empty when ImageMagick is missing, and only Qt's frames are checked.
        for (const QList<QImage> &decoded : {qt, magick}) {
            if (decoded.isEmpty())
                continue;
            QCOMPARE(decoded.size(), 3);
            QCOMPARE(decoded[0].pixelColor(1, 9).alpha(), 0);
            QCOMPARE(decoded[0].pixelColor(7, 9).alpha(), 0);
            QCOMPARE(decoded[0].pixelColor(20, 9).alpha(), 255);
            QCOMPARE(decoded[1].pixelColor(1, 9).alpha(), 0);
            QCOMPARE(decoded[1].pixelColor(2, 9), QColor(0, 0, 255));
            // The third frame repeats the second: column 6 stays clear and column 2 stays blue.
            QCOMPARE(decoded[2].pixelColor(6, 9).alpha(), 0);
            QCOMPARE(decoded[2].pixelColor(2, 9), QColor(0, 0, 255));
        }
        if (!available)
            qWarning("ImageMagick is not installed; compared with Qt's reader only");
    }

    // Alpha only decides transparency: an opaque animation is written byte for byte alike
    // whatever its alpha above half.
    void opaqueAnimationIgnoresAlphaAboveHalf()
    {
        const QList<QImage> opaque = movingSquare(64, 48, 4);
        QList<QImage> translucent;
        // The frame is taken by value so opaque is untouched; RGBA8888 is not premultiplied, so
        // alpha 130 leaves red, green and blue as they were.
        for (QImage frame : opaque) {
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    QColor c = frame.pixelColor(x, y);
                    c.setAlpha(130);
                    frame.setPixelColor(x, y, c);
                }
            translucent.append(frame);
        }
        const QString a = dir.filePath(QStringLiteral("opaque.gif"));
        const QString b = dir.filePath(QStringLiteral("translucent.gif"));
        QVERIFY(writeGif(a, opaque, Encoding{10, 5, 8, false}));
        QVERIFY(writeGif(b, translucent, Encoding{10, 5, 8, false}));
        QFile fa(a);
        QFile fb(b);
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        // Identical bytes: alpha at or above half changes nothing.
        QCOMPARE(fa.readAll(), fb.readAll());

    }

    // A pixel that turns transparent after it was painted is transparent on screen: the frame
    // before it, and only that one, is undone to the background once shown.
    void pixelsTurningClearAreClearOnScreen_data()
    {
        QTest::addColumn<QList<QImage>>("frames");
        QTest::addColumn<bool>("exactColors");
        QList<QImage> square = movingSquare(64, 48, 4);
        // (60, 40) is grey in frame 1 and clear in frame 2, so frame 1 must be undone.
        square[2].setPixelColor(60, 40, QColor(1, 2, 3, 0));
        // Clear from the first frame on, then painted, then clear again.
        square[0].setPixelColor(3, 3, QColor(90, 100, 110, 0));
        // (3, 3) is clear, then grey background in frame 1, then clear again, another reason to
        // undo frame 1 and not frame 0.
        square[2].setPixelColor(3, 3, QColor(90, 100, 110, 0));
        QTest::newRow("one pixel turns clear") << square << true;
        QList<QImage> sticker;
        for (const QImage &frame : AnimationFixtures::stickerFrames(6, QSize(90, 40)))
            sticker.append(rgba(frame));
        QTest::newRow("a disc moving over a clear canvas") << sticker << true;
        // exactColors is false where many colours must be reduced.
        QTest::newRow("a moving clear band") << driftingField(120, 80, 4, true) << false;
        // Large enough for its roles to be found in bands; only the last band meets it.
        QList<QImage> large = driftingField(1500, 1400, 1);
        // The field, the field with its bottom-right pixel (1499, 1399) clear, then the field
        // again: frame 0 must be undone, frame 1 not, since a pixel turning opaque needs no undo.
        large.append(large[0]);
        large[1].setPixelColor(1499, 1399, QColor(0, 0, 0, 0));
        large.append(large[0]);
        QTest::newRow("a pixel of a large frame turns clear") << large << false;
    }
    void pixelsTurningClearAreClearOnScreen()
    {
        QFETCH(QList<QImage>, frames);
        QFETCH(bool, exactColors);
        const QString path = dir.filePath(QStringLiteral("turning.gif"));
        QVERIFY(writeGif(path, frames, Encoding{10, 5, 8, false}));

        const auto clear = [](const QImage &image, int x, int y) {
            return qAlpha(image.pixel(x, y)) < 128;
        };
        const int width = frames[0].width();
        const int height = frames[0].height();
        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        QCOMPARE(gif.frames.size(), frames.size());
        for (int f = 0; f < frames.size(); ++f) {
            bool undone = false;
            // undone holds when some pixel opaque in frame f is clear in frame f + 1; the last
            // frame has no next one and is never undone.
            for (int y = 0; f + 1 < frames.size() && y < height && !undone; ++y)
                for (int x = 0; x < width && !undone; ++x)
                    undone = !clear(frames[f], x, y) && clear(frames[f + 1], x, y);
            // 0x09 is disposal 2 (restore to background) plus the transparent flag; otherwise the
            // 0x05 of a frame left in place.
            QCOMPARE(int(quint8(gif.frames[f].control.at(0))), undone ? 0x09 : 0x05);
            QVERIFY(GifStructure::decodeIndices(gif.frames[f]).valid);
        }

        bool available = false;
        const QList<QImage> magick =
            GifStructure::framesFromImageMagick(path, width, height, &available);
        const QList<QImage> qt = GifStructure::framesFromQt(path);
        for (const QList<QImage> &decoded : {qt, magick}) {
            if (decoded.isEmpty())
                continue;
            QCOMPARE(decoded.size(), frames.size());
            for (int f = 0; f < frames.size(); ++f) {
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const QRgb shown = decoded[f].pixel(x, y);
                        const QRgb source = frames[f].pixel(x, y);
                        // A clear source pixel must show fully transparent; an opaque one must
                        // match the source with alpha forced to 255 when exactColors, else merely
                        // be opaque.
                        if (clear(frames[f], x, y))
                            QVERIFY2(qAlpha(shown) == 0,
                                     qPrintable(QStringLiteral("frame %1 at %2, %3")
                                                    .arg(f).arg(x).arg(y)));
                        else if (exactColors)
                            QCOMPARE(shown, source | 0xff000000u);
                        else
                            QCOMPARE(qAlpha(shown), 255);
                    }
            }
        }
        if (!available)
            qWarning("ImageMagick is not installed; compared with Qt's reader only");
    }

    void refusals()
    {
        const QString path = dir.filePath(QStringLiteral("refused.gif"));
        const QImage frame = rgba(BrvTest::gradientImage(32, 32));
        const QImage other = rgba(BrvTest::gradientImage(32, 40));
        IQGifWriter writer;
        // A zero width is refused, as is 70000, beyond the 65535 a GIF dimension can hold; 40000
        // by 40000 is refused too though each side fits.
        QVERIFY(!writer.begin(QFile::encodeName(path).constData(), 0, 16, 0));
        QVERIFY(!writer.begin(QFile::encodeName(path).constData(), 70000, 16, 0));
        QVERIFY(!writer.begin(QFile::encodeName(path).constData(), 40000, 40000, 0));
        // Refused begins create no file.
        QVERIFY(!QFile::exists(path));
        // With nothing open, writeFrame and end both fail.
        QVERIFY(!writer.writeFrame(frame.constBits(), 32, 32, 0, 8, false));
        QVERIFY(!writer.end());

        // The same writer can begin after earlier refusals.
        QVERIFY(writer.begin(QFile::encodeName(path).constData(), 32, 32, 0));
        // Another size would run past the previous frame; a bad depth has no table size.
        QVERIFY(!writer.writeFrame(other.constBits(), 32, 40, 0, 8, false));
        QVERIFY(!writer.writeFrame(frame.constBits(), 32, 32, 0, 9, false));
        QVERIFY(!writer.writeFrame(frame.constBits(), 32, 32, 0, 0, false));
        QVERIFY(writer.writeFrame(frame.constBits(), 32, 32, 0, 8, false));
        QVERIFY(writer.end());
        // A second end() fails, since nothing is open any more.
        QVERIFY(!writer.end());
        QCOMPARE(GifStructure::parseFile(path).frames.size(), 1);

        const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.gif"));
        // The file cannot be created, so begin fails and leaves nothing open for writeFrame and
        // end.
        QVERIFY(!writer.begin(QFile::encodeName(missing).constData(), 32, 32, 10));
        QVERIFY(!writer.writeFrame(frame.constBits(), 32, 32, 0, 8, false));
        QVERIFY(!writer.end());
    }

    void writeFailureIsReported()
    {
        // /dev/full opens but fails every write for lack of space.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        IQGifWriter writer;
        const QImage frame = rgba(BrvTest::noiseImage(64, 64));
        QVERIFY(writer.begin("/dev/full", 64, 64, 0));
        // The frame's result is left unchecked: the test only requires the failure to show by
        // end().
        writer.writeFrame(frame.constBits(), 64, 64, 0, 8, false);
        QVERIFY(!writer.end());
    }

    void unfinishedWriterClosesItsFile()
    {
        const QString path = dir.filePath(QStringLiteral("unfinished.gif"));
        {
            IQGifWriter writer;
            // The writer leaves scope without end().
            QVERIFY(writer.begin(QFile::encodeName(path).constData(), 16, 16, 0));
        }
        // No trailer, but the file was closed and its buffers freed (the sanitizers see leaks).
        QVERIFY(!GifStructure::parseFile(path).valid);
    }

    // Fixed digests of generated inputs: the encoder's speed-ups must not change a byte. Recorded
    // from the encoder that keeps still regions, clears transparent pixels and gives frames of
    // few colours exactly those colours.
    void outputIsStable_data()
    {
        QTest::addColumn<QList<QImage>>("frames");
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<bool>("dither");
        QTest::addColumn<QByteArray>("md5");
        // Digests are lowercase hex, as toHex gives them; any changed byte in the output fails the
        // row.
        QTest::newRow("noise, clears") << QList<QImage>{BrvTest::noiseImage(256, 256, 3)} << 8
                                       << false << QByteArray("188ddaf8191474df61f37dcbdeb5bab5");
        QTest::newRow("moving square") << movingSquare(160, 90, 6) << 8 << false
                                       << QByteArray("e2fe583abd83de9cc81b1355ffea14b6");
        QTest::newRow("gradient and noise dithered")
            << QList<QImage>{BrvTest::gradientImage(120, 80), BrvTest::noiseImage(120, 80, 5),
                             BrvTest::noiseImage(120, 80, 5)}
            << 8 << true << QByteArray("2a815e74c6c252a964576cf73067cbae");
        QTest::newRow("depth 4") << QList<QImage>{BrvTest::gradientImage(50, 30),
                                                  BrvTest::noiseImage(50, 30, 9)}
                                 << 4 << false << QByteArray("940ce7d1ca4099e83f37f7a65794c1c2");
        QTest::newRow("every pixel changes") << driftingField(400, 300, 5) << 8 << false
                                             << QByteArray("3ba1a9e09f0721114617d11bc948e90c");
        QTest::newRow("every pixel changes, a moving clear band")
            << driftingField(400, 300, 5, true) << 8 << false
            << QByteArray("b441a8b897a55c2534eeae9cd22dc016");
        QTest::newRow("large moving square") << movingSquare(480, 270, 4) << 8 << false
                                             << QByteArray("6072405162b9b8b615cbfdbfeb83118c");
        QTest::newRow("every pixel changes, depth 5")
            << driftingField(257, 131, 3) << 5 << false
            << QByteArray("3668b8f74b422568232aa9e1cce6e2ba");
        QTest::newRow("every pixel changes dithered")
            << driftingField(200, 150, 3) << 8 << true
            << QByteArray("b7774cf9d131ae776d87c7a855026164");
        // 17 pixels wide and 1501 tall.
        QTest::newRow("narrow noise")
            << QList<QImage>{BrvTest::noiseImage(17, 1501, 4), BrvTest::noiseImage(17, 1501, 8)}
            << 8 << false << QByteArray("27edc0cb86628a50142a352eb2e1d2fd");
        QTest::newRow("depth 2 dithered") << QList<QImage>{BrvTest::gradientImage(33, 17)} << 2
                                          << true << QByteArray("7cee6c857f4adc132bab0bfc236fcb0b");
        // Large enough for the roles of its pixels to be found in bands.
        QTest::newRow("every pixel changes, large")
            << driftingField(1500, 1400, 2) << 8 << false << QByteArray("58e780f49e9a6ac04fe11f8dbf3f4998");
    }
    void outputIsStable()
    {
        QFETCH(QList<QImage>, frames);
        QFETCH(int, bitDepth);
        QFETCH(bool, dither);
        QFETCH(QByteArray, md5);
        QCOMPARE(stableDigest(frames, bitDepth, dither), md5);
    }

    // The same bytes whatever the thread budget leaves the encoder: no token at all (inside a
    // full batch pool), a few, or every core. Every token goes back when the file is done.
    void outputIsStableOnAnyBudget_data() { outputIsStable_data(); }
    void outputIsStableOnAnyBudget()
    {
        QFETCH(QList<QImage>, frames);
        QFETCH(int, bitDepth);
        QFETCH(bool, dither);
        QFETCH(QByteArray, md5);
        const int capacity = IQThreadBudget::capacity();
        // Holding capacity - free tokens leaves exactly free tokens for the encoder.
        for (const int free : {0, 1, 3, capacity}) {
            // The lease lives for one iteration; its destructor returns the tokens before the
            // next.
            const IQThreadBudget::Lease taken(capacity - free);
            QCOMPARE(taken.count(), capacity - free);
            QCOMPARE(stableDigest(frames, bitDepth, dither), md5);
            // After the file is written, only the lease's tokens are still in use.
            QCOMPARE(IQThreadBudget::inUse(), capacity - free);
        }
        QCOMPARE(IQThreadBudget::inUse(), 0);
    }

    // Alone, a large frame is spread over the cores; the tokens come back with the file, also
    // when the writer is dropped without end().
    void usesFreeCoresAndGivesThemBack()
    {
        const QList<QImage> frames = driftingField(1500, 1400, 2);
        // Clearing the peak first lets peakInUse tell whether this one file took more than one
        // token at once.
        IQThreadBudget::resetPeak();
        QVERIFY(!stableDigest(frames, 8, false).isEmpty());
        QCOMPARE(IQThreadBudget::inUse(), 0);
        // With a capacity of 1 only one token exists, so the peak cannot exceed it.
        if (IQThreadBudget::capacity() > 1)
            QVERIFY(IQThreadBudget::peakInUse() > 1);
        {
            IQGifWriter writer;
            const QImage frame = rgba(frames[0]);
            QVERIFY(writer.begin(QFile::encodeName(dir.filePath(QStringLiteral("dropped.gif")))
                                     .constData(),
                                 frame.width(), frame.height(), 10));
            // A frame is written and the writer dropped without end(); its destructor must give
            // the tokens back.
            QVERIFY(writer.writeFrame(frame.constBits(), frame.width(), frame.height(), 4, 8,
                                      false));
        }
        QCOMPARE(IQThreadBudget::inUse(), 0);
    }

private:
    // The image data of indices as the compressor writes it, without the sub-blocks' lengths.
    static QByteArray compressed(IQGifLzw &lzw, const uint8_t *indices, int n, int bitDepth)
    {
        char *buffer = nullptr;
        size_t size = 0;
        // open_memstream gives a growing malloc'd buffer; buffer and size are final only after
        // fclose.
        FILE *file = open_memstream(&buffer, &size);
        // On failure the empty result never matches a decoded stream, so the test reports the
        // length.
        if (!file)
            return QByteArray();
        lzw.compress(indices, n, bitDepth, file);
        fclose(file);
        QByteArray data;
        // The compressor writes sub-blocks, a length byte then that many bytes; stepping over each
        // length byte keeps only the data: 3, a, b, c, 0 gives abc, the zero terminator adding
        // nothing.
        for (size_t at = 0; at < size; at += 1 + size_t(quint8(buffer[at])))
            data.append(buffer + at + 1, quint8(buffer[at]));
        // The buffer came from malloc inside open_memstream, so it is released with free.
        free(buffer);
        return data;
    }

    QByteArray stableDigest(const QList<QImage> &frames, int bitDepth, bool dither)
    {
        const QString path = dir.filePath(QStringLiteral("stable.gif"));
        // Begin delay 10 and frame delay 4 for every digest; the same file is overwritten on each
        // call, and an empty result never equals a recorded digest.
        if (!writeGif(path, frames, Encoding{10, 4, bitDepth, dither}))
            return QByteArray();
        return QCryptographicHash::hash(BrvTest::fileContents(path), QCryptographicHash::Md5)
            .toHex();
    }

    // The frame as a viewer shows it after the encoder reduced its colours.
    QImage shownFrame(const QImage &image)
    {
        const QString path = dir.filePath(QStringLiteral("shown.gif"));
        if (!writeGif(path, {image}))
            return QImage();
        // value(0) is a null image when Qt reads no frame.
        return GifStructure::framesFromQt(path).value(0);
    }

    void compareWithImageMagick(const QString &path, const QList<QImage> &qt)
    {
        bool available = false;
        const QList<QImage> magick =
            GifStructure::framesFromImageMagick(path, qt[0].width(), qt[0].height(), &available);
        if (!available) {
            qWarning("ImageMagick is not installed; compared with Qt's reader only");
            return;
        }
        // A failed QCOMPARE here returns only from this helper, which is why each test calls it
        // last.
        QCOMPARE(magick.size(), qt.size());
        for (int i = 0; i < qt.size(); ++i)
            QCOMPARE(magick[i], qt[i]);
    }

    QTemporaryDir dir;
};

QTEST_MAIN(tst_GifWriter)
#include "tst_gifwriter.moc"
