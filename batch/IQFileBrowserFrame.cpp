#include "IQFileBrowserFrame.h"

#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <vector>

#include "IQVisibleRows.h"
#include "workers/IQIconReadThread.h"

namespace {

constexpr int kMaxThumbnailThreads = 5;
constexpr int kJobRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole + 2;
const QSize kTileSize(120, 140);
// Past this many rows moved for each tile listed, a removal lists the tiles that stay anew.
constexpr qint64 kMostMovesPerTile = 64;

} // namespace

IQFileBrowserFrame::IQFileBrowserFrame(QWidget *parent)
    : QFrame(parent)
    , thumbnails(&threadPool)
{
    threadPool.setMaxThreadCount(kMaxThumbnailThreads);
    connect(&thumbnails, &IQThumbnailJobs::thumbnailRead, this,
            [this](IQIconReadThread *job, const QIcon &icon, int, const QSize &size) {
                onThumbnailRead(job, icon, size);
            });
    hurryTimer.setSingleShot(true);
    hurryTimer.setInterval(0);
    connect(&hurryTimer, &QTimer::timeout, this, &IQFileBrowserFrame::hurryThumbnails);
}

IQFileBrowserFrame::~IQFileBrowserFrame() = default;

bool IQFileBrowserFrame::acceptFile(const QString &path)
{
    Q_UNUSED(path)
    return true;
}

void IQFileBrowserFrame::initUi()
{
}

void IQFileBrowserFrame::setThumbnailStore(IQThumbnailStore *store)
{
    thumbnails.setStore(store);
}

bool IQFileBrowserFrame::addFiles(const QStringList &paths)
{
    if (!watchingList) {
        watchingList = true;
        connect(listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &IQFileBrowserFrame::hurryThumbnailsSoon);
        connect(listWidget->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                &IQFileBrowserFrame::hurryThumbnailsSoon);
    }
    for (const QString &path : paths) {
        // Paths are compared exactly: on Linux a.png and A.png are two files.
        if (listed.contains(path))
            continue;
        listed.insert(path);
        files.append(path);
        auto *item = new QListWidgetItem;
        item->setSizeHint(kTileSize);
        item->setTextAlignment(Qt::AlignCenter);
        item->setText(QFileInfo(path).fileName());
        IQIconReadThread *job = thumbnails.start(path, files.size() - 1);
        tiles.emplace(job, item);
        item->setData(kJobRole, QVariant::fromValue(job));
        item->setData(kPathRole, path);
        // Filled before it is listed, so that the list hears of it once.
        listWidget->addItem(item);
    }
    hurryThumbnailsSoon();
    return true;
}

void IQFileBrowserFrame::hurryThumbnailsSoon()
{
    if (!hurryTimer.isActive())
        hurryTimer.start();
}

void IQFileBrowserFrame::hurryThumbnails()
{
    std::vector<IQIconReadThread *> jobs;
    for (const int row : IQVisibleRows::nearScreen(listWidget))
        jobs.push_back(listWidget->item(row)->data(kJobRole).value<IQIconReadThread *>());
    thumbnails.hurry(jobs);
}

void IQFileBrowserFrame::onThumbnailRead(IQIconReadThread *job, const QIcon &icon,
                                         const QSize &size)
{
    const auto found = tiles.find(job);
    if (found != tiles.end())
        setItemIcon(icon, listWidget->row(found->second), size);
}

