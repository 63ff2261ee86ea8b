#pragma once

#include <QByteArray>
#include <QSize>
#include <QVector>

#include <memory>

#include "IQFramesHandler.h"

struct heif_context;

// One HEIF file through libheif. A burst (several top-level images, all of the primary image's
// size, as cameras and heif-enc write them) reads as frames, in the order of the file; any other
// file reads as its primary image, so a grid stays one picture whose tiles are not frames, and a
// thumbnail or an alpha plane never is one. libheif turns and mirrors the images as the file asks.
class IQHeifHandler : public IQFramesHandler
{
public:
    IQHeifHandler();
    ~IQHeifHandler() override;

    // Whether the bytes ahead in device begin a HEIF file of HEVC images (not AVIF); the device
    // is left where it was.
    static bool canRead(QIODevice *device);

    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    int loopCount() const override;
    int nextImageDelay() const override;

protected:
    bool recognises(QIODevice *device) const override { return canRead(device); }
    bool parse(const QByteArray &file) override;
    int frameCount() const override { return m_frames.size(); }
    bool readFrame(int frame, QImage *image) override;

private:
    struct ContextDeleter
    {
        void operator()(heif_context *context) const;
    };

    QSize sizeOf(int frame) const;

    // The file's bytes, which libheif reads in place.
    QByteArray m_data;
    std::unique_ptr<heif_context, ContextDeleter> m_context;
    QVector<quint32> m_frames;
};
