#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>
#include <QVector>

#include <memory>

struct heif_context;

// One HEIF file through libheif. A burst (several top-level images, all of the primary image's
// size, as cameras and heif-enc write them) reads as frames, in the order of the file; any other
// file reads as its primary image, so a grid stays one picture whose tiles are not frames, and a
// thumbnail or an alpha plane never is one. libheif turns and mirrors the images as the file asks.
class IQHeifHandler : public QImageIOHandler
{
public:
    IQHeifHandler();
    ~IQHeifHandler() override;

    // Whether the bytes ahead in device begin a HEIF file of HEVC images (not AVIF); the device
    // is left where it was.
    static bool canRead(QIODevice *device);

    bool canRead() const override;
    bool read(QImage *image) override;

    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;

    int imageCount() const override;
    int currentImageNumber() const override;
    bool jumpToImage(int imageNumber) override;
    bool jumpToNextImage() override;
    int loopCount() const override;
    int nextImageDelay() const override;

private:
    struct ContextDeleter
    {
        void operator()(heif_context *context) const;
    };

    // Reads the file and chooses its frames, once; false when it is not a HEIF file libheif reads.
    bool load() const;
    QSize sizeOf(int frame) const;

    mutable bool m_loaded = false;
    mutable bool m_valid = false;
    // The file's bytes, which libheif reads in place.
    mutable QByteArray m_data;
    mutable std::unique_ptr<heif_context, ContextDeleter> m_context;
    mutable QVector<quint32> m_frames;
    // The frame the next read gives, and the one read last.
    int m_next = 0;
    int m_current = 0;
};
