/*
 * Writes HEIF fixtures through libheif. Each picture becomes interleaved 8-bit RGB or RGBA in a
 * heif_image, is encoded with the HEVC encoder into one shared context, and the context is written
 * to the path at the end. Each libheif object is held by a unique_ptr with its matching release
 * function, so early returns free it, and LibraryUse brackets the whole write with heif_init and
 * heif_deinit. The grid and nclx fixtures write a plain file first, then patch its bytes in place
 * without changing its length.
 */
#include "HeifFixtures.h"

#include <QColorSpace>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <memory>

#include <libheif/heif.h>

namespace {

// Each deleter lets a unique_ptr own one kind of libheif object, calling the library's own free or
// release function for it.
struct ContextDeleter
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct EncoderDeleter
{
    void operator()(heif_encoder *encoder) const { heif_encoder_release(encoder); }
};
struct ImageDeleter
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct OptionsDeleter
{
    void operator()(heif_encoding_options *options) const { heif_encoding_options_free(options); }
};

// The library is set up while a fixture is written, as libheif asks.
struct LibraryUse
{
    LibraryUse() { heif_init(nullptr); }
    ~LibraryUse() { heif_deinit(); }
    LibraryUse(const LibraryUse &) = delete;
    LibraryUse &operator=(const LibraryUse &) = delete;
};

// Returns null when libheif cannot create the image or its plane; an image already created is then
// released by its unique_ptr.
std::unique_ptr<heif_image, ImageDeleter> heifImageOf(const QImage &picture, const QByteArray &icc)
{
    const bool alpha = picture.hasAlphaChannel();
    // Any format with alpha becomes RGBA8888 and any other becomes RGB888, so each row is width x
    // 4 or width x 3 bytes.
    const QImage rgb = picture.convertToFormat(alpha ? QImage::Format_RGBA8888
                                                     : QImage::Format_RGB888);
    heif_image *raw = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw)
            .code
        != heif_error_Ok)
        return nullptr;
    std::unique_ptr<heif_image, ImageDeleter> image(raw);
    if (heif_image_add_plane(raw, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code
        != heif_error_Ok)
        return nullptr;
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    const int rowBytes = rgb.width() * (alpha ? 4 : 3);
    // Copied row by row because libheif's stride and Qt's row length can differ; only the pixel
    // bytes of each row are copied.
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rowBytes));
    if (!icc.isEmpty())
        heif_image_set_raw_color_profile(raw, "prof", icc.constData(), size_t(icc.size()));
    return image;
}

} // namespace

namespace HeifFixtures {

// Returns false at the first failure; the file is written only after every picture has been
// encoded.
bool heifWithImages(const QString &path, const QList<QImage> &pictures, const HeifOptions &options)
{
    // Declared first so that it is destroyed last, after every libheif object below has been
    // released.
    const LibraryUse library;
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    heif_encoder *rawEncoder = nullptr;
    if (!context
        || heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)
                   .code
               != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, EncoderDeleter> encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), 95);
    std::unique_ptr<heif_encoding_options, OptionsDeleter> encoding(heif_encoding_options_alloc());
    // The orientation number is cast straight to libheif's orientation enum.
    encoding->image_orientation = heif_orientation(options.orientation);

    bool first = true;
    for (const QImage &picture : pictures) {
        const auto image = heifImageOf(picture, options.icc);
        heif_image_handle *rawHandle = nullptr;
        if (!image
            || heif_context_encode_image(context.get(), image.get(), encoder.get(),
                                         encoding.get(), &rawHandle)
                       .code
                   != heif_error_Ok)
            return false;
        std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
        // Only the first picture gets a thumbnail; the thumbnail's handle is not used further and
        // is released at once.
        if (first && options.thumbnail) {
            heif_image_handle *thumbnail = nullptr;
            if (heif_context_encode_thumbnail(context.get(), image.get(), handle.get(),
                                              encoder.get(), encoding.get(), 16, &thumbnail)
                    .code
                != heif_error_Ok)
                return false;
            if (!thumbnail)
                return false;
            heif_image_handle_release(thumbnail);
        }
        first = false;
    }
    return heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()).code
           == heif_error_Ok;
}

bool heifGridWithListedTile(const QString &path, const QImage &picture)
{
    // An even width is refused, because the patch below relies on the odd-sized picture being
    // written as a grid.
    if (picture.width() % 2 == 0 || !heifWithImages(path, {picture}))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // The tile's item entry: version 2, flags 1 (hidden), item 1, protection 0, type "hvc1".
    const QByteArray hiddenTile("infe\x02\x00\x00\x01\x00\x01\x00\x00hvc1", 16);
    const int at = bytes.indexOf(hiddenTile);
    if (at < 0)
        return false;
    // Zeroes the low byte of the entry's flags, which clears the hidden flag. The length is
    // unchanged, so writing the bytes back from the start replaces the file whole.
    bytes[at + 7] = '\0';
    return file.seek(0) && file.write(bytes) == bytes.size();
}

bool heifWithNclx(const QString &path, const QImage &picture, int primaries, int transfer)
{
    // libheif writes an ICC profile as a colour box of its own; that box becomes an nclx box
    // of the same size, the bytes after its description zero.
    HeifOptions options;
    options.icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    if (!heifWithImages(path, {picture}, options))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Its 32-bit box size lies in the four bytes before the type, so a match earlier than offset 4
    // is refused.
    const int at = bytes.indexOf("colrprof");
    if (at < 4)
        return false;
    // boxEnd is the box start, at - 4, plus its big-endian size.
    const int boxEnd = at - 4 + int(qFromBigEndian<quint32>(bytes.constData() + at - 4));
    const char nclx[] = {'n', 'c', 'l', 'x', char(primaries >> 8), char(primaries),
                         char(transfer >> 8), char(transfer), 0, 6, char(0x80)};
    // Overwrites the type and the first profile bytes with the same number of bytes, so the box
    // keeps its size and the file its length.
    bytes.replace(at + 4, int(sizeof nclx), QByteArray(nclx, int(sizeof nclx)));
    for (int i = at + 4 + int(sizeof nclx); i < boxEnd; ++i)
        bytes[i] = '\0';
    return file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace HeifFixtures
