/*
 * Helpers shared by the program's Qt tests: file and folder snapshots, pixel and layout checks,
 * generated images, process memory, application setup, and driving modal dialogs. The dialog
 * helpers work through timers. pollForModal checks the active modal widget every 20 ms from
 * whatever loop is running, and clickAndReadWarning queues its check before the click that opens a
 * message box. takeQuitRequest spends a pending quit, and callAndWait runs work on an object's
 * thread and blocks until it finishes.
 */
#include "BrvTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QEventLoop>
#include <QMessageBox>
#include <QFont>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <condition_variable>
#include <memory>
#include <mutex>

#include <sys/resource.h>

namespace BrvTest {

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives one line per file, sorted by name, with hidden and system files but no folders: the name,
// the modification time in ms and the SHA-256 of the contents. Two snapshots differ if any file
// was added, removed, rewritten or touched.
QStringList folderState(const QString &folder)
{
    QStringList state;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QByteArray digest =
            QCryptographicHash::hash(fileContents(entry.filePath()), QCryptographicHash::Sha256);
        state.append(QStringLiteral("%1 %2 %3").arg(
            entry.fileName(), QString::number(entry.lastModified().toMSecsSinceEpoch()),
            QString::fromLatin1(digest.toHex())));
    }
    return state;
}

// Compares red, green and blue, each within tolerance, and ignores alpha.
bool isNear(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Returns the bounding box of every pixel that differs from the background. With a fully
// transparent background any nonzero alpha counts; otherwise a pixel counts unless its ARGB
// matches exactly. A blank image gives a null rectangle.
QRect inkRect(const QImage &image, const QColor &background)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const bool transparent = background.alpha() == 0;
    QRect ink;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const bool blank = transparent ? qAlpha(line[x]) == 0 : line[x] == background.rgba();
            if (!blank)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Returns the peak resident size of this process, which Linux reports in ru_maxrss as KiB. If
// getrusage fails, the zeroed struct gives 0.
qint64 peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString sourceDir()
{
    // Empty when the variable is unset.
    return qEnvironmentVariable("BRV_SOURCE_DIR");
}

bool loadEnglishTranslation()
{
    // The pointer is kept after the first success, so later calls return true without loading
    // again. A failed load deletes its translator and lets the next call try again. qApp owns the
    // installed translator.
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto t = std::make_unique<QTranslator>(qApp);
    if (!t->load(QStringLiteral(":/qm/language_en.qm")))
        return false;
    translator = t.release();
    return QCoreApplication::installTranslator(translator);
}

void applyDarkStyle()
{
    QFile file(QStringLiteral(":/qss/psblack.css"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString sheet = QString::fromLatin1(file.readAll());
    // The palette's base colour is read from seven characters at offset 20 of the sheet and set
    // before the sheet itself. If the resource is missing, nothing changes.
    qApp->setPalette(QPalette(QColor(sheet.mid(20, 7))));
    qApp->setStyleSheet(sheet);
}

void useProgramFont()
{
    QFont font(QStringLiteral("Arial"));
    // A pixel size keeps text metrics independent of the screen's DPI.
    font.setPixelSize(13);
    QApplication::setFont(font);
}

namespace {

// Polls for the next visible modal widget that `wanted` accepts and hands it to `answer`; the
// timer lives on `owner`, so the poll ends with it.
void pollForModal(QObject *owner, std::function<QWidget *(QWidget *)> wanted,
                  std::function<void(QWidget *)> answer, int timeoutMs)
{
    // The connected lambda is not mutable, so the tick count lives in a shared int. Time is
    // counted in ticks, not wall time, so a stalled loop stretches the timeout. The timer stops
    // before answer runs, so a modal that the answer opens is not picked up by this same poll.
    auto *timer = new QTimer(owner);
    auto elapsed = std::make_shared<int>(0);
    constexpr int kPollMs = 20;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, wanted, answer, elapsed, timeoutMs]() {
        *elapsed += kPollMs;
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *found = modal && modal->isVisible() ? wanted(modal) : nullptr;
        if (found) {
            timer->stop();
            timer->deleteLater();
            answer(found);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(kPollMs);
}

} // namespace

void answerNextModal(std::function<void(QWidget *)> answer, int timeoutMs)
{
    // Takes any visible modal. The timer belongs to the application, so polling goes on until it
    // answers or times out.
    pollForModal(qApp, [](QWidget *modal) { return modal; }, answer, timeoutMs);
}

// Other modals are skipped and polling continues; destroying context ends the poll.
void answerNextMessageBox(QObject *context, std::function<void(QMessageBox *)> answer,
                          int timeoutMs)
{
    pollForModal(
        context, [](QWidget *modal) -> QWidget * { return qobject_cast<QMessageBox *>(modal); },
        [answer](QWidget *box) { answer(static_cast<QMessageBox *>(box)); }, timeoutMs);
}

// Returns true and spends the request when a quit was asked for while no loop was running.
// Otherwise the probe's own timer ends it with 1 and nothing changes.
bool takeQuitRequest()
{
    // A pending quit makes a new event loop return -1 at once instead of running.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe]() { probe.exit(1); });
    if (probe.exec() != -1)
        return false;
    // The application's own loop starts by forgetting a pending quit.
    QTimer::singleShot(0, qApp, []() { QCoreApplication::exit(0); });
    // Runs until the queued exit, after which no quit is pending.
    QCoreApplication::exec();
    return true;
}

QString clickAndReadWarning(QWidget *dialog, QAbstractButton *button)
{
    QString text;
    // Queued before the click, this check runs the next time events are processed, which is inside
    // the box's loop when the click opens a modal box. The title and button checks overwrite the
    // text, so the last failing check wins; the box is then closed through its OK button.
    QTimer::singleShot(0, dialog, [&text]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        if (box->windowTitle() != QApplication::applicationDisplayName())
            text = QStringLiteral("wrong title: ") + box->windowTitle();
        if (box->standardButtons() != QMessageBox::Ok)
            text = QStringLiteral("not an OK box");
        box->button(QMessageBox::Ok)->click();
    });
    button->click();
    // Empty when no message box was active at the time.
    return text;
}

void acceptFileDialog(QFileDialog *dialog, const QString &folder, const QString &typedName)
{
    dialog->setDirectory(folder);
    // The name box, not selectFile(): a visible dialog leaves a focused name box alone.
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(typedName);
    // If the accept leaves the dialog open, the reject closes it so the test does not wait on it.
    static_cast<QDialog *>(dialog)->accept();
    if (dialog->isVisible())
        dialog->reject();
}

void answerNextFileDialog(const QString &folder, const QStringList &names)
{
    answerNextModal([folder, names](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        if (names.isEmpty()) {
            dialog->reject();
            return;
        }
        QStringList quoted;
        for (const QString &name : names)
            quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        acceptFileDialog(dialog, folder, quoted.join(QLatin1Char(' ')));
    });
}

// Red rises from 0 to 255 left to right and green top to bottom, while blue is (x + y) mod 256.
// qMax keeps one-pixel sizes from dividing by zero. The image is built as ARGB32 and converted
// only when another format is asked for.
QImage gradientImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / qMax(1, width - 1), y * 255 / qMax(1, height - 1),
                           (x + y) % 256);
    }
    return format == QImage::Format_ARGB32 ? image : image.convertToFormat(format);
}

