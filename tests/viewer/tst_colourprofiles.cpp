#include <QtTest>

#include <QColorSpace>
#include <QColorTransform>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <webp/mux.h>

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
#include "workers/IQFramePipeline.h"
#include "workers/IQIconReadThread.h"
#include "workers/IQImageReadThread.h"
#include "writers/IQGifSavingHelper.h"
#include "writers/IQImageSavingHelper.h"
#include "writers/IQWebpSavingHelper.h"

// Pictures whose numbers mean colours of a profile they carry (Adobe RGB, Display P3), and
// pictures in sRGB or without a profile, through every road a picture takes: the viewer's
// reader, the thumbnail, the batch and the export. Each tagged picture stores sRGB's pure red
// (or green, or blue) in its own numbers: shown as if they were sRGB, the red of Adobe RGB reads
// as #dc0200, a dull red; shown as its colours are, it is red again.

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QSize kSize(32, 24);
// Lossy roads (HEVC, JPEG, WebP, GIF's palette) bring solid colours back near what they were;
// well inside the 35 steps between Adobe RGB's numbers for red and red itself.
constexpr int kTolerance = 14;

const QColorSpace kAdobe(QColorSpace::AdobeRgb);
const QColorSpace kP3(QColorSpace::DisplayP3);

// The numbers that stand for the sRGB colour in the space.
QColor storedAs(const QColor &colour, const QColorSpace &space)
{
    if (!space.isValid())
        return colour;
    return QColorSpace(QColorSpace::SRgb).transformationToColorSpace(space).map(colour);
}

// Solid frames of the colours, stored in the space's numbers and tagged with it; untagged for
// an invalid space.
QImage solid(const QColor &colour, const QColorSpace &space, QImage::Format format,
             const QSize &size = kSize)
{
    QImage image = BrvTest::solidImage(size.width(), size.height(), storedAs(colour, space),
                                       format);
    image.setColorSpace(space);
    return image;
}

// What a source should give: each frame's colour on an sRGB screen, the colour space it
// carries, and the upright size.
struct Expected
{
    QList<QColor> shown;
    QColorSpace space;
    QSize size = kSize;
};

QColor cornerOf(const QImage &image)
{
    return image.pixelColor(2, 2);
}

// The frames as an sRGB screen shows them.
QList<QImage> shownFramesOf(const QList<QImage> &frames)
{
    QList<QImage> shown;
    for (QImage frame : frames) {
        if (frame.colorSpace().isValid())
            frame.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
        shown << frame;
    }
    return shown;
}

QString describe(const QList<QImage> &frames)
{
    QStringList parts;
    for (const QImage &frame : frames)
        parts << QStringLiteral("%1x%2 %3 %4")
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(cornerOf(frame).name())
                     .arg(frame.colorSpace().isValid() ? frame.colorSpace() == kAdobe ? "Adobe"
                                                         : frame.colorSpace() == kP3 ? "P3"
                                                         : "tagged"
                                                       : "untagged");
    return parts.join(QStringLiteral(", "));
}

bool matches(const QList<QImage> &frames, const QList<QColor> &colours, const QSize &size)
{
    if (frames.size() != colours.size())
        return false;
    for (int k = 0; k < frames.size(); ++k) {
        if (frames.at(k).size() != size
            || !BrvTest::isNear(cornerOf(frames.at(k)), colours.at(k), kTolerance))
            return false;
    }
    return true;
}

bool isTagged(const QColorSpace &space)
{
    return space.isValid() && space != QColorSpace(QColorSpace::SRgb);
}

// The output's checks: on an sRGB screen it shows the source's colours; a format that carries a
// profile keeps the source's with the numbers as they were, one that carries none has sRGB's.
QString outputFault(const QList<QImage> &frames, const Expected &expected, bool keepsProfile)
{
    const QString seen = describe(frames);
    if (!matches(shownFramesOf(frames), expected.shown, expected.size))
        return "shows other colours: " + seen;
    if (!isTagged(expected.space))
        return QString();
    for (int k = 0; k < frames.size(); ++k) {
        const QImage &frame = frames.at(k);
        if (keepsProfile
            && (frame.colorSpace() != expected.space
                || !BrvTest::isNear(cornerOf(frame), storedAs(expected.shown.at(k), expected.space),
                                    kTolerance)))
            return "lost its profile or numbers: " + seen;
        if (!keepsProfile && isTagged(frame.colorSpace()))
            return "carries a profile: " + seen;
    }
    return QString();
}

