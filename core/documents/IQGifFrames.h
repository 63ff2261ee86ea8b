#pragma once

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QVector>

#include "documents/IQComposedFrames.h"

// The frames of an animated GIF, decoded by giflib and drawn as Qt's GIF reader draws them:
// each image block is a code stream of its own, so a frame decodes from its piece of the file
// alone. The canvas takes transparency only when the first frame has a transparent colour,
// transparent pixels of later frames leave the canvas as it is, and a frame is undone as its
// control block asks (nothing, back to the background, or back to what it covered).
class IQGifFrames : public IQComposedFrames
{
public:
    IQGifFrames();
    ~IQGifFrames() override;

protected:
    bool scan(QIODevice &device) override;
    QImage blankCanvas() const override;
    bool decode(int frame, const QByteArray &piece, QImage *decoded) const override;
    void draw(int frame, const QImage &decoded, Canvas &canvas) const override;
    void dispose(int frame, Canvas &canvas) const override;

private:
    enum Disposal { NoDisposal = 0, Keep = 1, RestoreBackground = 2, RestoreCovered = 3 };

    struct Frame
    {
        QRect rect; // as its descriptor gives it, before the canvas cuts it
        bool interlaced = false;
        // Its colour table and a transparent entry past its end, as the reader looks colours
        // up; empty when the file has no table for it.
        QVector<QRgb> colors;
        int colorCount = 0;
        int transparent = -1;
        Disposal disposal = NoDisposal;
    };

    QRgb colorOf(const Frame &frame, int index) const;
    // The part of the canvas that undoing frame touches.
    QRect undoneArea(const Frame &frame) const;

    // The file's header, screen descriptor and global table: every frame is decoded after them.
    QByteArray m_header;
    int m_background = -1;
    QVector<Frame> m_frames;
};
