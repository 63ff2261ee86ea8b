/*
 * Tests the batch worker that converts a list of source files into images in an output folder,
 * with naming, failures, animation, overwrite, stop and pool size each checked from outside. Each
 * test function and data row gets a fresh temporary root with a sources' folder "in", an output
 * folder "out %1" and a settings record. makeSource builds each source from its name, and
 * runWorker runs the worker on the test thread and returns its signals as text. Results are then
 * checked against the sorted file list of the output folder, the failures the worker reports and
 * the "File:" lines it logs. Tests about threading start the worker on its own thread instead and
 * wait on queued spies until it has deleted itself.
 */
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "QueuedSpy.h"
#include "GifStructure.h"
#include "settings/IQBatchSettings.h"
#include "imaging/IQConvertEngine.h"
#include "workers/IQConvertThread.h"
#include "writers/IQGifSavingHelper.h"
#include "ImageFixtures.h"

namespace {

// Colours of the three frames of the shared GIF, in order; animatedSource and framesAsStills
// compare each output frame's centre pixel against them one by one.
const QList<QColor> kFrameColors{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
// Colours of the four frames of the "undecodable" GIF; the fixture spoils one of them so that Qt's
// reader refuses it.
const QList<QColor> kFourColors{Qt::red, Qt::green, Qt::blue, Qt::yellow};
// Frame size of the shared GIF; (16, 12) is its centre pixel, which the frame checks read.
const QSize kFrameSize(32, 24);
// Size of the plain stills; stillToAnimationFormat checks that a one-frame WebP keeps it.
const QSize kPhotoSize(40, 30);
// The same canvas size and frame count build the sticker source and the reference frames that its
// GIF output is compared against.
const QSize kStickerSize(90, 40);
constexpr int kStickerFrames = 8;
// Bytes of a file that is no picture; they also fill files placed at output paths beforehand, so a
// byte comparison afterwards tells whether the worker replaced them.
const QByteArray kJunk("this is no picture at all\n");
// A hostile file is refused at once, not after minutes of decoding gigabytes or waiting on a
// pipe; the ceiling is wide for a sanitizer build on a busy machine.
constexpr qint64 kHostileFileMs = 30000;
// 512 MiB counted in KiB; a decoder that believed a 40,000 x 40,000 header at 4 bytes a pixel
// would need about 6.4 GB, far beyond it.
constexpr qint64 kHostileFileKiB = 512 * 1024;
// A 64 x 48 full-colour BMP cut after its headers and 20 of its rows.
constexpr int kBitmapCutInItsRows = 54 + 64 * 3 * 20;
// More sources at once than any of them needs, so that sources finish out of order.
constexpr int kWidePool = 8;

// Collects the "File:" lines of the debug log while it lives.
class FileLog
{
public:
    // Clears what an earlier FileLog collected, then installs handle and keeps the handler it
    // replaced, so that every other message still reaches it.
    FileLog()
    {
        lines().clear();
        previous = qInstallMessageHandler(&FileLog::handle);
    }
    // previous is a single static slot, so FileLog objects must not nest: an inner one would keep
    // the outer handler as previous, and the outer one would then never get the original handler
    // back.
    ~FileLog() { qInstallMessageHandler(previous); }

    // A function-local static, because handle is a static function that has no object to reach;
    // the lines stay readable until the next FileLog clears them.
    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    // A matching debug line is kept and swallowed, not passed on; every other message goes to the
    // earlier handler, and is dropped when there was none.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtDebugMsg && message.startsWith(QLatin1String("File:")))
            lines() << message;
        else if (previous)
            previous(type, context, message);
    }

    // An inline static, so that the static handle can reach it through a plain function pointer.
    static inline QtMessageHandler previous = nullptr;
};

// How a naming case sets up the record and the output folder; rows show only what differs.
struct Naming
{
    // The dot inside "photo.2021" checks that only the last suffix is replaced, as in
    // "photo.2021.jpg".
    QStringList sources{QStringLiteral("photo.2021.png")};
    int format = IQOutputFormat::Jpeg;
    bool renameEnabled = false;
    QString prefix;
    QString suffix;
    QString newName;
    int startNumber = 1;
    bool overwrite = false;
    // Names written with kJunk into the output folder before the run; those the run does not
    // replace must keep those bytes.
    QStringList existing;

    // Each builder returns *this, so rows chain them, as in
    // Naming().renamed(...).from(...).to(...).
    Naming &from(const QStringList &names) { sources = names; return *this; }
    Naming &to(int value) { format = value; return *this; }
    // Sets every naming field together and switches renaming on; a later disabled() switches only
    // the flag off and keeps the fields, which is what "rename off ignores its fields" relies on.
    Naming &renamed(const QString &pre, const QString &post, const QString &name = QString(),
                    int start = 1)
    {
        renameEnabled = true;
        prefix = pre;
        suffix = post;
        newName = name;
        startNumber = start;
        return *this;
    }
    Naming &disabled() { renameEnabled = false; return *this; }
    Naming &overwriting() { overwrite = true; return *this; }
    Naming &with(const QStringList &names) { existing = names; return *this; }
};

} // namespace

// Lets QTest::addColumn<Naming> and QFETCH carry the struct in a data row.
Q_DECLARE_METATYPE(Naming)

// Skips the row when its GIF sources cannot be made.
#define SKIP_WITHOUT_IMAGEMAGICK(names)                                                       \
    do {                                                                                       \
        if (lacksImageMagick(names))                                                           \
            QSKIP("ImageMagick makes the GIF sources; it is not installed");                   \
    } while (false)

class tst_ConvertThread : public QObject
{
    Q_OBJECT

private:
    // Made in init and removed in cleanup, so each test function and each row starts with empty
    // folders.
    std::unique_ptr<QTemporaryDir> root;
    // Not reset in cleanup, so the ImageMagick GIF is made once for the whole run and copied from
    // here.
    std::unique_ptr<QTemporaryDir> gifCache;
    // The worker reads this record through a raw pointer, so any change made before runWorker
    // reaches the run.
    std::unique_ptr<IQBatchSettings> settings;
    QString inDir;
    // Some tests set this to inDir, so that out() and outputs() look at the sources' own folder.
    QString outDir;

    QString in(const QString &name) const { return inDir + QLatin1Char('/') + name; }
    QString out(const QString &name) const { return outDir + QLatin1Char('/') + name; }

    // Files only, sorted by name, so that tests compare against sorted lists; hidden files are
    // left out, and tests that must see them list the folder with QDir::Hidden themselves.
    QStringList outputs() const { return QDir(outDir).entryList(QDir::Files, QDir::Name); }

    // Makes a source by its name: "junk" in it gives a file that is no picture, "fifo" a named
    // pipe, "claims" a PNG whose header claims 40,000 x 40,000 pixels, "canvas" an animated
    // WebP whose canvas claims 16,383 x 16,383, "tiny" a 12 x 12 still, "cut" a BMP that
    // ends inside its pixel rows, a ".heic" is four zero bytes; "torn40" and "torn90" a JPEG
    // photo cut at 40 % or 90 % of its bytes, "noend" one without its end-of-image marker,
    // "trailing" one with bytes after it; a "sticker" GIF or WebP is a red disc moving over a
    // transparent canvas; a truncated GIF loses part of its last frame, an
    // "undecodable" one has four frames of which Qt refuses the third, any other GIF has three
    // frames, "big" and "medium" give photos of grain, the rest are 40 x 30 stills.
    QString makeSource(const QString &name)
    {
        // The checks go in order and the first match wins: "junk.gif" is junk before it can be a
        // GIF, "undecodable" comes before the plain ".gif" case, and "truncated.gif" or
        // "truncated.png" first becomes an ordinary source that is cut afterwards.
        const QString path = in(name);
        bool made = false;
        if (name.contains(QLatin1String("junk")))
            made = ImageFixtures::writeBytes(path, kJunk);
        else if (name.contains(QLatin1String("fifo")))
            made = ImageFixtures::fifo(path);
        else if (name.contains(QLatin1String("claims")))
            made = ImageFixtures::pngWithClaimedSize(path, 40000, 40000);
        else if (name.contains(QLatin1String("canvas")))
            made = ImageFixtures::animatedWebpWithClaimedCanvas(path, 16383, 16383);
        else if (name.contains(QLatin1String("tiny")))
            made = BrvTest::gradientImage(12, 12).save(path);
        else if (name.endsWith(QLatin1String(".heic")))
            made = ImageFixtures::writeBytes(path, QByteArray(4, '\0'));
        else if (name.contains(QLatin1String("undecodable")))
            made = ImageFixtures::gifWithUndecodableFrame(path, kFourColors, {20, 20, 20, 20},
                                                          kFrameSize.width(),
                                                          kFrameSize.height(), 2);
        else if (name.startsWith(QLatin1String("torn")) || name.startsWith(QLatin1String("noend"))
                 || name.startsWith(QLatin1String("trailing")))
            made = ImageFixtures::photoJpeg(
                path, 160, 120,
                name.startsWith(QLatin1String("torn40"))   ? ImageFixtures::JpegDamage::CutAt40
                : name.startsWith(QLatin1String("torn90")) ? ImageFixtures::JpegDamage::CutAt90
                : name.startsWith(QLatin1String("noend"))  ? ImageFixtures::JpegDamage::NoEndMarker
                                                           : ImageFixtures::JpegDamage::TrailingBytes);
        else if (name.contains(QLatin1String("sticker")))
            made = name.endsWith(QLatin1String(".gif"))
                       ? AnimationFixtures::stickerGif(path, kStickerFrames, kStickerSize)
                       : AnimationFixtures::stickerWebp(path, kStickerFrames, kStickerSize);
        else if (name.contains(QLatin1String("cut")))
            made = ImageFixtures::bmp24(path, BrvTest::solidImage(64, 48, Qt::blue),
                                        kBitmapCutInItsRows);
        else if (name.endsWith(QLatin1String(".gif")))
            made = QFile::copy(threeFrameGif(), path);
        else if (name.contains(QLatin1String("big")) || name.contains(QLatin1String("medium")))
            made = BrvTest::noiseImage(name.contains(QLatin1String("big")) ? 1200 : 600,
                                       name.contains(QLatin1String("big")) ? 900 : 450,
                                       quint32(qHash(name)))
                       .save(path);
        else
            made = BrvTest::gradientImage(kPhotoSize.width(), kPhotoSize.height())
                       .save(path, QFileInfo(path).suffix().isEmpty() ? "PNG" : nullptr);
        if (made && name.contains(QLatin1String("truncated"))) {
            // Cut inside the last frame's image data: the reader still counts three frames.
            const QString whole = path + QStringLiteral(".whole");
            // The whole file is moved aside, its first size minus 30 bytes copied back under the
            // original name, and the whole one removed, so only the cut file is left among the
            // sources.
            made = QFile::rename(path, whole)
                   && ImageFixtures::truncatedCopy(whole, path, int(QFileInfo(whole).size()) - 30)
                   && QFile::remove(whole);
        }
        // qFail marks the test failed without leaving it, so the path is still returned and the
        // caller goes on with a source that does not exist.
        if (!made)
            QTest::qFail(qPrintable(QStringLiteral("could not make ") + path), __FILE__, __LINE__);
        return path;
    }

