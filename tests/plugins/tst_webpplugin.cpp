/*
 * Tests the program's WebP plug-in through QImageReader and QImageWriter. Orientation is checked
 * against a JPEG carrying the same EXIF orientation, and an ICC profile must come back as the
 * image's colour space. Where Qt's own WebP plug-in is installed, it is loaded directly from Qt's
 * plug-in directory and driven through a handler. The program's plug-in must then match it frame
 * for frame when reading and byte for byte when writing. Each test writes its fixtures into the
 * shared temporary directory, and initTestCase only checks that the directory is usable.
 */
#include <QtTest>

#include <QBuffer>
#include <QColorSpace>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QImageWriter>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QTemporaryDir>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "ImageFixtures.h"

namespace {

// JPEG is lossy; the quarters are far apart in colour.
constexpr int kJpegTolerance = 24;

// Four solid quarters of distinct colours, wider than high, so that every turn and mirror
// shows in where each colour lands.
QImage quarters()
{
    QImage image(32, 16, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colours[(y >= 8 ? 2 : 0) + (x >= 16 ? 1 : 0)]);
    return image;
}

// The colour at the centre of each quarter of the image.
QList<QColor> quarterColours(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // For 32 x 16 this samples (8, 4), (24, 4), (8, 12) and (24, 12). After a quarter turn the
    // image is 16 x 32, and each sample still falls at a quarter's centre.
    return {image.pixelColor(w / 4, h / 4), image.pixelColor(3 * w / 4, h / 4),
            image.pixelColor(w / 4, 3 * h / 4), image.pixelColor(3 * w / 4, 3 * h / 4)};
}

// The system's WebP plug-in, which the program's replaces; null when it is not installed.
QImageIOPlugin *systemWebpPlugin()
{
    // Being static, the loader loads the library once and keeps it loaded for every test that
    // asks.
    static QPluginLoader loader(QLibraryInfo::location(QLibraryInfo::PluginsPath)
                                + QStringLiteral("/imageformats/libqwebp.so"));
    return qobject_cast<QImageIOPlugin *>(loader.instance());
}

QList<QImage> framesThrough(QImageIOHandler *handler)
{
    QList<QImage> frames;
    // At least one read is tried even when the handler reports 0 or -1 images. The loop stops at
    // the first failed read.
    const int count = std::max(1, handler->imageCount());
    for (int k = 0; k < count; ++k) {
        QImage frame;
        if (!handler->read(&frame))
            break;
        frames << frame;
    }
    return frames;
}

} // namespace