QImage noiseImage(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A zero seed is taken as 1. Each pixel uses the low 24 bits of the next value from nextRandom
    // and is fully opaque.
    quint32 state = seed ? seed : 1;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (nextRandom(state) & 0x00FFFFFFu);
    }
    return image;
}

QImage solidImage(int width, int height, const QColor &color, QImage::Format format)
{
    // The fill happens in the requested format, so the colour is stored as that format holds it.
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position is derived from the widget, and sendEvent delivers the event at once
    // without going through the event queue.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos.toPoint()), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

QColor grabbedColor(QWidget *widget, const QPoint &pos)
{
    // Renders the widget off screen; a point outside the rendered image gives an invalid colour.
    const QImage image = widget->grab().toImage();
    return image.valid(pos) ? QColor(image.pixel(pos)) : QColor();
}

namespace {

// A widget is checked only if it has an object name not starting with qt_, is not a window itself,
// lives in root's window and is visible relative to root.
bool laidOut(const QWidget *widget, const QWidget *root)
{
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !widget->isWindow()
           && widget->window() == root->window() && widget->isVisibleTo(root);
}

QString describe(const QWidget *widget, const QRect &rect)
{
    return QStringLiteral("%1 at %2,%3 %4 x %5")
        .arg(widget->objectName())
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

// Returns the first fault found as text, or an empty string if there is none. A fault is a checked
// descendant whose rectangle, mapped into root, is not inside root, or one that overlaps a checked
// sibling. Overlaps are compared in the shared parent's coordinates, so only siblings are tested
// against each other.
QString layoutFault(QWidget *root)
{
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!laidOut(widget, root))
            continue;
        const QRect inRoot(widget->mapTo(root, QPoint(0, 0)), widget->size());
        if (!root->rect().contains(inRoot))
            return describe(widget, inRoot) + QStringLiteral(" reaches outside ")
                   + describe(root, root->rect());
        const QList<QWidget *> siblings =
            widget->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *sibling : siblings) {
            if (sibling != widget && laidOut(sibling, root)
                && sibling->geometry().intersects(widget->geometry()))
                return describe(widget, widget->geometry()) + QStringLiteral(" overlaps ")
                       + describe(sibling, sibling->geometry());
        }
    }
    return QString();
}

// Does nothing unless the variable names a folder. Otherwise it creates the folder and saves
// name.png there, replacing any earlier file of that name.
void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("BRV_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Queues call on the thread that context lives in and blocks until it has run. The state is shared
// so it outlives whichever side finishes last. The caller must not be on context's thread, because
// that loop could not run the call while it waits.
void callAndWait(QObject *context, std::function<void()> call)
{
    struct Done
    {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    };
    const auto state = std::make_shared<Done>();
    QMetaObject::invokeMethod(
        context,
        [state, call = std::move(call)] {
            call();
            const std::lock_guard<std::mutex> held(state->lock);
            state->done = true;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> held(state->lock);
    // The predicate covers spurious wakeups and a call that finishes before the wait starts.
    state->changed.wait(held, [&] { return state->done; });
}

} // namespace BrvTest
