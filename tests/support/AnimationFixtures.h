#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include "ImageFixtures.h"

// Animated GIF, WebP and PNG files laid out frame by frame as a test asks, written through giflib,
// libwebp's muxer and chunk by chunk: where each frame lies, how it is undone, its transparency,
// its colour tables, its delay. The pixels come from a seed, the same on every run.
namespace AnimationFixtures {

struct GifFrame
{
    QRect rect;           // on the screen; may reach past it
    bool control = true;  // a graphic control block comes before it
    int disposal = 1;     // 0 to 7, as the control block carries it
    int transparent = -1; // the transparent index, or -1
    int hundredths = 4;   // the delay in the control block
    int localColors = 0;  // entries of its own table (a power of two), or 0 for none
    bool interlaced = false;
    // Of its pixels, about this many in 100 are the transparent index.
    int transparentShare = 0;
};

struct GifAnimation
{
    QSize screen;
    int globalColors = 16; // a power of two, or 0 for no global table
    int background = 0;
    QList<GifFrame> frames;
    quint32 seed = 1;
};

struct WebpFrame
{
    QRect rect;          // on the canvas; its position is even
    bool alpha = true;   // its pixels carry alpha, some clear and some half
    bool lossless = true;
    bool blend = true;   // drawn over what is there, else in its place
    bool clear = false;  // cleared once shown, before the next one is drawn
    int durationMs = 40;
};

struct WebpAnimation
{
    QSize canvas;
    QList<WebpFrame> frames;
    quint32 seed = 1;
    int orientation = 0; // written as an EXIF chunk when 1 to 8
    QByteArray icc;      // written as the ICCP chunk when not empty
};

bool writeGif(const QString &path, const GifAnimation &animation);
bool writeWebp(const QString &path, const WebpAnimation &animation);

// A sticker: a red disc that moves across a transparent canvas, each frame undone to the
// background before the next; the frames as they show, the disc opaque and hard-edged.
QList<QImage> stickerFrames(int frames, const QSize &canvas);
// The same as a GIF (white as the transparent entry) and as a lossless WebP animation.
bool stickerGif(const QString &path, int frames, const QSize &canvas);
bool stickerWebp(const QString &path, int frames, const QSize &canvas);

// Long animations of frames that mix all the above: partial frames, transparent pixels, every
// way of undoing a frame, own and shared colour tables, and a first frame that covers the
// screen only in part.
GifAnimation mixedGif(int frames, const QSize &screen, quint32 seed);
WebpAnimation mixedWebp(int frames, const QSize &canvas, quint32 seed);
// An APNG of frames of every disposal and blending, solid, half clear or clear, at random
// places; the default image is a frame or not as the seed falls.
ImageFixtures::ApngAnimation mixedApng(int frames, const QSize &canvas, quint32 seed);

} // namespace AnimationFixtures
