/*
 * Drives an export from the editing page end to end. Each test loads a fixture into an
 * IQEditingFrame, presses its Export button, answers the IQExportDialog through
 * BrvTest::answerNextModal, then checks the folder, the settings file and what RoadWatcher saw.
 * RoadWatcher is installed on qApp around each export, so it sees every message box and batch
 * progress dialog shown while the export runs. initTestCase writes the fixtures once into the
 * shared folder dir. init resets the batch record and the remembered save folder, so each test
 * starts from the same settings.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "BrvTest.h"
#include "FindNamed.h"
#include "IQBatchProgressDialog.h"
#include "settings/IQBatchSettings.h"
#include "imaging/IQConvertEngine.h"
#include "IQEditingFrame.h"
#include "IQExportDialog.h"
#include "documents/IQImageFile.h"
#include "settings/IQSettings.h"
#include "ImageFixtures.h"
#include "ImageViewerV2.h"

using BrvTest::findNamed;

namespace {

// What the road showed besides the export dialog: the progress dialog and the warnings.
class RoadWatcher : public QObject
{
public:
    // Counts the shows of a QMessageBox; warningText holds the text of the most recent one.
    int warnings = 0;
    QString warningText;
    // progressMaximum stays -1 until a batch progress dialog has been shown.
    int progressShown = 0;
    int progressMaximum = -1;
    // Only ever set, never cleared, so one early hide during the export is enough to fail the
    // checks that read it.
    bool hiddenBeforeTheEnd = false;

protected:
    // Installed on qApp, this filter sees events for every object in the application. Returning
    // false lets each event still reach its target.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                ++warnings;
                warningText = box->text();
                // The Ok click is queued with the box as its context object. It runs after the
                // Show has been handled, and it is dropped if the box has already been destroyed
                // by then.
                QTimer::singleShot(0, box, [box]() { box->button(QMessageBox::Ok)->click(); });
            } else if (auto *progress = qobject_cast<IQBatchProgressDialog *>(watched)) {
                // Escape, the maximum and any close request leave it up until the worker ends.
                ++progressShown;
                // The maximum is read when the dialog is shown. One exported photo gives 1, as
                // defaultsKeepTheSource expects.
                progressMaximum = progress->maximum();
                // The key press is delivered synchronously, so isVisible on the next line already
                // reflects whatever Escape did to the dialog.
                QTest::keyClick(progress, Qt::Key_Escape);
                hiddenBeforeTheEnd = hiddenBeforeTheEnd || !progress->isVisible();
            }
        } else if (event->type() == QEvent::Hide) {
            // A hide that comes while isFinished() is still false counts as leaving too early. The
            // hide after the worker ends leaves the flag as it was.
            if (auto *progress = qobject_cast<IQBatchProgressDialog *>(watched))
                hiddenBeforeTheEnd = hiddenBeforeTheEnd || !progress->isFinished();
        }
        return false;
    }
};

// Reads a key straight from the INI file that IQSettings uses. An invalid QVariant means the key
// is not in that file.
QVariant stored(const QString &key)
{
    QSettings raw(IQSettings::instance()->fileName(), QSettings::IniFormat);
    return raw.value(key);
}

} // namespace

class tst_ExportRoad : public QObject
{
    Q_OBJECT

private:
    // Holds the fixtures written in initTestCase for every test; the folder is removed when the
    // test object goes.
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Presses Export on the page and answers its dialog with the given steps.
    static bool exportWith(IQEditingFrame &page, const std::function<void(IQExportDialog *)> &set,
                           bool accept)
    {
        // Stays false unless the modal that appears is an IQExportDialog. Any other modal is
        // closed, and the caller's QVERIFY on the result then fails.
        bool answered = false;
        BrvTest::answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<IQExportDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            answered = true;
            // A null step leaves every control of the dialog at the value it opened with.
            if (set)
                set(dialog);
            // With accept the convert button starts the export; otherwise the cancel button closes
            // the dialog.
            findNamed<QPushButton>(dialog, accept ? "convertButton" : "cancelButton")->click();
        });
        // The handler is registered before this click because the click is what opens the dialog
        // it answers.
        findNamed<QPushButton>(&page, "exportButton")->click();
        // The worker goes by deleteLater once it has finished.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return answered;
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Brivane WebP"));
        // The warning text compared later, "Failed to export file.", is the English string, so the
        // English translation must be loaded.
        QVERIFY(BrvTest::loadEnglishTranslation());
        QVERIFY(dir.isValid());
        // Four frames of 100 each at 64 x 48, used where playback or a chosen frame matters.
        QVERIFY(ImageFixtures::gifWithFrames(path("anim.gif"),
                                             {Qt::red, Qt::green, Qt::blue, Qt::yellow},
                                             {100, 100, 100, 100}, 64, 48));
        // 1001 is not a multiple of 4, so a widened display copy written instead of the file would
        // show up as a size mismatch.
        QVERIFY(BrvTest::gradientImage(1001, 70).save(path("photo.jpg"), "JPEG"));
        QVERIFY(BrvTest::gradientImage(10, 10).save(path("tiny.png")));
    }

    // The record and the remembered folder live for the whole run, so they are reset here. An
    // empty save folder makes the dialog open on the document's folder.
    void init()
    {
        *IQBatchSettings::instance() = IQBatchSettings();
        IQSettings::instance()->setLastSaveDir(QString());
    }

    void cancelWhilePlayingWritesNothing()
    {
        // The whole settings file is emptied, so the quality keys checked at the end can only be
        // present if cancelling wrote them.
        QSettings(IQSettings::instance()->fileName(), QSettings::IniFormat).clear();
        IQEditingFrame page;
        page.show();
        page.loadFiles({path("anim.gif")}, 0);
        auto *view = page.findChild<ImageViewerV2 *>();
        // Playback starts after loading, not within loadFiles, so the test waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(view->isPlaying(), BrvTest::kEventTimeoutMs);
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        // Opening the dialog pauses playback. After the 300 ms wait, three frame delays of 100 ms
        // have passed, so a restart would have been caught.
        QVERIFY(exportWith(page, nullptr, false));
        QVERIFY(!view->isPlaying());
        QTest::qWait(300);
        QVERIFY(!view->isPlaying());
        // Compared with the listing taken before the export, this shows that cancel added no file
        // beside the source.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QVERIFY(!stored(QStringLiteral("/batch/quality")).isValid());
        QVERIFY(!stored(QStringLiteral("/batch/webpquality")).isValid());
    }

    // The dialog opens on the folder of the last export while that folder is there, and on the
    // document's own folder otherwise.
    void startFolder_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("opensOnRemembered");
        QTest::newRow("nothing remembered") << false << false << false;
        QTest::newRow("remembered folder") << true << false << true;
        QTest::newRow("remembered folder deleted since") << true << true << false;
    }
    void startFolder()
    {
        QFETCH(bool, remembered);
        QFETCH(bool, deleted);
        QFETCH(bool, opensOnRemembered);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // The folder name contains a space.
        const QString folder = out.filePath(QStringLiteral("last export"));
        QVERIFY(QDir().mkpath(folder));
        if (remembered)
            IQSettings::instance()->setLastSaveDir(folder);
        // In this row the setting still names the folder, but the folder is gone.
        if (deleted)
            QVERIFY(QDir(folder).removeRecursively());

        IQEditingFrame page;
        page.show();
        page.loadFiles({path("photo.jpg")}, 0);
        QString shown;
        QVERIFY(exportWith(page,
                           [&shown](IQExportDialog *dialog) {
                               shown = findNamed<QLineEdit>(dialog, "outputEdit")->text();
                           },
                           false));
        // Without a usable remembered folder, the dialog shows dir.path(), the folder that holds
        // photo.jpg.
        QCOMPARE(shown, opensOnRemembered ? folder : dir.path());
        // The remembered folder is only passed over, never forgotten.
        QCOMPARE(IQSettings::instance()->lastSaveDir(), remembered ? folder : QString());
    }

    // With the defaults a photo is written beside itself under a free numbered name, at its
    // own size; the qualities chosen are kept and success shows nothing.
    void defaultsKeepTheSource()
    {
        IQEditingFrame page;
        page.show();
        page.loadFiles({path("photo.jpg")}, 0);
        const QByteArray source = BrvTest::fileContents(path("photo.jpg"));
        RoadWatcher watcher;
        qApp->installEventFilter(&watcher);
        QVERIFY(exportWith(page,
                           [](IQExportDialog *dialog) {
                               // This is the value expected in /batch/quality once the export is
                               // done.
                               findNamed<QSlider>(dialog, "qualitySlider")->setValue(66);
                           },
                           true));
        qApp->removeEventFilter(&watcher);

        // The source file stays byte for byte as it was.
        QCOMPARE(BrvTest::fileContents(path("photo.jpg")), source);
        // photo.jpg is already taken beside the source, so the first free numbered name is
        // photo_1.jpg.
        QCOMPARE(QImage(path("photo_1.jpg")).size(), QSize(1001, 70));
        QCOMPARE(stored(QStringLiteral("/batch/quality")).toInt(), 66);
        // The WebP quality was not touched in the dialog, yet it is written too, with 90 as the
        // test expects after init reset the record.
        QCOMPARE(stored(QStringLiteral("/batch/webpquality")).toInt(), 90);
        QCOMPARE(watcher.warnings, 0);
        // One file gives one progress dialog with a maximum of 1, and the Escape sent by the
        // watcher did not close it early.
        QCOMPARE(watcher.progressShown, 1);
        QCOMPARE(watcher.progressMaximum, 1);
        QVERIFY(!watcher.hiddenBeforeTheEnd);
        // No QProgressDialog is left as a child of the page after the export.
        QVERIFY(page.findChildren<QProgressDialog *>().isEmpty());
    }

    void failureIsShownOnce()
    {
        QTemporaryDir out;
        // The remembered folder is empty, so the final check sees only what this export leaves.
        IQSettings::instance()->setLastSaveDir(out.path());
        IQEditingFrame page;
        page.show();
        page.loadFiles({path("tiny.png")}, 0);
        RoadWatcher watcher;
        qApp->installEventFilter(&watcher);
        // GIF refuses a canvas this small.
        QVERIFY(exportWith(page,
                           [](IQExportDialog *dialog) {
                               findNamed<QComboBox>(dialog, "formatComboBox")->setCurrentIndex(3);
                           },
                           true));
        qApp->removeEventFilter(&watcher);
        // The failure is reported by exactly one message box.
        QCOMPARE(watcher.warnings, 1);
        QCOMPARE(watcher.warningText, QStringLiteral("Failed to export file."));
        QVERIFY(!watcher.hiddenBeforeTheEnd);
        // A failed export leaves no file behind.
        QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
    }

    // An animation one of whose frames cannot be decoded is not exported: the failure is
    // shown once and the folder stays empty.
    void undecodableFrameIsShownAsAFailure_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("format"); // index in the format list of that option
        QTest::newRow("animation as GIF") << 2 << 0;
        QTest::newRow("animation as WEBP") << 2 << 1;
        QTest::newRow("all frames as PNG") << 1 << 1;
    }
    void undecodableFrameIsShownAsAFailure()
    {
        QFETCH(int, option);
        QFETCH(int, format);
        QTemporaryDir out;
        IQSettings::instance()->setLastSaveDir(out.path());
        // Frame index 2, the third of four, is the one made undecodable.
        QVERIFY(ImageFixtures::gifWithUndecodableFrame(path("broken.gif"),
                                                       {Qt::red, Qt::green, Qt::blue, Qt::yellow},
                                                       {100, 100, 100, 100}, 64, 48, 2));
        IQEditingFrame page;
        page.show();
        page.loadFiles({path("broken.gif")}, 0);
        RoadWatcher watcher;
        qApp->installEventFilter(&watcher);
        QVERIFY(exportWith(page,
                           [option, format](IQExportDialog *dialog) {
                               findNamed<QComboBox>(dialog, "optionComboBox")
                                   ->setCurrentIndex(option);
                               findNamed<QComboBox>(dialog, "formatComboBox")
                                   ->setCurrentIndex(format);
                           },
                           true));
        qApp->removeEventFilter(&watcher);
        QCOMPARE(watcher.warnings, 1);
        QCOMPARE(watcher.warningText, QStringLiteral("Failed to export file."));
        // Hidden entries are listed too, so an unfinished temporary file would fail the
        // comparison.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden
                                            | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The page shows converted frames while Apply is ticked; the export runs the modules
    // once over the frame as the file holds it.
    void applyOnAnAnimationFrameRunsTheModulesOnce()
    {
        // A watermark text makes the modules change the pixels visibly, so running them twice
        // would differ from running them once.
        IQBatchSettings *record = IQBatchSettings::instance();
        record->text = QStringLiteral("W");
        record->textColor = Qt::white;
        record->textPixelSize = 14;
        record->textPosition = IQWatermarkPosition::TopLeft;
        QTemporaryDir out;
        IQSettings::instance()->setLastSaveDir(out.path());

        IQEditingFrame page;
        page.show();
        // Apply is ticked before loading, so the page shows converted frames from the start.
        findNamed<QCheckBox>(&page, "applyCheckBox")->setChecked(true);
        page.loadFiles({path("anim.gif")}, 0);
        auto *view = page.findChild<ImageViewerV2 *>();
        // Stepping a frame stops playback and fixes which frame is on show.
        findNamed<QPushButton>(&page, "nextFrameButton")->click();
        QVERIFY(!view->isPlaying());
        const int frame = view->currentFrameNumber();

        QVERIFY(exportWith(page,
                           [](IQExportDialog *dialog) {
                               findNamed<QComboBox>(dialog, "formatComboBox")->setCurrentIndex(1);
                           },
                           true));
        QImageReader reader(path("anim.gif"));
        QImage raw;
        // Reads frames 0 through frame in sequence; raw ends up as the frame on show, taken
        // straight from the file.
        for (int i = 0; i <= frame; ++i)
            raw = reader.read();
        // The modules run once over the raw frame. If the export had converted the page's already
        // converted image, the result would not match.
        const QImage once = IQConvertEngine(record)
                                .process(raw)
                                .convertToFormat(QImage::Format_ARGB32);
        // The name comes from the document's base name, and format index 1 in this list writes
        // PNG.
        const QImage written = QImage(out.filePath(QStringLiteral("anim.png")))
                                   .convertToFormat(QImage::Format_ARGB32);
        // Sizes are compared first, so a mismatch is reported as such rather than as unequal
        // pixels.
        QCOMPARE(written.size(), once.size());
        QVERIFY(written == once);
    }
};

QTEST_MAIN(tst_ExportRoad)
#include "tst_exportroad.moc"
