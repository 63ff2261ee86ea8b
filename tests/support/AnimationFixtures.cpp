/*
 * Writes animated GIF and WebP files from frame-by-frame layouts, and builds such layouts and the
 * sticker frames from a seed. writeGif and writeWebp each reseed a QRandomGenerator from the
 * animation's seed and draw every colour table, index run and picture from it in frame order, so a
 * layout and seed give the same pixels on each run. GIF output goes through giflib, with GifWriter
 * closing the file on every exit. WebP frames are encoded one at a time, pushed into a muxer and
 * written by assembleTo. The mixed* builders pick each frame's place and options from their own
 * generator seeded the same way.
 */
#include "AnimationFixtures.h"

#include <QFile>
#include <QRandomGenerator>

#include <memory>
#include <vector>

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// Owns the giflib handle so every early return in the writers still closes the file; close()
// reports the result and clears the handle so the destructor does not close it a second time.
struct GifWriter
{
    GifFileType *gif = nullptr;
    ~GifWriter()
    {
        int error = 0;
        if (gif)
            EGifCloseFile(gif, &error);
    }
    bool close()
    {
        int error = 0;
        const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
        gif = nullptr;
        return closed;
    }
};

struct MapDeleter
{
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// Returns null for a zero or negative count, which callers pass to giflib as no table. Otherwise
// it makes count random entries at three draws each, so the draws used depend on count and shift
// every later draw from the same generator.
ColorMap randomColors(int count, QRandomGenerator &random)
{
    if (count <= 0)
        return nullptr;
    std::vector<GifColorType> colors(static_cast<size_t>(count));
    for (GifColorType &color : colors) {
        color.Red = GifByteType(random.bounded(256));
        color.Green = GifByteType(random.bounded(256));
        color.Blue = GifByteType(random.bounded(256));
    }
    return ColorMap(GifMakeMapObject(count, colors.data()));
}

// Indices in runs, as a drawing gives them, with the transparent one sprinkled in.
std::vector<GifByteType> randomIndices(const QRect &rect, int colors, const AnimationFixtures::GifFrame &frame,
                                       QRandomGenerator &random)
{
    std::vector<GifByteType> indices(size_t(rect.width()) * size_t(rect.height()));
    int run = 0;
    GifByteType index = 0;
    for (GifByteType &pixel : indices) {
        // A run ends when the counter reaches zero, and the new run lasts run + 1 pixels. So 1 to
        // 6 pixels in a row share an index drawn below colors.
        if (run-- <= 0) {
            run = int(random.bounded(6));
            index = GifByteType(random.bounded(colors));
        }
        pixel = index;
        // Each pixel, inside a run or not, becomes the transparent index with a chance of
        // transparentShare in 100. No draw is made when no transparent index is set.
        if (frame.transparent >= 0 && int(random.bounded(100)) < frame.transparentShare)
            pixel = GifByteType(frame.transparent);
    }
    return indices;
}

int interlacedRow(int line, int rows)
{
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int inPass = rows > kStart[pass] ? (rows - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (line < inPass)
            return kStart[pass] + line * kStep[pass];
        line -= inPass;
    }
    // Reached only when line is not below rows.
    return line;
}

// A frame of pixels in blue, green, red and alpha order: soft shapes, some of them clear or
// half clear when alpha is asked for.
QImage randomPicture(const QSize &size, bool alpha, QRandomGenerator &random)
{
    QImage image(size, QImage::Format_ARGB32);
    const int base = int(random.bounded(256));
    const int slope = int(random.bounded(1, 9));
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            int a = 255;
            if (alpha) {
                // Bands that step every 5 columns and every 3 rows cycle through alpha 0, 128, 200
                // and 255.
                const int band = (x / 5 + y / 3 + base) % 4;
                a = band == 0 ? 0 : band == 1 ? 128 : band == 2 ? 200 : 255;
            }
            // The mask wraps each channel at 256; base and slope are drawn once per picture, so
            // each frame gets its own gradients.
            line[x] = qRgba((base + slope * x) & 0xff, (base + slope * y) & 0xff,
                            (x * y + base) & 0xff, a);
        }
    }
    return image;
}

