/*
 * Drives IQEditingFrame, the viewer page, the way the main window would, and checks what it shows
 * in its labels, thumbnail strip, view and playback bar. The Page subclass adds the four View
 * actions and exposes the thread pool, the thumbnail jobs and the named child widgets.
 * initTestCase writes the fixture files into one temporary folder that every test reads. init
 * resets the shared IQBatchSettings before each test. Each test builds its own page, fills it with
 * loadFiles, moves through it with select and button clicks, and answers any modal box through
 * BrvTest helpers.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <array>

#include "AnimationFixtures.h"
#include "BrvTest.h"
#include "FindNamed.h"
#include "settings/IQBatchSettings.h"
#include "imaging/IQConvertEngine.h"
#include "IQEditingFrame.h"
#include "IQExportDialog.h"
#include "workers/IQIconReadThread.h"
#include "documents/IQComposedFrames.h"
#include "documents/IQImageFile.h"
#include "settings/IQSettings.h"
#include "ImageFixtures.h"
#include "ImageViewerV2.h"
#include "UntranslatedTexts.h"
#include "VideoSlider.h"

namespace {

// stripJobs and stripNames read each strip item through these two roles, so they must match the
// roles the page stores under. If they do not, the helpers return null jobs and empty names.
constexpr int kJobRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole + 2;

// The page as the main window holds it: shown, with the four View actions handed over, and
// its thumbnail pool in reach so a test can wait for every job.
class Page : public IQEditingFrame
{
public:
    // The page's action pointers point into the actions array owned by this subclass, not at a
    // main window's actions. This lets actionsEnabled read back what the page enabled. The array
    // order is fixed here: 0 actual size, 1 fit window, 2 zoom in, 3 zoom out.
    Page()
    {
        actualSizeAction = &actions[0];
        fitWindowAction = &actions[1];
        zoomInAction = &actions[2];
        zoomOutAction = &actions[3];
        resize(900, 640);
    }

    // Gives tests the page's own pool, so waitForDone can let every thumbnail job finish before
    // the strip is checked.
    QThreadPool &pool() { return threadPool; }
    // The size of the page's thumbnails container. staleThumbnailsStayOffTheNewList compares it
    // with the number of jobs it expects the page to still hold.
    int jobCount() const { return thumbnails.count(); }

    // Looks a child up by object name through BrvTest::findNamed, so a test reaches a widget by
    // the name the page gives it.
    template <typename T>
    T *child(const char *name) const
    {
        return BrvTest::findNamed<T>(this, name);
    }
    QLabel *label(const char *name) const { return child<QLabel>(name); }
    QListWidget *strip() const { return child<QListWidget>("fileListWidget"); }
    QCheckBox *applyBox() const { return child<QCheckBox>("applyCheckBox"); }
    // Takes the first ImageViewerV2 child. The page is expected to hold a single viewer.
    ImageViewerV2 *view() const { return findChild<ImageViewerV2 *>(); }
    // isHidden is used rather than isVisible, so the check also works on a Page that was never
    // shown (startsEmptyWithItsTexts). On a hidden window, isVisible would report false for every
    // child.
    bool playbackBarShown() const { return !child<QWidget>("pageFrame")->isHidden(); }
    // Reads the enabled state in array order. For a still that fits, {true, false, true, false}
    // means actual size and zoom in are on, and fit window and zoom out are off.
    QList<bool> actionsEnabled() const
    {
        QList<bool> enabled;
        for (const QAction &action : actions)
            enabled.append(action.isEnabled());
        return enabled;
    }
    // Moves the strip's current row as a user's click would, so the page reacts through its own
    // handling of the strip.
    void select(int row) { strip()->setCurrentRow(row); }
    void click(const char *button) { child<QPushButton>(button)->click(); }

    // Every thumbnail job the strip refers to now.
    QList<QPointer<IQIconReadThread>> stripJobs() const
    {
        // QPointer turns null once a job is deleted, so a test can keep these past clearFileList
        // or the page's end and still ask whether each job is gone.
        QList<QPointer<IQIconReadThread>> jobs;
        for (int row = 0; row < strip()->count(); ++row)
            jobs.append(strip()->item(row)->data(kJobRole).value<IQIconReadThread *>());
        return jobs;
    }
    QStringList stripNames() const
    {
        // Only the file name is kept, so rows compare against bare names no matter where the
        // temporary folder lies.
        QStringList names;
        for (int row = 0; row < strip()->count(); ++row)
            names.append(QFileInfo(strip()->item(row)->data(kPathRole).toString()).fileName());
        return names;
    }

    // QAction cannot be copied. This braced form builds each of the four in place as a prvalue,
    // with no parent.
    std::array<QAction, 4> actions{{QAction(nullptr), QAction(nullptr), QAction(nullptr),
                                    QAction(nullptr)}};
};

using Calls = QList<QStringList>;
using Ints = QList<int>;
using Enabled = QList<bool>;

// What actionsEnabled must return once the view holds no image.
const Enabled kNoneEnabled{false, false, false, false};
// %1 is filled with the bare file name, as in kUnreadable.arg("truncated.png").
const QString kUnreadable = QStringLiteral(
    "%1 cannot be opened: it may have been moved or deleted, or it is not a picture.");
// Four frame colours for anim.gif. mid(0, 3) gives the three-frame other.gif and the three-page
// heic fixture.
const QList<QColor> kFrameColors{Qt::red, Qt::green, Qt::blue, Qt::yellow};

// The modules as a user leaves them with only one switched on.
void onlyModules(bool text, int resizeWidth = 0)
{
    // IQBatchSettings is one instance shared by the whole process. It is first reset to a
    // default-built value so nothing a previous test set carries over, and then the modules are
    // switched off one by one.
    IQBatchSettings *settings = IQBatchSettings::instance();
    *settings = IQBatchSettings();
    settings->rotateEnabled = false;
    settings->borderEnabled = false;
    settings->stampEnabled = false;
    settings->textEnabled = text;
    settings->text = text ? QStringLiteral("Brivane") : QString();
    settings->textColor = Qt::white;
    // Resize is on only for a positive width. For example, onlyModules(false, 320) turns the 640 x
    // 480 photo into 320 x 240, as applyBoxOnAStill expects.
    settings->resizeEnabled = resizeWidth > 0;
    settings->resizeMode = 0;
    settings->resizeWidth = resizeWidth;
}

} // namespace

// Calls is a list of string lists. Registering it lets QTest::addColumn<Calls> and QFETCH carry
// it; Ints and QStringList are already known to the meta-type system.
Q_DECLARE_METATYPE(Calls)

class tst_EditingFrame : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run: initTestCase writes into it, every test reads from it, and it
    // is removed when the test object goes.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList paths(const QStringList &names) const
    {
        QStringList full;
        for (const QString &name : names)
            full.append(path(name));
        return full;
    }

    // 640 x 480 frames that each cover the screen: far more work than a seek does at once.
    void writeLongGif(int frames)
    {
        // The file is written once and then reused by every test that asks for it. Each frame's
        // rect is widened to the full 640 x 480 so that every frame redraws the whole canvas.
        if (QFile::exists(path("long.gif")))
            return;
        AnimationFixtures::GifAnimation animation =
            AnimationFixtures::mixedGif(frames, QSize(640, 480), 83);
        for (AnimationFixtures::GifFrame &frame : animation.frames)
            frame.rect = QRect(0, 0, 640, 480);
        QVERIFY(AnimationFixtures::writeGif(path("long.gif"), animation));
    }

    // Returns null when the window never becomes exposed, so each caller must QVERIFY the result.
    // The unique_ptr lets a test destroy the page mid-test with reset().
    static std::unique_ptr<Page> shownPage()
    {
        auto page = std::make_unique<Page>();
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return nullptr;
        return page;
    }

private slots:
    // Translation, dark style and program font are set once, before any page is built, so every
    // page and screenshot uses them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(BrvTest::loadEnglishTranslation());
        BrvTest::applyDarkStyle();
        BrvTest::useProgramFont();

        // Widths that are whole groups of 4 pixels arrive as they are.
        QVERIFY(BrvTest::gradientImage(40, 30).save(path("a.png")));
        // Differs from a.png only in letter case. The "letter case tells files apart" row needs
        // both to be listed.
        QVERIFY(BrvTest::gradientImage(44, 33).save(path("A.png")));
        QVERIFY(BrvTest::gradientImage(48, 36).save(path("b.png")));
        QVERIFY(BrvTest::gradientImage(52, 39).save(path("c.png")));
        QVERIFY(BrvTest::gradientImage(640, 480).save(path("photo.png")));
        QVERIFY(ImageFixtures::truncatedCopy(path("photo.png"), path("truncated.png"), 100));
        QVERIFY(ImageFixtures::gifWithFrames(path("anim.gif"), kFrameColors, {100, 100, 100, 100},
                                             64, 48));
        QVERIFY(ImageFixtures::gifWithFrames(path("other.gif"), kFrameColors.mid(0, 3),
                                             {100, 100, 100}, 64, 48));
        QVERIFY(ImageFixtures::truncatedCopy(path("anim.gif"), path("truncated.gif"), 13));
        // 1001 is not a multiple of 4, so the still on show is widened to 1004.
        // sizeLabelTellsTheFilesSize checks that the label still reports 1001.
        QVERIFY(BrvTest::gradientImage(1001, 70).save(path("wide.png")));
        QVERIFY(ImageFixtures::photoJpeg(path("torn.jpg"), 320, 240,
                                         ImageFixtures::JpegDamage::CutAt40));
        QVERIFY(ImageFixtures::photoJpeg(path("no end.jpg"), 320, 240,
                                         ImageFixtures::JpegDamage::NoEndMarker));
    }

    // Every test starts with all modules off; a test that needs one calls onlyModules again
    // itself.
    void init() { onlyModules(false); }

    // The page is never shown here, so the labels and buttons are checked as constructed.
    void startsEmptyWithItsTexts()
    {
        Page page;
        QCOMPARE(page.strip()->count(), 0);
        QVERIFY(!page.playbackBarShown());
        QVERIFY(page.image().isNull());
        QCOMPARE(page.child<QPushButton>("backButton")->text(), QStringLiteral("Back"));
        QCOMPARE(page.child<QPushButton>("exportButton")->text(), QStringLiteral("Export"));
        QCOMPARE(page.applyBox()->toolTip(), QStringLiteral("Apply Convert Settings"));
        QCOMPARE(page.strip()->iconSize(), QSize(72, 72));
        QCOMPARE(page.strip()->gridSize(), QSize(80, 80));
        QCOMPARE(BrvTest::untranslatedTexts(&page), QStringList());
    }

    void loadFiles_data()
    {
        QTest::addColumn<Calls>("calls");
        QTest::addColumn<Ints>("indexes");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownSize");

        // On an empty page the index picks the row to show: index 1 of {a, b, c} shows b.png at 48
        // x 36.
        QTest::newRow("index 1 of 3 on an empty page")
            << Calls{{"a.png", "b.png", "c.png"}} << Ints{1} << QStringList{"a.png", "b.png", "c.png"}
            << 1 << "b.png" << "48 x 36 Pix";
        QTest::newRow("an index past the list reads nothing")
            << Calls{{"a.png", "b.png", "c.png"}} << Ints{3} << QStringList{"a.png", "b.png", "c.png"}
            << -1 << "" << "";
        // On a page that already shows b.png, a later call's index 0 does not switch rows. c.png
        // is only appended.
        QTest::newRow("a second call appends and keeps the row and the picture")
            << Calls{{"a.png", "b.png"}, {"c.png"}} << Ints{1, 0}
            << QStringList{"a.png", "b.png", "c.png"} << 1 << "b.png" << "48 x 36 Pix";
        // The second call's b.png and a.png are already listed, so only c.png is added. Its index
        // 2 points at a.png, which is already on show, so nothing is read again.
        QTest::newRow("listed files are not listed again")
            << Calls{{"a.png", "b.png"}, {"b.png", "c.png", "a.png"}} << Ints{0, 2}
            << QStringList{"a.png", "b.png", "c.png"} << 0 << "a.png" << "40 x 30 Pix";
        QTest::newRow("letter case tells files apart")
            << Calls{{"a.png", "A.png"}} << Ints{1} << QStringList{"a.png", "A.png"} << 1
            << "A.png" << "44 x 33 Pix";
    }

    void loadFiles()
    {
        QFETCH(Calls, calls);
        QFETCH(Ints, indexes);
        QFETCH(QStringList, listed);
        QFETCH(int, row);
        QFETCH(QString, shownName);
        QFETCH(QString, shownSize);

        // A shown page is needed because the labels and the view are checked after real reads.
        auto page = shownPage();
        QVERIFY(page);
        QSignalSpy changed(page.get(), &IQEditingFrame::imageChanged);
        for (int i = 0; i < calls.size(); ++i)
            page->loadFiles(paths(calls.at(i)), indexes.at(i));

        QCOMPARE(page->stripNames(), listed);
        for (int i = 0; i < listed.size(); ++i)
            QCOMPARE(page->documentAt(i)->fileName(), listed.at(i));
        QCOMPARE(page->strip()->currentRow(), row);
        QCOMPARE(page->label("nameLabel")->text(), shownName);
        QCOMPARE(page->label("sizeLabel")->text(), shownSize);
        // Every file shown is read once: the later calls read nothing.
        QCOMPARE(changed.count(), row < 0 ? 0 : 1);
        // image() is null exactly when no row was picked, and otherwise its size matches the
        // label.
        QCOMPARE(page->image().isNull(), row < 0);
        if (row >= 0)
            QCOMPARE(QStringLiteral("%1 x %2 Pix").arg(page->image().width()).arg(page->image().height()),
                     shownSize);
    }

    void staleThumbnailsStayOffTheNewList()
    {
        // 4000 x 3000 noise is slow to scale, so its thumbnail job is very likely still queued or
        // running when the list is cleared.
        QVERIFY(BrvTest::noiseImage(4000, 3000).save(path("large.png")));
        QStringList small;
        for (int i = 0; i < 5; ++i) {
            small.append(path(QStringLiteral("small%1.png").arg(i)));
            QVERIFY(BrvTest::gradientImage(64, 48).save(small.last()));
        }

        QList<QPointer<IQIconReadThread>> made;
        {
            Page page;
            // Past the list, so nothing is read and the large file's job is still at work.
            page.loadFiles({path("large.png")}, 99);
            // The first entry of made is the large file's job. Later checks use it to tell whether
            // the page kept it or let it go.
            made += page.stripJobs();
            page.clearFileList();
            // A retired job that a pool thread runs is kept until the pool is idle; one that no
            // thread has taken yet, or that has ended with the pool idle, goes at once.
            QCOMPARE(page.jobCount(), made.first().isNull() ? 0 : 1);
            // Index 99 again, so only thumbnails are made and no display read starts.
            page.loadFiles(small, 99);
            made += page.stripJobs();

            // Waiting for the pool and then sending posted events delivers every thumbnail result
            // before the strip is inspected.
            page.pool().waitForDone();
            QCoreApplication::sendPostedEvents();
            QCOMPARE(page.strip()->count(), small.size());
            for (int row = 0; row < small.size(); ++row) {
                const QListWidgetItem *item = page.strip()->item(row);
                QVERIFY(!item->icon().isNull());
                QCOMPARE(item->text(), QString());
                // The tooltip joins the name and the pixel size with CR LF, and the item itself
                // carries no text.
                QCOMPARE(item->toolTip(), QStringLiteral("small%1.png\r\n64 x 48").arg(row));
            }
            // The retired job goes once the pool is idle.
            QTRY_COMPARE_WITH_TIMEOUT(page.jobCount(), small.size(), BrvTest::kEventTimeoutMs);
            // Once the page has let the retired job go, its QPointer is null.
            QVERIFY(made.first().isNull());

            // The page goes while new jobs run: it stops and waits for them first.
            page.loadFiles(QStringList{path("large.png")} + small.mid(0, 2), 99);
            made += page.stripJobs();
        }
        // After the page's scope, every job made in all three loads must be deleted, including
        // those still running when the page went.
        for (const QPointer<IQIconReadThread> &job : qAsConst(made))
            QVERIFY(job.isNull());
        // Sends any events the ended jobs posted now, rather than during the next test.
        QCoreApplication::sendPostedEvents();
    }

    void showsEachKindOfFile()
    {
        auto page = shownPage();
        QVERIFY(page);
        // Spies on the viewer, which emits durationChanged once when the animation is shown.
        QSignalSpy durations(page->view(), &ImageViewerV2::durationChanged);
        page->loadFiles(paths({"anim.gif", "photo.png", "truncated.png", "truncated.gif"}), 0);

        // The animation: the bar shows, the duration is the frame count, playback numbers
        // the frames from 1.
        QVERIFY(page->playbackBarShown());
        QCOMPARE(page->label("nameLabel")->text(), QStringLiteral("anim.gif"));
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("64 x 48 Pix"));
        QCOMPARE(page->label("durationLabel")->text(), QStringLiteral("4"));
        QCOMPARE(page->documentAt(0)->frameCount, 4);
        // One emission with a value equal to the document's recorded duration.
        QCOMPARE(durations.count(), 1);
        QCOMPARE(page->documentAt(0)->duration, durations.at(0).at(0).toInt());
        QTRY_VERIFY_WITH_TIMEOUT(!page->label("positionLabel")->text().isEmpty(), BrvTest::kEventTimeoutMs);
        page->click("pauseButton");
        QVERIFY(!page->view()->isPlaying());
        // Paused, the frame cannot move, so the label and the slider are compared against one
        // fixed frame number.
        const int frame = page->view()->currentFrameNumber();
        QCOMPARE(page->label("positionLabel")->text(), QString::number(frame + 1));
        QCOMPARE(page->child<VideoSlider>("seekBar")->value(), frame);
        // The slider runs from frame 0 to frameCount - 1, here 3 for four frames.
        QCOMPARE(page->child<VideoSlider>("seekBar")->maximum(), 3);

        // A still: no bar, its size, the zoom actions by the fit.
        page->select(1);
        QVERIFY(!page->playbackBarShown());
        QCOMPARE(page->label("nameLabel")->text(), QStringLiteral("photo.png"));
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("640 x 480 Pix"));
        QVERIFY(page->view()->hasImage());
        // The 640 x 480 photo fits the 900 x 640 page, so the fit and zoom-out actions are off,
        // and actual size and zoom in are on.
        QCOMPARE(page->actionsEnabled(), (Enabled{true, false, true, false}));

        // An unreadable still clears the view rather than leave the photo under its name, and
        // says so.
        QSignalSpy changed(page.get(), &IQEditingFrame::imageChanged);
        // step only serves as the context for answerNextMessageBox. The answer records the box
        // text and clicks OK so the modal loop returns.
        QObject step;
        QStringList boxes;
        const auto answer = [&](QMessageBox *box) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
        };
        BrvTest::answerNextMessageBox(&step, answer);
        page->select(2);
        QCOMPARE(boxes, QStringList{kUnreadable.arg(QStringLiteral("truncated.png"))});
        QVERIFY(!page->view()->hasImage());
        QVERIFY(page->image().isNull());
        QCOMPARE(page->label("nameLabel")->text(), QStringLiteral("truncated.png"));
        QCOMPARE(page->label("sizeLabel")->text(), QString());
        QCOMPARE(page->actionsEnabled(), kNoneEnabled);
        // Clearing the view counts as one image change.
        QCOMPARE(changed.count(), 1);

        // So does an animation whose frames cannot be played.
        page->select(1);
        // The photo is shown again, so the failing GIF has an image of its own to clear.
        QVERIFY(page->view()->hasImage());
        BrvTest::answerNextMessageBox(&step, answer);
        page->select(3);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.last(), kUnreadable.arg(QStringLiteral("truncated.gif")));
        QVERIFY(!page->view()->hasImage());
        QVERIFY(page->image().isNull());
        QVERIFY(!page->playbackBarShown());
        QCOMPARE(page->label("nameLabel")->text(), QStringLiteral("truncated.gif"));
        QCOMPARE(page->label("sizeLabel")->text(), QString());
        QCOMPARE(page->actionsEnabled(), kNoneEnabled);
    }

    void stepButtonsMoveOneFrameAfterTwoAnimations()
    {
        auto page = shownPage();
        QVERIFY(page);
        // Visiting photo.png before other.gif means the page switches from one animation to a
        // still and then to a second animation. The step buttons must then follow other.gif's
        // three frames.
        page->loadFiles(paths({"anim.gif", "other.gif", "photo.png"}), 0);
        page->select(2);
        page->select(1);
        QVERIFY(page->playbackBarShown());
        page->click("nextFrameButton");
        QVERIFY(!page->view()->isPlaying());
        const int frame = page->view()->currentFrameNumber();
        page->click("nextFrameButton");
        // Stepping wraps at other.gif's three frames: from frame 2, next gives 0 and the label
        // shows 1.
        QCOMPARE(page->view()->currentFrameNumber(), (frame + 1) % 3);
        QCOMPARE(page->label("positionLabel")->text(), QString::number((frame + 1) % 3 + 1));
        page->click("prevFrameButton");
        QCOMPARE(page->view()->currentFrameNumber(), frame);

        // Play and pause toggle once per click.
        QSignalSpy paused(page->view(), &ImageViewerV2::animationPaused);
        page->click("pauseButton");
        QVERIFY(page->view()->isPlaying());
        page->click("pauseButton");
        QVERIFY(!page->view()->isPlaying());
        // The last animationPaused carries true for the second click, which paused again.
        QCOMPARE(paused.last().at(0).toBool(), true);
    }

    void applyBoxOnAStill()
    {
        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles({path("photo.png")}, 0);
        const QImage original = page->image();
        // The scale is recorded after zooming in, so the text-only pass can be shown not to refit
        // the view.
        page->zoomIn();
        const double zoomed = page->scale();

        // The text alone keeps the size: the pixels change in place, zoom and label stay.
        onlyModules(true);
        page->applyBox()->setChecked(true);
        QCOMPARE(page->scale(), zoomed);
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("640 x 480 Pix"));
        QCOMPARE(page->image().size(), original.size());
        // The text module changes pixels at the same 640 x 480, so the zoom and the label stay.
        QVERIFY(page->image() != original);

        page->applyBox()->setChecked(false);
        QCOMPARE(page->scale(), zoomed);
        QCOMPARE(page->image(), original);

        // A resize refits the view and updates the label.
        onlyModules(false, 320);
        page->applyBox()->setChecked(true);
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("320 x 240 Pix"));
        QCOMPARE(page->view()->sourceSize(), QSize(320, 240));
        // A changed source size makes the page go back to fit-window, so the zoomed scale is lost.
        QCOMPARE(page->view()->fitMode(), FIT_WINDOW);
        QVERIFY(page->scale() != zoomed);

        page->applyBox()->setChecked(false);
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("640 x 480 Pix"));
        QCOMPARE(page->view()->sourceSize(), QSize(640, 480));
    }

    // The still on show is widened to 1004 pixels; the label tells the file's 1001, and with
    // the modules ticked, the size a batch writes from the file.
    void sizeLabelTellsTheFilesSize()
    {
        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles({path("wide.png")}, 0);
        // 1001 rounded up to the next multiple of 4 gives 1004.
        QCOMPARE(page->image().width(), 1004);
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("1001 x 70 Pix"));

        // Turned, then halved: the widened copy would give 502 rows.
        onlyModules(false, 35);
        IQBatchSettings::instance()->rotateEnabled = true;
        IQBatchSettings::instance()->rotateMode = 2;
        // The expected size comes from running IQConvertEngine on the file itself, so the label is
        // held to what a batch would write, not to a fixed number.
        const QSize written =
            IQConvertEngine(IQBatchSettings::instance()).process(QImage(path("wide.png"))).size();
        QCOMPARE(written.width(), 35);
        // Height under 502 shows the engine started from the file's 1001 pixels, not the 1004 on
        // show, where halving would give 502.
        QVERIFY(written.height() < 502);
        page->applyBox()->setChecked(true);
        QCOMPARE(page->label("sizeLabel")->text(),
                 QStringLiteral("%1 x %2 Pix").arg(written.width()).arg(written.height()));
        page->applyBox()->setChecked(false);
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("1001 x 70 Pix"));

        // Read with the box ticked, the same.
        page->applyBox()->setChecked(true);
        // The page is not empty, so index 0 does not switch rows. photo.png is only appended, and
        // selecting away and back makes wide.png be read again with the box ticked.
        page->loadFiles({path("photo.png")}, 0);
        page->select(1);
        page->select(0);
        QCOMPARE(page->label("sizeLabel")->text(),
                 QStringLiteral("%1 x %2 Pix").arg(written.width()).arg(written.height()));
        page->applyBox()->setChecked(false);
    }

    // A photo cut in its picture data is named in a message and not shown; one that only
    // lacks its end-of-image marker is shown as any other.
    void damagedPhotoIsNamedNotShown()
    {
        auto page = shownPage();
        QVERIFY(page);
        // "no end.jpg" also checks that a name containing a space is shown as is.
        page->loadFiles(paths({"photo.png", "torn.jpg", "no end.jpg"}), 0);
        QVERIFY(page->view()->hasImage());

        QObject step;
        QStringList boxes;
        BrvTest::answerNextMessageBox(&step, [&](QMessageBox *box) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            // Plain text, so a file name is never taken as markup.
            QCOMPARE(box->textFormat(), Qt::PlainText);
            BrvTest::saveScreenshot(box, QStringLiteral("damagedphoto"));
            box->button(QMessageBox::Ok)->click();
        });
        page->select(1);
        QCOMPARE(boxes, QStringList{QApplication::applicationDisplayName()
                                    + QStringLiteral(": torn.jpg is damaged: part of its picture "
                                                     "is missing, so it is not shown.")});
        QVERIFY(!page->view()->hasImage());
        QVERIFY(page->image().isNull());
        QCOMPARE(page->label("nameLabel")->text(), QStringLiteral("torn.jpg"));
        QCOMPARE(page->label("sizeLabel")->text(), QString());

        page->select(2);
        QVERIFY(page->view()->hasImage());
        // A JPEG that only lacks its end marker is shown at full size, and no second box appears.
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("320 x 240 Pix"));
        QCOMPARE(boxes.size(), 1);
    }

    // A file that can no longer be read when the page comes to it is named in a box, and
    // nothing of it, nor of the file shown before, stays on show.
    void unreadableDocumentIsNamedNotShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // %1 gets the bare name, the same as kUnreadable.
        const QString tooLarge = QStringLiteral("%1 is too large to be shown.");
        QTest::newRow("deleted after it was listed") << "deleted.png" << kUnreadable;
        QTest::newRow("renamed after it was listed") << "renamed.png" << kUnreadable;
        QTest::newRow("no permission to read it") << "locked.png" << kUnreadable;
        QTest::newRow("no picture") << "text.png" << kUnreadable;
        QTest::newRow("claims 40000 x 40000 pixels") << "huge.png" << tooLarge;
    }
    void unreadableDocumentIsNamedNotShown()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // A separate folder per row, so deleting, renaming or locking the file never touches the
        // shared fixtures.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString document = folder.filePath(name);
        if (name == QLatin1String("text.png"))
            QVERIFY(ImageFixtures::writeBytes(document, "no picture here\n"));
        else if (name == QLatin1String("huge.png"))
            QVERIFY(ImageFixtures::pngWithClaimedSize(document, 40000, 40000));
        else
            QVERIFY(BrvTest::gradientImage(64, 48).save(document));

        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles({path("photo.png"), document}, 0);
        QVERIFY(page->view()->hasImage());
        if (name == QLatin1String("deleted.png")) {
            QVERIFY(QFile::remove(document));
        } else if (name == QLatin1String("renamed.png")) {
            QVERIFY(QFile::rename(document, folder.filePath(QStringLiteral("elsewhere.png"))));
        } else if (name == QLatin1String("locked.png")) {
            // Owner write only, with no read bit. A user who can still open the file, such as an
            // administrator, makes the row meaningless, so it is skipped.
            QVERIFY(QFile::setPermissions(document, QFileDevice::WriteOwner));
            if (QFile(document).open(QIODevice::ReadOnly))
                QSKIP("This user reads files whatever their permissions say");
        }

        QObject step;
        QStringList boxes;
        BrvTest::answerNextMessageBox(&step, [&](QMessageBox *box) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            QCOMPARE(box->textFormat(), Qt::PlainText);
            BrvTest::saveScreenshot(box, QStringLiteral("unreadable"));
            box->button(QMessageBox::Ok)->click();
        });
        page->select(1);
        // The box title is the application's display name, followed by the row's text for this
        // name.
        QCOMPARE(boxes, QStringList{QApplication::applicationDisplayName() + QStringLiteral(": ")
                                    + text.arg(name)});
        QVERIFY(!page->view()->hasImage());
        QVERIFY(page->image().isNull());
        QCOMPARE(page->label("nameLabel")->text(), name);
        QCOMPARE(page->label("sizeLabel")->text(), QString());
        QCOMPARE(page->actionsEnabled(), kNoneEnabled);
    }

    void applyBoxWithoutADocumentOnlyRemembers()
    {
        auto page = shownPage();
        QVERIFY(page);
        onlyModules(false, 320);
        // Ticked with nothing shown, only image() is checked: it stays null.
        page->applyBox()->setChecked(true);
        QVERIFY(page->image().isNull());

        // Index 4 is past the one-file list, so nothing is shown and the box toggles below still
        // have no document to act on.
        page->loadFiles({path("photo.png")}, 4);
        QCOMPARE(page->strip()->currentRow(), -1);
        page->applyBox()->setChecked(false);
        page->applyBox()->setChecked(true);
        QVERIFY(page->image().isNull());
        QVERIFY(!page->view()->hasImage());

        // The box was taken: the file is read through the modules.
        page->select(0);
        // 320 is the resize width from onlyModules. The 640 x 480 photo comes out 320 x 240.
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("320 x 240 Pix"));
    }

    void applyBoxOnAnAnimation()
    {
        auto page = shownPage();
        QVERIFY(page);
        onlyModules(false, 32);
        page->applyBox()->setChecked(true);
        page->loadFiles({path("anim.gif")}, 0);
        // Width 32 halves the 64 x 48 frames to 32 x 24, and each following frame goes through the
        // modules too.
        QCOMPARE(page->image().size(), QSize(32, 24));
        page->click("nextFrameButton");
        QCOMPARE(page->image().size(), QSize(32, 24));
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("32 x 24 Pix"));

        // Unticked: what is on show stays, the next frame comes as it is.
        page->applyBox()->setChecked(false);
        QCOMPARE(page->image().size(), QSize(32, 24));
        QCOMPARE(page->view()->sourceSize(), QSize(32, 24));
        page->click("nextFrameButton");
        // With the box unticked, the next frame arrives at the file's 64 x 48 and the label
        // follows it.
        QCOMPARE(page->image().size(), QSize(64, 48));
        QCOMPARE(page->label("sizeLabel")->text(), QStringLiteral("64 x 48 Pix"));
    }

    void backEmptiesThePageFirst()
    {
        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles(paths({"photo.png", "anim.gif"}), 1);
        page->applyBox()->setChecked(true);
        int rowsAtEnd = -1;
        bool documentAtEnd = true;
        // Connected before the spy so the lambda runs inside the emission. It records the strip
        // and document state as the signal fires, which shows the page was emptied before
        // editFinished.
        connect(page.get(), &IQEditingFrame::editFinished, page.get(), [&]() {
            rowsAtEnd = page->strip()->count();
            documentAtEnd = page->documentAt(0) != nullptr;
        });
        QSignalSpy finished(page.get(), &IQEditingFrame::editFinished);
        page->click("backButton");

        QCOMPARE(finished.count(), 1);
        QCOMPARE(rowsAtEnd, 0);
        QVERIFY(!documentAtEnd);
        // Back empties the page but leaves the apply box as the user set it.
        QVERIFY(page->applyBox()->isChecked());
        QVERIFY(page->image().isNull());
        QVERIFY(!page->view()->hasImage());
        QVERIFY(!page->playbackBarShown());
        QCOMPARE(page->actionsEnabled(), kNoneEnabled);

        // Filled again, the page starts over from the given index.
        page->loadFiles(paths({"a.png", "b.png"}), 0);
        // After Back the page is empty again, so the given index picks the row, unlike an append
        // to a filled page.
        QCOMPARE(page->label("nameLabel")->text(), QStringLiteral("a.png"));
    }

    // The first frame of an animation shows while the rest of the file is still being read;
    // the seek bar offers every frame from then on, and a seek past what has been read lands
    // once the reading comes to it.
    void firstFrameShowsWhileTheFileIsRead()
    {
        constexpr int kFrames = 120;
        writeLongGif(kFrames);
        // Reading is held so the background reader stops after the first frame. This is static
        // state, so every path must release it later.
        IQComposedFrames::setReadingHeld(true);
        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles(paths({"long.gif"}), 0);
        QVERIFY(page->view()->hasAnimation());
        QCOMPARE(page->view()->currentFrameNumber(), 0);
        auto *seekBar = page->findChild<VideoSlider *>(QStringLiteral("seekBar"));
        QCOMPARE(seekBar->maximum(), kFrames - 1);
        // One reader is at work for this file.
        QCOMPARE(IQComposedFrames::readingNow(), 1);
        page->click("pauseButton");
        // The signal is emitted directly, as if the user dragged to the last frame, while that
        // frame has not been read yet.
        emit seekBar->sliderMovedX(kFrames - 1);
        QCOMPARE(page->view()->currentFrameNumber(), 0);
        IQComposedFrames::setReadingHeld(false);
        // Once released, the reader reaches frame 119 and the pending seek lands there. The label
        // shows 120.
        QTRY_COMPARE_WITH_TIMEOUT(page->view()->currentFrameNumber(), kFrames - 1,
                                  BrvTest::kEventTimeoutMs);
        QCOMPARE(page->label("positionLabel")->text(), QString::number(kFrames));
    }

    // Going back, picking another file or the page going ends the reading behind at once.
    void readingEndsWithThePage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back") << "back";
        QTest::newRow("another file") << "another file";
        QTest::newRow("the page goes") << "page goes";
    }
    void readingEndsWithThePage()
    {
        QFETCH(QString, how);
        writeLongGif(120);
        // The hold keeps the reader alive, so each way of leaving is measured while it is still
        // busy.
        IQComposedFrames::setReadingHeld(true);
        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles(paths({"long.gif", "photo.png"}), 0);
        QVERIFY(page->view()->hasAnimation());
        QCOMPARE(IQComposedFrames::readingNow(), 1);
        if (how == QLatin1String("back"))
            page->click("backButton");
        else if (how == QLatin1String("another file"))
            page->select(1);
        else
            page.reset();
        // Checked immediately, with no waiting: ending the reading must be synchronous.
        QCOMPARE(IQComposedFrames::readingNow(), 0);
        // Releases the static hold so later tests read normally.
        IQComposedFrames::setReadingHeld(false);
    }

    // A file picked after any number of Backs is read once: an unreadable one gets one box.
    void oneBoxForAnUnreadableFileAfterBack()
    {
        QVERIFY(ImageFixtures::writeBytes(path("nothing.png"), "no picture here\n"));
        auto page = shownPage();
        QVERIFY(page);
        int boxes = 0;
        // A timer polls for the active modal widget every 10 ms and answers it. This counts every
        // box, not only the first, so a second box on one pick would show up as 2.
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, page.get(), [&boxes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxes;
                box->button(QMessageBox::Ok)->click();
            }
        });
        answerer.start(10);
        for (int backs = 0; backs < 3; ++backs) {
            page->loadFiles(paths({"photo.png", "nothing.png"}), 0);
            // Reset after loadFiles so only boxes raised by picking the unreadable file are
            // counted.
            boxes = 0;
            page->select(1);
            QCOMPARE(boxes, 1);
            page->click("backButton");
        }
    }

    // Only the page writes its documents: a HEIC file found to hold several images is
    // recorded as animated when its sequence arrives, and plays with the bar.
    void heicSequenceIsRecordedAnimated()
    {
        // A multi-page TIFF written under a .heic name, with three pages from the first three
        // frame colours.
        QVERIFY(ImageFixtures::multiPageTiff(path("pages.heic"), kFrameColors.mid(0, 3), 16, 12));
        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles({path("pages.heic")}, 0);
        // The document's kind is checked as 2. The bar and a duration label of 3 follow, one per
        // page written.
        QCOMPARE(page->documentAt(0)->kind(), 2);
        QVERIFY(page->playbackBarShown());
        QCOMPARE(page->label("durationLabel")->text(), QStringLiteral("3"));
    }

    // The page goes while a large photo is read for display: from inside the waiting loop,
    // or after a quit ended every loop; or a quit is followed by emptying the list. The page
    // ends the reader before its documents go, and what the reader sent meanwhile never
    // arrives.
    void endsTheReaderWhileAStillIsRead_data()
    {
        QTest::addColumn<bool>("quitFirst");
        QTest::addColumn<bool>("readerDone");
        QTest::addColumn<bool>("destroyPage");
        QTest::newRow("the page goes inside the waiting loop") << false << false << true;
        QTest::newRow("a quit, then the page goes") << true << false << true;
        QTest::newRow("a quit, then the list is emptied") << true << false << false;
        // Its still is on the way to the page, naming the document.
        QTest::newRow("a quit, the reader ends, the list is emptied") << true << true << false;
    }
    void endsTheReaderWhileAStillIsRead()
    {
        QFETCH(bool, quitFirst);
        QFETCH(bool, readerDone);
        QFETCH(bool, destroyPage);
        const QString large = path("large.jpg");
        // 6000 x 4000 noise at JPEG quality 95 is slow enough to decode that the page enters a
        // waiting loop with its reader still running. It is written once and then reused.
        if (!QFile::exists(large))
            QVERIFY(BrvTest::noiseImage(6000, 4000).save(large, "JPEG", 95));
        onlyModules(true);
        auto page = shownPage();
        QVERIFY(page);
        page->applyBox()->setChecked(true);

        // QPointer, so the test can see whether the page deleted its worker thread.
        QPointer<QThread> worker;
        bool runningInTheLoop = false;
        // Runs inside the page's waiting loop. It captures the worker while it runs, then either
        // ends every loop with a quit or destroys the page from inside the loop.
        BrvTest::answerNextModal([&](QWidget *) {
            worker = page->workerThread();
            runningInTheLoop = worker && worker->isRunning();
            if (quitFirst)
                QCoreApplication::exit(0);
            else
                page.reset();
        });
        page->loadFiles({large}, 0);
        // Proves the callback ran while the worker was still running.
        QVERIFY(runningInTheLoop);
        if (quitFirst) {
            QVERIFY(worker);
            if (readerDone)
                QVERIFY(worker->wait(60000));
            if (destroyPage)
                page.reset();
            else
                page->clearFileList();
            // The quit must be recorded so BrvTest::takeQuitRequest reports it, and it must not be
            // lost inside the page.
            QVERIFY(BrvTest::takeQuitRequest());
        }
        // In every row the worker thread object is deleted.
        QVERIFY(worker.isNull());
        QCOMPARE(!page, destroyPage);
        // The wait lets anything the reader posted arrive. A cleared page must still show nothing
        // afterwards.
        QTest::qWait(100);
        if (page) {
            QVERIFY(!page->workerThread());
            QVERIFY(page->image().isNull());
            QVERIFY(!page->view()->hasImage());
            QCOMPARE(page->label("nameLabel")->text(), QString());
        }
    }

    // The export dialog lives on the stack of the export; a page that goes while it is open
    // leaves it there, and nothing is written.
    void pageGoesWhileItsExportDialogIsOpen()
    {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // The export dialog's folder is a temporary one, so any file written by mistake is found
        // below.
        IQSettings::instance()->setLastSaveDir(out.path());
        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles({path("photo.png")}, 0);
        QPointer<QWidget> dialog;
        // Inside the dialog's modal loop the page is destroyed while the dialog is still open.
        BrvTest::answerNextModal([&](QWidget *modal) {
            dialog = qobject_cast<IQExportDialog *>(modal);
            page.reset();
        });
        // The button is taken before the click because page is null once click returns.
        QPushButton *exportButton = page->child<QPushButton>("exportButton");
        exportButton->click();
        // Set back right away so a failing check below does not leave the setting pointing at the
        // temporary folder.
        IQSettings::instance()->setLastSaveDir(QString());
        QVERIFY(!page);
        QVERIFY(dialog.isNull());
        QTest::qWait(100);
        // The wait lets any deferred work run; the folder must still be empty.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
    }

    void screenshots()
    {
        // A scene with a sun and a ground strip, so the screenshot shows a picture rather than a
        // plain gradient.
        QImage photo = BrvTest::gradientImage(1200, 800);
        {
            QPainter painter(&photo);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(240, 200, 80));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPoint(880, 220), 120, 120);
            painter.setBrush(QColor(40, 90, 60));
            painter.drawRect(0, 560, 1200, 240);
        }
        QVERIFY(photo.save(path("holiday.jpg"), "JPEG", 90));
        QVERIFY(ImageFixtures::gifWithFrames(path("banner.gif"),
                                             {QColor(200, 80, 60), QColor(60, 140, 200),
                                              QColor(90, 170, 90), QColor(220, 190, 70)},
                                             {300, 300, 300, 300}, 480, 320));

        auto page = shownPage();
        QVERIFY(page);
        page->loadFiles(paths({"holiday.jpg", "banner.gif", "photo.png", "a.png"}), 0);
        // Thumbnails are finished and delivered first, so the strip in the screenshot carries
        // icons.
        page->pool().waitForDone();
        QCoreApplication::sendPostedEvents();
        BrvTest::saveScreenshot(page.get(), QStringLiteral("viewer-page-photo"));

        page->select(1);
        // Waits until the position label is filled, so the animation has started before the
        // screenshot.
        QTRY_VERIFY_WITH_TIMEOUT(!page->label("positionLabel")->text().isEmpty(), BrvTest::kEventTimeoutMs);
        QVERIFY(page->view()->isPlaying());
        BrvTest::saveScreenshot(page.get(), QStringLiteral("viewer-page-animation"));
    }
};

// Builds the application object and runs each private slot in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_EditingFrame)
#include "tst_editingframe.moc"
