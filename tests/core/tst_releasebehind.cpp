/*
 * Checks IQReleaseBehind, which lets go of an image's pixels either on a release thread (release,
 * then waitForReleased to wait for it) or at once where it is called (drop). Each image is built
 * over malloc'd memory with freeCounted as its cleanup, so the freed counter shows when the last
 * holder of the pixels lets them go. init sets the counter to 0 before each test.
 */
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "imaging/IQReleaseBehind.h"

namespace {

// Large enough to be freed behind and a piece at a time.
const QSize kLarge(2400, 2400);

// Atomic because the cleanup may run on the release thread while the test reads the count.
std::atomic<int> freed{0};

void freeCounted(void *memory)
{
    std::free(memory);
    ++freed;
}

// An image over memory of its own that counts when it is freed.
QImage countedImage(const QSize &size, uchar fill)
{
    // 4 bytes a pixel for ARGB32 with no row padding: 2400 x 2400 gives 23040000 bytes.
    const qsizetype bytes = qsizetype(size.width()) * 4 * size.height();
    void *memory = std::malloc(size_t(bytes));
    if (!memory)
        return QImage();
    std::memset(memory, fill, size_t(bytes));
    // The image takes freeCounted as its cleanup, with the buffer as its argument, so freeing the
    // pixels also counts once.
    QImage image(static_cast<uchar *>(memory), size.width(), size.height(), size.width() * 4,
                 QImage::Format_ARGB32, freeCounted, memory);
    // A refused buffer has no image holding it, so it is freed here, without counting.
    if (image.isNull())
        std::free(memory);
    return image;
}

} // namespace

class tst_ReleaseBehind : public QObject
{
    Q_OBJECT

private slots:
    void init() { freed = 0; }

    void theLastReferenceIsFreedBehind()
    {
        QImage image = countedImage(kLarge, 0x5a);
        QVERIFY(!image.isNull());
        IQReleaseBehind::release(std::move(image));
        IQReleaseBehind::waitForReleased();
        QCOMPARE(freed.load(), 1);
    }

    void pixelsStillSharedStayAsTheyAre_data()
    {
        QTest::addColumn<bool>("behind");
        QTest::newRow("on the release thread") << true;
        QTest::newRow("here") << false;
    }
    void pixelsStillSharedStayAsTheyAre()
    {
        // Another holder of the pixels keeps them whole, and they are freed once it lets go.
        QFETCH(bool, behind);
        QImage image = countedImage(kLarge, 0x5a);
        QVERIFY(!image.isNull());
        // kept shares the pixels, so neither release nor drop may free them; the count stays 0
        // until kept itself is dropped.
        QImage kept = image;
        const QImage expected = image.copy();
        if (behind) {
            IQReleaseBehind::release(std::move(image));
            IQReleaseBehind::waitForReleased();
        } else {
            IQReleaseBehind::drop(image);
            QVERIFY(image.isNull());
        }
        QCOMPARE(freed.load(), 0);
        QCOMPARE(kept, expected);
        IQReleaseBehind::drop(kept);
        QCOMPARE(freed.load(), 1);
    }

    void smallAndNullImagesAreDroppedWhereTheyAre()
    {
        // 16 x 16 is below the size sent to the thread: release frees it before returning, so the
        // count is 1 without waiting.
        QImage small = countedImage(QSize(16, 16), 1);
        IQReleaseBehind::release(std::move(small));
        QCOMPARE(freed.load(), 1);
        // Null images go through both release and drop, and drop leaves a null image null.
        IQReleaseBehind::release(QImage());
        QImage none;
        IQReleaseBehind::drop(none);
        QVERIFY(none.isNull());
        IQReleaseBehind::waitForReleased();
    }
};

QTEST_MAIN(tst_ReleaseBehind)
#include "tst_releasebehind.moc"
