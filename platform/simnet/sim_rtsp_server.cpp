#include "sim_rtsp_server.h"

#include "audio_codec.h"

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
    // The channel's microphone: its tone goes out as a second track (null: video only).
    std::shared_ptr<const kxmedia::EncodedTone> tone;
    // The servers' loop: the feeds' timers run there, never on whatever thread GStreamer calls from.
    GMainContext *context = nullptr;
};

// One running stream of a mount: the source element and where it is in the loop. Frames go out on
// a schedule of exact frame times (frame n at start + n / fps), not on a repeating timer whose
// wake-up delays would add up and slow the stream down. Each frame carries its time on that
// schedule, not the moment the timer happened to push it: the timer wakes every few milliseconds,
// and stamps taken then would make the frame spacing jitter (clients then see times that do not
// advance by one frame, or even go back once rounded to the frame rate).
struct Feed {
    GstElement *appsrc = nullptr;
    std::shared_ptr<const kxmedia::EncodedClip> clip;
    uint64_t index = 0;  // frames pushed so far
    gint64 startUs = 0;  // monotonic time at which frame 0 was due
    // The pipeline's running time when frame 0 went in, and how far the schedule was moved on
    // since (a hold while the session was not playing, a stalled machine).
    GstClockTime firstRunning = 0;
    gint64 shiftUs = 0;
    GSource *timer = nullptr;
    GMainContext *context = nullptr;  // where the timer runs
    // The sound track, on the same schedule and from the same first running time: sound frame n is
    // due at startUs + its first sample's time and stamped with that time, so a hold that moves the
    // pictures moves the sound with them.
    GstElement *audioSrc = nullptr;
    std::shared_ptr<const kxmedia::EncodedTone> tone;
    uint64_t audioIndex = 0;  // sound frames pushed or skipped so far
    int fps() const { return std::max(1, clip->spec.fps); }
    gint64 dueUs(uint64_t n) const { return startUs + gint64(n * 1000000 / uint64_t(fps())); }
    // The time stamp of frame n: exact multiples of the frame period after the first frame.
    GstClockTime stampOf(uint64_t n) const
    {
        return firstRunning + GstClockTime(shiftUs) * GST_USECOND +
               gst_util_uint64_scale(n, GST_SECOND, guint64(fps()));
    }
    uint64_t audioSample(uint64_t n) const { return n * uint64_t(tone->samplesPerFrame); }
    gint64 audioDueUs(uint64_t n) const
    {
        return startUs + gint64(gst_util_uint64_scale(audioSample(n), 1000000, guint64(tone->rate)));
    }
    // The time stamp of sound frame n: the time of its first sample after the first picture.
    GstClockTime audioStampOf(uint64_t n) const
    {
        return firstRunning + GstClockTime(shiftUs) * GST_USECOND +
               gst_util_uint64_scale(audioSample(n), GST_SECOND, guint64(tone->rate));
    }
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

// The running time of the source's pipeline now (0 before it has a clock).
GstClockTime runningTime(GstElement *element)
{
    GstClock *clock = gst_element_get_clock(element);
    if (!clock)
        return 0;
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    const GstClockTime base = gst_element_get_base_time(element);
    return now > base ? now - base : 0;
}

void pushNext(Feed *f)
{
    const kxmedia::EncodedFrame &fr = f->clip->frames[f->index % f->clip->frames.size()];
    GstBuffer *buf = gst_buffer_new_memdup(fr.data.data(), fr.data.size());
    GST_BUFFER_PTS(buf) = f->stampOf(f->index);
    GST_BUFFER_DTS(buf) = GST_BUFFER_PTS(buf);
    GST_BUFFER_DURATION(buf) = f->stampOf(f->index + 1) - f->stampOf(f->index);
    ++f->index;
    if (!fr.key)
        GST_BUFFER_FLAG_SET(buf, GST_BUFFER_FLAG_DELTA_UNIT);
    gst_app_src_push_buffer(GST_APP_SRC(f->appsrc), buf);
}

void pushAudio(Feed *f)
{
    const std::vector<uint8_t> &fr = f->tone->frames[f->audioIndex % f->tone->frames.size()];
    // AAC goes out raw (the track's caps carry its configuration), G.711 as it is.
    const size_t skip =
        f->tone->codec == kxmedia::Codec::Aac ? kxmedia::adtsHeaderLength(fr.data(), fr.size()) : 0;
    GstBuffer *buf = gst_buffer_new_memdup(fr.data() + skip, fr.size() - skip);
    GST_BUFFER_PTS(buf) = f->audioStampOf(f->audioIndex);
    GST_BUFFER_DTS(buf) = GST_BUFFER_PTS(buf);
    GST_BUFFER_DURATION(buf) = f->audioStampOf(f->audioIndex + 1) - f->audioStampOf(f->audioIndex);
    ++f->audioIndex;
    gst_app_src_push_buffer(GST_APP_SRC(f->audioSrc), buf);
}

bool holding(GstElement *src)
{
    return gst_app_src_get_current_level_bytes(GST_APP_SRC(src)) > 0;
}

// The sound frame that is due goes out. While the whole session holds (the picture before is still
// queued too) the sound waits with it: the pictures' hold moves the schedule of both. Sound that is
// not taken while the pictures go (or that fell far behind) skips to the frame due next, so that it
// leaves a gap and never goes out in a burst stamped in the past.
void feedAudio(Feed *f, gint64 now)
{
    if (!f->audioSrc || now < f->audioDueUs(f->audioIndex))
        return;
    const bool late = now - f->audioDueUs(f->audioIndex) > 1000000;
    if (holding(f->audioSrc) || late) {
        if (!late && holding(f->appsrc))
            return;
        const uint64_t next = gst_util_uint64_scale(guint64(now - f->startUs), guint64(f->tone->rate),
                                                    1000000 * guint64(f->tone->samplesPerFrame)) +
                              1;
        f->audioIndex = std::max(f->audioIndex + 1, next);
        return;
    }
    pushAudio(f);
}

gboolean pushFrame(gpointer data)
{
    auto *f = static_cast<Feed *>(data);
    const gint64 now = g_get_monotonic_time();
    // The first frame (a key frame with its parameter sets) goes in at once: the payloader describes
    // the stream from it while the session is being set up. At once means once the source plays: a
    // buffer the source takes while its pipeline is still on the way there can be stamped with the
    // clock's absolute time instead of the pipeline's, and the session then holds it (and every
    // frame after it) back for as long as the machine has been up. The first sound frame goes with it.
    if (f->index == 0) {
        GstState state = GST_STATE_VOID_PENDING;
        gst_element_get_state(f->appsrc, &state, nullptr, 0);
        if (state != GST_STATE_PLAYING)
            return G_SOURCE_CONTINUE;
        f->firstRunning = runningTime(f->appsrc);
        pushNext(f);
        if (f->audioSrc)
            pushAudio(f);
        f->startUs = now;
        return G_SOURCE_CONTINUE;
    }
    if (now >= f->dueUs(f->index)) {
        // The frame before is still queued (the session is not playing yet): the schedule waits with
        // it, so that nothing piles up to go out in a burst. A stream that fell far behind (the
        // machine stalled) starts its schedule afresh instead of catching up at once.
        if (holding(f->appsrc) || now - f->dueUs(f->index) > 1000000) {
            // The frames' times move on with the schedule: a client sees a gap, never a burst of
            // frames stamped in the past.
            const gint64 moved = now - f->dueUs(f->index);
            f->startUs += moved;
            f->shiftUs += moved;
        } else {
            pushNext(f);
        }
    }
    feedAudio(f, now);
    return G_SOURCE_CONTINUE;
}

gboolean releaseFeed(gpointer data)
{
    auto *f = static_cast<Feed *>(data);
    g_source_destroy(f->timer);
    g_source_unref(f->timer);
    gst_object_unref(f->appsrc);
    if (f->audioSrc)
        gst_object_unref(f->audioSrc);
    g_main_context_unref(f->context);
    delete f;
    return G_SOURCE_REMOVE;
}

// GStreamer unprepares a media on its client's or its media's thread. The feed is let go on the
// loop that runs its timer, so that a frame being pushed there never meets a deleted feed; on that
// loop's own thread this happens at once.
void onUnprepared(GstRTSPMedia *media, gpointer data)
{
    auto *f = static_cast<Feed *>(data);
    g_signal_handlers_disconnect_by_data(media, f);
    g_main_context_invoke(f->context, releaseFeed, f);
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
    // The feed stamps every frame itself (see Feed).
    g_object_set(src, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", FALSE,
                 nullptr);
    gst_caps_unref(caps);
    auto *feed = new Feed;
    feed->appsrc = src;
    feed->clip = clip;
    if (mount->tone) {
        GstElement *element2 = gst_rtsp_media_get_element(media);
        feed->audioSrc = gst_bin_get_by_name_recurse_up(GST_BIN(element2), "asrc");
        gst_object_unref(element2);
    }
    if (feed->audioSrc) {
        feed->tone = mount->tone;
        GstCaps *audioCaps = nullptr;
        if (mount->tone->codec == kxmedia::Codec::Aac) {
            const std::vector<uint8_t> config = kxmedia::aacConfig(mount->tone->rate);
            GstBuffer *codecData = gst_buffer_new_memdup(config.data(), config.size());
            audioCaps =
                gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 4, "stream-format",
                                    G_TYPE_STRING, "raw", "rate", G_TYPE_INT, mount->tone->rate, "channels",
                                    G_TYPE_INT, 1, "codec_data", GST_TYPE_BUFFER, codecData, nullptr);
            gst_buffer_unref(codecData);
        } else {
            audioCaps = gst_caps_new_simple(
                mount->tone->codec == kxmedia::Codec::G711A ? "audio/x-alaw" : "audio/x-mulaw", "rate",
                G_TYPE_INT, mount->tone->rate, "channels", G_TYPE_INT, 1, nullptr);
        }
        // Stamped by the feed like the pictures (see Feed).
        g_object_set(feed->audioSrc, "caps", audioCaps, "format", GST_FORMAT_TIME, "is-live", TRUE,
                     "do-timestamp", FALSE, nullptr);
        gst_caps_unref(audioCaps);
    }
    // The timer looks several times per frame whether the next one is due.
    feed->timer = g_timeout_source_new(guint(qBound(2, 250 / std::max(1, clip->spec.fps), 10)));
    g_source_set_callback(feed->timer, pushFrame, feed, nullptr);
    // Held by the feed: a media may be let go after the servers stopped their loop.
    feed->context = g_main_context_ref(mount->context);
    g_source_attach(feed->timer, feed->context);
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
        // What the signal handlers are given, at a stable address: the device, and the TEARDOWN
        // requests the server was sent (tests: a client that stops says so).
        struct Hooks {
            QString device;
            std::atomic<int> teardowns{0};
        };
        std::unique_ptr<Hooks> hooks;
        QMap<QString, QString> accounts;  // user -> password the server knows now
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
        auto *hooks = static_cast<Server::Hooks *>(data);
        g_signal_connect(client, "pre-describe-request", G_CALLBACK(refuseWhileOffline), &hooks->device);
        g_signal_connect(client, "pre-setup-request", G_CALLBACK(refuseWhileOffline), &hooks->device);
        g_signal_connect(client, "teardown-request", G_CALLBACK(countTeardown), hooks);
    }
    static void countTeardown(GstRTSPClient *, GstRTSPContext *, gpointer data)
    {
        ++static_cast<Server::Hooks *>(data)->teardowns;
    }
    // Every 200 ms: the sessions of a device that went off line are closed, and the accounts follow
    // the device's (a client may have made, changed or deleted users through ONVIF).
    static gboolean pollOnline(gpointer data)
    {
        auto *self = static_cast<Private *>(data);
        for (auto &s : self->servers) {
            if (!WorldControl::instance().deviceOnline(s.first))
                g_list_free_full(gst_rtsp_server_client_filter(s.second.server, removeClient, nullptr),
                                 g_object_unref);
            QMap<QString, QString> now;
            WorldControl::instance().withDevice(s.first, [&](const Device &d) { now = enabledAccounts(d); });
            if (now != s.second.accounts)
                setAccounts(&s.second, now);
        }
        return G_SOURCE_CONTINUE;
    }
    static QMap<QString, QString> enabledAccounts(const Device &d)
    {
        QMap<QString, QString> accounts;
        for (const Account &a : d.accounts)
            if (a.enabled)
                accounts.insert(a.user, a.password);
        return accounts;
    }
    // Digest credentials are kept by their hash: a changed password is a removal and an addition.
    static void setAccounts(Server *s, const QMap<QString, QString> &accounts)
    {
        GstRTSPAuth *auth = gst_rtsp_server_get_auth(s->server);
        if (!auth)
            return;
        for (auto it = s->accounts.constBegin(); it != s->accounts.constEnd(); ++it)
            if (accounts.value(it.key(), QString()) != it.value() || !accounts.contains(it.key()))
                gst_rtsp_auth_remove_digest(auth, it.key().toUtf8().constData());
        for (auto it = accounts.constBegin(); it != accounts.constEnd(); ++it) {
            if (s->accounts.contains(it.key()) && s->accounts.value(it.key()) == it.value())
                continue;
            GstRTSPToken *token =
                gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, kViewerRole, nullptr);
            gst_rtsp_auth_add_digest(auth, it.key().toUtf8().constData(), it.value().toUtf8().constData(),
                                     token);
            gst_rtsp_token_unref(token);
        }
        g_object_unref(auth);
        s->accounts = accounts;
    }
    bool addServer(const Device &d, QString *error);
};

