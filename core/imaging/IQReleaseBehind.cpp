#include "imaging/IQReleaseBehind.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Smaller images cost next to nothing to free, and are dropped where they are.
constexpr qint64 kReleaseBehindBytes = 16ll * 1024 * 1024;
// What one call gives back to the kernel: a few milliseconds' work.
constexpr quintptr kPieceBytes = 8u * 1024 * 1024;

class Releaser
{
public:
    ~Releaser()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_posted.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // False, and image left as it is, when there is no thread to drop it on.
    bool post(QImage &image)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopping)
            return false;
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error &) {
                return false;
            }
        }
        m_images.push_back(std::move(image));
        image = QImage();
        ++m_posts;
        lock.unlock();
        m_posted.notify_one();
        return true;
    }

    void waitForReleased(const std::function<bool()> &stop)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const quint64 posts = m_posts;
        while (m_dropped < posts) {
            if (!stop) {
                m_released.wait(lock);
                continue;
            }
            // Asked now and then, never under the lock.
            m_released.wait_for(lock, std::chrono::milliseconds(10));
            lock.unlock();
            const bool stopped = stop();
            lock.lock();
            if (stopped)
                return;
        }
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_posted.wait(lock, [this] { return m_stopping || !m_images.empty(); });
            if (m_images.empty())
                return;
            QImage image = std::move(m_images.front());
            m_images.pop_front();
            // Freed outside the lock, so that handing over never waits for it.
            lock.unlock();
            IQReleaseBehind::drop(image);
            lock.lock();
            ++m_dropped;
            m_released.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_released;
    std::deque<QImage> m_images;
    quint64 m_posts = 0;
    quint64 m_dropped = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

Releaser &releaser()
{
    static Releaser instance;
    return instance;
}

} // namespace

void IQReleaseBehind::release(QImage image)
{
    if (image.sizeInBytes() < kReleaseBehindBytes)
        return;
    releaser().post(image);
}

void IQReleaseBehind::drop(QImage &image)
{
    // Only the last reference frees the pixels; until then nobody may lose them.
    if (image.sizeInBytes() >= kReleaseBehindBytes && image.isDetached()) {
        const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
        const quintptr bits = reinterpret_cast<quintptr>(image.constBits());
        // Whole pages inside the pixels only: the allocator's own words lie around them.
        const quintptr first = (bits + page - 1) / page * page;
        const quintptr end = (bits + quintptr(image.sizeInBytes())) / page * page;
        for (quintptr at = first; at < end; at += kPieceBytes)
            madvise(reinterpret_cast<void *>(at), std::min(kPieceBytes, end - at), MADV_DONTNEED);
    }
    image = QImage();
}

void IQReleaseBehind::waitForReleased(const std::function<bool()> &stop)
{
    releaser().waitForReleased(stop);
}
