/*
 * Shows the dialogs for opening images, saving images or GIFs and choosing folders, and checks a
 * source file before it is read. checkSource runs three checks in order and stops at the first
 * failure: the file must be a regular file and not a cut-short bitmap, an extended WebP's claimed
 * canvas must pass IQImageUtils::isWithinLimits, and so must the size the image reader reports.
 * The save dialog keeps its default suffix matched to the chosen filter through the two parallel
 * lists of filters and suffixes. The remaining helpers test a path's type by suffix or MIME type,
 * build filter strings, and pick a file name that does not exist yet.
 */
#include "documents/IQFileUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QSet>
#include <QtEndian>

#include <cstdlib>

#include "imaging/IQImageUtils.h"

namespace {

// Looks the text up in the "QObject" translation context, so keys such as "IDS_SAVE_FILE" need
// their translations there.
QString trObject(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// QFileInfo::suffix takes only the part after the last dot, so "a.tar.HEIC" matches "heic". A name
// without a dot has an empty suffix and matches nothing.
bool suffixIn(const QString &path, std::initializer_list<const char *> suffixes)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const char *s : suffixes) {
        if (suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// *dir is written whatever the dialog returns, as an empty string when nothing was selected. Only
// the returned code tells whether a folder was chosen.
int runFolderDialog(QWidget *parent, QString *dir, const QString &title, const QString &startDir)
{
    QFileDialog dialog(parent, title, QString(), QString());
    if (!startDir.isEmpty())
        dialog.setDirectory(startDir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const int result = dialog.exec();
    if (dir)
        *dir = dialog.selectedFiles().value(0);
    return result;
}

// Parallel to kSaveImageSuffixes: the filter at index i saves with the suffix at index i, so "JPEG
// Image (*.jpeg *.jpg)" gets "jpg". A filter added here needs its suffix at the same index.
const QStringList kSaveImageFilters = {
    QStringLiteral("JPEG Image (*.jpeg *.jpg)"), QStringLiteral("PNG image (*.png)"),
    QStringLiteral("Windows BMP image (*.bmp)"), QStringLiteral("GIF image (*.gif)"),
    QStringLiteral("Webp image (*.webp)")};
const QStringList kSaveImageSuffixes = {QStringLiteral("jpg"), QStringLiteral("png"),
                                        QStringLiteral("bmp"), QStringLiteral("gif"),
                                        QStringLiteral("webp")};

// The bitmap file header, then an info header: the old 12-byte core header, or one of 40
// bytes or more whose first 20 bytes run up to the compression field.
constexpr int kFileHeaderLength = 14;
constexpr int kCoreHeaderLength = 12;
constexpr int kInfoHeaderStart = 20;
// The compression codes under which rows are stored as they are, so their length follows from the
// header alone.
constexpr quint32 kUncompressed = 0;
constexpr quint32 kBitFields = 3;
constexpr quint32 kAlphaBitFields = 6;

// True for a bitmap whose file ends before its pixel offset, or, for rows stored as they are,
// before its last row. Qt's reader reports such a file as read and leaves the rows it never
// reached as the memory held them.
bool isTruncatedBitmap(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // 34 bytes reach through the compression field of an info header, which ends at offset 33.
    const QByteArray head = file.read(kFileHeaderLength + kInfoHeaderStart);
    if (!head.startsWith("BM"))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    // A file that starts with "BM" but is too short to hold the info header's length counts as cut
    // short.
    if (head.size() < kFileHeaderLength + 4)
        return true;
    const qint64 pixelOffset = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 infoLength = qFromLittleEndian<quint32>(bytes + kFileHeaderLength);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bitCount = 0;
    quint32 compression = kUncompressed;
    // The core header stores width, height and bit count as 16-bit fields and has no compression
    // field, so compression stays uncompressed.
    if (infoLength == kCoreHeaderLength) {
        if (head.size() < kFileHeaderLength + kCoreHeaderLength)
            return true;
        width = qFromLittleEndian<quint16>(bytes + 18);
        height = qFromLittleEndian<quint16>(bytes + 20);
        bitCount = qFromLittleEndian<quint16>(bytes + 24);
    } else {
        if (head.size() < kFileHeaderLength + kInfoHeaderStart)
            return true;
        width = qFromLittleEndian<qint32>(bytes + 18);
        height = std::llabs(qFromLittleEndian<qint32>(bytes + 22)); // negative: top-down rows
        bitCount = qFromLittleEndian<quint16>(bytes + 28);
        compression = qFromLittleEndian<quint32>(bytes + 30);
    }
    const qint64 fileLength = file.size();
    // This is checked before the compression, so a run-length bitmap that ends before its pixel
    // offset is also caught.
    if (pixelOffset > fileLength)
        return true;
    // Run-length rows have no length to check before decoding.
    if (compression != kUncompressed && compression != kBitFields
        && compression != kAlphaBitFields)
        return false;
    // Rows are padded to 4 bytes. For example, width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes. With height 2 the rows need 24 bytes, so a file holding 20 bytes past the offset
    // gives true.
    const qint64 rowLength = (width * bitCount + 31) / 32 * 4;
    // A width or height of zero needs no pixel bytes and gives false.
    return width > 0 && fileLength - pixelOffset < rowLength * height;
}

// The canvas that an extended WebP claims in its "VP8X" chunk; an invalid size for any other
// file. Qt's reader reserves the whole canvas of an animation as soon as it is asked anything
// about it, its size included, so the claim is read here first.
QSize claimedWebpCanvas(const QString &path)
{
    // "RIFF", a size, "WEBP", "VP8X", the chunk's size, flags and three reserved bytes, then
    // the canvas width and height less one, 24 bits each.
    constexpr int kCanvasOffset = 24;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    // The canvas fields take bytes 24 to 29. A shorter head is no extended WebP and gives an
    // invalid size.
    const QByteArray head = file.read(kCanvasOffset + 6);
    if (head.size() < kCanvasOffset + 6 || !head.startsWith("RIFF") || head.mid(8, 4) != "WEBP"
        || head.mid(12, 4) != "VP8X")
        return QSize();
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData()) + kCanvasOffset;
    // Reads a 24-bit little-endian value plus one. For example, the bytes 7F 02 00 give 639 + 1 =
    // 640.
    const auto side = [](const uchar *b) { return 1 + (b[0] | b[1] << 8 | b[2] << 16); };
    return QSize(side(bytes), side(bytes + 3));
}

} // namespace

namespace IQFileUtils {

SourceCheck checkSource(const QString &path)
{
    if (!QFileInfo(path).isFile() || isTruncatedBitmap(path))
        return SourceCheck::Unreadable;
    if (!IQImageUtils::isWithinLimits(claimedWebpCanvas(path)))
        return SourceCheck::TooLarge;
    // An empty format makes the reader find the format from the file itself.
    QImageReader reader(path, QByteArray());
    return IQImageUtils::isWithinLimits(reader.size()) ? SourceCheck::Readable
                                                       : SourceCheck::TooLarge;
}

bool isSupported(const QString &path)
{
    // The readers' types are asked for once: thousands of files are tested at a time, and the
    // plug-ins do not change while the program runs.
    static const QSet<QString> supported = [] {
        QSet<QString> types;
        const QList<QByteArray> mimes = QImageReader::supportedMimeTypes();
        for (const QByteArray &mime : mimes)
            types.insert(QString::fromLatin1(mime).toLower());
        return types;
    }();
    // Both sides are lower-cased, and the MIME type comes from the database's default match, which
    // may look at the file's content as well as its name.
    return supported.contains(QMimeDatabase().mimeTypeForFile(path).name().toLower());
}

// Only the suffix is tested, so a renamed file passes or fails by its name alone.
bool isHeic(const QString &path)
{
    return suffixIn(path, {"heic", "heif", "heics", "heifs"});
}

bool isRaw(const QString &path)
{
    return suffixIn(path, {"arw", "sr2", "srf", "nef", "dng", "orf", "crw", "cr2", "cr3"});
}

QString imageFileFilter(const QList<QByteArray> &formats)
{
    static const QSet<QString> kLeftOut = {
        QStringLiteral("xpm"),  QStringLiteral("xbm"),  QStringLiteral("ppm"),
        QStringLiteral("pgm"),  QStringLiteral("pbm"),  QStringLiteral("heic"),
        QStringLiteral("heif"), QStringLiteral("heics"), QStringLiteral("heifs"),
        QStringLiteral("ico"),  QStringLiteral("icns"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("cur"),  QStringLiteral("svg"),
        QStringLiteral("svgz"), QStringLiteral("tga")};
    // For example, the formats {"png", "JPEG", "tiff"} give "All Images (*.png *.jpeg *.jpg )".
    // Duplicate format names are not removed.
    QString filter = QStringLiteral("All Images (");
    for (const QByteArray &format : formats) {
        const QString name = QString::fromLatin1(format).toLower();
        if (kLeftOut.contains(name))
            continue;
        filter += QStringLiteral("*.") + name + QLatin1Char(' ');
        if (name == QLatin1String("jpeg"))
            filter += QStringLiteral("*.jpg ");
    }
    filter += QLatin1Char(')');
    return filter;
}

int getOpenImageFileNames(QWidget *parent, QStringList *files, const QString &startDir,
                          QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, trObject("Open File"), QString(),
                       imageFileFilter(QImageReader::supportedImageFormats()));
    if (!startDir.isEmpty())
        dialog.setDirectory(startDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    const int result = dialog.exec();
    // *files changes only when the dialog was accepted, so a cancel leaves the caller's list as it
    // was.
    if (result == QDialog::Accepted && files)
        *files = dialog.selectedFiles();
    return result;
}

int getExistingDirectory(QWidget *parent, QString *dir, const QString &startDir)
{
    // The title is a translation key looked up in the "QObject" context.
    return runFolderDialog(parent, dir, trObject("IDS_SELECT_FOLDER"), startDir);
}

int getFolder(QWidget *parent, QString *dir, const QString &startDir)
{
    return runFolderDialog(parent, dir, QString(), startDir);
}

QString openFileFilter()
{
    // The same string serves as the dialog's only filter and as its selected filter, so the two
    // always match.
    return QStringLiteral("(*.jpg *.jpeg *.png *.bmp )");
}

const QStringList &buildMimeList()
{
    // Built on the first call and returned by reference for the rest of the run.
    static const QStringList kMimeTypes = {QStringLiteral("image/jpeg"),
                                           QStringLiteral("image/png"),
                                           QStringLiteral("image/bmp")};
    return kMimeTypes;
}

bool isListedMimeType(const QString &mimeType)
{
    for (const QString &listed : buildMimeList()) {
        if (listed.compare(mimeType, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// For example, "photo.jpg" in "/out", where photo.jpg and photo_1.jpg exist, gives
// "/out/photo_2.jpg". The name splits at its last dot, so "a.tar.gz" numbers as "a.tar_1.gz". A
// trailing dot is dropped: "name." gives "/out/name". The loop returns at the first path that does
// not exist.
QString uniqueFilePath(const QString &fileName, const QString &folder)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
    const QString dotSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    const QString first = folder + QLatin1Char('/') + base + dotSuffix;
    if (!QFileInfo::exists(first))
        return first;
    for (int n = 1;; ++n) {
        // The arg call with several arguments replaces all three markers in one pass, so a '%'
        // inside the folder or base name is not expanded again.
        const QString candidate = QStringLiteral("%1/%2_%3").arg(folder, base, QString::number(n))
                                  + dotSuffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

int getOpenFiles(QWidget *parent, QStringList *files, const QString &startDir,
                 QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, trObject("Open File"), QString(), openFileFilter());
    dialog.selectNameFilter(openFileFilter());
    if (!startDir.isEmpty())
        dialog.setDirectory(startDir);
    dialog.setFileMode(mode);
    const int result = dialog.exec();
    // *files is written whatever the dialog returns.
    if (files)
        *files = dialog.selectedFiles();
    return result;
}

int getSaveGifFileName(QWidget *parent, QString *file, const QString &startDir)
{
    const QString filter = QStringLiteral("GIF image (*.gif)");
    QFileDialog dialog(parent, trObject("IDS_SAVE_FILE"), QString(), filter);
    dialog.selectNameFilter(filter);
    if (!startDir.isEmpty())
        dialog.setDirectory(startDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix must be known before the dialog runs, or a bare name would have none.
    dialog.setDefaultSuffix(QStringLiteral("gif"));
    const int result = dialog.exec();
    if (file)
        *file = dialog.selectedFiles().value(0);
    return result;
}

int getSaveImageFileName(QWidget *parent, QString *file, const QString &startDir,
                         const QString &selectedFilter)
{
    QFileDialog dialog(parent, trObject("IDS_SAVE_FILE"), QString(),
                       kSaveImageFilters.join(QStringLiteral(";;")));
    // selectedFilter must equal one of kSaveImageFilters exactly. Any other text falls back to the
    // first suffix, "jpg".
    const QString initial = selectedFilter.isEmpty() ? kSaveImageFilters.first() : selectedFilter;
    dialog.selectNameFilter(initial);
    if (!startDir.isEmpty())
        dialog.setDirectory(startDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto suffixFor = [](const QString &filter) {
        const int index = kSaveImageFilters.indexOf(filter);
        return kSaveImageSuffixes.value(index < 0 ? 0 : index);
    };
    dialog.setDefaultSuffix(suffixFor(initial));
    // Keeps the default suffix in step when the user changes the filter. The lambda holds the
    // dialog by reference, which the connection allows because its context is the dialog itself,
    // so the connection ends when the dialog does.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixFor](const QString &filter) {
                         dialog.setDefaultSuffix(suffixFor(filter));
                     });
    const int result = dialog.exec();
    // *file changes only when the dialog was accepted.
    if (result == QDialog::Accepted && file)
        *file = dialog.selectedFiles().value(0);
    return result;
}

} // namespace IQFileUtils
