#include "documents/IQComposedFrames.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "documents/IQGifFrames.h"
#include "documents/IQWebpFrames.h"
#include "imaging/IQThreadBudget.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A walk this long decodes ahead on helper threads; a shorter one is over before they start.
constexpr int kAheadFromFrames = 4;
constexpr int kMaxHelpers = 7;
// Decoded frames waiting to be drawn take at most about this much.
constexpr qint64 kAheadBytes = 24ll * 1024 * 1024;
constexpr int kAheadPerThread = 2;

} // namespace

// Decodes the frames of a walk a few ahead of the thread that draws them, on helper threads
// leased from the thread budget. The drawing thread reads each frame's piece of the file and
// decodes itself a frame that no helper has taken yet, so a walk moves on without helpers too.
class IQComposedFrames::DecodeAhead
{
public:
    DecodeAhead(const IQComposedFrames &frames, int first, int last)
        : m_frames(frames)
        , m_next(first)
        , m_last(last)
        , m_lease(last - first + 1 >= kAheadFromFrames ? kMaxHelpers : 0)
    {
        const qint64 frameBytes =
            std::max<qint64>(1, qint64(frames.m_canvasSize.width()) * frames.m_canvasSize.height() * 4);
        m_window = int(std::clamp<qint64>(kAheadBytes / frameBytes, 1,
                                          kAheadPerThread * (m_lease.count() + 1)));
        for (int i = 0; i < m_lease.count(); ++i) {
            std::thread helper = IQThreadBudget::startThread([this] { help(); });
            if (helper.joinable())
                m_helpers.push_back(std::move(helper));
        }
    }

    ~DecodeAhead()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_posted.notify_all();
        for (std::thread &helper : m_helpers)
            helper.join();
    }

    // Frame's pixels, decoded; frames must be taken in order. False when it cannot be decoded.
    // decoded may come with the pixels of a frame drawn before, whose memory the frame may take
    // when this thread decodes it.
    bool take(int frame, QImage *decoded)
    {
        post(frame + m_window);
        std::unique_lock<std::mutex> lock(m_mutex);
        Job &job = m_jobs.front();
        if (job.state == Job::Waiting) {
            job.state = Job::Decoding;
            job.decoded = std::move(*decoded);
            lock.unlock();
            run(job);
            lock.lock();
        }
        m_done.wait(lock, [&job] { return job.state == Job::Done; });
        const bool ok = job.ok;
        *decoded = std::move(job.decoded);
        m_jobs.pop_front();
        return ok;
    }

private:
    struct Job
    {
        enum State { Waiting, Decoding, Done };
        int frame = 0;
        QByteArray piece;
        State state = Waiting;
        bool ok = false;
        QImage decoded;
    };

    // Reads the pieces of the frames before end that are not posted yet, for the helpers.
    void post(int end)
    {
        end = std::min(end, m_last + 1);
        while (m_next < end) {
            Job job;
            job.frame = m_next++;
            job.piece = m_frames.readPiece(job.frame);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_jobs.push_back(std::move(job));
            }
            if (!m_helpers.empty())
                m_posted.notify_one();
        }
    }

    void run(Job &job)
    {
        QImage decoded = std::move(job.decoded);
        const bool ok = m_frames.decode(job.frame, job.piece, &decoded);
        const std::lock_guard<std::mutex> lock(m_mutex);
        job.ok = ok;
        job.decoded = std::move(decoded);
        job.piece.clear();
        job.state = Job::Done;
    }

    void help()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            // Jobs stay in place while they are worked on: only the drawing thread removes the
            // first one, once it is done.
            const auto waiting = std::find_if(m_jobs.begin(), m_jobs.end(), [](const Job &job) {
                return job.state == Job::Waiting;
            });
            if (waiting == m_jobs.end()) {
                m_posted.wait(lock);
                continue;
            }
            Job &job = *waiting;
            job.state = Job::Decoding;
            lock.unlock();
            run(job);
            m_done.notify_one();
            lock.lock();
        }
    }

    const IQComposedFrames &m_frames;
    int m_next;
    const int m_last;
    int m_window = 1;
    const IQThreadBudget::Seat m_seat;
    IQThreadBudget::Lease m_lease;
    std::vector<std::thread> m_helpers;
    std::mutex m_mutex;
    // Jobs posted, for the helpers; jobs done, for the drawing thread.
    std::condition_variable m_posted;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
};

std::unique_ptr<IQComposedFrames> IQComposedFrames::forFormat(const QByteArray &format)
{
    const QByteArray name = format.toLower();
    if (name == "gif")
        return std::make_unique<IQGifFrames>();
    if (name == "webp")
        return std::make_unique<IQWebpFrames>();
    return nullptr;
}

IQComposedFrames::IQComposedFrames() = default;

IQComposedFrames::~IQComposedFrames() = default;

