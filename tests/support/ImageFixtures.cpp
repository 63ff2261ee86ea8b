/*
 * Builds image files for tests, each written to a given path, with true returned only when every
 * step succeeded. Some fixtures come from external tools (ImageMagick's convert, img2webp, cwebp)
 * started through run. Others are Qt-encoded PNG, JPEG or BMP bytes that are then spliced or
 * patched chunk by chunk, with the CRCs recomputed here. The rest are assembled with libwebp's
 * mux. Each of them ends in writeBytes, so a failed write shows up in its return value.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

#include <webp/encode.h>
#include <webp/mux.h>

#include "BrvTest.h"
#include "GifStructure.h"

namespace {

// The real ImageMagick: a convert earlier on the PATH may be something else.
const QString kConvert = QStringLiteral("/usr/bin/convert");

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Standard error passes through to the test's own output so a tool's complaint is visible,
    // while its standard output is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // A tool still running after 60 seconds counts as a failure, the same as a nonzero exit or a
    // crash.
    if (!process.waitForFinished(60000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString colorArgument(const QColor &color)
{
    // ImageMagick's xc: pseudo-image is a canvas of one colour; HexRgb drops alpha, so a
    // translucent colour comes out opaque.
    return QStringLiteral("xc:") + color.name(QColor::HexRgb);
}

QString sizeArgument(int width, int height)
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

quint32 crc32(const QByteArray &bytes)
{
    // PNG's CRC-32, computed bit by bit with the reflected polynomial. The mask (0 - (crc & 1)) is
    // all ones when the low bit is set and zero otherwise, so the XOR applies without a branch.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray bigEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A PNG chunk of type with data, with its CRC.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    // Length counts only the data, while the CRC covers the type and the data but not the length.
    // For example, an acTL chunk with 8 data bytes takes 4 + 4 + 8 + 4 = 20 bytes.
    return bigEndian32(quint32(data.size())) + body + bigEndian32(crc32(body));
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty array signals failure; callers check its size before patching offsets into it.
    if (!image.save(&buffer, format))
        return QByteArray();
    return bytes;
}

} // namespace

namespace ImageFixtures {

bool gifWithFrames(const QString &path, const QList<QColor> &colors, const QList<int> &delaysMs,
                   int width, int height, bool loop)
{
    // One delay per colour is required; mismatched lists write nothing.
    if (colors.size() != delaysMs.size())
        return false;
    QStringList arguments = {QStringLiteral("-size"), sizeArgument(width, height)};
    for (int i = 0; i < colors.size(); ++i) {
        // ImageMagick's -delay counts hundredths of a second, so milliseconds are divided by 10
        // and truncated: 150 ms becomes 15 and 95 ms becomes 9. The delay applies to the xc: frame
        // that follows it.
        arguments << QStringLiteral("-delay") << QString::number(delaysMs.at(i) / 10)
                  << colorArgument(colors.at(i));
    }
    if (loop)
        arguments << QStringLiteral("-loop") << QStringLiteral("0");
    arguments << QStringLiteral("GIF:") + path;
    return run(kConvert, arguments);
}

bool gifWithUndecodableFrame(const QString &path, const QList<QColor> &colors,
                             const QList<int> &delaysMs, int width, int height, int undecodable)
{
    // Writes the file with its loop extension (the default), then parses it to find where each
    // frame starts.
    if (!gifWithFrames(path, colors, delaysMs, width, height))
        return false;
    const GifStructure::File gif = GifStructure::parseFile(path);
    if (!gif.valid || undecodable < 0 || undecodable >= gif.frames.size())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Past the separator, the descriptor and any local table lie the minimum code size and
    // the first sub-block's length; its first codes become ones no table holds yet.
    const GifStructure::Frame &frame = gif.frames.at(undecodable);
    // frame.offset is the image separator. Adding 1 separator byte and 9 descriptor bytes gives
    // 10, then the local table, then the code-size byte and the sub-block length byte. For
    // example, a frame at 800 with no local table has length at 811 and data from 812.
    const int data = frame.offset + 10 + frame.localTable.size() + 2;
    const int length = quint8(bytes.at(data - 1));
    // At most four bytes are overwritten, and never past the first sub-block, so the block
    // structure and the frame count stay intact.
    for (int i = 0; i < qMin(4, length); ++i)
        bytes[data + i] = char(0xFF);
    if (!file.seek(0) || file.write(bytes) != bytes.size())
        return false;
    file.close();

    QImageReader reader(path);
    // The file is reopened to confirm the damage behaves as intended: the frame count is
    // unchanged, each earlier frame decodes, and the damaged one reads as null.
    if (reader.imageCount() != colors.size())
        return false;
    for (int k = 0; k < undecodable; ++k) {
        if (reader.read().isNull())
            return false;
    }
    return reader.read().isNull();
}

bool animatedWebp(const QString &path, const QList<QColor> &colors, const QList<int> &delaysMs,
                  int width, int height)
{
    // The per-frame PNGs live in this directory only until the function returns, after img2webp
    // has read them.
    QTemporaryDir frames;
    if (!frames.isValid() || colors.size() != delaysMs.size())
        return false;
    QStringList arguments = {QStringLiteral("-loop"), QStringLiteral("0"),
                             QStringLiteral("-lossless")};
    for (int i = 0; i < colors.size(); ++i) {
        const QString frame = frames.filePath(QStringLiteral("%1.png").arg(i));
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colors.at(i));
        if (!image.save(frame, "PNG"))
            return false;
        // img2webp takes its -d delay in milliseconds per frame, so no conversion is needed here,
        // unlike for the GIF.
        arguments << QStringLiteral("-d") << QString::number(delaysMs.at(i)) << frame;
    }
    arguments << QStringLiteral("-o") << path;
    return run(QStringLiteral("img2webp"), arguments);
}

bool stillWebp(const QString &path, WebpKind kind, int width, int height)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString source = dir.filePath(QStringLiteral("source.png"));
    QImage image(width, height, QImage::Format_ARGB32);
    // An alpha below 255 is what makes cwebp write an alpha plane and thus the extended VP8X
    // layout. The other two kinds get the same colour opaque.
    image.fill(kind == WebpKind::Alpha ? QColor(200, 40, 40, 120) : QColor(200, 40, 40));
    if (!image.save(source, "PNG"))
        return false;
    QStringList arguments = {QStringLiteral("-quiet")};
    if (kind == WebpKind::Lossless)
        arguments << QStringLiteral("-lossless");
    else
        arguments << QStringLiteral("-q") << QStringLiteral("80");
    arguments << source << QStringLiteral("-o") << path;
    return run(QStringLiteral("cwebp"), arguments);
}

QByteArray exifOrientationBlock(int orientation)
{
    // The TIFF header: "MM" for big-endian, 42, and an offset of 8 to the first IFD. It is
    // followed by one entry (tag 0x0112 orientation, type 3 SHORT, count 1, value padded to four
    // bytes) and a next-IFD offset of 0. That is 26 bytes in all.
    return QByteArray("MM", 2) + bigEndian16(42) + bigEndian32(8) + bigEndian16(1)
           + bigEndian16(0x0112) + bigEndian16(3) + bigEndian32(1)
           + bigEndian16(quint16(orientation)) + bigEndian16(0) + bigEndian32(0);
}

bool webpWithMetadata(const QString &path, const QImage &image, int orientation,
                      const QByteArray &icc)
{
    // In memory, ARGB32 is laid out as B, G, R, A bytes on a little-endian machine, which is the
    // order the BGRA encoder expects.
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32);
    uint8_t *encoded = nullptr;
    const size_t encodedSize = WebPEncodeLosslessBGRA(bgra.constBits(), bgra.width(),
                                                      bgra.height(), bgra.bytesPerLine(), &encoded);
    if (encodedSize == 0)
        return false;
    const WebPData stream{encoded, encodedSize};
    WebPMux *mux = WebPMuxNew();
    // With copy flag 1 the mux keeps its own copy of the bitstream, which is why encoded can be
    // freed on the next line.
    bool made = mux && WebPMuxSetImage(mux, &stream, 1) == WEBP_MUX_OK;
    WebPFree(encoded);
    const QByteArray exif = exifOrientationBlock(orientation);
    const WebPData exifData{reinterpret_cast<const uint8_t *>(exif.constData()), size_t(exif.size())};
    const WebPData iccData{reinterpret_cast<const uint8_t *>(icc.constData()), size_t(icc.size())};
    // Orientation 0 or below adds no EXIF chunk, and an empty profile adds no ICCP chunk. Once any
    // step fails, made stays false and later steps are skipped.
    if (made && orientation > 0)
        made = WebPMuxSetChunk(mux, "EXIF", &exifData, 1) == WEBP_MUX_OK;
    if (made && !icc.isEmpty())
        made = WebPMuxSetChunk(mux, "ICCP", &iccData, 1) == WEBP_MUX_OK;
    WebPData assembled;
    WebPDataInit(&assembled);
    // assembled was initialised above, so WebPDataClear is valid for it whether or not assembly
    // succeeded.
    made = made && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    if (made) {
        made = writeBytes(path, QByteArray(reinterpret_cast<const char *>(assembled.bytes),
                                           int(assembled.size)));
    }
    WebPDataClear(&assembled);
    return made;
}

bool multiPageTiff(const QString &path, const QList<QColor> &colors, int width, int height)
{
    QStringList arguments = {QStringLiteral("-size"), sizeArgument(width, height)};
    for (const QColor &color : colors)
        arguments << colorArgument(color);
    arguments << QStringLiteral("TIFF:") + path;
    return run(kConvert, arguments);
}

bool pngWithAcTLChunk(const QString &path, const QImage &image)
{
    QByteArray png = encoded(image, "PNG");
    // Signature (8 bytes), then the header chunk: length, "IHDR", 13 bytes of data, CRC.
    constexpr int kAfterHeader = 8 + 4 + 4 + 13 + 4;
    // Rejects an empty or header-only encoding before inserting at offset 33.
    if (png.size() <= kAfterHeader)
        return false;
    // Eight data bytes: a frame count of 1 and 0 plays. No fcTL chunk follows, so the declared
    // animation has no frame controls.
    png.insert(kAfterHeader, pngChunk("acTL", bigEndian32(1) + bigEndian32(0)));
    return writeBytes(path, png);
}

bool apngWithFrames(const QString &path, const ApngAnimation &animation)
{
    // The chunks of the PNG Qt's writer makes of a solid picture with alpha: those before its
    // image data, and its image data.
    const auto partsOf = [&](const QSize &size, const QColor &colour, QByteArray *before) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        if (!animation.icc.isEmpty())
            image.setColorSpace(QColorSpace::fromIccProfile(animation.icc));
        const QByteArray png = encoded(image, "PNG");
        QByteArray imageData;
        // Walks the chunks by their length fields and stops when fewer than 12 bytes remain, the
        // size of an empty chunk. All IDAT payloads are concatenated into one zlib stream. When
        // before is given, ancillary chunks that precede the first IDAT (such as a colour-space
        // chunk from the profile) are appended whole, including length and CRC.
        for (int at = 8; at + 12 <= png.size();) {
            const int length = int(qFromBigEndian<quint32>(png.constData() + at));
            const QByteArray type = png.mid(at + 4, 4);
            if (type == "IDAT")
                imageData += png.mid(at + 8, length);
            else if (before && type != "IHDR" && type != "IEND" && imageData.isEmpty())
                *before += png.mid(at, length + 12);
            at += length + 12;
        }
        return imageData;
    };

    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    // 8-bit RGBA, as Qt writes a picture with alpha.
    file += pngChunk("IHDR", bigEndian32(quint32(animation.canvas.width()))
                                 + bigEndian32(quint32(animation.canvas.height()))
                                 + QByteArray("\x08\x06\x00\x00\x00", 5));
    file += pngChunk("acTL", bigEndian32(quint32(animation.frames.size()))
                                 + bigEndian32(quint32(animation.plays)));
    // A 1×1 picture is encoded only to collect its pre-image chunks; its pixels are thrown away.
    partsOf(QSize(1, 1), Qt::black, &file);
    if (!animation.defaultImageIsFrame)
        file += pngChunk("IDAT", partsOf(animation.canvas, animation.defaultColour, nullptr));
    // fcTL and fdAT share one sequence counter. With three frames and defaultImageIsFrame, the
    // order is fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4. Otherwise the default IDAT comes
    // first and frame 0 takes fcTL 0 and fdAT 1.
    quint32 sequence = 0;
    for (int k = 0; k < animation.frames.size(); ++k) {
        const ApngFrame &frame = animation.frames.at(k);
        // The 26-byte fcTL payload: sequence, width, height, x and y as 32-bit values; delay
        // numerator and denominator as 16-bit values; then one byte each for disposal and
        // blending.
        file += pngChunk("fcTL", bigEndian32(sequence++) + bigEndian32(quint32(frame.rect.width()))
                                     + bigEndian32(quint32(frame.rect.height()))
                                     + bigEndian32(quint32(frame.rect.x()))
                                     + bigEndian32(quint32(frame.rect.y()))
                                     + bigEndian16(quint16(frame.delayNumerator))
                                     + bigEndian16(quint16(frame.delayDenominator))
                                     + char(frame.disposal) + char(frame.blending));
        // Each frame is encoded at its own rectangle's size, so its data match the width and
        // height in the fcTL.
        const QByteArray data = partsOf(frame.rect.size(), frame.colour, nullptr);
        if (k == 0 && animation.defaultImageIsFrame)
            file += pngChunk("IDAT", data);
        else
            file += pngChunk("fdAT", bigEndian32(sequence++) + data);
    }
    file += pngChunk("IEND", QByteArray());
    return writeBytes(path, file);
}

bool pngWithClaimedSize(const QString &path, int width, int height)
{
    // The pixel content does not matter here, only that a valid 4×4 PNG results.
    QByteArray png = encoded(QImage(4, 4, QImage::Format_RGB32), "PNG");
    // Signature (8 bytes), then the header chunk: length, "IHDR", 13 bytes of data, CRC.
    constexpr int kHeaderData = 8 + 4 + 4;
    if (png.size() <= kHeaderData + 13 + 4)
        return false;
    png.replace(kHeaderData, 4, bigEndian32(quint32(width)));
    png.replace(kHeaderData + 4, 4, bigEndian32(quint32(height)));
    // The CRC is recomputed over "IHDR" and its 13 data bytes, which start at 12 and run for 17
    // bytes. It is written at 29, right after the data, so a reader sees a consistent header that
    // claims the patched size.
    png.replace(kHeaderData + 13, 4, bigEndian32(crc32(png.mid(kHeaderData - 4, 4 + 13))));
    return writeBytes(path, png);
}

bool animatedWebpWithClaimedCanvas(const QString &path, int width, int height)
{
    if (!animatedWebp(path, {Qt::red, Qt::blue}, {100, 100}, 4, 4))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray webp = file.readAll();
    file.close();
    // "RIFF", size, "WEBP", then "VP8X", its size, flags and three reserved bytes, and the
    // canvas width and height less one, 24 bits each.
    constexpr int kCanvas = 12 + 8 + 4;
    // Patching only makes sense if img2webp wrote the extended layout with VP8X as the first
    // chunk.
    if (webp.mid(12, 4) != "VP8X" || webp.size() < kCanvas + 6)
        return false;
    for (int i = 0; i < 3; ++i) {
        // Each dimension is stored minus one as 24-bit little-endian. A width of 100000 is stored
        // as 99999 = 0x01869F, giving bytes 9F 86 01. Values above 2^24 wrap, and the file length
        // stays the same, so the RIFF size remains correct.
        webp[kCanvas + i] = char(((width - 1) >> (8 * i)) & 0xFF);
        webp[kCanvas + 3 + i] = char(((height - 1) >> (8 * i)) & 0xFF);
    }
    return writeBytes(path, webp);
}

bool bmp24(const QString &path, const QImage &image, int cutTo)
{
    const QByteArray bmp = encoded(image.convertToFormat(QImage::Format_RGB888), "BMP");
    // Qt writes a 24-bit bitmap for a 24-bit image: bit count at byte 28.
    if (bmp.size() < 30 || bmp.at(28) != 24)
        return false;
    // A cutTo larger than the file keeps all of it, because left() stops at the end.
    return writeBytes(path, cutTo > 0 ? bmp.left(cutTo) : bmp);
}

bool fifo(const QString &path)
{
    // Mode 0600 gives read and write to the owner only. This fails if something already exists at
    // the path.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool jpegWithOrientation(const QString &path, const QImage &image, int orientation)
{
    QByteArray jpeg = encoded(image, "JPEG");
    if (jpeg.size() < 2)
        return false;
    const QByteArray exif = QByteArray("Exif\0\0", 6) + exifOrientationBlock(orientation);
    // The APP1 length counts itself and the payload but not the FF E1 marker. With the 6-byte
    // "Exif\0\0" and the 26-byte block that gives 34.
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + bigEndian16(quint16(exif.size() + 2))
                               + exif;
    jpeg.insert(2, segment); // right after the start-of-image marker
    return writeBytes(path, jpeg);
}

QImage photoLikeImage(int width, int height)
{
    // The fixed seed makes the grain the same on every run.
    const QImage noise = BrvTest::noiseImage(width, height, 2024u);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto *grains = reinterpret_cast<const QRgb *>(noise.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The grain ranges from -4 to 4. Each channel is a gradient: red rises from 60 to 200
            // across, green from 90 to 190 down, and blue falls from 170 to 80 along the diagonal.
            // qMax(1, …) avoids dividing by zero for a one-pixel width or height, and qBound
            // clamps where the grain pushes a value past the 0 to 255 range.
            const int grain = int(qBlue(grains[x]) % 9) - 4;
            const int r = 60 + 140 * x / qMax(1, width - 1) + grain;
            const int g = 90 + 100 * y / qMax(1, height - 1) + grain;
            const int b = 170 - 90 * (x + y) / qMax(1, width + height - 2) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

QImage translucentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient's radius is a third of the shorter side, while the ellipse spans a third of
    // each side. On a non-square image the fade therefore ends before the long edges of the
    // ellipse.
    QRadialGradient disc(width / 2.0, height / 2.0, qMin(width, height) / 3.0);
    disc.setColorAt(0, QColor(230, 60, 40));
    disc.setColorAt(0.8, QColor(230, 60, 40, 200));
    disc.setColorAt(1, QColor(230, 60, 40, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QPointF(width / 2.0, height / 2.0), width / 3.0, height / 3.0);
    // The band covers 70 % to 80 % of the height, blended over the disc with alpha 110.
    painter.fillRect(QRectF(0, height * 0.7, width, height * 0.1), QColor(20, 90, 200, 110));
    return image;
}

bool photoJpeg(const QString &path, int width, int height, JpegDamage damage, bool progressive)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.setProgressiveScanWrite(progressive);
        if (!writer.write(photoLikeImage(width, height)))
            return false;
    }
    // Damage is applied only to a complete file that ends in the end-of-image marker. Without this
    // check, a cut percentage would not refer to a whole JPEG.
    if (!jpeg.endsWith("\xFF\xD9"))
        return false;
    switch (damage) {
    case JpegDamage::None:
        break;
    case JpegDamage::CutAt40:
        // Integer percentage: 10000 bytes become 4000, or 9000 for CutAt90.
        jpeg.truncate(jpeg.size() * 40 / 100);
        break;
    case JpegDamage::CutAt90:
        jpeg.truncate(jpeg.size() * 90 / 100);
        break;
    case JpegDamage::NoEndMarker:
        jpeg.chop(2);
        break;
    case JpegDamage::TrailingBytes:
        // The trailing bytes begin with a start-of-image marker so that they look like the start
        // of another JPEG.
        jpeg += QByteArray("\xFF\xD8 and then a few bytes of another download\n");
        break;
    }
    return writeBytes(path, jpeg);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate discards any longer old content, so the file holds exactly these bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

bool truncatedCopy(const QString &source, const QString &path, int count)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // If the source is shorter than count, the whole source is copied.
    return writeBytes(path, file.read(count));
}

} // namespace ImageFixtures
