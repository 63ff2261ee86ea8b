/*
 * Writes four photo sources into a temporary directory once, then sends each through one road per
 * test: PictureRoads::view, an IQIconReadThread run, PictureRoads::convert and
 * PictureRoads::exportDocument. The sources are a three-image HEIF, a HEIF grid, a three-frame
 * APNG and a WebP with orientation 6. Each test's data slot reuses the rows of sources_data, so
 * every road is checked against the same Expected for each file. matches compares the frames a
 * road gives, frame count first and then each frame's size and corner colour. initTestCase must
 * succeed first, because every row reads from in/, and init puts the shared IQBatchSettings
 * instance back to its defaults before each test.
 */
#include <QtTest>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include "BrvTest.h"
#include "HeifFixtures.h"
#include "IQExportOptions.h"
#include "IQExportThread.h"
#include "ImageFixtures.h"
#include "PictureRoads.h"
#include "documents/IQImageFile.h"
#include "documents/QMovieProxy.h"
#include "imaging/IQConvertEngine.h"
#include "settings/IQBatchSettings.h"
#include "workers/IQConvertThread.h"
#include "workers/IQIconReadThread.h"
#include "workers/IQImageReadThread.h"

// Photos whose reading the system's plug-ins got wrong (a HEIF burst, an APNG, a WebP turned by
// its EXIF orientation), and one they got right (a HEIF grid), through every road a picture
// takes: the viewer's reader, the thumbnail, the batch to WebP, GIF and JPEG, and the export.

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
// 32 by 24 is wider than tall, so the thumbnail check can tell these frames from the turned WebP's
// 16 by 32.
const QSize kFrameSize(32, 24);
// Lossy roads (HEVC, JPEG, WebP, GIF's palette) bring solid colours back near what they were.
constexpr int kTolerance = 40;

// What a source should give: each frame's colour at its top-left corner, and the upright size.
struct Expected
{
    // One colour per frame, so the length of this list is also the number of frames a road must
    // give.
    QList<QColor> corners;
    // Every frame must have exactly this size; a tolerance applies to colours only.
    QSize size;
};

// Reads the pixel two in from the top and left edges, where every source here is solid, so one
// pixel stands for the frame.
QColor cornerOf(const QImage &image)
{
    return image.pixelColor(2, 2);
}

// Builds the failure text, for example "32x24 #ff0000, 32x24 #00ff00" for two frames.
QString describe(const QList<QImage> &frames)
{
    QStringList parts;
    for (const QImage &frame : frames)
        parts << QStringLiteral("%1x%2 %3")
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(cornerOf(frame).name());
    return parts.join(QStringLiteral(", "));
}

// Checks the count first, so a reader that gives only the first of three frames fails even when
// that frame is right; then each frame's exact size and its corner within kTolerance of the colour
// at the same index.
bool matches(const QList<QImage> &frames, const Expected &expected)
{
    if (frames.size() != expected.corners.size())
        return false;
    for (int k = 0; k < frames.size(); ++k) {
        if (frames.at(k).size() != expected.size
            || !BrvTest::isNear(cornerOf(frames.at(k)), expected.corners.at(k), kTolerance))
            return false;
    }
    return true;
}

// A picture of four solid quarters, red, green / blue, yellow.
QImage quarters()
{
    // Quarter boundaries lie at x = 16 and y = 8, so (2, 2) is red; turned upright the 32 by 16
    // picture becomes 16 by 32 with blue at (2, 2).
    QImage image(32, 16, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, y < 8 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kYellow));
    return image;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the struct through QVariant.
Q_DECLARE_METATYPE(Expected)

