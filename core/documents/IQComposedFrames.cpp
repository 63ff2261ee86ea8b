#include "documents/IQComposedFrames.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>

#include <lz4.h>

#include "documents/IQApngFrames.h"
#include "documents/IQGifFrames.h"
#include "documents/IQWebpFrames.h"
#include "imaging/IQImageUtils.h"
#include "imaging/IQReleaseBehind.h"
#include "imaging/IQThreadBudget.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A walk this long decodes ahead on helper threads; a shorter one is over before they start.
constexpr int kAheadFromFrames = 4;
// Helpers of a walk on the drawing thread, and of the reading behind, which leaves cores to it.
constexpr int kMaxHelpers = 7;
constexpr int kReadingHelpers = 4;
// Decoded frames waiting to be drawn take at most about this much.
constexpr qint64 kAheadBytes = 24ll * 1024 * 1024;
constexpr int kAheadPerThread = 2;
// A canvas is packed in pieces of this many bytes, each on its own, so that unpacking one
// needs no more memory than the canvas.
constexpr int kPackPiece = 1 << 20;
// A kept canvas is packed as what changed since the last one packed whole, while that packs to
// at most this share of it; canvases larger than kWholeOnlyBytes are always packed whole, so
// that the reading holds no second copy of them.
constexpr double kChangesShare = 0.5;
constexpr qint64 kWholeOnlyBytes = 64ll * 1024 * 1024;
// The reading tells of its progress at least this often while it moves on.
constexpr auto kMovedEvery = std::chrono::milliseconds(50);

std::mutex heldMutex;
std::condition_variable heldChanged;
bool readingHeld = false;
bool openingHeld = false;
std::atomic<int> reading{0};

// Packs size bytes at data in pieces of kPackPiece: each piece's packed length, then its bytes.
QByteArray pack(const uchar *data, qint64 size)
{
    QByteArray packed;
    std::vector<char> piece(size_t(LZ4_compressBound(kPackPiece)));
    for (qint64 at = 0; at < size; at += kPackPiece) {
        const int length = int(std::min<qint64>(kPackPiece, size - at));
        const int bytes = LZ4_compress_default(reinterpret_cast<const char *>(data + at),
                                               piece.data(), length, int(piece.size()));
        if (bytes <= 0)
            return QByteArray();
        const qint32 header = bytes;
        packed.append(reinterpret_cast<const char *>(&header), sizeof header);
        packed.append(piece.data(), bytes);
    }
    packed.squeeze();
    return packed;
}

// Unpacks into size bytes at data; with changes, each unpacked byte is laid over the one there
// (exclusive or). False when the packed bytes do not fill it.
bool unpack(const QByteArray &packed, uchar *data, qint64 size, bool changes)
{
    std::vector<char> piece(changes ? size_t(kPackPiece) : 0);
    qint64 read = 0;
    for (qint64 at = 0; at < size; at += kPackPiece) {
        const int length = int(std::min<qint64>(kPackPiece, size - at));
        qint32 bytes = 0;
        if (read + qint64(sizeof bytes) > packed.size())
            return false;
        std::memcpy(&bytes, packed.constData() + read, sizeof bytes);
        read += sizeof bytes;
        if (bytes <= 0 || read + bytes > packed.size())
            return false;
        char *target = changes ? piece.data() : reinterpret_cast<char *>(data + at);
        if (LZ4_decompress_safe(packed.constData() + read, target, bytes, length) != length)
            return false;
        read += bytes;
        if (changes) {
            auto *out = reinterpret_cast<quint64 *>(data + at);
            const auto *in = reinterpret_cast<const quint64 *>(piece.data());
            for (int i = 0; i < length / 8; ++i)
                out[i] ^= in[i];
            for (int i = length / 8 * 8; i < length; ++i)
                data[at + i] ^= uchar(piece[size_t(i)]);
        }
    }
    return true;
}

} // namespace

// The canvases the reading keeps, which the drawing thread draws from. A canvas is kept packed:
// whole, or as what changed since a whole one, which it then shares. Frames that cover the
// canvas are noted with nothing kept.
class IQComposedFrames::Kept
{
public:
    struct Packed
    {
        QByteArray bytes;
    };
    struct Entry
    {
        bool covers = false;
        std::shared_ptr<const Packed> whole;
        std::shared_ptr<const Packed> changes;
    };