// Serialises the muxer into one buffer and writes it whole. It returns false if assembly, opening
// or a short write fails; the buffer is released after any write attempt.
bool assembleTo(WebPMux *mux, const QString &path)
{
    WebPData assembled;
    WebPDataInit(&assembled);
    if (WebPMuxAssemble(mux, &assembled) != WEBP_MUX_OK)
        return false;
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && file.write(reinterpret_cast<const char *>(assembled.bytes),
                                       qint64(assembled.size))
                                == qint64(assembled.size);
    WebPDataClear(&assembled);
    return written;
}

} // namespace

namespace AnimationFixtures {

// Writes the header, then for each frame an optional control block, an image descriptor and its
// rows, drawing colours and indices from the seed in that order. Any giflib failure returns false
// and leaves a partial file behind.
bool writeGif(const QString &path, const GifAnimation &animation)
{
    QRandomGenerator random(animation.seed);
    int error = 0;
    GifWriter writer;
    writer.gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!writer.gif)
        return false;
    // Marks the file as GIF89a, which the graphic control extensions need.
    EGifSetGifVersion(writer.gif, true);
    // giflib writes no image without a table; a file without one loses its stand-in below.
    const bool withoutTables = animation.globalColors == 0;
    // A zero global count still gets a two-entry table here so that giflib accepts the frames; it
    // is cut out after closing.
    const ColorMap global = randomColors(withoutTables ? 2 : animation.globalColors, random);
    // Colour resolution 8 and the animation's background index go into the screen descriptor.
    if (EGifPutScreenDesc(writer.gif, animation.screen.width(), animation.screen.height(), 8,
                          animation.background, global.get()) != GIF_OK)
        return false;
    for (const GifFrame &frame : animation.frames) {
        if (frame.control) {
            // Packs disposal, delay and transparent index into the four data bytes of a graphic
            // control extension; a transparent value of -1 means none.
            GraphicsControlBlock control;
            control.DisposalMode = frame.disposal;
            control.UserInputFlag = false;
            control.DelayTime = frame.hundredths;
            control.TransparentColor = frame.transparent;
            GifByteType bytes[4];
            EGifGCBToExtension(&control, bytes);
            if (EGifPutExtension(writer.gif, GRAPHICS_EXT_FUNC_CODE, 4, bytes) != GIF_OK)
                return false;
        }
        const ColorMap local = randomColors(frame.localColors, random);
        // giflib forgets the table of the frame before when this one has none.
        if (!local && writer.gif->Image.ColorMap) {
            GifFreeMapObject(writer.gif->Image.ColorMap);
            writer.gif->Image.ColorMap = nullptr;
        }
        const int colors = frame.localColors > 0 ? frame.localColors
                                                 : qMax(2, animation.globalColors);
        const QRect rect = frame.rect;
        if (EGifPutImageDesc(writer.gif, rect.left(), rect.top(), rect.width(), rect.height(),
                             frame.interlaced, local.get()) != GIF_OK)
            return false;
        std::vector<GifByteType> indices = randomIndices(rect, colors, frame, random);
        // Indices stay in display order. For an interlaced frame, the n-th line written is taken
        // from row interlacedRow(n), so the file holds the rows in pass order.
        for (int line = 0; line < rect.height(); ++line) {
            const int row = frame.interlaced ? interlacedRow(line, rect.height()) : line;
            if (EGifPutLine(writer.gif, indices.data() + size_t(row) * size_t(rect.width()),
                            rect.width()) != GIF_OK)
                return false;
        }
    }
    if (!writer.close())
        return false;
    if (!withoutTables)
        return true;
    // The stand-in table follows the screen descriptor; its flag goes with it.
    constexpr int kScreenEnd = 13;
    constexpr int kStandInBytes = 2 * 3;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Byte 10 is the packed field of the screen descriptor. The mask keeps only the
    // colour-resolution bits and clears the global-table flag, the sort flag and the table size.
    bytes[10] = char(bytes.at(10) & 0x70);
    bytes.remove(kScreenEnd, kStandInBytes);
    // Truncates and rewrites from the start, since the file is now six bytes shorter.
    return file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size();
}

