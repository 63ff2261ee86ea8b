#include "documents/IQGifFrames.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/IQImageUtils.h"

namespace {

// What the reader paints for "transparent", and for an index past the end of the colour table:
// no alpha, and white where the canvas has none.
constexpr QRgb kTransparent = 0x00ffffff;
// The header and screen descriptor: signature, size, flags, background index, aspect.
constexpr qint64 kScreenSize = 13;
constexpr int kScreenFlags = 10;
constexpr int kScreenBackground = 11;
constexpr int kTableFlag = 0x80;
constexpr int kInterlacedFlag = 0x40;
// An image descriptor: its separator, position, size and flags.
constexpr qint64 kDescriptorSize = 10;
constexpr uchar kImage = ',';
constexpr uchar kExtension = '!';
constexpr uchar kControl = 0xF9;
// The highest disposal method a control block may ask for: back to what the frame covered.
constexpr int kLastDisposal = 3;
// The widest codes of a code stream, and the widest pixels they stand for.
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;
constexpr int kMaxPixelBits = 8;

int word(const uchar *at)
{
    return at[0] | at[1] << 8;
}

// The number of colours a table flag byte stands for.
int tableCount(uchar flags)
{
    return 2 << (flags & 7);
}

// Walks the sub-blocks from at: where they end (past the empty block) or the file does, how many
// data bytes they hold there, and whether the empty block was reached.
struct SubBlocks
{
    qint64 end = 0;
    qint64 dataBytes = 0;
    bool whole = false;
};

SubBlocks subBlocks(const uchar *data, qint64 size, qint64 at)
{
    SubBlocks blocks;
    while (at < size) {
        const int length = data[at];
        if (length == 0) {
            blocks.whole = true;
            blocks.end = at + 1;
            return blocks;
        }
        blocks.dataBytes += std::min<qint64>(length, size - at - 1);
        at += 1 + length;
    }
    blocks.end = size;
    return blocks;
}

// The data of the sub-blocks from at, joined: a code stream as its decoder reads it.
void joinSubBlocks(const uchar *data, qint64 size, qint64 at, std::vector<uchar> *joined)
{
    joined->clear();
    joined->reserve(size_t(std::max<qint64>(0, size - at)));
    while (at < size) {
        const int length = data[at++];
        if (length == 0)
            break;
        const qint64 bytes = std::min<qint64>(length, size - at);
        joined->insert(joined->end(), data + at, data + at + bytes);
        at += bytes;
    }
}

// The codes of a GIF code stream, from its sub-blocks joined.
class CodeReader
{
public:
    CodeReader(const uchar *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // The next code of width bits; -1 when the data end first.
    int read(int width)
    {
        while (m_count < width) {
            if (m_at >= m_size)
                return -1;
            m_bits |= quint32(m_data[m_at++]) << m_count;
            m_count += 8;
        }
        const int code = int(m_bits & ((1u << width) - 1));
        m_bits >>= width;
        m_count -= width;
        return code;
    }

private:
    const uchar *m_data;
    size_t m_size;
    size_t m_at = 0;
    quint32 m_bits = 0;
    int m_count = 0;
};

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


// Decodes a GIF code stream of codes with the given minimum code size into out, up to total
// pixels, as the reader's LZW decoder reads it: data that stop short, or end early, leave the
// pixels read so far. The number of pixels read; -1 for a code that no string stands for yet.
// Each string added to the table lies in the output already: where it was read, and how long.
// Without out, the pixels are only counted.
qint64 decodeCodes(const uchar *codes, size_t size, int minimumBits, qint64 total,
                   std::vector<uchar> *out)
{
    std::vector<quint32> start(kMaxCodes);
    std::vector<quint16> length(kMaxCodes);
    const int clear = 1 << minimumBits;
    const int end = clear + 1;
    CodeReader reader(codes, size);
    int bits = minimumBits + 1;
    int next = clear + 2;
    int previous = -1;
    // Where the string of the previous code was read.
    qint64 previousAt = 0;
    qint64 at = 0;
    // Grown as the pixels come, so that a frame that claims more than its data hold takes no
    // more memory than they fill.
    const auto room = [&](qint64 count) {
        if (out && at + count > qint64(out->size()))
            out->resize(size_t(std::min(total, std::max(at + count, qint64(out->size()) * 2))));
    };
    while (at < total) {
        const int code = reader.read(bits);
        if (code < 0 || code == end)
            break;
        if (code == clear) {
            bits = minimumBits + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        qint64 count = 1;
        if (code < clear) {
            room(1);
            if (out)
                (*out)[size_t(at)] = uchar(code);
        } else if (previous >= 0 && code < next) {
            count = length[size_t(code)];
            room(count);
            count = std::min(count, total - at);
            if (out)
                std::memcpy(out->data() + at, out->data() + start[size_t(code)], size_t(count));
        } else if (previous >= 0 && code == next && next < kMaxCodes) {
            // The previous string and its own first pixel.
            count = length[size_t(previous)] + 1;
            room(count);
            count = std::min(count, total - at);
            if (out) {
                std::memmove(out->data() + at, out->data() + previousAt, size_t(count - 1));
                if (count > length[size_t(previous)])
                    (*out)[size_t(at + count - 1)] = (*out)[size_t(previousAt)];
            }
        } else {
            return -1;
        }
        if (previous >= 0 && next < kMaxCodes) {
            // The previous string and the first pixel of this one, which follows it.
            start[size_t(next)] = quint32(previousAt);
            length[size_t(next)] = quint16(length[size_t(previous)] + 1);
            ++next;
            if (next >= (1 << bits) && bits < kMaxCodeBits)
                ++bits;
        }
        if (code < clear)
            length[size_t(code)] = 1;
        previous = code;
        previousAt = at;
        at += count;
    }
    return at;
}


// An image of the file as the walk over its blocks meets it, with what the control blocks before
// it set.
struct ImageBlock
{
    qint64 at = 0;    // its separator
    qint64 codes = 0; // the minimum code size that its code stream starts with
    SubBlocks blocks; // the sub-blocks of its code stream
    int delay = 100;
    int transparent = -1;
    int disposal = 0;
};

// Walks the blocks of a GIF from at, past its screen and global table, as the reader takes them,
// and hands each image that holds data to image(), in order, until the file ends, a block makes
// no sense, an image's data end short, or image() returns false. True when the walk stopped
// inside an image before its data: in its descriptor, its colour table or its code size.
template <typename OnImage>
bool walkImages(const uchar *data, qint64 size, qint64 at, OnImage image)
{
    // What a control block sets holds for the images after it until another one comes: the
    // delay and the transparent index as they stand, the disposal for the next image only. A
    // control block without data bytes sets nothing.
    int delay = 100;
    int transparent = -1;
    int disposal = 0;
    while (at < size) {
        const uchar introducer = data[at];
        if (introducer == kExtension) {
            if (at + 2 > size)
                return false;
            const uchar label = data[at + 1];
            const qint64 first = at + 2;
            const int length = first < size ? data[first] : 0;
            if (label == kControl && length > 0 && first + 1 + length <= size) {
                const uchar *block = data + first + 1;
                const int flags = block[0];
                const int bits = (flags >> 2) & 7;
                disposal = bits <= kLastDisposal ? bits : 0;
                const int hundredths = length >= 3 ? word(block + 1) : 1;
                delay = (hundredths < 2 ? 10 : hundredths) * 10;
                transparent = (flags & 1) ? (length >= 4 ? block[3] : 0) : -1;
            }
            // The reader takes a control block's first length byte, even a zero, for its data;
            // its sub-blocks follow.
            const SubBlocks blocks =
                subBlocks(data, size, label == kControl ? first + 1 + length : first);
            if (!blocks.whole)
                return false;
            at = blocks.end;
            continue;
        }
        if (introducer != kImage)
            return false;
        if (at + kDescriptorSize > size)
            return true;

        const uchar flags = data[at + 9];
        qint64 codes = at + kDescriptorSize;
        if (flags & kTableFlag)
            codes += 3ll * tableCount(flags);
        if (codes >= size)
            return true;
        // A frame counts once one byte of its data is there: the reader shows what a frame cut
        // short holds as far as it goes, and nothing of one cut before its data.
        ImageBlock block;
        block.at = at;
        block.codes = codes;
        block.blocks = subBlocks(data, size, codes + 1);
        if (!block.blocks.whole && block.blocks.dataBytes == 0)
            return true;
        block.delay = delay;
        block.transparent = transparent;
        block.disposal = disposal;
        disposal = 0;
        if (!image(std::as_const(block)) || !block.blocks.whole)
            return false;
        at = block.blocks.end;
    }
    return false;
}
} // namespace

IQGifFrames::IQGifFrames() = default;

IQGifFrames::~IQGifFrames() = default;

bool IQGifFrames::scan(const uchar *data, qint64 size)
{
    if (size < kScreenSize || std::memcmp(data, "GIF", 3) != 0)
        return false;
    const uchar screenFlags = data[kScreenFlags];
    m_globalCount = tableCount(screenFlags);
    qint64 at = kScreenSize;
    if (screenFlags & kTableFlag) {
        const qint64 bytes = 3ll * m_globalCount;
        if (at + bytes > size)
            return false;
        m_global = QByteArray(reinterpret_cast<const char *>(data + at), int(bytes));
        m_background = data[kScreenBackground];
        at += bytes;
    }

    QSize canvas(word(data + 6), word(data + 8));
    bool refused = false;
    walkImages(data, size, at, [&](const ImageBlock &image) {
        const uchar *descriptor = data + image.at;
        const uchar flags = descriptor[9];
        Frame frame;
        frame.rect = QRect(word(descriptor + 1), word(descriptor + 3), word(descriptor + 5),
                           word(descriptor + 7));
        frame.interlaced = flags & kInterlacedFlag;
        frame.transparent = qint16(image.transparent);
        frame.disposal = Disposal(image.disposal);
        if (m_frames.empty()) {
            // A screen of no size takes the first image's.
            if (canvas.width() <= 0)
                canvas.setWidth(frame.rect.left() + frame.rect.width());
            if (canvas.height() <= 0)
                canvas.setHeight(frame.rect.top() + frame.rect.height());
            if (!IQImageUtils::isWithinLimits(canvas) || canvas.isEmpty()) {
                refused = true;
                return false;
            }
            setCanvasSize(canvas);
        }
        m_frames.push_back(frame);
        // The blank canvas takes the first frame's colours.
        if (m_frames.size() == 1) {
            colorsOf(0, (flags & kTableFlag) ? descriptor + kDescriptorSize : globalTable(),
                     (flags & kTableFlag) ? tableCount(flags) : m_globalCount, &m_firstColors);
        }
        const QRect shown = frame.rect & QRect(QPoint(0, 0), canvas);
        addFrame(image.at, image.blocks.end - image.at, image.delay,
                 qint64(shown.width()) * shown.height());
        return true;
    });
    if (refused)
        return false;
    if (m_frames.empty())
        return false;

    return true;
}

void IQGifFrames::colorsOf(int frameNumber, const uchar *table, int count,
                           QVector<QRgb> *colors) const
{
    const Frame &frame = m_frames[size_t(frameNumber)];
    colors->resize(256);
    QRgb *out = colors->data();
    for (int i = 0; i < 256; ++i) {
        QRgb color = kTransparent;
        if (i < count && table)
            color = qRgb(table[3 * i], table[3 * i + 1], table[3 * i + 2]);
        else if (i <= count && !table)
            color = 0;
        out[i] = i == frame.transparent ? color & kTransparent : color;
    }
}

QImage IQGifFrames::blankCanvas() const
{
    const Frame &first = m_frames.front();
    QImage canvas(canvasSize(), first.transparent >= 0 ? QImage::Format_ARGB32
                                                       : QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    // The reader fills the canvas with the first frame's transparent colour, else with the
    // background colour; without either it stays zero bytes, black.
    const int fill = first.transparent >= 0 ? first.transparent : m_background;
    fillArea(canvas, canvas.rect(), fill >= 0 ? m_firstColors.value(fill) : 0);
    return canvas;
}

bool IQGifFrames::decode(int frameNumber, const QByteArray &piece, Decoded *decoded) const
{
    const Frame &frame = m_frames[size_t(frameNumber)];
    const auto *data = reinterpret_cast<const uchar *>(piece.constData());
    const qint64 size = piece.size();
    if (size < kDescriptorSize + 1 || data[0] != kImage
        || QRect(word(data + 1), word(data + 3), word(data + 5), word(data + 7)) != frame.rect)
        return false;
    const uchar flags = data[9];
    qint64 at = kDescriptorSize;
    if (flags & kTableFlag) {
        const int count = tableCount(flags);
        if (at + 3ll * count >= size)
            return false;
        colorsOf(frameNumber, data + at, count, &decoded->colors);
        at += 3ll * count;
    } else {
        colorsOf(frameNumber, globalTable(), m_globalCount, &decoded->colors);
    }
    const int minimumBits = data[at++];
    if (minimumBits > kMaxPixelBits)
        return false;
    std::vector<uchar> codes;
    joinSubBlocks(data, size, at, &codes);

    const int width = frame.rect.width();
    const int height = frame.rect.height();
    // Only what lies on the canvas is kept, however large the frame claims to be. A row that no
    // line fills holds the transparent index: one only a frame with transparency can leave.
    const QRect shown = frame.rect & QRect(QPoint(0, 0), canvasSize());
    QImage indices;
    if (!shown.isEmpty()) {
        indices = std::move(decoded->pixels);
        if (indices.size() != shown.size() || indices.format() != QImage::Format_Grayscale8
            || !indices.isDetached())
            indices = QImage(shown.size(), QImage::Format_Grayscale8);
        if (indices.isNull())
            return false;
        indices.fill(uint(std::max<int>(frame.transparent, 0)));
    }
    // A row that two lines fill keeps, where the later one is transparent, the earlier one.
    const bool skipsTransparent = frameNumber > 0 && frame.transparent >= 0;
    const uchar transparent = uchar(std::max<int>(frame.transparent, 0));
    // How much of each row the lines have filled.
    std::vector<int> filled(size_t(shown.height()), 0);
    LineRows rows(frame.rect, canvasSize(), frame.interlaced, frame.transparent < 0);
    // Puts the first count pixels of a line into the rows it fills.
    const auto fillRows = [&](const uchar *line, int count) {
        int first = 0;
        int last = 0;
        const int shownCount = std::min(count, shown.width());
        if (!shown.isEmpty() && shownCount > 0 && rows.rows(&first, &last)) {
            // A line cut short fills its own row only.
            if (count < width)
                last = first;
            for (int row = std::max(first, shown.top()); row <= std::min(last, shown.bottom());
                 ++row) {
                uchar *target = indices.scanLine(row - shown.top());
                int &done = filled[size_t(row - shown.top())];
                if (!skipsTransparent || done == 0) {
                    std::memcpy(target, line, size_t(shownCount));
                } else {
                    for (int x = 0; x < shownCount; ++x) {
                        if (line[x] != transparent)
                            target[x] = line[x];
                    }
                }
                done = std::max(done, shownCount);
            }
        }
        rows.next();
    };

    // The pixels in the order the code stream gives them, line after line.
    std::vector<uchar> &pixels = decoded->scratch;
    const qint64 read = decodeCodes(codes.data(), codes.size(), minimumBits,
                                    std::min<qint64>(qint64(width) * height,
                                                     IQImageUtils::kMaxImagePixels),
                                    &pixels);
    if (read < 0)
        return false;
    const int lines = width > 0 ? int(read / width) : 0;
    for (int line = 0; line < lines; ++line)
        fillRows(pixels.data() + qint64(line) * width, width);
    if (lines < height && width > 0 && read % width > 0)
        fillRows(pixels.data() + qint64(lines) * width, int(read % width));
    decoded->pixels = indices;
    decoded->rows.clear();
    if (lines < height && width > 0)
        decoded->rows = std::move(filled);
    return true;
}

bool IQGifFrames::coversCanvas(int frameNumber, const Decoded &decoded) const
{
    const Frame &frame = m_frames[size_t(frameNumber)];
    if (!decoded.rows.empty() || frame.disposal == RestoreCovered
        || !frame.rect.contains(QRect(QPoint(0, 0), canvasSize())))
        return false;
    if (frameNumber == 0 || frame.transparent < 0)
        return true;
    const int width = decoded.pixels.width();
    for (int y = 0; y < decoded.pixels.height(); ++y) {
        if (std::memchr(decoded.pixels.constScanLine(y), frame.transparent, size_t(width)))
            return false;
    }
    return true;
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

void IQGifFrames::draw(int frameNumber, const Decoded &decoded, Canvas &canvas) const
{
    const Frame &frame = m_frames[size_t(frameNumber)];
    if (frame.disposal == RestoreCovered) {
        const QRect area = undoneArea(frame);
        canvas.covered = area.isEmpty() ? QImage() : canvas.image.copy(area);
    }
    // Undone to the background colour of the frame's own table.
    if (frame.disposal == RestoreBackground && frame.transparent < 0 && m_background >= 0)
        canvas.undoFill = decoded.colors.value(m_background);
    if (decoded.pixels.isNull())
        return;

    // The first frame paints its transparent pixels too, which the blank canvas hides; later
    // frames leave the canvas as it is there.
    const QRgb *colors = decoded.colors.constData();
    const bool skips = frameNumber > 0 && frame.transparent >= 0;
    const uchar transparent = uchar(frame.transparent);
    const int height = decoded.pixels.height();
    const int left = frame.rect.left();
    const int top = frame.rect.top();
    for (int y = 0; y < height; ++y) {
        const int width = decoded.rows.empty() ? decoded.pixels.width() : decoded.rows[size_t(y)];
        const uchar *index = decoded.pixels.constScanLine(y);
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
    const Frame &frame = m_frames[size_t(frameNumber)];
    const QRect area = undoneArea(frame);
    if (area.isEmpty())
        return;
    if (frame.disposal == RestoreBackground) {
        QRgb fill = kTransparent;
        if (frame.transparent < 0) {
            fill = m_background >= 0 ? canvas.undoFill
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

bool IQGifFrames::isCutShort(const uchar *data, qint64 size)
{
    if (size < kScreenSize || std::memcmp(data, "GIF", 3) != 0)
        return false;
    qint64 at = kScreenSize;
    if (data[kScreenFlags] & kTableFlag)
        at += 3ll * tableCount(data[kScreenFlags]);
    std::vector<uchar> codes;
    bool stopsShort = false;
    // A frame whose data the file cuts may still hold every pixel, short of its terminator.
    const bool cut = walkImages(data, size, at, [&](const ImageBlock &image) {
        const uchar *descriptor = data + image.at;
        const qint64 total = std::min<qint64>(qint64(word(descriptor + 5)) * word(descriptor + 7),
                                              IQImageUtils::kMaxImagePixels);
        const int minimumBits = data[image.codes];
        joinSubBlocks(data, size, image.codes + 1, &codes);
        // Counted only: a code stream that ends, or goes wrong, before the frame is filled.
        stopsShort = minimumBits > kMaxPixelBits
                || decodeCodes(codes.data(), codes.size(), minimumBits, total, nullptr) < total;
        return !stopsShort;
    });
    return cut || stopsShort;
}