bool IQComposedFrames::open(const QString &path, const std::function<bool()> &stop)
{
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly) || !scan(*m_file) || m_pieces.isEmpty()
        || m_canvasSize.isEmpty())
        return false;

    // As many canvases kept as the limit holds, as evenly spread as they can be; the blank
    // canvas under the first frame costs nothing to keep.
    const qint64 canvasBytes = qint64(m_canvasSize.width()) * m_canvasSize.height() * 4;
    const int keepable = int(std::min<qint64>(m_keptLimit / canvasBytes, frameCount()));
    m_interval = std::max(1, (frameCount() + keepable) / (keepable + 1));

    Canvas canvas{blankCanvas(), QImage()};
    if (canvas.image.isNull())
        return false;
    // The kept canvases lie in one block of their own, apart from the memory that composing
    // takes and gives back, so that giving it back leaves no holes between them.
    const int keptCount = (frameCount() - 1) / m_interval;
    if (keptCount > 0) {
        const size_t bytes = size_t(keptCount) * size_t(canvas.image.sizeInBytes());
        m_keptBlock.reset(new (std::nothrow) uchar[bytes]);
        if (!m_keptBlock)
            return false;
    }
    m_firstUndecodable = frameCount();
    bool stopped = false;
    const int last = walk(canvas, 0, frameCount() - 1, false, [&](int frame, const Canvas &base) {
        if (stop && stop()) {
            stopped = true;
            return false;
        }
        if (frame > 0 && frame % m_interval == 0 && m_kept.size() < keptCount)
            m_kept.append(keep(base.image, m_kept.size()));
        return true;
    });
#if defined(__GLIBC__)
    // The frames decoded on the way are gone; glibc keeps their pages unless asked.
    malloc_trim(0);
#endif
    if (stopped)
        return false;
    if (last < frameCount() - 1)
        noteUndecodable(last + 1);
    return last >= 0 && jumpTo(0);
}

QImage IQComposedFrames::keep(const QImage &canvas, int slot)
{
    const qint64 bytes = canvas.sizeInBytes();
    uchar *pixels = m_keptBlock.get() + slot * bytes;
    std::memcpy(pixels, canvas.constBits(), size_t(bytes));
    // Read only: a canvas drawn on from it is a copy.
    return QImage(static_cast<const uchar *>(pixels), canvas.width(), canvas.height(),
                  canvas.bytesPerLine(), canvas.format());
}

QByteArray IQComposedFrames::readPiece(int frame) const
{
    const Piece piece = m_pieces.value(frame);
    if (!m_file || piece.size <= 0 || !m_file->seek(piece.offset))
        return QByteArray();
    QByteArray bytes = m_file->read(piece.size);
    return bytes.size() == piece.size ? bytes : QByteArray();
}

void IQComposedFrames::addFrame(qint64 offset, qint64 size, int delay)
{
    m_pieces.append(Piece{offset, size});
    m_delays.append(delay);
}

qint64 IQComposedFrames::keptBytes() const
{
    qint64 bytes = 0;
    for (const QImage &image : m_kept)
        bytes += image.sizeInBytes();
    return bytes;
}

int IQComposedFrames::keptBefore(int frame) const
{
    return std::min(frame / m_interval, int(m_kept.size())) * m_interval;
}

void IQComposedFrames::noteUndecodable(int frame)
{
    m_firstUndecodable = std::min(m_firstUndecodable, frame);
    m_error = QStringLiteral("Frame %1 could not be decoded").arg(frame);
}

bool IQComposedFrames::jumpTo(int frame)
{
    if (frame < 0 || frame >= frameCount())
        return false;
    // Frames past one that cannot be decoded are out of reach: the walk ends before it.
    const int target = std::min(frame, m_firstUndecodable - 1);
    if (target < 0)
        return false;
    if (target != m_current) {
        const int kept = keptBefore(target);
        Canvas canvas;
        int reached = -1;
        if (m_current >= kept && m_current < target) {
            // On the way already: go on from the frame drawn, which stays drawn should the next
            // one not decode.
            canvas = std::move(m_canvas);
            reached = walk(canvas, m_current + 1, target, true);
            if (reached < target)
                noteUndecodable(reached + 1);
        } else {
            // A copy: no image handed out may point into the kept block.
            canvas.image = kept == 0 ? blankCanvas() : m_kept.at(kept / m_interval - 1).copy();
            reached = walk(canvas, kept, target, false);
            if (reached < target)
                noteUndecodable(reached + 1);
            // Nothing drawn: what was drawn before stays.
            if (reached < kept)
                return false;
        }
        m_canvas = std::move(canvas);
        m_current = reached;
    }
    return m_current == frame;
}

int IQComposedFrames::walk(Canvas &canvas, int first, int last, bool disposeFirst,
                           const std::function<bool(int, const Canvas &)> &atBase)
{
    DecodeAhead ahead(*this, first, last);
    int drawn = first - 1;
    // The pixels of the frame drawn last lend their memory to the next one decoded here, so
    // that playing forward takes no fresh memory for them.
    QImage decoded = std::move(m_decoded);
    for (int frame = first; frame <= last; ++frame) {
        // Decoded before anything is undone, so that a frame that cannot be decoded leaves the
        // one before it drawn.
        if (!ahead.take(frame, &decoded))
            break;
        // Drawn on in place from here on: a canvas that cannot be had whole is not drawn on.
        if (!canvas.image.bits())
            break;
        if (frame > first || disposeFirst)
            dispose(frame - 1, canvas);
        if (atBase && !atBase(frame, canvas))
            break;
        draw(frame, decoded, canvas);
        drawn = frame;
    }
    m_decoded = std::move(decoded);
    return drawn;
}