// Builds the animation in a muxer frame by frame, then adds the optional EXIF and ICC chunks and
// writes the assembled file. Any encoder or muxer failure returns false.
bool writeWebp(const QString &path, const WebpAnimation &animation)
{
    QRandomGenerator random(animation.seed);
    const std::unique_ptr<WebPMux, void (*)(WebPMux *)> mux(WebPMuxNew(), WebPMuxDelete);
    if (!mux || WebPMuxSetCanvasSize(mux.get(), animation.canvas.width(),
                                     animation.canvas.height()) != WEBP_MUX_OK)
        return false;
    // A loop count of 0 makes the animation repeat without end.
    const WebPMuxAnimParams params{0xff000000u, 0};
    if (WebPMuxSetAnimationParams(mux.get(), &params) != WEBP_MUX_OK)
        return false;
    for (const WebpFrame &frame : animation.frames) {
        const QImage picture = randomPicture(frame.rect.size(), frame.alpha, random);
        uint8_t *encoded = nullptr;
        size_t size = 0;
        // Alpha frames go in as the ARGB32 buffer through the BGRA encoders, either lossless or at
        // quality 80. Opaque frames are converted to packed RGB first and go through the RGB
        // encoders.
        if (frame.alpha && frame.lossless) {
            size = WebPEncodeLosslessBGRA(picture.constBits(), picture.width(), picture.height(),
                                          picture.bytesPerLine(), &encoded);
        } else if (frame.alpha) {
            size = WebPEncodeBGRA(picture.constBits(), picture.width(), picture.height(),
                                  picture.bytesPerLine(), 80, &encoded);
        } else {
            const QImage opaque = picture.convertToFormat(QImage::Format_RGB888);
            size = frame.lossless
                       ? WebPEncodeLosslessRGB(opaque.constBits(), opaque.width(),
                                               opaque.height(), opaque.bytesPerLine(), &encoded)
                       : WebPEncodeRGB(opaque.constBits(), opaque.width(), opaque.height(),
                                       opaque.bytesPerLine(), 80, &encoded);
        }
        // The encoders report failure as size 0.
        if (size == 0)
            return false;
        WebPMuxFrameInfo info = {};
        info.bitstream.bytes = encoded;
        info.bitstream.size = size;
        info.x_offset = frame.rect.left();
        info.y_offset = frame.rect.top();
        info.duration = frame.durationMs;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = frame.clear ? WEBP_MUX_DISPOSE_BACKGROUND : WEBP_MUX_DISPOSE_NONE;
        info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        // copy_data 1 makes the muxer copy the bitstream, so the encoder's buffer is freed right
        // after, whatever the push returned.
        const WebPMuxError pushed = WebPMuxPushFrame(mux.get(), &info, 1);
        WebPFree(encoded);
        if (pushed != WEBP_MUX_OK)
            return false;
    }
    // The block is built for any orientation, but the chunk is added only when orientation is
    // positive; both chunks are copied into the muxer.
    const QByteArray exif = ImageFixtures::exifOrientationBlock(animation.orientation);
    const WebPData exifData{reinterpret_cast<const uint8_t *>(exif.constData()), size_t(exif.size())};
    if (animation.orientation > 0
        && WebPMuxSetChunk(mux.get(), "EXIF", &exifData, 1) != WEBP_MUX_OK)
        return false;
    const WebPData iccData{reinterpret_cast<const uint8_t *>(animation.icc.constData()),
                           size_t(animation.icc.size())};
    if (!animation.icc.isEmpty() && WebPMuxSetChunk(mux.get(), "ICCP", &iccData, 1) != WEBP_MUX_OK)
        return false;
    return assembleTo(mux.get(), path);
}

