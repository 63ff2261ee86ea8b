#include "IQFramesHandler.h"

#include <QIODevice>
#include <QImage>

bool IQFramesHandler::canRead() const
{
    if (m_loaded)
        return m_valid && m_next < frameCount();
    return device() && recognises(device());
}

bool IQFramesHandler::load() const
{
    if (m_loaded)
        return m_valid;
    m_loaded = true;
    if (!device() || !recognises(device()))
        return false;
    // Parsing fills in what the handler knows of its file, once, whichever question comes first.
    m_valid = const_cast<IQFramesHandler *>(this)->parse(device()->readAll());
    return m_valid;
}

bool IQFramesHandler::read(QImage *image)
{
    if (!load() || m_next >= frameCount() || !readFrame(m_next, image))
        return false;
    m_current = m_next++;
    return true;
}

int IQFramesHandler::imageCount() const
{
    return load() ? frameCount() : 0;
}

int IQFramesHandler::currentImageNumber() const
{
    return m_current;
}

bool IQFramesHandler::jumpToImage(int imageNumber)
{
    if (imageNumber < 0 || imageNumber >= imageCount())
        return false;
    if (!drawsOnEarlierFrames() || imageNumber == m_next) {
        m_next = imageNumber;
        return true;
    }
    // Drawn on the frames before it: from the start when it lies behind.
    if (imageNumber < m_next)
        m_next = 0;
    QImage passed;
    while (m_next < imageNumber) {
        if (!read(&passed))
            return false;
    }
    return true;
}

bool IQFramesHandler::jumpToNextImage()
{
    return jumpToImage(m_next);
}