// The file with the profile as its ICCP chunk, as webpmux sets it.
bool addIccChunk(const QString &path, const QByteArray &icc)
{
    const QByteArray bytes = BrvTest::fileContents(path);
    const WebPData file{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    const WebPData profile{reinterpret_cast<const uint8_t *>(icc.constData()), size_t(icc.size())};
    const std::unique_ptr<WebPMux, void (*)(WebPMux *)> mux(WebPMuxCreate(&file, 0),
                                                             WebPMuxDelete);
    WebPData tagged;
    WebPDataInit(&tagged);
    bool made = mux && WebPMuxSetChunk(mux.get(), "ICCP", &profile, 0) == WEBP_MUX_OK
                && WebPMuxAssemble(mux.get(), &tagged) == WEBP_MUX_OK;
    made = made
           && ImageFixtures::writeBytes(
               path, QByteArray(reinterpret_cast<const char *>(tagged.bytes), int(tagged.size)));
    WebPDataClear(&tagged);
    return made;
}

bool hasIccChunk(const QString &path)
{
    return BrvTest::fileContents(path).contains("ICCP");
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class tst_ColourProfiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The outputs of one batch of the source to the format, in name order.
    QStringList batch(const QString &name, int format, const QString &folder)
    {
        IQBatchSettings settings;
        settings.outputDir = path(folder);
        settings.format = format;
        return PictureRoads::convert(path("in/" + name), settings);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(path("in")));
        const QImage adobeRed = solid(kRed, kAdobe, QImage::Format_RGB32);
        QVERIFY(adobeRed.save(path("in/adobe.jpg"), "JPEG", 95));
        QVERIFY(adobeRed.save(path("in/adobe.png"), "PNG"));
        QVERIFY(solid(kGreen, kAdobe, QImage::Format_RGB32).save(path("in/green.jpg"), "JPEG", 95));
        QVERIFY(ImageFixtures::webpWithMetadata(path("in/adobe.webp"), adobeRed, 0,
                                                kAdobe.iccProfile()));
        // Turned a quarter by its orientation, which a turn must not lose the profile by.
        QVERIFY(ImageFixtures::jpegWithOrientation(
            path("in/turned.jpg"),
            solid(kRed, kAdobe, QImage::Format_RGB32, kSize.transposed()), 6));

        HeifFixtures::HeifOptions adobe;
        adobe.icc = kAdobe.iccProfile();
        QVERIFY(HeifFixtures::heifWithImages(path("in/adobe.heic"), {adobeRed}, adobe));
        QVERIFY(HeifFixtures::heifWithImages(
            path("in/burst.heic"),
            {adobeRed, solid(kGreen, kAdobe, QImage::Format_RGB32),
             solid(kBlue, kAdobe, QImage::Format_RGB32)},
            adobe));
        // Display P3 primaries (12) and sRGB's transfer (13), as phones write them.
        QVERIFY(HeifFixtures::heifWithNclx(path("in/p3.heic"),
                                           solid(kRed, kP3, QImage::Format_RGB32), 12, 13));

        ImageFixtures::ApngAnimation apng;
        apng.canvas = kSize;
        apng.icc = kAdobe.iccProfile();
        for (const QColor &colour : {kRed, kGreen, kBlue})
            apng.frames << ImageFixtures::ApngFrame{QRect(QPoint(0, 0), kSize),
                                                    storedAs(colour, kAdobe)};
        QVERIFY(ImageFixtures::apngWithFrames(path("in/animated.png"), apng));
        QVERIFY(ImageFixtures::animatedWebp(
            path("in/animated.webp"),
            {storedAs(kRed, kAdobe), storedAs(kGreen, kAdobe), storedAs(kBlue, kAdobe)},
            {100, 100, 100}, kSize.width(), kSize.height()));
        QVERIFY(addIccChunk(path("in/animated.webp"), kAdobe.iccProfile()));

        const QImage sRgbRed = solid(kRed, QColorSpace(QColorSpace::SRgb), QImage::Format_RGB32);
        QVERIFY(sRgbRed.save(path("in/srgb.jpg"), "JPEG", 95));
        QVERIFY(solid(kRed, QColorSpace(), QImage::Format_RGB32).save(path("in/plain.jpg"),
                                                                        "JPEG", 95));
        QVERIFY(solid(kGreen, QColorSpace(), QImage::Format_ARGB32).save(path("in/plain.png"),
                                                                           "PNG"));
        QVERIFY(HeifFixtures::heifWithImages(path("in/plain.heic"), {sRgbRed}));
    }

    void init() { *IQBatchSettings::instance() = IQBatchSettings(); }

    void sources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Expected>("expected");
        QTest::newRow("JPEG, Adobe RGB") << "adobe.jpg" << Expected{{kRed}, kAdobe};
        QTest::newRow("JPEG, Adobe RGB green") << "green.jpg" << Expected{{kGreen}, kAdobe};
        QTest::newRow("JPEG, Adobe RGB, turned") << "turned.jpg"
                                                 << Expected{{kRed}, kAdobe, kSize};
        QTest::newRow("PNG, Adobe RGB") << "adobe.png" << Expected{{kRed}, kAdobe};
        QTest::newRow("WebP, Adobe RGB") << "adobe.webp" << Expected{{kRed}, kAdobe};
        QTest::newRow("HEIF, Adobe RGB") << "adobe.heic" << Expected{{kRed}, kAdobe};
        QTest::newRow("HEIF, Display P3 described") << "p3.heic" << Expected{{kRed}, kP3};
        QTest::newRow("HEIF burst, Adobe RGB")
            << "burst.heic" << Expected{{kRed, kGreen, kBlue}, kAdobe};
        QTest::newRow("APNG, Adobe RGB")
            << "animated.png" << Expected{{kRed, kGreen, kBlue}, kAdobe};
        QTest::newRow("animated WebP, Adobe RGB")
            << "animated.webp" << Expected{{kRed, kGreen, kBlue}, kAdobe};
        QTest::newRow("JPEG, sRGB") << "srgb.jpg"
                                    << Expected{{kRed}, QColorSpace(QColorSpace::SRgb)};
        QTest::newRow("JPEG, no profile") << "plain.jpg" << Expected{{kRed}, QColorSpace()};
        QTest::newRow("PNG, no profile") << "plain.png" << Expected{{kGreen}, QColorSpace()};
        QTest::newRow("HEIF, no colours said")
            << "plain.heic" << Expected{{kRed}, QColorSpace(QColorSpace::SRgb)};
    }

    void viewer_data() { sources_data(); }
    void viewer()
    {
        QFETCH(QString, name);
        QFETCH(Expected, expected);
        const PictureRoads::Viewed viewed = PictureRoads::view(path("in/" + name));
        QVERIFY(viewed.finished);
        const std::unique_ptr<QMovieProxy> &movie = viewed.movie;
        const QImage &still = viewed.still;

        QList<QImage> frames;
        if (movie) {
            // What the view shows is the frame's pixmap; backwards, so that each frame is
            // reached by a jump, and once more forwards.
            for (int k = movie->frameCount() - 1; k >= 0; --k) {
                QVERIFY(movie->jumpToFrame(k));
                frames.prepend(movie->currentPixmap().toImage());
            }
            for (int k = 0; k < movie->frameCount(); ++k) {
                QVERIFY(movie->jumpToFrame(k));
                QCOMPARE(movie->currentPixmap().toImage(), frames.at(k));
            }
        } else {
            // The viewer widens a still to a multiple of 4 pixels.
            frames << still.copy(QRect(QPoint(0, 0), expected.size));
        }
        QVERIFY2(matches(frames, expected.shown, expected.size), qPrintable(describe(frames)));

        // A picture in sRGB, or without a profile, shows its pixels as they are.
        if (!isTagged(expected.space)) {
            QVERIFY(!movie);
            QImage read = QImageReader(path("in/" + name)).read().convertToFormat(
                QImage::Format_ARGB32);
            read.setColorSpace(still.colorSpace());
            QCOMPARE(frames.first(), read);
        }
    }

    void thumbnail_data() { sources_data(); }
    void thumbnail()
    {
        QFETCH(QString, name);
        QFETCH(Expected, expected);
        IQIconReadThread job(path("in/" + name), 0);
        QImage tile;
        connect(&job, &IQIconReadThread::readFinished, this,
                [&](const QImage &image, int, QSize) { tile = image; }, Qt::DirectConnection);
        job.run();
        QVERIFY(!tile.isNull());
        const QRect painted = BrvTest::inkRect(tile);
        QCOMPARE(painted.width() > painted.height(),
                 expected.size.width() > expected.size.height());
        const QColor centre = tile.pixelColor(painted.center());
        QVERIFY2(BrvTest::isNear(centre, expected.shown.first(), kTolerance),
                 qPrintable(centre.name()));
    }

    void batch_data() { sources_data(); }
    void batch()
    {
        QFETCH(QString, name);
        QFETCH(Expected, expected);
        struct Format
        {
            int index;
            QString name;
            bool keepsProfile;
        };
        const QList<Format> formats = {{IQOutputFormat::Webp, "WebP", true},
                                       {IQOutputFormat::Gif, "GIF", false},
                                       {IQOutputFormat::Jpeg, "JPEG", true},
                                       {IQOutputFormat::Png, "PNG", true},
                                       {IQOutputFormat::Bmp, "BMP", false}};
        for (const Format &format : formats) {
            const QStringList outputs = batch(name, format.index, "batch");
            QList<QImage> frames;
            for (const QString &output : outputs)
                frames << PictureRoads::framesOf(output);
            const QString fault = outputs.isEmpty()
                                      ? QStringLiteral("failed")
                                      : outputFault(frames, expected, format.keepsProfile);
            QVERIFY2(fault.isEmpty(), qPrintable(format.name + ": " + fault));
        }
    }

    // A picture in sRGB, or without a profile, comes out byte for byte as the writers make it
    // of the pixels the batch reads and processes, with no colour space to act on where the format carries
    // none: nothing is converted, and a WebP carries no profile.
    void batchOfUntaggedIsUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("JPEG, sRGB") << "srgb.jpg";
        QTest::newRow("JPEG, no profile") << "plain.jpg";
        QTest::newRow("PNG, no profile") << "plain.png";
        QTest::newRow("HEIF, no colours said") << "plain.heic";
    }
    void batchOfUntaggedIsUnchanged()
    {
        QFETCH(QString, name);
        IQFramePipeline source(path("in/" + name));
        QVERIFY(source.open());
        IQBatchSettings settings;
        const QImage read = IQConvertEngine(&settings).process(source.readFirstFrame());
        QVERIFY(!read.isNull());
        QImage bare = read;
        bare.setColorSpace(QColorSpace());
        const QString folder = PictureRoads::freshFolder(path("reference"));

        const QString webp = folder + "/out.webp";
        IQWebpSavingHelper webpWriter;
        QImage frame = bare;
        QVERIFY(webpWriter.begin(bare.width(), bare.height(), webp));
        QVERIFY(webpWriter.addFrame(frame, settings.duration, 0, settings.webpQuality));
        QVERIFY(webpWriter.end());

        const QString gif = folder + "/out.gif";
        IQGifSavingHelper gifWriter;
        frame = bare;
        QVERIFY(gifWriter.begin(bare.width(), bare.height(), gif, IQFramePipeline::kGifLoopDelay));
        QVERIFY(gifWriter.addFrame(frame, settings.duration / 10));
        QVERIFY(gifWriter.end());

        IQImageSavingHelper stills;
        stills.author = settings.author;
        stills.quality = settings.quality;
        QVERIFY(stills.save(bare, folder + "/out.bmp"));
        // These carry the profile the picture has, as ever.
        QVERIFY(stills.save(read, folder + "/out.jpg"));
        QVERIFY(stills.save(read, folder + "/out.png"));

        const QList<QPair<int, QString>> formats = {{IQOutputFormat::Webp, "webp"},
                                                    {IQOutputFormat::Gif, "gif"},
                                                    {IQOutputFormat::Bmp, "bmp"},
                                                    {IQOutputFormat::Jpeg, "jpg"},
                                                    {IQOutputFormat::Png, "png"}};
        for (const auto &format : formats) {
            const QStringList outputs = batch(name, format.first, "batch");
            QCOMPARE(outputs.size(), 1);
            QVERIFY2(BrvTest::fileContents(outputs.first())
                         == BrvTest::fileContents(folder + "/out." + format.second),
                     qPrintable(format.second));
        }
        QVERIFY(!hasIccChunk(folder + "/out.webp"));
    }

    void exportAnimationAndFrames_data() { sources_data(); }
    void exportAnimationAndFrames()
    {
        QFETCH(QString, name);
        QFETCH(Expected, expected);
        IQImageFile document(path("in/" + name));
        struct Road
        {
            int option;
            int format;
            QString name;
            bool keepsProfile;
        };
        const bool animated = expected.shown.size() > 1;
        QList<Road> roads = {{IQExportOptions::Animation, IQOutputFormat::Webp, "WebP", true},
                             {IQExportOptions::Animation, IQOutputFormat::Gif, "GIF", false},
                             {IQExportOptions::AllFrames, IQOutputFormat::Bmp, "BMP", false},
                             {IQExportOptions::AllFrames, IQOutputFormat::Webp, "WebP stills",
                              true}};
        if (!animated) {
            roads << Road{IQExportOptions::CurrentFrame, IQOutputFormat::Jpeg, "JPEG", true}
                  << Road{IQExportOptions::CurrentFrame, IQOutputFormat::Gif, "GIF still",
                          false};
        }
        for (const Road &road : roads) {
            IQExportOptions options;
            options.outputDir = path("export");
            options.option = road.option;
            options.format = road.format;
            options.name = QStringLiteral("out");
            options.apply = false;
            const QStringList outputs = PictureRoads::exportDocument(path("in/" + name), options);
            QVERIFY2(!outputs.isEmpty(), qPrintable(road.name));
            QList<QImage> frames;
            for (const QString &output : outputs)
                frames << PictureRoads::framesOf(output);
            const QString fault = outputFault(frames, expected, road.keepsProfile);
            QVERIFY2(fault.isEmpty(), qPrintable(road.name + ": " + fault));
        }
    }
};

QTEST_MAIN(tst_ColourProfiles)
#include "tst_colourprofiles.moc"
