/*
 * Sorts paths into those the program supports. filter checks as many as it can within kAtOnceMs on
 * the calling thread and returns them, and queues the rest for one worker thread, started on first
 * need. The worker checks them in batches and sends back each batch's supported paths with found,
 * on this object's thread. A generation counter lets discard drop batches already taken.
 */
#include "workers/IQSupportedFiles.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include "documents/IQFileUtils.h"

namespace {

// The thread sends what it found after this many paths, so that tiles come in steps the
// window takes without a pause.
constexpr int kPathsPerAnswer = 256;

} // namespace

IQSupportedFiles::IQSupportedFiles(QObject *parent)
    : QObject(parent)
{
}

IQSupportedFiles::~IQSupportedFiles()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With the queue cleared, the worker returns at its next wait instead of working through
        // the list, and join waits for the batch it is checking.
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool IQSupportedFiles::isBusy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_queue.empty() || m_inFlight > 0 || m_discarded > 0;
}

QStringList IQSupportedFiles::filter(const QStringList &paths)
{
    QStringList supported;
    int told = 0;
    bool earlierToCome;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        earlierToCome = !m_queue.empty() || m_inFlight > 0;
    }
    // While earlier paths are still queued or being checked, none are checked here, so found and
    // the return value keep the order in which paths were given.
    if (!earlierToCome) {
        QElapsedTimer clock;
        clock.start();
        for (; told < paths.size() && clock.elapsed() < kAtOnceMs; ++told) {
            if (IQFileUtils::isSupported(paths.at(told)))
                supported.append(paths.at(told));
        }
    }
    if (told == paths.size())
        return supported;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.insert(m_queue.end(), paths.cbegin() + told, paths.cend());
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
    }
    m_wake.notify_all();
    return supported;
}

void IQSupportedFiles::discard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    // What the thread has taken is told to the end, then dropped on delivery.
    ++m_generation;
    // Answers still owed now count as discarded, so isBusy stays true until deliver drops each;
    // two batches in flight give m_discarded 2, m_inFlight 0.
    m_discarded += m_inFlight;
    m_inFlight = 0;
}

void IQSupportedFiles::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        QStringList batch;
        while (!m_queue.empty() && batch.size() < kPathsPerAnswer) {
            batch.append(std::move(m_queue.front()));
            m_queue.pop_front();
        }
        // Counted before the lock is released, so isBusy and discard see this batch while it is
        // checked outside the lock.
        ++m_inFlight;
        const quint64 generation = m_generation;
        lock.unlock();
        QStringList supported;
        for (const QString &path : qAsConst(batch)) {
            if (IQFileUtils::isSupported(path))
                supported.append(path);
        }
        lock.lock();
        m_answers.push_back(Answer{generation, std::move(supported)});
        // Delivered on this object's thread, or dropped with the object.
        QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
    }
}

void IQSupportedFiles::deliver()
{
    QStringList paths;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_answers.empty())
            return;
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        if (answer.generation != m_generation) {
            --m_discarded;
            return;
        }
        paths = std::move(answer.paths);
        --m_inFlight;
    }
    if (!paths.isEmpty())
        emit found(paths);
}
