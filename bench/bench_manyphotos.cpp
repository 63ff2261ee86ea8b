// A photo library on the real main window, offscreen: 10,000, 40,000 and 100,000 generated
// 3-megapixel JPEGs dropped on the window at once. While the thumbnails are still being made the
// list is scrolled to its middle; once they are all made the memory is taken after the page
// settled, after scrolling to the middle and to the end, then the viewer is opened by
// double-clicking the middle tile, Back, and tiles are removed, half of them as a selection in
// the middle, then all that are left. For each step the longest time the window's event loop
// stood still (a 1 ms heartbeat timer that runs in nested loops too); the time until every tile
// was listed, until every tile had its thumbnail, until the tiles on screen had theirs after a
// scroll, and until the entries on screen of the viewer's list had theirs; the longest
// stand-still while tiles were listed, thumbnails made and the list scrolled; and the resident
// memory the tiles and the viewer's list added (less what the viewer holds to show one photo,
// measured before). Beside it, djpeg decoding the same files at 1/8 scale on every core
// (xargs -P), when it is installed.
//
//   bench_manyphotos [folder] [count...]
//
// The photos are a few distinct ones under 100,000 names (hard links), so that every file is
// decoded for its own thumbnail while the disk cache stays warm. A folder keeps them for other
// tools. Each size runs in a child process of its own, in a temporary home:
//   bench_manyphotos --window <photo folder> <count>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "BenchSupport.h"
#include "IQEditingFrame.h"
#include "IQImageBrowserFrame.h"
#include "IQStartup.h"
#include "MainWindow.h"

namespace {

using BenchSupport::loadAverage;

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
constexpr int kQuality = 90;
constexpr int kDistinctPhotos = 30;
constexpr int kSizes[] = {10000, 40000, 100000};
constexpr int kMostPhotos = 100000;
// Ceiling of each wait, for a machine far slower than this one.
constexpr int kWaitMs = 600000;
// A step's stand-still is the longest gap that overlaps it or the time up to this long after: Qt lays out a list and paints in the passes of the loop that follow.
constexpr qint64 kSettleMs = 200;
constexpr int kDjpegRounds = 2;

QString photoName(int i)
{
    return QStringLiteral("IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
}

// kDistinctPhotos real JPEGs, linked under kMostPhotos names.
bool makePhotos(const QString &folder)
{
    QDir().mkpath(folder);
    if (QFileInfo::exists(QDir(folder).filePath(photoName(kMostPhotos - 1))))
        return true;
    QStringList originals;
    for (int k = 0; k < kDistinctPhotos; ++k) {
        const QString path = QDir(folder).filePath(QStringLiteral("original_%1.jpg").arg(k));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(kQuality);
        if (!writer.write(BenchSupport::photo(kWidth, kHeight, 40, 40, 300, quint32(k + 1))))
            return false;
        originals << path;
    }
    for (int i = 0; i < kMostPhotos; ++i) {
        const QString name = QDir(folder).filePath(photoName(i));
        if (QFileInfo::exists(name))
            continue;
        if (link(QFile::encodeName(originals.at(i % kDistinctPhotos)).constData(),
                 QFile::encodeName(name).constData())
            != 0)
            return false;
    }
    return true;
}

long residentKilobytes()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Ticks every millisecond and keeps each pause of the event loop longer than that.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        clock.start();
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (now - last > 2000000)
                gaps.push_back({last, now - last});
            last = now;
        });
        last = clock.nsecsElapsed();
        timer.start();
    }
    qint64 now() const { return clock.nsecsElapsed(); }
    // Every gap longer than ms, as (start, length) in ns.
    std::vector<std::pair<qint64, qint64>> longerThan(double ms) const
    {
        std::vector<std::pair<qint64, qint64>> found;
        for (const auto &gap : gaps) {
            if (gap.second > ms * 1e6)
                found.push_back(gap);
        }
        return found;
    }
    // The longest gap that overlaps [from, to), in ms.
    double longest(qint64 from, qint64 to) const
    {
        qint64 most = 0;
        for (const auto &gap : gaps) {
            if (gap.first < to && gap.first + gap.second > from)
                most = std::max(most, gap.second);
        }
        return most / 1e6;
    }

