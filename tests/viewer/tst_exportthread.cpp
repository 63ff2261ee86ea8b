/*
 * Tests IQExportThread without the page. Each test builds an IQImageFile for a fixture, fills
 * IQExportOptions, runs the thread through runThread, and compares the written files with the
 * source frames as Qt's readers decode them. runThread hooks the saving and saveFinished signals
 * with direct connections, so the reports are collected on the worker's thread, then starts the
 * thread and waits for it. framesOf and difference give the pixel comparison, with a tolerance for
 * lossy formats; GifStructure reads the GIF blocks where loop and delay data matter. Fixtures live
 * in the shared sources folder, and each test writes into a QTemporaryDir of its own.
 */
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <mutex>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "GifStructure.h"
#include "settings/IQBatchSettings.h"
#include "imaging/IQConvertEngine.h"
#include "IQExportThread.h"
#include "documents/IQImageFile.h"
#include "ImageFixtures.h"

namespace {

using FrameLists = QList<QList<int>>;

// One clearly distinct colour per frame, so a frame written in place of another shows as a large
// channel difference.
const QList<QColor> kFrameColors{QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 60, 230)};
// Canvas of both cat.gif and clip.webp.
constexpr int kGifWidth = 40;
constexpr int kGifHeight = 30;

// Collects what runThread saw. finished is the result of wait; ok, path and document come from
// saveFinished and stay at their defaults if it never fires; savings lists the indexes reported by
// saving, in order.
struct Outcome
{
    bool finished = false;
    bool ok = false;
    QString path;
    QList<int> savings;
    IQImageFile *document = nullptr;
};

// Runs the export on its own thread, as the page does, and collects what it reported. The
// reports are written on the export's thread under a lock, which orders them before this
// thread reads them in a way a thread checker sees (QThread::wait's own does not).
Outcome runThread(IQExportThread &thread)
{
    Outcome outcome;
    std::mutex reported;
    // The thread object, which lives on this thread, is the context. With DirectConnection the
    // lambda runs on the worker's thread as it emits; a queued call would need this thread's event
    // loop, which wait() blocks.
    QObject::connect(&thread, &IQExportThread::saving, &thread,
                     [&outcome, &reported](int index) {
                         const std::lock_guard<std::mutex> held(reported);
                         outcome.savings.append(index);
                     },
                     Qt::DirectConnection);
    QObject::connect(&thread, &IQExportThread::saveFinished, &thread,
                     [&outcome, &reported](IQImageFile *file, const QString &path, bool ok) {
                         const std::lock_guard<std::mutex> held(reported);
                         outcome.document = file;
                         outcome.path = path;
                         outcome.ok = ok;
                     },
                     Qt::DirectConnection);
    thread.start();
    // If the export hangs, the 60 s bound makes finished false and fails the test instead of
    // blocking.
    const bool finished = thread.wait(60000);
    // Taking the lock here orders every report written under it before the reads that follow.
    const std::lock_guard<std::mutex> held(reported);
    outcome.finished = finished;
    return outcome;
}

// The options are passed by address and must outlive the thread, which is destroyed before this
// returns.
Outcome runExport(IQImageFile *document, const QImage &image, const IQExportOptions &options)
{
    IQExportThread thread(document, image, &options);
    return runThread(thread);
}

// Apply is off, so the modules leave the pixels alone. Each frame of an animation gets 120 ms, the
// value animationTiming expects.
IQExportOptions options(int option, int format, const QString &name, const QString &folder)
{
    IQExportOptions o;
    o.outputDir = folder;
    o.option = option;
    o.format = format;
    o.name = name;
    o.apply = false;
    o.duration = 120;
    return o;
}

// Every frame of the file as Qt's readers decode it, upright.
QList<QImage> framesOf(const QString &path)
{
    QList<QImage> frames;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // A count of 0 or less still reads one image, so a still whose reader reports no count yields
    // its single frame.
    const int count = qMax(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        // The reader is already on image 0, so it only jumps for the later frames.
        if (i > 0)
            reader.jumpToImage(i);
        const QImage frame = reader.read();
        // Stops at the first frame that fails to decode, so a broken frame shortens the list
        // instead of adding a null image.
        if (frame.isNull())
            break;
        // Converted to ARGB32 so comparisons do not depend on the format each reader returns.
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    }
    return frames;
}

