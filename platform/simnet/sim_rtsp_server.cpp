#include "sim_rtsp_server.h"

#include "encoded_stream.h"
#include "world_control.h"

// GLib names a member "signals"; Qt's keyword macro must not rewrite it.
#undef signals
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace kxsim {

namespace {

constexpr char kViewerRole[] = "viewer";

// What a mount streams; owned by the servers object, read on the GLib thread.
struct Mount {
    QString device;
    int channel = 0;
    bool sub = false;
    kxmedia::StreamSpec spec;
};

// One running stream of a mount: the source element and where it is in the loop.
struct Feed {
    GstElement *appsrc = nullptr;
    std::shared_ptr<const kxmedia::EncodedClip> clip;
    size_t index = 0;
    // The pipeline is playing and asks for data: set on the source's streaming thread, read by the
    // feed's timer on the server's thread.
    std::atomic<bool> wanted{false};
    GSource *timer = nullptr;
};

bool mountSpec(const Device &d, int ch, bool sub, kxmedia::StreamSpec *spec)
{
    if (ch < 0 || ch >= d.channels.size())
        return false;
    const Channel &c = d.channels[ch];
    const StreamSpec &s = sub ? c.sub : c.main;
    // The same label as the network library's streams, so the encoded loop is shared.
    spec->label = d.name + QLatin1Char(' ') + c.name + (sub ? " sub" : " main");
    spec->width = s.width;
    spec->height = s.height;
    spec->fps = s.fps;
    spec->codec = s.codec;
    return true;
}

gboolean pushFrame(gpointer data)
{
    auto *f = static_cast<Feed *>(data);
    // The first second goes in at once: some payloaders describe the stream only once they saw its
    // parameter sets. After that the source's demand paces the feed.
    if (!f->wanted && f->index >= f->clip->frames.size() / 4)
        return G_SOURCE_CONTINUE;
    const kxmedia::EncodedFrame &fr = f->clip->frames[f->index % f->clip->frames.size()];
    ++f->index;
    GstBuffer *buf = gst_buffer_new_memdup(fr.data.data(), fr.data.size());
    if (!fr.key)
        GST_BUFFER_FLAG_SET(buf, GST_BUFFER_FLAG_DELTA_UNIT);
    gst_app_src_push_buffer(GST_APP_SRC(f->appsrc), buf);
    return G_SOURCE_CONTINUE;
}

void onNeedData(GstElement *, guint, gpointer data)
{
    static_cast<Feed *>(data)->wanted = true;
}

void onEnoughData(GstElement *, gpointer data)
{
    static_cast<Feed *>(data)->wanted = false;
}

void onUnprepared(GstRTSPMedia *media, gpointer data)
{
    auto *f = static_cast<Feed *>(data);
    g_signal_handlers_disconnect_by_data(media, f);
    g_signal_handlers_disconnect_by_data(f->appsrc, f);
    g_source_destroy(f->timer);
    g_source_unref(f->timer);
    gst_object_unref(f->appsrc);
    delete f;
}

void onMediaConfigure(GstRTSPMediaFactory *, GstRTSPMedia *media, gpointer data)
{
    const auto *mount = static_cast<const Mount *>(data);
    auto clip = kxmedia::encodedClip(mount->spec);
    GstElement *element = gst_rtsp_media_get_element(media);
    GstElement *src = gst_bin_get_by_name_recurse_up(GST_BIN(element), "src");
    gst_object_unref(element);
    if (!src || !clip || clip->frames.empty()) {
        if (src)
            gst_object_unref(src);
        return;
    }
    const bool h265 = mount->spec.codec == kxmedia::Codec::H265;
    GstCaps *caps =
        gst_caps_new_simple(h265 ? "video/x-h265" : "video/x-h264", "stream-format", G_TYPE_STRING,
                            "byte-stream", "alignment", G_TYPE_STRING, "au", nullptr);
    g_object_set(src, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", TRUE,
                 nullptr);
    gst_caps_unref(caps);
    auto *feed = new Feed;
    feed->appsrc = src;
    feed->clip = clip;
    feed->timer = g_timeout_source_new(guint(1000 / std::max(1, clip->spec.fps)));
    g_source_set_callback(feed->timer, pushFrame, feed, nullptr);
    g_source_attach(feed->timer, g_main_context_get_thread_default());
    g_signal_connect(src, "need-data", G_CALLBACK(onNeedData), feed);
    g_signal_connect(src, "enough-data", G_CALLBACK(onEnoughData), feed);
    g_signal_connect(media, "unprepared", G_CALLBACK(onUnprepared), feed);
}

GstRTSPFilterResult removeClient(GstRTSPServer *, GstRTSPClient *, gpointer)
{
    return GST_RTSP_FILTER_REMOVE;
}

GstRTSPStatusCode refuseWhileOffline(GstRTSPClient *, GstRTSPContext *, gpointer data)
{
    const auto *device = static_cast<const QString *>(data);
    return WorldControl::instance().deviceOnline(*device) ? GST_RTSP_STS_OK
                                                          : GST_RTSP_STS_SERVICE_UNAVAILABLE;
}

}  // namespace

struct RtspServers::Private {
    struct Server {
        GstRTSPServer *server = nullptr;
        guint source = 0;
        int port = 0;
        std::unique_ptr<QString> device;  // stable address for the signal handlers
    };
    GMainContext *context = nullptr;
    GMainLoop *loop = nullptr;
    GSource *poll = nullptr;
    std::thread thread;
    // Encodes the mounts' loops ahead of the first client; joined at stop, so that it never runs
    // on while the process tears down the encoder's cache.
    std::thread prewarm;
    std::atomic<bool> stopping{false};
    std::map<QString, Server> servers;
    std::vector<std::unique_ptr<Mount>> mounts;

    static void onClientConnected(GstRTSPServer *, GstRTSPClient *client, gpointer data)
    {
        g_signal_connect(client, "pre-describe-request", G_CALLBACK(refuseWhileOffline), data);
        g_signal_connect(client, "pre-setup-request", G_CALLBACK(refuseWhileOffline), data);
    }
    // Every 200 ms: the sessions of a device that went off line are closed.
    static gboolean pollOnline(gpointer data)
    {
        auto *self = static_cast<Private *>(data);
        for (auto &s : self->servers)
            if (!WorldControl::instance().deviceOnline(s.first))
                g_list_free_full(gst_rtsp_server_client_filter(s.second.server, removeClient, nullptr),
                                 g_object_unref);
        return G_SOURCE_CONTINUE;
    }
    bool addServer(const Device &d, QString *error);
};

bool RtspServers::Private::addServer(const Device &d, QString *error)
{
    Server s;
    s.server = gst_rtsp_server_new();
    s.device.reset(new QString(d.id));
    gst_rtsp_server_set_address(s.server, "127.0.0.1");
    gst_rtsp_server_set_service(s.server, "0");
    GstRTSPAuth *auth = gst_rtsp_auth_new();
    gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
    for (const Account &a : d.accounts) {
        if (!a.enabled)
            continue;
        GstRTSPToken *token =
            gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, kViewerRole, nullptr);
        gst_rtsp_auth_add_digest(auth, a.user.toUtf8().constData(), a.password.toUtf8().constData(), token);
        gst_rtsp_token_unref(token);
    }
    gst_rtsp_server_set_auth(s.server, auth);
    g_object_unref(auth);
    GstRTSPMountPoints *mountPoints = gst_rtsp_server_get_mount_points(s.server);
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        for (bool sub : {false, true}) {
            auto m = std::make_unique<Mount>();
            m->device = d.id;
            m->channel = ch;
            m->sub = sub;
            mountSpec(d, ch, sub, &m->spec);
            const bool h265 = m->spec.codec == kxmedia::Codec::H265;
            GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
            gst_rtsp_media_factory_set_launch(
                factory, h265 ? "( appsrc name=src ! rtph265pay name=pay0 pt=96 config-interval=-1 )"
                              : "( appsrc name=src ! rtph264pay name=pay0 pt=96 config-interval=-1 )");
            gst_rtsp_media_factory_add_role(factory, kViewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS,
                                            G_TYPE_BOOLEAN, TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT,
                                            G_TYPE_BOOLEAN, TRUE, nullptr);
            g_signal_connect(factory, "media-configure", G_CALLBACK(onMediaConfigure), m.get());
            const QByteArray mountPath =
                QStringLiteral("/ch%1/%2").arg(ch).arg(sub ? "sub" : "main").toUtf8();
            gst_rtsp_mount_points_add_factory(mountPoints, mountPath.constData(), factory);
            mounts.push_back(std::move(m));
        }
    }
    g_object_unref(mountPoints);
    g_signal_connect(s.server, "client-connected", G_CALLBACK(onClientConnected), s.device.get());
    s.source = gst_rtsp_server_attach(s.server, context);
    s.port = gst_rtsp_server_get_bound_port(s.server);
    if (!s.source || s.port <= 0) {
        *error = QStringLiteral("RTSP port of %1 could not be opened").arg(d.id);
        g_object_unref(s.server);
        return false;
    }
    servers.emplace(d.id, std::move(s));
    return true;
}

