/*
 * Drives IQFramePipeline from a source file to an animated GIF, an animated WebP or numbered PNG
 * stills, and checks what ends up on disk. The runRoad helper opens a pipeline, reads its first
 * frame and hands it to one writer. It also wires a progress callback whose last count drives the
 * stop check. Rows cover finished, failed and stopped runs over folders that already hold files at
 * the output paths. A separate helper process is killed mid-write, or run against open-file
 * limits, with its descriptors inspected through /proc. Further slots check that the convert
 * engine touches every frame, that shared frame memory is reused without showing old pixels, and
 * that turned photos keep their colour profile.
 */
#include <QtTest>

#include <QColorSpace>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "ImageFixtures.h"
#include "imaging/IQConvertEngine.h"
#include "settings/IQBatchSettings.h"
#include "workers/IQFramePipeline.h"
#include "writers/IQImageSavingHelper.h"

namespace {

using Result = IQFramePipeline::Result;

// Four frames of one colour each, so a written frame can be matched to its source frame by a
// single pixel.
const QList<QColor> kColors{Qt::red, Qt::green, Qt::blue, Qt::yellow};
const QList<int> kDelays{100, 100, 100, 100};
// Frame size; everyFrameGoesThroughTheEngine expects it swapped after a quarter turn.
constexpr int kWidth = 32;
constexpr int kHeight = 24;
// Written into every file that exists before a run, so a file still holding these bytes was not
// replaced.
const QByteArray kEarlier("an earlier file");

// Chooses which writer runRoad hands the first frame to.
enum Road { Gif, Webp, Stills };

} // namespace

// Lets Result serve as a QTest data column and be compared with QTEST.
Q_DECLARE_METATYPE(Result)

class tst_FramePipeline : public QObject
{
    Q_OBJECT

private:
    // Shared source folder: the two GIFs made in initTestCase and the files that later slots add.
    QTemporaryDir sources;
    QString good() const { return sources.filePath(QStringLiteral("good.gif")); }
    QString broken() const { return sources.filePath(QStringLiteral("broken.gif")); }

    // Runs the road over the source into folder and tells how it went; progress collects
    // what the road reported, stopAfter > 0 stops it after that many frames.
    static Result runRoad(Road road, const QString &source, const QString &folder,
                          IQConvertEngine *engine, int stopAfter, QList<int> *progress)
    {
        IQFramePipeline pipeline(source);
        pipeline.setEngine(engine);
        // Holds the last frame count that progress reported, and the stop check reads it: with
        // stopAfter 2, progress reports 1, then 2, and the next check returns true.
        int written = 0;
        pipeline.setProgress([&](int frames) {
            written = frames;
            progress->append(frames);
        });
        pipeline.setStopCheck([&] { return stopAfter > 0 && written >= stopAfter; });
        if (!pipeline.open())
            return Result::CannotRead;
        // A frame count of zero or less is still treated as one frame.
        const int count = qMax(1, pipeline.frameCount());
        QImage first = pipeline.readFirstFrame();
        // GIF and WebP each write to one fixed name, while stills number theirs from out_1.png,
        // since k starts at 0.
        const QString animation = folder + QStringLiteral("/out.") + (road == Gif ? "gif" : "webp");
        switch (road) {
        case Gif:
            return pipeline.writeGif(first, count, [&] { return animation; }, 10);
        case Webp:
            return pipeline.writeWebp(first, count, [&] { return animation; }, 100, 90);
        case Stills:
            break;
        }
        // Each still goes through the plain saving helper into the QSaveFile that the pipeline
        // hands it.
        IQImageSavingHelper writer;
        return pipeline.writeStills(
            first, count,
            [&](int k) { return folder + QStringLiteral("/out_%1.png").arg(k + 1); },
            [&](const QImage &image, QSaveFile &file) { return writer.write(image, file); });
    }

