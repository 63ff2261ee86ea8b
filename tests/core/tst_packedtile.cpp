/*
 * Checks that a tile packed by IQPackedTile unpacks to the same size, the same transparent margins
 * and nearly the same pixels, and that icons made by IQPackedIconEngine report the same sizes and
 * draw close to a plain pixmap icon of the tile. tileOf builds tiles, difference measures two
 * images channel by channel, and solid gives flat pictures that let 400 icons be told apart. The
 * last test draws every icon in turn and reads IQPackedIconEngine::unpackedCount, to see that only
 * a bounded number stay unpacked and that dropping icons lowers the count.
 */
#include <QtTest>

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "BrvTest.h"
#include "ImageFixtures.h"
#include "imaging/IQPackedIconEngine.h"
#include "imaging/IQPackedTile.h"

namespace {

// Side of the square tile: 240 x 240 pixels at 4 bytes each is 230400 bytes, the 225 KB the packed
// size is set against.
constexpr int kTileSize = 240;
// A high-quality JPEG's mean difference, in levels of each channel.
constexpr double kMostMeanDifference = 2.0;

// A tile as the thumbnail jobs compose it: the picture centred on a transparent canvas.
QImage tileOf(const QImage &picture)
{
    // Premultiplied ARGB filled transparent, so every channel of the margins around the picture is
    // 0.
    QImage tile(kTileSize, kTileSize, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    // The picture is centred across the tile and within its top 220 rows, leaving 20 rows free
    // below: a 220 x 165 picture lands at x = 10, y = (220 - 165) / 2 = 27. A null picture draws
    // nothing and leaves the whole tile transparent.
    painter.drawImage((kTileSize - picture.width()) / 2, (kTileSize - 20 - picture.height()) / 2,
                      picture);
    return tile;
}

// The mean and the largest difference of every channel of every pixel.
std::pair<double, int> difference(const QImage &a, const QImage &b)
{
    // Both go to one format so that pixel() compares like with like; the loops walk the size of a
    // only, so callers pass images of one size.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 sum = 0;
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            // Alpha is counted as a fourth channel, so an error in transparency weighs as much as
            // one in each colour.
            for (const int d : {qAlpha(p) - qAlpha(q), qRed(p) - qRed(q), qGreen(p) - qGreen(q),
                                qBlue(p) - qBlue(q)}) {
                sum += qAbs(d);
                worst = qMax(worst, qAbs(d));
            }
        }
    }
    // The mean is over every channel sample: for two 240 x 240 images the sum is divided by 4 *
    // 57600 = 230400.
    return {double(sum) / (4.0 * left.width() * left.height()), worst};
}

