#include "documents/IQGifFrames.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "imaging/IQImageUtils.h"

namespace {

// What the reader paints for "transparent", and for an index past the end of the colour table:
// no alpha, and white where the canvas has none.
constexpr QRgb kTransparent = 0x00ffffff;
// Screen descriptor: the flags and the background index follow the signature and the size.
constexpr int kScreenFlags = 10;
constexpr int kScreenBackground = 11;
constexpr int kGlobalTableFlag = 0x80;
// An image descriptor: its separator, position, size and flags.
constexpr qint64 kDescriptorSize = 10;

int readDevice(GifFileType *gif, GifByteType *buffer, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return int(std::max<qint64>(0, device->read(reinterpret_cast<char *>(buffer), length)));
}

// The header and global table of the file, then one frame's piece of it.
struct PieceStream
{
    const QByteArray *parts[2];
    int part = 0;
    int at = 0;
};

int readFromPiece(GifFileType *gif, GifByteType *buffer, int length)
{
    auto *stream = static_cast<PieceStream *>(gif->UserData);
    int given = 0;
    while (given < length && stream->part < 2) {
        const QByteArray &part = *stream->parts[stream->part];
        const int count = std::min(length - given, int(part.size()) - stream->at);
        std::memcpy(buffer + given, part.constData() + stream->at, size_t(count));
        given += count;
        stream->at += count;
        if (stream->at == part.size()) {
            ++stream->part;
            stream->at = 0;
        }
    }
    return given;
}

struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// The rows that the lines of a frame fill, one line after the other, as the reader walks them:
// an interlaced frame in its four passes, each cut at the bottom of the canvas, and each line
// of the first three passes also copied into the rows below it that later passes fill, unless
// the frame has transparency. A frame of fewer than five rows on the canvas takes the reader's
// own shortcuts through the passes. A line off the canvas, and every line after it, fills none.
class LineRows
{
public:
    LineRows(const QRect &frame, const QSize &canvas, bool interlaced, bool copiesDown)
        : m_top(frame.top())
        , m_bottom(std::max(0, std::min(frame.top() + frame.height(), canvas.height()) - 1))
        , m_canvasHeight(canvas.height())
        , m_y(frame.top())
        , m_pass(interlaced ? 1 : 0)
        , m_copiesDown(copiesDown)
        , m_leftOff(frame.left() >= canvas.width())
    {
        m_outside = m_leftOff || m_y >= m_canvasHeight;
    }

    // The first and last row the current line fills; false when it fills none.
    bool rows(int *first, int *last) const
    {
        if (m_outside)
            return false;
        *first = m_y;
        *last = m_y;
        constexpr int kCopies[] = {0, 7, 3, 1, 0};
        if (m_copiesDown)
            *last = m_y + std::max(0, std::min(kCopies[m_pass], m_bottom - m_y));
        return true;
    }

    void next()
    {
        m_outside = m_leftOff || m_y >= m_canvasHeight;
        if (m_outside)
            return;
        switch (m_pass) {
        case 0:
            ++m_y;
            break;
        case 1:
            m_y += 8;
            if (m_y > m_bottom) {
                m_pass = 2;
                m_y = m_top + 4;
                if (m_y > m_bottom) {
                    m_y = m_top + 2;
                    if (m_y > m_bottom) {
                        m_pass = 0;
                        m_y = m_top + 1;
                    }
                }
            }
            break;
        case 2:
            m_y += 8;
            if (m_y > m_bottom) {
                m_pass = 3;
                m_y = m_top + 2;
                if (m_y > m_bottom)
                    m_y = m_top + 1;
            }
            break;
        case 3:
            m_y += 4;
            if (m_y > m_bottom) {
                m_pass = 4;
                m_y = m_top + 1;
            }
            break;
        default:
            m_y += 2;
            break;
        }
        if (m_y >= m_canvasHeight)
            m_outside = true;
    }

private:
    const int m_top;
    const int m_bottom;
    const int m_canvasHeight;
    int m_y;
    int m_pass;
    const bool m_copiesDown;
    const bool m_leftOff;
    bool m_outside = false;
};

// Sets every pixel of area to the value as it stands, alpha byte and all, whatever the format.
void fillArea(QImage &image, const QRect &area, QRgb value)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, value);
    }
}

QVector<QRgb> colorsOf(const ColorMapObject *map)
{
    QVector<QRgb> colors;
    if (!map)
        return colors;
    colors.reserve(map->ColorCount + 1);
    for (int i = 0; i < map->ColorCount; ++i)
        colors.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    colors.append(kTransparent);
    return colors;
}

// Skips the sub-blocks of an extension or of image data; false when the file ends first.
bool skipBlocks(GifFileType *gif, GifByteType *block, bool extension)
{
    while (block) {
        const int result = extension ? DGifGetExtensionNext(gif, &block)
                                     : DGifGetCodeNext(gif, &block);
        if (result == GIF_ERROR)
            return false;
    }
    return true;
}

} // namespace

