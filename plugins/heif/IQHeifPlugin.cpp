#include "IQHeifPlugin.h"

#include <cstdlib>

#include <libheif/heif.h>

#include "IQHeifHandler.h"

namespace {

void releaseLibheif()
{
    heif_deinit();
}

} // namespace

IQHeifPlugin::IQHeifPlugin()
{
    // libheif registers its decoders here, and releases them at exit: before its own data go,
    // which is before Qt lets go of its plug-ins.
    heif_init(nullptr);
    std::atexit(releaseLibheif);
}

IQHeifPlugin::~IQHeifPlugin() = default;

QImageIOPlugin::Capabilities IQHeifPlugin::capabilities(QIODevice *device,
                                                        const QByteArray &format) const
{
    if (!format.isEmpty() && format != "heif" && format != "heic")
        return {};
    // Told by the content when there is some: a file named .heic may hold any picture, and is
    // then left to the reader of what it holds.
    if (device && device->isReadable())
        return IQHeifHandler::canRead(device) ? CanRead : Capabilities();
    return format.isEmpty() ? Capabilities() : CanRead;
}

QImageIOHandler *IQHeifPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new IQHeifHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("heif") : format);
    return handler;
}