RtspServers::RtspServers() : d(new Private) {}

RtspServers::~RtspServers()
{
    stop();
}

bool RtspServers::start(const QStringList &deviceIds, QString *error)
{
    stop();
    GError *gerr = nullptr;
    if (!gst_init_check(nullptr, nullptr, &gerr)) {
        *error = QStringLiteral("GStreamer: %1").arg(gerr ? QString::fromUtf8(gerr->message) : QString());
        g_clear_error(&gerr);
        return false;
    }
    d->context = g_main_context_new();
    d->loop = g_main_loop_new(d->context, FALSE);
    bool ok = true;
    for (const QString &id : deviceIds) {
        Device dev;
        if (!WorldControl::instance().withDevice(id, [&](const Device &x) { dev = x; }))
            continue;
        if (!(ok = d->addServer(dev, error)))
            break;
    }
    // Encoded loops are made once per process; making them now spares the first client the wait.
    std::vector<kxmedia::StreamSpec> specs;
    for (const auto &m : d->mounts)
        specs.push_back(m->spec);
    d->stopping = false;
    d->prewarm = std::thread([specs, stopping = &d->stopping] {
        for (const kxmedia::StreamSpec &s : specs) {
            if (*stopping)
                break;
            kxmedia::encodedClip(s);
        }
    });
    d->poll = g_timeout_source_new(200);
    g_source_set_callback(d->poll, &Private::pollOnline, d.get(), nullptr);
    g_source_attach(d->poll, d->context);
    GMainContext *context = d->context;
    GMainLoop *loop = d->loop;
    d->thread = std::thread([context, loop] {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
    });
    if (!ok)
        stop();
    return ok;
}

