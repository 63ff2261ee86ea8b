// Reaching frames of long animations on the viewer page, and what a big still keeps, as a user
// meets them. Each animation is opened on the page as a double-click opens it:
//  - the time from the double-click to its first frame on screen, and the longest the event
//    loop stood still from then until the whole file was read;
//  - a seek to its last frame right after the first frame showed, and when it landed;
//  - once read: seeks to frames picked at random, steps back, the seek bar dragged from the
//    end to the start, and the memory the page holds after playing and seeking.
// The animations: 640 x 360 GIF of 1,000 frames and WebP of 600 whose frames all change; 1920 x
// 1080 GIFs of 1,000 and 3,000 frames from the program's own writer (a moving picture on a still
// photo); 3,000 frames of 1920 x 1080 as a screen recorder writes them (only the changed
// rectangle); a 1280 x 720 video-like GIF of 1,000 frames (every pixel changes); a 1920 x 1080
// WebP of 600 frames; 200 one-colour frames of 2048 x 2048 in a WebP of a few KB; and 100,000
// frames of 1 x 1 as a GIF and as a WebP. Last, a 100-megapixel JPEG shown on the page: the
// resident memory it adds, in bytes a pixel.
//
// Every seek, step and move runs on the interface thread: its time is how long the window waits.
// Each row runs in a process of its own, so that what one leaves in the heap does not hide what
// the next one takes.
//
//   bench_viewerseek [folder [row...]]
//
// The files are written into folder, and taken from there when a run before wrote them; without
// one, into a temporary folder. Rows named after it run alone; the row "write" only writes the
// files.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "BenchSupport.h"
#include "IQEditingFrame.h"
#include "MovingGif.h"
#include "VideoSlider.h"
#include "ViewerWidget.h"
#include "documents/IQComposedFrames.h"
#include "writers/IQGifWriter.h"
#include "writers/IQWebpSavingHelper.h"