private:
    QElapsedTimer clock;
    QTimer timer;
    qint64 last = 0;
    std::vector<std::pair<qint64, qint64>> gaps;
};

// Counts the icons a list receives, and notes when the count reached a target.
struct IconCount
{
    IconCount(QListWidget *list, const Heartbeat &heart, int target)
    {
        QObject::connect(list->model(), &QAbstractItemModel::dataChanged, list,
                         [this, &heart, target](const QModelIndex &, const QModelIndex &,
                                                const QVector<int> &roles) {
                             if (roles.isEmpty() || roles.contains(Qt::DecorationRole)) {
                                 if (++icons == target)
                                     reached = heart.now();
                             }
                         });
    }
    int icons = 0;
    qint64 reached = 0;
};

void result(const char *name, double value)
{
    std::printf("RESULT %s %.3f\n", name, value);
}

// Runs the loop until done() holds; false after the ceiling.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!done())
            QThread::usleep(200);
    }
    return true;
}

// Runs step from the event loop, and the loop for kSettleMs after it; the longest stand-still
// that started meanwhile, in ms.
double standStill(Heartbeat &heart, const std::function<void()> &step, qint64 *started = nullptr)
{
    qint64 from = 0;
    qint64 returned = 0;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        from = heart.now();
        step();
        returned = heart.now();
        ran = true;
    });
    runUntil([&] { return ran; });
    const qint64 settled = returned + kSettleMs * 1000000;
    runUntil([&] { return heart.now() >= settled; });
    if (started)
        *started = from;
    return heart.longest(from, settled);
}

// The rows whose tiles the viewport shows, found at points a few pixels apart.
std::vector<int> rowsOnScreen(QListWidget *list)
{
    std::vector<int> rows;
    const QRect area = list->viewport()->rect();
    for (int y = area.top() + 2; y < area.bottom(); y += 10) {
        for (int x = area.left() + 2; x < area.right(); x += 10) {
            const QModelIndex index = list->indexAt(QPoint(x, y));
            if (index.isValid() && std::find(rows.begin(), rows.end(), index.row()) == rows.end())
                rows.push_back(index.row());
        }
    }
    return rows;
}

// Whether the list shows something and every entry on screen has its thumbnail.
bool screenHasThumbnails(QListWidget *list)
{
    const std::vector<int> rows = rowsOnScreen(list);
    for (const int row : rows) {
        if (list->item(row)->icon().isNull())
            return false;
    }
    return !rows.empty();
}

// Runs the loop for ms, so that what the last step let go of has gone.
void settle(Heartbeat &heart, int ms)
{
    const qint64 until = heart.now() + qint64(ms) * 1000000;
    runUntil([&] { return heart.now() >= until; });
}

// Scrolls the list to the row; the longest stand-still, and the seconds until the entries on
// screen had their thumbnails.
std::pair<double, double> scrollTo(Heartbeat &heart, QListWidget *list, int row)
{
    qint64 from = 0;
    qint64 returned = 0;
    QTimer::singleShot(0, [&] {
        from = heart.now();
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
        returned = heart.now();
    });
    runUntil([&] { return returned != 0; });
    const bool shown = runUntil([&] { return screenHasThumbnails(list); });
    const qint64 reached = heart.now();
    settle(heart, int(kSettleMs));
    return {heart.longest(from, heart.now()), shown ? (reached - from) / 1e9 : -1};
}