bool RtspServers::Private::addServer(const Device &d, QString *error)
{
    Server s;
    s.server = gst_rtsp_server_new();
    s.hooks.reset(new Server::Hooks);
    s.hooks->device = d.id;
    gst_rtsp_server_set_address(s.server, "127.0.0.1");
    gst_rtsp_server_set_service(s.server, "0");
    GstRTSPAuth *auth = gst_rtsp_auth_new();
    gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
    gst_rtsp_server_set_auth(s.server, auth);
    g_object_unref(auth);
    setAccounts(&s, enabledAccounts(d));
    // The media ports of RTP over UDP come from this range on 127.0.0.1 (GStreamer would bind them to
    // every interface); a port in use by another program is skipped. A random start keeps several
    // test processes of one machine apart.
    const int base = 20000 + 2 * int(g_random_int_range(0, 15000));
    GstRTSPAddressPool *pool = gst_rtsp_address_pool_new();
    gst_rtsp_address_pool_add_range(pool, "127.0.0.1", "127.0.0.1", guint16(base), guint16(base + 3999), 0);
    GstRTSPMountPoints *mountPoints = gst_rtsp_server_get_mount_points(s.server);
    for (int ch = 0; ch < d.channels.size(); ++ch) {
        for (bool sub : {false, true}) {
            auto m = std::make_unique<Mount>();
            m->device = d.id;
            m->channel = ch;
            m->sub = sub;
            m->context = context;
            mountSpec(d, ch, sub, &m->spec);
            const Channel &c = d.channels[ch];
            if (c.audio)
                m->tone = kxmedia::encodedTone(c.audioCodec, c.audioRate, c.toneHz(ch));
            const bool h265 = m->spec.codec == kxmedia::Codec::H265;
            GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
            // The encoded loops carry their parameter sets in front of every key frame already: the
            // payloader adds none of its own. A channel with a microphone has its sound as a second
            // track (A-law and u-law with their static payload types, AAC as MPEG-4 generic). The
            // G.711 payloaders take their RTP times from the frames' stamps, not from the samples sent:
            // sound skipped while the machine stalled then leaves its gap in the RTP times too, and a
            // client that syncs the tracks by the sender reports keeps the pictures in order.
            QByteArray launch = h265 ? "( appsrc name=src ! rtph265pay name=pay0 pt=96 config-interval=0"
                                     : "( appsrc name=src ! rtph264pay name=pay0 pt=96 config-interval=0";
            if (m->tone) {
                if (m->tone->codec == kxmedia::Codec::Aac)
                    launch += " appsrc name=asrc ! rtpmp4gpay name=pay1 pt=97";
                else if (m->tone->codec == kxmedia::Codec::G711A)
                    launch += " appsrc name=asrc ! rtppcmapay name=pay1 pt=8 perfect-rtptime=false";
                else
                    launch += " appsrc name=asrc ! rtppcmupay name=pay1 pt=0 perfect-rtptime=false";
            }
            launch += " )";
            gst_rtsp_media_factory_set_launch(factory, launch.constData());
            gst_rtsp_media_factory_add_role(factory, kViewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS,
                                            G_TYPE_BOOLEAN, TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT,
                                            G_TYPE_BOOLEAN, TRUE, nullptr);
            gst_rtsp_media_factory_set_address_pool(factory, pool);
            gst_rtsp_media_factory_set_protocols(
                factory, GstRTSPLowerTrans(GST_RTSP_LOWER_TRANS_UDP | GST_RTSP_LOWER_TRANS_TCP));
            g_signal_connect(factory, "media-configure", G_CALLBACK(onMediaConfigure), m.get());
            const QByteArray mountPath =
                QStringLiteral("/ch%1/%2").arg(ch).arg(sub ? "sub" : "main").toUtf8();
            gst_rtsp_mount_points_add_factory(mountPoints, mountPath.constData(), factory);
            mounts.push_back(std::move(m));
        }
    }
    g_object_unref(mountPoints);
    g_object_unref(pool);
    g_signal_connect(s.server, "client-connected", G_CALLBACK(onClientConnected), s.hooks.get());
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

int RtspServers::teardowns(const QString &deviceId) const
{
    auto it = d->servers.find(deviceId);
    return it == d->servers.end() ? 0 : it->second.hooks->teardowns.load();
}

int RtspServers::sessions(const QString &deviceId) const
{
    auto it = d->servers.find(deviceId);
    if (it == d->servers.end())
        return 0;
    GstRTSPSessionPool *pool = gst_rtsp_server_get_session_pool(it->second.server);
    const int n = pool ? int(gst_rtsp_session_pool_get_n_sessions(pool)) : 0;
    if (pool)
        g_object_unref(pool);
    return n;
}

}  // namespace kxsim
