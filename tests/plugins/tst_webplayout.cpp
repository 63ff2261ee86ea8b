/*
 * Checks that IQWebpLayout::parse finds the same frames in an animated WebP file as libwebp's
 * demux iterator finds, in the same order. iterated collects the iterator's frames, and described
 * renders each frame as text, so that a mismatch prints both frames whole. Rows vary the frame
 * count and add an EXIF orientation, so parsing has to step over the metadata chunks as well.
 */
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include <webp/demux.h>

#include "AnimationFixtures.h"
#include "IQWebpLayout.h"

using namespace AnimationFixtures;

namespace {

// The frames as libwebp's iterator gives them, one after the other.
std::vector<IQWebpLayout::Frame> iterated(const QByteArray &bytes)
{
    std::vector<IQWebpLayout::Frame> frames;
    // The QByteArray is wrapped in place, and every offset below is measured from this pointer,
    // that is, from the start of the file.
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const WebPData webp{data, size_t(bytes.size())};
    WebPDemuxer *demuxer = WebPDemux(&webp);
    WebPIterator iterator;
    // libwebp numbers frames from 1. If demuxing fails the vector stays empty, and the count check
    // in the test fails.
    if (demuxer && WebPDemuxGetFrame(demuxer, 1, &iterator)) {
        do {
            IQWebpLayout::Frame frame;
            frame.offset = iterator.fragment.bytes - data;
            frame.size = qint64(iterator.fragment.size);
            frame.rect = QRect(iterator.x_offset, iterator.y_offset, iterator.width,
                               iterator.height);
            frame.durationMs = iterator.duration;
            frame.hasAlpha = iterator.has_alpha;
            // Any blend or disposal other than these two counts as false.
            frame.blends = iterator.blend_method == WEBP_MUX_BLEND;
            frame.clearsWhenDone = iterator.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND;
            frames.push_back(frame);
        } while (WebPDemuxNextFrame(&iterator));
        // The iterator is released only when WebPDemuxGetFrame succeeded and so filled it.
        WebPDemuxReleaseIterator(&iterator);
    }
    WebPDemuxDelete(demuxer);
    return frames;
}

QString described(const IQWebpLayout::Frame &frame)
{
    return QStringLiteral("at %1 (%2 bytes), %3,%4 %5 x %6, %7 ms, alpha %8, blends %9, clears %10")
        .arg(frame.offset)
        .arg(frame.size)
        .arg(frame.rect.x())
        .arg(frame.rect.y())
        .arg(frame.rect.width())
        .arg(frame.rect.height())
        .arg(frame.durationMs)
        .arg(frame.hasAlpha)
        .arg(frame.blends)
        .arg(frame.clearsWhenDone);
}

} // namespace

class tst_WebpLayout : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void framesAreThoseTheDemuxerGives_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("orientation");
        QTest::newRow("mixed") << 60 << 0;
        QTest::newRow("mixed, with EXIF") << 25 << 6;
        QTest::newRow("one frame") << 1 << 0;
    }
    void framesAreThoseTheDemuxerGives()
    {
        // Lossy frames with an alpha chunk, lossless ones, every blending and disposal, at
        // every place: the layout holds each frame as the demuxer's iterator finds it.
        QFETCH(int, frames);
        QFETCH(int, orientation);
        WebpAnimation animation = mixedWebp(frames, QSize(64, 48), 23);
        animation.orientation = orientation;
        const QString path = m_dir.filePath(QStringLiteral("mixed.webp"));
        QVERIFY(writeWebp(path, animation));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();

        const std::vector<IQWebpLayout::Frame> expected = iterated(bytes);
        // The fixture itself is checked first, so that a wrong frame count is not blamed on the
        // layout.
        QCOMPARE(int(expected.size()), frames);
        IQWebpLayout layout;
        QVERIFY(layout.parse(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()));
        QCOMPARE(layout.frames().size(), expected.size());
        // Frames are compared index by index, so the order must match as well as the contents.
        for (size_t n = 0; n < expected.size(); ++n)
            QCOMPARE(described(layout.frames()[n]), described(expected[n]));
    }
};

QTEST_MAIN(tst_WebpLayout)
#include "tst_webplayout.moc"
