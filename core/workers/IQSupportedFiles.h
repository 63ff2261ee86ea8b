#pragma once

#include <QObject>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Tells which of the paths a user dropped or chose have a type Qt's readers take
// (IQFileUtils::isSupported), without holding the window for thousands of them: the MIME
// database needs tens of microseconds a name. What can be told within a short time is told at
// once; the rest is told on a thread of this object's own, and the supported paths come back
// through found(), in the order they were given, behind those of earlier calls.
class IQSupportedFiles : public QObject
{
    Q_OBJECT

public:
    explicit IQSupportedFiles(QObject *parent = nullptr);
    // Stops after the path being told and waits for the thread; what it has not sent is lost.
    ~IQSupportedFiles() override;

    // The supported paths among those told at once, in order. While paths of an earlier call
    // are still being told, none is told at once.
    QStringList filter(const QStringList &paths);
    // Whether paths are still being told, or their answers are on the way, discarded or not.
    bool isBusy() const;
    // Forgets the paths of earlier calls still to be told, and their answers on the way: none
    // of them comes through found() any more. A later call is told as if it were the first.
    void discard();

    // How long filter() tells paths itself before it leaves the rest to the thread.
    static constexpr int kAtOnceMs = 40;

signals:
    // Supported paths that were left to the thread, on this object's thread.
    void found(const QStringList &paths);

private:
    void work();
    // Sends the oldest answer the thread has left, or drops it when it was discarded; called
    // queued, once for each answer.
    Q_INVOKABLE void deliver();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Paths still to tell.
    std::deque<QString> m_queue;
    // Answers the thread has made, oldest first, waiting for deliver(). They are handed over
    // under the mutex, not inside the queued call, so that the hand-over is ordered by a lock
    // every thread checker sees.
    struct Answer
    {
        // The generation the paths were taken in.
        quint64 generation = 0;
        QStringList paths;
    };
    std::deque<Answer> m_answers;
    // Paths taken from the queue and told, whose answer has not been delivered yet.
    int m_inFlight = 0;
    // Raised by discard(): answers to paths taken before it are dropped on delivery.
    quint64 m_generation = 0;
    // Paths taken before a discard(), whose answer has not been dropped yet.
    int m_discarded = 0;
    bool m_stop = false;
    std::thread m_thread;
};