    // One three-frame GIF for the whole run, made once: ImageMagick takes seconds to start.
    QString threeFrameGif()
    {
        // Made on the first call only; if ImageMagick fails, the partial file is removed, so each
        // later QFile::copy fails and makeSource reports it.
        if (!gifCache) {
            gifCache = std::make_unique<QTemporaryDir>();
            const QString gif = gifCache->filePath(QStringLiteral("three.gif"));
            if (!ImageFixtures::gifWithFrames(gif, kFrameColors, {20, 20, 20},
                                              kFrameSize.width(), kFrameSize.height()))
                QFile::remove(gif);
        }
        // The path comes back whether or not the file exists; a failed copy from it is what
        // surfaces the problem.
        return gifCache->filePath(QStringLiteral("three.gif"));
    }

    // True when a source of these names needs ImageMagick, which is missing.
    static bool lacksImageMagick(const QStringList &names)
    {
        // ImageMagick counts as installed when this one executable exists; then no row is skipped.
        if (QFileInfo(QStringLiteral("/usr/bin/convert")).isExecutable())
            return false;
        for (const QString &name : names) {
            // Junk and FIFO sources are written without ImageMagick, so GIF names containing them
            // do not force a skip.
            if (name.endsWith(QLatin1String(".gif")) && !name.contains(QLatin1String("junk"))
                && !name.contains(QLatin1String("fifo")))
                return true;
        }
        return false;
    }

    // The paths come back in the order of the names, which is the order the worker receives them.
    QStringList makeSources(const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths << makeSource(name);
        return paths;
    }

    // Runs a worker over files on this thread and returns its signals as text, in order.
    // The hook sees the worker before the run with index -1, then at every converting().
    QStringList runWorker(const QStringList &files,
                          const std::function<void(IQConvertThread *, int)> &hook = {},
                          QStringList *failures = nullptr)
    {
        // The worker is a local object and run() is called directly instead of start(), so the
        // work happens on this thread and the call returns only when the run is over.
        IQConvertThread worker;
        worker.files = files;
        worker.settings = settings.get();
        // The engine is built over the same record as the worker, so both see one set of settings.
        worker.engine = std::make_unique<IQConvertEngine>(settings.get());
        QStringList events;
        // Each signal becomes one line, such as "start 3", "converting 1 junk.jpg" or "end
        // a.png,junk.jpg,b.bmp".
        connect(&worker, &IQConvertThread::convertStart, this,
                [&](int count) { events << QStringLiteral("start %1").arg(count); });
        connect(&worker, &IQConvertThread::converting, this, [&](int index, const QString &file) {
            events << QStringLiteral("converting %1 ").arg(index) + QFileInfo(file).fileName();
            if (hook)
                hook(&worker, index);
        });
        // File names are joined with commas, so an empty list gives "end " with its trailing
        // space, as the "empty list" row expects.
        connect(&worker, &IQConvertThread::convertEnd, this, [&](const QStringList &list) {
            QStringList names;
            for (const QString &file : list)
                names << QFileInfo(file).fileName();
            events << QStringLiteral("end ") + names.join(QLatin1Char(','));
        });
        // The call with index -1 comes before any work, so a hook can set poolSize or call stop()
        // before the first source.
        if (hook)
            hook(&worker, -1);
        worker.run();
        if (failures)
            *failures = describe(worker.failures());
        return events;
    }

    // Each failure as "file name: reason".
    static QStringList describe(const QList<IQConvertThread::Failure> &failures)
    {
        // The text of reason n is entry n of this list; a reason outside it gives an empty string
        // through value().
        static const QStringList kReasons{"read", "write", "too small for GIF", "too large",
                                          "damaged"};
        QStringList lines;
        for (const IQConvertThread::Failure &failure : failures)
            lines << QFileInfo(failure.source).fileName() + QStringLiteral(": ")
                         + kReasons.value(failure.reason);
        return lines;
    }

    // Only the first image is read: the file counts as an image when that decodes.
    static bool isImage(const QString &path) { return !QImageReader(path).read().isNull(); }

    // Every file of a folder by name, with its bytes.
    static QMap<QString, QByteArray> folderContents(const QString &folder)
    {
        QMap<QString, QByteArray> contents;
        // Hidden files are included, so a temporary file left by a run shows up when two folders
        // are compared.
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &name : names)
            contents.insert(name, BrvTest::fileContents(folder + QLatin1Char('/') + name));
        return contents;
    }

    // True when every frame the file claims decodes, which a file cut short does not.
    static bool decodesFully(const QString &path)
    {
        QImageReader reader(path);
        // A reader that reports no image count still has one image read, so a file that does not
        // decode at all fails too.
        const int frames = qMax(1, reader.imageCount());
        for (int k = 0; k < frames; ++k) {
            if (reader.read().isNull())
                return false;
        }
        return true;
    }

    // The output folder holds exactly kept and written, and every written file is an image.
    void checkOutputs(const QStringList &kept, const QStringList &written) const
    {
        // A kept name may also be written, when overwrite replaced it, so duplicates are removed;
        // only written names are read as images, because kept files hold kJunk.
        QStringList all = kept + written;
        all.removeDuplicates();
        all.sort();
        // A failed QCOMPARE leaves only this helper, so a caller that goes on after it checks
        // QTest::currentTestFailed, as naming does.
        QCOMPARE(outputs(), all);
        for (const QString &name : written)
            QVERIFY2(isImage(out(name)), qPrintable(name));
    }

