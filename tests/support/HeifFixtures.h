#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// HEIF files written through libheif's encoder (HEVC), each to the path given and true on
// success. HEVC is lossy: colours come back near what was written, not exactly.
namespace HeifFixtures {

struct HeifOptions
{
    int orientation = 1;   // EXIF-style, written as the file's irot and imir boxes
    QByteArray icc;        // an ICC profile for every image, or none
    bool thumbnail = false; // a small thumbnail image for the first image
};

// One top-level image per picture, the first the primary, as heif-enc writes a burst or a
// still. Pictures with alpha get an alpha plane.
bool heifWithImages(const QString &path, const QList<QImage> &pictures,
                    const HeifOptions &options = {});

// A grid image of the picture whose tile libheif lists as a top-level image of its own, of
// another size than the grid (an odd-sized picture is written as a grid of one larger tile,
// which is then no longer marked hidden).
bool heifGridWithListedTile(const QString &path, const QImage &picture);

// A still whose colours are given by an nclx colour description (colour primaries and
// transfer characteristics as ITU-T H.273 numbers them) rather than an ICC profile.
bool heifWithNclx(const QString &path, const QImage &picture, int primaries, int transfer);

} // namespace HeifFixtures
