#pragma once

#include <QString>

// Tells a source whose picture data stop short of the picture. Qt's JPEG reader decodes a JPEG
// cut inside its scan data without an error, into a picture whose lower part is grey; the
// check finds such a file before it is converted or shown. Its GIF reader likewise draws a frame
// cut short as far as its data go, which the viewer plays and a conversion refuses.
//
// Harmless endings are not damage: a JPEG whose data end just before its end-of-image marker
// holds its whole picture, and bytes after that marker are never read.
class IQDamageCheck
{
public:
    // True when the file is a JPEG whose picture data end before its last row. A file of any
    // other format, or one that cannot be opened, is left to the reader and gives false.
    static bool isDamaged(const QString &path);

    // The same for a JPEG's bytes.
    static bool isDamagedJpeg(const uchar *data, qint64 size);

    // isDamaged, and besides true for a GIF in which a frame's data end before its last pixel:
    // Qt's reader draws such a frame as far as its data go and leaves the rest of it as the
    // canvas was. A conversion refuses both; the viewer plays what such a GIF holds.
    static bool isDamagedForConversion(const QString &path);

    // True when a GIF's bytes hold a frame whose data end early: the file ends inside the frame,
    // or its code stream ends before the frame is filled. A GIF that merely lacks its trailer
    // holds every frame it has.
    static bool isDamagedGif(const uchar *data, qint64 size);
};
