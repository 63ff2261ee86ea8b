#include "writers/IQSavingHeler.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries for a free name of the temporary link before it gives up.
constexpr int kLinkAttempts = 16;
constexpr int kRandomCharacters = 6;

// A name beside the target, of the target's name cut to leave room for a dot and six random
// characters within the longest name a folder takes.
QByteArray besideTarget(const QString &target)
{
    const QFileInfo info(target);
    QString name = info.fileName();
    while (!name.isEmpty() && QFile::encodeName(name).size() > NAME_MAX - 1 - kRandomCharacters)
        name.chop(1);
    static const char kCharacters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray random(kRandomCharacters, 'x');
    for (char &c : random)
        c = kCharacters[QRandomGenerator::global()->bounded(int(sizeof kCharacters - 1))];
    return QFile::encodeName(info.path() + QLatin1Char('/') + name) + '.' + random;
}

} // namespace

QImage IQSavingHeler::letterbox(int width, int height, const QImage &image)
{
    QImage canvas(width, height, QImage::Format_RGBA8888);
    if (canvas.isNull())
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(canvas.rect(), QBrush(Qt::black, Qt::SolidPattern));
    painter.drawImage(QPoint((width - image.width()) / 2, (height - image.height()) / 2), image);
    painter.end();
    return canvas;
}

void IQSavingHeler::fitToCanvas(QImage &frame, int width, int height)
{
    if (frame.width() == width && frame.height() == height)
        return;
    frame = letterbox(width, height, frame.scaledToWidth(width, Qt::SmoothTransformation));
}

bool IQSavingHeler::commitFile(QSaveFile &file)
{
    struct stat status;
    if (!file.flush() || file.error() != QFileDevice::NoError || file.handle() < 0
        || fstat(file.handle(), &status) != 0 || status.st_nlink != 0)
        return file.commit();
    // Qt would link it in under the target's name and six more characters, which a name of
    // the longest length has no room for.
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(file.handle());
    const QByteArray target = QFile::encodeName(file.fileName());
    bool linked = linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                         AT_SYMLINK_FOLLOW)
                  == 0;
    for (int attempt = 0; !linked && errno == EEXIST && attempt < kLinkAttempts; ++attempt) {
        const QByteArray beside = besideTarget(file.fileName());
        if (linkat(AT_FDCWD, source.constData(), AT_FDCWD, beside.constData(), AT_SYMLINK_FOLLOW)
            != 0)
            continue;
        // rename() replaces the target in one step, so readers never see half a file.
        linked = std::rename(beside.constData(), target.constData()) == 0;
        if (!linked)
            unlink(beside.constData());
        break;
    }
    // The file has its name now, or is dropped with its descriptor.
    file.cancelWriting();
    return linked;
}
