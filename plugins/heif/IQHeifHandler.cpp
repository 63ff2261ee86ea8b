/*
 * Reads HEIF files through libheif, one item of the file per frame. canRead accepts a file whose
 * major brand is one of a fixed list. parse keeps the whole file in m_data and reads it into a
 * libheif context that points into those bytes rather than copying them. The frames are the
 * primary image alone, or every top-level image when all of them share the primary's size, which
 * is read as a burst. readFrame decodes one item to interleaved 8- or 16-bit RGB(A), widens deep
 * samples to 16 bits and tags the picture with the item's colour space.
 */
#include "IQHeifHandler.h"

#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <QVariant>

#include <algorithm>

#include <libheif/heif.h>

namespace {

// Each image of a burst is shown this long.
constexpr int kFrameDelayMs = 100;
// "....ftyp" and the major brand.
constexpr int kBrandBytes = 12;

// Only the major brand at bytes 8 to 11 is compared with these, so a file that names a HEIF brand
// only among its compatible brands is not recognised.
const char *const kHeifBrands[] = {"heic", "heix", "hevc", "hevx", "heim",
                                   "heis", "hevm", "hevs", "mif1", "msf1"};

struct HandleDeleter
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;

struct ImageDeleter
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};
using Image = std::unique_ptr<heif_image, ImageDeleter>;

// An empty handle on any libheif error; every caller checks it before use.
Handle handleOf(heif_context *context, heif_item_id id)
{
    heif_image_handle *handle = nullptr;
    if (heif_context_get_image_handle(context, id, &handle).code != heif_error_Ok)
        return Handle();
    return Handle(handle);
}

QColorSpace::Primaries primariesOf(int primaries)
{
    switch (primaries) {
    case heif_color_primaries_SMPTE_EG_432_1:
        return QColorSpace::Primaries::DciP3D65;
    default:
        return QColorSpace::Primaries::SRgb;
    }
}

// The colours that an nclx description names; sRGB for what Qt cannot show otherwise.
QColorSpace colorSpaceOf(const heif_color_profile_nclx &nclx)
{
    // The transfer defaults to sRGB's curve; gamma counts only for the Gamma transfer, e.g. BT.470
    // System M gives gamma 2.2.
    QColorSpace::TransferFunction transfer = QColorSpace::TransferFunction::SRgb;
    float gamma = 0.0f;
    switch (nclx.transfer_characteristics) {
    case heif_transfer_characteristic_linear:
        transfer = QColorSpace::TransferFunction::Linear;
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
        transfer = QColorSpace::TransferFunction::Gamma;
        gamma = 2.2f;
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
        transfer = QColorSpace::TransferFunction::Gamma;
        gamma = 2.8f;
        break;
    default:
        break;
    }

    const int primaries = nclx.color_primaries;
    if (primaries == heif_color_primaries_ITU_R_BT_709_5
        || primaries == heif_color_primaries_unspecified
        || primaries == heif_color_primaries_SMPTE_EG_432_1)
        return QColorSpace(primariesOf(primaries), transfer, gamma);
    // Any other primaries as libheif gives their chromaticities.
    QColorSpace space(QPointF(nclx.color_primary_white_x, nclx.color_primary_white_y),
                      QPointF(nclx.color_primary_red_x, nclx.color_primary_red_y),
                      QPointF(nclx.color_primary_green_x, nclx.color_primary_green_y),
                      QPointF(nclx.color_primary_blue_x, nclx.color_primary_blue_y), transfer,
                      gamma);
    // Chromaticities Qt cannot build a space from fall back to plain sRGB, which drops the
    // transfer chosen above as well.
    return space.isValid() ? space : QColorSpace(QColorSpace::SRgb);
}

