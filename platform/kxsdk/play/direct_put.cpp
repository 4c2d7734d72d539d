#include "direct_put.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include "play_util.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

namespace kxplay {

Q_LOGGING_CATEGORY(lcDirectPut, "kx.play.directput")

namespace {

std::atomic<bool> g_enabled{true};

template <typename T>
struct ReplyFree {
    void operator()(T *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, ReplyFree<T>>;

}  // namespace

// Sequence numbers of requests on the connection, compared across their wrap-around.
inline bool seqBefore(uint32_t a, uint32_t b)
{
    return int32_t(a - b) < 0;
}

struct DirectPut::Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    std::vector<xcb_visualid_t> visuals;  // of windows that take RGB32 images as they are
    xcb_gcontext_t gc = 0;                // for the root's depth, black foreground
    std::mutex mutex;                     // what follows
    struct SegmentState {
        uint32_t id = 0;
        uint32_t lastPut = 0;     // sequence of its latest put
        bool putPending = false;  // that put is not known to be read
    };
    std::unordered_map<const uchar *, SegmentState> segments;
    // Requests sent after puts, whose replies say the server has handled every request before
    // them (it reads a put's image while handling the put), oldest first.
    std::deque<uint32_t> fences;
    uint32_t lastPut = 0;       // sequence of the latest put on the connection
    bool putsUnfenced = false;  // puts queued since the latest fence
    uint32_t handled = 0;       // every request up to this one is known handled
    bool handledKnown = false;
    int errors = 0;        // errors of requests dropped so far
    std::mutex waitMutex;  // held while a thread waits for a fence's reply

    // The players' puts are sent at most once a display refresh (see sendPaced).
    std::mutex sendMutex;  // what follows
    std::condition_variable sendWake;
    std::chrono::steady_clock::time_point lastSent{};
    bool sendDue = false;        // puts wait for the sender thread to send them
    bool senderRunning = false;  // the sender thread was started
    std::atomic<uint64_t> sendings{0};

    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }

    bool knownHandled(uint32_t seq) const { return handledKnown && !seqBefore(handled, seq); }

    void markHandled(uint32_t seq)
    {
        if (!handledKnown || seqBefore(handled, seq))
            handled = seq;
        handledKnown = true;
        while (!fences.empty() && !seqBefore(handled, fences.front()))
            fences.pop_front();
    }

    // With `mutex` held: a fence behind the puts queued since the last one.
    void fenceLocked()
    {
        if (!putsUnfenced)
            return;
        // Replies nobody waited for are taken now and then, so that they do not pile up.
        if (fences.size() >= 16)
            collectLocked();
        fences.push_back(xcb_get_input_focus(c).sequence);
        putsUnfenced = false;
    }

    // With `mutex` held: takes the replies of the fences that have come, without waiting (one
    // read from the server at most), and drops the errors it sent meanwhile.
    void collectLocked()
    {
        while (!fences.empty()) {
            void *reply = nullptr;
            xcb_generic_error_t *error = nullptr;
            if (!xcb_poll_for_reply(c, fences.front(), &reply, &error))
                break;
            std::free(reply);
            std::free(error);
            markHandled(fences.front());
        }
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(c)) {
            if ((event->response_type & 0x7f) == 0 && errors++ == 0)
                qCDebug(lcDirectPut) << "X error"
                                     << reinterpret_cast<xcb_generic_error_t *>(event)->error_code
                                     << "dropped (a window gone before its picture)";
            std::free(event);
        }
    }
};

struct DirectPut::Segment {
    std::shared_ptr<Connection> connection;
    uint32_t id = 0;
    void *memory = nullptr;
};

namespace {

// The server's 24-bit format must be 32 bits a pixel, least significant byte first. Gives the
// screen's 24-bit TrueColor visuals with the masks of QImage::Format_RGB32 (Qt may choose
// any of them for a window, not only the root's).
std::vector<xcb_visualid_t> rgb32Visuals(xcb_connection_t *c, const xcb_screen_t *screen)
{
    std::vector<xcb_visualid_t> visuals;
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return visuals;
    bool formatOk = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24)
            formatOk = f.data->bits_per_pixel == 32;
    if (!formatOk)
        return visuals;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != 24)
            continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff)
                visuals.push_back(v.data->visual_id);
    }
    return visuals;
}

// One segment attached and detached again, checked: a server on another machine refuses it.
bool sharedMemoryWorks(xcb_connection_t *c)
{
    Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version)
        return false;
    const int id = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    const uint32_t seg = xcb_generate_id(c);
    Reply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_attach_checked(c, seg, uint32_t(id), 1)));
    shmctl(id, IPC_RMID, nullptr);
    if (error)
        return false;
    xcb_shm_detach(c, seg);
    return true;
}