void RtspServers::stop()
{
    d->stopping = true;
    if (d->prewarm.joinable())
        d->prewarm.join();
    if (!d->context)
        return;
    // Clients are closed on the loop's own thread, then the loop ends.
    g_main_context_invoke(
        d->context,
        [](gpointer data) -> gboolean {
            auto *self = static_cast<Private *>(data);
            for (auto &s : self->servers)
                g_list_free_full(gst_rtsp_server_client_filter(s.second.server, removeClient, nullptr),
                                 g_object_unref);
            g_main_loop_quit(self->loop);
            return G_SOURCE_REMOVE;
        },
        d.get());
    if (d->thread.joinable())
        d->thread.join();
    for (auto &s : d->servers) {
        if (GSource *src = g_main_context_find_source_by_id(d->context, s.second.source))
            g_source_destroy(src);
        g_object_unref(s.second.server);
    }
    d->servers.clear();
    g_source_destroy(d->poll);
    g_source_unref(d->poll);
    d->poll = nullptr;
    g_main_loop_unref(d->loop);
    g_main_context_unref(d->context);
    d->loop = nullptr;
    d->context = nullptr;
    // Mounts stay: a media still being torn down by GStreamer may look at its mount.
}

int RtspServers::port(const QString &deviceId) const
{
    auto it = d->servers.find(deviceId);
    return it == d->servers.end() ? 0 : it->second.port;
}

}  // namespace kxsim