private slots:

    void init()
    {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        // A "%1" in a folder name must reach the output path as it is. (The sources' folder
        // has none: ImageMagick, which makes the GIFs, reads it as a frame-number pattern.)
        inDir = root->filePath(QStringLiteral("in"));
        outDir = root->filePath(QStringLiteral("out %1"));
        QVERIFY(QDir().mkpath(inDir));
        QVERIFY(QDir().mkpath(outDir));
        // A fresh record with only the output folder set; each test sets the format, naming and
        // overwrite it needs.
        settings = std::make_unique<IQBatchSettings>();
        settings->outputDir = outDir;
    }

    void cleanup()
    {
        // gifCache is left alone, so the shared GIF survives from one test to the next.
        settings.reset();
        root.reset();
    }

    void signalOrder_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("written");
        // An empty list still gives a start with count 0 and an end, with no converting in
        // between.
        QTest::newRow("empty list") << QStringList() << QStringList{"start 0", "end "}
                                    << QStringList();
        QTest::newRow("one unreadable file")
            << QStringList{"junk.png"}
            << QStringList{"start 1", "converting 0 junk.png", "end junk.png"} << QStringList();
        // A file that does not exist is still announced and listed in the end signal; it only
        // leaves no output.
        QTest::newRow("one missing file")
            << QStringList{"absent.jpg"}
            << QStringList{"start 1", "converting 0 absent.jpg", "end absent.jpg"}
            << QStringList();
        // A file that cannot be read sits between two that can: both of those are written, and the
        // events stay in source order.
        QTest::newRow("unreadable between readable files")
            << QStringList{"a.png", "junk.jpg", "b.bmp"}
            << QStringList{"start 3", "converting 0 a.png", "converting 1 junk.jpg",
                           "converting 2 b.bmp", "end a.png,junk.jpg,b.bmp"}
            << QStringList{"a.jpg", "b.jpg"};
    }
    void signalOrder()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, events);
        QFETCH(QStringList, written);
        SKIP_WITHOUT_IMAGEMAGICK(sources);
        QStringList files;
        for (const QString &name : sources)
            files << (name.startsWith(QLatin1String("absent")) ? in(name) : makeSource(name));
        QCOMPARE(runWorker(files), events);
        QCOMPARE(outputs(), written);
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("percent"); // resize by percentage when above 0
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<QStringList>("written");
        const int jpeg = IQOutputFormat::Jpeg;
        // The longest name a file system takes: its WebP output is one byte longer.
        const QString longest = QString(251, QLatin1Char('x')) + QStringLiteral(".png");
        // 246 characters and ".png" make 250 bytes, and the GIF output "ggg….gif" is the same
        // length, so it fits the limit and must be written with no failure.
        const QString longGif = QString(246, QLatin1Char('g')) + QStringLiteral(".png");

        // Each row: sources, output format, resize percentage, the failures expected in order, and
        // the files expected in the output folder.
        QTest::newRow("clean batch") << QStringList{"a.png", "b.jpg"} << jpeg << 0
                                     << QStringList() << QStringList{"a.jpg", "b.jpg"};
        QTest::newRow("one broken file among three photos")
            << QStringList{"a.png", "junk.jpg", "b.bmp", "c.jpg"} << jpeg << 0
            << QStringList{"junk.jpg: read"} << QStringList{"a.jpg", "b.jpg", "c.jpg"};
        // Failures come in source order: junk2.png before absent.jpg, whatever their reasons.
        QTest::newRow("in source order")
            << QStringList{"junk2.png", "a.png", "absent.jpg"} << jpeg << 0
            << QStringList{"junk2.png: read", "absent.jpg: read"} << QStringList{"a.jpg"};
        // The 12 x 12 still is refused only for GIF output, and the 40 x 30 a.png beside it is
        // still written.
        QTest::newRow("12 x 12 to GIF") << QStringList{"tiny.png", "a.png"}
                                        << int(IQOutputFormat::Gif) << 0
                                        << QStringList{"tiny.png: too small for GIF"}
                                        << QStringList{"a.gif"};
        // A PNG whose header claims 40,000 x 40,000 is refused as too large, and the time and
        // memory checks below show it was refused before being decoded.
        QTest::newRow("header claims 40,000 x 40,000")
            << QStringList{"claims.png", "a.png"} << jpeg << 0
            << QStringList{"claims.png: too large"} << QStringList{"a.jpg"};
        QTest::newRow("canvas claims 16,383 x 16,383")
            << QStringList{"canvas.webp"} << int(IQOutputFormat::Webp) << 0
            << QStringList{"canvas.webp: too large"} << QStringList();
        // At 100,000 % the 40 x 30 source would become 40,000 x 30,000, so the resize is refused
        // as too large and nothing is written.
        QTest::newRow("resize beyond the largest image")
            << QStringList{"a.png"} << jpeg << 100000 << QStringList{"a.png: too large"}
            << QStringList();
        // A read from a named pipe with no writer would block; the row requires a read failure
        // within kHostileFileMs and the next source converted.
        QTest::newRow("a FIFO returns at once") << QStringList{"fifo.gif", "a.png"} << jpeg << 0
                                                << QStringList{"fifo.gif: read"}
                                                << QStringList{"a.jpg"};
        // Sniffed as a WBMP of no pixels, which the reader cannot decode.
        QTest::newRow("4-byte HEIC") << QStringList{"four.heic", "a.png"} << jpeg << 0
                                     << QStringList{"four.heic: read"} << QStringList{"a.jpg"};
        // A BMP that ends inside its pixel rows counts as a read failure, not as damaged.
        QTest::newRow("BMP cut in its pixel rows") << QStringList{"cut.bmp"} << jpeg << 0
                                                   << QStringList{"cut.bmp: read"}
                                                   << QStringList();
        // A photo cut in its scan data decodes into a partly grey picture without an error.
        const QStringList torn{"torn40.jpg", "noend.jpg", "torn90.jpg", "trailing.jpg"};
        // Cut at 40 % or at 90 %, the photo is reported damaged; without its end marker or with
        // bytes after it, it still converts under its own name.
        const QStringList tornFailures{"torn40.jpg: damaged", "torn90.jpg: damaged"};
        QTest::newRow("torn JPEGs to JPEG") << torn << jpeg << 0 << tornFailures
                                            << QStringList{"noend.jpg", "trailing.jpg"};
        QTest::newRow("torn JPEGs to WebP") << torn << int(IQOutputFormat::Webp) << 0
                                            << tornFailures
                                            << QStringList{"noend.webp", "trailing.webp"};
        // The PNG loses its last 30 bytes and fails as unreadable, while a.png still converts.
        QTest::newRow("PNG cut inside its image data")
            << QStringList{"truncated.png", "a.png"} << int(IQOutputFormat::Webp) << 0
            << QStringList{"truncated.png: read"} << QStringList{"a.webp"};
        // 251 characters and ".webp" make 256 bytes, one more than a name may have, so writing
        // fails and the worker reports "write".
        QTest::newRow("output name the file system refuses")
            << QStringList{longest} << int(IQOutputFormat::Webp) << 0
            << QStringList{longest + QStringLiteral(": write")} << QStringList();
        QTest::newRow("GIF name of 250 bytes") << QStringList{longGif} << int(IQOutputFormat::Gif)
                                               << 0 << QStringList()
                                               << QStringList{QString(246, QLatin1Char('g'))
                                                              + QStringLiteral(".gif")};
    }
    void failuresAreReported()
    {
        QFETCH(QStringList, sources);
        QFETCH(int, format);
        QFETCH(int, percent);
        QFETCH(QStringList, failures);
        QFETCH(QStringList, written);
        // The row's output format goes into the record that runWorker hands the worker.
        settings->format = format;
        if (percent > 0) {
            // The row's percentage goes in with resize mode 2; rows with 0 leave resizing as the
            // fresh record has it.
            settings->resizeMode = 2;
            settings->resizePercent = percent;
        }
        QStringList files;
        for (const QString &name : sources)
            files << (name.startsWith(QLatin1String("absent")) ? in(name) : makeSource(name));

        // A file that would block or allocate gigabytes is refused before it is decoded.
        QElapsedTimer timer;
        timer.start();
        // The peak is a high-water mark, so its growth over the run bounds the most memory any
        // source made the worker take.
        const qint64 peakBefore = BrvTest::peakMemoryKiB();
        QStringList reported;
        runWorker(files, {}, &reported);
        QVERIFY2(timer.elapsed() < kHostileFileMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(BrvTest::peakMemoryKiB() - peakBefore < kHostileFileKiB);

        // Reasons and order both must match, as describe wrote them.
        QCOMPARE(reported, failures);
        // Nothing lay in the output folder before, so it must hold exactly the written files, each
        // one an image.
        checkOutputs({}, written);
    }

    void cutBitmapShowsNothingOfTheSourceBefore()
    {
        // One size, so that the second file is decoded into the memory of the first.
        settings->format = IQOutputFormat::Png;
        // A red BMP of the same 64 x 48 size as the blue cut one, converted first so that a decode
        // buffer reused without clearing would show red in the second output.
        const QString red = in(QStringLiteral("red.bmp"));
        QVERIFY(ImageFixtures::bmp24(red, BrvTest::solidImage(64, 48, Qt::red)));
        const QString cut = makeSource(QStringLiteral("cut.bmp"));
        QStringList reported;
        runWorker({red, cut}, {}, &reported);

        const QImage first(out(QStringLiteral("red.png")));
        // The bottom-right pixel checks that the red output was written whole.
        QCOMPARE(first.pixelColor(63, 47), QColor(Qt::red));
        const QImage second(out(QStringLiteral("cut.png")));
        // Either outcome passes: the cut BMP is written with no red pixel at all, or it is not
        // written and is reported as a read failure.
        if (!second.isNull()) {
            for (int y = 0; y < second.height(); ++y) {
                for (int x = 0; x < second.width(); ++x)
                    QVERIFY(second.pixelColor(x, y) != QColor(Qt::red));
            }
        } else {
            QCOMPARE(reported, QStringList{"cut.bmp: read"});
        }
    }

    void naming_data()
    {
        QTest::addColumn<Naming>("naming");
        QTest::addColumn<QStringList>("written");

        // The junk sources fail and take no number, so the three readable ones become trip_7,
        // trip_8 and trip_9.
        const QStringList numbered{"one.png", "junk1.png", "two.jpg", "junk2.gif", "three.bmp"};
        QTest::newRow("rename off") << Naming() << QStringList{"photo.2021.jpg"};
        QTest::newRow("rename off ignores its fields")
            << Naming().renamed("a_", "_b", "trip", 7).disabled()
            << QStringList{"photo.2021.jpg"};
        // Renaming on with prefix, suffix and new name all empty leaves the name as it is.
        QTest::newRow("rename on, nothing set") << Naming().renamed("", "")
                                                << QStringList{"photo.2021.jpg"};
        // The prefix goes before the base name and the suffix after it, before the new extension:
        // "a_" + "photo.2021" + "_b" + ".jpg".
        QTest::newRow("prefix and suffix") << Naming().renamed("a_", "_b")
                                           << QStringList{"a_photo.2021_b.jpg"};
        QTest::newRow("new name counts readable sources from the start number")
            << Naming().renamed("", "", "trip", 7).from(numbered)
            << QStringList{"trip_7.jpg", "trip_8.jpg", "trip_9.jpg"};
        // With a new name the number comes after the suffix: "a_" + "trip" + "_b" + "_7".
        QTest::newRow("new name with prefix and suffix")
            << Naming().renamed("a_", "_b", "trip", 7) << QStringList{"a_trip_b_7.jpg"};
        // photo.2021.jpg and photo.2021_1.jpg exist and overwrite is off, so the first free
        // number, 2, is taken.
        QTest::newRow("numbered when overwrite is off")
            << Naming().with({"photo.2021.jpg", "photo.2021_1.jpg"})
            << QStringList{"photo.2021_2.jpg"};
        // With overwrite on, the existing photo.2021.jpg is replaced; it is in written, so its
        // bytes are not compared with kJunk.
        QTest::newRow("overwrite on takes the name")
            << Naming().overwriting().with({"photo.2021.jpg"}) << QStringList{"photo.2021.jpg"};
        // A GIF written as JPEG gives one still per frame, numbered from 1 after the base name.
        QTest::newRow("three frames as stills")
            << Naming().from({"photo.2021.gif"})
            << QStringList{"photo.2021_1.jpg", "photo.2021_2.jpg", "photo.2021_3.jpg"};
        // Only frame 1 collides with an existing file, so it alone takes a further number,
        // photo.2021_1_1.jpg; frames 2 and 3 keep their names.
        QTest::newRow("frame numbered when its name exists")
            << Naming().from({"photo.2021.gif"}).with({"photo.2021_1.jpg"})
            << QStringList{"photo.2021_1_1.jpg", "photo.2021_2.jpg", "photo.2021_3.jpg"};
        // b.gif is the second source and takes number 8, and its frames add their own numbers to
        // it; c.png then takes 9.
        QTest::newRow("frames keep their source's number")
            << Naming().renamed("", "", "trip", 7).from({"a.png", "b.gif", "c.png"})
                   .to(IQOutputFormat::Bmp)
            << QStringList{"trip_7.bmp", "trip_8_1.bmp", "trip_8_2.bmp", "trip_8_3.bmp",
                           "trip_9.bmp"};
        // To GIF or WebP the animation stays one file under the source's base name.
        QTest::newRow("animation as one GIF") << Naming().from({"photo.2021.gif"})
                                                     .to(IQOutputFormat::Gif)
                                              << QStringList{"photo.2021.gif"};
        QTest::newRow("animation as one WebP") << Naming().from({"photo.2021.gif"})
                                                      .to(IQOutputFormat::Webp)
                                               << QStringList{"photo.2021.webp"};
        // "%1" and "%3" reach the name literally, with no argument substitution: "%1" + "100%2" +
        // "%3" + ".jpg".
        QTest::newRow("percent signs kept")
            << Naming().renamed("%1", "%3").from({"100%2.png"}) << QStringList{"%1100%2%3.jpg"};
        // makeSource saves "noext" as PNG explicitly, and the output takes only the new extension.
        QTest::newRow("no suffix") << Naming().from({"noext"}).to(IQOutputFormat::Png)
                                   << QStringList{"noext.png"};
    }
    void naming()
    {
        QFETCH(Naming, naming);
        QFETCH(QStringList, written);
        // Only GIF sources need ImageMagick, so most rows run without it.
        SKIP_WITHOUT_IMAGEMAGICK(naming.sources);
        settings->format = naming.format;
        settings->renameEnabled = naming.renameEnabled;
        settings->prefix = naming.prefix;
        settings->suffix = naming.suffix;
        settings->newName = naming.newName;
        settings->startNumber = naming.startNumber;
        settings->overwrite = naming.overwrite;
        // Existing files are written before the sources are made, so the run meets them at its
        // first name.
        for (const QString &name : naming.existing)
            QVERIFY(ImageFixtures::writeBytes(out(name), kJunk));

        runWorker(makeSources(naming.sources));

        checkOutputs(naming.existing, written);
        // checkOutputs cannot end this function, so the test stops here after a failed listing
        // instead of comparing bytes of the wrong files.
        if (QTest::currentTestFailed())
            return;
        // A file that was there before and is not among the outputs must not have been touched.
        for (const QString &name : naming.existing) {
            if (!written.contains(name))
                QCOMPARE(BrvTest::fileContents(out(name)), kJunk);
        }
    }

    // Sources that share a base name, as cameras give one to a photo in every folder, each in
    // a folder of its own: every output takes the first free name, as the rule has it, in
    // source order; numbered frames and numbered stills meet in the same names.
    void sharedBaseNames_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QStringList>("written");

        QStringList fifty;
        QStringList fiftyNames{"photo.jpg"};
        // Sources 0/photo.png to 49/photo.png; the expected names are photo.jpg, then photo_1.jpg
        // to photo_49.jpg.
        for (int i = 0; i < 50; ++i) {
            fifty << QStringLiteral("%1/photo.png").arg(i);
            if (i > 0)
                fiftyNames << QStringLiteral("photo_%1.jpg").arg(i);
        }
        QTest::newRow("four named photo")
            << QStringList{"1/photo.png", "2/photo.png", "3/photo.png", "4/photo.png"}
            << QStringList() << false
            << QStringList{"photo.jpg", "photo_1.jpg", "photo_2.jpg", "photo_3.jpg"}
            << QStringList{"photo.jpg", "photo_1.jpg", "photo_2.jpg", "photo_3.jpg"};
        QTest::newRow("fifty named photo") << fifty << QStringList() << false << fiftyNames
                                           << fiftyNames;
        // photo.jpg, photo_1.jpg and photo_3.jpg exist, so the three sources take the first free
        // numbers: 2, 4 and 5.
        QTest::newRow("around numbered outputs already there")
            << QStringList{"1/photo.png", "2/photo.png", "3/photo.png"}
            << QStringList{"photo.jpg", "photo_1.jpg", "photo_3.jpg"} << false
            << QStringList{"photo_2.jpg", "photo_4.jpg", "photo_5.jpg"}
            << QStringList{"photo_2.jpg", "photo_4.jpg", "photo_5.jpg"};
        // 3/photo_1.png wants photo_1.jpg, which the second source has taken, so it gets
        // photo_1_1.jpg; the fourth source then takes photo_2.jpg.
        QTest::newRow("a source named like a numbered output")
            << QStringList{"1/photo.png", "2/photo.png", "3/photo_1.png", "4/photo.png"}
            << QStringList() << false
            << QStringList{"photo.jpg", "photo_1.jpg", "photo_1_1.jpg", "photo_2.jpg"}
            << QStringList{"photo.jpg", "photo_1.jpg", "photo_1_1.jpg", "photo_2.jpg"};
        // Traced in order: the first GIF's frames take photo_1 to photo_3; 2/photo.png takes
        // photo.jpg; 3/photo.png finds 1 to 3 taken and takes photo_4; 4/photo_1.png takes
        // photo_1_1; the second GIF's frames move to photo_1_2, photo_2_1 and photo_3_1. Only the
        // three stills are logged.
        QTest::newRow("frames and stills share their numbers")
            << QStringList{"1/photo.gif", "2/photo.png", "3/photo.png", "4/photo_1.png",
                           "5/photo.gif"}
            << QStringList() << false
            << QStringList{"photo.jpg", "photo_4.jpg", "photo_1_1.jpg"}
            << QStringList{"photo_1.jpg",   "photo_2.jpg",   "photo_3.jpg",
                           "photo.jpg",     "photo_4.jpg",   "photo_1_1.jpg",
                           "photo_1_2.jpg", "photo_2_1.jpg", "photo_3_1.jpg"};
        // Source 1 replaces the old photo.jpg and source 2 the old photo_1.jpg; source 3 may
        // replace neither, since this run wrote them, so it takes photo_2.jpg.
        QTest::newRow("overwrite replaces what is there, not what the run wrote")
            << QStringList{"1/photo.png", "2/photo.png", "3/photo.png"}
            << QStringList{"photo.jpg", "photo_1.jpg"} << true
            << QStringList{"photo.jpg", "photo_1.jpg", "photo_2.jpg"}
            << QStringList{"photo.jpg", "photo_1.jpg", "photo_2.jpg"};
    }
    void sharedBaseNames()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, existing);
        QFETCH(bool, overwrite);
        QFETCH(QStringList, logged);
        QFETCH(QStringList, written);
        SKIP_WITHOUT_IMAGEMAGICK(sources);
        settings->format = IQOutputFormat::Jpeg;
        settings->overwrite = overwrite;
        for (const QString &name : existing)
            QVERIFY(ImageFixtures::writeBytes(out(name), kJunk));
        // Each source lies in a numbered folder of its own, so that several can share one file
        // name.
        for (const QString &name : sources)
            QVERIFY(QDir(inDir).mkpath(QFileInfo(name).path()));
        QStringList expected;
        // Each expected line is "File:" followed by the output path in double quotes.
        for (const QString &name : logged)
            expected << QStringLiteral("File: \"") + out(name) + QLatin1Char('"');

        const QStringList files = makeSources(sources);
        // The log starts after the sources are made, so only lines of the run itself are
        // collected.
        FileLog log;
        runWorker(files);
        QCOMPARE(FileLog::lines(), expected);
        // With overwrite on, the existing names are among those written, so no file is kept
        // unchanged beside them.
        checkOutputs(overwrite ? QStringList() : existing, written);
    }

    void animatedSource_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("tolerance");
        // WebP keeps the 250 ms delay exactly, but its colours are lossy and may be off by up to
        // 40.
        QTest::newRow("GIF to WebP") << int(IQOutputFormat::Webp) << 250 << 250 << 40;
        // GIF stores delays in hundredths of a second: 55 ms becomes 5 and is read back as 50 ms;
        // the colours are exact.
        QTest::newRow("GIF to GIF, 55 ms gives 5 hundredths")
            << int(IQOutputFormat::Gif) << 55 << 50 << 0;
    }
    void animatedSource()
    {
        QFETCH(int, format);
        QFETCH(int, duration);
        QFETCH(int, delay);
        QFETCH(int, tolerance);
        SKIP_WITHOUT_IMAGEMAGICK(QStringList{"anim.gif"});
        settings->format = format;
        settings->duration = duration;
        runWorker({makeSource(QStringLiteral("anim.gif"))});

        // The single output takes the source's base name with the suffix of the chosen format.
        const QString file = out(QStringLiteral("anim.") + IQBatchSettings::suffixOf(format));
        QCOMPARE(outputs(), QStringList{QFileInfo(file).fileName()});
        QImageReader reader(file);
        QCOMPARE(reader.imageCount(), kFrameColors.size());
        for (const QColor &color : kFrameColors) {
            const QImage frame = reader.read();
            QCOMPARE(frame.size(), kFrameSize);
            // (16, 12) is the centre of a 32 x 24 frame.
            QVERIFY2(BrvTest::isNear(QColor(frame.pixel(16, 12)), color, tolerance),
                     qPrintable(QColor(frame.pixel(16, 12)).name()));
            // Read after each frame, this gives that frame's delay in milliseconds.
            QCOMPARE(reader.nextImageDelay(), delay);
        }
    }

    // Every frame of a GIF output is transparent exactly where its source frame is, also
    // where the frame before painted.
    void stickerKeepsItsTransparency_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("GIF to GIF") << "sticker.gif";
        QTest::newRow("WebP to GIF") << "sticker.webp";
    }
    void stickerKeepsItsTransparency()
    {
        QFETCH(QString, source);
        // Both rows write GIF: a GIF source and a WebP source must come out with the same
        // transparency.
        settings->format = IQOutputFormat::Gif;
        runWorker({makeSource(source)});
        QCOMPARE(outputs(), QStringList{"sticker.gif"});
        // An empty result means every output frame matches the reference frames; otherwise the
        // text says where they differ.
        const QString difference = GifStructure::differenceFromFrames(
            out(QStringLiteral("sticker.gif")),
            AnimationFixtures::stickerFrames(kStickerFrames, kStickerSize));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void stillToAnimationFormat_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("delay");
        // The raw GIF field holds hundredths: 55 ms gives 5, 100 ms gives 10.
        QTest::newRow("55 ms") << 55 << 5;
        QTest::newRow("100 ms") << 100 << 10;
    }
    void stillToAnimationFormat()
    {
        QFETCH(int, duration);
        QFETCH(int, delay);
        settings->duration = duration;
        const QString source = makeSource(QStringLiteral("photo.jpg"));

        settings->format = IQOutputFormat::Gif;
        runWorker({source});
        // The file is parsed byte by byte, not decoded, so the raw delay field and the loop block
        // can be read.
        const GifStructure::File gif = GifStructure::parseFile(out(QStringLiteral("photo.gif")));
        QVERIFY(gif.valid);
        // A still written as GIF still carries a NETSCAPE2.0 loop block and exactly one frame.
        QVERIFY(gif.loopBlock.contains("NETSCAPE2.0"));
        QCOMPARE(gif.frames.size(), 1);
        QCOMPARE(gif.frames.at(0).delay, delay);

        // The same source written as WebP is one image at the source's own 40 x 30.
        settings->format = IQOutputFormat::Webp;
        runWorker({source});
        QImageReader webp(out(QStringLiteral("photo.webp")));
        QCOMPARE(webp.format(), QByteArray("webp"));
        QCOMPARE(webp.imageCount(), 1);
        QCOMPARE(webp.read().size(), kPhotoSize);
    }

    void framesAsStills()
    {
        SKIP_WITHOUT_IMAGEMAGICK(QStringList{"anim.gif"});
        // PNG stills are lossless, so each frame's centre must equal its colour exactly.
        settings->format = IQOutputFormat::Png;
        runWorker({makeSource(QStringLiteral("anim.gif"))});
        // One still per frame, numbered 1 to 3 after the base name.
        QCOMPARE(outputs(), (QStringList{"anim_1.png", "anim_2.png", "anim_3.png"}));
        for (int k = 0; k < kFrameColors.size(); ++k) {
            const QImage frame(out(QStringLiteral("anim_%1.png").arg(k + 1)));
            QCOMPARE(frame.size(), kFrameSize);
            QCOMPARE(frame.pixelColor(16, 12), kFrameColors.at(k));
        }
    }

    // A GIF in which a frame's data end early is refused as damaged and leaves nothing behind,
    // whatever the output; whole GIFs around it convert, whoever wrote them.
    void damagedGifsAreRefused_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("written");
        // The three whole GIFs convert in every row; the three damaged ones never leave a file.
        QTest::newRow("to WebP") << int(IQOutputFormat::Webp)
                                 << QStringList{"mixed.webp", "own.webp", "quiet control.webp"};
        QTest::newRow("to GIF") << int(IQOutputFormat::Gif)
                                << QStringList{"mixed.gif", "own.gif", "quiet control.gif"};
        QStringList frames;
        for (const char *name : {"mixed", "own", "quiet control"})
            for (int k = 1; k <= 3; ++k)
                frames << QStringLiteral("%1_%2.jpg").arg(name).arg(k);
        // As JPEG stills each whole GIF gives three frames, sorted to match the folder listing.
        frames.sort();
        QTest::newRow("to JPEG frames") << int(IQOutputFormat::Jpeg) << frames;
    }
    void damagedGifsAreRefused()
    {
        QFETCH(int, format);
        QFETCH(QStringList, written);
        settings->format = format;
        AnimationFixtures::GifAnimation animation =
            AnimationFixtures::mixedGif(3, QSize(48, 32), 17);
        // Covering the screen, so that the cuts below fall inside the picture data.
        for (AnimationFixtures::GifFrame &frame : animation.frames)
            frame.rect = QRect(0, 0, 48, 32);
        // Every frame is made full-size before writing, so that the cuts below fall inside picture
        // data.
        QVERIFY(AnimationFixtures::writeGif(in(QStringLiteral("mixed.gif")), animation));
        const QByteArray mixed = BrvTest::fileContents(in(QStringLiteral("mixed.gif")));
        // The parse gives each frame's byte offset and local colour table, which the cuts below
        // are placed by.
        const GifStructure::File gif = GifStructure::parse(mixed);
        QVERIFY(gif.valid);

        // A second whole GIF, written by the writer under test from three noise frames of 48 x 32.
        IQGifSavingHelper writer;
        QVERIFY(writer.begin(48, 32, in(QStringLiteral("own.gif")), 10));
        for (const quint32 seed : {1u, 2u, 3u}) {
            QImage frame = BrvTest::noiseImage(48, 32, seed);
            QVERIFY(writer.addFrame(frame, 10));
        }
        QVERIFY(writer.end());
        // A control block without data bytes before the second frame, which Qt's reader plays.
        QByteArray quiet = mixed;
        quiet.insert(gif.frames.at(1).offset, QByteArray("\x21\xF9\x00\x00", 4));
        // The space in the name also checks that such a source converts.
        QVERIFY(ImageFixtures::writeBytes(in(QStringLiteral("quiet control.gif")), quiet));

        // Cut inside the first and the last frame's data, and a last frame whose code stream
        // ends after two bytes while its sub-blocks end as they should.
        const auto dataOf = [&](int n) {
            // Skips 10 bytes, the frame's local colour table and one more byte from the frame's
            // offset; the cuts below use the result as the start of the frame's data.
            const GifStructure::Frame &frame = gif.frames.at(n);
            return frame.offset + 10 + int(frame.localTable.size()) + 1;
        };
        // Both cuts keep 40 bytes of a frame's data: of the first frame here, of the last frame in
        // "cut last.gif".
        QVERIFY(ImageFixtures::writeBytes(in(QStringLiteral("cut first.gif")),
                                          mixed.left(dataOf(0) + 40)));
        QVERIFY(ImageFixtures::writeBytes(in(QStringLiteral("cut last.gif")),
                                          mixed.left(dataOf(2) + 40)));
        QByteArray early = mixed.left(dataOf(2));
        // Everything before the last frame's data, then a sub-block length of 2, the two bytes
        // that followed the original length byte, a zero terminator and ";".
        early += QByteArray("\x02", 1) + mixed.mid(dataOf(2) + 1, 2) + QByteArray("\x00;", 2);
        QVERIFY(ImageFixtures::writeBytes(in(QStringLiteral("ends early.gif")), early));

        // Damaged and whole GIFs alternate, so the failures must come in this order and a damaged
        // source must not hold back the next.
        const QStringList sources{"cut first.gif", "mixed.gif", "cut last.gif", "own.gif",
                                  "ends early.gif", "quiet control.gif"};
        QStringList files;
        for (const QString &name : sources)
            files << in(name);
        QStringList reported;
        runWorker(files, {}, &reported);
        QCOMPARE(reported, (QStringList{"cut first.gif: damaged", "cut last.gif: damaged",
                                        "ends early.gif: damaged"}));
        checkOutputs({}, written);
        // Every animated output keeps all three frames; JPEG stills are single images and are
        // skipped.
        for (const QString &name : written) {
            if (name.endsWith(QLatin1String(".jpg")))
                continue;
            QImageReader reader(out(name));
            QCOMPARE(reader.imageCount(), 3);
        }
    }

    void undecodableFrameFailsTheOutput_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("earlier"); // files already at the output paths
        QTest::addColumn<QStringList>("written");
        const int webp = IQOutputFormat::Webp;
        const int gif = IQOutputFormat::Gif;
        const int png = IQOutputFormat::Png;
        const QString lzw = QStringLiteral("undecodable.gif");
        const QString cut = QStringLiteral("truncated.gif");
        // Each row: the spoiled GIF, the output format, files placed beforehand at its output
        // paths, and what must end up written besides them.
        QTest::newRow("bad LZW to WebP") << lzw << webp << QStringList()
                                         << QStringList{"a.webp", "b.webp"};
        QTest::newRow("bad LZW to GIF") << lzw << gif << QStringList()
                                        << QStringList{"a.gif", "b.gif"};
        QTest::newRow("bad LZW to PNG frames") << lzw << png << QStringList()
                                               << QStringList{"a.png", "b.png"};
        QTest::newRow("cut short to WebP") << cut << webp << QStringList()
                                           << QStringList{"a.webp", "b.webp"};
        QTest::newRow("cut short to PNG frames") << cut << png << QStringList()
                                                 << QStringList{"a.png", "b.png"};
        // These rows leave junk where the spoiled GIF's outputs would go; overwrite is on, and
        // they must still keep their bytes.
        QTest::newRow("bad LZW over an earlier WebP")
            << lzw << webp << QStringList{"undecodable.webp"} << QStringList{"a.webp", "b.webp"};
        QTest::newRow("bad LZW over an earlier GIF")
            << lzw << gif << QStringList{"undecodable.gif"} << QStringList{"a.gif", "b.gif"};
        QTest::newRow("bad LZW over earlier frames")
            << lzw << png << QStringList{"undecodable_1.png", "undecodable_2.png"}
            << QStringList{"a.png", "b.png"};
    }
    void undecodableFrameFailsTheOutput()
    {
        // An animation one of whose frames cannot be decoded is not converted: it is listed as
        // damaged, leaves no file, and what lay at its output paths before keeps its bytes.
        QFETCH(QString, source);
        QFETCH(int, format);
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, written);
        SKIP_WITHOUT_IMAGEMAGICK(QStringList{source});
        settings->format = format;
        // Overwrite is on, so an earlier file would be replaced if anything at all were written
        // for the spoiled GIF.
        settings->overwrite = true;
        for (const QString &name : earlier)
            QVERIFY(ImageFixtures::writeBytes(out(name), kJunk));
        const QStringList files = makeSources({QStringLiteral("a.png"), source,
                                               QStringLiteral("b.png")});
        // Both fixtures must still claim at least three frames, so that the refusal comes from a
        // frame that fails and not from a short frame count.
        QVERIFY(QImageReader(files.at(1)).imageCount() >= 3);

        QStringList reported;
        runWorker(files, {}, &reported);
        QCOMPARE(reported, QStringList{source + QStringLiteral(": damaged")});
        QStringList all = earlier + written;
        all.sort();
        // All entries, hidden ones included, so a temporary file or folder left behind would break
        // the comparison.
        QCOMPARE(QDir(outDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                        QDir::Name),
                 all);
        for (const QString &name : earlier)
            QCOMPARE(BrvTest::fileContents(out(name)), kJunk);
        for (const QString &name : written)
            QVERIFY2(isImage(out(name)), qPrintable(name));
    }

    void recordChangedDuringTheRunChangesNothing()
    {
        // The batch start hands the worker a copy of the record; the page may change the
        // record while the run goes on. Each change lands while the worker waits for it.
        IQBatchSettings *record = IQBatchSettings::instance();
        // The record is shared, so it is saved here and put back after the worker is gone.
        const IQBatchSettings saved = *record;
        *record = IQBatchSettings();
        record->outputDir = outDir;
        record->format = IQOutputFormat::Png;
        record->renameEnabled = true;
        record->newName = QStringLiteral("trip");
        record->text = QStringLiteral("A");
        record->textColor = Qt::white;
        record->textPosition = IQWatermarkPosition::TopLeft;
        // A snapshot of the record as the run starts; the expected pictures are made from it.
        const IQBatchSettings atStart = *record;
        const QString elsewhere = root->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        const QStringList files = makeSources({"a.png", "b.jpg", "c.bmp"});

        // On the heap, because the worker runs on its own thread and deletes itself after
        // finishing.
        auto *worker = new IQConvertThread;
        worker->files = files;
        worker->copySettings(*record);
        // The engine is built over worker->settings, which copySettings set, not over the shared
        // record.
        worker->engine = std::make_unique<IQConvertEngine>(worker->settings);
        QPointer<IQConvertThread> alive(worker);
        // Each step changes output folder, format, name, text, colour, resize, rotation and
        // border; the step number in the text shows which change ran last.
        const auto change = [record, elsewhere](int step) {
            record->format = IQOutputFormat::Jpeg;
            record->outputDir = elsewhere;
            record->newName = QStringLiteral("other%1").arg(step);
            record->text = QStringLiteral("ZZZ %1").arg(step);
            record->textColor = Qt::black;
            record->resizeMode = 2;
            record->resizePercent = 50 + step;
            record->rotateMode = 2;
            record->borderWidth = 3;
        };
        // Direct connections run these lambdas on the worker's thread; callAndWait runs the change
        // on the test thread and holds the worker until it is done, so every change lands between
        // two steps of the run.
        connect(worker, &IQConvertThread::convertStart, worker,
                [&] { BrvTest::callAndWait(this, [&] { change(0); }); }, Qt::DirectConnection);
        connect(worker, &IQConvertThread::converting, worker,
                [&](int index) { BrvTest::callAndWait(this, [&, index] { change(index + 1); }); },
                Qt::DirectConnection);
        BrvTest::QueuedSpy ended(worker, &IQConvertThread::convertEnd);
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start(QThread::InheritPriority);
        // Waits up to 60 s for the end signal to arrive on this thread.
        QVERIFY(ended.wait(60000));
        // Waits until deleteLater has destroyed the worker, so its thread is done before the
        // record is put back.
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), BrvTest::kEventTimeoutMs);
        // "ZZZ 3" proves that all the changes ran: step 0 at the start and steps 1 to 3 at the
        // three converting signals.
        QCOMPARE(record->text, QStringLiteral("ZZZ 3"));
        *record = saved;

        // The PNG format and the name "trip" of the start hold throughout, numbered from the
        // default start of 1.
        QCOMPARE(outputs(), (QStringList{"trip_1.png", "trip_2.png", "trip_3.png"}));
        // No output went to the folder set during the run.
        QVERIFY(QDir(elsewhere).isEmpty());
        IQBatchSettings expected = atStart;
        for (int i = 0; i < files.size(); ++i) {
            QImageReader reader(files.at(i));
            reader.setAutoTransform(true);
            // Each expected picture is the auto-transformed source passed through a fresh engine
            // over the start's settings.
            const QImage want = IQConvertEngine(&expected).process(reader.read());
            const QImage got(out(QStringLiteral("trip_%1.png").arg(i + 1)));
            QCOMPARE(got.size(), want.size());
            // Both sides are converted to ARGB32 first, so only the pixels are compared, not the
            // formats they are stored in.
            QVERIFY2(got.convertToFormat(QImage::Format_ARGB32)
                         == want.convertToFormat(QImage::Format_ARGB32),
                     qPrintable(files.at(i)));
        }
    }

    void exifOrientation()
    {
        const QString source = in(QStringLiteral("turned.jpg"));
        // The orientation tag turns the stored 40 x 20 picture upright into 20 x 40, and the
        // output must show it that way.
        QVERIFY(ImageFixtures::jpegWithOrientation(source, BrvTest::gradientImage(40, 20),
                                                       6));
        settings->format = IQOutputFormat::Png;
        runWorker({source});

        // The expected picture is Qt's own reading with the orientation applied.
        QImageReader upright(source);
        upright.setAutoTransform(true);
        const QImage expected = upright.read();
        QCOMPARE(expected.size(), QSize(20, 40));
        const QImage written(out(QStringLiteral("turned.png")));
        QCOMPARE(written.size(), QSize(20, 40));
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }

    void everySourceKeepsItsOwnPixelsAndResolution()
    {
        // Sources of one size in turn, so that any memory carried from one to the next shows.
        settings->resizeEnabled = false; // leaves every image its own resolution
        settings->format = IQOutputFormat::Png;
        const QList<QColor> colors{Qt::red, QColor(128, 128, 128), Qt::blue, QColor(10, 200, 30)};
        QStringList files;
        for (int i = 0; i < colors.size(); ++i) {
            // Source 1 is grey in an 8-bit greyscale format and the rest RGB32, so a change of
            // format between sources is covered too.
            QImage image = BrvTest::solidImage(64, 48, colors.at(i), i == 1
                                                   ? QImage::Format_Grayscale8
                                                   : QImage::Format_RGB32);
            // 1000, 2000, 3000 and 4000 dots per metre, one per source, so a resolution carried
            // over from a source before shows.
            image.setDotsPerMeterX(1000 + 1000 * i);
            image.setDotsPerMeterY(1000 + 1000 * i);
            files << in(QStringLiteral("source%1.png").arg(i));
            QVERIFY(image.save(files.last()));
        }
        runWorker(files);
        for (int i = 0; i < colors.size(); ++i) {
            const QImage written(out(QStringLiteral("source%1.png").arg(i)));
            // The bottom-right pixel and horizontal resolution of each output must be its own
            // source's.
            QCOMPARE(written.pixelColor(63, 47), colors.at(i));
            QCOMPARE(written.dotsPerMeterX(), 1000 + 1000 * i);
        }
    }

    void overwriteReplacesTheFirstRun()
    {
        SKIP_WITHOUT_IMAGEMAGICK(QStringList{"anim.gif"});
        settings->overwrite = true;
        settings->format = IQOutputFormat::Png;
        // A photo and a three-frame GIF, so that both a single output and numbered frame stills
        // are replaced.
        const QStringList files = makeSources({"photo.jpg", "anim.gif"});
        const QStringList written{"anim_1.png", "anim_2.png", "anim_3.png", "photo.png"};
        runWorker(files);
        QCOMPARE(outputs(), written);
        // Junk over every output; if the second run wrote new numbered names instead of replacing
        // these, the listing would not match, and checkOutputs reads each written one as an image.
        for (const QString &name : written)
            QVERIFY(ImageFixtures::writeBytes(out(name), kJunk));

        runWorker(files);
        checkOutputs({}, written);
    }

    void overwriteKeepsWhatTheSameRunWrote()
    {
        // Two sources with one base name: overwrite replaces earlier runs' files, never the
        // output that this run wrote a moment before.
        settings->overwrite = true;
        settings->format = IQOutputFormat::Webp;
        runWorker(makeSources({"photo.jpg", "photo.png"}));
        // The JPEG source takes photo.webp; the PNG source may not replace it, since this run
        // wrote it, so it takes photo_1.webp.
        QCOMPARE(outputs(), QStringList({"photo.webp", "photo_1.webp"}));
    }

    void sourcesAreNeverOverwritten_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("linkedFolder");
        QTest::addColumn<QStringList>("written");
        // The output anim.gif would be the source itself, so it becomes anim_1.gif even with
        // overwrite on.
        QTest::newRow("GIF to GIF into its own folder")
            << QStringList{"anim.gif"} << int(IQOutputFormat::Gif) << false
            << QStringList{"anim_1.gif"};
        // The output folder is a link to the sources' folder; the source must be recognised
        // through it.
        QTest::newRow("own folder reached through a link")
            << QStringList{"anim.gif"} << int(IQOutputFormat::Gif) << true
            << QStringList{"anim_1.gif"};
        QTest::newRow("JPEG to JPEG") << QStringList{"photo.jpg"} << int(IQOutputFormat::Jpeg)
                                      << false << QStringList{"photo_1.jpg"};
        // x.png would write x.jpg, which is a later source, so it takes x_1.jpg; x.jpg then takes
        // x_2.jpg.
        QTest::newRow("an output named as a later source")
            << QStringList{"x.png", "x.jpg"} << int(IQOutputFormat::Jpeg) << false
            << QStringList{"x_1.jpg", "x_2.jpg"};
        // Frame 2 would be anim_2.png, a later source, so it becomes anim_2_1.png; that source
        // then finds both its own name and anim_2_1.png taken and writes anim_2_2.png.
        QTest::newRow("a frame named as a later source")
            << QStringList{"anim.gif", "anim_2.png"} << int(IQOutputFormat::Png) << false
            << QStringList{"anim_1.png", "anim_2_1.png", "anim_2_2.png", "anim_3.png"};
    }
    void sourcesAreNeverOverwritten()
    {
        QFETCH(QStringList, sources);
        QFETCH(int, format);
        QFETCH(bool, linkedFolder);
        QFETCH(QStringList, written);
        SKIP_WITHOUT_IMAGEMAGICK(sources);
        // The outputs go beside the sources, and out() and outputs() follow them there.
        outDir = inDir;
        settings->outputDir = inDir;
        if (linkedFolder) {
            settings->outputDir = root->filePath(QStringLiteral("link"));
            // A symbolic link named "link" in the root that points at the sources' folder.
            QVERIFY(QFile::link(inDir, settings->outputDir));
        }
        // Overwrite is on, so only the rule that sources are never replaced keeps their names.
        settings->overwrite = true;
        settings->format = format;
        const QStringList files = makeSources(sources);
        QList<QByteArray> before;
        for (const QString &file : files)
            before << BrvTest::fileContents(file);

        runWorker(files);

        // Every source must keep the bytes it had before the run.
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(BrvTest::fileContents(files.at(i)) == before.at(i),
                     qPrintable(files.at(i)));
        // The sources are in the output folder, so they are the files kept beside the outputs.
        checkOutputs(sources, written);
    }

    // Two photos of one base name in the output folder itself: whatever the order of the list
    // and the overwrite rule, both originals keep their bytes and each has an output of its own.
    // Overwrite still replaces a file that is no source.
    void sourcesSharingAnOutputNameKeepTheirBytes_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QStringList>("written"); // the output of each source, in list order
        // Both sources would write dup.jpg, which is itself a source, so neither may take that
        // name.
        const QStringList jpegFirst{"dup.jpg", "dup.png"};
        const QStringList pngFirst{"dup.png", "dup.jpg"};
        QTest::newRow("JPEG first, overwrite on")
            << jpegFirst << true << QStringList() << QStringList{"dup_1.jpg", "dup_2.jpg"};
        QTest::newRow("PNG first, overwrite on")
            << pngFirst << true << QStringList() << QStringList{"dup_1.jpg", "dup_2.jpg"};
        QTest::newRow("JPEG first, overwrite off")
            << jpegFirst << false << QStringList() << QStringList{"dup_1.jpg", "dup_2.jpg"};
        QTest::newRow("PNG first, overwrite off")
            << pngFirst << false << QStringList() << QStringList{"dup_1.jpg", "dup_2.jpg"};
        // With overwrite on, the junk at dup_1.jpg is replaced by the first source's output.
        QTest::newRow("overwrite on replaces an earlier output")
            << jpegFirst << true << QStringList{"dup_1.jpg"}
            << QStringList{"dup_1.jpg", "dup_2.jpg"};
        // With overwrite off, the junk at dup_1.jpg stays, so the two outputs move to dup_2.jpg
        // and dup_3.jpg.
        QTest::newRow("overwrite off keeps an earlier output")
            << pngFirst << false << QStringList{"dup_1.jpg"}
            << QStringList{"dup_2.jpg", "dup_3.jpg"};
    }
    void sourcesSharingAnOutputNameKeepTheirBytes()
    {
        QFETCH(QStringList, sources);
        QFETCH(bool, overwrite);
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, written);
        outDir = inDir;
        settings->outputDir = inDir;
        settings->overwrite = overwrite;
        settings->format = IQOutputFormat::Jpeg;
        // Cyan for the JPEG source and orange for the PNG, so each output can be traced to its
        // source by colour.
        const auto colorOf = [](const QString &name) {
            return name.endsWith(QLatin1String(".jpg")) ? QColor(Qt::cyan) : QColor(255, 140, 0);
        };
        QStringList files;
        QList<QByteArray> before;
        for (const QString &name : sources) {
            files << in(name);
            QVERIFY(BrvTest::solidImage(40, 30, colorOf(name), QImage::Format_RGB32)
                        .save(files.last()));
            before << BrvTest::fileContents(files.last());
        }
        for (const QString &name : earlier)
            QVERIFY(ImageFixtures::writeBytes(in(name), kJunk));

        QStringList failures;
        runWorker(files, {}, &failures);

        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(BrvTest::fileContents(files.at(i)) == before.at(i), qPrintable(sources.at(i)));
        // The folder holds the sources, the earlier files and the outputs; a replaced earlier file
        // appears once.
        QStringList expected = sources + earlier + written;
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(outputs(), expected);
        for (int i = 0; i < written.size(); ++i) {
            const QImage output(in(written.at(i)));
            // The centre of a 40 x 30 output must be within 8 of its own source's colour, since
            // JPEG is lossy.
            QVERIFY2(BrvTest::isNear(output.pixelColor(20, 15), colorOf(sources.at(i)), 8),
                     qPrintable(written.at(i)));
        }
        for (const QString &name : earlier) {
            if (!written.contains(name))
                QCOMPARE(BrvTest::fileContents(in(name)), kJunk);
        }
    }

    void fileLines_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("logged");
        // Frames written as stills are not logged.
        QTest::newRow("PNG") << int(IQOutputFormat::Png) << QStringList{"photo.png"};
        // As WebP the animation is one output, and it is logged; the junk source logs nothing.
        QTest::newRow("WebP") << int(IQOutputFormat::Webp)
                              << QStringList{"photo.webp", "anim.webp"};
    }
    void fileLines()
    {
        QFETCH(int, format);
        QFETCH(QStringList, logged);
        SKIP_WITHOUT_IMAGEMAGICK(QStringList{"anim.gif"});
        settings->format = format;
        // A photo, a junk file and an animation: only outputs actually written may be logged.
        const QStringList files = makeSources({"photo.jpg", "junk.png", "anim.gif"});
        QStringList expected;
        for (const QString &name : logged)
            expected << QStringLiteral("File: \"") + out(name) + QLatin1Char('"');

        FileLog log;
        runWorker(files);
        QCOMPARE(FileLog::lines(), expected);
    }

    void stop_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("written");
        // Stopped before the run, the worker still sends its start and an end that lists every
        // source, and writes nothing.
        QTest::newRow("before the run") << -1 << QStringList{"start 2", "end a.png,b.png"}
                                        << QStringList();
        // A stop at the first converting signal leaves nothing written; a stop at the second keeps
        // a.jpg, which was started before it.
        QTest::newRow("while the first file is read")
            << 0 << QStringList{"start 2", "converting 0 a.png", "end a.png,b.png"}
            << QStringList();
        QTest::newRow("while the second file is read")
            << 1
            << QStringList{"start 2", "converting 0 a.png", "converting 1 b.png",
                           "end a.png,b.png"}
            << QStringList{"a.jpg"};
    }
    void stop()
    {
        QFETCH(int, stopAt);
        QFETCH(QStringList, events);
        QFETCH(QStringList, written);
        const QStringList files = makeSources({"a.png", "b.png"});
        // The hook runs inside the signal handler on the worker's own thread, so the stop lands
        // exactly at the chosen index.
        const QStringList seen = runWorker(files, [stopAt](IQConvertThread *worker, int index) {
            if (index == stopAt)
                worker->stop();
        });
        QCOMPARE(seen, events);
        QCOMPARE(outputs(), written);
    }

    void poolSizeChangesNothing_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("watermarks");
        const int jpeg = IQOutputFormat::Jpeg;
        QTest::newRow("JPEG, overwrite off") << jpeg << false << QString() << false;
        QTest::newRow("JPEG, overwrite on") << jpeg << true << QString() << false;
        QTest::newRow("JPEG with border, text and watermark") << jpeg << false << QString()
                                                              << true;
        // Each row sets format, overwrite and naming; watermarks adds border, text and stamp too,
        // so every step of the pipeline runs in both pools.
        QTest::newRow("frames as PNG stills, overwrite on")
            << int(IQOutputFormat::Png) << true << QString() << false;
        QTest::newRow("GIF, overwrite off") << int(IQOutputFormat::Gif) << false << QString()
                                            << false;
        QTest::newRow("WebP renamed, overwrite on")
            << int(IQOutputFormat::Webp) << true << QStringLiteral("trip") << true;
    }
    void poolSizeChangesNothing()
    {
        QFETCH(int, format);
        QFETCH(bool, overwrite);
        QFETCH(QString, newName);
        QFETCH(bool, watermarks);
        // A large photo first, so that later sources finish before it; names that collide
        // with later sources (x.png as JPEG is x.jpg, x.gif's second frame is x_2.png) and with
        // a file that is no source (c.*); sources that cannot be read or are too small for GIF.
        const QStringList names{"big.jpg", "x.png",    "junk.png", "x.jpg",   "x.gif",  "x.bmp",
                                "c.png",   "tiny.png", "medium.jpg", "cut.bmp", "x_2.png", "d.png"};
        SKIP_WITHOUT_IMAGEMAGICK(names);
        settings->format = format;
        settings->overwrite = overwrite;
        settings->renameEnabled = !newName.isEmpty();
        settings->newName = newName;
        // The start number matters only in the renamed row, where names run from trip_7.
        settings->startNumber = 7;
        if (watermarks) {
            settings->borderWidth = 3;
            settings->borderColor = QColor(200, 30, 30, 160);
            settings->text = QStringLiteral("Brivane 2026");
            settings->textSizeMode = 0;
            settings->textAngle = 30;
            settings->stampImage = BrvTest::gradientImage(30, 20);
            settings->stampOpacity = 128;
            settings->stampPosition = IQWatermarkPosition::Center;
        }
        const QStringList files = makeSources(names);
        // Junk files named like outputs of c.png but not sources, which the runs may replace only
        // when overwrite is on.
        for (const QString &existing : QStringList{"c.jpg", "c.gif", "c.webp"})
            QVERIFY(ImageFixtures::writeBytes(in(existing), kJunk));

        // The same folder for both sizes: a copy of the sources, outputs beside them.
        struct Run
        {
            QStringList events;
            QStringList failures;
            QStringList logged;
            QMap<QString, QByteArray> folder;
        };
        // Copies every file of the sources' folder, c.* files included, into the run's own folder
        // and writes the outputs there; the folder path in logged lines becomes "<folder>" so that
        // the two runs compare.
        const auto convert = [&](int pool, const QString &folder) {
            QDir().mkpath(folder);
            QStringList copies;
            const QStringList present = QDir(inDir).entryList(QDir::Files);
            for (const QString &name : present)
                QFile::copy(in(name), folder + QLatin1Char('/') + name);
            for (const QString &file : files)
                copies << folder + QLatin1Char('/') + QFileInfo(file).fileName();
            settings->outputDir = folder;
            Run run;
            FileLog log;
            run.events = runWorker(
                copies,
                [pool](IQConvertThread *worker, int index) {
                    // Set before the run starts, through the -1 call of the hook.
                    if (index < 0)
                        worker->poolSize = pool;
                },
                &run.failures);
            for (const QString &line : FileLog::lines())
                run.logged << QString(line).replace(folder, QStringLiteral("<folder>"));
            run.folder = folderContents(folder);
            return run;
        };
        // One source at a time, then eight at once: events, failures, logged lines, file names and
        // bytes must all be the same.
        const Run one = convert(1, root->filePath(QStringLiteral("pool 1")));
        const Run wide = convert(kWidePool, root->filePath(QStringLiteral("pool 8")));

        // A start, one converting per source and an end: 12 + 2 = 14 events.
        QCOMPARE(one.events.size(), names.size() + 2);
        QVERIFY(one.failures.contains(QStringLiteral("junk.png: read")));
        // 12 copied sources and 3 c.* files make 15, so more than 16 files means at least two
        // outputs were written.
        QVERIFY(one.folder.size() > names.size() + 4);
        QCOMPARE(wide.events, one.events);
        QCOMPARE(wide.failures, one.failures);
        QCOMPARE(wide.logged, one.logged);
        QCOMPARE(wide.folder.keys(), one.folder.keys());
        // Every output must match the other run's byte for byte, not only by name.
        for (auto it = one.folder.cbegin(); it != one.folder.cend(); ++it)
            QVERIFY2(wide.folder.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    void stopDuringAParallelRun_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("WebP") << int(IQOutputFormat::Webp);
        QTest::newRow("GIF") << int(IQOutputFormat::Gif);
        QTest::newRow("PNG") << int(IQOutputFormat::Png);
    }
    void stopDuringAParallelRun()
    {
        // Stopped from the receiving thread while the worker runs on its own: the sources
        // started before the stop are written whole, the one being started and all later
        // ones not at all, and no later source is started.
        QFETCH(int, format);
        settings->format = format;
        QStringList names;
        // medium00 to medium23: the zero padding keeps the name order the same as the index order.
        for (int i = 0; i < 24; ++i)
            names << QStringLiteral("medium%1.png").arg(i, 2, 10, QLatin1Char('0'));
        const QStringList files = makeSources(names);
        constexpr int kStopAt = 5;

        auto *worker = new IQConvertThread;
        worker->files = files;
        worker->settings = settings.get();
        worker->engine = std::make_unique<IQConvertEngine>(settings.get());
        worker->poolSize = kWidePool;
        QPointer<IQConvertThread> alive(worker);
        QList<int> started;
        // The receiver lives on the test thread, so this slot is queued: it runs there, after the
        // worker has sent the signal, and calls stop from there.
        connect(worker, &IQConvertThread::converting, this, [&](int index) {
            started << index;
            if (index == kStopAt)
                worker->stop();
        });
        BrvTest::QueuedSpy ended(worker, &IQConvertThread::convertEnd);
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start(QThread::InheritPriority);
        QVERIFY(ended.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), BrvTest::kEventTimeoutMs);

        // The announced indices run 0, 1, 2 … with no gap or repeat.
        for (int i = 0; i < started.size(); ++i)
            QCOMPARE(started.at(i), i);
        const int last = started.last();
        // The queued stop can arrive after the worker has announced more sources, so last may
        // exceed kStopAt, but it must not reach the last of the 24.
        QVERIFY(last >= kStopAt);
        QVERIFY2(last < names.size() - 1, "the stop came after every source had started");
        const QString suffix = IQBatchSettings::suffixOf(format);
        const QStringList written = outputs();
        for (int i = 0; i < names.size(); ++i) {
            const QString name = QFileInfo(names.at(i)).completeBaseName() + QLatin1Char('.')
                                 + suffix;
            // Sources before kStopAt must be written and sources after last must not; those from
            // kStopAt to last may go either way.
            if (i < kStopAt)
                QVERIFY2(written.contains(name), qPrintable(name));
            if (i > last)
                QVERIFY2(!written.contains(name), qPrintable(name));
        }
        // Nothing but finished outputs: no temporary file, nothing cut short.
        const QStringList all = QDir(outDir).entryList(QDir::Files | QDir::Hidden);
        // With hidden files on one side only, equal lists mean no hidden file was left behind.
        QCOMPARE(all, written);
        for (const QString &name : written) {
            QVERIFY2(name.endsWith(QLatin1Char('.') + suffix), qPrintable(name));
            QVERIFY2(decodesFully(out(name)), qPrintable(name));
        }
    }

    void stopKeepsTheSourcesStartedBefore()
    {
        // A stop while a wide pool holds many sources: every source announced before the
        // stop is written whole, the one being announced and all later ones are not.
        SKIP_WITHOUT_IMAGEMAGICK(QStringList{"anim.gif"});
        settings->format = IQOutputFormat::Webp;
        // Twelve sources: big.png, anim.gif, then medium0 to medium9, so index 9 is medium7.png.
        QStringList names{"big.png", "anim.gif"};
        for (int i = 0; i < 10; ++i)
            names << QStringLiteral("medium%1.png").arg(i);
        const QStringList files = makeSources(names);
        constexpr int kStopAt = 9;
        // Here the hook runs on the worker's own thread, so the stop lands exactly at index 9.
        const QStringList seen = runWorker(files, [](IQConvertThread *worker, int index) {
            if (index < 0)
                worker->poolSize = kWidePool;
            if (index == kStopAt)
                worker->stop();
        });
        // A start, converting for indices 0 to 9, and an end: 12 events.
        QCOMPARE(seen.size(), kStopAt + 3);
        QCOMPARE(seen.at(kStopAt + 1), QStringLiteral("converting %1 ").arg(kStopAt)
                                           + names.at(kStopAt));
        // The nine sources before the stop are big, anim and medium0 to medium6, each written as
        // WebP.
        QStringList expected;
        for (int i = 0; i < kStopAt; ++i)
            expected << QFileInfo(names.at(i)).completeBaseName() + QStringLiteral(".webp");
        expected.sort();
        QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (const QString &name : expected)
            QVERIFY2(decodesFully(out(name)), qPrintable(name));
        // The animation started before the stop is written with all three of its frames.
        QCOMPARE(QImageReader(out(QStringLiteral("anim.webp"))).imageCount(), 3);
    }

    void runsOnItsOwnThread()
    {
        SKIP_WITHOUT_IMAGEMAGICK(QStringList{"anim.gif"});
        settings->format = IQOutputFormat::Webp;
        const QStringList files = makeSources({"photo.jpg", "anim.gif"});
        // Started with start(), unlike runWorker, so the signals reach this thread queued and are
        // collected by the spies.
        auto *worker = new IQConvertThread;
        worker->files = files;
        worker->settings = settings.get();
        worker->engine = std::make_unique<IQConvertEngine>(settings.get());
        QPointer<IQConvertThread> alive(worker);
        BrvTest::QueuedSpy started(worker, &IQConvertThread::convertStart);
        BrvTest::QueuedSpy converting(worker, &IQConvertThread::converting);
        BrvTest::QueuedSpy ended(worker, &IQConvertThread::convertEnd);
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start(QThread::InheritPriority);

        QVERIFY(ended.wait(20000));
        QCOMPARE(started.count(), 1);
        // The start carries the count 2, the second converting carries index 1, and the end
        // carries the full paths exactly as given.
        QCOMPARE(started.at(0).at(0).toInt(), 2);
        QCOMPARE(converting.count(), 2);
        QCOMPARE(converting.at(1).at(0).toInt(), 1);
        QCOMPARE(ended.at(0).at(0).toStringList(), files);
        // The worker must delete itself after finishing, once its thread is done.
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), BrvTest::kEventTimeoutMs);
        QCOMPARE(outputs(), (QStringList{"anim.webp", "photo.webp"}));
    }

};

// Builds the test runner's main function for this test class.
QTEST_MAIN(tst_ConvertThread)
#include "tst_convertthread.moc"
