#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVector>

// The blocks of a GIF file as it lies on disk, for tests that check the layout byte by byte,
// and the frames of a GIF as independent decoders show them.
namespace GifStructure {

struct Frame
{
    int offset = -1;       // where the image separator lies in the file
    QByteArray control;    // the graphic control extension's four data bytes
    int delay = -1;
    int left = -1;
    int top = -1;
    int width = -1;
    int height = -1;
    int packed = -1;       // the image descriptor's packed byte
    QByteArray localTable; // 3 bytes per entry
    int minimumCodeSize = -1;
    QByteArray data;       // the image data sub-blocks without their length bytes
    int subBlocks = 0;
};

struct File
{
    bool valid = false;       // every block parsed and the trailer reached
    QByteArray signature;
    int width = -1;
    int height = -1;
    int packed = -1;
    QByteArray screenTail;    // background index and aspect ratio
    QByteArray globalTable;
    QByteArray loopBlock;     // the application extension, header to terminator, when present
    QList<Frame> frames;
    bool trailerLast = false; // 0x3B is the file's last byte
};

// The palette indices of a frame, decoded from its LZW data as a strict GIF reader does: each
// code at the width the reader is at by then, no code past the strings known, no pixel past the
// picture's end.
struct Indices
{
    // The data gave exactly width x height pixels, then only clear codes and the end of
    // information, and after it nothing but the zero bits of its last byte.
    bool valid = false;
    QVector<int> indices;
    int clearCodes = 0;   // every clear code, the leading and the closing one included
};

File parse(const QByteArray &bytes);
Indices decodeIndices(const Frame &frame);
// The same for the code stream of pixel indices, as the image data sub-blocks hold it.
Indices decodeCodeStream(const QByteArray &data, int minimumCodeSize, int pixels);
File parseFile(const QString &path);

// Every frame as Qt's GIF reader composes it, in Format_RGBA8888.
QList<QImage> framesFromQt(const QString &path);

// Every frame as ImageMagick (/usr/bin/convert) composes it, in Format_RGBA8888; empty when
// the tool is missing or fails. *available tells which.
QList<QImage> framesFromImageMagick(const QString &path, int width, int height,
                                    bool *available);

// How the frames of the GIF at path, as Qt's reader, QMovie and ImageMagick compose them,
// differ from the frames expected: a frame count, a pixel transparent in one and not in the
// other (alpha below half is transparent), an opaque pixel of another colour. Empty when all
// show exactly the expected frames; ImageMagick is passed over when it is missing.
QString differenceFromFrames(const QString &path, const QList<QImage> &expected);

} // namespace GifStructure
