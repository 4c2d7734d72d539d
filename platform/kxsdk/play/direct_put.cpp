#include "direct_put.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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

struct DirectPut::Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    std::vector<xcb_visualid_t> visuals;  // of windows that take RGB32 images as they are
    xcb_gcontext_t gc = 0;                // for the root's depth, black foreground
    uint8_t completionEvent = 0;          // the server's "put read" event
    std::mutex mutex;                     // what follows
    std::unordered_map<const uchar *, uint32_t> segments;
    std::unordered_map<uint32_t, int> pending;  // puts of a segment the server has not read yet
    int errors = 0;                             // errors of requests dropped so far

    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }

    // Reads what the server sent, with `mutex` held: the completion of puts, and errors of
    // requests sent unchecked.
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == completionEvent) {
                auto *done = reinterpret_cast<xcb_shm_completion_event_t *>(event);
                auto it = pending.find(done->shmseg);
                if (it != pending.end() && it->second > 0)
                    --it->second;
            } else if (type == 0 && errors++ == 0) {
                qCDebug(lcDirectPut) << "X error"
                                     << reinterpret_cast<xcb_generic_error_t *>(event)->error_code
                                     << "dropped (a window gone before its picture)";
            }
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
    conn->completionEvent =
        uint8_t(xcb_get_extension_data(conn->c, &xcb_shm_id)->first_event + XCB_SHM_COMPLETION);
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
        m_connection->segments[static_cast<const uchar *>(memory)] = segment->id;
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
        conn.pending.erase(segment->id);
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
    conn.drain();
    auto it = conn.segments.find(image.constBits());
    if (it == conn.segments.end())
        return false;
    const auto width = uint16_t(image.bytesPerLine() / 4), height = uint16_t(image.height());
    // The server tells when it has read the image (the completion event).
    xcb_shm_put_image(conn.c, xcb_drawable_t(window), conn.gc, width, height, 0, 0, uint16_t(image.width()),
                      height, int16_t(at.x()), int16_t(at.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, it->second,
                      0);
    ++conn.pending[it->second];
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
    xcb_flush(m_connection->c);
}

void DirectPut::awaitRead(const QImage &image)
{
    Connection &conn = *m_connection;
    uint32_t seg;
    {
        std::lock_guard<std::mutex> lock(conn.mutex);
        auto it = conn.segments.find(image.constBits());
        if (it == conn.segments.end())
            return;
        seg = it->second;
        conn.drain();
        auto p = conn.pending.find(seg);
        if (p == conn.pending.end() || p->second == 0)
            return;
    }
    // Not read yet, or a put that failed (no completion comes for it): once a round trip is
    // back, the server has handled every put sent before it.
    std::free(xcb_get_input_focus_reply(conn.c, xcb_get_input_focus(conn.c), nullptr));
    std::lock_guard<std::mutex> lock(conn.mutex);
    conn.drain();
    conn.pending[seg] = 0;
}

}  // namespace kxplay
