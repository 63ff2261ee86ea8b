#include "writers/IQImageSavingHelper.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <utility>

#include "imaging/IQImageUtils.h"

namespace {
// Damaged files can leave an indexed image with indices past its colour table, which a writer
// puts into the file as they are and every reader then shows differently. The missing entries
// become opaque black, as Qt's own conversions show them.
QImage withCompleteColorTable(const QImage &image)
{
    if (image.format() != QImage::Format_Indexed8)
        return image;
    int highest = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            highest = std::max<int>(highest, line[x]);
    }
    if (highest < image.colorCount())
        return image;
    QVector<QRgb> table = image.colorTable();
    table.resize(highest + 1);
    for (int i = image.colorCount(); i <= highest; ++i)
        table[i] = qRgb(0, 0, 0);
    QImage complete = image;
    complete.setColorTable(table);
    return complete;
}

// The formats whose writers put the image's colour profile into the file.
bool carriesProfile(const QByteArray &format)
{
    return format == "jpg" || format == "jpeg" || format == "png" || format == "webp";
}

// JPEG and BMP keep no alpha: their writers would store the colours that transparent pixels
// merely hide. Such a picture is laid on white, as a page shows it.
bool keepsNoAlpha(const QByteArray &format)
{
    return format == "jpg" || format == "jpeg" || format == "bmp" || format == "dib";
}

// One channel of a colour of the given alpha, premultiplied, over white.
inline int overWhite(int premultiplied, int alpha)
{
    return premultiplied + 255 - alpha;
}

// The image laid on white; an image without transparency as it is.
QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    if (image.format() == QImage::Format_Indexed8) {
        // Each pixel takes its colour from the table, so the table alone is laid on white.
        QVector<QRgb> table = image.colorTable();
        for (QRgb &color : table) {
            const int alpha = qAlpha(color);
            const QRgb premultiplied = qPremultiply(color);
            color = qRgb(overWhite(qRed(premultiplied), alpha),
                         overWhite(qGreen(premultiplied), alpha),
                         overWhite(qBlue(premultiplied), alpha));
        }
        QImage opaque = image;
        opaque.setColorTable(table);
        return opaque;
    }
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (premultiplied.isNull() || IQImageUtils::isOpaque(premultiplied))
        return image;
    QImage opaque(premultiplied.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        return opaque;
    opaque.setDotsPerMeterX(image.dotsPerMeterX());
    opaque.setDotsPerMeterY(image.dotsPerMeterY());
    opaque.setColorSpace(image.colorSpace());
    for (const QString &key : image.textKeys())
        opaque.setText(key, image.text(key));
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            out[x] = qRgb(overWhite(qRed(in[x]), alpha), overWhite(qGreen(in[x]), alpha),
                          overWhite(qBlue(in[x]), alpha));
        }
    }
    return opaque;
}
} // namespace

bool IQImageSavingHelper::save(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && write(image, file) && commitFile(file);
}

bool IQImageSavingHelper::write(const QImage &source, QSaveFile &file)
{
    // The writer cannot see the suffix through a save file, so it is given as the format.
    const QByteArray format = QFileInfo(file.fileName()).suffix().toLower().toLatin1();
    QImage image = withCompleteColorTable(source);
    // A format that carries no colour profile gets the colours an sRGB screen shows.
    if (!carriesProfile(format))
        image = IQImageUtils::toSRgb(std::move(image));
    if (keepsNoAlpha(format))
        image = onWhite(image);
    QImageWriter writer(&file, format);
    // PNG is lossless: its writer reads a quality as the zlib level backwards (90 stores the
    // pixels uncompressed), so it keeps its own default compression.
    if (format != "png" && writer.supportsOption(QImageIOHandler::Quality))
        writer.setQuality(quality);
    if (writer.supportsOption(QImageIOHandler::Description))
        writer.setText(QStringLiteral("Author"), author);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return true;
}
