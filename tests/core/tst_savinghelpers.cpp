/*
 * Checks the writers used for saving: IQGifSavingHelper and IQWebpSavingHelper, driven by begin,
 * addFrame for each frame, then end, and IQImageSavingHelper for single pictures as PNG, JPEG or
 * BMP. Files are read back through QImageReader, compared byte for byte with what IQGifWriter or
 * Qt's own writer makes of the same pixels, taken apart through libwebp's mux API, and the
 * temporary folder is listed to see that nothing else is left in it. init gives each test a fresh
 * QTemporaryDir. The WebP digest tests share their data rows through expectedWebpDigest and
 * webpDigest, which fetch the current row's columns themselves.
 */
#include <QtTest>

#include <QBuffer>
#include <QColorSpace>
#include <QCryptographicHash>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include <webp/mux.h>

#include "BrvTest.h"
#include "GifStructure.h"
#include "ImageFixtures.h"
#include "imaging/IQThreadBudget.h"
#include "writers/IQGifSavingHelper.h"
#include "writers/IQGifWriter.h"
#include "writers/IQImageSavingHelper.h"
#include "writers/IQWebpSavingHelper.h"

namespace {

// Three opaque colours far apart in every channel, so rows of each can still be told apart after
// lossy coding and scaling.
const QColor kTop(200, 30, 40);
const QColor kMiddle(30, 180, 60);
const QColor kBottom(20, 40, 220);

// Three bands of rows: [0, a) top colour, [a, b) middle colour, the rest bottom colour.
QImage bands(int width, int height, int a, int b)
{
    // bands(100, 400, 150, 250) gives 150 rows of the top colour, 100 of the middle one and 150 of
    // the bottom one.
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        const QColor color = y < a ? kTop : (y < b ? kMiddle : kBottom);
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, color);
    }
    return image;
}

using RowRuns = QList<QPair<QRgb, int>>;

// Rows of the image that hold one colour each, top to bottom, as a list of (colour, count).
RowRuns rowRuns(const QImage &image)
{
    RowRuns runs;
    for (int y = 0; y < image.height(); ++y) {
        // Alpha is forced to 255 so rows compare by colour alone; a row with any pixel of another
        // colour makes the whole result empty, which no expected list equals.
        const QRgb color = image.pixel(0, y) | 0xff000000u;
        for (int x = 1; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) != color)
                return {};
        // Equal neighbouring rows add to the last run: red, red, green gives {(red, 2), (green,
        // 1)}.
        if (!runs.isEmpty() && runs.last().first == color)
            ++runs.last().second;
        else
            runs.append({color, 1});
    }
    return runs;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Frames are read until the reader stops and converted to RGBA8888, so comparisons do not depend
// on the decoder's format; the delay the reader reports after each read is kept in step with the
// frames.
QList<QImage> readAll(const QString &path, QList<int> *delays = nullptr)
{
    QImageReader reader(path);
    QList<QImage> frames;
    QImage image;
    while (reader.read(&image)) {
        frames.append(image.convertToFormat(QImage::Format_RGBA8888));
        if (delays)
            delays->append(reader.nextImageDelay());
    }
    return frames;
}

// Smooth ramps with a little grain; with alpha, a clear corner and a translucent band. shift
// moves the picture, so that each frame of an animation differs.
QImage webpFrame(const QSize &size, QImage::Format format, bool alpha, int shift)
{
    QImage image(size, QImage::Format_ARGB32);
    // Xorshift seeded from shift, so the grain is the same on every run and differs from one frame
    // to the next.
    quint32 state = 99u + quint32(shift);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            int a = 255;
            // With alpha, pixels where x + y is under a third of the width are fully clear,
            // forming the corner, and the 11 rows just below the middle get alpha 100 to 199.
            if (alpha && x + y < size.width() / 3)
                a = 0;
            else if (alpha && y > size.height() / 2 && y < size.height() / 2 + 12)
                a = 100 + x % 100;
            // Red moves with the frame, green carries up to 7 levels of grain, blue is a pattern
            // of x and y.
            line[x] = qRgba((x * 3 + shift * 7) & 255, (y * 2 + int(state & 7)) & 255,
                            (x ^ y) & 255, a);
        }
    }
    // Built as ARGB32 and converted last, so every format row of the digest tests starts from the
    // same pixels.
    return image.convertToFormat(format);
}

void addFormatRows()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("gif") << "gif";
    QTest::newRow("webp") << "webp";
}

} // namespace

class tst_SavingHelpers : public QObject
{
    Q_OBJECT

private slots:
    // A fresh folder per test, so that each can see every file left behind.
    void init()
    {
        // Replacing the pointer deletes the previous test's folder and its files.
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
    }