class tst_PhotoSources : public QObject
{
    Q_OBJECT

private:
    // Holds in/ for the sources and batch/ and export/ for outputs; it is removed with the test
    // object.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // A failed QVERIFY here skips every test, since each row names a file written here.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(path("in")));
        const auto solid = [](const QColor &colour) {
            return BrvTest::solidImage(kFrameSize.width(), kFrameSize.height(), colour);
        };
        QVERIFY(HeifFixtures::heifWithImages(path("in/burst.heic"),
                                             {solid(kRed), solid(kGreen), solid(kBlue)}));
        // 33 by 25 is not a multiple of 4, so in the viewer test this row depends on cutting the
        // widened still back to size.
        QVERIFY(HeifFixtures::heifGridWithListedTile(path("in/grid.heic"),
                                                     BrvTest::solidImage(33, 25, kGreen)));
        ImageFixtures::ApngAnimation apng;
        apng.canvas = kFrameSize;
        for (const QColor &colour : {kRed, kGreen, kBlue})
            apng.frames << ImageFixtures::ApngFrame{QRect(QPoint(0, 0), kFrameSize), colour};
        QVERIFY(ImageFixtures::apngWithFrames(path("in/animated.png"), apng));
        // 6 is the EXIF orientation meaning the stored picture must be turned 90 degrees clockwise
        // to stand upright.
        QVERIFY(ImageFixtures::webpWithMetadata(path("in/turned.webp"), quarters(), 6));
    }

    // Resets the singleton so each row starts from default batch settings, whatever an earlier row
    // left there.
    void init() { *IQBatchSettings::instance() = IQBatchSettings(); }

    // The single table behind all four tests.
    void sources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Expected>("expected");
        QTest::newRow("HEIF burst") << "burst.heic"
                                    << Expected{{kRed, kGreen, kBlue}, kFrameSize};
        QTest::newRow("HEIF grid") << "grid.heic" << Expected{{kGreen}, QSize(33, 25)};
        QTest::newRow("APNG") << "animated.png" << Expected{{kRed, kGreen, kBlue}, kFrameSize};
        // Turned a quarter clockwise: the bottom-left quarter comes to the top-left.
        QTest::newRow("WebP turned by its orientation")
            << "turned.webp" << Expected{{kBlue}, QSize(16, 32)};
    }

    void viewer_data() { sources_data(); }
    void viewer()
    {
        QFETCH(QString, name);
        QFETCH(Expected, expected);
        // The view gives either a movie for animated sources or a still; finished must be set
        // before either is read.
        const PictureRoads::Viewed viewed = PictureRoads::view(path("in/" + name));
        QVERIFY(viewed.finished);
        const std::unique_ptr<QMovieProxy> &movie = viewed.movie;
        const QImage &still = viewed.still;

        QList<QImage> frames;
        if (movie) {
            // Backwards, so that each frame is reached by a jump.
            for (int k = movie->frameCount() - 1; k >= 0; --k) {
                QVERIFY(movie->jumpToFrame(k));
                // Prepending while walking backwards keeps the frames in ascending order, ready
                // for matches.
                frames.prepend(movie->currentImage());
            }
        } else {
            // The viewer widens a still to a multiple of 4 pixels.
            frames << still.copy(QRect(QPoint(0, 0), expected.size));
        }
        QVERIFY2(matches(frames, expected), qPrintable(describe(frames)));
    }

    void thumbnail_data() { sources_data(); }
    void thumbnail()
    {
        QFETCH(QString, name);
        QFETCH(Expected, expected);
        // run() is called directly rather than start(), so the DirectConnection lambda has filled
        // tile before run returns.
        IQIconReadThread job(path("in/" + name), 0);
        QImage tile;
        connect(&job, &IQIconReadThread::readFinished, this,
                [&](const QImage &image, int, QSize) { tile = image; }, Qt::DirectConnection);
        job.run();
        QVERIFY(!tile.isNull());
        // The first frame, upright, centred in the picture area of the tile.
        QRect painted;
        // Builds the bounding box of every pixel with any alpha, that is the area where the
        // picture is drawn inside the transparent tile.
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                if (qAlpha(tile.pixel(x, y)) > 0)
                    painted |= QRect(x, y, 1, 1);
        // Only the shape is compared, since the tile's scale is not: an unturned 32 by 16 WebP
        // would come out wider than tall and fail.
        QCOMPARE(painted.width() > painted.height(),
                 expected.size.width() > expected.size.height());
        QVERIFY2(BrvTest::isNear(tile.pixelColor(painted.topLeft() + QPoint(4, 4)),
                                 expected.corners.first(), kTolerance),
                 qPrintable(tile.pixelColor(painted.topLeft() + QPoint(4, 4)).name()));
    }

    void batch_data() { sources_data(); }
    void batch()
    {
        // The suffix is used only in the failure message.
        const QList<QPair<int, QString>> formats = {{IQOutputFormat::Webp, "webp"},
                                                    {IQOutputFormat::Gif, "gif"},
                                                    {IQOutputFormat::Jpeg, "jpg"}};
        QFETCH(QString, name);
        QFETCH(Expected, expected);
        for (const auto &format : formats) {
            // A fresh settings object per format, passed to convert directly rather than through
            // the reset singleton.
            IQBatchSettings settings;
            settings.outputDir = path("batch");
            settings.format = format.first;
            const QStringList outputs = PictureRoads::convert(path("in/" + name), settings);
            QVERIFY(!outputs.isEmpty());
            QList<QImage> frames;
            for (const QString &output : outputs)
                frames << PictureRoads::framesOf(output);
            // Several frames make one animation, or one JPEG each.
            const int files = format.first == IQOutputFormat::Jpeg ? expected.corners.size() : 1;
            // The frames of all outputs are joined in order, so three JPEGs from the burst must
            // match the same three corners as one WebP or GIF.
            QVERIFY2(outputs.size() == files && matches(frames, expected),
                     qPrintable(format.second + ": " + outputs.join(' ') + ": " + describe(frames)));
        }
    }

    void exportAnimationAndFrames_data() { sources_data(); }
    void exportAnimationAndFrames()
    {
        QFETCH(QString, name);
        QFETCH(Expected, expected);
        // Animation is written as WebP and AllFrames as PNG files, and both must yield the same
        // frames.
        for (const int option : {int(IQExportOptions::Animation), int(IQExportOptions::AllFrames)}) {
            IQExportOptions options;
            options.outputDir = path("export");
            options.option = option;
            options.format = option == IQExportOptions::Animation ? IQOutputFormat::Webp
                                                                  : IQOutputFormat::Png;
            options.name = QStringLiteral("out");
            options.apply = false;
            const QStringList outputs = PictureRoads::exportDocument(path("in/" + name), options);
            QVERIFY(!outputs.isEmpty());
            QList<QImage> frames;
            for (const QString &output : outputs)
                frames << PictureRoads::framesOf(output);
            QVERIFY2(matches(frames, expected),
                     qPrintable(QString::number(option) + ": " + outputs.join(' ') + ": "
                                + describe(frames)));
        }
    }
};

// The moc include is needed because this .cpp defines a Q_OBJECT class.
QTEST_MAIN(tst_PhotoSources)
#include "tst_photosources.moc"