// The colours of the image: its ICC profile, else its nclx description, else sRGB, which a
// HEIF image without either is taken to be.
QColorSpace colorSpaceOf(const heif_image_handle *handle)
{
    switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
        // A profile of size 0 gives an empty array, so the ICC step is skipped and the nclx
        // description is tried.
        QByteArray icc(int(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
        if (!icc.isEmpty()
            && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok) {
            const QColorSpace space = QColorSpace::fromIccProfile(icc);
            if (space.isValid())
                return space;
        }
        break;
    }
    default:
        break;
    }
    heif_color_profile_nclx *nclx = nullptr;
    // Reached also when an ICC profile exists but Qt cannot read it; the nclx profile is freed
    // once it has been converted.
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx) {
        const QColorSpace space = colorSpaceOf(*nclx);
        heif_nclx_color_profile_free(nclx);
        return space;
    }
    return QColorSpace(QColorSpace::SRgb);
}

// Samples of bits bits widened to 16, the top of the one range to the top of the other, in
// single precision as the system's HEIF reader widens them, so that a deep photo reads as before.
inline quint16 widened(quint16 sample, int bits)
{
    // With 10 bits, top is 1023: a sample of 512 gives 512 × 65535 / 1023 ≈ 32799.5, rounded to
    // 32800, and any sample above 1023 is clamped first, so it reads as 65535.
    const float top = float((1u << bits) - 1);
    return quint16(qRound(std::min(float(sample), top) * 65535.0f / top));
}

} // namespace

void IQHeifHandler::ContextDeleter::operator()(heif_context *context) const
{
    heif_context_free(context);
}

IQHeifHandler::IQHeifHandler() = default;

// The context is released first, while m_data, whose bytes it was read from without a copy, is
// still alive.
IQHeifHandler::~IQHeifHandler()
{
    // libheif may still refer to the bytes while the context goes.
    m_context.reset();
}