    // Letterboxing: a wide frame gets black bands, a tall one keeps its middle rows.
    void framesAreFittedToTheCanvas_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QImage>("frame");
        QTest::addColumn<RowRuns>("runs");
        // A 200 x 100 frame on a 100 x 100 canvas is scaled to 100 x 50 and centred: 25 black
        // rows, 50 of the colour, 25 black.
        const QImage wide = BrvTest::solidImage(200, 100, kMiddle, QImage::Format_RGBA8888);
        const RowRuns banded = {{qRgb(0, 0, 0), 25}, {kMiddle.rgb(), 50},
                                                {qRgb(0, 0, 0), 25}};
        // A 100 x 400 frame is cut rather than shrunk: the 100 rows kept are rows 150 to 249, all
        // of the middle band.
        const QImage tall = bands(100, 400, 150, 250);
        const RowRuns middle = {{kMiddle.rgb(), 100}};
        for (const QString &format : {QStringLiteral("gif"), QStringLiteral("webp")}) {
            QTest::addRow("%s, 200 x 100", qPrintable(format)) << format << wide << banded;
            QTest::addRow("%s, 100 x 400", qPrintable(format)) << format << tall << middle;
        }
    }
    void framesAreFittedToTheCanvas()
    {
        QFETCH(QString, format);
        QFETCH(QImage, frame);
        QFETCH(RowRuns, runs);
        const QString path = folder->filePath(QStringLiteral("fitted.") + format);
        // Both frames of the canvas size first, so the fitted one is a later frame.
        QImage first = BrvTest::solidImage(100, 100, kTop, QImage::Format_RGBA8888);
        // The helper may replace the frame it is given; this is the one checked afterwards.
        QImage second = frame;
        if (format == QLatin1String("gif")) {
            IQGifSavingHelper helper;
            // The gif helper takes a delay at begin and with each frame; the webp helper's
            // addFrame takes the frame's duration, the lossless flag and a last value.
            QVERIFY(helper.begin(100, 100, path, 10));
            QVERIFY(helper.addFrame(first, 10));
            QVERIFY(helper.addFrame(second, 10));
            QVERIFY(helper.end());
        } else {
            IQWebpSavingHelper helper;
            QVERIFY(helper.begin(100, 100, path));
            QVERIFY(helper.addFrame(first, 100, 1, 100));
            QVERIFY(helper.addFrame(second, 100, 1, 100));
            QVERIFY(helper.end());
        }
        // The fitted frame replaces the caller's.
        QCOMPARE(second.size(), QSize(100, 100));
        const QList<QImage> frames = readAll(path);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[1].size(), QSize(100, 100));
        // rowRuns is empty for any row of mixed colours, so this also shows the fitted frame has
        // no stray pixels.
        QCOMPARE(rowRuns(frames[1]), runs);
    }

    void letterboxCentresAndCuts()
    {
        IQGifSavingHelper helper;
        // A 5 x 3 frame on a 10 x 10 canvas is smaller both ways and is centred without scaling,
        // so it fills columns 2 to 6 and rows 3 to 5 and is black around them.
        const QImage odd = helper.letterbox(10, 10, BrvTest::solidImage(5, 3, kTop));
        QCOMPARE(odd.format(), QImage::Format_RGBA8888);
        // (10 - 5) / 2 = 2 and (10 - 3) / 2 = 3.
        QCOMPARE(odd.pixelColor(2, 3), kTop);
        QCOMPARE(odd.pixelColor(6, 5), kTop);
        QCOMPARE(odd.pixelColor(1, 3), QColor(Qt::black));
        QCOMPARE(odd.pixelColor(7, 3), QColor(Qt::black));
        QCOMPARE(odd.pixelColor(2, 6), QColor(Qt::black));
        // A 4 x 12 frame on a 4 x 4 canvas keeps rows 4 to 7, exactly the middle band of bands(4,
        // 12, 4, 8).
        const QImage cut = helper.letterbox(4, 4, bands(4, 12, 4, 8));
        QCOMPARE(rowRuns(cut), (RowRuns{{kMiddle.rgb(), 4}}));
    }

    void gifCanvasSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("written");
        // A side of 15 is refused whichever way it lies; 16 x 16 is written.
        QTest::newRow("15 x 200") << QSize(15, 200) << false;
        QTest::newRow("200 x 15") << QSize(200, 15) << false;
        QTest::newRow("16 x 16") << QSize(16, 16) << true;
    }
    void gifCanvasSize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, written);
        const QString path = folder->filePath(QStringLiteral("size.gif"));
        QImage frame = BrvTest::gradientImage(size.width(), size.height());
        IQGifSavingHelper helper;
        // When begin is refused, addFrame and end fail too, no file appears under any name, hidden
        // ones included, and saveImage gives the same answer.
        QCOMPARE(helper.begin(size.width(), size.height(), path, 0), written);
        QCOMPARE(helper.addFrame(frame, 0), written);
        QCOMPARE(helper.end(), written);
        QCOMPARE(QFile::exists(path), written);
        QCOMPARE(IQGifSavingHelper::saveImage(frame, path, 0), written);
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 written ? QStringList{QStringLiteral("size.gif")} : QStringList());
    }

    // The helper reads a frame where it lies and converts it a few rows at a time: the file is
    // the one that the encoder makes of the whole frame converted to RGBA at once.
    void gifFramesOfAnyFormat_data()
    {
        QTest::addColumn<QList<QImage>>("frames");
        const QImage noise = BrvTest::noiseImage(97, 61, 11);
        QImage translucent = BrvTest::gradientImage(97, 61);
        // Every third column gets a colour with an alpha of its own from 0 to 255, so translucent
        // pixels lie among the gradient's.
        for (int y = 0; y < translucent.height(); ++y)
            for (int x = 0; x < translucent.width(); x += 3)
                translucent.setPixelColor(x, y, QColor(x, y, 90, (x * 7 + y) % 256));
        // Rows longer than the bytes that Qt converts on the calling thread at once.
        const QImage wide = BrvTest::noiseImage(20000, 17, 5).convertToFormat(QImage::Format_RGB32);
        // Static so the pixels outlive the data function: the QImage made over it uses the buffer
        // and does not own it. Each row is 388 bytes of pixels followed by 12 of padding.
        static uchar padded[61][97 * 4 + 12];
        const QImage rgba = noise.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < 61; ++y)
            std::memcpy(padded[y], rgba.constScanLine(y), 97 * 4);
        // 400 bytes per line instead of 388, so a helper that took the rows as one packed block
        // would read padding as pixels.
        const QImage paddedRows(&padded[0][0], 97, 61, 97 * 4 + 12, QImage::Format_RGBA8888);
        QTest::newRow("rgb32") << QList<QImage>{noise.convertToFormat(QImage::Format_RGB32)};
        QTest::newRow("argb32 with alpha") << QList<QImage>{translucent};
        QTest::newRow("premultiplied")
            << QList<QImage>{translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
        QTest::newRow("rgb888") << QList<QImage>{noise.convertToFormat(QImage::Format_RGB888)};
        QTest::newRow("indexed") << QList<QImage>{noise.convertToFormat(QImage::Format_Indexed8)};
        QTest::newRow("mono") << QList<QImage>{noise.convertToFormat(QImage::Format_Mono)};
        QTest::newRow("rgba64") << QList<QImage>{noise.convertToFormat(QImage::Format_RGBA64)};
        QTest::newRow("rgba, padded rows") << QList<QImage>{paddedRows};
        QTest::newRow("wide rows") << QList<QImage>{wide};
        // Frames of several formats in one file, so the format changes from one frame to the next.
        QTest::newRow("frames of other formats")
            << QList<QImage>{noise.convertToFormat(QImage::Format_RGB32), paddedRows,
                             translucent.convertToFormat(QImage::Format_RGB888), translucent,
                             noise.convertToFormat(QImage::Format_Indexed8)};
    }
    void gifFramesOfAnyFormat()
    {
        QFETCH(QList<QImage>, frames);
        // Every frame has the size of the first, which is also the canvas, so no frame is fitted.
        const QSize size = frames[0].size();
        const QString expected = folder->filePath(QStringLiteral("whole.gif"));
        {
            // The expected file: each whole frame converted to RGBA8888 at once and given to
            // IQGifWriter; the scope ends the writer before its file is read.
            IQGifWriter writer;
            QVERIFY(writer.begin(QFile::encodeName(expected).constData(), size.width(),
                                 size.height(), 10));
            for (const QImage &frame : frames) {
                // A copy has rows without padding, as the encoder takes them.
                const QImage pixels = frame.convertToFormat(QImage::Format_RGBA8888).copy();
                QVERIFY(writer.writeFrame(pixels.constBits(), size.width(), size.height(), 10, 8,
                                          false));
            }
            QVERIFY(writer.end());
        }
        const QString path = folder->filePath(QStringLiteral("rows.gif"));
        IQGifSavingHelper helper;
        QVERIFY(helper.begin(size.width(), size.height(), path, 10));
        for (const QImage &image : frames) {
            // A copy for each frame, since addFrame takes an image it may change.
            QImage frame = image;
            QVERIFY(helper.addFrame(frame, 10));
        }
        QVERIFY(helper.end());
        // Equal bytes show that converting a frame piece by piece gives the encoder the same
        // pixels as converting it whole.
        QCOMPARE(BrvTest::fileContents(path), BrvTest::fileContents(expected));
        // saveImage writes one frame, so it is set against the expected file only for one-frame
        // rows.
        if (frames.size() == 1) {
            QVERIFY(IQGifSavingHelper::saveImage(frames[0], path, 10));
            QCOMPARE(BrvTest::fileContents(path), BrvTest::fileContents(expected));
        }
    }

    void stillGifHasNoLoopBlock()
    {
        const QString path = folder->filePath(QStringLiteral("still.gif"));
        QVERIFY(IQGifSavingHelper::saveImage(BrvTest::gradientImage(30, 20), path, 0));
        const GifStructure::File gif = GifStructure::parseFile(path);
        QVERIFY(gif.valid);
        // A single frame with no loop block, so readers do not take it for an animation, and its
        // delay stays 0.
        QVERIFY(gif.loopBlock.isEmpty());
        QCOMPARE(gif.frames.size(), 1);
        QCOMPARE(gif.frames[0].delay, 0);
        // A null image makes saveImage fail.
        QVERIFY(!IQGifSavingHelper::saveImage(QImage(), path, 0));
    }

    // Any name the file system takes works, whatever the locale's 8-bit encoding.
    void gifNameOutsideLatin1()
    {
        // The name mixes a Latin-1 letter with two CJK characters, which Latin-1 cannot hold.
        const QString path = folder->filePath(QStringLiteral("bild-\u00e4\u65e5\u672c.gif"));
        QVERIFY(IQGifSavingHelper::saveImage(BrvTest::gradientImage(20, 20), path, 0));
        QCOMPARE(readAll(path).size(), 1);
    }

    // The file is written without a name until it is whole, so the longest name a file system
    // takes is written too.
    void gifLongestName()
    {
        // 251 letters and ".gif" make a name of 255 characters, the longest one name may be on
        // common file systems, so no name longer than it can be used on the way.
        const QString name = QString(251, QLatin1Char('n')) + QStringLiteral(".gif");
        const QString path = folder->filePath(name);
        QVERIFY(IQGifSavingHelper::saveImage(BrvTest::gradientImage(20, 20), path, 0));
        QCOMPARE(readAll(path).size(), 1);
        // Only the output is left in the folder, with no other file, hidden ones included.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});
        // Written again over the first one.
        QVERIFY(IQGifSavingHelper::saveImage(BrvTest::gradientImage(30, 20), path, 0));
        QCOMPARE(readAll(path).value(0).size(), QSize(30, 20));
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});
    }

    // An output of the longest name a folder takes is replaced whole by the next one, in
    // every format, and leaves nothing else.
    void longestNameIsReplaced_data()
    {
        QTest::addColumn<QString>("suffix");
        for (const char *suffix : {"gif", "webp", "jpg", "png", "bmp"})
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }
    void longestNameIsReplaced()
    {
        QFETCH(QString, suffix);
        // 254 less the suffix's length, then the dot and the suffix, gives 255 characters for
        // every format: for jpg, 251 + 1 + 3.
        const QString name = QString(254 - suffix.size(), QLatin1Char('n')) + QLatin1Char('.')
                             + suffix;
        const QString path = folder->filePath(name);
        // Two sizes in turn, so the second save must replace the first; reading back 30 x 20 shows
        // it did.
        for (const QSize &size : {QSize(20, 20), QSize(30, 20)}) {
            QImage image = BrvTest::gradientImage(size.width(), size.height());
            if (suffix == QLatin1String("gif")) {
                QVERIFY(IQGifSavingHelper::saveImage(image, path, 0));
            } else if (suffix == QLatin1String("webp")) {
                IQWebpSavingHelper helper;
                QVERIFY(helper.begin(size.width(), size.height(), path));
                QVERIFY(helper.addFrame(image, 100, 1, 100));
                QVERIFY(helper.end());
            } else {
                // jpg, png and bmp go through IQImageSavingHelper, which is given only the path to
                // tell the format by.
                QVERIFY(IQImageSavingHelper().save(image, path));
            }
            QCOMPARE(readAll(path).value(0).size(), size);
            QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{name});
        }
    }

    // A failure or an unfinished helper leaves no file and keeps an earlier one as it was.
    void failuresLeaveNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("how");
        // Each format gets a helper destroyed without end and one refused at begin; webp also gets
        // a helper with no frame and one whose frame is refused.
        for (const char *format : {"gif", "webp"}) {
            for (const char *how : {"destroyed without end", "refused canvas"})
                QTest::addRow("%s, %s", format, how) << format << how;
        }
        QTest::newRow("webp, no frame") << "webp" << "no frame";
        QTest::newRow("webp, frame refused") << "webp" << "frame refused";
    }
    void failuresLeaveNothing()
    {
        QFETCH(QString, format);
        QFETCH(QString, how);
        const QString path = folder->filePath(QStringLiteral("earlier.") + format);
        const QByteArray earlier("earlier contents");
        QVERIFY(writeFile(path, earlier));
        const bool refused = how == QLatin1String("refused canvas");
        // A refused canvas is 8 x 8 for gif, under the 16 gifCanvasSize accepts, and 0 x 0 for
        // webp; otherwise it is 32 x 32.
        const int side = refused ? (format == QLatin1String("gif") ? 8 : 0) : 32;
        QImage frame = BrvTest::gradientImage(32, 32);
        if (format == QLatin1String("gif")) {
            IQGifSavingHelper helper;
            // When begin is refused, addFrame fails too; when begin is accepted, the helper goes
            // out of scope without end and must leave no partial file.
            QCOMPARE(helper.begin(side, side, path, 10), !refused);
            QCOMPARE(helper.addFrame(frame, 10), !refused);
            if (refused)
                QVERIFY(!helper.end());
        } else {
            IQWebpSavingHelper helper;
            QCOMPARE(helper.begin(side, side, path), !refused);
            if (how == QLatin1String("frame refused")) {
                // A last value of 101 has the frame refused, and end fails after it.
                QVERIFY(!helper.addFrame(frame, 100, 0, 101));
                QVERIFY(!helper.end());
            } else if (how != QLatin1String("no frame")) {
                QCOMPARE(helper.addFrame(frame, 100, 0, 75), !refused);
            }
            // With no frame at all, or a refused canvas, end fails.
            if (refused || how == QLatin1String("no frame"))
                QVERIFY(!helper.end());
        }
        // In every case the earlier file keeps its bytes and is the only entry in the folder.
        QCOMPARE(BrvTest::fileContents(path), earlier);
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {QFileInfo(path).fileName()});
    }

    // A finished file takes the earlier one's place and keeps its permissions.
    void successReplacesEarlierFile_data() { addFormatRows(); }
    void successReplacesEarlierFile()
    {
        QFETCH(QString, format);
        const QString path = folder->filePath(QStringLiteral("earlier.") + format);
        QVERIFY(writeFile(path, "earlier contents"));
        // Only the owner may read and write, so a new file created with default permissions would
        // not match.
        const QFileDevice::Permissions permissions = QFileDevice::ReadOwner
                                                     | QFileDevice::WriteOwner
                                                     | QFileDevice::ReadUser
                                                     | QFileDevice::WriteUser;
        QVERIFY(QFile::setPermissions(path, permissions));
        QImage frame = BrvTest::gradientImage(32, 32);
        if (format == QLatin1String("gif")) {
            IQGifSavingHelper helper;
            QVERIFY(helper.begin(32, 32, path, 10));
            QVERIFY(helper.addFrame(frame, 10));
            QVERIFY(helper.end());
        } else {
            IQWebpSavingHelper helper;
            QVERIFY(helper.begin(32, 32, path));
            QVERIFY(helper.addFrame(frame, 100, 0, 75));
            QVERIFY(helper.end());
        }
        // The earlier file is replaced by one holding a single frame.
        QCOMPARE(readAll(path).size(), 1);
        QCOMPARE(QFile::permissions(path), permissions);
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {QFileInfo(path).fileName()});
    }

    void unwritableFolder_data() { addFormatRows(); }
    void unwritableFolder()
    {
        QFETCH(QString, format);
        // The folder named missing does not exist, so begin fails, the calls after it fail too,
        // and no file appears.
        const QString path = folder->filePath(QStringLiteral("missing/out.") + format);
        QImage frame = BrvTest::gradientImage(32, 32);
        if (format == QLatin1String("gif")) {
            IQGifSavingHelper helper;
            QVERIFY(!helper.begin(32, 32, path, 10));
            QVERIFY(!helper.addFrame(frame, 10));
            QVERIFY(!helper.end());
        } else {
            IQWebpSavingHelper helper;
            QVERIFY(!helper.begin(32, 32, path));
            QVERIFY(!helper.addFrame(frame, 100, 0, 75));
            QVERIFY(!helper.end());
        }
        QVERIFY(!QFile::exists(path));
    }

    void webpFramesKeepTheirDurations()
    {
        const QString path = folder->filePath(QStringLiteral("three.webp"));
        // Three frames of one colour each with a duration of 100; each must be read back with that
        // delay and its middle pixel within 7 levels of its colour in every channel.
        const QColor colors[3] = {kTop, kMiddle, kBottom};
        IQWebpSavingHelper helper;
        QVERIFY(helper.begin(48, 32, path));
        for (const QColor &color : colors) {
            QImage frame = BrvTest::solidImage(48, 32, color);
            QVERIFY(helper.addFrame(frame, 100, 0, 90));
        }
        QVERIFY(helper.end());
        QList<int> delays;
        const QList<QImage> frames = readAll(path, &delays);
        QCOMPARE(frames.size(), 3);
        QCOMPARE(delays, (QList<int>{100, 100, 100}));
        for (int i = 0; i < 3; ++i) {
            const QColor seen = frames[i].pixelColor(24, 16);
            QVERIFY2(qAbs(seen.red() - colors[i].red()) < 8
                         && qAbs(seen.green() - colors[i].green()) < 8
                         && qAbs(seen.blue() - colors[i].blue()) < 8,
                     qPrintable(seen.name()));
        }
    }

    void webpSingleFrame()
    {
        const QString path = folder->filePath(QStringLiteral("single.webp"));
        IQWebpSavingHelper helper;
        QVERIFY(helper.begin(40, 30, path));
        QImage frame = BrvTest::gradientImage(40, 30);
        QVERIFY(helper.addFrame(frame, 100, 0, 75));
        QVERIFY(helper.end());
        // A second end after a finished one fails.
        QVERIFY(!helper.end());
        const QList<QImage> frames = readAll(path);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].size(), QSize(40, 30));
    }

    // One frame is a still file, whatever its transparent borders (the animation encoder would
    // crop them into an offset frame of a one-frame animation); two or more stay an animation.
    void webpStillOrAnimation_data()
    {
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<int>("lossless");
        QTest::newRow("one lossy frame") << 1 << 0;
        QTest::newRow("one lossless frame") << 1 << 1;
        QTest::newRow("three frames") << 3 << 0;
    }
    void webpStillOrAnimation()
    {
        QFETCH(int, frameCount);
        QFETCH(int, lossless);
        const QString path = folder->filePath(QStringLiteral("bordered.webp"));
        // 223 x 225 with a clear border of 23 to 35 pixels around a coloured 175 x 160 block.
        QImage bordered(223, 225, QImage::Format_ARGB32);
        bordered.fill(Qt::transparent);
        for (int y = 30; y < 190; ++y)
            for (int x = 25; x < 200; ++x)
                bordered.setPixelColor(x, y, QColor::fromHsv((x + y) % 360, 200, 220));
        IQWebpSavingHelper helper;
        QVERIFY(helper.begin(223, 225, path));
        for (int i = 0; i < frameCount; ++i) {
            QImage frame = bordered;
            // Later frames differ by one white pixel, so the animation has something that changes.
            if (i > 0)
                frame.setPixelColor(100 + i, 100, Qt::white);
            QVERIFY(helper.addFrame(frame, 100, lossless, 80));
        }
        QVERIFY(helper.end());

        const QByteArray bytes = BrvTest::fileContents(path);
        // A RIFF header with WEBP in bytes 8 to 11; an ANIM chunk appears only when there is more
        // than one frame.
        QVERIFY(bytes.startsWith("RIFF"));
        QCOMPARE(bytes.mid(8, 4), QByteArray("WEBP"));
        QCOMPARE(bytes.contains("ANIM"), frameCount > 1);
        const QList<QImage> frames = readAll(path);
        QCOMPARE(frames.size(), frameCount);
        QCOMPARE(frames[0].size(), QSize(223, 225));
        // The first frame keeps the canvas size, clear at (5, 5) in the border and opaque at (100,
        // 150) in the block.
        QCOMPARE(frames[0].pixelColor(5, 5).alpha(), 0);
        QCOMPARE(frames[0].pixelColor(100, 150).alpha(), 255);

        // libwebp's own tools agree: dwebp decodes it, webpmux does not call a still animated.
        if (QStandardPaths::findExecutable(QStringLiteral("webpmux")).isEmpty())
            QSKIP("webpmux is not installed");
        QProcess info;
        info.start(QStringLiteral("webpmux"), {QStringLiteral("-info"), path});
        // Waits up to 60000 ms for webpmux.
        QVERIFY(info.waitForFinished(60000));
        QCOMPARE(info.exitStatus(), QProcess::NormalExit);
        const QString text = QString::fromLatin1(info.readAllStandardOutput());
        // webpmux -info mentions animation only for the file with more than one frame.
        QCOMPARE(text.contains(QLatin1String("animation")), frameCount > 1);
        if (frameCount == 1) {
            QProcess decode;
            // dwebp must decode the still file to PNG and exit with code 0.
            decode.start(QStringLiteral("dwebp"),
                         {path, QStringLiteral("-o"), folder->filePath(QStringLiteral("x.png"))});
            QVERIFY(decode.waitForFinished(60000));
            QCOMPARE(decode.exitCode(), 0);
        }
    }

    void webpKeepsTheProfile_data()
    {
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<int>("lossless");
        QTest::addColumn<QColorSpace>("space");
        // Two spaces other than sRGB, and sRGB itself; each is written still lossy, still lossless
        // and as a three-frame animation.
        const QList<QPair<QString, QColorSpace>> spaces = {
            {"Adobe RGB", QColorSpace(QColorSpace::AdobeRgb)},
            {"Display P3", QColorSpace(QColorSpace::DisplayP3)},
            {"sRGB", QColorSpace(QColorSpace::SRgb)}};
        for (const auto &space : spaces) {
            QTest::addRow("one lossy frame, %s", qPrintable(space.first)) << 1 << 0 << space.second;
            QTest::addRow("one lossless frame, %s", qPrintable(space.first))
                << 1 << 1 << space.second;
            QTest::addRow("three frames, %s", qPrintable(space.first)) << 3 << 0 << space.second;
        }
    }
    // Frames in another space than sRGB give the file their profile as its ICCP chunk, and the
    // image data of the same frames without one; frames in sRGB give the bytes of frames
    // without one.
    void webpKeepsTheProfile()
    {
        QFETCH(int, frameCount);
        QFETCH(int, lossless);
        QFETCH(QColorSpace, space);
        // Writes the same frames twice, changing only the colour space set on them; in an
        // animation the second frame carries alpha.
        const auto write = [&](const QString &path, const QColorSpace &frameSpace) {
            IQWebpSavingHelper helper;
            if (!helper.begin(64, 48, path))
                return false;
            for (int i = 0; i < frameCount; ++i) {
                QImage frame = webpFrame(QSize(64, 48), QImage::Format_ARGB32, i == 1, i);
                frame.setColorSpace(frameSpace);
                if (!helper.addFrame(frame, 100, lossless, 80))
                    return false;
            }
            return helper.end();
        };
        const QString tagged = folder->filePath(QStringLiteral("tagged.webp"));
        const QString plain = folder->filePath(QStringLiteral("plain.webp"));
        QVERIFY(write(tagged, space));
        // A default QColorSpace is no space at all, which gives the plain file.
        QVERIFY(write(plain, QColorSpace()));

        const QByteArray taggedBytes = BrvTest::fileContents(tagged);
        const QByteArray plainBytes = BrvTest::fileContents(plain);
        // The plain file never has an ICCP chunk, and for sRGB the tagged file must be byte for
        // byte the plain one, so sRGB adds no profile.
        QVERIFY(!plainBytes.contains("ICCP"));
        if (space == QColorSpace(QColorSpace::SRgb)) {
            QVERIFY(taggedBytes == plainBytes);
            return;
        }
        QImageReader reader(tagged);
        // Qt reads the profile back as the same space, and the tagged file holds every frame.
        QCOMPARE(reader.read().colorSpace(), space);
        QCOMPARE(reader.imageCount(), frameCount);

        // Parses the bytes with libwebp's mux; a copy flag of 0 leaves the bytes in the
        // QByteArray, which outlives the mux here, and the unique_ptr calls WebPMuxDelete.
        const auto muxOf = [](const QByteArray &bytes) {
            const WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()),
                                size_t(bytes.size())};
            return std::unique_ptr<WebPMux, void (*)(WebPMux *)>(WebPMuxCreate(&data, 0),
                                                                 WebPMuxDelete);
        };
        const auto taggedMux = muxOf(taggedBytes);
        const auto plainMux = muxOf(plainBytes);
        QVERIFY(taggedMux && plainMux);
        WebPData icc;
        // The ICCP chunk holds exactly the profile Qt gives for the space.
        QCOMPARE(WebPMuxGetChunk(taggedMux.get(), "ICCP", &icc), WEBP_MUX_OK);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(icc.bytes), int(icc.size)),
                 space.iccProfile());
        // The mux API counts frames from 1.
        for (int n = 1; n <= frameCount; ++n) {
            WebPMuxFrameInfo taggedFrame;
            WebPMuxFrameInfo plainFrame;
            QCOMPARE(WebPMuxGetFrame(taggedMux.get(), uint32_t(n), &taggedFrame), WEBP_MUX_OK);
            QCOMPARE(WebPMuxGetFrame(plainMux.get(), uint32_t(n), &plainFrame), WEBP_MUX_OK);
            const auto bytesOf = [](const WebPData &data) {
                return QByteArray(reinterpret_cast<const char *>(data.bytes), int(data.size));
            };
            // Each frame's coded data and duration match in both files, so the profile changes
            // only what lies around them.
            QVERIFY(bytesOf(taggedFrame.bitstream) == bytesOf(plainFrame.bitstream));
            QCOMPARE(taggedFrame.duration, plainFrame.duration);
            WebPDataClear(&taggedFrame.bitstream);
            WebPDataClear(&plainFrame.bitstream);
        }
    }

    // The bytes of still and animated, lossy and lossless files, with and without alpha, from
    // each kind of frame the helper is given: a faster road to libwebp must not change them.
    // Premultiplied frames have no fixed digest: Qt unpacks their translucent pixels with
    // instructions whose last bit differs from one processor to another, so they must give
    // the bytes of the same frames unpacked by Qt beforehand.
    void webpOutputIsStable_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<int>("lossless");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<QByteArray>("md5");
        const QSize canvas(160, 120);
        const auto row = [](const char *name, QImage::Format format, bool alpha, int frames,
                            int lossless, const QSize &size, const char *md5) {
            QTest::newRow(name) << int(format) << alpha << frames << lossless << size << size
                                << QByteArray(md5);
        };
        row("still lossy, RGB32", QImage::Format_RGB32, false, 1, 0, canvas,
            "cb7d5a5335b4be248a76134b1c387d82");
        row("still lossless, RGB32", QImage::Format_RGB32, false, 1, 1, canvas,
            "423b6331f00cdf4fb77ac9bec74308df");
        row("still lossy, ARGB32, alpha", QImage::Format_ARGB32, true, 1, 0, canvas,
            "8f6c7332098607d6f481d66e0f51612e");
        row("still lossless, ARGB32, alpha", QImage::Format_ARGB32, true, 1, 1, canvas,
            "dc95919745b99c18122cc02801d995f7");
        // Opaque ARGB32 frames give the same digest string as RGB32, as do RGBX8888 and RGB888,
        // and RGBA8888 with alpha gives ARGB32's, so the file depends on the pixels and not on how
        // they are laid out.
        row("still lossy, ARGB32, opaque", QImage::Format_ARGB32, false, 1, 0, canvas,
            "cb7d5a5335b4be248a76134b1c387d82");
        row("still lossy, RGBA8888, alpha", QImage::Format_RGBA8888, true, 1, 0, canvas,
            "8f6c7332098607d6f481d66e0f51612e");
        row("still lossless, RGBA8888, alpha", QImage::Format_RGBA8888, true, 1, 1, canvas,
            "dc95919745b99c18122cc02801d995f7");
        row("still lossy, RGBX8888", QImage::Format_RGBX8888, false, 1, 0, canvas,
            "cb7d5a5335b4be248a76134b1c387d82");
        row("still lossless, premultiplied, alpha", QImage::Format_ARGB32_Premultiplied, true,
            1, 1, canvas, nullptr);
        row("still lossy, RGB888", QImage::Format_RGB888, false, 1, 0, canvas,
            "cb7d5a5335b4be248a76134b1c387d82");
        row("still lossy, large", QImage::Format_RGB32, false, 1, 0, QSize(900, 700),
            "4fa7320a87c78646ec2c22a4f4e677eb");
        row("still lossless, large, alpha", QImage::Format_ARGB32, true, 1, 1, QSize(700, 500),
            "09f9ef0f5cb598bea61fa99024be650c");
        row("animation lossy, RGB32", QImage::Format_RGB32, false, 3, 0, canvas,
            "a63e3d4541339a9da80ab73e7f222e91");
        row("animation lossless, ARGB32, alpha", QImage::Format_ARGB32, true, 3, 1, canvas,
            "27e24181f03cd2afb21d61d86d05bd15");
        row("animation lossy, RGBA8888, alpha", QImage::Format_RGBA8888, true, 3, 0, canvas,
            "27af5130e218cd6d1f846efdfbe2059c");
        row("animation lossy, premultiplied, alpha", QImage::Format_ARGB32_Premultiplied, true,
            3, 0, canvas, nullptr);
        // The only row whose frames, 200 x 120, differ from the 160 x 120 canvas, so fitted frames
        // are part of the digest too.
        QTest::newRow("animation lossy, fitted frames")
            << int(QImage::Format_RGB32) << false << 3 << 0 << canvas << QSize(200, 120)
            << QByteArray("aafc10f71912083c27e1aca6c4d71e32");
        row("animation lossy, large", QImage::Format_RGB32, false, 2, 0, QSize(900, 700),
            "50ea511f993e2b8e674e6fc612778b4c");
    }
    void webpOutputIsStable()
    {
        // The expected digest must not be empty, so a row with neither a fixed digest nor
        // premultiplied frames fails here.
        const QByteArray expected = expectedWebpDigest();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(webpDigest(), expected);
    }

    // libwebp gets its second thread only when the thread budget has a token free (none inside
    // a full batch pool): the bytes are the same with it or without, and the token goes back.
    void webpOutputIsStableOnAnyBudget_data() { webpOutputIsStable_data(); }
    void webpOutputIsStableOnAnyBudget()
    {
        const QByteArray expected = expectedWebpDigest();
        QVERIFY(!expected.isEmpty());
        const int capacity = IQThreadBudget::capacity();
        // Left free in turn: no token, one token and the whole budget; the Lease holds the rest
        // for that pass, and inUse must read exactly that after writing, so any token libwebp took
        // has gone back.
        for (const int free : {0, 1, capacity}) {
            const IQThreadBudget::Lease taken(capacity - free);
            QCOMPARE(webpDigest(), expected);
            QCOMPARE(IQThreadBudget::inUse(), capacity - free);
        }
        // With every lease ended, no token is in use.
        QCOMPARE(IQThreadBudget::inUse(), 0);
    }

    // Indices past the colour table are written as opaque black, which Qt's conversions also
    // show, so every reader sees the same picture and none warns.
    void indexedImageWithShortColourTable_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << "png";
        QTest::newRow("bmp") << "bmp";
    }
    void indexedImageWithShortColourTable()
    {
        QFETCH(QString, suffix);
        QImage indexed(12, 6, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
                indexed.scanLine(y)[x] = uchar((x + y) % 7); // 3..6 lie past the table
        const QImage expected = indexed.convertToFormat(QImage::Format_RGBA8888);
        // Pixel (4, 0) holds index 4, past the table, and Qt's conversion shows it as opaque
        // black.
        QCOMPARE(expected.pixelColor(4, 0), QColor(Qt::black));

        const QString path = folder->filePath(QStringLiteral("indexed.") + suffix);
        // Static so the lambda, which captures nothing and so converts to a plain message handler,
        // can reach it.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
                if (type != QtDebugMsg)
                    warnings.append(message);
            });
        IQImageSavingHelper helper;
        const bool saved = helper.save(indexed, path);
        const QImage read = QImage(path).convertToFormat(QImage::Format_RGBA8888);
        // The earlier handler is restored before the checks, which return early when one fails.
        qInstallMessageHandler(previous);
        QVERIFY(saved);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QCOMPARE(read, expected);

        bool available = false;
        // ImageMagick, where installed, must read the same 12 x 6 picture.
        const QList<QImage> magick = GifStructure::framesFromImageMagick(path, 12, 6, &available);
        if (!available)
            QSKIP("ImageMagick is not installed");
        QCOMPARE(magick.size(), 1);
        QCOMPARE(magick[0], expected);
    }

    void imageAuthor_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << "png";
        QTest::newRow("jpg") << "jpg";
    }
    void imageAuthor()
    {
        QFETCH(QString, suffix);
        const QString path = folder->filePath(QStringLiteral("author.") + suffix);
        IQImageSavingHelper helper;
        // The name set as author is stored as the Author text and read back through QImageReader
        // in both formats.
        helper.author = QStringLiteral("Jane Roe");
        QVERIFY(helper.save(BrvTest::gradientImage(40, 30), path));
        QImageReader reader(path);
        QCOMPARE(reader.text(QStringLiteral("Author")), QStringLiteral("Jane Roe"));
        QCOMPARE(reader.read().size(), QSize(40, 30));
    }

    void imageQualityAndBmp()
    {
        IQImageSavingHelper helper;
        const QImage noise = BrvTest::noiseImage(64, 64);
        // On noise, quality 10 must give a smaller JPEG file than quality 95.
        helper.quality = 10;
        QVERIFY(helper.save(noise, folder->filePath(QStringLiteral("low.jpg"))));
        helper.quality = 95;
        QVERIFY(helper.save(noise, folder->filePath(QStringLiteral("high.jpg"))));
        QVERIFY(QFileInfo(folder->filePath(QStringLiteral("low.jpg"))).size()
                < QFileInfo(folder->filePath(QStringLiteral("high.jpg"))).size());

        // BMP keeps no text; with an author set, the save still succeeds and the pixels come back
        // exactly.
        helper.author = QStringLiteral("Jane Roe");
        const QString bmp = folder->filePath(QStringLiteral("plain.bmp"));
        QVERIFY(helper.save(noise, bmp));
        QCOMPARE(QImage(bmp).convertToFormat(QImage::Format_RGB32),
                 noise.convertToFormat(QImage::Format_RGB32));
    }

    // PNG is lossless whatever quality the batch or the export carries: the file is the one
    // Qt's writer makes at its own default compression, with the same pixels.
    void pngIgnoresTheQuality_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("quality");
        const QImage photo = ImageFixtures::photoLikeImage(600, 400);
        const QImage clear = ImageFixtures::translucentImage(400, 300);
        // Each image at quality 90, 0 and 100; the file must be the same for all three.
        for (const int quality : {90, 0, 100}) {
            QTest::addRow("photo, quality %d", quality) << photo << quality;
            QTest::addRow("translucent, quality %d", quality) << clear << quality;
        }
    }
    void pngIgnoresTheQuality()
    {
        QFETCH(QImage, image);
        QFETCH(int, quality);
        const QString path = folder->filePath(QStringLiteral("lossless.png"));
        IQImageSavingHelper helper;
        helper.quality = quality;
        QVERIFY(helper.save(image, path));

        QByteArray plain;
        QBuffer buffer(&plain);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // The reference: Qt's PNG writer at its default compression with the helper's author text,
        // written to memory.
        QImageWriter writer(&buffer, "png");
        writer.setText(QStringLiteral("Author"), helper.author);
        QVERIFY(writer.write(image));
        QCOMPARE(BrvTest::fileContents(path), plain);
        // Stored uncompressed, the rows would take 3 or 4 bytes a pixel.
        QVERIFY(plain.size() < qint64(image.width()) * image.height() * 3 / 2);
        // Read back and converted to the source format, the pixels are identical.
        QCOMPARE(QImage(path).convertToFormat(image.format()), image);
    }

    // Formats that keep no alpha: a picture without transparency is the file Qt's writer makes
    // of it, whatever its format says of alpha.
    void opaquePicturesAsTheWriterMakesThem_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("suffix");
        const QImage photo = ImageFixtures::photoLikeImage(120, 80);
        // Indices (x + y) % 3 all lie inside the three-entry table, so the picture is fully
        // opaque.
        QImage indexed(12, 6, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
                indexed.scanLine(y)[x] = uchar((x + y) % 3);
        for (const char *suffix : {"jpg", "bmp"}) {
            QTest::addRow("RGB32 %s", suffix) << photo.convertToFormat(QImage::Format_RGB32)
                                              << suffix;
            QTest::addRow("opaque ARGB32 %s", suffix)
                << photo.convertToFormat(QImage::Format_ARGB32) << suffix;
            QTest::addRow("opaque RGBA8888 %s", suffix)
                << photo.convertToFormat(QImage::Format_RGBA8888) << suffix;
            QTest::addRow("opaque indexed %s", suffix) << indexed << suffix;
        }
    }
    void opaquePicturesAsTheWriterMakesThem()
    {
        QFETCH(QImage, image);
        QFETCH(QString, suffix);
        const QString path = folder->filePath(QStringLiteral("opaque.") + suffix);
        IQImageSavingHelper helper;
        QVERIFY(helper.save(image, path));
        QByteArray plain;
        QBuffer buffer(&plain);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // The reference uses whichever of quality and text the format takes, from the helper's own
        // defaults, so equal bytes mean the helper added nothing of its own.
        QImageWriter writer(&buffer, suffix.toLatin1());
        if (writer.supportsOption(QImageIOHandler::Quality))
            writer.setQuality(helper.quality);
        if (writer.supportsOption(QImageIOHandler::Description))
            writer.setText(QStringLiteral("Author"), helper.author);
        QVERIFY(writer.write(image));
        QCOMPARE(BrvTest::fileContents(path), plain);
    }

    // An indexed picture's transparent colours are laid on white in its table, so it stays
    // indexed; a premultiplied one is blended as its plain form is.
    void transparencyOnWhite_data()
    {
        QTest::addColumn<QImage>("image");
        QImage indexed(8, 2, QImage::Format_Indexed8);
        // Entry 0 is fully clear green, entry 1 half-transparent red, entry 2 opaque blue.
        indexed.setColorTable({qRgba(0, 255, 0, 0), qRgba(255, 0, 0, 128), qRgb(0, 0, 255)});
        for (int x = 0; x < 8; ++x) {
            indexed.scanLine(0)[x] = uchar(x % 3);
            indexed.scanLine(1)[x] = uchar((x + 1) % 3);
        }
        QTest::newRow("indexed") << indexed;
        // The same picture in three other formats, each of which must come out the same on white.
        QTest::newRow("ARGB32") << indexed.convertToFormat(QImage::Format_ARGB32);
        QTest::newRow("premultiplied")
            << indexed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("RGBA64") << indexed.convertToFormat(QImage::Format_RGBA64);
    }
    void transparencyOnWhite()
    {
        QFETCH(QImage, image);
        const QString path = folder->filePath(QStringLiteral("on white.bmp"));
        IQImageSavingHelper helper;
        QVERIFY(helper.save(image, path));
        const QImage read = QImage(path).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(read.size(), image.size());
        const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb in = plain.pixel(x, y);
                // Clear pixels become white, opaque ones keep their colour, and red at alpha 128
                // over white gives 255, 127, 127, within 1 level.
                const QColor expected = qAlpha(in) == 0 ? QColor(Qt::white)
                                        : qAlpha(in) == 255 ? QColor(in)
                                                            : QColor(255, 127, 127);
                QVERIFY2(BrvTest::isNear(read.pixelColor(x, y), expected, 1),
                         qPrintable(read.pixelColor(x, y).name()));
            }
        }
    }

    void imageFailureKeepsEarlierFile()
    {
        const QString path = folder->filePath(QStringLiteral("earlier.png"));
        QVERIFY(writeFile(path, "earlier contents"));
        IQImageSavingHelper helper;
        // A null image fails and the earlier file keeps its bytes; an unknown suffix fails, and
        // nothing is left under any name.
        QVERIFY(!helper.save(QImage(), path));
        QCOMPARE(BrvTest::fileContents(path), QByteArray("earlier contents"));
        QVERIFY(!helper.save(BrvTest::gradientImage(8, 8),
                             folder->filePath(QStringLiteral("x.nosuch"))));
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {QStringLiteral("earlier.png")});
    }

