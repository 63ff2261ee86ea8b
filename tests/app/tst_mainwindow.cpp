/*
 * Qt Test cases for the main window: its start state and styling, how drops and the open dialog
 * fill the tile page, moving between the tile and viewer pages, and the viewer's list against the
 * tiles' icons. They also cover menus and translations in English and German, help links, the
 * about and guide dialogs, the update check against a local HTTP server, and windows destroyed
 * while a batch, an export or a waiting dialog runs. initTestCase writes three 64x48 PNGs and a
 * text file into a temporary folder that every case shares. Modal dialogs are answered by
 * callbacks registered with answerNextModal before the action that opens them.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BVEnv.h"
#include "BVLinkTable.h"
#include "BrvTest.h"
#include "documents/IQComposedFrames.h"
#include "QWaitingDialog.h"
#include "DebugLog.h"
#include "Downloader.h"
#include "FindNamed.h"
#include "IQBatchDialog.h"
#include "settings/IQBatchSettings.h"
#include "workers/IQConvertThread.h"
#include "LoopbackHttpServer.h"
#include "QSimpleUpdater.h"
#include "Updater.h"
#include "UntranslatedTexts.h"
#include "UrlCatcher.h"
#include "IQAppInfo.h"
#include "IQEditingFrame.h"
#include "IQExportDialog.h"
#include "IQGuideDialog.h"
#include "IQImageBrowserFrame.h"
#include "settings/IQSettings.h"
#include "workers/IQSupportedFiles.h"
#include "IQTranslators.h"
#include "IQWizardFrame.h"
#include "ImageFixtures.h"
#include "MainWindow.h"

namespace {

// The tile page's list widget, found by object name; its row count is the number of tiles the
// window holds.
QListWidget *tiles(MainWindow &window)
{
    return BrvTest::findNamed<QListWidget>(window.tilePage(), "tileListView");
}

// The four view actions, checked as disabled whenever no picture is shown.
QList<QAction *> viewActions(MainWindow &window)
{
    return {window.actualSizeAction(), window.fitInAction(), window.zoomInAction(),
            window.zoomOutAction()};
}

// An update feed whose one entry is this module on channel 1 at the given version.
QByteArray feedAt(const QString &version)
{
    // The feed is keyed by platform, and its one entry names the module that the window's updater
    // registers.
    const QJsonObject entry{{"module-name", "Brivane WebP"},
                            {"channel", 1},
                            {"latest-version", version},
                            {"changelog", "Faster animated WebP export."}};
    return QJsonDocument(QJsonObject{{"windows", QJsonArray{entry}}}).toJson();
}

// Points the work folder's Settings.ini at address, the way a tester redirects the check.
void pointSettingsAt(const QString &address)
{
    // A relative file name, so the ini lands in the current working directory; cleanup removes it
    // after every case.
    QSettings ini(QStringLiteral("Settings.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("checkupdate/url"), address);
}

// The two languages the window's texts are checked in: a "language" column.
void languageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

// Sends a drag over the window and a drop on it with the given data; true when accepted.
QPair<bool, bool> dragAndDrop(MainWindow &window, QMimeData *data)
{
    // The drop is sent even when the drag-enter was refused, so the pair reports each event's
    // acceptance on its own.
    const QPoint at(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

// count photos that are not there, far more than a drop tells at once; their type is told by
// name, and each makes a tile.
QList<QUrl> absentPhotos(int count, const QString &prefix)
{
    // The paths lie in a folder that does not exist, so nothing is decoded and only the .png
    // suffix gives their type.
    QList<QUrl> urls;
    urls.reserve(count);
    for (int i = 0; i < count; ++i) {
        urls.append(
            QUrl::fromLocalFile(QStringLiteral("/nonexistent/%1%2.png").arg(prefix).arg(i)));
    }
    return urls;
}

// Drops the files, then waits until every type test the window started has ended and its
// answer has come.
void dropAndSettle(MainWindow &window, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    dragAndDrop(window, &data);
    // The window's IQSupportedFiles child is busy while it still types dropped paths.
    auto *types = window.findChild<IQSupportedFiles *>();
    QTRY_VERIFY_WITH_TIMEOUT(!types->isBusy(), BrvTest::kEventTimeoutMs);
    // Delivers answers that were posted just before it went idle, so tile counts are final.
    QCoreApplication::sendPostedEvents();
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    // The version comes from the build macro; aboutBox later looks for it in the box's text.
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral(BRV_VERSION));
        QGuiApplication::setApplicationDisplayName(IQAppInfo::applicationName());
        BrvTest::useProgramFont();
        QVERIFY(dir.isValid());
        for (const char *name : {"a.png", "b.png", "c.png"})
            QVERIFY(BrvTest::gradientImage(64, 48).save(dir.filePath(QLatin1String(name))));
        QFile text(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not an image\n");
    }

    // Runs before every case, so each starts in English whatever the case before it chose.
    void init() { QLocale::setDefault(QLocale(QLocale::English)); installTranslators(); }

    void startState()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Brivane WebP"));
        // The window opens at a fixed size and cannot shrink below 800x560.
        QCOMPARE(window.size(), QSize(1171, 644));
        QCOMPARE(window.minimumSize(), QSize(800, 560));
        // pageState 0 is the start page, 1 the tile page and 2 the viewer, as the visibility
        // checks here and in drops confirm.
        QCOMPARE(window.pageState(), 0);
        QVERIFY(window.startPage()->isVisible());
        QVERIFY(!window.tilePage()->isVisible());
        QVERIFY(!window.viewerPage()->isVisible());
        QVERIFY(window.openAction()->isEnabled());
        for (QAction *action : viewActions(window))
            QVERIFY(!action->isEnabled());
        // The dark sheet gives the palette its colour from its first rule.
        QVERIFY(qApp->styleSheet().startsWith(QStringLiteral("QPalette{background:#222222")));
        // The palette's button colour is the same #222222 the sheet starts with.
        QCOMPARE(QApplication::palette().color(QPalette::Button), QColor(0x22, 0x22, 0x22));
        // An empty list means no widget text still shows an untranslated key.
        QVERIFY(BrvTest::untranslatedTexts(&window).isEmpty());
        BrvTest::saveScreenshot(&window, QStringLiteral("main_start_en"));
    }

    // Rows give the first drop, an optional second drop, and the tiles and page expected after
    // both. For example, a.png, notes.txt and b.png give 2 tiles, since the text file makes none;
    // a text file alone leaves the start page.
    void drops_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("tileCount");
        QTest::addColumn<int>("state");
        QTest::newRow("two images and a text") << QStringList{"a.png", "notes.txt", "b.png"}
                                               << QStringList() << 2 << 1;
        QTest::newRow("a second drop adds") << QStringList{"a.png"} << QStringList{"c.png"} << 2
                                            << 1;
        QTest::newRow("text only") << QStringList{"notes.txt"} << QStringList() << 0 << 0;
    }
    void drops()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, tileCount);
        QFETCH(int, state);
        MainWindow window;
        window.show();
        // An empty second list is skipped, so single-drop rows send one drop.
        for (const QStringList &names : {first, second}) {
            if (names.isEmpty())
                continue;
            QList<QUrl> urls;
            for (const QString &name : names)
                urls.append(QUrl::fromLocalFile(dir.filePath(name)));
            QMimeData data;
            data.setUrls(urls);
            const QPair<bool, bool> accepted = dragAndDrop(window, &data);
            // Only the drag-enter is checked, since the drop's own acceptance is not part of what
            // these rows compare.
            QVERIFY(accepted.first);
        }
        // Paths not told within the drop come a little later.
        QTRY_COMPARE_WITH_TIMEOUT(tiles(window)->count(), tileCount, BrvTest::kEventTimeoutMs);
        QCOMPARE(window.pageState(), state);
        QCOMPARE(window.tilePage()->isVisible(), state == 1);
        QCOMPARE(window.startPage()->isVisible(), state == 0);
    }

    // Removing every tile ends what a drop still brings; removing some does not. A drop after
    // the removal comes whole.
    void removingTilesDuringADrop_data()
    {
        QTest::addColumn<bool>("everyTile");
        QTest::newRow("every tile") << true;
        QTest::newRow("a selection") << false;
    }
    void removingTilesDuringADrop()
    {
        QFETCH(bool, everyTile);
        // Big enough that tiles are still arriving when dragAndDrop returns, which the two checks
        // below rely on.
        constexpr int kDropped = 12000;
        MainWindow window;
        window.show();
        auto *types = window.findChild<IQSupportedFiles *>();
        QVERIFY(types);
        QListWidget *list = tiles(window);
        QMimeData data;
        data.setUrls(absentPhotos(kDropped, QStringLiteral("drop")));
        dragAndDrop(window, &data);
        // Some tiles are there, the rest is on its way.
        QVERIFY(list->count() > 0);
        QVERIFY(types->isBusy());

        // Every tile, or the first tile only.
        if (everyTile)
            list->selectAll();
        else
            list->item(0)->setSelected(true);
        BrvTest::findNamed<QPushButton>(window.tilePage(), "removeTileButn")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!types->isBusy(), BrvTest::kEventTimeoutMs);
        QCoreApplication::sendPostedEvents();
        // For example, removing one tile of 12000 leaves 11999 once the rest has arrived; removing
        // all leaves 0 and stops the arrivals.
        const int left = everyTile ? 0 : kDropped - 1;
        QCOMPARE(list->count(), left);
        QCOMPARE(window.pageState(), 1);

        dropAndSettle(window, {QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png"))),
                               QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.png")))});
        // The new drop is appended after what is left, so its second file sits at row left + 1.
        // UserRole + 2 holds the tile's file path.
        QCOMPARE(list->count(), left + 2);
        QCOMPARE(list->item(left + 1)->data(Qt::UserRole + 2).toString(),
                 dir.filePath(QStringLiteral("b.png")));
    }

    // Drops and removals one after the other, the window never idle in between: only the
    // last drop stays, whole and in order.
    void dropsAndRemovesWithoutAPause()
    {
        MainWindow window;
        window.show();
        QListWidget *list = tiles(window);
        auto *remove = BrvTest::findNamed<QPushButton>(window.tilePage(), "removeTileButn");
        // Twenty drops of 6000 paths, each emptied at once while still arriving; paths left over
        // from any of them must not turn up later.
        for (int round = 0; round < 20; ++round) {
            QMimeData data;
            data.setUrls(absentPhotos(6000, QStringLiteral("round%1_").arg(round)));
            dragAndDrop(window, &data);
            QVERIFY(list->count() > 0);
            list->selectAll();
            remove->click();
            QCOMPARE(list->count(), 0);
        }
        // Only these 5000 may remain, each in the order dropped.
        const QList<QUrl> last = absentPhotos(5000, QStringLiteral("last"));
        dropAndSettle(window, last);
        QCOMPARE(list->count(), last.size());
        // Samples every 499th row: 0, 499, and so on up to 4990, eleven rows in all.
        for (int row = 0; row < list->count(); row += 499) {
            QCOMPARE(list->item(row)->data(Qt::UserRole + 2).toString(),
                     last.at(row).toLocalFile());
        }
    }

    void dropsThatChangeNothing()
    {
        MainWindow window;
        window.show();
        QMimeData web;
        // A web address is not a local file; nothing may come of it, though whether it is accepted
        // is not checked.
        web.setUrls({QUrl(QStringLiteral("http://127.0.0.1/a.png"))});
        dragAndDrop(window, &web);
        QMimeData plain;
        plain.setText(QStringLiteral("a.png"));
        const QPair<bool, bool> plainAccepted = dragAndDrop(window, &plain);
        // Plain text without URLs is refused at the drag-enter.
        QVERIFY(!plainAccepted.first);
        QCOMPARE(window.pageState(), 0);
        QCOMPARE(tiles(window)->count(), 0);

        // On the viewer page both the drag and the drop are refused.
        QMimeData images;
        // A local PNG gives one tile, and browserItems then opens the viewer at index 0.
        images.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png")))});
        dragAndDrop(window, &images);
        QTRY_COMPARE_WITH_TIMEOUT(tiles(window)->count(), 1, BrvTest::kEventTimeoutMs);
        window.browserItems(window.tilePage(), {dir.filePath(QStringLiteral("a.png"))}, 0);
        QCOMPARE(window.pageState(), 2);
        QMimeData more;
        more.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.png")))});
        const QPair<bool, bool> refused = dragAndDrop(window, &more);
        QVERIFY(!refused.first);
        QVERIFY(!refused.second);
        // The refused drop added no tile.
        QCOMPARE(tiles(window)->count(), 1);
    }

    void openFlow()
    {
        IQSettings::instance()->setLastOpenDir(QDir::homePath());
        MainWindow window;
        window.show();
        // Queues the answer for the next file dialog, in the shared folder; an empty list stands
        // for a cancel.
        auto choose = [this](const QStringList &names) {
            BrvTest::answerNextFileDialog(dir.path(), names);
        };
        // A cancel changes neither the page nor the remembered folder.
        choose({});
        window.openAction()->trigger();
        QCOMPARE(window.pageState(), 0);
        QCOMPARE(IQSettings::instance()->lastOpenDir(), QDir::homePath());

        // A text file makes no tile, yet the chosen folder is still remembered.
        choose({QStringLiteral("notes.txt")});
        window.openAction()->trigger();
        QCOMPARE(window.pageState(), 0);
        QCOMPARE(QDir(IQSettings::instance()->lastOpenDir()), QDir(dir.path()));

        IQSettings::instance()->setLastOpenDir(QDir::homePath());
        choose({QStringLiteral("a.png"), QStringLiteral("b.png")});
        // The start page's select_file signal reaches the same dialog as the Open action.
        emit window.startPage()->select_file();
        // Paths not told at once come a little later.
        QTRY_COMPARE_WITH_TIMEOUT(tiles(window)->count(), 2, BrvTest::kEventTimeoutMs);
        QCOMPARE(window.pageState(), 1);
        QCOMPARE(QDir(IQSettings::instance()->lastOpenDir()), QDir(dir.path()));
    }

    void pages_data() { languageRows(); }
    void pages()
    {
        QFETCH(QString, language);
        // Translators are installed again after the locale changes, before the window is built.
        QLocale::setDefault(QLocale(language));
        installTranslators();
        MainWindow window;
        window.show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png"))),
                      QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.png")))});
        dragAndDrop(window, &data);
        QTRY_COMPARE_WITH_TIMEOUT(tiles(window)->count(), 2, BrvTest::kEventTimeoutMs);
        QCOMPARE(window.pageState(), 1);

        // A tile's double-click opens the viewer page at that file.
        QListWidget *list = tiles(window);
        QListWidgetItem *item = list->item(1);
        QVERIFY(item);
        // The signal is emitted directly instead of simulating a mouse double-click.
        emit list->itemDoubleClicked(item);
        QCOMPARE(window.pageState(), 2);
        QVERIFY(window.viewerPage()->isVisible());
        QVERIFY(!window.tilePage()->isVisible());
        QVERIFY(!window.openAction()->isEnabled());
        auto *names = BrvTest::findNamed<QListWidget>(window.viewerPage(), "fileListWidget");
        QVERIFY(names);
        // The viewer's list selects row 1, the tile that was opened.
        QTRY_COMPARE_WITH_TIMEOUT(names->currentRow(), 1, BrvTest::kEventTimeoutMs);
        BrvTest::saveScreenshot(&window, QStringLiteral("main_viewer_") + language);

        // Back brings the tile page with its tiles.
        BrvTest::findNamed<QPushButton>(window.viewerPage(), "backButton")->click();
        QCOMPARE(window.pageState(), 1);
        QVERIFY(window.tilePage()->isVisible());
        QVERIFY(!window.viewerPage()->isVisible());
        QCOMPARE(tiles(window)->count(), 2);
        QVERIFY(window.openAction()->isEnabled());
        // Back on the tile page, Open is enabled again while every view action stays disabled.
        for (QAction *action : viewActions(window))
            QVERIFY(!action->isEnabled());
        QCoreApplication::processEvents();
        BrvTest::saveScreenshot(&window, QStringLiteral("main_tiles_") + language);
        // English is restored, so screenshots and later cases start from it.
        QLocale::setDefault(QLocale(QLocale::English));
        installTranslators();
    }

    // The viewer's list shows the very icons the tiles show, one decode for both; a file that
    // changed after its tile was made gets an icon of its own there.
    void viewerListShowsTheTilesIcons()
    {
        QTemporaryDir photos;
        QList<QUrl> urls;
        // Sizes 60x40 to 63x43, so each tooltip names its own file and size.
        for (int i = 0; i < 4; ++i) {
            const QString path = photos.filePath(QStringLiteral("shared%1.png").arg(i));
            QVERIFY(BrvTest::gradientImage(60 + i, 40 + i).save(path));
            urls.append(QUrl::fromLocalFile(path));
        }
        MainWindow window;
        window.show();
        QMimeData data;
        data.setUrls(urls);
        dragAndDrop(window, &data);
        QListWidget *list = tiles(window);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 4, BrvTest::kEventTimeoutMs);
        // An empty list counts as not ready, so the wait cannot pass before the rows exist.
        const auto allIcons = [](QListWidget *widget) {
            for (int row = 0; row < widget->count(); ++row) {
                if (widget->item(row)->icon().isNull())
                    return false;
            }
            return widget->count() > 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allIcons(list), BrvTest::kEventTimeoutMs);

        // Changed after its tile was made: larger, and later.
        const QString changed = urls.at(2).toLocalFile();
        // Rewritten at 90x70 with a modification time a minute ahead, so the change is certain to
        // be seen even on filesystems with coarse timestamps.
        QVERIFY(BrvTest::gradientImage(90, 70).save(changed));
        QFile file(changed);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        file.close();

        emit list->itemDoubleClicked(list->item(0));
        auto *strip = BrvTest::findNamed<QListWidget>(window.viewerPage(), "fileListWidget");
        QTRY_VERIFY_WITH_TIMEOUT(allIcons(strip), BrvTest::kEventTimeoutMs);
        QCOMPARE(strip->count(), 4);
        for (int row = 0; row < 4; ++row) {
            // Equal cache keys mean both lists show the same icon data, decoded once.
            const qint64 tile = list->item(row)->icon().cacheKey();
            const qint64 listed = strip->item(row)->icon().cacheKey();
            if (row == 2) {
                QVERIFY(listed != tile);
                // The tooltip is the name, a CR LF, then width x height: here "shared2.png" over
                // "90 x 70".
                QCOMPARE(strip->item(row)->toolTip(), QStringLiteral("shared2.png\r\n90 x 70"));
            } else {
                QCOMPARE(listed, tile);
                QCOMPARE(strip->item(row)->toolTip(),
                         QStringLiteral("shared%1.png\r\n%2 x %3").arg(row).arg(60 + row).arg(40 + row));
            }
        }

        // Back on the tile page, the tiles show what they showed.
        window.viewerPage()->findChild<QPushButton *>(QStringLiteral("backButton"))->click();
        QCOMPARE(window.pageState(), 1);
        // The tile keeps the 62x42 it was made from.
        QCOMPARE(list->item(2)->toolTip(), QStringLiteral("shared2.png\r\n62 x 42"));
        QVERIFY(allIcons(list));
    }

    // A photo changed after its tile was made, its thumbnail kept packed: the viewer's list,
    // which looks at the file again, shows the new picture; the tile keeps the one it had.
    void changedPhotoGetsAFreshThumbnail()
    {
        QTemporaryDir photos;
        const QString path = photos.filePath(QStringLiteral("changing.png"));
        // Red and landscape before, blue and portrait after, so the colour and the size in the
        // tooltip both show which version an icon is of.
        QImage before(240, 180, QImage::Format_RGB32);
        before.fill(QColor(200, 30, 30));
        QVERIFY(before.save(path));
        MainWindow window;
        window.show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        dragAndDrop(window, &data);
        QListWidget *list = tiles(window);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, BrvTest::kEventTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!list->item(0)->icon().isNull(), BrvTest::kEventTimeoutMs);

        QImage after(180, 240, QImage::Format_RGB32);
        after.fill(QColor(30, 30, 200));
        QVERIFY(after.save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        file.close();

        emit list->itemDoubleClicked(list->item(0));
        auto *strip = BrvTest::findNamed<QListWidget>(window.viewerPage(), "fileListWidget");
        QTRY_VERIFY_WITH_TIMEOUT(strip->count() == 1 && !strip->item(0)->icon().isNull(),
                                 BrvTest::kEventTimeoutMs);
        // Samples near the middle of a 240x240 pixmap, inside the picture in either orientation.
        const auto centre = [](const QListWidgetItem *item) {
            return item->icon().pixmap(240, 240).toImage().pixelColor(120, 110);
        };
        // The colour's name is printed when the check fails.
        QVERIFY2(BrvTest::isNear(centre(strip->item(0)), QColor(30, 30, 200), 6),
                 qPrintable(centre(strip->item(0)).name()));
        QCOMPARE(strip->item(0)->toolTip(), QStringLiteral("changing.png\r\n180 x 240"));
        QVERIFY2(BrvTest::isNear(centre(list->item(0)), QColor(200, 30, 30), 6),
                 qPrintable(centre(list->item(0)).name()));
    }

    // A list longer than what the viewer's list makes at once: the entries it comes to later
    // show the tiles' thumbnails too.
    void viewerListFarFromThePhotoShownShowsTheTilesIcons()
    {
        QTemporaryDir photos;
        // 700 rows, more than the viewer's list makes at once, so row 0 is only made after
        // scrolling to it.
        constexpr int kPhotos = 700;
        QList<QUrl> urls;
        for (int i = 0; i < kPhotos; ++i) {
            QImage photo(8, 6, QImage::Format_RGB32);
            // Each photo gets its own hue, so no two files look alike.
            photo.fill(QColor::fromHsv(i % 360, 200, 200));
            const QString path = photos.filePath(QStringLiteral("far%1.png").arg(i));
            QVERIFY(photo.save(path));
            urls.append(QUrl::fromLocalFile(path));
        }
        MainWindow window;
        window.show();
        QMimeData data;
        data.setUrls(urls);
        dragAndDrop(window, &data);
        QListWidget *list = tiles(window);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), kPhotos, BrvTest::kEventTimeoutMs);
        const auto hasIcon = [](QListWidget *widget, int row) {
            return !widget->item(row)->icon().isNull();
        };
        // The first and last tiles having icons shows the tile icons have all been made.
        QTRY_VERIFY_WITH_TIMEOUT(hasIcon(list, 0) && hasIcon(list, kPhotos - 1),
                                 BrvTest::kEventTimeoutMs);

        // Opens the viewer at row 680, far from row 0.
        emit list->itemDoubleClicked(list->item(kPhotos - 20));
        auto *strip = BrvTest::findNamed<QListWidget>(window.viewerPage(), "fileListWidget");
        QCOMPARE(strip->count(), kPhotos);
        QTRY_VERIFY_WITH_TIMEOUT(hasIcon(strip, kPhotos - 20), BrvTest::kEventTimeoutMs);
        QCOMPARE(strip->item(kPhotos - 20)->icon().cacheKey(),
                 list->item(kPhotos - 20)->icon().cacheKey());
        // Scrolling to the top makes the list create the entries there.
        strip->scrollToItem(strip->item(0));
        QTRY_VERIFY_WITH_TIMEOUT(hasIcon(strip, 0), BrvTest::kEventTimeoutMs);
        QCOMPARE(strip->item(0)->icon().cacheKey(), list->item(0)->icon().cacheKey());
        QCOMPARE(strip->item(0)->toolTip(), QStringLiteral("far0.png\r\n8 x 6"));
    }

    void menus_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("quit");
        // Rows give the language, the three menu titles and the Quit text; German leaves that text
        // empty, so it is not compared.
        QTest::newRow("English") << "en" << QStringList{"File", "View", "Help"} << "Quit";
        QTest::newRow("German") << "de" << QStringList{"Datei", "Ansicht", "Hilfe"} << QString();
    }
    void menus()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, titles);
        QFETCH(QString, quit);
        QLocale::setDefault(QLocale(language));
        installTranslators();
        MainWindow window;
        const QList<QAction *> menus = window.menuBar()->actions();
        // Exactly three menus: File, View and Help.
        QCOMPARE(menus.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(menus[i]->text(), titles[i]);
            // Any text beginning with IDS_ is a resource key shown instead of a translation.
            for (QAction *action : menus[i]->menu()->actions())
                QVERIFY2(!action->text().startsWith(QLatin1String("IDS_")),
                         qPrintable(action->text()));
        }
        // The File menu holds Open, a separator and Quit.
        const QList<QAction *> file = menus[0]->menu()->actions();
        QCOMPARE(file.size(), 3);
        QCOMPARE(file[0]->shortcut(), QKeySequence(QKeySequence::Open));
        QVERIFY(file[1]->isSeparator());
        if (!quit.isEmpty())
            QCOMPARE(file[2]->text(), quit);
        // The Quit shortcut is checked in every language.
        QCOMPARE(file[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        const QList<QAction *> view = menus[1]->menu()->actions();
        // Four View entries; only the third, Zoom In, repeats while its key is held.
        QCOMPARE(view.size(), 4);
        QCOMPARE(view[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
        QCOMPARE(view[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+9")));
        QCOMPARE(view[2]->shortcut(), QKeySequence(QKeySequence::ZoomIn));
        QVERIFY(view[2]->autoRepeat());
        QCOMPARE(view[3]->shortcut(), QKeySequence(QKeySequence::ZoomOut));
        const QList<QAction *> help = menus[2]->menu()->actions();
        // Five Help entries, the fourth a separator; help triggers the first three.
        QCOMPARE(help.size(), 5);
        QCOMPARE(help[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
        QVERIFY(help[3]->isSeparator());
        QLocale::setDefault(QLocale(QLocale::English));
        installTranslators();
    }

    void noKeysShown_data() { languageRows(); }
    void noKeysShown()
    {
        QFETCH(QString, language);
        QLocale::setDefault(QLocale(language));
        installTranslators();
        MainWindow window;
        window.show();
        QCOMPARE(BrvTest::untranslatedTexts(&window), QStringList());

        // The check reaches into the menus: a key left in an entry, or in a submenu, shows.
        QMenu *view = window.menuBar()->actions().at(1)->menu();
        // Keys added by hand, one in a submenu, prove the search reaches into menus and nested
        // menus.
        view->addAction(QStringLiteral("IDS_LEFT_OVER"));
        QMenu *more = view->addMenu(QStringLiteral("IDS_MORE"));
        more->addAction(QStringLiteral("IDS_DEEPER"));
        // Everything found, joined with '|' so the messages below can print it.
        const QString found = BrvTest::untranslatedTexts(&window).join(QLatin1Char('|'));
        QVERIFY2(found.contains(QLatin1String("IDS_LEFT_OVER")), qPrintable(found));
        QVERIFY2(found.contains(QLatin1String("IDS_MORE")), qPrintable(found));
        QVERIFY2(found.contains(QLatin1String("IDS_DEEPER")), qPrintable(found));
        QLocale::setDefault(QLocale(QLocale::English));
        installTranslators();
    }

    void help_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("guide");
        QTest::newRow("English") << "en" << "https://www.brivane.example/webp/guide";
        QTest::newRow("German") << "de" << "https://www.brivane.example/de/webp/guide";
    }
    void help()
    {
        QFETCH(QString, language);
        QFETCH(QString, guide);
        QLocale::setDefault(QLocale(language));
        installTranslators();
        MainWindow window;
        const QList<QAction *> entries = window.menuBar()->actions().at(2)->menu()->actions();

        // The three entries hand the link builder's addresses, in the locale's language, to
        // whatever the desktop opens web pages with.
        UrlCatcher catcher;
        // Triggers the first three Help entries in order; the catcher must see exactly the guide,
        // FAQ and support addresses, in that order.
        for (int i = 0; i < 3; ++i)
            entries[i]->trigger();
        // The expected addresses come from the environment's link table, built for the current
        // locale.
        BVLinkTable *links = IQAppInfo::environment()->linkTable();
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl(links->guideUrl()), QUrl(links->faqUrl()),
                                            QUrl(links->supportUrl())}));
        // The guide address differs by language, as the data rows show.
        QCOMPARE(catcher.urls.first(), QUrl(guide));
        QLocale::setDefault(QLocale(QLocale::English));
        installTranslators();
    }

    void style()
    {
        // From the platform's look: the window's construction brings the dark one.
        qApp->setStyleSheet(QString());
        // The sheet and palette are cleared first, so the checks below see the window's
        // constructor set them.
        QApplication::setPalette(QPalette());
        // Guards against the default palette already having the dark colour, which would make the
        // check prove nothing.
        QVERIFY(QApplication::palette().color(QPalette::Button) != QColor(0x22, 0x22, 0x22));
        MainWindow window;
        QVERIFY(qApp->styleSheet().startsWith(QStringLiteral("QPalette{background:#222222")));
        QCOMPARE(QApplication::palette().color(QPalette::Button), QColor(0x22, 0x22, 0x22));
        QCOMPARE(window.palette().color(QPalette::Button), QColor(0x22, 0x22, 0x22));
    }

    void aboutBox()
    {
        MainWindow window;
        QString text;
        QString title;
        // Registered before about(), whose box is modal; the callback copies the text and title
        // and closes the modal so about() returns.
        BrvTest::answerNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (box) {
                text = box->text();
                title = box->windowTitle();
            }
            // Any modal is closed, a message box or not, so the case cannot hang.
            modal->close();
        });
        window.about();
        QCOMPARE(title, QStringLiteral("Brivane WebP"));
        QVERIFY(text.startsWith(QStringLiteral("Brivane WebP")));
        QVERIFY(text.contains(QStringLiteral("1.3.0.80")));
        QVERIFY(text.contains(IQAppInfo::aboutNotice()));
    }

    void guideDialog()
    {
        // Starts from 1. Closing with OK leaves it there, checking the box writes 2 at once and
        // unchecking writes 0.
        IQSettings::instance()->setShowGuide(1);
        {
            // Scoped so the first dialog is gone before the second is built.
            IQGuideDialog guide(nullptr);
            QCOMPARE(guide.windowTitle(), QStringLiteral("Dialog"));
            QCOMPARE(guide.size(), QSize(533, 399));
            BrvTest::answerNextModal([](QWidget *modal) {
                BrvTest::findNamed<QPushButton>(modal, "okButn")->click();
            });
            QCOMPARE(guide.exec(), int(QDialog::Accepted));
        }
        // The OK button left the setting unchanged.
        QCOMPARE(IQSettings::instance()->showGuide(), 1);
        IQGuideDialog guide(nullptr);
        auto *box = BrvTest::findNamed<QCheckBox>(&guide, "showAgainChckButn");
        QCOMPARE(box->text(), QStringLiteral("Don't show again"));
        QCOMPARE(BrvTest::findNamed<QPushButton>(&guide, "okButn")->text(), QStringLiteral("Close"));
        // The checkbox writes the setting as it toggles, not when the dialog closes.
        box->setChecked(true);
        QCOMPARE(IQSettings::instance()->showGuide(), 2);
        box->setChecked(false);
        QCOMPARE(IQSettings::instance()->showGuide(), 0);
    }

    // Each row checks a feed through the window's updater set-up: the window's own address
    // from Settings.ini, or another address's check that finishes while the window listens.
    void updateSetUp_data()
    {
        // Rows give the ini path, an optional other path, the requests the server should see, and
        // whether the changelog is logged. For example, the redirect row counts the 302 and the
        // feed as 2 requests and logs nothing.
        QTest::addColumn<QString>("iniPath");
        QTest::addColumn<QString>("otherPath");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("logged");
        // Only the window's own direct check logs the changelog.
        QTest::newRow("the feed") << "/update/update.json" << QString() << 1 << true;
        QTest::newRow("after a redirect") << "/old/update.json" << QString() << 2 << false;
        QTest::newRow("another address") << "/update/update.json" << "/other/update.json" << 1
                                         << false;
    }
    void updateSetUp()
    {
        QFETCH(QString, iniPath);
        QFETCH(QString, otherPath);
        QFETCH(int, requests);
        QFETCH(bool, logged);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        // The installed version itself: no update may be offered.
        server.setRoute("/update/update.json",
                        LoopbackHttpServer::ok(feedAt(QStringLiteral("1.3.0.80")), "application/json"));
        // The other address serves the same feed, so only the address tells the two checks apart.
        server.setRoute("/other/update.json",
                        LoopbackHttpServer::ok(feedAt(QStringLiteral("1.3.0.80")), "application/json"));
        server.setRoute("/old/update.json", LoopbackHttpServer::redirect(302, "/update/update.json"));
        // The full loopback address of the row's path is written to Settings.ini.
        const QString address = server.url(iniPath).toString();
        pointSettingsAt(address);
        // The application reads its update address back from Settings.ini.
        QCOMPARE(IQAppInfo::updateUrl(), address);

        MainWindow window;
        // The window's constructor has registered its address with the singleton facade, under the
        // module name, channel, folder and version checked below.
        QSimpleUpdater *facade = QSimpleUpdater::instance();
        QCOMPARE(facade->moduleName(address), QStringLiteral("Brivane WebP"));
        QCOMPARE(facade->updaterFor(address)->channel(), 1);
        QCOMPARE(facade->updaterFor(address)->downloader()->downloadDir(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QCOMPARE(facade->moduleVersion(address), QStringLiteral("1.3.0.80"));

        QStringList boxes;
        QObject step;
        // Any message box is recorded and closed; the case expects none, as no update is newer.
        BrvTest::answerNextMessageBox(&step, [&boxes](QMessageBox *box) {
            boxes << box->text();
            box->close();
        });
        // Collects debug lines beginning with "Changelog:".
        BrvTest::DebugLog log(QStringLiteral("Changelog:"));
        QSignalSpy finished(facade, &QSimpleUpdater::checkingFinished);
        // Either the window checks its own address, or the facade checks the other one directly
        // while the window exists.
        if (otherPath.isEmpty())
            window.checkForUpdates();
        else
            facade->checkForUpdates(server.url(otherPath).toString());
        // Exactly one finished signal per check.
        QVERIFY(finished.wait(BrvTest::kEventTimeoutMs));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(server.requests().size(), requests);
        QCOMPARE(log.lines(),
                 logged ? QStringList{QStringLiteral("Changelog: \"Faster animated WebP export.\"")}
                        : QStringList());
        // The signal's first argument is the address that was checked; the same version must not
        // count as an update.
        QVERIFY(!facade->updateAvailable(finished.first().first().toString()));
        // No box was shown for an up-to-date version.
        QCOMPARE(boxes, QStringList());
    }

    // Runs after every case; only updateSetUp writes the ini.
    void cleanup() { QFile::remove(QStringLiteral("Settings.ini")); }

    // The quit that comes while a batch runs: the window goes from inside the progress
    // dialog's own event loop, under the running worker.
    void quitDuringBatch_data()
    {
        QTest::addColumn<bool>("quitFirst");
        QTest::newRow("the window goes inside the progress loop") << false;
        QTest::newRow("a quit ends the loops, then the window goes") << true;
    }
    void quitDuringBatch()
    {
        QFETCH(bool, quitFirst);
        QTemporaryDir in;
        QTemporaryDir out;
        QVERIFY(in.isValid() && out.isValid());
        // Twenty copies of a 2000x1500 noise JPEG, so the batch is still running when the window
        // goes.
        constexpr int kPhotos = 20;
        const QString first = in.filePath(QStringLiteral("photo0.jpg"));
        // Noise resists compression, making each conversion slower.
        QVERIFY(BrvTest::noiseImage(2000, 1500).save(first));
        QList<QUrl> urls{QUrl::fromLocalFile(first)};
        for (int i = 1; i < kPhotos; ++i) {
            const QString copy = in.filePath(QStringLiteral("photo%1.jpg").arg(i));
            QVERIFY(QFile::copy(first, copy));
            urls << QUrl::fromLocalFile(copy);
        }
        // The batch output goes to its own folder, which is counted at the end.
        IQBatchSettings::instance()->outputDir = out.path();

        auto window = std::make_unique<MainWindow>();
        window->show();
        QMimeData data;
        data.setUrls(urls);
        dragAndDrop(*window, &data);
        QTRY_COMPARE_WITH_TIMEOUT(tiles(*window)->count(), kPhotos, BrvTest::kEventTimeoutMs);

        bool batchDialog = false;
        bool convertingSeen = false;
        QPointer<IQConvertThread> worker;
        // The first modal should be the batch dialog; anything else is closed. Its Convert button
        // then opens the progress dialog, answered by the nested callback.
        BrvTest::answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<IQBatchDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            batchDialog = true;
            // Next comes the progress dialog; the window goes from inside its loop, or a quit
            // (No to a mandatory update, say) ends every loop under a running batch.
            BrvTest::answerNextModal([&](QWidget *progress) {
                // The progress dialog is not touched; the callback records whether a batch runs
                // and keeps a guarded pointer to its worker.
                Q_UNUSED(progress)
                convertingSeen = window->tilePage()->isConverting();
                worker = window->tilePage()->convertThread();
                // Either every event loop is ended, leaving the window to go afterwards, or the
                // window is destroyed inside the progress dialog's loop.
                if (quitFirst)
                    QCoreApplication::exit(0);
                else
                    window.reset();
            });
            BrvTest::findNamed<QPushButton>(dialog, "convertButton")->click();
        });
        BrvTest::findNamed<QPushButton>(window->tilePage(), "convertButton")->click();
        // After a quit, the case waits for the loops to unwind with no modal left and the worker
        // still running, then destroys the window itself.
        if (quitFirst) {
            // Up to 20 seconds, longer than the usual event timeout, since the conversions are
            // slow.
            QTRY_VERIFY_WITH_TIMEOUT(convertingSeen && !QApplication::activeModalWidget(), 20000);
            QVERIFY(worker && worker->isRunning());
            window.reset();
            // The quit must have been recorded as a request.
            QVERIFY(BrvTest::takeQuitRequest());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);
        QVERIFY(batchDialog);
        QVERIFY(convertingSeen);
        // The null guarded pointer shows the worker object was deleted with its window.
        QVERIFY(worker.isNull());

        // The worker stopped with its window: nothing more is written.
        const QStringList written = QDir(out.path()).entryList(QDir::Files);
        // Fewer files than photos, and no new ones within 500 ms, show the worker stopped
        // mid-batch.
        QVERIFY(written.size() < kPhotos);
        QVERIFY(!QTest::qWaitFor(
            [&]() { return QDir(out.path()).entryList(QDir::Files) != written; }, 500));
    }

    // The same quit while the viewer exports every frame of an animation over the files of
    // an earlier export: the viewer page ends its worker before its documents go.
    // The window may go from inside the loop of the viewer's waiting dialog, opened from a tile,
    // without anything touching it once it has gone.
    void windowGoesInsideTheViewersWaitingDialog()
    {
        const QString source = dir.filePath(QStringLiteral("held.gif"));
        // A three-frame GIF, 32x24, 100 ms a frame.
        QVERIFY(ImageFixtures::gifWithFrames(source, {Qt::red, Qt::green, Qt::blue},
                                             {100, 100, 100}, 32, 24));
        auto window = std::make_unique<MainWindow>();
        window->show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(source)});
        dragAndDrop(*window, &data);
        QTRY_COMPARE_WITH_TIMEOUT(tiles(*window)->count(), 1, BrvTest::kEventTimeoutMs);

        // The reader waits inside its opening until it is asked to stop.
        IQComposedFrames::setReadingHeld(true, true);
        // The callback notes whether the first modal is the waiting dialog and destroys the window
        // inside its loop.
        bool waited = false;
        BrvTest::answerNextModal([&](QWidget *modal) {
            waited = qobject_cast<QWaitingDialog *>(modal) != nullptr;
            // The window goes while the reader is held, from inside the dialog's loop.
            window.reset();
        });
        emit tiles(*window)->itemDoubleClicked(tiles(*window)->item(0));
        QTRY_VERIFY_WITH_TIMEOUT(!window, BrvTest::kEventTimeoutMs);
        // Lets the held reader finish for later cases.
        IQComposedFrames::setReadingHeld(false);
        QVERIFY(waited);
    }

    // The same two rows as the batch case.
    void quitDuringExport_data() { quitDuringBatch_data(); }
    void quitDuringExport()
    {
        QFETCH(bool, quitFirst);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        constexpr int kFrames = 40;
        const QString source = dir.filePath(QStringLiteral("anim.webp"));
        // The shared folder keeps the file from an earlier row, so it is made only once.
        if (!QFile::exists(source)) {
            QList<QColor> colours;
            QList<int> delays;
            for (int i = 0; i < kFrames; ++i) {
                colours << QColor::fromHsv(i * 9, 200, 220);
                delays << 100;
            }
            QVERIFY(ImageFixtures::animatedWebp(source, colours, delays, 320, 240));
        }
        // Forty 8x8 grey PNGs named as the export will name its frames, so rewrites show in
        // folderState.
        for (int i = 1; i <= kFrames; ++i) {
            QVERIFY(BrvTest::solidImage(8, 8, Qt::gray)
                        .save(out.filePath(QStringLiteral("anim_%1.png").arg(i))));
        }
        // The folder's state before the export, compared against after it.
        const QStringList before = BrvTest::folderState(out.path());
        IQSettings::instance()->setLastSaveDir(out.path());
        // Every frame passes through the modules, enlarged as a user may ask, so that an export
        // takes a while.
        IQBatchSettings *record = IQBatchSettings::instance();
        *record = IQBatchSettings();
        // Frames enlarged to 3200 wide, so each takes long enough for the quit to land mid-export.
        record->resizeWidth = 3200;
        record->enlarge = true;

        auto window = std::make_unique<MainWindow>();
        window->show();
        // Opens the viewer directly at the animation, without drop or tile.
        window->browserItems(window->tilePage(), {source}, 0);
        IQEditingFrame *page = window->viewerPage();
        QVERIFY(!page->image().isNull());

        bool exportDialog = false;
        bool progressShown = false;
        QPointer<QThread> worker;
        // The export dialog is expected first; anything else is closed. Inside it both combo boxes
        // are set to index 1 before Convert is pressed.
        BrvTest::answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<IQExportDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            exportDialog = true;
            BrvTest::findNamed<QComboBox>(dialog, "optionComboBox")->setCurrentIndex(1);
            BrvTest::findNamed<QComboBox>(dialog, "formatComboBox")->setCurrentIndex(1);
            BrvTest::answerNextModal([&](QWidget *progress) {
                progressShown = qobject_cast<QProgressDialog *>(progress) != nullptr;
                worker = window->viewerPage()->workerThread();
                if (quitFirst)
                    QCoreApplication::exit(0);
                else
                    window.reset();
            });
            BrvTest::findNamed<QPushButton>(dialog, "convertButton")->click();
        });
        BrvTest::findNamed<QPushButton>(page, "exportButton")->click();
        // Same two paths as the batch case: an ended loop then a destroyed window, or a window
        // destroyed inside the progress loop.
        if (quitFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(progressShown && !QApplication::activeModalWidget(), 20000);
            QVERIFY(worker && worker->isRunning());
            window.reset();
            QVERIFY(BrvTest::takeQuitRequest());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);
        // The save folder and batch settings are reset for later cases.
        IQSettings::instance()->setLastSaveDir(QString());
        *record = IQBatchSettings();
        QVERIFY(exportDialog);
        QVERIFY(progressShown);
        QVERIFY(worker.isNull());

        // Nothing is written once the window has gone, and the export stopped between two
        // pictures rather than writing every one first.
        const QStringList after = BrvTest::folderState(out.path());
        // No change within 500 ms after the window has gone.
        QVERIFY(!QTest::qWaitFor([&]() { return BrvTest::folderState(out.path()) != after; },
                                 500));
        // Still 40 entries: the export only overwrote the earlier files.
        QCOMPARE(after.size(), kFrames);
        // Counts entries whose state differs from before, meaning the frames written again.
        int rewritten = 0;
        for (const QString &file : after)
            rewritten += before.contains(file) ? 0 : 1;
        // Fewer than all 40 rewritten; the count is printed on failure.
        QVERIFY2(rewritten < kFrames, qPrintable(QString::number(rewritten)));
    }

private:
    // The shared folder, made once and used by several cases.
    QTemporaryDir dir;
};

// Creates the application object and runs every slot above in order.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
