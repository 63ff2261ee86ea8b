#include <QtTest>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <webp/encode.h>

#include "BrvTest.h"
#include "IQExportOptions.h"
#include "IQExportThread.h"
#include "ImageFixtures.h"
#include "PictureRoads.h"
#include "documents/IQImageFile.h"
#include "imaging/IQConvertEngine.h"
#include "settings/IQBatchSettings.h"
#include "workers/IQConvertThread.h"

// Pictures with transparency written where no alpha is kept (JPEG and BMP): what was transparent
// comes out white, what was partly transparent is blended with white, and the colours that
// transparent pixels merely hide never show. PNG keeps the alpha.

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;
const QColor kBlue(0, 0, 255);
// Half-transparent red, and how it looks on white.
const QColor kHalfRed(255, 0, 0, 128);
const QColor kHalfRedOnWhite(255, 127, 127);

// The left half opaque blue with a band of half-transparent red at its bottom; the right half
// wholly transparent, storing green in its upper and white in its lower part.
QImage transparentHalf()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            if (x >= kWidth / 2)
                line[x] = y < kHeight / 2 ? qRgba(0, 255, 0, 0) : qRgba(255, 255, 255, 0);
            else
                line[x] = y >= kHeight - 8 ? kHalfRed.rgba() : kBlue.rgba();
        }
    }
    return image;
}

// A lossless WebP that keeps the colours under its transparency, as some encoders write them.
bool exactLosslessWebp(const QString &path, const QImage &image)
{
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        return false;
    config.lossless = 1;
    config.exact = 1;
    picture.use_argb = 1;
    picture.width = image.width();
    picture.height = image.height();
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32);
    bool ok = WebPPictureImportBGRA(&picture, bgra.constBits(), bgra.bytesPerLine())
              && WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    ok = ok
         && ImageFixtures::writeBytes(
             path, QByteArray(reinterpret_cast<const char *>(writer.mem), int(writer.size)));
    WebPMemoryWriterClear(&writer);
    return ok;
}

struct Sample
{
    QPoint at;
    QColor colour;
};

// Where the picture is looked at, and what an output without alpha shows there.
QList<Sample> onWhite()
{
    return {{QPoint(8, 4), kBlue},
            {QPoint(kWidth - 8, 4), Qt::white},
            {QPoint(kWidth - 8, kHeight - 4), Qt::white},
            {QPoint(8, kHeight - 4), kHalfRedOnWhite}};
}

QString mismatches(const QImage &image, const QList<Sample> &samples, int tolerance)
{
    if (image.isNull())
        return QStringLiteral("no picture");
    QStringList wrong;
    for (const Sample &sample : samples) {
        const QColor seen = image.pixelColor(sample.at);
        if (!BrvTest::isNear(seen, sample.colour, tolerance))
            wrong << QStringLiteral("(%1, %2) is %3, not %4")
                         .arg(sample.at.x())
                         .arg(sample.at.y())
                         .arg(seen.name(QColor::HexArgb), sample.colour.name(QColor::HexArgb));
    }
    return wrong.join(QStringLiteral("; "));
}

// JPEG is lossy; BMP keeps every pixel as it is made.
int toleranceOf(int format)
{
    return format == IQOutputFormat::Jpeg ? 12 : 1;
}

} // namespace

