/*
 * Reads the blocks of a GIF file into the header's structs without touching pixels, decodes a
 * frame's LZW code stream strictly, and compares the frames that three independent decoders
 * compose with expected images. parse walks the bytes once with a Reader cursor. It gathers each
 * graphic control extension into a Frame, which the next image descriptor completes. decodeIndices
 * hands a parsed Frame's data to decodeCodeStream. differenceFromFrames collects frames from Qt's
 * reader, QMovie and ImageMagick and reports the first mismatch as text.
 */
#include "GifStructure.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QProcess>

#include <utility>
#include <vector>

namespace GifStructure {

namespace {

// A forward cursor over bytes that refers to the array rather than copying it, so the array must
// outlive the Reader; byte and shortValue give -1 once the data runs out instead of reading past
// it.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : bytes(bytes) {}
    // True when n more bytes remain after pos; take does no such check and advances pos by n
    // whatever mid returns.
    bool has(int n) const { return pos + n <= bytes.size(); }
    int byte() { return has(1) ? quint8(bytes.at(pos++)) : -1; }
    int shortValue()
    {
        const int lo = byte();
        const int hi = byte();
        // Little-endian, as GIF stores its 16-bit fields: bytes 0x40 0x01 give 0x140, that is 320.
        // A missing byte gives -1.
        return lo < 0 || hi < 0 ? -1 : lo | (hi << 8);
    }
    QByteArray take(int n)
    {
        const QByteArray part = bytes.mid(pos, n);
        pos += n;
        return part;
    }
    // Reads sub-blocks up to their terminator; false when the data runs out first.
    bool subBlocks(QByteArray *data, int *count)
    {
        for (;;) {
            // Each sub-block is a length byte followed by that many bytes, and a zero length ends
            // the run; count grows by one per non-empty sub-block.
            const int length = byte();
            if (length < 0 || !has(length))
                return false;
            if (length == 0)
                return true;
            data->append(take(length));
            ++*count;
        }
    }
    int pos = 0;
    const QByteArray &bytes;
};

} // namespace

// On short or unexpected data it returns early with valid false, and the fields read before the
// stop keep their values.
File parse(const QByteArray &bytes)
{
    File file;
    Reader in(bytes);
    // 13 bytes are the 6-byte signature and the 7-byte logical screen descriptor.
    if (!in.has(13))
        return file;
    file.signature = in.take(6);
    file.width = in.shortValue();
    file.height = in.shortValue();
    file.packed = in.byte();
    file.screenTail = in.take(2);
    // The top bit of the packed byte marks a global colour table of 2^(n+1) entries, where n is
    // the low three bits: n = 7 gives 256 entries, 768 bytes.
    if (file.packed & 0x80)
        file.globalTable = in.take(3 * (1 << ((file.packed & 7) + 1)));

    // frame gathers any graphic control extension seen before an image descriptor and is reset
    // after each image, so a delay never carries over to the next frame.
    Frame frame;
    for (;;) {
        const int introducer = in.byte();
        // The trailer; trailerLast records whether any bytes follow it.
        if (introducer == 0x3b) {
            file.trailerLast = in.pos == bytes.size();
            file.valid = true;
            return file;
        }
        if (introducer == 0x21) {
            const int label = in.byte();
            // start points back at the extension introducer, so loopBlock keeps the introducer and
            // label as well as the sub-blocks and their terminator.
            const int start = in.pos - 2;
            QByteArray data;
            int count = 0;
            if (!in.subBlocks(&data, &count))
                return file;
            if (label == 0xf9) {
                frame.control = data;
                // The delay is bytes 1 and 2 of the control data, little-endian, after its packed
                // byte; shorter data gives -1.
                frame.delay = data.size() >= 3 ? (quint8(data[1]) | (quint8(data[2]) << 8)) : -1;
            } else if (label == 0xff) {
                // Each application extension replaces any earlier one.
                file.loopBlock = bytes.mid(start, in.pos - start);
            }
            continue;
        }
        // Anything here but an image separator, a missing byte included, ends the parse with valid
        // false.
        if (introducer != 0x2c)
            return file;
        frame.offset = in.pos - 1;
        frame.left = in.shortValue();
        frame.top = in.shortValue();
        frame.width = in.shortValue();
        frame.height = in.shortValue();
        frame.packed = in.byte();
        if (frame.packed & 0x80)
            frame.localTable = in.take(3 * (1 << ((frame.packed & 7) + 1)));
        frame.minimumCodeSize = in.byte();
        if (!in.subBlocks(&frame.data, &frame.subBlocks))
            return file;
        file.frames.append(frame);
        frame = Frame();
    }
}