// The radius is a third of the height, and the disc centre steps evenly from radius towards width
// minus radius. For a 100 x 60 canvas and 5 frames: radius 20, step (100 - 40) / 4 = 15, centres
// at x = 20, 35, 50, 65 and 80. A single frame keeps step 0; zero or fewer frames give an empty
// list.
QList<QImage> stickerFrames(int frames, const QSize &canvas)
{
    const int radius = canvas.height() / 3;
    const int step = frames > 1 ? (canvas.width() - 2 * radius) / (frames - 1) : 0;
    QList<QImage> list;
    for (int k = 0; k < frames; ++k) {
        QImage frame(canvas, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        const int cx = radius + k * step;
        const int cy = canvas.height() / 2;
        // Pixels strictly inside the radius become opaque red and the rest stay fully transparent,
        // so no pixel has partial alpha.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius)
                    frame.setPixel(x, y, qRgb(255, 0, 0));
        list.append(frame);
    }
    return list;
}

// Index 0 is white and transparent, and index 1 is red. Each frame covers the whole canvas with
// the global table, waits 10 hundredths and is cleared to the background.
bool stickerGif(const QString &path, int frames, const QSize &canvas)
{
    int error = 0;
    GifWriter writer;
    writer.gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!writer.gif)
        return false;
    EGifSetGifVersion(writer.gif, true);
    GifColorType colors[2] = {{255, 255, 255}, {255, 0, 0}};
    const ColorMap global(GifMakeMapObject(2, colors));
    if (!global
        || EGifPutScreenDesc(writer.gif, canvas.width(), canvas.height(), 8, 0, global.get())
               != GIF_OK)
        return false;
    for (const QImage &frame : stickerFrames(frames, canvas)) {
        GraphicsControlBlock control;
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.UserInputFlag = false;
        control.DelayTime = 10;
        control.TransparentColor = 0;
        GifByteType bytes[4];
        EGifGCBToExtension(&control, bytes);
        if (EGifPutExtension(writer.gif, GRAPHICS_EXT_FUNC_CODE, 4, bytes) != GIF_OK
            || EGifPutImageDesc(writer.gif, 0, 0, canvas.width(), canvas.height(), false,
                                nullptr)
                   != GIF_OK)
            return false;
        std::vector<GifByteType> line(size_t(canvas.width()));
        for (int y = 0; y < canvas.height(); ++y) {
            // Any nonzero alpha maps to red; the disc has only full alpha, so nothing is lost.
            for (int x = 0; x < canvas.width(); ++x)
                line[size_t(x)] = qAlpha(frame.pixel(x, y)) ? 1 : 0;
            if (EGifPutLine(writer.gif, line.data(), canvas.width()) != GIF_OK)
                return false;
        }
    }
    return writer.close();
}

// Writes the same frames losslessly with alpha, each for 100 ms to match the GIF's 10 hundredths,
// cleared after showing and not blended. Zeroed frame info puts every frame at offset 0,0.
bool stickerWebp(const QString &path, int frames, const QSize &canvas)
{
    const std::unique_ptr<WebPMux, void (*)(WebPMux *)> mux(WebPMuxNew(), WebPMuxDelete);
    // It loops without end like writeWebp, but with a different background colour value.
    const WebPMuxAnimParams params{0x00000000u, 0};
    if (!mux || WebPMuxSetCanvasSize(mux.get(), canvas.width(), canvas.height()) != WEBP_MUX_OK
        || WebPMuxSetAnimationParams(mux.get(), &params) != WEBP_MUX_OK)
        return false;
    for (const QImage &picture : stickerFrames(frames, canvas)) {
        uint8_t *encoded = nullptr;
        const size_t size = WebPEncodeLosslessBGRA(picture.constBits(), picture.width(),
                                                   picture.height(), picture.bytesPerLine(),
                                                   &encoded);
        if (size == 0)
            return false;
        WebPMuxFrameInfo info = {};
        info.bitstream.bytes = encoded;
        info.bitstream.size = size;
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_BACKGROUND;
        info.blend_method = WEBP_MUX_NO_BLEND;
        const WebPMuxError pushed = WebPMuxPushFrame(mux.get(), &info, 1);
        WebPFree(encoded);
        if (pushed != WEBP_MUX_OK)
            return false;
    }
    return assembleTo(mux.get(), path);
}

// Draws each frame's layout and options in a fixed order from one generator, so a given frame
// count, screen and seed give the same animation. The seed is also stored for the pixels writeGif
// will draw.
GifAnimation mixedGif(int frames, const QSize &screen, quint32 seed)
{
    QRandomGenerator random(seed);
    GifAnimation animation;
    animation.screen = screen;
    animation.seed = seed;
    animation.globalColors = 32;
    animation.background = 3;
    for (int n = 0; n < frames; ++n) {
        GifFrame frame;
        // The first frame leaves a margin of the screen uncovered; later ones are partial,
        // a few reach past the screen's edge.
        const int width = int(random.bounded(1, screen.width() + 1));
        const int height = int(random.bounded(1, screen.height() + 1));
        // Frames 5, 22, 39 and so on may start up to 4 pixels further right and down, so they can
        // end past the screen's edge.
        const int reach = n % 17 == 5 ? 4 : 0;
        frame.rect = n == 0 ? QRect(2, 1, screen.width() - 4, screen.height() - 3)
                            : QRect(int(random.bounded(screen.width() - width + 1 + reach)),
                                    int(random.bounded(screen.height() - height + 1 + reach)),
                                    width, height);
        // One time in five the disposal is 4 to 7, outside the 0 to 3 that the other branch gives.
        frame.disposal = int(random.bounded(5)) == 4 ? 4 + int(random.bounded(4))
                                                     : int(random.bounded(4));
        // Frames 7, 20, 33 and so on get no control block, so they carry no delay, disposal or
        // transparency.
        frame.control = n % 13 != 7;
        // Two frames in three get a transparent index below 16 and a share under 60 in 100.
        if (random.bounded(3) > 0) {
            frame.transparent = int(random.bounded(16));
            frame.transparentShare = int(random.bounded(60));
        }
        frame.hundredths = int(random.bounded(12));
        // Of a first frame that leaves part of the screen uncovered, Qt's reader fills that part
        // from the frame's own table before it has read it: that frame uses the global one.
        frame.localColors = n > 0 && random.bounded(3) == 0 ? 1 << random.bounded(1, 9) : 0;
        // Frames 3, 14, 25 and so on are interlaced.
        frame.interlaced = n % 11 == 3;
        animation.frames.append(frame);
    }
    return animation;
}