    mutable std::mutex mutex;
    std::map<int, Entry> entries;
    qint64 bytes = 0;

    // The kept entry at or before frame; false when there is none.
    bool before(int frame, int *at, Entry *entry) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        auto it = entries.upper_bound(frame);
        if (it == entries.begin())
            return false;
        --it;
        *at = it->first;
        *entry = it->second;
        return true;
    }

    void add(int frame, Entry entry)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto there = entries.find(frame);
        if (there != entries.end()) {
            release(there->second);
            entries.erase(there);
        }
        hold(entry);
        entries.emplace(frame, std::move(entry));
    }

    // Whether a kept entry still shares packed.
    bool holds(const Packed *packed) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return users.count(packed) > 0;
    }

    // Drops every other packed canvas, so that those left lie twice as far apart; frames that
    // cover the canvas stay. A single canvas left over the limit goes too. False when none was
    // left to drop.
    bool thin()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        int packedCount = 0;
        for (const auto &kept : entries)
            packedCount += kept.second.covers ? 0 : 1;
        bool drop = packedCount == 1;
        bool dropped = false;
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.covers) {
                ++it;
                continue;
            }
            if (drop) {
                release(it->second);
                it = entries.erase(it);
                dropped = true;
            } else {
                ++it;
            }
            drop = !drop || packedCount == 1;
        }
        return dropped;
    }

private:
    // Counts the packed bytes an entry shares, each once however many entries share them.
    void hold(const Entry &entry)
    {
        for (const Packed *packed : {entry.whole.get(), entry.changes.get()}) {
            if (packed && users[packed]++ == 0)
                bytes += packed->bytes.size();
        }
    }
    void release(const Entry &entry)
    {
        for (const Packed *packed : {entry.whole.get(), entry.changes.get()}) {
            if (packed && --users[packed] == 0) {
                users.erase(packed);
                bytes -= packed->bytes.size();
            }
        }
    }

    std::map<const Packed *, int> users;
};

// Decodes the frames of a walk a few ahead of the thread that draws them, on helper threads
// leased from the thread budget. The drawing thread reads each frame's piece of the file and
// decodes itself a frame that no helper has taken yet, so a walk moves on without helpers too.
class IQComposedFrames::DecodeAhead
{
public:
    DecodeAhead(const IQComposedFrames &frames, QFile *file, int first, int last, int helpers)
        : m_frames(frames)
        , m_file(file)
        , m_next(first)
        , m_last(last)
        , m_lease(last - first + 1 >= kAheadFromFrames ? helpers : 0)
    {
        const qint64 frameBytes = std::max<qint64>(
            1, qint64(frames.m_canvasSize.width()) * frames.m_canvasSize.height() * 4);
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
    bool take(int frame, Decoded *decoded)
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
        Decoded decoded;
    };

