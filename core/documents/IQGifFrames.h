#pragma once

#include <QRect>
#include <QRgb>
#include <QVector>

#include <vector>

#include "documents/IQComposedFrames.h"

// The frames of an animated GIF, drawn as Qt's GIF reader draws them: each image block is a code
// stream of its own, so a frame decodes from its piece of the file alone, and a frame whose
// data stop short is drawn as far as they go. The canvas takes transparency only when the first
// frame has a transparent colour, transparent pixels of later frames leave the canvas as it is,
// and a frame is undone as its control block asks (nothing, back to the background, or back to
// what it covered).
class IQGifFrames : public IQComposedFrames::Format
{
public:
    IQGifFrames();
    ~IQGifFrames() override;

public:
    // True when the GIF of size bytes at data holds a frame whose data end before its last
    // pixel: the file ends inside the frame before its data, or its code stream ends, is cut or
    // goes wrong before it fills the frame. False for a whole GIF, one that merely lacks its
    // trailer or its last terminator, and a file of another format.
    static bool isCutShort(const uchar *data, qint64 size);

    bool scan(const uchar *data, qint64 size) override;
    QImage blankCanvas() const override;
    bool decode(int frame, const QByteArray &piece, Decoded *decoded) const override;
    bool coversCanvas(int frame, const Decoded &decoded) const override;
    void draw(int frame, const Decoded &decoded, Canvas &canvas) const override;
    void dispose(int frame, Canvas &canvas) const override;

private:
    enum Disposal : quint8 { NoDisposal = 0, Keep = 1, RestoreBackground = 2, RestoreCovered = 3 };

    // What the layout tells of a frame; its colours come with its piece of the file.
    struct Frame
    {
        QRect rect; // as its descriptor gives it, before the canvas cuts it
        qint16 transparent = -1;
        Disposal disposal = NoDisposal;
        bool interlaced = false;
    };

    // The colours a frame's pixels index, as the reader looks them up: its own table or the
    // global one, a transparent entry past its end, and the transparent colour made clear.
    void colorsOf(int frame, const uchar *table, int count, QVector<QRgb> *colors) const;
    const uchar *globalTable() const
    {
        return m_global.isEmpty() ? nullptr : reinterpret_cast<const uchar *>(m_global.constData());
    }
    // The part of the canvas that undoing frame touches.
    QRect undoneArea(const Frame &frame) const;

    // The global table, as read, and the number of colours it stands for.
    QByteArray m_global;
    int m_globalCount = 0;
    int m_background = -1;
    // The colours of the first frame, which the blank canvas is filled from.
    QVector<QRgb> m_firstColors;
    std::vector<Frame> m_frames;
};