bool IQHeifHandler::canRead(QIODevice *device)
{
    if (!device)
        return false;
    const QByteArray head = device->peek(kBrandBytes);
    // Fewer than 12 bytes, or no "ftyp" box type at bytes 4 to 7, means no HEIF file; the box's
    // size field is not checked.
    if (head.size() < kBrandBytes || head.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = head.mid(8, 4);
    for (const char *heif : kHeifBrands) {
        if (brand == heif)
            return true;
    }
    return false;
}

bool IQHeifHandler::parse(const QByteArray &file)
{
    m_data = file;
    // m_data is assigned first because the context reads it in place; resetting also frees a
    // context from an earlier parse.
    m_context.reset(heif_context_alloc());
    if (!m_context
        || heif_context_read_from_memory_without_copy(m_context.get(), m_data.constData(),
                                                      size_t(m_data.size()), nullptr)
                   .code
               != heif_error_Ok)
        return false;

    heif_item_id primary = 0;
    if (heif_context_get_primary_image_ID(m_context.get(), &primary).code != heif_error_Ok)
        return false;
    // The primary image is the only frame unless every top-level image turns out to match it in
    // size.
    m_frames = {primary};

    const int count = heif_context_get_number_of_top_level_images(m_context.get());
    if (count > 1) {
        QVector<heif_item_id> ids(count);
        // The result of this call is not checked; each id is then checked by opening a handle for
        // it.
        heif_context_get_list_of_top_level_image_IDs(m_context.get(), ids.data(), count);
        const Handle primaryHandle = handleOf(m_context.get(), primary);
        if (!primaryHandle)
            return false;
        const QSize size(heif_image_handle_get_width(primaryHandle.get()),
                         heif_image_handle_get_height(primaryHandle.get()));
        bool burst = true;
        for (heif_item_id id : qAsConst(ids)) {
            const Handle handle = handleOf(m_context.get(), id);
            if (!handle
                || QSize(heif_image_handle_get_width(handle.get()),
                         heif_image_handle_get_height(handle.get()))
                       != size) {
                // One image that cannot be opened or differs in size leaves the primary image as
                // the only frame.
                burst = false;
                break;
            }
        }
        if (burst) {
            m_frames.clear();
            // A burst follows libheif's order of top-level images, not the primary first.
            for (heif_item_id id : qAsConst(ids))
                m_frames.append(quint32(id));
        }
    }
    return true;
}

QSize IQHeifHandler::sizeOf(int frame) const
{
    if (!load() || frame < 0 || frame >= m_frames.size())
        return QSize();
    // The size comes from the item's handle, so nothing is decoded to answer it.
    const Handle handle = handleOf(m_context.get(), m_frames.at(frame));
    if (!handle)
        return QSize();
    return QSize(heif_image_handle_get_width(handle.get()),
                 heif_image_handle_get_height(handle.get()));
}

bool IQHeifHandler::readFrame(int frame, QImage *image)
{
    const Handle handle = handleOf(m_context.get(), m_frames.at(frame));
    if (!handle)
        return false;

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    // The luma bit depth picks the layout: above 8 bits libheif is asked for 16-bit little-endian
    // samples per channel, otherwise 8-bit ones.
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    const bool deep = bits > 8;
    const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE
                                             : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha ? heif_chroma_interleaved_RGBA
                                             : heif_chroma_interleaved_RGB);
    heif_image *decodedImage = nullptr;
    if (heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB, chroma, nullptr).code
        != heif_error_Ok)
        return false;
    const Image decoded(decodedImage);

    int stride = 0;
    const uint8_t *plane =
        heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        return false;
    // Widening uses the range of the decoded plane, e.g. 10 for a 10-bit photo, not the 16 bits
    // each sample takes.
    const int depth = heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved);

    const QImage::Format format = deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                       : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The caller's image is reused when it already has this size and format and shares its memory
    // with nobody; otherwise a new one is allocated.
    QImage result = std::move(*image);
    if (result.size() != QSize(width, height) || result.format() != format
        || !result.isDetached())
        result = QImage(width, height, format);
    if (result.isNull())
        return false;

    // The source has 3 or 4 samples per pixel, while every target format holds 4, so without alpha
    // the fourth is set opaque.
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t *from = plane + qsizetype(y) * stride;
        if (deep) {
            const auto *samples = reinterpret_cast<const quint16 *>(from);
            auto *to = reinterpret_cast<quint16 *>(result.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const quint16 *pixel = samples + x * channels;
                to[4 * x] = widened(pixel[0], depth);
                to[4 * x + 1] = widened(pixel[1], depth);
                to[4 * x + 2] = widened(pixel[2], depth);
                to[4 * x + 3] = alpha ? widened(pixel[3], depth) : quint16(0xffff);
            }
        } else {
            auto *to = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const uint8_t *pixel = from + x * channels;
                // qRgba packs each pixel into one 32-bit ARGB word, the layout of Format_ARGB32
                // and Format_RGB32.
                to[x] = qRgba(pixel[0], pixel[1], pixel[2], alpha ? pixel[3] : 0xff);
            }
        }
    }
    // The colour space is looked up per frame, so each image of a burst keeps its own.
    result.setColorSpace(colorSpaceOf(handle.get()));
    *image = std::move(result);
    return true;
}

bool IQHeifHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == Animation;
}

QVariant IQHeifHandler::option(ImageOption option) const
{
    switch (option) {
    case Size:
        // Before any read this is frame 0's size; once every frame has been read, it is the size
        // of the one read last.
        return sizeOf(nextFrame() < imageCount() ? nextFrame() : lastFrame());
    case Animation:
        return imageCount() > 1;
    default:
        return QVariant();
    }
}

int IQHeifHandler::loopCount() const
{
    // A burst plays without end, -1 in Qt's count; a single image does not loop.
    return imageCount() > 1 ? -1 : 0;
}

int IQHeifHandler::nextImageDelay() const
{
    // A burst has no timing of its own, so each image gets the fixed delay.
    return imageCount() > 1 ? kFrameDelayMs : 0;
}