class tst_TransparentPictures : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static void addSourceRows()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("format");
        for (const char *source : {"half.png", "half.webp"}) {
            for (const int format : {int(IQOutputFormat::Jpeg), int(IQOutputFormat::Bmp)}) {
                QTest::addRow("%s to %s", source,
                              format == IQOutputFormat::Jpeg ? "JPEG" : "BMP")
                    << QString::fromLatin1(source) << format;
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(path("in")));
        QVERIFY(transparentHalf().save(path("in/half.png")));
        QVERIFY(exactLosslessWebp(path("in/half.webp"), transparentHalf()));
        // The sources hold what they should: the hidden colours are there to be shown wrongly.
        for (const char *name : {"half.png", "half.webp"}) {
            const QImage read =
                QImageReader(path("in/") + QLatin1String(name)).read().convertToFormat(
                    QImage::Format_ARGB32);
            QCOMPARE(read.pixel(kWidth - 8, 4), qRgba(0, 255, 0, 0));
            QCOMPARE(read.pixel(kWidth - 8, kHeight - 4), qRgba(255, 255, 255, 0));
        }

        // An animation whose frames each cover half of the canvas, the rest of which is
        // transparent; the second frame is half transparent itself.
        ImageFixtures::ApngAnimation apng;
        apng.canvas = QSize(kWidth, kHeight);
        apng.frames << ImageFixtures::ApngFrame{QRect(0, 0, kWidth / 2, kHeight), kBlue}
                    << ImageFixtures::ApngFrame{QRect(0, 0, kWidth / 2, kHeight), kHalfRed};
        // Cleared before the second is drawn.
        apng.frames[0].disposal = 1;
        QVERIFY(ImageFixtures::apngWithFrames(path("in/frames.png"), apng));
    }

    void init() { *IQBatchSettings::instance() = IQBatchSettings(); }

    void batch_data() { addSourceRows(); }
    void batch()
    {
        QFETCH(QString, source);
        QFETCH(int, format);
        IQBatchSettings settings;
        settings.outputDir = path("batch");
        settings.format = format;
        const QStringList outputs = PictureRoads::convert(path("in/" + source), settings);
        QCOMPARE(outputs.size(), 1);
        const QImage written = QImage(outputs.first());
        QVERIFY(!written.hasAlphaChannel());
        const QString wrong = mismatches(written, onWhite(), toleranceOf(format));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void exportCurrentFrame_data() { addSourceRows(); }
    void exportCurrentFrame()
    {
        QFETCH(QString, source);
        QFETCH(int, format);
        IQExportOptions options;
        options.outputDir = path("export");
        options.option = IQExportOptions::CurrentFrame;
        options.format = format;
        options.name = QStringLiteral("out");
        options.apply = false;
        const QStringList outputs = PictureRoads::exportDocument(path("in/" + source), options);
        QCOMPARE(outputs.size(), 1);
        const QString wrong =
            mismatches(QImage(outputs.first()), onWhite(),
                       toleranceOf(format));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The frames of an animation written one file each.
    void animationFrames_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("JPEG") << int(IQOutputFormat::Jpeg);
        QTest::newRow("BMP") << int(IQOutputFormat::Bmp);
    }
    void animationFrames()
    {
        QFETCH(int, format);
        IQBatchSettings settings;
        settings.outputDir = path("frames");
        settings.format = format;
        const QStringList outputs = PictureRoads::convert(path("in/frames.png"), settings);
        QCOMPARE(outputs.size(), 2);
        const QPoint left(8, 8);
        const QPoint right(kWidth - 8, 8);
        const QList<QList<Sample>> expected = {{{left, kBlue}, {right, Qt::white}},
                                               {{left, kHalfRedOnWhite}, {right, Qt::white}}};
        for (int k = 0; k < outputs.size(); ++k) {
            const QString wrong = mismatches(QImage(outputs.at(k)),
                                             expected.at(k), toleranceOf(format));
            QVERIFY2(wrong.isEmpty(), qPrintable(outputs.at(k) + ": " + wrong));
        }
    }

    void pngKeepsTheAlpha()
    {
        IQBatchSettings settings;
        settings.outputDir = path("png");
        settings.format = IQOutputFormat::Png;
        QCOMPARE(PictureRoads::convert(path("in/half.png"), settings),
                 QStringList{path("png/half.png")});
        const QImage png = QImage(path("png/half.png")).convertToFormat(
            QImage::Format_ARGB32);
        QCOMPARE(qAlpha(png.pixel(kWidth - 8, 4)), 0);
        QCOMPARE(qAlpha(png.pixel(8, kHeight - 4)), 128);
    }
};

QTEST_MAIN(tst_TransparentPictures)
#include "tst_transparentpictures.moc"