int runWindow(const QString &folder, int count)
{
    MainWindow window;
    window.resize(1171, 644);
    window.show();
    Heartbeat heart;
    settle(heart, 500);

    QList<QUrl> urls;
    for (int i = 0; i < count; ++i)
        urls << QUrl::fromLocalFile(QDir(folder).filePath(photoName(i)));
    auto *tiles = window.tilePage()->findChild<QListWidget *>(QStringLiteral("tileListView"));
    auto *strip = window.viewerPage()->findChild<QListWidget *>(QStringLiteral("fileListWidget"));
    // What the viewer holds to show one photo, which is no part of its list.
    const long rssEmpty = residentKilobytes();
    window.viewerPage()->loadFiles({QDir(folder).filePath(photoName(0))}, 0);
    const long shownKb = residentKilobytes() - rssEmpty;
    window.viewerPage()->clearFileList();
    settle(heart, 200);

    IconCount tileIcons(tiles, heart, count);
    // Counted from before that photo, whatever it left behind.
    const long rssStart = rssEmpty;
    const auto perPhoto = [&](long rss) { return double(rss - rssStart - shownKb) / count; };
    const auto megabytes = [&](long rss) { return (rss - rssStart - shownKb) / 1024.0; };

    // The drop.
    QMimeData mime;
    mime.setUrls(urls);
    qint64 dropped = 0;
    const double dropStill = standStill(heart, [&] {
        const QPoint at(window.width() / 2, window.height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
    }, &dropped);
    const qint64 gapsFrom = heart.now();
    if (!runUntil([&] { return tiles->count() >= count; })) {
        std::fprintf(stderr, "%d tiles listed\n", tiles->count());
        return 1;
    }
    const qint64 listed = heart.now();
    const double listedSeconds = (listed - dropped) / 1e9;
    const double listGap = heart.longest(gapsFrom, listed);
    if (!runUntil([&] { return screenHasThumbnails(tiles); })) {
        std::fprintf(stderr, "the tiles on screen got no thumbnails\n");
        return 1;
    }
    const double firstScreenSeconds = (heart.now() - listed) / 1e9;

    // A scroll to the middle while the thumbnails are still being made.
    const bool scrolledEarly = tileIcons.icons < count;
    const auto early = scrollTo(heart, tiles, count / 2);

    if (!runUntil([&] { return tileIcons.icons >= count; })) {
        std::fprintf(stderr, "%d tiles, %d thumbnails\n", tiles->count(), tileIcons.icons);
        return 1;
    }
    const double tileSeconds = (tileIcons.reached - dropped) / 1e9;
    const double tileGap = heart.longest(gapsFrom, heart.now());

    // Memory once everything is made, then after scrolling through.
    scrollTo(heart, tiles, 0);
    settle(heart, 1000);
    const long rssSettled = residentKilobytes();
    const auto middle = scrollTo(heart, tiles, count / 2);
    settle(heart, 300);
    const long rssMiddle = residentKilobytes();
    const auto end = scrollTo(heart, tiles, count - 1);
    settle(heart, 300);
    const long rssEnd = residentKilobytes();

    // The viewer, opened on the middle tile.
    bool opened = false;
    QObject::connect(window.viewerPage(), &IQEditingFrame::imageChanged, &window,
                     [&opened] { opened = true; });
    qint64 clicked = 0;
    double openStill = standStill(heart, [&] {
        emit tiles->itemDoubleClicked(tiles->item(count / 2));
    }, &clicked);
    if (!runUntil([&] { return opened; })) {
        std::fprintf(stderr, "the viewer showed nothing\n");
        return 1;
    }
    openStill = std::max(openStill, heart.longest(clicked, heart.now()));
    const double openSeconds = (heart.now() - clicked) / 1e9;
    if (!runUntil([&] { return screenHasThumbnails(strip); })) {
        std::fprintf(stderr, "%d in the viewer's list, none on screen with a thumbnail\n",
                     strip->count());
        return 1;
    }
    const double stripSeconds = (heart.now() - clicked) / 1e9;
    const double stripGap = heart.longest(clicked, heart.now());
    settle(heart, 3000);
    const double stripLaterGap = heart.longest(clicked, heart.now());
    const long rssBoth = residentKilobytes();

    const double backStill = standStill(heart, [&] {
        window.viewerPage()->findChild<QPushButton *>(QStringLiteral("backButton"))->click();
    });
    settle(heart, 1000);
    const long rssBack = residentKilobytes();

    auto *remove = window.tilePage()->findChild<QPushButton *>(QStringLiteral("removeTileButn"));
    const double selectionStill = standStill(heart, [&] {
        const QModelIndex first = tiles->model()->index(count / 4, 0);
        const QModelIndex last = tiles->model()->index(count / 4 + count / 2 - 1, 0);
        tiles->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::Select);
        remove->click();
    });
    const int left = tiles->count();
    const double allStill = standStill(heart, [&] {
        tiles->selectAll();
        remove->click();
    });
    if (left != count - count / 2 || tiles->count() != 0) {
        std::fprintf(stderr, "%d tiles left after the selection, %d after all\n", left,
                     tiles->count());
        return 1;
    }

    // When the loop stood still longer than it may, for whoever looks into it.
    for (const auto &gap : heart.longerThan(100))
        std::fprintf(stderr, "stand-still of %.0f ms at %.2f s after the drop\n", gap.second / 1e6,
                     (gap.first - dropped) / 1e9);
    std::fprintf(stderr, "listed at %.2f s, every thumbnail at %.2f s\n", (listed - dropped) / 1e9,
                 tileSeconds);
    result("drop_ms", dropStill);
    result("listed_s", listedSeconds);
    result("list_gap_ms", listGap);
    result("first_screen_s", firstScreenSeconds);
    result("early_scroll", scrolledEarly ? 1 : 0);
    result("early_scroll_ms", early.first);
    result("early_scroll_s", early.second);
    result("tiles_s", tileSeconds);
    result("tile_gap_ms", tileGap);
    result("settled_mb", megabytes(rssSettled));
    result("middle_ms", middle.first);
    result("middle_s", middle.second);
    result("middle_mb", megabytes(rssMiddle));
    result("end_ms", end.first);
    result("end_s", end.second);
    result("end_mb", megabytes(rssEnd));
    result("open_ms", openStill);
    result("shown_s", openSeconds);
    result("strip_s", stripSeconds);
    result("strip_gap_ms", stripGap);
    result("strip_later_gap_ms", stripLaterGap);
    result("both_mb", megabytes(rssBoth));
    result("both_kb", perPhoto(rssBoth));
    result("back_ms", backStill);
    result("back_mb", megabytes(rssBack));
    result("remove_half_ms", selectionStill);
    result("remove_rest_ms", allStill);
    result("shown_mb", shownKb / 1024.0);
    return 0;
}

