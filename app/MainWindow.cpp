/*
 * Builds the program's one window and switches among its three pages, which sit in one layout with
 * only one visible at a time and m_pageState naming which. Files arrive from the open dialog, from
 * drops, or later through the found signal of m_supportedFiles; all of them end in showTiles,
 * which brings up the tile page. A double-clicked tile reaches browserItems, which switches to the
 * viewer, and editFinished switches back. The View menu's actions are made before the pages and
 * handed to the viewer, and updateViewActions keeps them and Open in step with the page shown.
 */
#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include "BVEnv.h"
#include "BVLinkTable.h"
#include "IQAppInfo.h"
#include "IQEditingFrame.h"
#include "documents/IQFileUtils.h"
#include "IQGuideDialog.h"
#include "IQImageBrowserFrame.h"
#include "settings/IQSettings.h"
#include "IQWizardFrame.h"
#include "QSimpleUpdater.h"
#include "ui_MainWindow.h"
#include "workers/IQSupportedFiles.h"
#include "workers/IQThumbnailStore.h"

namespace {
const char kStyleSheet[] = ":/qss/psblack.css";
// The sheet's first rule is "QPalette{background:#222222;}": characters 20 to 26 name the
// palette's colour.
constexpr int kPaletteColourAt = 20;
constexpr int kPaletteColourLength = 7;
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
    , m_thumbnails(std::make_unique<IQThumbnailStore>())
{
    // The application palette and style sheet are set before setupUi creates the window's widgets.
    loadStyleSheet();
    ui->setupUi(this);
    setWindowTitle(QString());
    // Must run before the viewer page takes its actions below; otherwise it would be handed null
    // pointers.
    createMenus();
    setAcceptDrops(true);
    qDebug() << QImageWriter::supportedImageFormats();
    setWindowTitle(QGuiApplication::applicationDisplayName());

    m_startPage = new IQWizardFrame(this);
    ui->horizontalLayout->addWidget(m_startPage);
    connect(m_startPage, &IQWizardFrame::select_file, this, &MainWindow::openImageFile);

    m_tilePage = new IQImageBrowserFrame(this);
    ui->horizontalLayout->addWidget(m_tilePage);
    m_tilePage->hide();
    // One store, owned by the window, serves the tile page and the viewer alike.
    m_tilePage->setThumbnailStore(m_thumbnails.get());
    connect(m_tilePage, &IQImageBrowserFrame::browserItems, this, &MainWindow::browserItems);

    m_viewerPage = new IQEditingFrame(this);
    ui->horizontalLayout->addWidget(m_viewerPage);
    m_viewerPage->hide();
    m_viewerPage->setThumbnailStore(m_thumbnails.get());
    connect(m_viewerPage, &IQEditingFrame::imageChanged, this, &MainWindow::imageChanged);
    connect(m_viewerPage, &IQEditingFrame::editFinished, this, &MainWindow::editFinished);

    // In the viewer state, updateViewActions leaves the enabled state of these four actions to the
    // viewer's updateActions.
    m_viewerPage->actualSizeAction = m_actualSizeAction;
    m_viewerPage->fitWindowAction = m_fitInAction;
    m_viewerPage->zoomInAction = m_zoomInAction;
    m_viewerPage->zoomOutAction = m_zoomOutAction;

    m_supportedFiles = new IQSupportedFiles(this);
    connect(m_supportedFiles, &IQSupportedFiles::found, this, [this](const QStringList &paths) {
        // Files found after the first look arrive here; the actions are only refreshed when some
        // of them were taken.
        if (showTiles(paths))
            updateViewActions();
    });
    // Removing every tile also ends what earlier drops still bring; removing some does not.
    connect(m_tilePage, &IQImageBrowserFrame::emptied, m_supportedFiles,
            &IQSupportedFiles::discard);

    m_pageState = StartPage;
    // On the start page this enables Open and disables all four zoom actions.
    updateViewActions();
    configureUpdater();
}

MainWindow::~MainWindow()
{
    // A quit can end the event loop while a batch runs: its worker stops before the pages go.
    m_tilePage->stopConverting();
    // Without these deletes, the pages would go as children in the base destructor, after
    // m_thumbnails and ui were already gone.
    delete m_viewerPage;
    delete m_tilePage;
    delete m_startPage;
}

void MainWindow::loadStyleSheet()
{
    QFile file(QString::fromLatin1(kStyleSheet));
    // A missing resource leaves Qt's default palette and no sheet.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    // Anything from the first NUL byte on is cut off, so the sheet handed to Qt ends there.
    if (nul >= 0)
        bytes.truncate(nul);
    const QString sheet = QString::fromLatin1(bytes);
    const QString colour = sheet.mid(kPaletteColourAt, kPaletteColourLength);
    // QPalette built from one colour derives its other roles from that colour.
    QApplication::setPalette(QPalette(QColor(colour)));
    qApp->setStyleSheet(sheet);
}

void MainWindow::createMenus()
{
    auto add = [this](QMenu *menu, const QString &text, const QKeySequence &shortcut) {
        // Each action is a child of the window, which owns it.
        auto *action = new QAction(text, this);
        action->setShortcut(QKeySequence());
        action->setShortcut(shortcut);
        menu->addAction(action);
        return action;
    };
    auto textShortcut = [](const QString &translated) {
        // The shortcut is read from a translated string, so a translation can change the key, e.g.
        // "Ctrl+Q".
        return QKeySequence(translated, QKeySequence::NativeText);
    };

    QMenu *file = menuBar()->addMenu(tr("IDS_FILE"));
    m_openAction = add(file, tr("IDS_OPEN"), QKeySequence::Open);
    connect(m_openAction, &QAction::triggered, this, &MainWindow::open);
    file->addSeparator();
    QAction *quit = add(file, tr("E&xit"), textShortcut(tr("Ctrl+Q")));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *view = menuBar()->addMenu(tr("IDS_VIEW"));
    m_actualSizeAction = add(view, tr("IDS_MENU_ACTUALSIZE"), textShortcut(tr("Ctrl+0")));
    connect(m_actualSizeAction, &QAction::triggered, this, &MainWindow::zoomActual);
    m_fitInAction = add(view, tr("IDS_MENU_FITIN"), textShortcut(tr("Ctrl+9")));
    connect(m_fitInAction, &QAction::triggered, this, &MainWindow::zoomFit);
    m_zoomInAction = add(view, tr("IDS_MENU_ZOOMIN"), QKeySequence::ZoomIn);
    // While the key is held down, the action keeps firing, so the zoom steps on.
    m_zoomInAction->setAutoRepeat(true);
    connect(m_zoomInAction, &QAction::triggered, this, &MainWindow::zoomIn);
    m_zoomOutAction = add(view, tr("IDS_MENU_ZOOMOUT"), QKeySequence::ZoomOut);
    m_zoomOutAction->setAutoRepeat(true);
    connect(m_zoomOutAction, &QAction::triggered, this, &MainWindow::zoomOut);

    QMenu *help = menuBar()->addMenu(tr("IDS_HELP"));
    QAction *onlineHelp = add(help, tr("IDS_MENU_ONLINE_HELP"), textShortcut(tr("Ctrl+H")));
    connect(onlineHelp, &QAction::triggered, this, &MainWindow::onlineHelp);
    QAction *faq = add(help, tr("IDS_MENU_FAQ"), QKeySequence());
    connect(faq, &QAction::triggered, this, &MainWindow::faq);
    QAction *ccs = add(help, tr("IDS_MENU_CCS"), QKeySequence());
    connect(ccs, &QAction::triggered, this, &MainWindow::ccs);
    help->addSeparator();
    QAction *about = add(help, tr("IDS_ABOUT"), QKeySequence());
    connect(about, &QAction::triggered, this, &MainWindow::about);
}

void MainWindow::configureUpdater()
{
    m_updater = QSimpleUpdater::instance();
    const QString url = IQAppInfo::updateUrl();
    // QSimpleUpdater keeps its settings per module, keyed by the update URL, so each call here
    // names that URL.
    m_updater->setModuleName(url, QStringLiteral("Brivane WebP"));
    m_updater->setModuleChannel(url, IQAppInfo::updateChannel());
    const QString downloadDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    qDebug() << downloadDir;
    m_updater->setDownloadDir(url, downloadDir);
    // checkingFinished fires for any module; updateChangelog keeps only this program's URL.
    connect(m_updater, &QSimpleUpdater::checkingFinished, this, &MainWindow::updateChangelog);
}

void MainWindow::checkForUpdates()
{
    m_updater->checkForUpdates(IQAppInfo::updateUrl());
}

void MainWindow::showGuide()
{
    IQGuideDialog guide(nullptr);
    guide.exec();
}

void MainWindow::updateViewActions()
{
    if (m_pageState == ViewerPage) {
        // While the viewer is shown, opening more files is refused.
        m_openAction->setEnabled(false);
        m_viewerPage->updateActions();
        return;
    }
    m_openAction->setEnabled(true);
    // With no image shown, none of the zoom steps apply.
    for (QAction *action : {m_actualSizeAction, m_fitInAction, m_zoomInAction, m_zoomOutAction})
        action->setEnabled(false);
}

void MainWindow::open()
{
    openImageFile();
}

void MainWindow::zoomFit()
{
    m_viewerPage->zoomFit();
    // Each zoom goes back through updateViewActions so the viewer can set the zoom actions again.
    updateViewActions();
}

void MainWindow::zoomActual()
{
    m_viewerPage->zoomActual();
    updateViewActions();
}

void MainWindow::zoomIn()
{
    m_viewerPage->zoomIn();
    updateViewActions();
}

void MainWindow::zoomOut()
{
    m_viewerPage->zoomOut();
    updateViewActions();
}

namespace {
void openPage(const QString &address)
{
    // TolerantMode also accepts addresses with unescaped characters such as spaces.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}
} // namespace

void MainWindow::onlineHelp()
{
    openPage(IQAppInfo::environment()->linkTable()->guideUrl());
}

void MainWindow::faq()
{
    openPage(IQAppInfo::environment()->linkTable()->faqUrl());
}

void MainWindow::ccs()
{
    openPage(IQAppInfo::environment()->linkTable()->supportUrl());
}

void MainWindow::about()
{
    const QString name = QGuiApplication::applicationDisplayName();
    // The about box shows rich text; the empty paragraphs separate the name, the version and the
    // notice.
    QMessageBox::about(this, name,
                       name + QStringLiteral("<p></p>") + QCoreApplication::applicationVersion()
                           + QStringLiteral("<p></p>") + IQAppInfo::aboutNotice());
}

bool MainWindow::addToTilePage(const QStringList &paths)
{
    QStringList named;
    for (const QString &path : paths) {
        // A dropped non-file URL has an empty toLocalFile, so it is dropped here and never reaches
        // the filter.
        if (!path.isEmpty())
            named.append(path);
    }
    // filter returns the files it can tell at once; any others come later through found into
    // showTiles.
    return showTiles(m_supportedFiles->filter(named));
}

bool MainWindow::showTiles(const QStringList &supported)
{
    if (supported.isEmpty())
        return false;
    // The rest of a drop that was told after the viewer opened joins the tiles behind it.
    if (m_pageState == ViewerPage) {
        m_tilePage->addFiles(supported);
        return true;
    }
    m_tilePage->show();
    m_tilePage->addFiles(supported);
    // The start page is closed only on the first switch; coming from the tile page, it is already
    // gone.
    if (m_pageState == StartPage)
        m_startPage->close();
    m_pageState = TilePage;
    return true;
}

void MainWindow::openImageFile()
{
    QStringList files;
    const int result = IQFileUtils::getOpenImageFileNames(
        this, &files, IQSettings::instance()->lastOpenDir(), QFileDialog::ExistingFiles);
    // A cancelled dialog or an empty choice changes nothing, not even the remembered folder.
    if (result != QDialog::Accepted || files.isEmpty())
        return;
    // The folder of the first file is remembered, e.g. /home/u/a.png gives /home/u.
    IQSettings::instance()->setLastOpenDir(QFileInfo(files.first()).path());
    // Files chosen while the viewer is shown are not added.
    if (m_pageState != ViewerPage)
        addToTilePage(files);
    updateViewActions();
}

void MainWindow::imageChanged(const QImage *)
{
    updateViewActions();
}

void MainWindow::updateChangelog(QString url)
{
    if (url == IQAppInfo::updateUrl())
        qDebug() << "Changelog:" << m_updater->changelog(url);
}

void MainWindow::browserItems(QFrame *, QStringList files, int index)
{
    // The tile page is hidden, not closed, so editFinished can bring back its tiles.
    m_tilePage->hide();
    m_viewerPage->show();
    m_pageState = ViewerPage;
    // The first file is read behind a modal dialog, and the window may go from inside its loop.
    const QPointer<MainWindow> alive(this);
    m_viewerPage->loadFiles(files, index);
    // The actions are only updated if the window is still alive after the dialog's loop.
    if (alive)
        updateViewActions();
}

void MainWindow::editFinished()
{
    m_tilePage->show();
    m_viewerPage->hide();
    // Back on the tile page, Open is enabled and the zoom actions are disabled again.
    m_pageState = TilePage;
    updateViewActions();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Drops are offered only outside the viewer, and only when they carry URLs.
    if (m_pageState != ViewerPage && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (m_pageState == ViewerPage) {
        // A drop that reaches the viewer is refused outright.
        event->ignore();
        return;
    }
    if (!event->mimeData()->hasUrls())
        return;
    QStringList paths;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl &url : urls)
        paths.append(url.toLocalFile());
    // The drop is accepted only when some file was taken at once; files that come later through
    // found still arrive even when the drop itself was not accepted.
    if (addToTilePage(paths)) {
        event->acceptProposedAction();
        updateViewActions();
    }
}
