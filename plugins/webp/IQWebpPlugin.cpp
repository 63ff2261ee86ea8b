/*
 * Tells Qt what the WebP handler can do with a device and format, and creates the handler. With no
 * open device, an empty format gets nothing, while "webp" promises both reading and writing.
 */
#include "IQWebpPlugin.h"

#include "IQWebpHandler.h"

QImageIOPlugin::Capabilities IQWebpPlugin::capabilities(QIODevice *device,
                                                        const QByteArray &format) const
{
    if (!format.isEmpty() && format != "webp")
        return {};
    Capabilities capabilities;
    // An open device is judged by its content for reading. Writing is offered only when the format
    // is named, since empty content cannot show what to write.
    if (!device || !device->isOpen())
        return format.isEmpty() ? capabilities : Capabilities(CanRead | CanWrite);
    if (device->isReadable() && IQWebpHandler::canRead(device))
        capabilities |= CanRead;
    if (device->isWritable() && !format.isEmpty())
        capabilities |= CanWrite;
    return capabilities;
}

QImageIOHandler *IQWebpPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new IQWebpHandler;
    handler->setDevice(device);
    // A handler made without a format still reports "webp".
    handler->setFormat(format.isEmpty() ? QByteArray("webp") : format);
    return handler;
}
