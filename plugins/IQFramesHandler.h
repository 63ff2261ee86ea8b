#pragma once

#include <QByteArray>
#include <QImageIOHandler>

// What the handlers of the program's image plug-ins share: the file is read whole and its
// layout parsed once, when first needed; its frames are read one after the other, and a jump
// reaches any of them, by reading on from the start where a frame is drawn on those before it.
class IQFramesHandler : public QImageIOHandler
{
public:
    bool canRead() const override;
    bool read(QImage *image) override;

    int imageCount() const override;
    int currentImageNumber() const override;
    bool jumpToImage(int imageNumber) override;
    bool jumpToNextImage() override;

protected:
    // Whether the bytes ahead in device begin a file this handler reads; the device stays
    // where it was.
    virtual bool recognises(QIODevice *device) const = 0;
    // Reads the layout of the whole file; false when it is not one this handler reads.
    virtual bool parse(const QByteArray &file) = 0;
    virtual int frameCount() const = 0;
    // Reads frame into image (which may lend its memory): the frame after the one read last,
    // or any frame when frames stand alone.
    virtual bool readFrame(int frame, QImage *image) = 0;
    // Whether a frame is drawn on the frames before it.
    virtual bool drawsOnEarlierFrames() const { return false; }

    // Reads and parses the file the first time; whether it could be.
    bool load() const;
    // The frame the next read gives, and the one read last (0 before any).
    int nextFrame() const { return m_next; }
    int lastFrame() const { return m_current; }

private:
    mutable bool m_loaded = false;
    mutable bool m_valid = false;
    int m_next = 0;
    int m_current = 0;
};
