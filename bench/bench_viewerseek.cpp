// Reaching frames of long animations on the viewer page, and what a big still keeps, as a user
// meets them:
//  1. a 1,000-frame 640 x 360 GIF whose frames all change, opened on the page: the time to open
//     it, a seek to its last frame right after, 300 steps back from the end after playing it
//     through once, and the seek bar dragged from the end to the start 20 frames a move; the
//     memory the page holds after playing it through once, twice and three times;
//  2. the same for a 600-frame 640 x 360 animated WebP;
//  3. a 100-megapixel JPEG shown on the page: the resident memory it adds, in bytes a pixel.
//
// Every seek, step and move runs on the interface thread: its time is how long the window waits.
// Each of the three runs in a process of its own, so that what one leaves in the heap does not
// hide what the next one takes.
//
//   bench_viewerseek
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "IQEditingFrame.h"
#include "MovingGif.h"
#include "VideoSlider.h"
#include "ViewerWidget.h"
#include "writers/IQWebpSavingHelper.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kGifFrames = 1000;
constexpr int kWebpFrames = 600;
constexpr int kDelayMs = 40;
constexpr int kStepsBack = 300;
constexpr int kDragStep = 20;
constexpr int kWaitLimitMs = 100;
constexpr int kStillSide = 10000;
constexpr int kSettleMs = 30000;

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool writeWebp(const QString &path)
{
    IQWebpSavingHelper helper;
    if (!helper.begin(kWidth, kHeight, path))
        return false;
    for (int n = 0; n < kWebpFrames; ++n) {
        QImage frame = MovingGif::frame(kWidth, kHeight, n).convertToFormat(QImage::Format_ARGB32);
        if (!helper.addFrame(frame, kDelayMs, 0, 75))
            return false;
    }
    return helper.end();
}

// Times of single waits, in ms.
struct Waits
{
    std::vector<double> ms;

    void add(double value) { ms.push_back(value); }
    double max() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
    double total() const
    {
        double sum = 0.0;
        for (const double value : ms)
            sum += value;
        return sum;
    }
    int over(double limit) const
    {
        return int(std::count_if(ms.begin(), ms.end(), [limit](double v) { return v > limit; }));
    }
    QString summary() const
    {
        return QStringLiteral("%1 in all, mean %2 ms, at most %3 ms, %4 of %5 over %6 ms")
            .arg(total() >= 1000.0 ? QStringLiteral("%1 s").arg(total() / 1000.0, 0, 'f', 2)
                                   : QStringLiteral("%1 ms").arg(total(), 0, 'f', 1))
            .arg(ms.empty() ? 0.0 : total() / double(ms.size()), 0, 'f', 2)
            .arg(max(), 0, 'f', 2)
            .arg(over(kWaitLimitMs))
            .arg(ms.size())
            .arg(kWaitLimitMs);
    }
};

template <typename Action>
double timed(Action action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e6;
}

int benchAnimation(const char *label, const QString &path, int frames)
{
    IQEditingFrame page;
    page.resize(1280, 800);
    page.show();
    QCoreApplication::processEvents();
    auto *host = page.findChild<ViewerWidget *>();
    auto *seekBar = page.findChild<VideoSlider *>(QStringLiteral("seekBar"));
    auto *back = page.findChild<QPushButton *>(QStringLiteral("prevFrameButton"));
    auto *next = page.findChild<QPushButton *>(QStringLiteral("nextFrameButton"));
    int shown = -1;
    QObject::connect(host, &ViewerWidget::frameChanged, &page,
                     [&shown](int frame, const QImage &) { shown = frame; });
    const int last = frames - 1;

    const double before = BenchSupport::residentMiB();
    // The reader runs behind the waiting dialog; the page shows the first frame once it is done.
    const double open = timed([&] { page.loadFiles({path}, 0); });
    if (shown != 0) {
        std::printf("%s: the animation was not shown\n", label);
        return 1;
    }
    const double opened = BenchSupport::residentMiB();
    const double seekEnd = timed([&] { emit seekBar->sliderMovedX(last); });
    std::printf("%s: opened in %.1f ms; seek to the last frame right after: %.2f ms (frame %d)\n",
                label, open, seekEnd, shown);

    // Played through once from the first frame, as the player steps.
    emit seekBar->sliderMovedX(0);
    Waits forward;
    for (int n = 1; n < frames; ++n)
        forward.add(timed([&] { next->click(); }));
    const double once = BenchSupport::residentMiB();
    Waits backward;
    for (int n = 0; n < kStepsBack; ++n)
        backward.add(timed([&] { back->click(); }));
    std::printf("%s: playing through once, steps: %s\n", label, qPrintable(forward.summary()));
    std::printf("%s: %d steps back from the end: %s (now on frame %d)\n", label, kStepsBack,
                qPrintable(backward.summary()), shown);

    Waits drag;
    for (int frame = last; frame >= 0; frame -= kDragStep)
        drag.add(timed([&] { emit seekBar->sliderMovedX(frame); }));
    drag.add(timed([&] { emit seekBar->sliderMovedX(0); }));
    std::printf("%s: seek bar dragged from the end to the start, %d frames a move: %s\n", label,
                kDragStep, qPrintable(drag.summary()));

    const auto playThrough = [&] {
        for (int n = 0; n < frames; ++n)
            next->click();
        return BenchSupport::residentMiB();
    };
    const double twice = playThrough();
    const double thrice = playThrough();
    std::printf("%s: resident memory %.1f MiB before opening, %.1f MiB once open, %.1f MiB after "
                "playing through once, %.1f MiB after twice, %.1f MiB after three times; peak "
                "%.1f MiB\n",
                label, before, opened, once, twice, thrice,
                BenchSupport::ownPeakKilobytes() / 1024.0);
    page.clearFileList();
    return 0;
}

