/*
 * Makes the document of one listed file and answers, once, whether it can be read; a recursive
 * mutex lets the worker threads that borrow the document share one reader and its cached answer.
 */
#include "documents/IQImageFile.h"

#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

#include "documents/IQFileUtils.h"

IQImageFile::IQImageFile(const QString &path, Detection detection)
    : DocumentInfo(path, detection)
    , m_mutex(std::make_unique<QMutex>(QMutex::Recursive))
{
}

IQImageFile::~IQImageFile() = default;

QString IQImageFile::absoluteFilePath() const
{
    return DocumentInfo::absoluteFilePath();
}

bool IQImageFile::reader()
{
    QMutexLocker locker(m_mutex.get());
    // The reader is made even when the source check fails, so such a file answers false on every
    // later call.
    if (!m_reader) {
        m_reader = std::make_unique<QImageReader>();
        // Asked of a FIFO, the reader would wait for ever for a writer.
        if (IQFileUtils::checkSource(absoluteFilePath()) == IQFileUtils::SourceCheck::Readable) {
            m_reader->setFileName(absoluteFilePath());
            m_readerCanRead = m_reader->canRead();
        }
    }
    return m_readerCanRead;
}