// Opaque and of one colour; RGB32 has no alpha, so tileOf's margins are the only transparency in
// the tile.
QImage solid(const QColor &colour, int width = 200, int height = 150)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class tst_PackedTile : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a finished tile and whether the round trip must give every channel back
    // unchanged; photo-like tiles may differ a little, tiles with pixels of their own transparency
    // or with nothing on them may not.
    void unpacksAsItWasPacked_data()
    {
        QTest::addColumn<QImage>("tile");
        QTest::addColumn<bool>("exact");
        // The landscape picture spans x 10 to 229; the portrait one, 110 x 220, sits at x 65 and
        // fills all 220 rows above the free bottom 20.
        QTest::newRow("photo, landscape") << tileOf(ImageFixtures::photoLikeImage(220, 165)) << false;
        QTest::newRow("photo, portrait") << tileOf(ImageFixtures::photoLikeImage(110, 220)) << false;
        QTest::newRow("transparent pixels of its own")
            << tileOf(ImageFixtures::translucentImage(220, 165)) << true;
        QTest::newRow("nothing on it (a file that does not decode)") << tileOf(QImage()) << true;
    }
    void unpacksAsItWasPacked()
    {
        QFETCH(QImage, tile);
        QFETCH(bool, exact);
        // The tile is packed once and everything after reads the packed copy: its reported size,
        // its byte count and what it unpacks to.
        const IQPackedTile packed = IQPackedTile::pack(tile);
        QVERIFY(!packed.isNull());
        QCOMPARE(packed.tileSize(), tile.size());
        // Far smaller than the 225 KB of the tile's pixels.
        QVERIFY2(packed.packedBytes() < 40 * 1024, qPrintable(QString::number(packed.packedBytes())));
        const QImage unpacked = packed.unpack();
        QCOMPARE(unpacked.size(), tile.size());
        // The transparent margins stay exactly transparent.
        QCOMPARE(BrvTest::inkRect(unpacked), BrvTest::inkRect(tile));
        // Every row must keep the mean within kMostMeanDifference; exact rows must also have no
        // channel off by even one level.
        const auto [mean, worst] = difference(unpacked, tile);
        if (exact)
            QCOMPARE(worst, 0);
        QVERIFY2(mean <= kMostMeanDifference, qPrintable(QString::number(mean)));
    }

    void nullPacksAsNull()
    {
        // A null image gives a null packed tile, whose unpack and icon are null too, so a picture
        // that failed to decode passes through each step.
        const IQPackedTile packed = IQPackedTile::pack(QImage());
        QVERIFY(packed.isNull());
        QVERIFY(packed.unpack().isNull());
        QVERIFY(IQPackedIconEngine::icon(packed).isNull());
    }

    // Drawn and sized as an icon of the tile's own pixmap is.
    void iconLooksAsTheTilesPixmap()
    {
        // Both icons are asked at sizes below, at and above the tile and at another aspect ratio;
        // reported sizes must be equal and the pixmaps close in mean.
        const QImage tile = tileOf(ImageFixtures::photoLikeImage(220, 165));
        const QIcon packed = IQPackedIconEngine::icon(IQPackedTile::pack(tile));
        const QIcon plain(QPixmap::fromImage(tile));
        QVERIFY(!packed.isNull());
        QCOMPARE(packed.availableSizes(), plain.availableSizes());
        for (const QSize &size : {QSize(120, 120), QSize(80, 80), QSize(240, 240), QSize(300, 200)}) {
            QCOMPARE(packed.actualSize(size), plain.actualSize(size));
            const QImage a = packed.pixmap(size).toImage();
            const QImage b = plain.pixmap(size).toImage();
            QCOMPARE(a.size(), b.size());
            QVERIFY(difference(a, b).first <= kMostMeanDifference);
        }
        // Both icons paint in the Selected mode into 120 x 120 images on black, so any difference
        // in how that mode is drawn shows in the mean.
        QImage drawnPacked(120, 120, QImage::Format_ARGB32_Premultiplied);
        QImage drawnPlain = drawnPacked;
        drawnPacked.fill(Qt::black);
        drawnPlain.fill(Qt::black);
        {
            QPainter painter(&drawnPacked);
            packed.paint(&painter, drawnPacked.rect(), Qt::AlignCenter, QIcon::Selected);
        }
        {
            QPainter painter(&drawnPlain);
            plain.paint(&painter, drawnPlain.rect(), Qt::AlignCenter, QIcon::Selected);
        }
        QVERIFY(difference(drawnPacked, drawnPlain).first <= kMostMeanDifference);
    }

    // Only the icons drawn last are held unpacked; one drawn long ago is unpacked again, and is
    // still its own picture. Copies of an icon share it.
    void iconDrawnLongAgoIsUnpackedAgain()
    {
        std::vector<QIcon> icons;
        std::vector<QColor> colours;
        // 400 colours: the hue steps 7 degrees around the circle and the value cycles through 60
        // to 249, so neighbouring icons differ in both.
        for (int i = 0; i < 400; ++i) {
            colours.push_back(QColor::fromHsv(i * 7 % 360, 200, 60 + i % 190));
            icons.push_back(IQPackedIconEngine::icon(IQPackedTile::pack(tileOf(solid(colours.back())))));
        }
        // The copy shares the first icon's engine, shown by the equal cache keys, so drawing it
        // later reaches the same packed tile.
        const QIcon copy = icons.front();
        QCOMPARE(copy.cacheKey(), icons.front().cacheKey());
        for (size_t i = 0; i < icons.size(); ++i) {
            // The sampled point (120, 100) lies inside the 200 x 150 picture, which tileOf places
            // at x 20 to 219 and y 35 to 184.
            const QImage drawn = icons[i].pixmap(kTileSize, kTileSize).toImage();
            QVERIFY(BrvTest::isNear(drawn.pixelColor(kTileSize / 2, 100), colours[i], 3));
            // Held after every draw, so with 400 drawn and no more than 300 unpacked, at least 100
            // have been let go by the end.
            QVERIFY(IQPackedIconEngine::unpackedCount() <= 300);
        }
        // Drawing the copy again must give the first colour once more, and pixel (2, 2), in the
        // margin, must still be fully clear.
        const QImage again = copy.pixmap(kTileSize, kTileSize).toImage();
        QVERIFY(BrvTest::isNear(again.pixelColor(kTileSize / 2, 100), colours.front(), 3));
        QCOMPARE(qAlpha(again.pixel(2, 2)), 0);
        // An icon that goes takes its pixmap with it.
        icons.resize(10);
        // Resizing to 10 destroys the other 390 icons; the count may then be no higher than the 10
        // left.
        QVERIFY(IQPackedIconEngine::unpackedCount() <= 10);
    }
};

QTEST_MAIN(tst_PackedTile)
#include "tst_packedtile.moc"
