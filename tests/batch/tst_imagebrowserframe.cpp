/*
 * Drives IQImageBrowserFrame through its widgets, found by object name, to cover adding paths,
 * selecting and removing tiles, the convert button's menu, double-click opening, the add dialog,
 * and thumbnails made on a thread pool. Helpers read state back from the tile list. tilePaths
 * reads each item's Qt::UserRole + 2. pageFiles gets the page's own file list by faking a
 * double-click and catching browserItems. Several tests write real PNGs whose size follows their
 * index, so a tool tip proves which thumbnail landed on which tile. initTestCase loads English,
 * the dark style and the program font before any page is built, so the button texts and drawn
 * pixels match what the tests expect.
 */
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "BrvTest.h"
#include "FindNamed.h"
#include "IQImageBrowserFrame.h"
#include "settings/IQSettings.h"

using BrvTest::findNamed;

using PathLists = QList<QStringList>;

// The page with its thumbnail pool in reach, to wait for every job.
class PageWithPool : public IQImageBrowserFrame
{
public:
    // Only widens access to the protected pool; the page behaves as an ordinary
    // IQImageBrowserFrame.
    QThreadPool &pool() { return threadPool; }
};
// Needed so PathLists can be a QTest data column.
Q_DECLARE_METATYPE(PathLists)

class tst_ImageBrowserFrame : public QObject
{
    Q_OBJECT

private:
    static QListWidget *tiles(QWidget *page)
    {
        return findNamed<QListWidget>(page, "tileListView");
    }
    // The full path sits in Qt::UserRole + 2; the item text holds only the file name.
    static QStringList tilePaths(QWidget *page)
    {
        QStringList paths;
        for (int row = 0; row < tiles(page)->count(); ++row)
            paths.append(tiles(page)->item(row)->data(Qt::UserRole + 2).toString());
        return paths;
    }
    static QStringList tileNames(QWidget *page)
    {
        QStringList names;
        for (int row = 0; row < tiles(page)->count(); ++row)
            names.append(tiles(page)->item(row)->text());
        return names;
    }
    // The list the page hands to the viewer is its own file list.
    static QStringList pageFiles(IQImageBrowserFrame &page)
    {
        // With no tiles there is nothing to double-click, and no signal would come.
        if (tiles(&page)->count() == 0)
            return {};
        // The spy is attached before the double-click so it sees browserItems emitted from the
        // click handler; argument 1 is the file list, argument 0 the page and argument 2 the row.
        QSignalSpy spy(&page, &IQImageBrowserFrame::browserItems);
        emit tiles(&page)->itemDoubleClicked(tiles(&page)->item(0));
        return spy.value(0).value(1).toStringList();
    }