    // Reads the pieces of the frames before end that are not posted yet, for the helpers.
    void post(int end)
    {
        end = std::min(end, m_last + 1);
        while (m_next < end) {
            Job job;
            job.frame = m_next++;
            job.piece = m_frames.readPiece(m_file, job.frame);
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
        Decoded decoded = std::move(job.decoded);
        const bool ok = m_frames.m_format->decode(job.frame, job.piece, &decoded);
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
    QFile *m_file;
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

// A frame drawn on a thread of its own, with the drawing it was drawn on: the frame drawn
// before goes there, and comes back once the thread has ended.
struct IQComposedFrames::Behind
{
    std::thread thread;
    std::mutex mutex;
    // The frame asked for, which the thread goes on to when it changes; set under the lock.
    std::atomic<int> frame{-1};
    // Asked to end at once: nothing is made of what it drew.
    std::atomic<bool> stopping{false};
    std::atomic<bool> destroying{false};
    // Under the lock: whether the thread has ended, and what it made for frame.
    bool done = false;
    QImage pixels;
    int pixelsFrame = -1;
    QString error;
    // The thread's own while it runs.
    Drawing drawing;
};

std::unique_ptr<IQComposedFrames> IQComposedFrames::forFormat(const QByteArray &format)
{
    const QByteArray name = format.toLower();
    if (name == "gif")
        return std::make_unique<IQComposedFrames>(std::make_unique<IQGifFrames>());
    if (name == "webp")
        return std::make_unique<IQComposedFrames>(std::make_unique<IQWebpFrames>());
    if (name == "apng")
        return std::make_unique<IQComposedFrames>(std::make_unique<IQApngFrames>());
    return nullptr;
}

void IQComposedFrames::setReadingHeld(bool held, bool opening)
{
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        readingHeld = held;
        openingHeld = held && opening;
    }
    heldChanged.notify_all();
}

int IQComposedFrames::readingNow()
{
    return reading.load();
}

IQComposedFrames::IQComposedFrames(std::unique_ptr<Format> format)
    : m_format(std::move(format)),
      m_kept(std::make_unique<Kept>())
{
    m_format->m_frames = this;
}

IQComposedFrames::~IQComposedFrames()
{
    if (m_behind) {
        m_behind->destroying = true;
        m_behind->stopping = true;
        m_behind->thread.join();
        releaseDrawing(m_behind->drawing);
        IQReleaseBehind::release(std::move(m_behind->pixels));
    }
    stopReading();
    // A huge canvas is freed behind: the window goes on meanwhile.
    releaseDrawing(m_drawn);
    IQReleaseBehind::release(std::move(m_shown));
    IQReleaseBehind::release(std::move(m_shownPixels));
}

void IQComposedFrames::releaseDrawing(Drawing &drawing)
{
    IQReleaseBehind::release(std::move(drawing.canvas.image));
    IQReleaseBehind::release(std::move(drawing.canvas.covered));
}

void IQComposedFrames::dropDrawing(Drawing &drawing)
{
    IQReleaseBehind::drop(drawing.canvas.image);
    IQReleaseBehind::drop(drawing.canvas.covered);
}

void IQComposedFrames::stopReading()
{
    m_stopReading = true;
    heldChanged.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool IQComposedFrames::open(const QString &path, const std::function<bool()> &stop)
{
    {
        std::unique_lock<std::mutex> lock(heldMutex);
        while (openingHeld && !(stop && stop()))
            heldChanged.wait_for(lock, std::chrono::milliseconds(10));
    }
    m_path = path;
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    {
        // Only where each frame lies is kept of the file.
        const qint64 size = m_file->size();
        bool scanned = false;
        if (uchar *mapped = size > 0 ? m_file->map(0, size) : nullptr) {
            scanned = m_format->scan(mapped, size);
            m_file->unmap(mapped);
        } else {
            const QByteArray bytes = m_file->readAll();
            scanned = m_format->scan(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
        }
        if (!scanned || m_pieces.empty() || m_canvasSize.isEmpty())
            return false;
    }
    if (stop && stop())
        return false;
    m_count = int(m_pieces.size());

    m_shownFrame = -1;
    m_drawn.file = m_file.get();
    m_drawn.canvas.image = m_format->blankCanvas();
    m_canvasFormat = m_drawn.canvas.image.format();
    m_canvasColorSpace = m_drawn.canvas.image.colorSpace();
    if (m_drawn.canvas.image.isNull())
        return false;
    if (walk(m_drawn, 0, 0, false, {}, stop) != 0) {
        m_drawn = Drawing();
        return false;
    }
    m_drawn.current = 0;
    return true;
}

void IQComposedFrames::startReading()
{
    if (m_thread.joinable() || m_drawn.current < 0)
        return;
    m_reading = true;
    ++reading;
    try {
        m_thread = std::thread([this] { read(); });
    } catch (const std::system_error &) {
        // Without a thread of its own every frame is still reached, from the first one.
        m_reading = false;
        --reading;
    }
}

void IQComposedFrames::waitForReading()
{
    if (m_thread.joinable())
        m_thread.join();
}

void IQComposedFrames::setReadingMoved(std::function<void()> moved)
{
    const std::lock_guard<std::mutex> lock(m_kept->mutex);
    m_moved = std::move(moved);
}

void IQComposedFrames::tellMoved()
{
    std::function<void()> moved;
    {
        const std::lock_guard<std::mutex> lock(m_kept->mutex);
        moved = m_moved;
    }
    if (moved)
        moved();
}

void IQComposedFrames::read()
{
    {
        std::unique_lock<std::mutex> lock(heldMutex);
        heldChanged.wait(lock, [this] { return !readingHeld || m_stopReading.load(); });
    }
    const IQThreadBudget::Seat seat;
    QFile file(m_path);
    Drawing drawing;
    drawing.file = &file;
    drawing.canvas.image = m_format->blankCanvas();
    const qint64 canvasBytes = drawing.canvas.image.sizeInBytes();
    // The last canvas kept whole, which later ones are packed against.
    QImage wholeCanvas;
    std::shared_ptr<const Kept::Packed> whole;
    qint64 spacing = m_spacing;
    qint64 since = 0;
    auto lastTold = std::chrono::steady_clock::now();

    const auto keep = [&](int frame, const Canvas &under) {
        Kept::Entry entry;
        const uchar *pixels = under.image.constBits();
        if (whole && canvasBytes <= kWholeOnlyBytes) {
            QImage changed = under.image.copy();
            const auto *base = reinterpret_cast<const quint64 *>(wholeCanvas.constBits());
            auto *out = reinterpret_cast<quint64 *>(changed.bits());
            for (qint64 i = 0; i < canvasBytes / 8; ++i)
                out[i] ^= base[i];
            auto packed = std::make_shared<Kept::Packed>();
            packed->bytes = pack(changed.constBits(), canvasBytes);
            if (!packed->bytes.isEmpty()
                && packed->bytes.size() <= kChangesShare * whole->bytes.size()) {
                entry.whole = whole;
                entry.changes = std::move(packed);
            }
        }
        if (!entry.whole) {
            auto packed = std::make_shared<Kept::Packed>();
            packed->bytes = pack(pixels, canvasBytes);
            if (packed->bytes.isEmpty())
                return;
            entry.whole = packed;
            if (canvasBytes <= kWholeOnlyBytes) {
                whole = std::move(packed);
                wholeCanvas = under.image.copy();
            }
        }
        m_kept->add(frame, std::move(entry));
        // Canvases that pack less well are kept further apart, never in more memory.
        while (m_kept->bytes > m_keptLimit && m_kept->thin())
            spacing *= 2;
        if (m_kept->bytes > m_keptLimit)
            spacing = std::numeric_limits<qint64>::max() / 4;
        // What nothing kept shares any longer is no base for the canvases after it.
        if (whole && !m_kept->holds(whole.get())) {
            whole.reset();
            wholeCanvas = QImage();
        }
    };

    const int last = walk(
        drawing, 0, m_count.load() - 1, false,
        [&](int frame, const Canvas &under, bool covers) {
            if (m_stopReading)
                return false;
            m_read = frame;
            bool kept = false;
            if (covers && frame > 0) {
                Kept::Entry entry;
                entry.covers = true;
                m_kept->add(frame, std::move(entry));
                since = 0;
                kept = true;
            } else if (frame > 0 && since >= spacing) {
                keep(frame, under);
                since = 0;
                kept = true;
            }
            since += costOf(frame, frame);
            const auto now = std::chrono::steady_clock::now();
            if (kept || now - lastTold >= kMovedEvery) {
                lastTold = now;
                tellMoved();
            }
            return true;
        },
        [this] { return m_stopReading.load(); });
    if (!m_stopReading) {
        if (last < m_count.load() - 1)
            noteUndecodable(last + 1);
        m_read = m_count.load();
    }
    dropDrawing(drawing);
    drawing = Drawing();
    IQReleaseBehind::drop(wholeCanvas);
#if defined(__GLIBC__)
    // The frames decoded on the way are gone; glibc keeps their pages unless asked.
    malloc_trim(0);
#endif
    m_reading = false;
    --reading;
    if (!m_stopReading)
        tellMoved();
}

QByteArray IQComposedFrames::readPiece(QFile *file, int frame) const
{
    if (frame < 0 || frame >= int(m_pieces.size()) || !file)
        return QByteArray();
    const Piece piece = m_pieces[size_t(frame)];
    if (!file->isOpen() && !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    if (piece.size <= 0 || !file->seek(piece.offset))
        return QByteArray();
    QByteArray bytes = file->read(piece.size);
    return bytes.size() == piece.size ? bytes : QByteArray();
}

void IQComposedFrames::addFrame(qint64 offset, qint64 size, int delay, qint64 pixels)
{
    m_pieces.push_back(Piece{offset, size});
    m_delays.push_back(delay);
    if (m_costBefore.empty())
        m_costBefore.push_back(0);
    m_costBefore.push_back(m_costBefore.back() + std::max<qint64>(0, pixels) + kFrameCost);
}

qint64 IQComposedFrames::costOf(int first, int last) const
{
    if (last < first)
        return 0;
    return m_costBefore[size_t(last) + 1] - m_costBefore[size_t(first)];
}

qint64 IQComposedFrames::keptBytes() const
{
    const std::lock_guard<std::mutex> lock(m_kept->mutex);
    return m_kept->bytes;
}

int IQComposedFrames::keptCount() const
{
    const std::lock_guard<std::mutex> lock(m_kept->mutex);
    return int(std::count_if(m_kept->entries.begin(), m_kept->entries.end(),
                             [](const auto &kept) { return !kept.second.covers; }));
}

void IQComposedFrames::noteUndecodable(int frame)
{
    int count = m_count.load();
    while (frame < count && !m_count.compare_exchange_weak(count, frame)) {
    }
}

IQComposedFrames::Start IQComposedFrames::startFor(int frame, int drawn, int *base) const
{
    const qint64 restore = qint64(m_canvasSize.width()) * m_canvasSize.height();
    Start start = Start::Blank;
    *base = 0;
    qint64 best = costOf(0, frame) + restore;
    int at = 0;
    Kept::Entry entry;
    if (m_kept->before(frame, &at, &entry)) {
        const qint64 cost = costOf(at, frame) + (entry.covers ? 0 : restore);
        if (cost < best) {
            best = cost;
            start = Start::Kept;
            *base = at;
        }
    }
    if (drawn >= 0 && drawn < frame && costOf(drawn + 1, frame) <= best) {
        start = Start::Drawn;
        *base = drawn + 1;
    }
    return start;
}

qint64 IQComposedFrames::workOf(int frame) const
{
    const qint64 canvas = qint64(m_canvasSize.width()) * m_canvasSize.height();
    if (frame == m_drawn.current)
        return 0;
    int base = 0;
    const Start start = startFor(frame, m_drawn.current, &base);
    // Restoring a canvas touches all of it, and so does making the pixels shown.
    return costOf(base, frame) + (start == Start::Drawn ? 0 : canvas) + canvas;
}

bool IQComposedFrames::reaches(int frame) const
{
    if (frame < 0 || frame >= frameCount())
        return false;
    if (m_behind) {
        const std::lock_guard<std::mutex> lock(m_behind->mutex);
        return m_behind->done && !m_behind->stopping && m_behind->frame.load() == frame;
    }
    if (frame == m_drawn.current)
        return true;
    // A frame that takes long to draw is drawn behind, whatever the reading has read.
    if (workOf(frame) > m_drawHereWork)
        return false;
    // The first frame, the next one and those read already are always at hand.
    if (frame == 0 || (frame >= m_drawn.current && frame <= m_drawn.current + 1)
        || frame < readFrames())
        return true;
    int base = 0;
    const Start start = startFor(frame, m_drawn.current, &base);
    const qint64 restore =
        start == Start::Drawn ? 0 : qint64(m_canvasSize.width()) * m_canvasSize.height();
    return costOf(base, frame) + restore <= m_spacing;
}

QSize IQComposedFrames::shownSize() const
{
    return m_format->transformation() & QImageIOHandler::TransformationRotate90
               ? m_canvasSize.transposed()
               : m_canvasSize;
}

QImage IQComposedFrames::shownOf(const QImage &canvas, QImage *storage) const
{
    const QImageIOHandler::Transformations transformation = m_format->transformation();
    if (transformation == QImageIOHandler::TransformationNone || canvas.isNull())
        return canvas;
    // Frames are composed as stored and the canvas turned as the file's readers turn it,
    // mirrored first, so that every pixel is the one they give.
    const bool mirror = transformation & QImageIOHandler::TransformationMirror;
    const bool flip = transformation & QImageIOHandler::TransformationFlip;
    QImage shown = mirror || flip ? canvas.mirrored(mirror, flip) : canvas;
    if (transformation & QImageIOHandler::TransformationRotate90)
        shown = IQImageUtils::quarterTurned(shown, 90, storage);
    // A turn drops the colour space.
    shown.setColorSpace(canvas.colorSpace());
    return shown;
}

QImage IQComposedFrames::image()
{
    settleBehind(true);
    const QImage &canvas = m_drawn.canvas.image;
    if (m_format->transformation() == QImageIOHandler::TransformationNone || canvas.isNull())
        return canvas;
    if (m_shownFrame == m_drawn.current && !m_shown.isNull())
        return m_shown;
    m_shown = shownOf(canvas, &m_shown);
    m_shownFrame = m_drawn.current;
    return m_shown;
}

QImage IQComposedFrames::takeShownPixels()
{
    QImage pixels = std::move(m_shownPixels);
    m_shownPixels = QImage();
    if (m_shownPixelsFrame == m_drawn.current)
        return pixels;
    IQReleaseBehind::release(std::move(pixels));
    return QImage();
}

bool IQComposedFrames::isDrawingBehind() const
{
    if (!m_behind)
        return false;
    const std::lock_guard<std::mutex> lock(m_behind->mutex);
    return !m_behind->done;
}

bool IQComposedFrames::jumpTo(int frame)
{
    const int behind = settleBehind(true);
    if (frame < 0 || frame >= frameCount()) {
        if (frame >= 0 && frame < int(m_pieces.size()))
            m_error = QStringLiteral("Frame %1 could not be decoded").arg(frameCount());
        return false;
    }
    if (frame == m_drawn.current)
        return true;
    // Drawn behind already, as far as it could be: its error tells why not further.
    if (behind == frame)
        return false;
    m_shownFrame = -1;
    IQReleaseBehind::release(std::move(m_shownPixels));
    m_shownPixels = QImage();
    QString error;
    draw(m_drawn, frame, {}, &error);
    if (!error.isEmpty())
        m_error = error;
    return m_drawn.current == frame;
}

int IQComposedFrames::draw(Drawing &drawing, int frame, const std::function<bool()> &stop,
                           QString *error)
{
    int base = 0;
    const Start start =
        startFor(frame, drawing.canvas.image.isNull() ? -1 : drawing.current, &base);
    int reached = -1;
    if (start == Start::Drawn) {
        // On the way already: go on from the frame drawn, which stays drawn should the next one
        // not decode.
        reached = walk(drawing, base, frame, true, {}, stop);
        drawing.current = std::max(drawing.current, reached);
    } else {
        Drawing fresh;
        fresh.file = drawing.file;
        // The memory of the frame decoded last goes on to the next one.
        fresh.decoded = std::move(drawing.decoded);
        if (start == Start::Blank) {
            fresh.canvas.image = m_format->blankCanvas();
        } else {
            int at = 0;
            Kept::Entry entry;
            m_kept->before(frame, &at, &entry);
            fresh.canvas.image = QImage(m_canvasSize, m_canvasFormat);
            fresh.canvas.image.setColorSpace(m_canvasColorSpace);
            uchar *pixels = fresh.canvas.image.bits();
            const qint64 bytes = fresh.canvas.image.sizeInBytes();
            // A frame that covers the canvas lies on whatever the memory holds.
            if (pixels && !entry.covers
                && (!unpack(entry.whole->bytes, pixels, bytes, false)
                    || (entry.changes && !unpack(entry.changes->bytes, pixels, bytes, true))))
                fresh.canvas.image = QImage();
        }
        if (!fresh.canvas.image.isNull())
            reached = walk(fresh, base, frame, false, {}, stop);
        if (reached < base) {
            // Nothing drawn: what was drawn before stays.
            drawing.decoded = std::move(fresh.decoded);
            dropDrawing(fresh);
            if (fresh.canvas.image.isNull())
                *error = QStringLiteral("No memory for frame %1").arg(frame);
            return drawing.current;
        }
        fresh.current = reached;
        // The canvas drawn before goes before anything else is made.
        dropDrawing(drawing);
        drawing = std::move(fresh);
    }
    if (reached < frame && !(stop && stop())) {
        noteUndecodable(reached + 1);
        *error = QStringLiteral("Frame %1 could not be decoded").arg(reached + 1);
    }
    return drawing.current;
}

void IQComposedFrames::drawBehind(int frame)
{
    if (frame < 0 || frame >= frameCount() || reaches(frame))
        return;
    // A frame that is quick to draw and not read yet comes with the reading.
    if (!m_behind && workOf(frame) <= m_drawHereWork)
        return;
    if (m_behind) {
        {
            const std::lock_guard<std::mutex> lock(m_behind->mutex);
            m_behind->frame = frame;
            // Still drawing: it goes on to this frame.
            if (!m_behind->done)
                return;
        }
        // Ended with another frame: a new thread goes on from what that one drew.
        m_behind->thread.join();
        m_behind->done = false;
        IQReleaseBehind::release(std::move(m_behind->pixels));
        m_behind->pixels = QImage();
        m_behind->pixelsFrame = -1;
        m_behind->error.clear();
        m_behind->stopping = false;
    } else {
        m_behind = std::make_unique<Behind>();
        m_behind->frame = frame;
        m_behind->drawing = std::move(m_drawn);
        // The frame drawn stays the one told until the thread hands it back.
        m_drawn = Drawing();
        m_drawn.file = m_file.get();
        m_drawn.current = m_behind->drawing.current;
        m_shownFrame = -1;
        IQReleaseBehind::release(std::move(m_shown));
        m_shown = QImage();
        IQReleaseBehind::release(std::move(m_shownPixels));
        m_shownPixels = QImage();
    }
    try {
        m_behind->thread = std::thread([this] { runBehind(); });
    } catch (const std::system_error &) {
        // Without a thread the frame is drawn here, and told as if drawn behind.
        m_behind->done = true;
        m_behind->stopping = true;
        settleBehind(false);
        jumpTo(frame);
        tellMoved();
    }
}

void IQComposedFrames::runBehind()
{
    Behind &behind = *m_behind;
    const IQThreadBudget::Seat seat;
    QFile file(m_path);
    Drawing &drawing = behind.drawing;
    drawing.file = &file;
    int target = behind.frame.load();
    for (;;) {
        QString error;
        QImage pixels;
        if (!behind.stopping) {
            const auto stop = [&behind, target] {
                return behind.stopping.load() || behind.frame.load() != target;
            };
            if (drawing.current != target)
                draw(drawing, target, stop, &error);
            // The pixels a pixmap takes as they are; the canvas drawn before is gone by now,
            // and so are the pixels the screen let go of, so that a huge canvas is held at most
            // three times: here, these, and on screen.
            if (!stop() && !drawing.canvas.image.isNull()) {
                IQReleaseBehind::waitForReleased(stop);
                if (!stop())
                    pixels = IQImageUtils::pixmapForm(shownOf(drawing.canvas.image, nullptr));
            }
        }
        {
            const std::lock_guard<std::mutex> lock(behind.mutex);
            if (behind.stopping || behind.frame.load() == target) {
                behind.pixels = std::move(pixels);
                behind.pixelsFrame = drawing.current;
                behind.error = error;
                behind.done = true;
                break;
            }
            target = behind.frame.load();
        }
        // Made for a frame no longer asked for.
        IQReleaseBehind::drop(pixels);
    }
    drawing.file = nullptr;
    if (!behind.destroying)
        tellMoved();
}

int IQComposedFrames::settleBehind(bool wait)
{
    if (!m_behind)
        return -1;
    {
        const std::lock_guard<std::mutex> lock(m_behind->mutex);
        if (!m_behind->done) {
            if (!wait)
                return -1;
            m_behind->stopping = true;
        }
    }
    if (m_behind->thread.joinable())
        m_behind->thread.join();
    const bool drawn = !m_behind->stopping;
    const int frame = m_behind->frame.load();
    m_drawn = std::move(m_behind->drawing);
    m_drawn.file = m_file.get();
    if (drawn) {
        IQReleaseBehind::release(std::move(m_shownPixels));
        m_shownPixels = std::move(m_behind->pixels);
        m_shownPixelsFrame = m_behind->pixelsFrame;
        if (!m_behind->error.isEmpty())
            m_error = m_behind->error;
    }
    m_behind.reset();
    m_shownFrame = -1;
    return drawn ? frame : -1;
}

int IQComposedFrames::walk(Drawing &drawing, int first, int last, bool disposeFirst,
                           const std::function<bool(int, const Canvas &, bool)> &drawn,
                           const std::function<bool()> &stop) const
{
    DecodeAhead ahead(*this, drawing.file, first, last, drawn ? kReadingHelpers : kMaxHelpers);
    int reached = first - 1;
    for (int frame = first; frame <= last; ++frame) {
        if (stop && stop())
            break;
        // Decoded before anything is undone, so that a frame that cannot be decoded leaves the
        // one before it drawn.
        if (!ahead.take(frame, &drawing.decoded))
            break;
        // Drawn on in place from here on: a canvas that cannot be had whole is not drawn on.
        if (!drawing.canvas.image.bits())
            break;
        if (frame > first || disposeFirst)
            m_format->dispose(frame - 1, drawing.canvas);
        if (drawn && !drawn(frame, drawing.canvas, m_format->coversCanvas(frame, drawing.decoded)))
            break;
        m_format->draw(frame, drawing.decoded, drawing.canvas);
        reached = frame;
    }
    return reached;
}