// The first frame sits at 2,2 and leaves a 2-pixel margin on every side. Later frames get a random
// size and an even position that keeps them inside the canvas.
WebpAnimation mixedWebp(int frames, const QSize &canvas, quint32 seed)
{
    QRandomGenerator random(seed);
    WebpAnimation animation;
    animation.canvas = canvas;
    animation.seed = seed;
    for (int n = 0; n < frames; ++n) {
        WebpFrame frame;
        // Positions are even: the format stores half of them.
        const int width = int(random.bounded(1, canvas.width() + 1));
        const int height = int(random.bounded(1, canvas.height() + 1));
        // Halving the free room before the draw and doubling after keeps x even and x + width
        // inside the canvas. A width of 7 on a 20-wide canvas draws 0 to 6, so x is 0 to 12 and
        // the frame ends by column 19.
        const int x = int(random.bounded((canvas.width() - width) / 2 + 1)) * 2;
        const int y = int(random.bounded((canvas.height() - height) / 2 + 1)) * 2;
        frame.rect = n == 0 ? QRect(2, 2, canvas.width() - 4, canvas.height() - 4)
                            : QRect(x, y, width, height);
        // Alpha comes in three frames of four, lossless in half, blending in two of three and
        // clearing in one of three; durations run from 0 to 119 ms.
        frame.alpha = random.bounded(4) > 0;
        frame.lossless = random.bounded(2) == 0;
        frame.blend = random.bounded(3) > 0;
        frame.clear = random.bounded(3) == 0;
        frame.durationMs = int(random.bounded(0, 120));
        animation.frames.append(frame);
    }
    return animation;
}

// The first frame spans the full width but stops 3 rows short of the bottom; later frames are
// random rectangles inside the canvas.
ImageFixtures::ApngAnimation mixedApng(int frames, const QSize &canvas, quint32 seed)
{
    QRandomGenerator random(seed);
    ImageFixtures::ApngAnimation animation;
    animation.canvas = canvas;
    animation.defaultImageIsFrame = random.bounded(2) == 0;
    animation.defaultColour = QColor(200, 100, 50);
    // 255 appears twice, so opaque colours come up half the time, and clear and 96-alpha colours a
    // quarter of the time each.
    const int alphas[] = {0, 96, 255, 255};
    for (int n = 0; n < frames; ++n) {
        ImageFixtures::ApngFrame frame;
        const int width = int(random.bounded(1, canvas.width() + 1));
        const int height = int(random.bounded(1, canvas.height() + 1));
        frame.rect = n == 0 ? QRect(0, 0, canvas.width(), canvas.height() - 3)
                            : QRect(int(random.bounded(canvas.width() - width + 1)),
                                    int(random.bounded(canvas.height() - height + 1)), width,
                                    height);
        frame.colour = QColor(int(random.bounded(256)), int(random.bounded(256)),
                              int(random.bounded(256)), alphas[random.bounded(4)]);
        frame.delayNumerator = int(random.bounded(0, 30));
        // The denominator is 0, 50 or 100, and the numerator runs from 0 to 29.
        frame.delayDenominator = int(random.bounded(0, 3)) * 50;
        // Disposal 0 to 2 and blending 0 or 1 cover every value those APNG fields take.
        frame.disposal = int(random.bounded(3));
        frame.blending = int(random.bounded(2));
        animation.frames.append(frame);
    }
    return animation;
}

} // namespace AnimationFixtures
