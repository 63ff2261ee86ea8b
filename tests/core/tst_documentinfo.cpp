/*
 * Checks how DocumentInfo and IQImageFile classify a file by its content. Each file gets a kind (0
 * for a folder or a missing file, 2 for GIF, APNG and animated WebP content, 1 otherwise, plain
 * text included), a format name, a MIME type and the transformation that a JPEG orientation asks
 * for. initTestCase writes every fixture once into one temporary folder, and every later slot
 * reads it through path(). The sniffing rows compare an eager DocumentInfo with an IQImageFile
 * told to detect later, so the two routes must agree row by row. The static APNG and animated-WebP
 * probes are tested on their own, as is the cached file information that only refresh renews.
 */
#include <QtTest>

#include <QDir>
#include <QImageIOHandler>
#include <QTemporaryDir>

#include "BrvTest.h"
#include "documents/DocumentInfo.h"
#include "documents/IQImageFile.h"
#include "HeifFixtures.h"
#include "ImageFixtures.h"

namespace {

// Three colours give the three-frame GIF and the animated WebP fixtures one frame each.
const QList<QColor> kThreeColors = {Qt::red, Qt::green, Qt::blue};

} // namespace

class tst_DocumentInfo : public QObject
{
    Q_OBJECT

private:
    // Holds every fixture for the whole run: initTestCase fills it once, and animatedWebpFlag and
    // fileInformation add their own files beside the shared ones.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        using namespace ImageFixtures;
        // Nothing below can be written if the temporary folder could not be made.
        QVERIFY(m_dir.isValid());
        const QImage picture = BrvTest::gradientImage(16, 12);
        // The folder gives the sniffing row that must come out as kind 0.
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        QVERIFY(picture.save(path("photo.png")));
        QVERIFY(pngWithAcTLChunk(path("animated.png"), picture));
        QVERIFY(gifWithFrames(path("one.gif"), {Qt::red}, {100}, 8, 8));
        QVERIFY(gifWithFrames(path("three.gif"), kThreeColors, {100, 100, 100}, 8, 8));
        QVERIFY(stillWebp(path("lossy.webp"), WebpKind::Lossy, 8, 8));
        QVERIFY(stillWebp(path("lossless.webp"), WebpKind::Lossless, 8, 8));
        QVERIFY(stillWebp(path("alpha.webp"), WebpKind::Alpha, 8, 8));
        QVERIFY(animatedWebp(path("animated.webp"), kThreeColors, {50, 60, 70}, 8, 8));
        QVERIFY(picture.save(path("photo.bmp")));
        QVERIFY(HeifFixtures::heifWithImages(path("photo.heic"), {picture}));
        QVERIFY(jpegWithOrientation(path("rotated.jpg"), picture, 6));
        // Saved or copied under misleading suffixes, so the rows can tell that content decides
        // format and kind, even against an upper-case suffix.
        QVERIFY(picture.save(path("png-named.jpg"), "PNG"));
        QVERIFY(QFile::copy(path("animated.webp"), path("webp-named.png")));
        QVERIFY(QFile::copy(path("three.gif"), path("GIF-NAMED.WEBP")));
        // "RIFF", size, "WEBP", then a "VP8X" tag that ends before its size...
        QVERIFY(writeBytes(path("header-only.webp"), QByteArray("RIFF\x10\0\0\0WEBPVP8X", 16)));
        // ...and an animated file cut off just before its flags byte.
        QVERIFY(truncatedCopy(path("animated.webp"), path("no-flags.webp"), 20));
        // Text under a JFIF suffix and text with no suffix: the rows expect kind 1 and text/plain
        // for both, with the format jpg taken from the suffix where there is one and empty where
        // there is none.
        QVERIFY(writeBytes(path("notes.JFIF"), "no picture here\n"));
        QVERIFY(writeBytes(path("README"), "no picture here\n"));
    }

    void sniffing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<int>("transformation");

        // Only the orientation-6 JPEG expects a turn; every other row expects none.
        const int none = int(QImageIOHandler::TransformationNone);
        // Kind-0 rows expect an empty format and an empty mime column, which stands for no valid
        // MIME type.
        QTest::newRow("folder") << "folder" << 0 << "" << "" << none;
        QTest::newRow("missing") << "missing.png" << 0 << "" << "" << none;
        QTest::newRow("png") << "photo.png" << 1 << "png" << "image/png" << none;
        // No installed plug-in reads APNG frames, so an APNG stays a still PNG.
        QTest::newRow("png with acTL") << "animated.png" << 2 << "apng" << "image/png" << none;
        QTest::newRow("one-frame gif") << "one.gif" << 2 << "gif" << "image/gif" << none;
        QTest::newRow("animated gif") << "three.gif" << 2 << "gif" << "image/gif" << none;
        QTest::newRow("lossy webp") << "lossy.webp" << 1 << "webp" << "image/webp" << none;
        QTest::newRow("lossless webp") << "lossless.webp" << 1 << "webp" << "image/webp" << none;
        QTest::newRow("alpha webp (VP8X)") << "alpha.webp" << 1 << "webp" << "image/webp" << none;
        QTest::newRow("animated webp") << "animated.webp" << 2 << "webp" << "image/webp" << none;
        QTest::newRow("bmp") << "photo.bmp" << 1 << "bmp" << "image/bmp" << none;
        QTest::newRow("heic") << "photo.heic" << 1 << "heic" << "image/heif" << none;
        QTest::newRow("png named jpg") << "png-named.jpg" << 1 << "png" << "image/png" << none;
        QTest::newRow("webp named png") << "webp-named.png" << 2 << "webp" << "image/webp" << none;
        QTest::newRow("gif named WEBP") << "GIF-NAMED.WEBP" << 2 << "gif" << "image/gif" << none;
        // A cut-off VP8X header never reaches the animation flag, so both of these files count as
        // single webp pictures.
        QTest::newRow("riff header only") << "header-only.webp" << 1 << "webp" << "image/webp"
                                          << none;
        QTest::newRow("vp8x without flags") << "no-flags.webp" << 1 << "webp" << "image/webp"
                                            << none;
        QTest::newRow("jpeg, orientation 6")
            << "rotated.jpg" << 1 << "jpg" << "image/jpeg"
            << int(QImageIOHandler::TransformationRotate90);
        QTest::newRow("JFIF suffix, other content") << "notes.JFIF" << 1 << "jpg" << "text/plain"
                                                    << none;
        QTest::newRow("no suffix, other content") << "README" << 1 << "" << "text/plain" << none;
    }
    void sniffing()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, mime);
        QFETCH(int, transformation);

        // Only unopenable paths log, so the expected debug line is registered just for them; the
        // name is escaped because it is matched inside a regular expression.
        if (kind == 0) {
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(QStringLiteral("^FileInfo: cannot open: .*")
                                                    + QRegularExpression::escape(name)));
        }
        const DocumentInfo document(path(name));
        QCOMPARE(document.kind(), kind);
        QCOMPARE(document.format(), format);
        // An empty mime column means an invalid QMimeType, not one with an empty name.
        QCOMPARE(document.mimeType().isValid(), !mime.isEmpty());
        if (!mime.isEmpty())
            QCOMPARE(document.mimeType().name(), mime);
        QCOMPARE(document.transformation(), transformation);

        // Made to look later, a document knows nothing of its file until it does, and then
        // what one that looked at once knows.
        IQImageFile later(path(name), DocumentInfo::Detection::Later);
        QVERIFY(!later.isDetected());
        QCOMPARE(later.kind(), 0);
        // The file name is known before detection, from the path alone.
        QCOMPARE(later.fileName(), QFileInfo(name).fileName());
        if (kind == 0) {
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(QStringLiteral("^FileInfo: cannot open: .*")
                                                    + QRegularExpression::escape(name)));
        }
        // A second detect must leave the results exactly as the first one set them.
        later.detect();
        later.detect();
        QVERIFY(later.isDetected());
        QCOMPARE(later.kind(), kind);
        QCOMPARE(later.format(), format);
        // Compared by name with the eager document, so two invalid types match as two empty names.
        QCOMPARE(later.mimeType().name(), document.mimeType().name());
        QCOMPARE(later.transformation(), transformation);
    }

    void animationControlChunk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("spliced") << "animated.png" << true;
        QTest::newRow("plain png") << "photo.png" << false;
        QTest::newRow("missing") << "missing.png" << false;
    }
    void animationControlChunk()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        // A missing file must answer false rather than fail.
        QCOMPARE(DocumentInfo::hasAnimationControlChunk(path(name)), found);
    }

    void animatedWebpFlag_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("animated");
        // Twenty bytes of RIFF, a size, WEBP, the VP8X tag and its chunk size, so each row's
        // appended byte is the 21st, where the flags are read; 0x02 and 0x3e both carry the 0x02
        // bit and count as animated, 0x10 lacks it and does not.
        const QByteArray header("RIFF\x20\0\0\0WEBPVP8X\x0a\0\0\0", 20);
        QTest::newRow("animation flag") << header + '\x02' << true;
        QTest::newRow("animation among others") << header + '\x3e' << true;
        QTest::newRow("alpha flag only") << header + '\x10' << false;
        QTest::newRow("ends before the flags") << header << false;
        // Cuts at 18, 14 and 6 bytes end inside the chunk size, the tag and the RIFF header; each
        // must read as not animated.
        QTest::newRow("ends inside the chunk size") << header.left(18) << false;
        QTest::newRow("ends inside the tag") << header.left(14) << false;
        QTest::newRow("ends inside the riff header") << header.left(6) << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The same layout under a VP8L tag: a 0x02 byte only means animation after VP8X.
        QTest::newRow("VP8L first chunk")
            << QByteArray("RIFF\x20\0\0\0WEBPVP8L\x0a\0\0\0\x02", 21) << false;
    }
    void animatedWebpFlag()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, animated);
        // Every row writes its bytes to this same file in the fixture folder.
        const QString file = path("flag.webp");
        QVERIFY(ImageFixtures::writeBytes(file, bytes));
        QCOMPARE(DocumentInfo::isAnimatedWebp(file), animated);
    }

    void fileInformation()
    {
        // The extra dot shows that baseName stops at the first dot: info.v1.png gives info.
        const QString file = path("info.v1.png");
        QVERIFY(BrvTest::gradientImage(4, 4).save(file));
        DocumentInfo document(file);
        QCOMPARE(document.absoluteFilePath(), QFileInfo(file).absoluteFilePath());
        QCOMPARE(document.absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
        QCOMPARE(document.fileName(), QStringLiteral("info.v1.png"));
        QCOMPARE(document.baseName(), QStringLiteral("info"));
        const qint64 firstSize = document.size();
        QCOMPARE(firstSize, QFileInfo(file).size());

        // The information is read once; only refresh looks at the disk again.
        QVERIFY(BrvTest::noiseImage(64, 64).save(file));
        // The 64x64 noise picture is far larger than the 4x4 gradient, so a size read only at
        // construction would still show the old value here.
        QCOMPARE(document.size(), firstSize);
        document.refresh();
        QCOMPARE(document.size(), QFileInfo(file).size());
        QCOMPARE(document.lastModified(), QFileInfo(file).lastModified());
        // The new content is still a single PNG, so the kind stays 1.
        QCOMPARE(document.kind(), 1);

        // setKind replaces the detected kind without looking at the file.
        document.setKind(2);
        QCOMPARE(document.kind(), 2);
    }

    void imageFile()
    {
        IQImageFile picture(path("photo.png"));
        // Before any frame is read, the fields hold their defaults: no frames counted and a
        // duration of 100.
        QCOMPARE(picture.frameCount, 0);
        QCOMPARE(picture.duration, 100);
        QCOMPARE(picture.absoluteFilePath(), QFileInfo(path("photo.png")).absoluteFilePath());
        // A second request must still give a reader.
        QVERIFY(picture.reader());
        QVERIFY(picture.reader());

        IQImageFile text(path("README"));
        // Text has no image reader, though its kind is still 1.
        QVERIFY(!text.reader());
        QCOMPARE(text.kind(), 1);
    }
};

QTEST_MAIN(tst_DocumentInfo)
#include "tst_documentinfo.moc"