    static QStringList entries(const QString &folder)
    {
        // Hidden entries are listed too, so a leftover temporary file from a stopped or failed run
        // would show up.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sources.isValid());
        // Without ImageMagick no source can be made, so the whole test case is skipped.
        if (!QFileInfo(QStringLiteral("/usr/bin/convert")).isExecutable())
            QSKIP("ImageMagick makes the GIF sources; it is not installed");
        QVERIFY(ImageFixtures::gifWithFrames(good(), kColors, kDelays, kWidth, kHeight));
        // Frame index 2, the third frame, cannot be decoded.
        QVERIFY(ImageFixtures::gifWithUndecodableFrame(broken(), kColors, kDelays, kWidth,
                                                       kHeight, 2));
    }

    void roads_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<bool>("undecodable");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QList<int>>("progress");
        QTest::addColumn<QStringList>("files"); // besides the earlier ones
        // Progress counts written frames: all four for a finished run, two before the third frame
        // fails, and N for a run stopped after N.
        const QList<int> all{1, 2, 3, 4};
        const QStringList stills{"out_1.png", "out_2.png", "out_3.png", "out_4.png"};
        QTest::newRow("GIF") << int(Gif) << false << 0 << Result::Written << all
                             << QStringList{"out.gif"};
        QTest::newRow("WebP") << int(Webp) << false << 0 << Result::Written << all
                              << QStringList{"out.webp"};
        // Stills from the good source land beside the earlier out_1.png and out_3.png, so their
        // only new names are out_2.png and out_4.png.
        QTest::newRow("stills") << int(Stills) << false << 0 << Result::Written << all << stills;
        QTest::newRow("GIF, third frame undecodable")
            << int(Gif) << true << 0 << Result::CannotRead << QList<int>{1, 2} << QStringList();
        QTest::newRow("WebP, third frame undecodable")
            << int(Webp) << true << 0 << Result::CannotRead << QList<int>{1, 2} << QStringList();
        QTest::newRow("stills, third frame undecodable")
            << int(Stills) << true << 0 << Result::CannotRead << QList<int>{1, 2}
            << QStringList();
        // A stopped run leaves no new file, not even for the frames it finished.
        QTest::newRow("GIF, stopped after one") << int(Gif) << false << 1 << Result::Stopped
                                                << QList<int>{1} << QStringList();
        QTest::newRow("WebP, stopped after three") << int(Webp) << false << 3 << Result::Stopped
                                                   << QList<int>{1, 2, 3} << QStringList();
        QTest::newRow("stills, stopped after two") << int(Stills) << false << 2 << Result::Stopped
                                                   << QList<int>{1, 2} << QStringList();
    }
    void roads()
    {
        // Each road runs over folders that already hold files at its paths: a finished road
        // replaces them, one that fails or stops leaves them as they were and nothing else.
        QFETCH(int, road);
        QFETCH(bool, undecodable);
        QFETCH(int, stopAfter);
        QFETCH(QStringList, files);
        QTemporaryDir out;
        // Files at the GIF, WebP and two still paths, made readable and writable by the owner
        // only, so a replacing run must carry over those permissions.
        const QStringList earlier{"out.gif", "out.webp", "out_1.png", "out_3.png"};
        for (const QString &name : earlier) {
            QVERIFY(ImageFixtures::writeBytes(out.filePath(name), kEarlier));
            QVERIFY(QFile::setPermissions(out.filePath(name),
                                          QFile::ReadOwner | QFile::WriteOwner));
        }

        QList<int> progress;
        const Result result = runRoad(Road(road), undecodable ? broken() : good(), out.path(),
                                      nullptr, stopAfter, &progress);
        QTEST(result, "result");
        QTEST(progress, "progress");
        // Every run ends with the four earlier names plus what it wrote: six names for stills,
        // still four for GIF or WebP.
        QStringList expected = earlier + files;
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(entries(out.path()), expected);
        for (const QString &name : earlier) {
            // The 0x7777 mask keeps the owner, user, group and other bits, so the check also
            // demands that group and others have no access.
            const QString file = out.filePath(name);
            // A replaced file keeps the permissions it had.
            QCOMPARE(QFileInfo(file).permissions() & 0x7777,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
            // A file this run did not write keeps its earlier bytes.
            if (!files.contains(name))
                QCOMPARE(BrvTest::fileContents(file), kEarlier);
        }
        for (const QString &name : files) {
            QImageReader reader(out.filePath(name));
            const QImage frame = reader.read();
            QCOMPARE(frame.size(), QSize(kWidth, kHeight));
            // Only GIF and PNG outputs are checked for colour; out_3.png gives mid(4, 1) = 3, so
            // frame index 2, blue, while out.gif must show its first frame, red.
            if (name == QLatin1String("out.gif") || name.endsWith(QLatin1String(".png")))
                QCOMPARE(frame.pixelColor(5, 5),
                         kColors.at(name.endsWith(QLatin1String(".png"))
                                        ? name.mid(4, 1).toInt() - 1
                                        : 0));
        }
    }

    // A writer killed half-way, at any frame, leaves the folder as it was: the files that were
    // there, untouched, and nothing of its own, hidden or not. Until then each output waits
    // in files that have no name.
    void killedWriterLeavesNothing_data()
    {
        QTest::addColumn<QString>("road");
        // holdAt is the frame the helper stops at; waiting is how many unnamed files it must hold
        // open there, which grows with the frame for stills but stays one for an animation.
        QTest::addColumn<int>("holdAt");
        QTest::addColumn<int>("waiting");
        QTest::newRow("GIF, after the first frame") << "gif" << 1 << 1;
        QTest::newRow("GIF, before the last frame") << "gif" << 3 << 1;
        QTest::newRow("WebP, after the first frame") << "webp" << 1 << 1;
        QTest::newRow("WebP, before the last frame") << "webp" << 3 << 1;
        QTest::newRow("PNG frames, after the first") << "stills" << 1 << 1;
        QTest::newRow("PNG frames, before the last") << "stills" << 3 << 3;
    }
    void killedWriterLeavesNothing()
    {
        QFETCH(QString, road);
        QFETCH(int, holdAt);
        QFETCH(int, waiting);
        QTemporaryDir out;
        const QStringList earlier{"out.gif", "out.webp", "out_1.png", "out_3.png"};
        for (const QString &name : earlier)
            QVERIFY(ImageFixtures::writeBytes(out.filePath(name), kEarlier));

        // Opening the folder with O_TMPFILE shows whether it can hold files without a name before
        // the test relies on them.
        const int probe = open(QFile::encodeName(out.path()).constData(), O_TMPFILE | O_WRONLY,
                               0600);
        if (probe < 0)
            QSKIP("the file system of the temporary folder gives no files without a name");
        close(probe);

        QProcess writer;
        // The helper runs the given road over the good source and is expected to print holding
        // once it has stopped at holdAt.
        writer.start(QStringLiteral(BRV_FRAMEWRITER_HELPER),
                     {road, good(), out.path(), QString::number(holdAt)});
        QVERIFY(writer.waitForStarted());
        QByteArray said;
        // Reads until a whole line has arrived, or until a minute passes with no output.
        while (!said.contains('\n') && writer.waitForReadyRead(60000))
            said += writer.readAllStandardOutput();
        QCOMPARE(said, QByteArray("holding\n"));

        // What the writer holds open in the folder, each file once.
        const QString descriptors = QStringLiteral("/proc/%1/fd").arg(writer.processId());
        QSet<ino_t> unnamed;
        int named = 0;
        const auto fds =
            QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : fds) {
            const QByteArray path = QFile::encodeName(descriptors + QLatin1Char('/') + fd);
            char target[4096];
            // A failed readlink gives -1, which is clamped to 0, so the link is empty and the
            // entry is skipped below.
            const ssize_t length = readlink(path.constData(), target, sizeof target - 1);
            const QString link =
                QFile::decodeName(QByteArray(target, int(qMax<ssize_t>(length, 0))));
            struct stat file;
            // Only descriptors whose target lies in the output folder count; stat through the fd
            // path reaches the open file even when it has no name.
            if (!link.startsWith(out.path() + QLatin1Char('/'))
                || stat(path.constData(), &file) != 0)
                continue;
            // A target ending in (deleted) is an open file with no name in the folder; counting
            // inodes in a set makes a file opened twice count once.
            if (link.endsWith(QLatin1String(" (deleted)")))
                unnamed.insert(file.st_ino);
            else
                ++named;
        }
        // A kill ends the writer at once, so its exit must read as a crash.
        writer.kill();
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        // The writer held nothing under a name, only the expected number of unnamed files.
        QCOMPARE(named, 0);
        QCOMPARE(unnamed.size(), waiting);

        // After the kill the folder lists only the four earlier files, each with its earlier
        // bytes.
        QCOMPARE(entries(out.path()), earlier);
        for (const QString &name : earlier)
            QCOMPARE(BrvTest::fileContents(out.filePath(name)), kEarlier);
    }

    // Every frame of a long animation waits for the last with a descriptor of its own: past
    // the soft limit of open files the writer takes what the hard limit allows, and at the
    // hard limit the frames written so far take their paths before it goes on.
    void framesBeyondTheOpenFileLimit_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::newRow("soft limit") << "soft";
        QTest::newRow("hard limit") << "hard";
    }
    void framesBeyondTheOpenFileLimit()
    {
        QFETCH(QString, limit);
        constexpr int kFrames = 40;
        constexpr int kSpare = 12;
        QTemporaryDir out;
        const QString source = out.filePath(QStringLiteral("long.gif"));
        QVERIFY(AnimationFixtures::stickerGif(source, kFrames, QSize(32, 16)));
        QProcess writer;
        writer.start(QStringLiteral(BRV_FRAMEWRITER_HELPER),
                     {QStringLiteral("stills"), source, out.path(), QStringLiteral("0"), limit,
                      QString::number(kSpare)});
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        // On failure, the last 2000 characters of the helper's error output become the message.
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().right(2000).constData());
        // The source sits in the output folder, so it is listed beside the forty stills.
        QStringList expected{QStringLiteral("long.gif")};
        const QList<QImage> frames = AnimationFixtures::stickerFrames(kFrames, QSize(32, 16));
        for (int k = 0; k < kFrames; ++k) {
            const QString name = QStringLiteral("out_%1.png").arg(k + 1);
            expected << name;
            // Premultiplied, every transparent pixel is alike whatever colour it keeps.
            QCOMPARE(QImage(out.filePath(name))
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     frames.at(k).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        // Sorted so that the list lines up with the name-ordered folder listing.
        expected.sort();
        QCOMPARE(entries(out.path()), expected);
    }

    void everyFrameGoesThroughTheEngine()
    {
        IQBatchSettings settings;
        settings.rotateMode = 2; // a quarter turn shows in every frame's size
        IQConvertEngine engine(&settings);
        QTemporaryDir out;
        QList<int> progress;
        QCOMPARE(runRoad(Stills, good(), out.path(), &engine, 0, &progress), Result::Written);
        // A quarter turn swaps the sides: each 32x24 frame becomes 24x32.
        for (int k = 1; k <= kColors.size(); ++k)
            QCOMPARE(QImage(out.filePath(QStringLiteral("out_%1.png").arg(k))).size(),
                     QSize(kHeight, kWidth));
    }

    // The memory of a source decoded before serves the next first frame of about its size,
    // and shows nothing of that source where the next decoder stops short.
    void frameMemoryIsReusedEmpty_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("reused");
        QTest::newRow("same size") << QSize(64, 48) << true;
        QTest::newRow("a little smaller") << QSize(60, 48) << true;
        QTest::newRow("far smaller") << QSize(16, 12) << false;
        QTest::newRow("larger") << QSize(64, 64) << false;
    }
    void frameMemoryIsReusedEmpty()
    {
        QFETCH(QSize, size);
        QFETCH(bool, reused);
        const QString red = sources.filePath(QStringLiteral("red.bmp"));
        // The first source fills the shared memory with red, so any red seen later came from it.
        QVERIFY(ImageFixtures::bmp24(red, BrvTest::solidImage(64, 48, Qt::red)));
        // Its headers and a third of its rows.
        const QString cut = sources.filePath(QStringLiteral("cut.bmp"));
        // For 64x48 the cut keeps 54 + 192 × 16 = 3126 bytes, sixteen of the forty-eight rows.
        QVERIFY(ImageFixtures::bmp24(cut, BrvTest::solidImage(size.width(), size.height(),
                                                               Qt::blue),
                                     54 + size.width() * 3 * (size.height() / 3)));

        // One memory, handed to both pipelines in turn.
        const std::shared_ptr<IQFramePipeline::FrameMemory> memory =
            IQFramePipeline::makeFrameMemory();
        const uchar *bits = nullptr;
        {
            // The first pipeline and its image end with this scope; only the address of their
            // decoded bits is kept for the comparison.
            IQFramePipeline first(red);
            first.setFrameMemory(memory);
            QVERIFY(first.open());
            const QImage image = first.readFirstFrame();
            QCOMPARE(image.pixelColor(63, 47), QColor(Qt::red));
            bits = image.constBits();
        }
        IQFramePipeline second(cut);
        second.setFrameMemory(memory);
        QVERIFY(second.open());
        const QImage image = second.readFirstFrame();
        // Some readers give nothing for a truncated bitmap, which leaves nothing to check.
        if (image.isNull())
            QSKIP("the image reader gives nothing of a cut bitmap");
        QCOMPARE(image.size(), size);
        // The same size and a slightly smaller one expect the very same buffer; far smaller and
        // larger sizes expect a fresh one.
        if (reused)
            QCOMPARE(image.constBits(), bits);
        // Every pixel, decoded or not, must differ from the red left behind by the first source.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixelColor(x, y) != QColor(Qt::red));
        }
    }

    void turnedPhotoKeepsItsProfile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("orientation");
        // Both formats, each with all eight orientation values.
        for (const QString format : {"jpg", "webp"}) {
            for (int orientation = 1; orientation <= 8; ++orientation)
                QTest::addRow("%s %d", qPrintable(format), orientation) << format << orientation;
        }
    }
    // A photo is read upright, exactly as Qt's reader turns it, with the colour profile that
    // Qt's quarter turn drops.
    void turnedPhotoKeepsItsProfile()
    {
        QFETCH(QString, format);
        QFETCH(int, orientation);
        QImage picture = BrvTest::gradientImage(24, 16, QImage::Format_RGB32);
        picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        const QString path = sources.filePath("turned." + format);
        // The WebP fixture is given the AdobeRGB profile as ICC bytes along with the orientation.
        QVERIFY(format == "jpg" ? ImageFixtures::jpegWithOrientation(path, picture, orientation)
                                : ImageFixtures::webpWithMetadata(path, picture, orientation,
                                                                  picture.colorSpace().iccProfile()));
        QImageReader reader(path);
        // Qt's own auto-transforming reader gives the expected upright pixels, format and
        // metadata.
        reader.setAutoTransform(true);
        const QImage expected = reader.read();
        QVERIFY(!expected.isNull());

        IQFramePipeline pipeline(path);
        QVERIFY(pipeline.open());
        const QImage first = pipeline.readFirstFrame();
        IQFramePipeline again(path);
        QVERIFY(again.open());
        // The first frame and frame 0 from a fresh pipeline are two routes, and each must match
        // Qt's result.
        for (const QImage &read : {first, again.readFrameAt(0)}) {
            QCOMPARE(read.format(), expected.format());
            QVERIFY(read == expected);
            QCOMPARE(read.dotsPerMeterX(), expected.dotsPerMeterX());
            QCOMPARE(read.textKeys(), expected.textKeys());
            // The profile is checked against the one that was written, not against what Qt's
            // reader kept.
            QCOMPARE(read.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
        }
    }

    void sourceOfNoPixelsIsUnreadable()
    {
        // Four zero bytes pass for an image of no pixels, which no frame can be read from.
        const QString path = sources.filePath(QStringLiteral("four.heic"));
        QVERIFY(ImageFixtures::writeBytes(path, QByteArray(4, '\0')));
        IQFramePipeline pipeline(path);
        // Whether open succeeds is not checked; only the frame must come out null.
        pipeline.open();
        QVERIFY(pipeline.readFirstFrame().isNull());
    }
};

QTEST_MAIN(tst_FramePipeline)
#include "tst_framepipeline.moc"