IQGifFrames::IQGifFrames() = default;

IQGifFrames::~IQGifFrames() = default;

bool IQGifFrames::scan(QIODevice &device)
{
    int error = 0;
    const GifHandle gif(DGifOpen(&device, readDevice, &error));
    if (!gif)
        return false;
    const qint64 headerEnd = device.pos();

    QVector<QRgb> global;
    int globalCount = 0;
    {
        const qint64 at = device.pos();
        if (!device.seek(0))
            return false;
        m_header = device.read(headerEnd);
        if (m_header.size() != headerEnd || !device.seek(at))
            return false;
        const uchar flags = uchar(m_header.at(kScreenFlags));
        globalCount = 2 << (flags & 7);
        if (flags & kGlobalTableFlag) {
            m_background = uchar(m_header.at(kScreenBackground));
            global = colorsOf(gif->SColorMap);
        }
    }

    // What a control block sets holds for the images after it until another one comes: the
    // delay and the transparent index as they stand, the disposal for the next image only.
    int delay = 100;
    int transparent = -1;
    Disposal disposal = NoDisposal;
    QSize canvas(gif->SWidth, gif->SHeight);
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                break;
            if (code == GRAPHICS_EXT_FUNC_CODE && block) {
                const int length = block[0];
                const int flags = length >= 1 ? block[1] : 0;
                const int bits = (flags >> 2) & 7;
                disposal = bits <= RestoreCovered ? Disposal(bits) : NoDisposal;
                const int hundredths = length >= 3 ? block[2] | block[3] << 8 : 1;
                delay = (hundredths < 2 ? 10 : hundredths) * 10;
                transparent = (flags & 1) ? (length >= 4 ? block[4] : 0) : -1;
            }
            if (!skipBlocks(gif.get(), block, true))
                break;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            break;

        const qint64 offset = device.pos() - 1;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            // A file that ends past the descriptor still counts its frame, which cannot decode.
            if (!m_frames.isEmpty() && device.size() >= offset + kDescriptorSize) {
                m_frames.append(Frame());
                addFrame(offset, device.size() - offset, delay);
            }
            break;
        }
        const GifImageDesc &image = gif->Image;
        Frame frame;
        frame.rect = QRect(image.Left, image.Top, image.Width, image.Height);
        frame.interlaced = image.Interlace;
        if (image.ColorMap) {
            frame.colors = colorsOf(image.ColorMap);
            frame.colorCount = image.ColorMap->ColorCount;
        } else {
            frame.colors = global;
            frame.colorCount = globalCount;
        }
        frame.transparent = transparent;
        frame.disposal = disposal;
        disposal = NoDisposal;
        if (m_frames.isEmpty()) {
            // A screen of no size takes the first image's.
            if (canvas.width() <= 0)
                canvas.setWidth(image.Left + image.Width);
            if (canvas.height() <= 0)
                canvas.setHeight(image.Top + image.Height);
            if (!IQImageUtils::isWithinLimits(canvas) || canvas.isEmpty())
                return false;
            setCanvasSize(canvas);
        }
        m_frames.append(frame);

        // Its data are skipped here; a frame whose data stop short counts, and will not decode.
        int codeSize = 0;
        GifByteType *block = nullptr;
        const bool whole = DGifGetCode(gif.get(), &codeSize, &block) != GIF_ERROR
                           && skipBlocks(gif.get(), block, false);
        addFrame(offset, whole ? device.pos() - offset : device.size() - offset, delay);
        if (!whole)
            break;
    }
    return !m_frames.isEmpty();
}