// How far two images of one size lie apart: the largest and the mean difference of one colour
// channel. The largest is -1 when the sizes differ.
struct Difference
{
    // A largest of -1 marks images that could not be compared.
    int largest = -1;
    double mean = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    // A null a with an equal size means both are null; the result is then -1, just as for
    // differing sizes.
    if (a.size() != b.size() || a.isNull())
        return d;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    d.largest = 0;
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Alpha is left out; only red, green and blue are compared.
            for (const int channel : {qAbs(qRed(p[col]) - qRed(q[col])),
                                      qAbs(qGreen(p[col]) - qGreen(q[col])),
                                      qAbs(qBlue(p[col]) - qBlue(q[col]))}) {
                d.largest = qMax(d.largest, channel);
                sum += channel;
            }
        }
    }
    // The mean is taken over three values per pixel. In a 40 x 30 image, one red value off by 36
    // gives largest 36 and a mean of 36 / 3600 = 0.01.
    d.mean = double(sum) / (3.0 * x.width() * x.height());
    return d;
}

// Sorted by name so listings compare with sorted lists. Hidden files are included so a leftover
// dot-file shows.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The viewer shows a still widened to a multiple of 4 pixels and resampled; the export must
// not write that copy.
QImage displayCopy(const QImage &image)
{
    // (w + 3) / 4 * 4 rounds the width up to a multiple of 4: 1001 becomes 1004, while 36 stays
    // 36. An export that wrote this copy of wide.png would fail the size check.
    return image.scaled((image.width() + 3) / 4 * 4, image.height(), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

// Registers the list type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(FrameLists)

class tst_ExportThread : public QObject
{
    Q_OBJECT

private:
    // Holds the fixtures written once in initTestCase and shared by every test.
    QTemporaryDir sources;
    QString path(const char *name) const { return sources.filePath(QLatin1String(name)); }

    // The document of a fixture and the image the page would hand over with it: the current
    // frame (frame 1) of an animation, the display copy of a still.
    QImage pageImage(const QString &source) const
    {
        const QList<QImage> frames = framesOf(source);
        // In the three-frame fixtures, frame 1 is the middle one. The writes rows expect it as the
        // current frame.
        if (frames.size() > 1)
            return frames.at(1);
        // value(0) gives a null image when the fixture does not decode, instead of going out of
        // range.
        return displayCopy(frames.value(0));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sources.isValid());
        QVERIFY(ImageFixtures::gifWithFrames(path("cat.gif"), kFrameColors, {100, 100, 100},
                                             kGifWidth, kGifHeight));
        // A 1001-pixel width makes the display copy 1004 wide, so rows on wide.png show whether
        // the file itself was read.
        QVERIFY(BrvTest::gradientImage(1001, 700).save(path("wide.png")));
        // 36 is a multiple of 4, so for this still the display copy keeps the size and differs
        // only by resampling.
        QVERIFY(ImageFixtures::stillWebp(path("still.webp"), ImageFixtures::WebpKind::Lossless,
                                         36, 20));
        QVERIFY(ImageFixtures::animatedWebp(path("clip.webp"), kFrameColors, {100, 100, 100},
                                            kGifWidth, kGifHeight));
        // The JPEG carries an orientation tag; framesOf applies it, so the export must write the
        // 40 x 24 gradient upright to match.
        QVERIFY(ImageFixtures::jpegWithOrientation(path("turned.jpg"),
                                                   BrvTest::gradientImage(40, 24), 6));
    }

    // Option 0 writes the current frame, 1 writes every frame to its own file, and 2 writes one
    // animation. The format index picks the extension shown in each row.
    void writes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<FrameLists>("frames"); // the source frames each file holds
        QTest::addColumn<QList<int>>("savings");
        QTest::addColumn<double>("tolerance"); // mean channel difference; 0 asks for exact pixels

        // Indexes reported by saving start at 1, one per picture written.
        const QList<int> one{1};
        const QList<int> three{1, 2, 3};
        QTest::newRow("GIF, all frames as PNG")
            << "cat.gif" << 1 << 1 << QStringList{"cat_1.png", "cat_2.png", "cat_3.png"}
            << FrameLists{{0}, {1}, {2}} << three << 0.0;
        QTest::newRow("GIF, all frames as BMP")
            << "cat.gif" << 1 << 2 << QStringList{"cat_1.bmp", "cat_2.bmp", "cat_3.bmp"}
            << FrameLists{{0}, {1}, {2}} << three << 0.0;
        QTest::newRow("GIF, all frames as JPEG")
            << "cat.gif" << 1 << 0 << QStringList{"cat_1.jpg", "cat_2.jpg", "cat_3.jpg"}
            << FrameLists{{0}, {1}, {2}} << three << 2.0;
        QTest::newRow("GIF, current frame as PNG")
            << "cat.gif" << 0 << 1 << QStringList{"cat.png"} << FrameLists{{1}} << one << 0.0;
        QTest::newRow("GIF, current frame as GIF")
            << "cat.gif" << 0 << 3 << QStringList{"cat.gif"} << FrameLists{{1}} << one << 0.0;
        QTest::newRow("GIF, current frame as WEBP")
            << "cat.gif" << 0 << 4 << QStringList{"cat.webp"} << FrameLists{{1}} << one << 2.0;
        QTest::newRow("GIF, animation as GIF")
            << "cat.gif" << 2 << 3 << QStringList{"cat.gif"} << FrameLists{{0, 1, 2}} << three
            << 0.0;
        QTest::newRow("GIF, animation as WEBP")
            << "cat.gif" << 2 << 4 << QStringList{"cat.webp"} << FrameLists{{0, 1, 2}} << three
            << 2.0;
        QTest::newRow("1001 x 700 PNG, current frame as PNG")
            << "wide.png" << 0 << 1 << QStringList{"wide.png"} << FrameLists{{0}} << one << 0.0;
        // Even a single still gets a numbered name when every frame is written separately.
        QTest::newRow("1001 x 700 PNG, all frames as BMP")
            << "wide.png" << 1 << 2 << QStringList{"wide_1.bmp"} << FrameLists{{0}} << one << 0.0;
        QTest::newRow("1001 x 700 PNG, animation as WEBP")
            << "wide.png" << 2 << 4 << QStringList{"wide.webp"} << FrameLists{{0}} << one << 3.0;
        QTest::newRow("still WebP, current frame as PNG")
            << "still.webp" << 0 << 1 << QStringList{"still.png"} << FrameLists{{0}} << one << 0.0;
        // Written through the GIF palette, the still cannot stay exact, so a mean tolerance of 2
        // is allowed.
        QTest::newRow("still WebP, animation as GIF")
            << "still.webp" << 2 << 3 << QStringList{"still.gif"} << FrameLists{{0}} << one << 2.0;
        QTest::newRow("turned JPEG, current frame as PNG, upright")
            << "turned.jpg" << 0 << 1 << QStringList{"turned.png"} << FrameLists{{0}} << one << 0.0;
    }

    // Each file is checked against the source frames the frames column names for it, within the
    // tolerance of its row.
    void writes()
    {
        QFETCH(QString, source);
        QFETCH(int, option);
        QFETCH(int, format);
        QFETCH(QStringList, files);
        QFETCH(FrameLists, frames);
        QFETCH(double, tolerance);

        QTemporaryDir out;
        IQImageFile document(sources.filePath(source));
        // The completeBaseName of the source becomes the name option, so cat.gif gives cat.
        const QString name = QFileInfo(source).completeBaseName();
        const Outcome outcome = runExport(&document, pageImage(document.absoluteFilePath()),
                                          options(option, format, name, out.path()));
        QVERIFY(outcome.finished);
        QVERIFY(outcome.ok);
        QCOMPARE(outcome.document, &document);
        // QTEST compares with the savings column of the current row.
        QTEST(outcome.savings, "savings");
        // The reported path is that of the last file written.
        QCOMPARE(outcome.path, out.filePath(files.last()));
        QCOMPARE(filesIn(out.path()), files);

        const QList<QImage> sourceFrames = framesOf(document.absoluteFilePath());
        // Frame k of file f must match source frame frames[f][k].
        for (int f = 0; f < files.size(); ++f) {
            const QList<QImage> written = framesOf(out.filePath(files.at(f)));
            QCOMPARE(written.size(), frames.at(f).size());
            for (int k = 0; k < written.size(); ++k) {
                const Difference d =
                    difference(written.at(k), sourceFrames.at(frames.at(f).at(k)));
                // Needs equal sizes, then either exact pixels when the tolerance is 0, or a mean
                // within it. With a tolerance of 2.0, a mean of 1.4 passes even if one channel is
                // off by 9.
                const bool close = d.largest >= 0
                                   && (tolerance == 0 ? d.largest == 0 : d.mean <= tolerance);
                QVERIFY2(close, qPrintable(QStringLiteral("%1 frame %2: size %3 x %4, largest "
                                                          "difference %5, mean %6")
                                               .arg(files.at(f)).arg(k)
                                               .arg(written.at(k).width())
                                               .arg(written.at(k).height()).arg(d.largest)
                                               .arg(d.mean)));
            }
        }
    }

    // Exported as a GIF animation, every frame is transparent exactly where its source frame
    // is, also where the frame before painted.
    void stickerKeepsItsTransparency_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("GIF") << "sticker.gif";
        QTest::newRow("WebP") << "sticker.webp";
    }
    void stickerKeepsItsTransparency()
    {
        QFETCH(QString, source);
        // Eight frames on a 90 x 40 canvas, built by AnimationFixtures, which also gives the
        // frames the result is checked against.
        constexpr int kFrames = 8;
        const QSize canvas(90, 40);
        const QString file = sources.filePath(source);
        QVERIFY(source.endsWith(QLatin1String(".gif"))
                    ? AnimationFixtures::stickerGif(file, kFrames, canvas)
                    : AnimationFixtures::stickerWebp(file, kFrames, canvas));
        QTemporaryDir out;
        IQImageFile document(file);
        // The animation option index, as in the other tables.
        constexpr int kAnimation = 2;
        const Outcome outcome =
            runExport(&document, pageImage(file),
                      options(kAnimation, IQOutputFormat::Gif, QStringLiteral("sticker"),
                              out.path()));
        QVERIFY(outcome.finished);
        QVERIFY(outcome.ok);
        QCOMPARE(outcome.path, out.filePath(QStringLiteral("sticker.gif")));
        // An empty string means every frame matched; otherwise it describes the first mismatch and
        // is printed on failure.
        const QString difference = GifStructure::differenceFromFrames(
            outcome.path, AnimationFixtures::stickerFrames(kFrames, canvas));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Given the number of the frame on show, the current frame comes from the file, not from
    // the image the page shows (which the modules may have converted already).
    void currentFrameByNumber_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("frame");
        QTest::newRow("GIF, first frame") << "cat.gif" << 0;
        QTest::newRow("GIF, last frame") << "cat.gif" << 2;
        QTest::newRow("WebP, last frame") << "clip.webp" << 2;
    }

    // The image handed over is solid black, so a written frame equal to the source frame shows it
    // was read from the file by the number given.
    void currentFrameByNumber()
    {
        QFETCH(QString, source);
        QFETCH(int, frame);
        QTemporaryDir out;
        IQImageFile document(sources.filePath(source));
        // Guards that the fixture is seen as an animation, since the frame number is what is under
        // test.
        QCOMPARE(document.kind(), int(DocumentInfo::Animated));
        const IQExportOptions o = options(0, 1, QStringLiteral("f"), out.path());
        IQExportThread thread(&document, BrvTest::solidImage(kGifWidth, kGifHeight, Qt::black),
                              &o);
        // Set before runThread starts the thread.
        thread.setFrameNumber(frame);
        const Outcome outcome = runThread(thread);
        QVERIFY(outcome.finished);
        QVERIFY(outcome.ok);
        const QImage written = framesOf(out.filePath(QStringLiteral("f.png"))).value(0);
        // Only the written file's first frame is compared, exactly, with source frame number
        // frame.
        QCOMPARE(difference(written, framesOf(document.absoluteFilePath()).at(frame)).largest, 0);
    }

    // A still GIF has no loop block; an animation, even of one frame, loops endlessly. Every
    // frame of an animation gets the record's duration.
    void animationTiming_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("loops");
        QTest::addColumn<QList<int>>("delaysMs");
        QTest::newRow("GIF frame as GIF") << "cat.gif" << 0 << 3 << false << QList<int>{0};
        QTest::newRow("GIF as GIF") << "cat.gif" << 2 << 3 << true << QList<int>{120, 120, 120};
        QTest::newRow("PNG as GIF") << "wide.png" << 2 << 3 << true << QList<int>{120};
        QTest::newRow("GIF as WEBP") << "cat.gif" << 2 << 4 << true << QList<int>{120, 120, 120};
    }

    // GIF output is read block by block so the loop block and the raw delays are visible; other
    // formats are read through QImageReader.
    void animationTiming()
    {
        QFETCH(QString, source);
        QFETCH(int, option);
        QFETCH(int, format);
        QFETCH(bool, loops);
        QFETCH(QList<int>, delaysMs);
        QTemporaryDir out;
        IQImageFile document(sources.filePath(source));
        const Outcome outcome = runExport(&document, pageImage(document.absoluteFilePath()),
                                          options(option, format, QStringLiteral("a"), out.path()));
        QVERIFY(outcome.ok);

        // Index 3 is GIF in this format list.
        if (format == 3) {
            const GifStructure::File gif = GifStructure::parseFile(outcome.path);
            QVERIFY(gif.valid);
            QCOMPARE(!gif.loopBlock.isEmpty(), loops);
            QList<int> delays;
            // GIF delays are stored in hundredths of a second, so a stored 12 gives 120 ms.
            for (const GifStructure::Frame &frame : gif.frames)
                delays.append(frame.delay * 10);
            QCOMPARE(delays, delaysMs);
        } else {
            // The image count must match the number of delays expected, and each frame must decode
            // before its delay is read.
            QImageReader reader(outcome.path);
            QCOMPARE(reader.imageCount(), delaysMs.size());
            QList<int> delays;
            for (int i = 0; i < delaysMs.size(); ++i) {
                QVERIFY(!reader.read().isNull());
                delays.append(reader.nextImageDelay());
            }
            QCOMPARE(delays, delaysMs);
        }
    }

    // An export never replaces a file that is there already, the document or any other: each
    // path it would write takes the first free numbered name beside it, for every option.
    void nothingThereIsReplaced_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("other"); // an unrelated file already in the folder
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("written");

        QTest::newRow("photo.jpg as JPEG")
            << "photo.jpg" << QString() << 0 << 0 << "photo" << QStringList{"photo_1.jpg"};
        QTest::newRow("cat.gif as a GIF animation")
            << "cat.gif" << QString() << 2 << 3 << "cat" << QStringList{"cat_1.gif"};
        QTest::newRow("frames of x_1.gif as GIF named x")
            << "x_1.gif" << QString() << 1 << 3 << "x"
            << QStringList{"x_1_1.gif", "x_2.gif", "x_3.gif"};
        QTest::newRow("a still as PNG over another file")
            << "photo.jpg" << "photo.png" << 0 << 1 << "photo" << QStringList{"photo_1.png"};
        QTest::newRow("current frame as JPEG over another file")
            << "x.gif" << "dup.jpg" << 0 << 0 << "dup" << QStringList{"dup_1.jpg"};
        QTest::newRow("current frame as GIF over another file")
            << "x.gif" << "dup.gif" << 0 << 3 << "dup" << QStringList{"dup_1.gif"};
        QTest::newRow("current frame as WEBP over another file")
            << "x.gif" << "dup.webp" << 0 << 4 << "dup" << QStringList{"dup_1.webp"};
        QTest::newRow("all frames over another file")
            << "x.gif" << "f_2.png" << 1 << 1 << "f"
            << QStringList{"f_1.png", "f_2_1.png", "f_3.png"};
        QTest::newRow("animation as GIF over another file")
            << "x.gif" << "dup.gif" << 2 << 3 << "dup" << QStringList{"dup_1.gif"};
        QTest::newRow("animation as WEBP over another file")
            << "x.gif" << "dup.webp" << 2 << 4 << "dup" << QStringList{"dup_1.webp"};
    }

    // The source and an unrelated file are placed in the output folder itself, so every path the
    // export would write may already be taken.
    void nothingThereIsReplaced()
    {
        QFETCH(QString, source);
        QFETCH(QString, other);
        QFETCH(int, option);
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(QStringList, written);

        QTemporaryDir folder;
        const QString sourcePath = folder.filePath(source);
        // GIF sources are copies of cat.gif; every other source is a 64 x 48 JPEG.
        if (source.endsWith(QLatin1String(".gif")))
            QVERIFY(QFile::copy(path("cat.gif"), sourcePath));
        else
            QVERIFY(BrvTest::gradientImage(64, 48).save(sourcePath, "JPEG"));
        const QByteArray sourceBytes = BrvTest::fileContents(sourcePath);
        // The other file is not an image, so its bytes are easy to compare and nothing is mistaken
        // for an export.
        const QByteArray otherBytes("not an image yet");
        if (!other.isEmpty())
            QVERIFY(ImageFixtures::writeBytes(folder.filePath(other), otherBytes));

        IQImageFile document(sourcePath);
        const Outcome outcome = runExport(&document, pageImage(sourcePath),
                                          options(option, format, name, folder.path()));
        QVERIFY(outcome.ok);
        QCOMPARE(BrvTest::fileContents(sourcePath), sourceBytes);
        QCOMPARE(outcome.path, folder.filePath(written.last()));

        // Expected listing: the written files plus the source and the other file, without repeats,
        // in the sorted order filesIn returns.
        QStringList expected = written;
        expected << source;
        if (!other.isEmpty())
            expected << other;
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(filesIn(folder.path()), expected);
        // Each written file must decode to at least one frame.
        for (const QString &file : written)
            QVERIFY2(!framesOf(folder.filePath(file)).isEmpty(), qPrintable(file));
        if (!other.isEmpty())
            QCOMPARE(BrvTest::fileContents(folder.filePath(other)), otherBytes);
    }

    // A frame that cannot be decoded: a GIF cut just past its third image descriptor, or one
    // whose third frame's LZW data is broken; Qt counts every frame and refuses the third.
    // The export fails whole, leaves no file and an earlier file at a path as it was.
    void undecodableFrame_data()
    {
        QTest::addColumn<bool>("brokenData"); // else cut short
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QList<int>>("savings");
        const QList<int> two{1, 2};
        for (const bool broken : {false, true}) {
            const char *kind = broken ? "broken LZW" : "cut short";
            QTest::addRow("%s, as GIF", kind) << broken << 2 << 3 << QStringList() << two;
            QTest::addRow("%s, as GIF over an earlier file", kind)
                << broken << 2 << 3 << QStringList{"cut.gif"} << two;
            QTest::addRow("%s, as WEBP", kind) << broken << 2 << 4 << QStringList() << two;
            QTest::addRow("%s, as WEBP over an earlier file", kind)
                << broken << 2 << 4 << QStringList{"cut.webp"} << two;
            QTest::addRow("%s, all frames as PNG", kind) << broken << 1 << 1 << QStringList()
                                                         << two;
            QTest::addRow("%s, all frames as PNG over earlier files", kind)
                << broken << 1 << 1 << QStringList{"cut_1.png", "cut_2.png"} << two;
        }
    }

    // Only the source frames differ between the two kinds; the options and the earlier files come
    // from the rows, and the expected savings are the same for both.
    void undecodableFrame()
    {
        QFETCH(bool, brokenData);
        QFETCH(int, option);
        QFETCH(int, format);
        QFETCH(QStringList, earlier);

        QTemporaryDir folder;
        // The source sits in a subfolder, so the out folder holds nothing but earlier files and
        // exports.
        const QString cut = folder.filePath(QStringLiteral("source/cut.gif"));
        QVERIFY(QDir().mkpath(QFileInfo(cut).path()));
        if (brokenData) {
            QVERIFY(ImageFixtures::gifWithUndecodableFrame(cut, kFrameColors, {100, 100, 100},
                                                           kGifWidth, kGifHeight, 2));
        } else {
            const GifStructure::File whole = GifStructure::parseFile(path("cat.gif"));
            QCOMPARE(whole.frames.size(), 3);
            // Cut 10 bytes past the start of the third frame.
            QVERIFY(ImageFixtures::truncatedCopy(path("cat.gif"), cut,
                                                 whole.frames.at(2).offset + 10));
        }
        // Qt still counts three frames, so the failure has to come from decoding the third one,
        // not from a short count.
        QCOMPARE(QImageReader(cut).imageCount(), 3);

        const QString out = folder.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        const QByteArray before("an earlier export");
        for (const QString &name : earlier)
            QVERIFY(ImageFixtures::writeBytes(out + QLatin1Char('/') + name, before));

        IQImageFile document(cut);
        // A null page image means every frame must be read from the file. Savings {1, 2} show that
        // two frames were reported before the third failed.
        const Outcome outcome =
            runExport(&document, QImage(), options(option, format, QStringLiteral("cut"), out));
        QVERIFY(outcome.finished);
        QVERIFY(!outcome.ok);
        QTEST(outcome.savings, "savings");
        // Directories and hidden entries are listed too, so a leftover temporary file or folder
        // would fail the check.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name),
                 earlier);
        for (const QString &name : earlier)
            QCOMPARE(BrvTest::fileContents(out + QLatin1Char('/') + name), before);
    }

    // Asked to stop, the export writes nothing more and keeps nothing unfinished: every file
    // at the paths stays as it was, and the outcome is a failure.
    void stopsWhenInterrupted_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("stopAfter"); // pictures written when the stop comes
        QTest::addColumn<QStringList>("earlier");
        QTest::newRow("all frames, after the first")
            << 1 << 1 << 1 << QStringList{"cat_1.png", "cat_3.png"};
        QTest::newRow("all frames, after the second") << 1 << 2 << 2 << QStringList();
        QTest::newRow("GIF animation, after the first") << 2 << 3 << 1 << QStringList{"cat.gif"};
        QTest::newRow("WebP animation, after the second") << 2 << 4 << 2 << QStringList();
    }

    // The earlier files sit at names the export would otherwise take, and they must come out
    // unchanged.
    void stopsWhenInterrupted()
    {
        QFETCH(int, option);
        QFETCH(int, format);
        QFETCH(int, stopAfter);
        QFETCH(QStringList, earlier);
        QTemporaryDir out;
        const QByteArray before("an earlier export");
        for (const QString &name : earlier)
            QVERIFY(ImageFixtures::writeBytes(out.filePath(name), before));

        IQImageFile document(path("cat.gif"));
        const IQExportOptions o = options(option, format, QStringLiteral("cat"), out.path());
        // The page image is frame 1 of the file, as pageImage would give.
        IQExportThread thread(&document, framesOf(document.absoluteFilePath()).at(1), &o);
        // Asked from the worker's own thread as it reports, so the stop lands exactly there.
        connect(&thread, &IQExportThread::saving, &thread,
                [&](int index) {
                    // Compared with the reported index, so a stop after 2 expects savings {1, 2}
                    // and nothing after.
                    if (index == stopAfter)
                        thread.requestInterruption();
                },
                Qt::DirectConnection);
        const Outcome outcome = runThread(thread);

        QVERIFY(outcome.finished);
        QVERIFY(!outcome.ok);
        QList<int> expected;
        for (int i = 1; i <= stopAfter; ++i)
            expected << i;
        QCOMPARE(outcome.savings, expected);
        QCOMPARE(filesIn(out.path()), earlier);
        // No folder is left behind either.
        QCOMPARE(QDir(out.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        for (const QString &name : earlier)
            QCOMPARE(BrvTest::fileContents(out.filePath(name)), before);
    }

    // The export works on the batch record as it stood when the export was asked for.
    void batchRecordIsCopiedAtTheStart()
    {
        // The record is a shared instance, so it is copied first and written back before the
        // checks.
        IQBatchSettings *record = IQBatchSettings::instance();
        const IQBatchSettings saved = *record;
        record->borderWidth = 5;
        record->borderColor = QColor(250, 200, 0);
        // The state the export must use: the border set just before the thread is built.
        const IQBatchSettings atStart = *record;

        QTemporaryDir out;
        IQImageFile document(path("cat.gif"));
        IQExportOptions o = options(1, 1, QStringLiteral("w"), out.path());
        o.apply = true;
        // Everything changed after this construction must not reach the output.
        IQExportThread thread(&document, QImage(), &o);
        // What the page changes afterwards, the options it still holds included, is not seen.
        record->text = QStringLiteral("changed");
        record->rotateMode = 2;
        record->borderWidth = 2;
        record->borderColor = Qt::blue;
        // Had the thread read the options only at start, it would have written JPEG files named
        // changed into the system temp folder.
        o.format = 0;
        o.name = QStringLiteral("changed");
        o.outputDir = QDir::tempPath();
        const Outcome outcome = runThread(thread);
        *record = saved;

        // The record has been put back before the checks, so a failing check does not leave the
        // changes behind for later tests.
        QVERIFY(outcome.finished);
        QVERIFY(outcome.ok);
        // PNG files named w in out show that the options given at construction were used.
        QCOMPARE(filesIn(out.path()), (QStringList{"w_1.png", "w_2.png", "w_3.png"}));
        IQBatchSettings expected = atStart;
        const QList<QImage> sourceFrames = framesOf(document.absoluteFilePath());
        for (int f = 0; f < 3; ++f) {
            // A copy of the record as it stood at construction, run over each raw source frame,
            // gives the expected picture.
            const QImage want = IQConvertEngine(&expected).process(sourceFrames.at(f));
            QCOMPARE(difference(framesOf(out.filePath(QStringLiteral("w_%1.png").arg(f + 1)))
                                    .value(0),
                                want)
                         .largest,
                     0);
        }
    }

    // With Apply the modules run once over the picture as its source holds it.
    void applyRunsTheModulesOnce_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<int>>("frames");
        QTest::newRow("current frame") << 0 << QStringList{"w.png"} << QList<int>{1};
        QTest::newRow("all frames")
            << 1 << QStringList{"w_1.png", "w_2.png", "w_3.png"} << QList<int>{0, 1, 2};
    }

    // A text module with an angle makes a second run visibly differ from the first.
    void applyRunsTheModulesOnce()
    {
        QFETCH(int, option);
        QFETCH(QStringList, files);
        QFETCH(QList<int>, frames);

        IQBatchSettings *record = IQBatchSettings::instance();
        const IQBatchSettings saved = *record;
        record->text = QStringLiteral("W");
        record->textColor = Qt::white;
        record->textPixelSize = 14;
        record->textPosition = IQWatermarkPosition::TopLeft;
        record->textAngle = 30;

        QTemporaryDir out;
        IQImageFile document(path("cat.gif"));
        const QList<QImage> sourceFrames = framesOf(document.absoluteFilePath());
        IQExportOptions o = options(option, 1, QStringLiteral("w"), out.path());
        o.apply = true;
        // Frame 1 of the file, unconverted, is what the page would hand over here.
        const Outcome outcome = runExport(&document, sourceFrames.at(1), o);
        QVERIFY(outcome.ok);
        QCOMPARE(filesIn(out.path()), files);
        for (int f = 0; f < files.size(); ++f) {
            const QImage once = IQConvertEngine(record).process(sourceFrames.at(frames.at(f)));
            const QImage twice = IQConvertEngine(record).process(once);
            // Shows that twice is distinguishable from once, so the exact match with once that
            // follows means the modules ran exactly once.
            QVERIFY(difference(once, twice).largest != 0);
            QCOMPARE(difference(framesOf(out.filePath(files.at(f))).value(0), once).largest, 0);
        }
        *record = saved;
    }
};

QTEST_MAIN(tst_ExportThread)
#include "tst_exportthread.moc"