struct Figures
{
    bool ok = false;
    QMap<QByteArray, double> values;
};

Figures spawnWindow(const char *self, const QString &folder, int count)
{
    Figures figures;
    QTemporaryDir home;
    const std::vector<QByteArray> env = BenchSupport::offscreenEnvironment(home.path());
    const BenchSupport::ChildOutput child = BenchSupport::runAndRead(
        {QByteArray(self), QByteArray("--window"), QFile::encodeName(folder),
         QByteArray::number(count)},
        env, QFile::encodeName(home.path()));
    figures.ok = BenchSupport::succeeded(child);
    for (const QByteArray &line : child.output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "RESULT")
            figures.values.insert(words[1], words[2].toDouble());
    }
    return figures;
}

// djpeg at 1/8 scale over the first count photos, on every core; 0 without djpeg.
double djpegSeconds(const QString &folder, int count)
{
    if (QFileInfo::exists(QStringLiteral("/usr/bin/djpeg")) == false)
        return 0;
    const QByteArray script =
        QByteArray("cd '") + QFile::encodeName(folder) + "' && ls | grep '^IMG_' | head -n "
        + QByteArray::number(count) + " | xargs -P" + QByteArray::number(QThread::idealThreadCount())
        + " -n1 djpeg -scale 1/8 -outfile /dev/null";
    double best = 0;
    for (int round = 0; round < kDjpegRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const BenchSupport::ChildOutput child =
            BenchSupport::runAndRead({QByteArray("/bin/sh"), QByteArray("-c"), script});
        if (!BenchSupport::succeeded(child))
            return 0;
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && QByteArray(argv[1]) == "--window") {
        QApplication app(argc, argv);
        IQStartup::prepareApplication();
        return runWindow(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The children start in their home folder.
    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    QTemporaryDir temporary;
    const QString folder = argc > 1 && QByteArray(argv[1]) != "-" ? QString::fromLocal8Bit(argv[1])
                                                                   : temporary.path();
    {
        QGuiApplication app(argc, argv);
        if (!makePhotos(folder)) {
            std::printf("could not write the photos into %s\n", qPrintable(folder));
            return 1;
        }
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes.assign(std::begin(kSizes), std::end(kSizes));
    std::printf("%d cores, load %s; %dx%d JPEGs at quality %d\n", QThread::idealThreadCount(),
                qPrintable(loadAverage()), kWidth, kHeight, kQuality);
    std::printf("Memory is what the tiles and the viewer's list hold, less the photo on show; "
                "the allowance is 150 MB + 12 KB a photo.\n");
    for (const int count : sizes) {
        if (count <= 0 || count > kMostPhotos)
            continue;
        // A process per file: past 10,000 files its floor tells nothing new.
        const double djpeg = count <= 10000 ? djpegSeconds(folder, count) : 0;
        const Figures f = spawnWindow(self.constData(), folder, count);
        if (!f.ok) {
            std::printf("%7d photos: the run failed\n", count);
            continue;
        }
        const auto v = [&f](const char *name) { return f.values.value(name); };
        std::printf("%d photos (load %s; allowance %.0f MB):\n", count, qPrintable(loadAverage()),
                    150 + count * 12 / 1024.0);
        std::printf("  drop: window frozen %.0f ms; every tile listed %.2f s (longest stand-still "
                    "%.0f ms); tiles on screen with thumbnails %.2f s after the last\n",
                    v("drop_ms"), v("listed_s"), v("list_gap_ms"), v("first_screen_s"));
        std::printf("  every thumbnail %.2f s (djpeg %.2f s, x %.2f), longest stand-still %.0f ms\n",
                    v("tiles_s"), djpeg, djpeg > 0 ? v("tiles_s") / djpeg : 0.0, v("tile_gap_ms"));
        if (v("early_scroll") > 0)
            std::printf("  scroll to the middle while thumbnails are made: frozen %.0f ms, "
                        "thumbnails on screen %.2f s\n",
                        v("early_scroll_ms"), v("early_scroll_s"));
        std::printf("  memory settled %.0f MB; scrolled to the middle %.0f MB (frozen %.0f ms, "
                    "thumbnails on screen %.2f s); to the end %.0f MB (frozen %.0f ms, %.2f s)\n",
                    v("settled_mb"), v("middle_mb"), v("middle_ms"), v("middle_s"), v("end_mb"),
                    v("end_ms"), v("end_s"));
        std::printf("  open the viewer: frozen %.0f ms, photo shown %.2f s, its list's entries on "
                    "screen with thumbnails %.2f s (stand-still %.0f ms, %.0f ms in 3 s after)\n",
                    v("open_ms"), v("shown_s"), v("strip_s"), v("strip_gap_ms"),
                    v("strip_later_gap_ms"));
        std::printf("  memory with the viewer's list %.0f MB (%.1f KB a photo); Back: frozen %.0f "
                    "ms, memory after %.0f MB\n",
                    v("both_mb"), v("both_kb"), v("back_ms"), v("back_mb"));
        std::printf("  remove half as a selection: frozen %.0f ms; select all, Remove: frozen "
                    "%.0f ms (photo on show %.0f MB)\n",
                    v("remove_half_ms"), v("remove_rest_ms"), v("shown_mb"));
    }
    return 0;
}
