/*
 * Drives ImageViewerV2's animation playback, mostly with ScriptedMovie sources whose colours,
 * delays, sizes and step failures each test sets, and at the end with QStdMovie reading GIF and
 * WebP files written into a temporary directory. Each test builds its own 800 by 600 shown view
 * and hands it a source through load or showAnimation; the view then owns the source, and the
 * shared Counters still report decodes, rewinds and destructions. Results are read from the
 * durationChanged, frameChanged, animationPaused and playbackFinished signals, through QSignalSpy
 * or Journal. The tests also check the colour grabbed at the viewport's centre, the frame number,
 * and the cache size. Timed steps wait with the QTRY_ macros up to BrvTest::kEventTimeoutMs.
 */
#include <QtTest>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "ImageFixtures.h"
#include "ImageViewerV2.h"
#include "documents/QStdMovie.h"
#include "imaging/IQReleaseBehind.h"
#include "ScriptedMovie.h"
#include "ShownWidget.h"

namespace {

// At this size a 1600 by 1200 frame fits at 0.5 and a 400 by 300 one at 2.0.
const QSize kViewSize(800, 600);
// Frame n of a scripted source shows kColors[n]; asking scripted for more than five frames still
// gives only five colours.
const QList<QColor> kColors = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
// Passed to ignoreMessage where a step is made to fail: the message is then expected, and the test
// fails if it never comes.
const QRegularExpression kMovieError(QStringLiteral("^\\[Error\\] QMovie:"));

// Tests check the result for null before using it.
std::unique_ptr<ImageViewerV2> shownView()
{
    return BrvTest::shownWidget<ImageViewerV2>(kViewSize);
}

// Reads what is actually drawn on screen at the viewport's centre, not what the source holds.
QColor shownColor(ImageViewerV2 *view)
{
    return BrvTest::grabbedColor(view->viewport(), view->viewport()->rect().center());
}

// A null image gives an invalid QColor, which compares unequal to any real colour, so a missing
// frame fails the check.
QColor colorOf(const QImage &image)
{
    return image.isNull() ? QColor() : QColor(image.pixel(image.width() / 2, image.height() / 2));
}

// Hands a scripted source to the view, keeping a look at it for the test.
struct Loaded {
    // Raw pointer kept after the view takes ownership; valid only while the view still holds this
    // source.
    ScriptedMovie *movie = nullptr;
    // Shared, so the counts outlive the ScriptedMovie and destroyed can be read after it is gone.
    std::shared_ptr<ScriptedMovie::Counters> counters;
};

// Takes the pointer and the counters before the source is moved, because an accepted showAnimation
// takes it out of movie. On refusal it returns an empty Loaded, and the source, still held by
// movie, is destroyed on return.
Loaded load(ImageViewerV2 *view, std::unique_ptr<ScriptedMovie> scripted)
{
    Loaded loaded{scripted.get(), scripted->counters()};
    // showAnimation takes a reference to a unique_ptr of the base type, so the scripted pointer is
    // converted first.
    std::unique_ptr<QMovieProxy> movie = std::move(scripted);
    if (!view->showAnimation(movie))
        return Loaded{};
    return loaded;
}

// For example scripted(3) gives red, green and blue, each with a 20 ms delay.
std::unique_ptr<ScriptedMovie> scripted(int frames, int delayMs = 20)
{
    auto movie = std::make_unique<ScriptedMovie>(kColors.mid(0, frames));
    movie->setDelays(QVector<int>(frames, delayMs).toList());
    return movie;
}

// Records the playback signals of a view in the order they come.
struct Journal : QObject {
    QStringList entries;
    explicit Journal(ImageViewerV2 *view)
    {
        // animationPaused(true) is written as "paused" and animationPaused(false) as "playing".
        connect(view, &ImageViewerV2::animationPaused, this, [this](bool paused) {
            entries << (paused ? QStringLiteral("paused") : QStringLiteral("playing"));
        });
        connect(view, &ImageViewerV2::playbackFinished, this,
                [this] { entries << QStringLiteral("finished"); });
        connect(view, &ImageViewerV2::frameChanged, this,
                [this](int frame, const QImage &) { entries << QStringLiteral("frame %1").arg(frame); });
    }
};

// A slot without arguments can be connected to any signal, whatever that signal carries, which
// destroyingAPlayingViewIsSilent relies on.
class SignalCounter : public QObject
{
    Q_OBJECT
public:
    int seen = 0;
public slots:
    void count() { ++seen; }
};

// Hashes the raw bytes, line padding included, so equal digests need the same format and stride as
// well as the same pixels; fromRawData does not copy, so image must outlive the call.
QByteArray digestOf(const QImage &image)
{
    return QCryptographicHash::hash(
        QByteArray::fromRawData(reinterpret_cast<const char *>(image.constBits()),
                                int(image.sizeInBytes())),
        QCryptographicHash::Sha1);
}

// A long animation on a canvas too large for its source to keep the canvas of every frame:
// a first frame that covers most of it, then small frames of every kind all over it.
bool writeLongAnimation(const QString &path, int frames, const QSize &canvas)
{
    using namespace AnimationFixtures;
    // Any path not ending in .gif is written as WebP.
    if (path.endsWith(QLatin1String(".gif"))) {
        GifAnimation animation = mixedGif(frames, canvas, 59);
        // Frame 0 keeps its large rectangle; later frames shrink to between 1 and 37 by 1 and 23
        // pixels, for example frame 40 to 4 by 18.
        for (int n = 1; n < frames; ++n)
            animation.frames[n].rect.setSize(QSize(1 + n % 37, 1 + n % 23));
        return writeGif(path, animation);
    }
    WebpAnimation animation = mixedWebp(frames, canvas, 59);
    for (int n = 1; n < frames; ++n)
        animation.frames[n].rect.setSize(QSize(1 + n % 37, 1 + n % 23));
    return writeWebp(path, animation);
}

// Has the shape setFrameHook takes: it counts its calls in the int behind context, paints the
// whole frame magenta and returns true.
bool fillMagenta(QPixmap *frame, void *context)
{
    ++*static_cast<int *>(context);
    frame->fill(Qt::magenta);
    return true;
}

} // namespace