    // Writes PNGs whose sizes tell them apart: the i-th is (40 + i) x (30 + i).
    static QStringList writePhotos(const QTemporaryDir &dir, int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.png").arg(i));
            if (!BrvTest::gradientImage(40 + i, 30 + i).save(path))
                return {};
            paths.append(path);
        }
        return paths;
    }
    // A null icon means that tile's thumbnail has not arrived yet.
    static bool allTilesHaveThumbnails(QWidget *page)
    {
        for (int row = 0; row < tiles(page)->count(); ++row) {
            if (tiles(page)->item(row)->icon().isNull())
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(BrvTest::loadEnglishTranslation());
        BrvTest::applyDarkStyle();
        BrvTest::useProgramFont();
    }

    void startsEmpty()
    {
        IQImageBrowserFrame page;
        QCOMPARE(tiles(&page)->count(), 0);
        QVERIFY(!findNamed<QPushButton>(&page, "convertButton")->isEnabled());
        QVERIFY(!findNamed<QPushButton>(&page, "removeTileButn")->isEnabled());
        QCOMPARE(findNamed<QPushButton>(&page, "selectTileButn")->text(),
                 QStringLiteral("Add Photos"));
        QCOMPARE(findNamed<QPushButton>(&page, "removeTileButn")->text(),
                 QStringLiteral("Remove Photos"));
        QCOMPARE(findNamed<QPushButton>(&page, "convertButton")->text(),
                 QStringLiteral("Start convert"));
        QCOMPARE(tiles(&page)->viewMode(), QListView::IconMode);
    }

    // Each inner list is one addFiles call, and every call must return true, even when it is empty
    // or all duplicates. For example, "twice across calls" adds a and then b, a; the second a is
    // dropped.
    void addFiles_data()
    {
        QTest::addColumn<PathLists>("calls");
        QTest::addColumn<QStringList>("expected");

        const QString a = QStringLiteral("/photos/a.png");
        const QString b = QStringLiteral("/photos/b.jpg");
        QTest::newRow("nothing") << PathLists{{}} << QStringList();
        QTest::newRow("in order") << PathLists{{a, b}} << QStringList{a, b};
        QTest::newRow("twice in one call") << PathLists{{a, b, a}} << QStringList{a, b};
        QTest::newRow("twice across calls") << PathLists{{a}, {b, a}} << QStringList{a, b};
        QTest::newRow("only duplicates") << PathLists{{a, b}, {b, a}, {}} << QStringList{a, b};
        // On Linux these are different files.
        QTest::newRow("letter case")
            << PathLists{{a, QStringLiteral("/photos/A.png"), QStringLiteral("/Photos/a.png")}}
            << QStringList{a, QStringLiteral("/photos/A.png"), QStringLiteral("/Photos/a.png")};
    }

    void addFiles()
    {
        QFETCH(PathLists, calls);
        QFETCH(QStringList, expected);
        IQImageBrowserFrame page;
        // A duplicate only drops the path, so addFiles still reports success.
        for (const QStringList &paths : qAsConst(calls))
            QVERIFY(page.addFiles(paths));

        QCOMPARE(tilePaths(&page), expected);
        QCOMPARE(pageFiles(page), expected);
        // The convert button is enabled exactly when at least one tile exists.
        QCOMPARE(findNamed<QPushButton>(&page, "convertButton")->isEnabled(), !expected.isEmpty());
        for (int row = 0; row < tiles(&page)->count(); ++row) {
            const QListWidgetItem *item = tiles(&page)->item(row);
            QCOMPARE(item->text(), QFileInfo(expected.at(row)).fileName());
            // Every tile has the fixed 120 x 140 size hint and centred text.
            QCOMPARE(item->sizeHint(), QSize(120, 140));
            QCOMPARE(item->textAlignment(), int(Qt::AlignCenter));
        }
    }

    void selectionCarriesConvertMenu()
    {
        IQImageBrowserFrame page;
        page.addFiles({QStringLiteral("/p/1.png"), QStringLiteral("/p/2.png"),
                       QStringLiteral("/p/3.png")});
        auto *convert = findNamed<QPushButton>(&page, "convertButton");
        auto *remove = findNamed<QPushButton>(&page, "removeTileButn");
        // Without a selection, the button carries no menu.
        QCOMPARE(convert->menu(), nullptr);

        // Selecting rows alone must enable Remove and attach the two-action menu; no button is
        // clicked.
        tiles(&page)->item(1)->setSelected(true);
        tiles(&page)->item(2)->setSelected(true);
        QVERIFY(remove->isEnabled());
        QVERIFY(convert->menu());
        const QList<QAction *> actions = convert->menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Convert Selectd Photos"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Convert All Photos"));

        tiles(&page)->clearSelection();
        QVERIFY(!remove->isEnabled());
        // Clearing the selection takes the menu off again and disables Remove.
        QCOMPARE(convert->menu(), nullptr);
    }

    void doubleClickOpensTheViewerAtTheTile()
    {
        IQImageBrowserFrame page;
        const QStringList paths{QStringLiteral("/p/1.png"), QStringLiteral("/p/2.png"),
                                QStringLiteral("/p/3.png")};
        page.addFiles(paths);
        page.resize(800, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy spy(&page, &IQImageBrowserFrame::browserItems);
        QListWidget *list = tiles(&page);
        // Lays the items out now, so visualItemRect is valid before the clicks.
        list->doItemsLayout();
        const QPoint centre = list->visualItemRect(list->item(2)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        // One emission, carrying the page, the whole list (not just the clicked path) and the row,
        // 2.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QFrame *>(), &page);
        QCOMPARE(spy.at(0).at(1).toStringList(), paths);
        QCOMPARE(spy.at(0).at(2).toInt(), 2);
    }

    void removeSelectedTiles()
    {
        IQImageBrowserFrame page;
        const QString a = QStringLiteral("/p/a.png");
        const QString b = QStringLiteral("/p/b.png");
        const QString c = QStringLiteral("/p/c.png");
        page.addFiles({a, b, c});
        auto *remove = findNamed<QPushButton>(&page, "removeTileButn");
        auto *convert = findNamed<QPushButton>(&page, "convertButton");
        // Told only when the last tile goes.
        QSignalSpy emptied(&page, &IQImageBrowserFrame::emptied);

        tiles(&page)->item(1)->setSelected(true);
        remove->click();
        QCOMPARE(tilePaths(&page), (QStringList{a, c}));
        // The page's own file list shrinks with the tiles, not just the view.
        QCOMPARE(pageFiles(page), (QStringList{a, c}));
        QVERIFY(convert->isEnabled());
        QCOMPARE(emptied.count(), 0);

        // A removed path can be added again.
        page.addFiles({b});
        // A path added again goes to the end, not back to its old row.
        QCOMPARE(pageFiles(page), (QStringList{a, c, b}));

        tiles(&page)->selectAll();
        remove->click();
        QCOMPARE(tiles(&page)->count(), 0);
        QCOMPARE(pageFiles(page), QStringList());
        QVERIFY(!convert->isEnabled());
        QVERIFY(!remove->isEnabled());
        // Removing the middle tile did not emit emptied; removing the last one emits it once.
        QCOMPARE(emptied.count(), 1);
    }

    void addPhotosThroughTheOpenDialog()
    {
        QTemporaryDir dir;
        QVERIFY(BrvTest::gradientImage(64, 48).save(dir.filePath(QStringLiteral("a.png"))));
        QFile text(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just some words, not an image\n");
        text.close();
        // Starting from the home folder makes any change to the remembered folder visible.
        IQSettings::instance()->setLastOpenDir(QDir::homePath());

        IQImageBrowserFrame page;
        // Primes the next file dialog with the folder and names before each click on Add Photos.
        auto chooseFiles = [&dir](const QStringList &names) {
            BrvTest::answerNextFileDialog(dir.path(), names);
        };

        // Cancelled: nothing changes.
        chooseFiles({});
        findNamed<QPushButton>(&page, "selectTileButn")->click();
        QCOMPARE(tiles(&page)->count(), 0);
        // Cancelling leaves the remembered folder alone.
        QCOMPARE(IQSettings::instance()->lastOpenDir(), QDir::homePath());

        // Only a file that fails the type test: its folder is still remembered.
        chooseFiles({QStringLiteral("notes.txt")});
        findNamed<QPushButton>(&page, "selectTileButn")->click();
        QCOMPARE(tiles(&page)->count(), 0);
        QCOMPARE(IQSettings::instance()->lastOpenDir(), dir.path());

        chooseFiles({QStringLiteral("a.png"), QStringLiteral("notes.txt")});
        findNamed<QPushButton>(&page, "selectTileButn")->click();
        // Of a mixed choice, only the image becomes a tile.
        QCOMPARE(tileNames(&page), QStringList{QStringLiteral("a.png")});
        QVERIFY(findNamed<QPushButton>(&page, "convertButton")->isEnabled());
    }

    void thumbnailsLandOnTheirOwnTilesAfterARemoval()
    {
        QTemporaryDir dir;
        const QStringList paths = writePhotos(dir, 12);
        QCOMPARE(paths.size(), 12);
        PageWithPool page;
        // Twelve thumbnail jobs are queued here; rows 0 to 2 and 7 go next, leaving 8 tiles.
        page.addFiles(paths);
        // Results arrive queued, so none has landed yet: every row after these moves.
        for (int row = 0; row < 3; ++row)
            tiles(&page)->item(row)->setSelected(true);
        tiles(&page)->item(7)->setSelected(true);
        findNamed<QPushButton>(&page, "removeTileButn")->click();
        QCOMPARE(tiles(&page)->count(), 8);

        // Every job done and every result in, those of the removed tiles included.
        page.pool().waitForDone();
        // Delivers the queued results on this thread, those of the removed tiles included; none
        // may land on a row that moved up.
        QCoreApplication::sendPostedEvents();
        QVERIFY(allTilesHaveThumbnails(&page));
        QCOMPARE(tiles(&page)->count(), 8);
        for (int row = 0; row < tiles(&page)->count(); ++row) {
            const QListWidgetItem *item = tiles(&page)->item(row);
            // The tile's own index i fixes both its name and its size. For example, photo5.png
            // must show "photo5.png\r\n45 x 35".
            const int i = paths.indexOf(item->data(Qt::UserRole + 2).toString());
            QCOMPARE(item->text(), QStringLiteral("photo%1.png").arg(i));
            QCOMPARE(item->toolTip(),
                     QStringLiteral("photo%1.png\r\n%2 x %3").arg(i).arg(40 + i).arg(30 + i));
        }
    }

    // A long run in the middle of a long list, and a row on its own, go while thumbnails are
    // still being made: the tiles that stay keep their order and current tile, and each gets
    // its own thumbnail, as does each after they all came.
    void removingALongRunInTheMiddle()
    {
        QTemporaryDir dir;
        const QStringList paths = writePhotos(dir, 600);
        QCOMPARE(paths.size(), 600);
        IQImageBrowserFrame page;
        page.addFiles(paths);
        QListWidget *list = tiles(&page);
        // NoUpdate makes row 460 current without selecting it, so it survives the removal.
        list->setCurrentRow(460, QItemSelectionModel::NoUpdate);
        // Rows 150 to 449 (300 rows) plus row 520 are selected and go in one click.
        list->selectionModel()->select(QItemSelection(list->model()->index(150, 0),
                                                      list->model()->index(449, 0)),
                                       QItemSelectionModel::Select);
        list->item(520)->setSelected(true);
        findNamed<QPushButton>(&page, "removeTileButn")->click();
        // The first 150 paths, then paths 450 to 599, without path 520.
        QStringList kept = paths.mid(0, 150) + paths.mid(450);
        kept.removeAll(paths.at(520));
        QCOMPARE(tilePaths(&page), kept);
        QCOMPARE(pageFiles(page), kept);
        QVERIFY(list->selectedItems().isEmpty());
        // Row 460 moves up by the 300 removed rows above it; row 520 was below it, so it stays at
        // 160.
        QCOMPARE(list->currentRow(), 160);

        QTRY_VERIFY_WITH_TIMEOUT(allTilesHaveThumbnails(&page), BrvTest::kEventTimeoutMs);
        // Returns the path's index in paths, and the index gives the size: index i is (40 + i) x
        // (30 + i).
        const auto sizeOf = [&paths](const QString &path) { return paths.indexOf(path); };
        for (int row = 0; row < kept.size(); ++row) {
            const int i = sizeOf(kept.at(row));
            QCOMPARE(list->item(row)->toolTip(), QStringLiteral("photo%1.png\r\n%2 x %3")
                                                     .arg(i).arg(40 + i).arg(30 + i));
        }
        // What went can come back, at the end.
        page.addFiles({paths.at(300)});
        // Path 300 is no longer present, so it is accepted again and appended after the kept
        // tiles.
        QCOMPARE(tilePaths(&page), kept + QStringList{paths.at(300)});
    }

    // More tiles than the page keeps unpacked: scrolled through to the end and back, the first
    // tile is drawn as it was, its own picture and not another's.
    void tileScrolledAwayAndBackShowsItsOwnThumbnail()
    {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < 320; ++i) {
            QImage photo(240, 180, QImage::Format_RGB32);
            // The hue steps by 37 degrees and the brightness varies, so neighbouring tiles draw
            // differently.
            photo.fill(QColor::fromHsv(i * 37 % 360, 220, 90 + i % 160));
            paths.append(dir.filePath(QStringLiteral("photo%1.png").arg(i)));
            QVERIFY(photo.save(paths.last()));
        }
        IQImageBrowserFrame page;
        page.resize(640, 480);
        page.show();
        // The page is shown before the files are added, so the tiles are laid out and drawn while
        // thumbnails arrive.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.addFiles(paths);
        QTRY_VERIFY_WITH_TIMEOUT(allTilesHaveThumbnails(&page), BrvTest::kEventTimeoutMs);
        QListWidget *list = tiles(&page);
        const auto drawnTile = [list](int row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            return list->viewport()->grab(rect).toImage();
        };
        list->scrollToTop();
        const QImage first = drawnTile(0);
        // Rows 0 and 1 must differ, or the final comparison could not catch a swapped picture.
        QVERIFY(first != drawnTile(1));
        // Scrolls every fourth row into view and grabs the viewport, so each region is actually
        // painted on the way to the end.
        for (int row = 0; row < list->count(); row += 4) {
            list->scrollToItem(list->item(row));
            list->viewport()->grab();
        }
        list->scrollToTop();
        QCOMPARE(drawnTile(0), first);
    }

    // A selection in runs, and a row on its own, go in one removal; the tiles that stay keep
    // their order, names, tool tips and the very thumbnails they had.
    void removingASelectionKeepsTheOtherTiles()
    {
        QTemporaryDir dir;
        const QStringList paths = writePhotos(dir, 12);
        QCOMPARE(paths.size(), 12);
        IQImageBrowserFrame page;
        page.addFiles(paths);
        QTRY_VERIFY_WITH_TIMEOUT(allTilesHaveThumbnails(&page), BrvTest::kEventTimeoutMs);
        // The icons' cache keys are kept to prove the kept tiles hold the same icons, not fresh
        // ones.
        QHash<QString, qint64> icons;
        QHash<QString, QString> toolTips;
        for (int row = 0; row < tiles(&page)->count(); ++row) {
            const QListWidgetItem *item = tiles(&page)->item(row);
            icons.insert(paths.at(row), item->icon().cacheKey());
            toolTips.insert(paths.at(row), item->toolTip());
        }

        // Removes runs 1 to 3 and 10 to 11 plus the lone row 6, which leaves rows 0, 4, 5, 7, 8
        // and 9.
        for (const int row : {1, 2, 3, 6, 10, 11})
            tiles(&page)->item(row)->setSelected(true);
        findNamed<QPushButton>(&page, "removeTileButn")->click();
        const QStringList kept{paths.at(0), paths.at(4), paths.at(5), paths.at(7), paths.at(8),
                               paths.at(9)};
        QCOMPARE(tilePaths(&page), kept);
        QCOMPARE(pageFiles(page), kept);
        QVERIFY(tiles(&page)->selectedItems().isEmpty());
        QVERIFY(!findNamed<QPushButton>(&page, "removeTileButn")->isEnabled());
        for (int row = 0; row < kept.size(); ++row) {
            const QListWidgetItem *item = tiles(&page)->item(row);
            QCOMPARE(item->text(), QFileInfo(kept.at(row)).fileName());
            QCOMPARE(item->icon().cacheKey(), icons.value(kept.at(row)));
            QCOMPARE(item->toolTip(), toolTips.value(kept.at(row)));
        }

        // What went can come back, at the end.
        page.addFiles({paths.at(2), paths.at(0)});
        QCOMPARE(tilePaths(&page), kept + QStringList{paths.at(2)});
        QTRY_VERIFY_WITH_TIMEOUT(allTilesHaveThumbnails(&page), BrvTest::kEventTimeoutMs);
        // The re-added tile gets a thumbnail again, and its tool tip matches the one it had
        // before.
        QCOMPARE(tiles(&page)->item(kept.size())->toolTip(), toolTips.value(paths.at(2)));
    }

    void toolTipShowsANameThatLooksLikeAPlaceholder()
    {
        QTemporaryDir dir;
        // The name holds %2 and %1, which a further QString::arg on text containing it would
        // replace; the tool tip must show it unchanged.
        const QString path = dir.filePath(QStringLiteral("50%2 off %1.png"));
        QVERIFY(BrvTest::gradientImage(30, 20).save(path));
        IQImageBrowserFrame page;
        page.addFiles({path});
        QTRY_VERIFY_WITH_TIMEOUT(allTilesHaveThumbnails(&page), 20000);
        QCOMPARE(tiles(&page)->item(0)->toolTip(), QStringLiteral("50%2 off %1.png\r\n30 x 20"));
    }

    void pageGoesWhileThumbnailsAreMade()
    {
        QTemporaryDir dir;
        const QStringList paths = writePhotos(dir, 40);
        QCOMPARE(paths.size(), 40);
        {
            // The page is destroyed at the end of this block while jobs for the re-added 40 paths
            // may still be running.
            IQImageBrowserFrame page;
            page.addFiles(paths);
            tiles(&page)->selectAll();
            findNamed<QPushButton>(&page, "removeTileButn")->click();
            page.addFiles(paths);
        }
        // The sanitizers report any job left behind or deleted under a pool thread.
        QCoreApplication::sendPostedEvents();
    }

    // Each tile shows its own photo, the middle of the picture in the middle of the icon, and
    // the page lays out its tiles, buttons and panel clear of each other.
    void tilesShowTheirPhotos()
    {
        QTemporaryDir dir;
        QStringList paths;
        // Five photos, alternately 400 x 260 (flatter than the icon) and 300 x 400 (narrower),
        // each with a coloured block inset 30 pixels.
        const QList<QColor> colours{QColor(200, 80, 60), QColor(60, 140, 200), QColor(90, 170, 90),
                                    QColor(220, 190, 70), QColor(150, 90, 190)};
        for (int i = 0; i < colours.size(); ++i) {
            QImage image = BrvTest::gradientImage(i % 2 ? 300 : 400, i % 2 ? 400 : 260);
            QPainter painter(&image);
            painter.fillRect(image.rect().adjusted(30, 30, -30, -30), colours.at(i));
            painter.end();
            // The .jpg suffix saves them as JPEG, which is why the colours are compared with a
            // tolerance of 12.
            paths.append(dir.filePath(QStringLiteral("holiday_%1.jpg").arg(i + 1)));
            QVERIFY(image.save(paths.last()));
        }
        IQImageBrowserFrame page;
        page.resize(960, 560);
        page.addFiles(paths);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY_WITH_TIMEOUT(allTilesHaveThumbnails(&page), 20000);
        const QString fault = BrvTest::layoutFault(&page);
        // Fails with the text layoutFault gives, which describes the overlap it found.
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        QListWidget *list = tiles(&page);
        const QImage shown = list->viewport()->grab().toImage();
        // Beside a photo narrower than its icon, and above one that is flatter, the tile's own
        // ground shows.
        const QColor ground = shown.pixelColor(shown.width() - 2, shown.height() - 2);
        for (int i = 0; i < colours.size(); ++i) {
            const QRect tile = list->visualItemRect(list->item(i));
            // The centre of the icon area: the tile's middle column, half an icon height below the
            // tile's top.
            const QPoint middle(tile.center().x(), tile.top() + list->iconSize().height() / 2);
            const QColor seen = shown.pixelColor(middle);
            QVERIFY2(BrvTest::isNear(seen, colours.at(i), 12), qPrintable(seen.name()));
            // For narrow photos (odd i), a point 10 pixels in from the tile's left edge; for flat
            // ones, 10 pixels below its top. Either point must show the ground colour.
            const QPoint beside = i % 2 ? QPoint(tile.left() + 10, middle.y())
                                        : QPoint(middle.x(), tile.top() + 10);
            QCOMPARE(shown.pixelColor(beside), ground);
        }
        list->item(1)->setSelected(true);
        // One tile is selected first, so the saved screenshot shows the selected look as well.
        BrvTest::saveScreenshot(&page, QStringLiteral("tilepage"));
    }
};

// QTEST_MAIN creates an application that can show widgets, which these tests need.
QTEST_MAIN(tst_ImageBrowserFrame)
#include "tst_imagebrowserframe.moc"