std::shared_ptr<DirectPut::Connection> connect()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto conn = std::make_shared<DirectPut::Connection>();
    int screenNumber = 0;
    conn->c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn->c))
        return nullptr;
    const xcb_screen_t *screen = nullptr;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(conn->c));
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i)
        if (i == screenNumber)
            screen = it.data;
    if (!screen)
        return nullptr;
    conn->visuals = rgb32Visuals(conn->c, screen);
    if (conn->visuals.empty() || !sharedMemoryWorks(conn->c))
        return nullptr;
    conn->root = screen->root;
    conn->gc = xcb_generate_id(conn->c);
    const uint32_t values[] = {screen->black_pixel, 0};
    xcb_create_gc(conn->c, conn->gc, screen->root, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    xcb_flush(conn->c);
    return conn;
}

}  // namespace

DirectPut::DirectPut(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

DirectPut::~DirectPut() = default;

DirectPut *DirectPut::instance()
{
    if (!g_enabled)
        return nullptr;
    // Made once, on the first call (the GUI thread's first surface); kept to the end, and
    // the connection beyond it while images of it are alive.
    static DirectPut *made = [] {
        auto conn = connect();
        return conn ? new DirectPut(std::move(conn)) : nullptr;
    }();
    return made;
}

void DirectPut::setEnabled(bool enabled)
{
    g_enabled = enabled;
}

QImage DirectPut::makeImage(QSize size)
{
    if (size.isEmpty())
        return QImage();
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return QImage(size, QImage::Format_RGB32);
    void *memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return QImage(size, QImage::Format_RGB32);
    }
    auto *segment = new Segment;
    segment->connection = m_connection;
    segment->memory = memory;
    segment->id = xcb_generate_id(m_connection->c);
    xcb_shm_attach(m_connection->c, segment->id, uint32_t(id), 1);
    xcb_flush(m_connection->c);
    // The segment goes once both this process and the server have let go of it.
    shmctl(id, IPC_RMID, nullptr);
    {
        std::lock_guard<std::mutex> lock(m_connection->mutex);
        m_connection->segments[static_cast<const uchar *>(memory)].id = segment->id;
    }
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), bytesPerLine,
                  QImage::Format_RGB32, &DirectPut::releaseSegment, segment);
}

void DirectPut::releaseSegment(void *info)
{
    auto *segment = static_cast<Segment *>(info);
    Connection &conn = *segment->connection;
    {
        std::lock_guard<std::mutex> lock(conn.mutex);
        conn.segments.erase(static_cast<const uchar *>(segment->memory));
    }
    xcb_shm_detach(conn.c, segment->id);
    xcb_flush(conn.c);
    shmdt(segment->memory);
    delete segment;
}

bool DirectPut::isShared(const QImage &image) const
{
    std::lock_guard<std::mutex> lock(m_connection->mutex);
    return m_connection->segments.count(image.constBits()) != 0;
}

bool DirectPut::accepts(uintptr_t window)
{
    xcb_connection_t *c = m_connection->c;
    const auto w = xcb_window_t(window);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    const auto &visuals = m_connection->visuals;
    return geometry && attributes && geometry->root == m_connection->root && geometry->depth == 24 &&
           std::find(visuals.begin(), visuals.end(), attributes->visual) != visuals.end();
}