bool writeStill(const QString &path)
{
    const QImage photo = BenchSupport::photo(kStillSide, kStillSide, 60, 300, 900, 7);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(photo);
}

int benchStill(const QString &path)
{
    IQEditingFrame page;
    page.resize(1280, 800);
    page.show();
    QCoreApplication::processEvents();
    auto *list = page.findChild<QListWidget *>(QStringLiteral("fileListWidget"));
    settle(200);
    const double before = BenchSupport::residentMiB();
    const double open = timed([&] { page.loadFiles({path}, 0); });
    // Until the thumbnail is in and the smooth copy for the fitted view has been made.
    QElapsedTimer waited;
    waited.start();
    while (list->count() > 0 && list->item(0)->icon().isNull() && waited.elapsed() < kSettleMs)
        settle(50);
    settle(2000);
    const double after = BenchSupport::residentMiB();
    const double pixels = double(kStillSide) * kStillSide;
    std::printf("still: %d x %d JPEG opened in %.0f ms; resident memory %.0f MiB before, %.0f MiB "
                "once shown: %.2f bytes a pixel kept; peak %.0f MiB\n",
                kStillSide, kStillSide, open, before, after, (after - before) * 1048576.0 / pixels,
                BenchSupport::ownPeakKilobytes() / 1024.0);
    page.clearFileList();
    return 0;
}

// Runs one row in a process of its own and prints what it printed.
void runRow(const char *program, const char *row, const QString &path)
{
    std::fflush(stdout);
    const BenchSupport::ChildOutput child =
        BenchSupport::runAndRead({QByteArray(program), QByteArray(row), QFile::encodeName(path)});
    std::printf("%s", child.output.constData());
    if (!BenchSupport::succeeded(child))
        std::printf("%s: the run failed\n", row);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3) {
        const QString path = QFile::decodeName(argv[2]);
        const QByteArray row = argv[1];
        if (row == "still")
            return benchStill(path);
        if (row == "gif")
            return benchAnimation("gif", path, kGifFrames);
        if (row == "webp")
            return benchAnimation("webp", path, kWebpFrames);
        return 1;
    }

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("no temporary folder\n");
        return 1;
    }
    const QString still = folder.filePath(QStringLiteral("still.jpg"));
    const QString gif = folder.filePath(QStringLiteral("long.gif"));
    const QString webp = folder.filePath(QStringLiteral("long.webp"));
    if (!writeStill(still) || !MovingGif::write(gif, kGifFrames, kWidth, kHeight, kDelayMs)
        || !writeWebp(webp)) {
        std::printf("could not write the files\n");
        return 1;
    }
    std::printf("load average at the start: %s\n", qPrintable(BenchSupport::loadAverage()));
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    runRow(program.constData(), "still", still);
    runRow(program.constData(), "gif", gif);
    runRow(program.constData(), "webp", webp);
    std::printf("load average at the end: %s\n", qPrintable(BenchSupport::loadAverage()));
    return 0;
}