namespace {

constexpr int kDelayMs = 40;
constexpr int kStepsBack = 100;
constexpr int kRandomSeeks = 100;
constexpr int kWaitLimitMs = 100;
constexpr int kStillSide = 10000;
constexpr int kSettleMs = 30000;
// How long a seek past what has been read may take to land before the row gives up.
constexpr int kLandLimitMs = 300000;

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The animations, by the row that plays them.
struct Animation
{
    const char *row;
    const char *file;
    int frames;
    // Writes the file; false when it could not.
    std::function<bool(const QString &path)> write;
};

bool writeWebpFrames(const QString &path, int width, int height, int frames,
                     const std::function<QImage(int)> &frame, int lossless)
{
    IQWebpSavingHelper helper;
    if (!helper.begin(width, height, path))
        return false;
    for (int n = 0; n < frames; ++n) {
        QImage image = frame(n).convertToFormat(QImage::Format_ARGB32);
        if (!helper.addFrame(image, kDelayMs, lossless, 75))
            return false;
    }
    return helper.end();
}

// A moving picture on a still photo: a 480 x 270 window whose pattern changes every frame
// crosses the picture, as a clip of a sprite over a backdrop.
QImage movingOnPhoto(const QImage &photo, int n)
{
    QImage image = photo.copy();
    QPainter painter(&image);
    const QImage sprite = MovingGif::frame(480, 270, n);
    const int x = (n * 13) % (photo.width() - sprite.width());
    const int y = (n * 7) % (photo.height() - sprite.height());
    painter.drawImage(x, y, sprite);
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

bool writeWriterGif(const QString &path, int frames)
{
    const QImage photo = BenchSupport::photo(1920, 1080, 60, 100, 300, 11);
    IQGifWriter writer;
    if (!writer.begin(QFile::encodeName(path).constData(), photo.width(), photo.height(),
                      kDelayMs / 10))
        return false;
    for (int n = 0; n < frames; ++n) {
        const QImage image = movingOnPhoto(photo, n);
        if (!writer.writeFrame(image.constBits(), image.width(), image.height(), kDelayMs / 10,
                               8, false))
            return false;
    }
    return writer.end();
}

// As a screen recorder writes a desktop: one palette for the file, a first frame of the whole
// screen, then only the rectangle that changed: a line of text typed, a cursor that moves.
bool writeScreenGif(const QString &path, int frames)
{
    constexpr int kWidth = 1920;
    constexpr int kHeight = 1080;
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = GifColorType{GifByteType(i * 37), GifByteType(i * 11), GifByteType(255 - i)};
    ColorMapObject *map = GifMakeMapObject(256, colors);
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map) == GIF_OK;
    const unsigned char loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
         && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK
         && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK
         && EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifByteType> line(kWidth);
    for (int n = 0; n < frames && ok; ++n) {
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, kDelayMs / 10, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
        // Frame 0 is the desktop: windows of flat colour with lines of text in them.
        QRect rect(0, 0, kWidth, kHeight);
        if (n > 0) {
            // Text typed on a line that wraps down the page; the cursor every third frame.
            rect = n % 3 == 0 ? QRect((n * 17) % (kWidth - 16), (n * 5) % (kHeight - 24), 16, 24)
                              : QRect(200 + (n * 9) % 1400, 120 + (n / 160) * 20 % 800, 9, 16);
        }
        ok = ok && EGifPutImageDesc(gif, rect.x(), rect.y(), rect.width(), rect.height(), false,
                                    nullptr) == GIF_OK;
        for (int y = 0; y < rect.height() && ok; ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                const int sx = rect.x() + x;
                const int sy = rect.y() + y;
                int index = (sx / 480 + sy / 270 * 4) * 9 % 200;
                if (n == 0 ? (sy % 20 < 12 && (sx * 7 + sy) % 11 < 5)
                           : ((x * 3 + y * 5 + n) % 7 < 3))
                    index = 200 + (n + x) % 50;
                line[size_t(x)] = GifByteType(index);
            }
            ok = EGifPutLine(gif, line.data(), rect.width()) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// Frame n of n colours: 1 x 1 pixels that alternate, so that no frame is the one before.
QImage tinyFrame(int n)
{
    QImage image(1, 1, QImage::Format_RGBA8888);
    image.fill(n % 2 ? Qt::red : Qt::blue);
    return image;
}

bool writeTinyGif(const QString &path, int frames)
{
    IQGifWriter writer;
    if (!writer.begin(QFile::encodeName(path).constData(), 1, 1, kDelayMs / 10))
        return false;
    for (int n = 0; n < frames; ++n) {
        const QImage image = tinyFrame(n);
        if (!writer.writeFrame(image.constBits(), 1, 1, kDelayMs / 10, 8, false))
            return false;
    }
    return writer.end();
}

QImage flatFrame(int n)
{
    QImage image(2048, 2048, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(n * 7 % 360, 200, 220));
    return image;
}

// 1 x 1 frames on a canvas of 15999 x 15999, a 1 GB canvas for a file of a few hundred bytes:
// in turn at the top left corner, at the bottom right one, and in the middle, where it is cleared
// once shown.
bool writeHugeCanvasWebp(const QString &path, int frames)
{
    constexpr int kSide = 15999;
    WebPMux *mux = WebPMuxNew();
    if (!mux)
        return false;
    bool ok = WebPMuxSetCanvasSize(mux, kSide, kSide) == WEBP_MUX_OK;
    WebPMuxAnimParams params = {0, 0};
    ok = ok && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK;
    for (int n = 0; n < frames && ok; ++n) {
        const QImage pixel = tinyFrame(n).convertToFormat(QImage::Format_ARGB32);
        uint8_t *encoded = nullptr;
        const size_t size = WebPEncodeLosslessBGRA(pixel.constBits(), 1, 1, pixel.bytesPerLine(),
                                                   &encoded);
        const int place = n % 3;
        WebPMuxFrameInfo frame = {};
        frame.bitstream.bytes = encoded;
        frame.bitstream.size = size;
        frame.x_offset = place == 0 ? 0 : place == 1 ? kSide - 1 : kSide / 2;
        frame.y_offset = frame.x_offset;
        frame.duration = kDelayMs;
        frame.id = WEBP_CHUNK_ANMF;
        frame.dispose_method = place == 2 ? WEBP_MUX_DISPOSE_BACKGROUND : WEBP_MUX_DISPOSE_NONE;
        frame.blend_method = WEBP_MUX_NO_BLEND;
        ok = size > 0 && WebPMuxPushFrame(mux, &frame, 1) == WEBP_MUX_OK;
        WebPFree(encoded);
    }
    WebPData assembled = {nullptr, 0};
    ok = ok && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    QFile file(path);
    ok = ok && file.open(QIODevice::WriteOnly)
         && file.write(reinterpret_cast<const char *>(assembled.bytes), qint64(assembled.size))
                == qint64(assembled.size);
    WebPDataClear(&assembled);
    return ok;
}

const std::vector<Animation> &animations()
{
    static const std::vector<Animation> list = {
        {"gif", "long.gif", 1000,
         [](const QString &path) { return MovingGif::write(path, 1000, 640, 360, kDelayMs); }},
        {"webp", "long.webp", 600,
         [](const QString &path) {
             return writeWebpFrames(path, 640, 360, 600,
                                    [](int n) { return MovingGif::frame(640, 360, n); }, 0);
         }},
        {"gif-1080-1000", "hd1000.gif", 1000,
         [](const QString &path) { return writeWriterGif(path, 1000); }},
        {"gif-1080-3000", "hd3000.gif", 3000,
         [](const QString &path) { return writeWriterGif(path, 3000); }},
        {"screen-1080-3000", "screen3000.gif", 3000,
         [](const QString &path) { return writeScreenGif(path, 3000); }},
        {"video-720-1000", "video720.gif", 1000,
         [](const QString &path) { return MovingGif::write(path, 1000, 1280, 720, kDelayMs); }},
        {"webp-1080-600", "hd600.webp", 600,
         [](const QString &path) {
             const QImage photo = BenchSupport::photo(1920, 1080, 60, 100, 300, 11);
             return writeWebpFrames(path, 1920, 1080, 600,
                                    [&photo](int n) { return movingOnPhoto(photo, n); }, 0);
         }},
        {"webp-flat-2048-200", "flat2048.webp", 200,
         [](const QString &path) { return writeWebpFrames(path, 2048, 2048, 200, flatFrame, 1); }},
        {"gif-tiny-100000", "tiny100000.gif", 100000,
         [](const QString &path) { return writeTinyGif(path, 100000); }},
        {"webp-tiny-100000", "tiny100000.webp", 100000,
         [](const QString &path) { return writeWebpFrames(path, 1, 1, 100000, tinyFrame, 1); }},
        {"webp-huge-3", "huge3.webp", 3,
         [](const QString &path) { return writeHugeCanvasWebp(path, 3); }},
        {"webp-huge-30", "huge30.webp", 30,
         [](const QString &path) { return writeHugeCanvasWebp(path, 30); }},
    };
    return list;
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

// The longest the event loop went without running a timer due every 2 ms, while it runs.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        m_timer.setInterval(2);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    // Counts the stand-still still going on, too.
    double longest()
    {
        tick();
        return m_longest;
    }

private:
    void tick()
    {
        m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
        m_since.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

int benchAnimation(const Animation &animation, const QString &path)
{
    const char *label = animation.row;
    IQEditingFrame page;
    page.resize(1280, 800);
    page.show();
    QCoreApplication::processEvents();
    auto *host = page.findChild<ViewerWidget *>();
    auto *seekBar = page.findChild<VideoSlider *>(QStringLiteral("seekBar"));
    auto *back = page.findChild<QPushButton *>(QStringLiteral("prevFrameButton"));
    auto *next = page.findChild<QPushButton *>(QStringLiteral("nextFrameButton"));
    int shown = -1;
    QElapsedTimer clock;
    double firstShownMs = -1;
    QSize frameSize;
    QObject::connect(host, &ViewerWidget::frameChanged, &page,
                     [&](int frame, const QImage &image) {
                         shown = frame;
                         frameSize = image.size();
                         if (firstShownMs < 0)
                             firstShownMs = clock.nsecsElapsed() / 1e6;
                     });
    const int last = animation.frames - 1;
    settle(200);

    const double before = BenchSupport::residentMiB();
    LoopWatch watch;
    watch.start();
    clock.start();
    // As a double-click: the page reads the file behind its waiting dialog.
    page.loadFiles({path}, 0);
    if (shown != 0) {
        // The first frame may still be on its way.
        while (shown < 0 && clock.elapsed() < kLandLimitMs)
            settle(1);
    }
    if (shown != 0) {
        std::printf("%s: the animation was not shown\n", label);
        return 1;
    }
    const double stoodOpening = watch.longest();
    const double askedAt = clock.nsecsElapsed() / 1e6;
    const double seekEnd = timed([&] { emit seekBar->sliderMovedX(last); });
    while (shown != last && clock.elapsed() < kLandLimitMs)
        settle(1);
    const double landedAt = clock.nsecsElapsed() / 1e6;
    // Until the reading behind has ended.
    while (IQComposedFrames::readingNow() > 0 && clock.elapsed() < kLandLimitMs)
        settle(10);
    settle(50);
    const double stood = watch.longest();
    const double opened = BenchSupport::residentMiB();
    std::printf("%s: first frame on screen %.1f ms after the double-click, the event loop standing "
                "still at most %.1f ms until then\n",
                label, firstShownMs, stoodOpening);
    std::printf("%s: a seek to the last "
                "frame then took %.2f ms on the interface thread and landed %.0f ms after it was "
                "asked (frame %d); the event loop stood still at most %.1f ms meanwhile\n",
                label, seekEnd, landedAt - askedAt, shown, stood);

    // A frame that takes long to draw lands a little later: the time until it is shown, and
    // the longest the event loop stood still meanwhile.
    Waits landing;
    Waits stoodStill;
    const auto lands = [&](int frame, const std::function<void()> &action) {
        watch.start();
        const double ms = timed(action);
        QElapsedTimer waited;
        waited.start();
        while (shown != frame && waited.elapsed() < kLandLimitMs)
            settle(1);
        landing.add(ms + waited.nsecsElapsed() / 1e6);
        stoodStill.add(watch.longest());
        if (shown != frame)
            std::printf("%s: frame %d was asked for, frame %d is shown\n", label, frame, shown);
        return ms;
    };
    const auto landed = [&](const char *what) {
        std::printf("%s: %s landed after %s; the event loop stood still at most %.1f ms\n", label,
                    what, qPrintable(landing.summary()), stoodStill.max());
        landing = Waits();
        stoodStill = Waits();
    };

    QRandomGenerator random(47);
    Waits seeks;
    for (int n = 0; n < kRandomSeeks; ++n) {
        const int frame = int(random.bounded(animation.frames));
        seeks.add(lands(frame, [&] { emit seekBar->sliderMovedX(frame); }));
        if (shown != frame)
            return 1;
    }
    std::printf("%s: %d seeks to frames at random: %s\n", label, kRandomSeeks,
                qPrintable(seeks.summary()));
    landed("they");

    // Played through once, from the first frame, as the player steps.
    lands(0, [&] { emit seekBar->sliderMovedX(0); });
    landing = Waits();
    stoodStill = Waits();
    Waits forward;
    for (int n = 1; n < animation.frames; ++n)
        forward.add(lands(n, [&] { next->click(); }));
    const double once = BenchSupport::residentMiB();
    std::printf("%s: playing through once, steps: %s\n", label, qPrintable(forward.summary()));
    landed("they");
    // The most memory held while stepping back, from here on.
    const double peakBefore = BenchSupport::ownPeakKilobytes() / 1024.0;
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    Waits backward;
    const int stepsBack = std::min(kStepsBack, last);
    for (int n = 0; n < stepsBack; ++n)
        backward.add(lands(shown - 1, [&] { back->click(); }));
    const double peakBack = BenchSupport::ownPeakKilobytes() / 1024.0;
    std::printf("%s: %d steps back from the end: %s (now on frame %d)\n", label, stepsBack,
                qPrintable(backward.summary()), shown);
    landed("they");
    if (peakReset) {
        const double canvasMiB =
            double(frameSize.width()) * frameSize.height() * 4 / (1024.0 * 1024.0);
        std::printf("%s: stepping back, resident memory peaked at %.1f MiB, %.1f MiB more than "
                    "before opening: %.2f canvases of %.1f MiB (peak before it %.1f MiB)\n",
                    label, peakBack, peakBack - before, (peakBack - before) / canvasMiB,
                    canvasMiB, peakBefore);
    }

    Waits drag;
    const int dragStep = std::max(1, animation.frames / 50);
    for (int frame = last; frame >= 0; frame -= dragStep)
        drag.add(timed([&] { emit seekBar->sliderMovedX(frame); }));
    drag.add(lands(0, [&] { emit seekBar->sliderMovedX(0); }));
    std::printf("%s: seek bar dragged from the end to the start, %d frames a move: %s\n", label,
                dragStep, qPrintable(drag.summary()));

    const double played = BenchSupport::residentMiB();
    for (int n = 0; n < animation.frames; ++n)
        lands((shown + 1) % animation.frames, [&] { next->click(); });
    landing = Waits();
    stoodStill = Waits();
    const double twice = BenchSupport::residentMiB();
    std::printf("%s: resident memory %.1f MiB before opening, %.1f MiB once read, %.1f MiB after "
                "playing through once, %.1f MiB after seeking, %.1f MiB after playing again: at "
                "most %.1f MiB more than before; peak %.1f MiB\n",
                label, before, opened, once, played, twice,
                std::max({opened, once, played, twice}) - before,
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

// The file at path, written unless a run before wrote it; false when it could not be.
bool ensure(const QString &path, const std::function<bool(const QString &)> &write)
{
    if (QFileInfo(path).size() > 0)
        return true;
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    QElapsedTimer timer;
    timer.start();
    if (!write(partial) || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return false;
    }
    std::printf("wrote %s (%.1f MB) in %.1f s\n", qPrintable(QFileInfo(path).fileName()),
                QFileInfo(path).size() / 1e6, timer.elapsed() / 1000.0);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && !QFileInfo(QFile::decodeName(argv[1])).isDir()) {
        const QString path = QFile::decodeName(argv[2]);
        const QByteArray row = argv[1];
        if (row == "still")
            return benchStill(path);
        for (const Animation &animation : animations()) {
            if (row == animation.row)
                return benchAnimation(animation, path);
        }
        return 1;
    }

    QTemporaryDir temporary;
    const QString folder = argc >= 2 ? QFile::decodeName(argv[1]) : temporary.path();
    if (!QDir().mkpath(folder)) {
        std::printf("no folder for the files\n");
        return 1;
    }
    QStringList rows;
    for (int i = 2; i < argc; ++i)
        rows << QString::fromLocal8Bit(argv[i]);
    const auto wanted = [&rows](const char *row) {
        return rows.isEmpty() || rows == QStringList{QStringLiteral("write")}
               || rows.contains(QLatin1String(row));
    };

    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    std::printf("load average at the start: %s\n", qPrintable(BenchSupport::loadAverage()));
    if (wanted("still")) {
        const QString still = QDir(folder).filePath(QStringLiteral("still.jpg"));
        if (!ensure(still, writeStill))
            std::printf("still: could not write the file\n");
        else if (!rows.contains(QStringLiteral("write")))
            runRow(program.constData(), "still", still);
    }
    for (const Animation &animation : animations()) {
        if (!wanted(animation.row))
            continue;
        const QString path = QDir(folder).filePath(QString::fromLatin1(animation.file));
        if (!ensure(path, animation.write)) {
            std::printf("%s: could not write the file\n", animation.row);
            continue;
        }
        if (!rows.contains(QStringLiteral("write")))
            runRow(program.constData(), animation.row, path);
    }
    std::printf("load average at the end: %s\n", qPrintable(BenchSupport::loadAverage()));
    return 0;
}