class tst_ViewerPlayback : public QObject
{
    Q_OBJECT

private:
    // Holds only the GIF and WebP files written by the real-file tests.
    QTemporaryDir m_dir;

private slots:
    // One durationChanged comes during load, carrying the first delay and the frame count,
    // together with one frameChanged for frame 0; playing then starts without a call.
    void showAnimationShowsTheFirstFrameAndPlays()
    {
        auto view = shownView();
        QVERIFY(view);
        QSignalSpy durations(view.get(), &ImageViewerV2::durationChanged);
        QSignalSpy frames(view.get(), &ImageViewerV2::frameChanged);
        auto movie = scripted(3, 30);
        // Different delays, so the reported 30 can only be the first frame's own.
        movie->setDelays({30, 40, 50});
        const Loaded loaded = load(view.get(), std::move(movie));
        QVERIFY(loaded.movie);
        QVERIFY(view->hasAnimation());
        QVERIFY(view->isPlaying());
        QCOMPARE(durations.count(), 1);
        QCOMPARE(durations.at(0).at(0).toInt(), 30);
        QCOMPARE(durations.at(0).at(1).toInt(), 3);
        QCOMPARE(frames.count(), 1);
        QCOMPARE(frames.at(0).at(0).toInt(), 0);
        QCOMPARE(colorOf(frames.at(0).at(1).value<QImage>()), QColor(Qt::red));
        QCOMPARE(shownColor(view.get()), QColor(Qt::red));
        // 64 x 48 fits four times over: the expand limit holds.
        QCOMPARE(view->currentScale(), 4.0f);

        // Playback loops on, so later frames may already have followed the third.
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, BrvTest::kEventTimeoutMs);
        QCOMPARE(frames.at(2).at(0).toInt(), 2);
        QCOMPARE(colorOf(frames.at(2).at(1).value<QImage>()), QColor(Qt::blue));
    }

    // call lists the steps separated by spaces; expected holds what the journal records after
    // load, and playing is the final state.
    void startStopSignals_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("playing");
        QTest::newRow("start") << 3 << "start" << QStringList{"paused", "playing"} << true;
        QTest::newRow("stop") << 3 << "stop" << QStringList{"paused"} << false;
        QTest::newRow("stop twice") << 3 << "stop stop" << QStringList{"paused", "paused"} << false;
        // A one-frame source has nothing to play, so start emits nothing and leaves the view
        // stopped.
        QTest::newRow("one frame never starts") << 1 << "start" << QStringList{} << false;
        // Turning looping off on a stopped view reports "paused" again, and turning it back on
        // starts playback.
        QTest::newRow("loop on starts a paused one")
            << 3 << "stop loopoff loopon" << QStringList{"paused", "paused", "playing"} << true;
    }
    void startStopSignals()
    {
        QFETCH(int, frames);
        QFETCH(QString, call);
        QFETCH(QStringList, expected);
        QFETCH(bool, playing);
        auto view = shownView();
        QVERIFY(view);
        // With one-second delays no frame advances while the steps run, so frame entries cannot
        // appear in the journal.
        QVERIFY(load(view.get(), scripted(frames, 1000)).movie);
        // Made after load, so load's own signals stay out of the entries.
        Journal journal(view.get());
        for (const QString &step : call.split(QLatin1Char(' '))) {
            if (step == QLatin1String("start"))
                view->startAnimation();
            else if (step == QLatin1String("stop"))
                view->stopAnimation();
            else if (step == QLatin1String("loopoff"))
                view->setLoopPlayback(false);
            else if (step == QLatin1String("loopon"))
                view->setLoopPlayback(true);
        }
        QCOMPARE(journal.entries, expected);
        QCOMPARE(view->isPlaying(), playing);
    }

    void withoutLoopPlaybackFinishesOnTheLastFrame()
    {
        auto view = shownView();
        QVERIFY(view);
        // Set before load, so the very first run plays once only.
        view->setLoopPlayback(false);
        Journal journal(view.get());
        const Loaded loaded = load(view.get(), scripted(3));
        QVERIFY(loaded.movie);
        QTRY_VERIFY_WITH_TIMEOUT(journal.entries.contains(QStringLiteral("finished")), BrvTest::kEventTimeoutMs);
        // load gives "frame 0", "paused" and "playing"; frames 1 and 2 follow, and playback then
        // stops on frame 2 and reports the finish.
        QCOMPARE(journal.entries, (QStringList{"frame 0", "paused", "playing", "frame 1",
                                               "frame 2", "paused", "finished"}));
        QVERIFY(!view->isPlaying());
        QCOMPARE(shownColor(view.get()), QColor(Qt::blue));

        // Started again on the last frame, it finishes at once.
        journal.entries.clear();
        view->startAnimation();
        QTRY_VERIFY_WITH_TIMEOUT(journal.entries.contains(QStringLiteral("finished")), BrvTest::kEventTimeoutMs);
        QCOMPARE(journal.entries, (QStringList{"paused", "playing", "paused", "finished"}));
    }

    void loopWrapsToTheFirstFrame()
    {
        auto view = shownView();
        QVERIFY(view);
        QSignalSpy frames(view.get(), &ImageViewerV2::frameChanged);
        QVERIFY(load(view.get(), scripted(3)).movie);
        // The fourth and fifth signals are needed to see the wrap back to frame 0 and the move on
        // from it.
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 5, BrvTest::kEventTimeoutMs);
        QCOMPARE(frames.at(3).at(0).toInt(), 0);
        QCOMPARE(colorOf(frames.at(3).at(1).value<QImage>()), QColor(Qt::red));
        QCOMPARE(frames.at(4).at(0).toInt(), 1);
    }

    void stepping_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("to");
        QTest::newRow("next") << 1 << "next" << 2;
        // With five frames, next from 4 goes to 0 and previous from 0 goes to 4.
        QTest::newRow("next wraps") << 4 << "next" << 0;
        QTest::newRow("previous") << 3 << "prev" << 2;
        QTest::newRow("previous wraps") << 0 << "prev" << 4;
    }
    void stepping()
    {
        QFETCH(int, from);
        QFETCH(QString, call);
        QFETCH(int, to);
        auto view = shownView();
        QVERIFY(view);
        QVERIFY(load(view.get(), scripted(5)).movie);
        // Stopped first and spied only after the seek, so the step's own signal is the only one
        // counted.
        view->stopAnimation();
        QVERIFY(view->showAnimationFrame(from));
        QSignalSpy frames(view.get(), &ImageViewerV2::frameChanged);
        if (call == QLatin1String("next"))
            view->nextFrame();
        else
            view->prevFrame();
        QCOMPARE(frames.count(), 1);
        QCOMPARE(frames.at(0).at(0).toInt(), to);
        QCOMPARE(view->currentFrameNumber(), to);
        QCOMPARE(shownColor(view.get()), kColors.at(to));
        QVERIFY(!view->isPlaying());
    }

    void seeking_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("emitted");
        QTest::newRow("forward") << 3 << true << 1;
        // Seeking to the frame already shown succeeds but emits nothing; out-of-range frames are
        // refused and the view stays on frame 1.
        QTest::newRow("current frame") << 1 << true << 0;
        QTest::newRow("before the first") << -1 << false << 0;
        QTest::newRow("past the last") << 5 << false << 0;
    }
    void seeking()
    {
        QFETCH(int, frame);
        QFETCH(bool, result);
        QFETCH(int, emitted);
        auto view = shownView();
        QVERIFY(view);
        QVERIFY(load(view.get(), scripted(5)).movie);
        view->stopAnimation();
        QVERIFY(view->showAnimationFrame(1));
        QSignalSpy frames(view.get(), &ImageViewerV2::frameChanged);
        QSignalSpy paused(view.get(), &ImageViewerV2::animationPaused);
        QCOMPARE(view->showAnimationFrame(frame), result);
        QCOMPARE(frames.count(), emitted);
        QCOMPARE(view->currentFrameNumber(), emitted ? frame : 1);
        // Seeking neither starts nor stops playback.
        QVERIFY(paused.isEmpty());
        QVERIFY(!view->isPlaying());
    }

    void steppingBackUsesShownFrames()
    {
        auto view = shownView();
        QVERIFY(view);
        const Loaded loaded = load(view.get(), scripted(5));
        view->stopAnimation();
        for (int frame = 1; frame < 5; ++frame)
            QVERIFY(view->showAnimationFrame(frame));
        // Snapshot taken after frames 0 to 4 have all been decoded once.
        const int decodes = loaded.counters->decodes;
        QCOMPARE(loaded.counters->rewinds, 0);
        // From 4 back to 2, both steps must be served by the cache: no rewind and no new decode.
        view->prevFrame();
        view->prevFrame();
        QCOMPARE(view->currentFrameNumber(), 2);
        QCOMPARE(shownColor(view.get()), QColor(Qt::blue));
        QCOMPARE(loaded.counters->rewinds, 0);
        QCOMPARE(loaded.counters->decodes, decodes);
        QVERIFY(view->frameCacheSize() > 0);
        QVERIFY(view->frameCacheSize() <= view->frameCacheLimit());
    }

    void seekingBackWithoutCacheRestartsFromTheFirstFrame()
    {
        auto view = shownView();
        QVERIFY(view);
        // With no cache, going back can only start the source over from frame 0.
        view->setFrameCacheLimit(0);
        const Loaded loaded = load(view.get(), scripted(5));
        view->stopAnimation();
        QVERIFY(view->showAnimationFrame(4));
        const int decodes = loaded.counters->decodes;
        QVERIFY(view->showAnimationFrame(2));
        QCOMPARE(loaded.counters->rewinds, 1);
        // Going from 4 to 2 costs one rewind and three decodes, frames 0, 1 and 2.
        QCOMPARE(loaded.counters->decodes, decodes + 3);
        QCOMPARE(shownColor(view.get()), QColor(Qt::blue));
        QCOMPARE(view->frameCacheSize(), 0);
    }

    void playingResumesAfterAStepBack()
    {
        auto view = shownView();
        QVERIFY(view);
        QSignalSpy frames(view.get(), &ImageViewerV2::frameChanged);
        QVERIFY(load(view.get(), scripted(5)).movie);
        view->stopAnimation();
        QVERIFY(view->showAnimationFrame(3));
        // Seeking back leaves the view on frame 1, so playback must go on from there and not from
        // 3.
        QVERIFY(view->showAnimationFrame(1));
        frames.clear();
        view->startAnimation();
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 4, BrvTest::kEventTimeoutMs);
        QList<int> order;
        for (const QList<QVariant> &args : frames)
            order << args.at(0).toInt();
        // Goes on from 1 and wraps after 4; the third signal is frame 4, magenta.
        QCOMPARE(order.mid(0, 4), (QList<int>{2, 3, 4, 0}));
        QCOMPARE(colorOf(frames.at(2).at(1).value<QImage>()), QColor(Qt::magenta));
    }

    void failedStepStopsOnTheLastGoodFrame()
    {
        auto view = shownView();
        QVERIFY(view);
        auto movie = scripted(5);
        // Stepping into frame 2 fails, so playback that starts at load stops on frame 1.
        movie->failStepInto(2);
        // Set before load because the failing step comes while load's playback runs.
        QTest::ignoreMessage(QtDebugMsg, kMovieError);
        Journal journal(view.get());
        QVERIFY(load(view.get(), std::move(movie)).movie);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isPlaying(), BrvTest::kEventTimeoutMs);
        QCOMPARE(journal.entries.last(), QStringLiteral("paused"));
        QCOMPARE(view->currentFrameNumber(), 1);
        QCOMPARE(shownColor(view.get()), QColor(Qt::green));
        QVERIFY(!journal.entries.contains(QStringLiteral("frame 2")));
    }

    void failedSeekShowsTheFrameReached()
    {
        auto view = shownView();
        QVERIFY(view);
        view->setFrameCacheLimit(0);
        auto movie = scripted(5);
        // With no cache the seek to 4 must step through frames 0 to 3, and the step into 3 fails.
        movie->failStepInto(3);
        QVERIFY(load(view.get(), std::move(movie)).movie);
        view->stopAnimation();
        QTest::ignoreMessage(QtDebugMsg, kMovieError);
        QSignalSpy frames(view.get(), &ImageViewerV2::frameChanged);
        // The seek still returns true and reports frame 2, the last frame reached.
        QVERIFY(view->showAnimationFrame(4));
        QCOMPARE(frames.count(), 1);
        QCOMPARE(frames.at(0).at(0).toInt(), 2);
        QCOMPARE(shownColor(view.get()), QColor(Qt::blue));
    }

    void stepThatDoesNotMoveGivesUp()
    {
        auto view = shownView();
        QVERIFY(view);
        auto movie = scripted(5);
        // Stepping into frame 3 does not move, so the seek to 4 stops on frame 2.
        movie->stallStepInto(3);
        const Loaded loaded = load(view.get(), std::move(movie));
        QVERIFY(loaded.movie);
        view->stopAnimation();
        QTest::ignoreMessage(QtDebugMsg, kMovieError);
        QVERIFY(view->showAnimationFrame(4));
        QCOMPARE(view->currentFrameNumber(), 2);
        QCOMPARE(shownColor(view.get()), QColor(Qt::blue));
        // At most five decodes, so the stalled step is not retried without end.
        QVERIFY(loaded.counters->decodes <= 5);
    }

    void shortDelaysPlayForATenthOfASecond()
    {
        auto view = shownView();
        QVERIFY(view);
        QSignalSpy durations(view.get(), &ImageViewerV2::durationChanged);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> shownAt;
        connect(view.get(), &ImageViewerV2::frameChanged, this,
                [&](int, const QImage &) { shownAt << clock.elapsed(); });
        auto movie = scripted(3, 0);
        // Both the zero delays and the 10 ms one are raised to 100 ms, as the first reported
        // duration shows.
        movie->setDelays({0, 10, 0});
        QVERIFY(load(view.get(), std::move(movie)).movie);
        QCOMPARE(durations.at(0).at(0).toInt(), 100);
        QTRY_VERIFY_WITH_TIMEOUT(shownAt.size() >= 3, BrvTest::kEventTimeoutMs);
        // Played at the decoding speed, they would follow each other at once, and at their own
        // delay within 10 ms. Each frame is due a tenth of a second after the one before, so
        // none comes early; a frame shown late brings the next one closer to it, which is why
        // only the first gap and the whole run are bounded.
        QVERIFY2(shownAt[1] - shownAt[0] >= 90, qPrintable(QString::number(shownAt[1] - shownAt[0])));
        QVERIFY2(shownAt[2] - shownAt[0] >= 190, qPrintable(QString::number(shownAt[2] - shownAt[0])));
    }

    void differentSizeRefitsSameSizeKeepsZoom()
    {
        auto view = shownView();
        QVERIFY(view);
        // 1600 by 1200 fits the 800 by 600 view at 0.5.
        auto movie = std::make_unique<ScriptedMovie>(kColors.mid(0, 3), QSize(1600, 1200));
        movie->setSizes({QSize(1600, 1200), QSize(1600, 1200), QSize(400, 300)});
        QVERIFY(load(view.get(), std::move(movie)).movie);
        view->stopAnimation();
        QCOMPARE(view->currentScale(), 0.5f);
        // One zoom step from 0.5 gives 0.6, the scale checked after the same-size frame.
        view->zoomIn();
        view->setScrollPosition(view->horizontalScrollBar()->value() + 50,
                                view->verticalScrollBar()->value() + 40);
        const QRect zoomed = view->imageRect();
        QSignalSpy ranges(view.get(), &ImageViewerV2::scaleRangeChanged);
        view->nextFrame();
        // A frame of the same size keeps the zoom, the scroll position and the scale range.
        QCOMPARE(view->currentScale(), 0.6f);
        QCOMPARE(view->imageRect(), zoomed);
        QVERIFY(ranges.isEmpty());
        // The 400 by 300 frame fits anew at 2.0 and changes the scale range.
        view->nextFrame();
        QCOMPARE(view->currentScale(), 2.0f);
        QCOMPARE(view->fitMode(), FIT_WINDOW);
        QCOMPARE(view->sourceSize(), QSize(400, 300));
        QVERIFY(!ranges.isEmpty());
    }

    void hookChangesWhatIsShownAndReported()
    {
        auto view = shownView();
        QVERIFY(view);
        int calls = 0;
        // The hook gets the address of calls as its context and counts each conversion there.
        view->setFrameHook(&fillMagenta, &calls);
        QSignalSpy frames(view.get(), &ImageViewerV2::frameChanged);
        const Loaded loaded = load(view.get(), scripted(3));
        QVERIFY(loaded.movie);
        view->stopAnimation();
        // One call, for frame 0 shown at load.
        QCOMPARE(calls, 1);
        QCOMPARE(colorOf(frames.at(0).at(1).value<QImage>()), QColor(Qt::magenta));
        QCOMPARE(shownColor(view.get()), QColor(Qt::magenta));

        // Frames come back from the cache unconverted, so the hook sees each one again.
        view->nextFrame();
        view->prevFrame();
        // Frame 1 is converted, then frame 0 again from the cache, which makes three calls in all.
        QCOMPARE(calls, 3);
        view->setFrameHook(nullptr, nullptr);
        view->nextFrame();
        QCOMPARE(calls, 3);
        // With the hook cleared, frame 1 is both reported and shown green.
        QCOMPARE(colorOf(frames.last().at(1).value<QImage>()), QColor(Qt::green));
        QCOMPARE(shownColor(view.get()), QColor(Qt::green));
    }

    void refusedSourcesStayWithTheCaller_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("frames");
        QTest::newRow("not valid") << false << 3;
        QTest::newRow("no frames") << true << 0;
    }
    void refusedSourcesStayWithTheCaller()
    {
        QFETCH(bool, valid);
        QFETCH(int, frames);
        auto view = shownView();
        QVERIFY(view);
        // A still is shown first; a refused source must leave it in place, at 400 by 300.
        view->showImage(std::make_unique<QPixmap>(
            QPixmap::fromImage(BrvTest::solidImage(400, 300, Qt::cyan))));
        auto scriptedMovie = scripted(frames);
        scriptedMovie->setValid(valid);
        const auto counters = scriptedMovie->counters();
        std::unique_ptr<QMovieProxy> movie = std::move(scriptedMovie);
        // On refusal the view leaves the pointer alone, and the source is destroyed only when the
        // caller resets it.
        QVERIFY(!view->showAnimation(movie));
        QVERIFY(movie);
        QCOMPARE(counters->destroyed, 0);
        QVERIFY(!view->hasAnimation());
        QCOMPARE(view->sourceSize(), QSize(400, 300));
        movie.reset();
        QCOMPARE(counters->destroyed, 1);

        // An empty pointer is refused as well.
        std::unique_ptr<QMovieProxy> none;
        QVERIFY(!view->showAnimation(none));
    }

    void sourceIsFreedOnceWhenReplaced()
    {
        auto view = shownView();
        QVERIFY(view);
        const Loaded first = load(view.get(), scripted(3));
        QVERIFY(first.movie);
        const Loaded second = load(view.get(), scripted(3));
        // The second load destroys the first source, exactly once.
        QCOMPARE(first.counters->destroyed, 1);
        view->showImage(std::make_unique<QPixmap>(
            QPixmap::fromImage(BrvTest::solidImage(400, 300, Qt::cyan))));
        QCOMPARE(second.counters->destroyed, 1);
        QVERIFY(!view->hasAnimation());
        const Loaded third = load(view.get(), scripted(3));
        // Closing the image destroys the third source, just as showImage destroyed the second.
        view->closeImage();
        QCOMPARE(third.counters->destroyed, 1);
    }

    void destroyingAPlayingViewIsSilent()
    {
        auto view = shownView();
        QVERIFY(view);
        const Loaded loaded = load(view.get(), scripted(3));
        QVERIFY(loaded.movie);
        SignalCounter counter;
        const QMetaObject *meta = view->metaObject();
        const QMetaMethod count = counter.metaObject()->method(
            counter.metaObject()->indexOfSlot("count()"));
        // Starts at methodOffset, so only signals declared by the view's own class are connected,
        // not those of its base classes.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                QVERIFY(connect(view.get(), meta->method(i), &counter, count));
        }
        // Destroying a playing view must emit none of them and destroy the source once.
        view.reset();
        QCOMPARE(counter.seen, 0);
        QCOMPARE(loaded.counters->destroyed, 1);
    }

    void playsRealFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("gif") << "gif";
        QTest::newRow("webp") << "webp";
    }
    void playsRealFiles()
    {
        QFETCH(QString, kind);
        const QList<QColor> colors = {Qt::red, Qt::green, Qt::blue};
        const QString path = m_dir.filePath(QStringLiteral("three.") + kind);
        const bool written = kind == QLatin1String("gif")
            ? ImageFixtures::gifWithFrames(path, colors, {40, 40, 40}, 40, 30)
            : ImageFixtures::animatedWebp(path, colors, {40, 40, 40}, 40, 30);
        QVERIFY(written);
        auto view = shownView();
        QVERIFY(view);
        QSignalSpy frames(view.get(), &ImageViewerV2::frameChanged);
        QSignalSpy durations(view.get(), &ImageViewerV2::durationChanged);
        QElapsedTimer opening;
        opening.start();
        auto source = std::make_unique<QStdMovie>();
        // The format is given by name as "gif" or "webp".
        QVERIFY(source->open(path, kind.toLatin1()));
        std::unique_ptr<QMovieProxy> movie = std::move(source);
        QVERIFY(view->showAnimation(movie));
        // Covers both opening the file and showAnimation, which bounds the decoding time given
        // back.
        const qint64 openedIn = opening.elapsed();
        QCOMPARE(durations.at(0).at(1).toInt(), 3);
        // The first frame's own delay, although opening the file and decoding it took time: what
        // the decoding took is given back, and it cannot have taken longer than all of it.
        const int firstDelay = durations.at(0).at(0).toInt();
        // For example, when opening took 15 ms the first delay may be anywhere from 39 to 56.
        QVERIFY2(firstDelay >= 39 && firstDelay <= 40 + openedIn + 1,
                 qPrintable(QStringLiteral("%1 after %2 ms").arg(firstDelay).arg(openedIn)));
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 4, BrvTest::kEventTimeoutMs);
        // The fourth signal is frame 0 again, because playback loops.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(frames.at(i).at(0).toInt(), i % 3);
            QCOMPARE(colorOf(frames.at(i).at(1).value<QImage>()), colors.at(i % 3));
        }
        view->stopAnimation();
        QVERIFY(view->showAnimationFrame(2));
        QCOMPARE(shownColor(view.get()), QColor(Qt::blue));
        // With no cache, going from 2 to 1 and then 1 to 0 must go through the source.
        view->setFrameCacheLimit(0);
        QVERIFY(view->showAnimationFrame(1));
        QCOMPARE(shownColor(view.get()), QColor(Qt::green));
        view->prevFrame();
        QCOMPARE(shownColor(view.get()), QColor(Qt::red));
        BrvTest::saveScreenshot(view.get(), QStringLiteral("viewer-animation-") + kind);
    }

    void seeksAndStepsShowWhatPlayingShows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("gif") << "gif";
        QTest::newRow("webp") << "webp";
    }
    void seeksAndStepsShowWhatPlayingShows()
    {
        // Frames reached by seeks and by steps back and forward, in random order, are pixel
        // for pixel those that playing forward from the first frame shows, and the view keeps
        // no frames of its own for a source that reaches any frame itself.
        QFETCH(QString, kind);
        constexpr int kFrames = 240;
        const QString path = m_dir.filePath(QStringLiteral("long.") + kind);
        QVERIFY(writeLongAnimation(path, kFrames, QSize(640, 480)));
        auto view = shownView();
        QVERIFY(view);
        auto source = std::make_unique<QStdMovie>();
        QVERIFY(source->open(path, kind.toLatin1()));
        // Required, because the final check expects the view to keep no frames for a source like
        // this.
        QVERIFY(source->seeksQuickly());
        int shown = -1;
        QByteArray digest;
        connect(view.get(), &ImageViewerV2::frameChanged, this, [&](int frame, const QImage &image) {
            shown = frame;
            digest = digestOf(image);
        });
        std::unique_ptr<QMovieProxy> movie = std::move(source);
        QVERIFY(view->showAnimation(movie));
        view->stopAnimation();
        QCOMPARE(view->currentFrameNumber(), 0);

        // played[n] is the digest of frame n reached by stepping forward from frame 0; it is the
        // reference for every later check.
        QVector<QByteArray> played{digest};
        for (int n = 1; n < kFrames; ++n) {
            view->nextFrame();
            QCOMPARE(shown, n);
            played << digest;
        }
        // Stepping past the last frame wraps to frame 0, with the same pixels as before.
        view->nextFrame();
        QCOMPARE(shown, 0);
        QCOMPARE(digest, played.at(0));

        // A fixed seed, so the 120 seeks come in the same order on every run.
        QRandomGenerator random(61);
        QList<int> order;
        for (int i = 0; i < 120; ++i)
            order << int(random.bounded(kFrames));
        for (const int n : qAsConst(order)) {
            // Seeking to the frame already shown emits nothing, which would leave shown and digest
            // stale.
            if (n == view->currentFrameNumber())
                continue;
            QVERIFY(view->showAnimationFrame(n));
            QCOMPARE(shown, n);
            QVERIFY2(digest == played.at(n), qPrintable(QStringLiteral("frame %1").arg(n)));
        }
        for (const bool back : {true, false}) {
            // Accepts a false return only when the view is already on that frame.
            QVERIFY(view->showAnimationFrame(back ? kFrames - 1 : 0) || view->currentFrameNumber() == (back ? kFrames - 1 : 0));
            for (int step = 0; step < 30; ++step) {
                if (back)
                    view->prevFrame();
                else
                    view->nextFrame();
                // The view's own frame number must agree with the last signal.
                QCOMPARE(view->currentFrameNumber(), shown);
                QVERIFY2(digest == played.at(shown), qPrintable(QStringLiteral("frame %1").arg(shown)));
            }
        }
        QCOMPARE(view->frameCacheSize(), 0);
    }

    void largeFramesKeepTheirPixelsWhileHeld()
    {
        // Frames so large that the view frees those it lets go of on another thread: each one
        // lands as playing forward draws it, and the pixels it was told with stay as they were
        // for as long as someone holds them.
        constexpr int kFrames = 6;
        // A 2400 by 1800 canvas makes frames large enough to be freed on another thread.
        const QSize canvas(2400, 1800);
        const QString path = m_dir.filePath(QStringLiteral("large.gif"));
        QVERIFY(writeLongAnimation(path, kFrames, canvas));
        auto view = shownView();
        QVERIFY(view);
        auto source = std::make_unique<QStdMovie>();
        QVERIFY(source->open(path, "gif"));
        // Keeps every image that was reported, holding it for the checks after all the steps.
        QList<QPair<int, QImage>> told;
        connect(view.get(), &ImageViewerV2::frameChanged, this,
                [&told](int frame, const QImage &image) { told << qMakePair(frame, image); });
        std::unique_ptr<QMovieProxy> movie = std::move(source);
        QVERIFY(view->showAnimation(movie));
        view->stopAnimation();
        QCOMPARE(view->sourceSize(), canvas);

        QVector<QByteArray> played{digestOf(told.last().second)};
        for (int n = 1; n < kFrames; ++n) {
            view->nextFrame();
            // Waits up to a minute for the signal of frame n.
            QTRY_COMPARE_WITH_TIMEOUT(told.last().first, n, 60000);
            played << digestOf(told.last().second);
        }
        // Seeks in both directions, each checked by its signal and by the view's frame number.
        for (const int frame : {4, 0, 5, 2, 3}) {
            QVERIFY(view->showAnimationFrame(frame));
            QTRY_COMPARE_WITH_TIMEOUT(told.last().first, frame, 60000);
            QCOMPARE(view->currentFrameNumber(), frame);
        }
        QCOMPARE(view->sourceSize(), canvas);
        // Waits until the frames let go of on the other thread are released; the held images are
        // compared only after that.
        IQReleaseBehind::waitForReleased();
        // Every image held, whatever way it was reached, must still match the digest played for
        // its frame.
        for (const auto &entry : qAsConst(told))
            QVERIFY2(digestOf(entry.second) == played.at(entry.first),
                     qPrintable(QStringLiteral("frame %1").arg(entry.first)));
    }
};

QTEST_MAIN(tst_ViewerPlayback)
#include "tst_viewerplayback.moc"
