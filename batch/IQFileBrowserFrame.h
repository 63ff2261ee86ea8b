#pragma once

#include <QFrame>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <unordered_map>
#include <vector>

#include "workers/IQThumbnailJobs.h"

class IQIconReadThread;
class QIcon;
class QListWidget;
class QListWidgetItem;
class QSize;

// A list of files shown as tiles, a thumbnail and the file name each, with the thumbnails
// made in the background on the page's own thread pool. The derived page supplies the list
// widget in its initUi.
class IQFileBrowserFrame : public QFrame
{
    Q_OBJECT

public:
    explicit IQFileBrowserFrame(QWidget *parent = nullptr);
    ~IQFileBrowserFrame() override;

    virtual bool acceptFile(const QString &path);
    virtual void removeSelectedFiles();
    // Adds one tile per path not listed yet; always true.
    virtual bool addFiles(const QStringList &paths);
    virtual void initUi();

    // A finished thumbnail for the tile at row index; the size is that of the full image.
    void setItemIcon(const QIcon &icon, int index, const QSize &size);
    // The full paths of the selected tiles, in the list widget's order of selection.
    QStringList selectedFiles() const;

    // Shares thumbnails with the other lists that use the store, which must outlive the page;
    // only while the page lists nothing.
    void setThumbnailStore(IQThumbnailStore *store);

protected:
    QThreadPool threadPool;
    QStringList files; // entry i belongs to row i of listWidget
    QListWidget *listWidget = nullptr;

private:
    // The entries of files, to tell a listed path at once.
    QSet<QString> listed;

    void onThumbnailRead(IQIconReadThread *job, const QIcon &icon, const QSize &size);
    // Lists the tiles anew without those of the rows, which are in order.
    void listAnew(const std::vector<int> &goneRows);
    // Stops the job of a tile that goes.
    void releaseThumbnail(QListWidgetItem *item);
    // Soon after the list scrolled or grew: the thumbnails on screen and near it come first.
    void hurryThumbnailsSoon();
    void hurryThumbnails();

    // Declared after the pool, which must outlive the jobs.
    IQThumbnailJobs thumbnails;
    // The tile of every live job; rows move when tiles go, so results are routed by job.
    std::unordered_map<const IQIconReadThread *, QListWidgetItem *> tiles;
    // One look at what is on screen for the scroll steps and additions of one pass of the loop.
    QTimer hurryTimer;
    bool watchingList = false;
};