class tst_WebpPlugin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every EXIF orientation turns the picture as the same orientation turns a JPEG.
    void orientation_data()
    {
        QTest::addColumn<int>("orientation");
        for (int orientation = 0; orientation <= 8; ++orientation)
            QTest::addRow("orientation %d", orientation) << orientation;
    }
    void orientation()
    {
        QFETCH(int, orientation);
        const QString webp = path(QStringLiteral("o%1.webp").arg(orientation));
        const QString jpeg = path(QStringLiteral("o%1.jpg").arg(orientation));
        QVERIFY(ImageFixtures::webpWithMetadata(webp, quarters(), orientation));
        // A JPEG orientation below 1 is raised to 1, so row 0, where the WebP carries no
        // orientation, is compared with an upright JPEG.
        QVERIFY(ImageFixtures::jpegWithOrientation(jpeg, quarters(), std::max(1, orientation)));

        QImageReader jpegReader(jpeg);
        jpegReader.setAutoTransform(true);
        const QImage expected = jpegReader.read();
        QImageReader reader(webp);
        // The transformation reported before reading must already agree with the JPEG reader's.
        QCOMPARE(reader.transformation(), jpegReader.transformation());
        reader.setAutoTransform(true);
        const QImage upright = reader.read();
        QCOMPARE(upright.size(), expected.size());
        const QList<QColor> got = quarterColours(upright);
        const QList<QColor> want = quarterColours(expected);
        // Colours are compared within a tolerance because the JPEG side is lossy.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(BrvTest::isNear(got.at(i), want.at(i), kJpegTolerance),
                     qPrintable(got.at(i).name() + " for " + want.at(i).name()));
    }

    void profile_data()
    {
        QTest::addColumn<QByteArray>("icc");
        QTest::addColumn<QColorSpace>("space");
        // With no profile stored, the default QColorSpace is expected.
        QTest::newRow("none") << QByteArray() << QColorSpace();
        QTest::newRow("Adobe RGB") << QColorSpace(QColorSpace::AdobeRgb).iccProfile()
                                   << QColorSpace(QColorSpace::AdobeRgb);
    }
    void profile()
    {
        QFETCH(QByteArray, icc);
        QFETCH(QColorSpace, space);
        QVERIFY(ImageFixtures::webpWithMetadata(path("profile.webp"), quarters(), 0, icc));
        const QImage image = QImageReader(path("profile.webp")).read();
        QCOMPARE(image.colorSpace(), space);
        // The pixels are the stored numbers; what they mean is the profile's business.
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), quarters());
    }

    // Where no orientation is at work, reading and writing give what the system's plug-in gave,
    // pixel for pixel and byte for byte.
    void sameAsTheSystemPlugin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lossy") << "lossy.webp";
        QTest::newRow("lossless") << "lossless.webp";
        QTest::newRow("alpha") << "alpha.webp";
        QTest::newRow("profile") << "adobe.webp";
        QTest::newRow("mixed animation") << "mixed.webp";
    }
    void sameAsTheSystemPlugin()
    {
        QFETCH(QString, name);
        QImageIOPlugin *system = systemWebpPlugin();
        if (!system)
            QSKIP("The system's WebP plug-in is not installed");
        using namespace ImageFixtures;
        QVERIFY(stillWebp(path("lossy.webp"), WebpKind::Lossy, 40, 30));
        QVERIFY(stillWebp(path("lossless.webp"), WebpKind::Lossless, 40, 30));
        QVERIFY(stillWebp(path("alpha.webp"), WebpKind::Alpha, 40, 30));
        QVERIFY(webpWithMetadata(path("adobe.webp"), quarters(), 0,
                                 QColorSpace(QColorSpace::AdobeRgb).iccProfile()));
        QVERIFY(AnimationFixtures::writeWebp(path("mixed.webp"),
                                             AnimationFixtures::mixedWebp(12, QSize(48, 40), 7)));

        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is declared before the handler, so it is destroyed after the handler that reads
        // from it.
        const std::unique_ptr<QImageIOHandler> theirs(system->create(&file, "webp"));
        const QList<QImage> expected = framesThrough(theirs.get());
        QVERIFY(!expected.isEmpty());
        QImageReader reader(path(name));
        QCOMPARE(reader.imageCount(), expected.size());
        for (const QImage &frame : expected) {
            const QImage ours = reader.read();
            QCOMPARE(ours.format(), frame.format());
            QCOMPARE(ours.colorSpace(), frame.colorSpace());
            // Equal images hold the same pixels, on top of the same format and colour space
            // checked above.
            QVERIFY(ours == frame);
        }
    }

    void writesAsTheSystemPlugin_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("quality");
        const QImage photo = ImageFixtures::photoLikeImage(120, 80);
        const QImage clear = ImageFixtures::translucentImage(120, 80);
        QImage adobe = photo;
        adobe.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        QTest::newRow("opaque, no quality set") << photo << -1;
        QTest::newRow("opaque, 0") << photo << 0;
        QTest::newRow("opaque, 90") << photo << 90;
        QTest::newRow("opaque, 100: lossless") << photo << 100;
        QTest::newRow("alpha, 90") << clear << 90;
        QTest::newRow("alpha, 100: lossless") << clear << 100;
        QTest::newRow("premultiplied alpha, 75")
            << clear.convertToFormat(QImage::Format_ARGB32_Premultiplied) << 75;
        QTest::newRow("with a profile, 90") << adobe << 90;
    }
    void writesAsTheSystemPlugin()
    {
        QFETCH(QImage, image);
        QFETCH(int, quality);
        QImageIOPlugin *system = systemWebpPlugin();
        if (!system)
            QSKIP("The system's WebP plug-in is not installed");
        // The quality is set only when a row gives one, so rows with -1 compare each plug-in's
        // default. A failed write yields empty bytes, which the check below rejects.
        const auto written = [&](QImageIOHandler *handler, QBuffer *buffer) {
            if (quality >= 0)
                handler->setOption(QImageIOHandler::Quality, quality);
            return handler->write(image) ? buffer->data() : QByteArray();
        };
        QBuffer theirsBuffer;
        QVERIFY(theirsBuffer.open(QIODevice::WriteOnly));
        const std::unique_ptr<QImageIOHandler> theirs(system->create(&theirsBuffer, "webp"));
        const QByteArray expected = written(theirs.get(), &theirsBuffer);
        QVERIFY(!expected.isEmpty());

        QBuffer oursBuffer;
        QVERIFY(oursBuffer.open(QIODevice::WriteOnly));
        // The writer goes through whichever handler Qt picks for the format "webp", and the same
        // quality rule applies as for the system handler.
        QImageWriter writer(&oursBuffer, "webp");
        if (quality >= 0)
            writer.setQuality(quality);
        QVERIFY(writer.write(image));
        // The output must be identical bytes, not merely pixels that decode the same.
        QCOMPARE(oursBuffer.data(), expected);
    }

    void damagedFiles()
    {
        using namespace ImageFixtures;
        QVERIFY(stillWebp(path("whole.webp"), WebpKind::Lossy, 40, 30));
        // A truncated copy of a valid file must read as a null image, not as a partial picture.
        QVERIFY(truncatedCopy(path("whole.webp"), path("cut.webp"), 40));
        QVERIFY(QImageReader(path("cut.webp")).read().isNull());
        // A file holding only 16 bytes of header must read as null too.
        QVERIFY(writeBytes(path("header only.webp"), QByteArray("RIFF\x10\0\0\0WEBPVP8X", 16)));
        QVERIFY(QImageReader(path("header only.webp")).read().isNull());
    }
};

QTEST_MAIN(tst_WebpPlugin)
#include "tst_webpplugin.moc"
