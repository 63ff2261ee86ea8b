#include "IQApngPlugin.h"

#include "IQApngHandler.h"

QImageIOPlugin::Capabilities IQApngPlugin::capabilities(QIODevice *device,
                                                        const QByteArray &format) const
{
    // Qt asks every plug-in about a file named .png before its own PNG reader takes it: an
    // animated one is read here, whatever its name.
    if (!format.isEmpty() && format != "apng" && format != "png")
        return {};
    if (device && device->isReadable())
        return IQApngHandler::canRead(device) ? CanRead : Capabilities();
    return format == "apng" ? CanRead : Capabilities();
}

QImageIOHandler *IQApngPlugin::create(QIODevice *device, const QByteArray &format) const
{
    Q_UNUSED(format);
    auto *handler = new IQApngHandler;
    handler->setDevice(device);
    handler->setFormat("apng");
    return handler;
}