QImage IQGifFrames::blankCanvas() const
{
    const Frame &first = m_frames.first();
    QImage canvas(canvasSize(), first.transparent >= 0 ? QImage::Format_ARGB32
                                                       : QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    // The reader fills the canvas with the first frame's transparent colour, else with the
    // background colour; without either it stays zero bytes, black.
    const int fill = first.transparent >= 0 ? first.transparent : m_background;
    fillArea(canvas, canvas.rect(), fill >= 0 ? colorOf(first, fill) : 0);
    return canvas;
}

bool IQGifFrames::decode(int frameNumber, const QByteArray &piece, QImage *decoded) const
{
    const Frame &frame = m_frames.at(frameNumber);
    PieceStream stream{{&m_header, &piece}};
    int error = 0;
    const GifHandle gif(DGifOpen(&stream, readFromPiece, &error));
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (!gif || piece.isEmpty() || DGifGetRecordType(gif.get(), &record) == GIF_ERROR
        || record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return false;
    const int width = gif->Image.Width;
    const int height = gif->Image.Height;
    if (QRect(gif->Image.Left, gif->Image.Top, width, height) != frame.rect)
        return false;

    // Only what lies on the canvas is kept, however large the frame claims to be. A row that no
    // line fills holds the transparent index: one only a frame with transparency can leave.
    const QRect shown = frame.rect & QRect(QPoint(0, 0), canvasSize());
    QImage indices;
    if (!shown.isEmpty()) {
        indices = std::move(*decoded);
        if (indices.size() != shown.size() || indices.format() != QImage::Format_Grayscale8
            || !indices.isDetached())
            indices = QImage(shown.size(), QImage::Format_Grayscale8);
        if (indices.isNull())
            return false;
        indices.fill(uint(std::max(frame.transparent, 0)));
    }
    // A row that two lines fill keeps, where the later one is transparent, the earlier one.
    const bool skipsTransparent = frameNumber > 0 && frame.transparent >= 0;
    const GifByteType transparent = GifByteType(std::max(frame.transparent, 0));
    std::vector<bool> filled(size_t(shown.height()), false);
    std::vector<GifByteType> line(size_t(std::max(width, 1)));
    LineRows rows(frame.rect, canvasSize(), frame.interlaced, frame.transparent < 0);
    for (int i = 0; i < height && width > 0; ++i) {
        if (DGifGetLine(gif.get(), line.data(), width) == GIF_ERROR)
            return false;
        int first = 0;
        int last = 0;
        if (!shown.isEmpty() && rows.rows(&first, &last)) {
            for (int row = std::max(first, shown.top()); row <= std::min(last, shown.bottom()); ++row) {
                uchar *target = indices.scanLine(row - shown.top());
                if (!skipsTransparent || !filled[size_t(row - shown.top())]) {
                    std::memcpy(target, line.data(), size_t(shown.width()));
                    filled[size_t(row - shown.top())] = true;
                    continue;
                }
                for (int x = 0; x < shown.width(); ++x) {
                    if (line[size_t(x)] != transparent)
                        target[x] = line[size_t(x)];
                }
            }
        }
        rows.next();
    }
    *decoded = indices;
    return true;
}

QRgb IQGifFrames::colorOf(const Frame &frame, int index) const
{
    if (index > frame.colorCount)
        return kTransparent;
    const QRgb color = frame.colors.isEmpty() ? 0 : frame.colors.at(index);
    return index == frame.transparent ? color & kTransparent : color;
}

QRect IQGifFrames::undoneArea(const Frame &frame) const
{
    // The reader's own bounds: a frame that starts off the canvas still touches its last column
    // or row.
    const int width = canvasSize().width();
    const int height = canvasSize().height();
    const int right = std::max(0, std::min(frame.rect.left() + frame.rect.width(), width) - 1);
    const int bottom = std::max(0, std::min(frame.rect.top() + frame.rect.height(), height) - 1);
    const int left = std::min(width - 1, frame.rect.left());
    const int top = std::min(height - 1, frame.rect.top());
    return QRect(QPoint(left, top), QPoint(std::min(width - 1, right), std::min(height - 1, bottom)));
}

void IQGifFrames::draw(int frameNumber, const QImage &decoded, Canvas &canvas) const
{
    const Frame &frame = m_frames.at(frameNumber);
    if (frame.disposal == RestoreCovered) {
        const QRect area = undoneArea(frame);
        canvas.covered = area.isEmpty() ? QImage() : canvas.image.copy(area);
    }
    if (decoded.isNull())
        return;

    // The first frame paints its transparent pixels too, which the blank canvas hides; later
    // frames leave the canvas as it is there.
    QRgb colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = colorOf(frame, i);
    const bool skips = frameNumber > 0 && frame.transparent >= 0;
    const uchar transparent = uchar(frame.transparent);
    const int width = decoded.width();
    const int height = decoded.height();
    const int left = frame.rect.left();
    const int top = frame.rect.top();
    for (int y = 0; y < height; ++y) {
        const uchar *index = decoded.constScanLine(y);
        const uchar *end = index + width;
        QRgb *pixel = reinterpret_cast<QRgb *>(canvas.image.scanLine(top + y)) + left;
        if (skips) {
            for (; index != end; ++index, ++pixel) {
                if (*index != transparent)
                    *pixel = colors[*index];
            }
        } else {
            for (; index != end; ++index, ++pixel)
                *pixel = colors[*index];
        }
    }
}

void IQGifFrames::dispose(int frameNumber, Canvas &canvas) const
{
    const Frame &frame = m_frames.at(frameNumber);
    const QRect area = undoneArea(frame);
    if (area.isEmpty())
        return;
    if (frame.disposal == RestoreBackground) {
        QRgb fill = kTransparent;
        if (frame.transparent < 0) {
            fill = m_background >= 0 ? colorOf(frame, m_background)
                                     : reinterpret_cast<const QRgb *>(canvas.image.constBits())[0];
        }
        fillArea(canvas.image, area, fill);
    } else if (frame.disposal == RestoreCovered && !canvas.covered.isNull()) {
        const int bytes = area.width() * int(sizeof(QRgb));
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(canvas.image.scanLine(area.top() + y) + area.left() * int(sizeof(QRgb)),
                        canvas.covered.constScanLine(y), size_t(bytes));
    }
}