private:
    // The digest a row of webpOutputIsStable_data must give: its fixed one, or for premultiplied
    // frames the digest of the same frames unpacked to plain pixels first, with every token of
    // the thread budget free.
    QByteArray expectedWebpDigest()
    {
        QFETCH(QByteArray, md5);
        QFETCH(int, format);
        if (!md5.isEmpty())
            return md5;
        // Any other row without a digest gets an empty one, which the tests reject.
        if (format != QImage::Format_ARGB32_Premultiplied)
            return QByteArray();
        return webpDigest(QImage::Format_ARGB32);
    }

    // The digest of the file that the helper writes from the row of webpOutputIsStable_data,
    // with the frames converted to unpackTo first when that is given.
    QByteArray webpDigest(QImage::Format unpackTo = QImage::Format_Invalid)
    {
        // QFETCH reads the current row, so this serves only tests whose rows come from
        // webpOutputIsStable_data.
        QFETCH(int, format);
        QFETCH(bool, alpha);
        QFETCH(int, frameCount);
        QFETCH(int, lossless);
        QFETCH(QSize, canvas);
        QFETCH(QSize, frameSize);
        const QString path = folder->filePath(QStringLiteral("stable.webp"));
        IQWebpSavingHelper helper;
        if (!helper.begin(canvas.width(), canvas.height(), path))
            return QByteArray();
        for (int i = 0; i < frameCount; ++i) {
            // The frame's index is its shift, so each frame of an animation differs, and frames
            // with alpha carry webpFrame's clear corner and band.
            QImage frame = webpFrame(frameSize, QImage::Format(format), alpha, i);
            if (unpackTo != QImage::Format_Invalid)
                frame = frame.convertToFormat(unpackTo);
            // A refused frame or a failed end gives an empty digest, which never equals an
            // expected one.
            if (!helper.addFrame(frame, 80, lossless, 80))
                return QByteArray();
        }
        if (!helper.end())
            return QByteArray();
        // MD5 of the whole file in lowercase hex, the form the rows carry.
        return QCryptographicHash::hash(BrvTest::fileContents(path), QCryptographicHash::Md5)
            .toHex();
    }

    // Owned by the test object and replaced by init before each test.
    std::unique_ptr<QTemporaryDir> folder;
};

QTEST_MAIN(tst_SavingHelpers)
#include "tst_savinghelpers.moc"