// Decodes as an LZW decompressor with a 4096-entry table, reading codes least-significant bit
// first. It stops at the first inconsistency and returns the indices decoded so far, with valid
// false.
Indices decodeCodeStream(const QByteArray &data, int minimumCodeSize, int pixels)
{
    Indices result;
    // Codes grow to at most 12 bits, which bounds the minimum code size at 11.
    if (minimumCodeSize < 1 || minimumCodeSize > 11 || pixels < 0)
        return result;
    // With a minimum code size of 2, clear is 4, end of information is 5, the first new string is
    // 6, and codes start 3 bits wide.
    const int clear = 1 << minimumCodeSize;
    const int endOfInformation = clear + 1;
    // Every string as its prefix code, its last value, its first value and its length.
    std::vector<int> strings(4 * 4096, 0);
    int *prefix = strings.data();
    int *last = prefix + 4096;
    int *first = last + 4096;
    int *length = first + 4096;
    // Only the root strings need setting here; each entry from clear + 2 up is written before it
    // is read.
    for (int i = 0; i < clear; ++i) {
        prefix[i] = -1;
        last[i] = first[i] = i;
        length[i] = 1;
    }
    std::vector<int> out(size_t(pixels) + 1);
    int count = 0;
    int codeSize = minimumCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    qint64 bit = 0;
    const qint64 bits = qint64(data.size()) * 8;
    const auto *bytes = reinterpret_cast<const quint8 *>(data.constData());
    // Returns -1 when the remaining bits cannot hold a whole code at the current width.
    const auto readCode = [&] {
        if (bit + codeSize > bits)
            return -1;
        // A code of at most 12 bits lies within three bytes.
        quint32 window = 0;
        const qint64 at = bit / 8;
        for (int i = 0; i < 3 && at + i < data.size(); ++i)
            window |= quint32(bytes[at + i]) << (8 * i);
        // For example, at bit 13 with a code size of 5, the window starts at byte 1, is shifted
        // right by 5 and masked to 5 bits.
        const int code = int(window >> (bit % 8)) & ((1 << codeSize) - 1);
        bit += codeSize;
        return code;
    };
    // Copies the first count decoded values into the result whether or not the stream was valid,
    // so a test can see how far decoding got.
    const auto finish = [&](bool valid) {
        result.indices = QVector<int>(int(count));
        std::copy(out.cbegin(), out.cbegin() + count, result.indices.begin());
        result.valid = valid;
        return result;
    };
    for (;;) {
        const int code = readCode();
        if (code < 0)
            return finish(false); // the data ends before the end of information
        // A clear resets the width and the table to the roots; the code after it adds no string.
        if (code == clear) {
            ++result.clearCodes;
            codeSize = minimumCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == endOfInformation)
            break;
        // A picture code: it must be known, or the one string the reader is about to add, and
        // the picture must still have room for its string.
        if (code > next || (code == next && previous < 0))
            return finish(false);
        // A code equal to next is the one not yet in the table: its string is the previous string
        // plus that string's own first value.
        const int shown = code < next ? code : previous;
        const int stringLength = length[shown] + (code == next ? 1 : 0);
        if (count + stringLength > pixels)
            return finish(false);
        // Walks the prefix chain from the string's end and writes the values backward, from
        // position count + length - 1 down to count.
        int at = count + length[shown] - 1;
        for (int c = shown; c >= 0; c = prefix[c])
            out[size_t(at--)] = last[c];
        if (code == next)
            out[size_t(count + stringLength - 1)] = first[shown];
        count += stringLength;
        // Every code but the first after a clear adds a string; the width grows as the next
        // free code reaches the width's limit.
        if (previous >= 0 && next < 4096) {
            prefix[next] = previous;
            last[next] = first[shown];
            first[next] = first[previous];
            length[next] = length[previous] + 1;
            ++next;
            // With a minimum code size of 2, codes become 4 bits wide once next reaches 8. At 4096
            // entries the width stays at 12 and no strings are added until a clear.
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
    // Nothing may follow the end of information but the zero bits that complete its byte.
    const qint64 usedBytes = (bit + 7) / 8;
    // The bits above the last code in its final byte must all be zero.
    const bool zeroPadding = bit % 8 == 0 || (bytes[bit / 8] >> (bit % 8)) == 0;
    return finish(count == pixels && usedBytes == data.size() && zeroPadding);
}

Indices decodeIndices(const Frame &frame)
{
    return decodeCodeStream(frame.data, frame.minimumCodeSize, frame.width * frame.height);
}

File parseFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return File();
    return parse(f.readAll());
}

// Reads until the reader fails, so a read error partway through ends the list early instead of
// being reported.
QList<QImage> framesFromQt(const QString &path)
{
    QList<QImage> frames;
    QImageReader reader(path, "gif");
    QImage image;
    while (reader.read(&image))
        frames.append(image.convertToFormat(QImage::Format_RGBA8888));
    return frames;
}

// Runs convert with -coalesce so that each frame comes out composed over the earlier ones, as raw
// 8-bit RGBA on standard output. A run longer than 60 seconds or a non-zero exit gives an empty
// list with available still true.
QList<QImage> framesFromImageMagick(const QString &path, int width, int height,
                                    bool *available)
{
    const QString tool = QStringLiteral("/usr/bin/convert");
    *available = QFileInfo(tool).isExecutable();
    QList<QImage> frames;
    if (!*available)
        return frames;
    QProcess process;
    process.start(tool, {path, QStringLiteral("-coalesce"), QStringLiteral("-depth"),
                         QStringLiteral("8"), QStringLiteral("rgba:-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return frames;
    const QByteArray raw = process.readAllStandardOutput();
    const int frameBytes = width * height * 4;
    // Cuts the output into whole frames of width x height x 4 bytes; a trailing partial frame is
    // dropped.
    for (int offset = 0; frameBytes > 0 && offset + frameBytes <= raw.size();
         offset += frameBytes) {
        QImage image(width, height, QImage::Format_RGBA8888);
        for (int y = 0; y < height; ++y)
            memcpy(image.scanLine(y), raw.constData() + offset + y * width * 4, width * 4);
        frames.append(image);
    }
    return frames;
}

QString differenceFromFrames(const QString &path, const QList<QImage> &expected)
{
    // Every frame from every reader is checked against the size of the first expected frame.
    const QSize size = expected.value(0).size();
    bool available = false;
    const QList<QImage> magick = framesFromImageMagick(path, size.width(), size.height(),
                                                       &available);
    // QMovie plays the frames as the program's viewer does.
    QList<QImage> played;
    QMovie movie(path, "gif");
    // A failing jumpToFrame ends the loop, so played can hold fewer frames than frameCount, and
    // the count check then reports it.
    for (int f = 0; f < movie.frameCount() && movie.jumpToFrame(f); ++f)
        played.append(movie.currentImage().convertToFormat(QImage::Format_RGBA8888));
    const QList<std::pair<QString, QList<QImage>>> readers{
        {QStringLiteral("Qt's reader"), framesFromQt(path)},
        {QStringLiteral("QMovie"), played},
        {QStringLiteral("ImageMagick"), magick}};
    // Readers are checked in the listed order, and only the first difference found is returned.
    for (const auto &[reader, frames] : readers) {
        if (reader == QLatin1String("ImageMagick") && !available)
            continue;
        if (frames.size() != expected.size())
            return QStringLiteral("%1 shows %2 frames of %3")
                .arg(reader)
                .arg(frames.size())
                .arg(expected.size());
        for (int f = 0; f < frames.size(); ++f) {
            if (frames[f].size() != size)
                return QStringLiteral("%1 shows frame %2 at another size").arg(reader).arg(f);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb shown = frames[f].pixel(x, y);
                    const QRgb wanted = expected[f].pixel(x, y);
                    // A wanted alpha below 128 asks only that the shown pixel be fully
                    // transparent. Otherwise the shown pixel must equal the wanted colour made
                    // opaque, so a wanted alpha of 200 is compared as 255.
                    const bool clear = qAlpha(wanted) < 128;
                    if (clear ? qAlpha(shown) != 0 : shown != (wanted | 0xff000000u))
                        return QStringLiteral("%1 shows frame %2 at %3, %4 as #%5, not #%6")
                            .arg(reader)
                            .arg(f)
                            .arg(x)
                            .arg(y)
                            .arg(shown, 8, 16, QLatin1Char('0'))
                            .arg(clear ? 0u : wanted | 0xff000000u, 8, 16, QLatin1Char('0'));
                }
        }
    }
    return QString();
}

} // namespace GifStructure
