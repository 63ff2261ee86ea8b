// Thousands of photos on the real main window, offscreen: 1,000, 3,000 and 10,000 generated
// 3-megapixel JPEGs dropped on the window at once, then the viewer opened by double-clicking a
// tile, Back, and tiles removed, half of them as a selection in the middle, then all that are
// left. For each step the longest time the window's event loop stood still (a 1 ms heartbeat
// timer that runs in nested loops too), the time until every tile and every entry of the
// viewer's list had its thumbnail, the longest stand-still while thumbnails came, and the
// resident memory the tiles and the viewer's list added, per photo (less what the viewer holds
// to show one photo, measured before). Beside it, djpeg decoding
// the same files at 1/8 scale on every core (xargs -P), when it is installed.
//
//   bench_manyphotos [folder]
//
// The photos are a few distinct ones under 10,000 names (hard links), so that every file is
// decoded for its own thumbnail. A folder keeps them for other tools. Each size runs in a
// child process of its own, in a temporary home:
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
constexpr int kDistinctPhotos = 16;
constexpr int kSizes[] = {1000, 3000, 10000};
constexpr int kMostPhotos = 10000;
// Ceiling of each wait, for a machine far slower than this one.
constexpr int kWaitMs = 600000;
// A step's stand-still is the longest gap that overlaps it or the time up to this long after: Qt lays out a list and paints in the passes of the loop that follow.
constexpr qint64 kSettleMs = 200;
constexpr int kDjpegRounds = 2;

QString photoName(int i)
{
    return QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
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

int runWindow(const QString &folder, int count)
{
    MainWindow window;
    window.resize(1171, 644);
    window.show();
    Heartbeat heart;
    const qint64 shown = heart.now() + 500 * 1000000LL;
    runUntil([&] { return heart.now() >= shown; });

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

    IconCount tileIcons(tiles, heart, count);
    IconCount stripIcons(strip, heart, count);
    // Counted from before that photo, whatever it left behind.
    const long rssStart = rssEmpty;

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
    if (!runUntil([&] { return tileIcons.icons >= count; })) {
        std::fprintf(stderr, "%d tiles, %d thumbnails\n", tiles->count(), tileIcons.icons);
        return 1;
    }
    const double tileSeconds = (tileIcons.reached - dropped) / 1e9;
    const double tileGap = heart.longest(gapsFrom, heart.now());
    const long rssTiles = residentKilobytes();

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
    if (!runUntil([&] { return stripIcons.icons >= count; })) {
        std::fprintf(stderr, "%d in the viewer's list, %d thumbnails\n", strip->count(),
                     stripIcons.icons);
        return 1;
    }
    const double stripSeconds = (stripIcons.reached - clicked) / 1e9;
    const long rssBoth = residentKilobytes();

    const double backStill = standStill(heart, [&] {
        window.viewerPage()->findChild<QPushButton *>(QStringLiteral("backButton"))->click();
    });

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

    result("drop_ms", dropStill);
    result("tiles_s", tileSeconds);
    result("tile_gap_ms", tileGap);
    result("open_ms", openStill);
    result("strip_s", stripSeconds);
    result("shown_s", openSeconds);
    result("tiles_kb", double(rssTiles - rssStart) / count);
    result("both_kb", double(rssBoth - rssStart) / count);
    result("lists_kb", double(rssBoth - rssStart - shownKb) / count);
    result("shown_mb", shownKb / 1024.0);
    result("back_ms", backStill);
    result("remove_half_ms", selectionStill);
    result("remove_rest_ms", allStill);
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
        QByteArray("cd '") + QFile::encodeName(folder) + "' && ls IMG_*.jpg | head -n "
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
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    {
        QGuiApplication app(argc, argv);
        if (!makePhotos(folder)) {
            std::printf("could not write the photos into %s\n", qPrintable(folder));
            return 1;
        }
    }
    std::printf("%d cores, load %s; %dx%d JPEGs at quality %d\n", QThread::idealThreadCount(),
                qPrintable(loadAverage()), kWidth, kHeight, kQuality);
    std::printf("%7s %8s %8s %7s %8s %8s %8s %8s %9s %8s %8s %9s %9s\n", "photos", "drop ms",
                "tiles s", "djpeg s", "x djpeg", "gap ms", "open ms", "list s", "list/til",
                "KB/photo", "back ms", "rm half", "rm rest");
    std::printf("(list s: from the double-click until the viewer's list has every thumbnail; the "
                "viewer shows its first photo after 'shown')\n");
    for (const int count : kSizes) {
        const double djpeg = djpegSeconds(folder, count);
        const Figures f = spawnWindow(self.constData(), folder, count);
        if (!f.ok) {
            std::printf("%7d the run failed\n", count);
            continue;
        }
        const auto v = [&f](const char *name) { return f.values.value(name); };
        std::printf("%7d %8.0f %8.2f %7.2f %8.2f %8.0f %8.0f %8.2f %9.3f %8.0f %8.0f %9.0f %9.0f"
                    "   (shown %.2f s; tiles alone %.0f KB/photo, less the photo on show (%.0f MB) %.0f; load %s)\n",
                    count, v("drop_ms"), v("tiles_s"), djpeg,
                    djpeg > 0 ? v("tiles_s") / djpeg : 0.0, v("tile_gap_ms"), v("open_ms"),
                    v("strip_s"), v("strip_s") / v("tiles_s"), v("both_kb"), v("back_ms"),
                    v("remove_half_ms"), v("remove_rest_ms"), v("shown_s"), v("tiles_kb"), v("shown_mb"), v("lists_kb"),
                    qPrintable(loadAverage()));
    }
    return 0;
}