bool DirectPut::put(uintptr_t window, const QImage &image, QPoint at)
{
    Connection &conn = *m_connection;
    std::lock_guard<std::mutex> lock(conn.mutex);
    auto it = conn.segments.find(image.constBits());
    if (it == conn.segments.end())
        return false;
    const auto width = uint16_t(image.bytesPerLine() / 4), height = uint16_t(image.height());
    const xcb_void_cookie_t cookie = xcb_shm_put_image(
        conn.c, xcb_drawable_t(window), conn.gc, width, height, 0, 0, uint16_t(image.width()), height,
        int16_t(at.x()), int16_t(at.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, it->second.id, 0);
    it->second.lastPut = cookie.sequence;
    it->second.putPending = true;
    conn.lastPut = cookie.sequence;
    conn.putsUnfenced = true;
    return true;
}

void DirectPut::fill(uintptr_t window, const QRegion &region)
{
    std::vector<xcb_rectangle_t> boxes;
    for (const QRect &r : region)
        boxes.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    if (!boxes.empty())
        xcb_poly_fill_rectangle(m_connection->c, xcb_drawable_t(window), m_connection->gc,
                                uint32_t(boxes.size()), boxes.data());
}

void DirectPut::flush()
{
    Connection &conn = *m_connection;
    {
        std::lock_guard<std::mutex> lock(conn.mutex);
        conn.fenceLocked();
    }
    xcb_flush(conn.c);
}

void DirectPut::awaitRead(const QImage &image)
{
    Connection &conn = *m_connection;
    uint32_t seq;
    {
        std::lock_guard<std::mutex> lock(conn.mutex);
        auto it = conn.segments.find(image.constBits());
        if (it == conn.segments.end() || !it->second.putPending)
            return;
        seq = it->second.lastPut;
        if (!conn.knownHandled(seq))
            conn.collectLocked();
        if (conn.knownHandled(seq)) {
            it->second.putPending = false;
            return;
        }
    }
    // Not known read yet (as a rule the fence's reply has come and was just taken): wait for the
    // reply of a fence sent after it.
    waitHandled(seq, false);
    std::lock_guard<std::mutex> lock(conn.mutex);
    auto it = conn.segments.find(image.constBits());
    if (it != conn.segments.end() && it->second.lastPut == seq)
        it->second.putPending = false;
}

void DirectPut::sync()
{
    waitHandled(0, true);
}

void DirectPut::waitHandled(uint32_t seq, bool latest)
{
    Connection &conn = *m_connection;
    // One thread waits at a time; puts and flushes of other threads go on meanwhile.
    std::lock_guard<std::mutex> waiting(conn.waitMutex);
    uint32_t fence = 0;
    {
        std::lock_guard<std::mutex> lock(conn.mutex);
        if (latest)
            conn.putsUnfenced = true;  // a fence behind every request sent so far
        else if (conn.knownHandled(seq))
            return;
        conn.fenceLocked();
        if (conn.fences.empty())
            return;
        fence = conn.fences.back();
        if (!latest)
            for (uint32_t f : conn.fences)
                if (!seqBefore(f, seq)) {
                    fence = f;
                    break;
                }
    }
    xcb_flush(conn.c);
    // The fences before it are answered first; their replies are taken as they come.
    for (;;) {
        uint32_t next;
        {
            std::lock_guard<std::mutex> lock(conn.mutex);
            if (conn.knownHandled(fence) || conn.fences.empty())
                break;
            next = conn.fences.front();
        }
        xcb_generic_error_t *error = nullptr;
        std::free(xcb_wait_for_reply(conn.c, next, &error));
        std::free(error);
        std::lock_guard<std::mutex> lock(conn.mutex);
        conn.markHandled(next);
    }
    std::lock_guard<std::mutex> lock(conn.mutex);
    conn.collectLocked();
}

namespace {
thread_local int t_batchDepth = 0;
thread_local DirectPut *t_unflushed = nullptr;
}  // namespace

DirectPut::Batch::Batch()
{
    ++t_batchDepth;
}

DirectPut::Batch::~Batch()
{
    if (--t_batchDepth == 0)
        flushBatch();
}

void DirectPut::flushBatch()
{
    if (DirectPut *put = t_unflushed) {
        t_unflushed = nullptr;
        put->sendPaced();
    }
}

void DirectPut::flushSoon()
{
    if (t_batchDepth > 0)
        t_unflushed = this;
    else
        sendPaced();
}

// Pictures of cameras not in step come a few milliseconds apart; sent as they come, each sending
// wakes the X server, which then costs about as much as the copy of the pixels itself. A screen
// shows a new picture only at its next refresh, so the players' puts are sent at most once a
// refresh: puts queued sooner after a sending wait for the sender thread, which sends them when
// that refresh is over (together with every put queued meanwhile). A wait for a put to be read
// sends at once.
void DirectPut::sendPaced()
{
    Connection &conn = *m_connection;
    {
        std::lock_guard<std::mutex> lock(conn.sendMutex);
        if (conn.sendDue)
            return;  // the sending on its way takes these puts along
        const auto now = std::chrono::steady_clock::now();
        if (now - conn.lastSent < kSendInterval) {
            conn.sendDue = true;
            if (!conn.senderRunning) {
                conn.senderRunning = true;
                // Kept with the connection to the end of the process, as the connection is.
                std::thread([c = m_connection, this] { sender(c); }).detach();
            }
            conn.sendWake.notify_one();
            return;
        }
        conn.lastSent = now;
    }
    ++conn.sendings;
    flush();
}

void DirectPut::sender(std::shared_ptr<Connection> connection)
{
    nameThisThread("kxplay");
    Connection &conn = *connection;
    std::unique_lock<std::mutex> lock(conn.sendMutex);
    for (;;) {
        conn.sendWake.wait(lock, [&] { return conn.sendDue; });
        const auto due = conn.lastSent + kSendInterval;
        while (std::chrono::steady_clock::now() < due)
            conn.sendWake.wait_until(lock, due);
        // Cleared before the sending: puts queued after it ask for the next one.
        conn.sendDue = false;
        conn.lastSent = std::chrono::steady_clock::now();
        lock.unlock();
        ++conn.sendings;
        flush();
        lock.lock();
    }
}

uint64_t DirectPut::sendings() const
{
    return m_connection->sendings;
}

}  // namespace kxplay