void IQFileBrowserFrame::removeSelectedFiles()
{
    // By row: an item asked for its row after others went is looked for through the list.
    const QModelIndexList selected = listWidget->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    std::vector<int> rows;
    rows.reserve(size_t(selected.size()));
    for (const QModelIndex &index : selected) {
        releaseThumbnail(listWidget->item(index.row()));
        rows.push_back(index.row());
    }
    // The tiles go in runs of rows, from the last run up, each in one step of the list's
    // model; one by one, each would make the list and its selection look at every other.
    // The selection goes first, so that it changes once.
    listWidget->clearSelection();
    std::sort(rows.begin(), rows.end());
    // The list takes each row of a run out on its own, moving every row before or after it,
    // whichever are fewer: thousands of rows in the middle of thousands more would be moved
    // millions of times. Those are listed anew instead, the tiles that stay copied as they are.
    qint64 moves = 0;
    const int count = listWidget->count();
    for (auto end = rows.end(); end != rows.begin();) {
        auto first = end - 1;
        while (first != rows.begin() && *(first - 1) == *first - 1)
            --first;
        const int run = int(end - first);
        moves += qint64(run) * qMin(*first, count - *first - run);
        end = first;
    }
    if (moves > kMostMovesPerTile * qint64(count))
        listAnew(rows);
    else {
        for (auto end = rows.end(); end != rows.begin();) {
            auto first = end - 1;
            while (first != rows.begin() && *(first - 1) == *first - 1)
                --first;
            listWidget->model()->removeRows(*first, int(end - first));
            end = first;
        }
    }
    // Row i still belongs to entry i: the entries of the rows that went go too, in one pass.
    // Most of them: the set of listed paths is made again rather than thinned.
    const bool most = int(rows.size()) * 2 > files.size();
    std::vector<bool> gone(size_t(files.size()), false);
    for (const int row : rows)
        gone[size_t(row)] = true;
    QStringList kept;
    kept.reserve(files.size() - int(rows.size()));
    for (int row = 0; row < files.size(); ++row) {
        if (!gone[size_t(row)])
            kept.append(files.at(row));
        else if (!most)
            listed.remove(files.at(row));
    }
    files.swap(kept);
    if (most) {
        listed.clear();
        listed.reserve(files.size());
        for (const QString &path : qAsConst(files))
            listed.insert(path);
    }
}

void IQFileBrowserFrame::listAnew(const std::vector<int> &goneRows)
{
    const QListWidgetItem *current = listWidget->currentItem();
    QListWidgetItem *newCurrent = nullptr;
    std::vector<QListWidgetItem *> kept;
    kept.reserve(size_t(listWidget->count()) - goneRows.size());
    auto gone = goneRows.begin();
    for (int row = 0; row < listWidget->count(); ++row) {
        if (gone != goneRows.end() && *gone == row) {
            ++gone;
            continue;
        }
        const QListWidgetItem *item = listWidget->item(row);
        // Its text, tool tip, thumbnail and job, as they are.
        auto *copy = new QListWidgetItem(*item);
        if (item == current)
            newCurrent = copy;
        const auto job = tiles.find(copy->data(kJobRole).value<IQIconReadThread *>());
        if (job != tiles.end())
            job->second = copy;
        kept.push_back(copy);
    }
    listWidget->clear();
    for (QListWidgetItem *item : kept)
        listWidget->addItem(item);
    if (newCurrent)
        listWidget->setCurrentItem(newCurrent, QItemSelectionModel::NoUpdate);
}

void IQFileBrowserFrame::releaseThumbnail(QListWidgetItem *item)
{
    auto *job = item->data(kJobRole).value<IQIconReadThread *>();
    tiles.erase(job);
    thumbnails.retire(job);
}

void IQFileBrowserFrame::setItemIcon(const QIcon &icon, int index, const QSize &size)
{
    QListWidgetItem *item = listWidget->item(index);
    if (!item)
        return;
    item->setIcon(icon);
    // One pass, so a name such as "50%2.png" is not taken for a placeholder.
    item->setToolTip(QStringLiteral("%1\r\n%2 x %3")
                         .arg(item->text(), QString::number(size.width()),
                              QString::number(size.height())));
}

QStringList IQFileBrowserFrame::selectedFiles() const
{
    QStringList paths;
    const QList<QListWidgetItem *> selected = listWidget->selectedItems();
    for (const QListWidgetItem *item : selected)
        paths.append(item->data(kPathRole).toString());
    return paths;
}
