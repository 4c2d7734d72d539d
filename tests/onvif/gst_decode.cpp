/*
 * Counts the pictures an H.264 decoder produces from an RTSP address. gstDecodeH264 builds a
 * pipeline from a text description, hangs countPicture on the decoder's output pad and watches the
 * bus until enough pictures came, time ran out, the caller cancelled, or an error or end of stream
 * arrived. The counter is atomic because the probe runs on a pipeline thread while the loop reads
 * it.
 */
#include "gst_decode.h"

// GLib names a member "signals"; Qt's keyword macro must not rewrite it.
#undef signals
#include <gst/gst.h>

#include <algorithm>

namespace gsttest {

namespace {

GstPadProbeReturn countPicture(GstPad *, GstPadProbeInfo *, gpointer data)
{
    ++*static_cast<std::atomic<int> *>(data);
    return GST_PAD_PROBE_OK;
}

}  // namespace

GstDecodeResult gstDecodeH264(const QString &url, bool udp, int pictures, int timeoutMs,
                              const std::atomic<bool> *cancel)
{
    GstDecodeResult r;
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return r;
    // A missing element returns with `available` still false and no problems listed, which tells
    // "not installed" from a stream that failed.
    for (const char *name : {"rtspsrc", "rtph264depay", "h264parse", "openh264dec"}) {
        GstElementFactory *f = gst_element_factory_find(name);
        if (!f)
            return r;
        gst_object_unref(f);
    }
    r.available = true;
    const QByteArray description =
        "rtspsrc location=\"" + url.toUtf8() + "\" protocols=" + (udp ? "udp" : "tcp") +
        " latency=200 ! rtph264depay ! h264parse ! openh264dec name=dec ! fakesink";
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline) {
        r.problems << QString::fromUtf8(error ? error->message : "no pipeline");
        g_clear_error(&error);
        return r;
    }
    std::atomic<int> decoded{0};
    GstElement *dec = gst_bin_get_by_name(GST_BIN(pipeline), "dec");
    GstPad *src = gst_element_get_static_pad(dec, "src");
    gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_BUFFER, countPicture, &decoded, nullptr);
    gst_object_unref(src);
    gst_object_unref(dec);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // The monotonic clock counts microseconds: a timeout of 5000 ms adds 5000000.
    const gint64 end = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    while (decoded < pictures && g_get_monotonic_time() < end && !(cancel && cancel->load())) {
        // The 50 ms limit lets the loop check the count, the deadline and `cancel` again while the
        // bus is silent.
        GstMessage *m = gst_bus_timed_pop_filtered(
            bus, 50 * GST_MSECOND, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_WARNING | GST_MESSAGE_EOS));
        if (!m)
            continue;
        if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) {
            r.problems << QStringLiteral("end of stream");
        } else {
            GError *e = nullptr;
            gchar *debug = nullptr;
            if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR)
                gst_message_parse_error(m, &e, &debug);
            else
                gst_message_parse_warning(m, &e, &debug);
            r.problems << QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(m))) + QStringLiteral(": ") +
                              QString::fromUtf8(e ? e->message : "");
            g_clear_error(&e);
            g_free(debug);
        }
        // A warning is noted and decoding goes on. The type is read here because the message is
        // released next.
        const bool fatal = GST_MESSAGE_TYPE(m) != GST_MESSAGE_WARNING;
        gst_message_unref(m);
        if (fatal)
            break;
    }
    gst_object_unref(bus);
    // Stops the pipeline's threads before `decoded`, a local the probe writes to, goes out of
    // scope.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    // The decoder runs on while this thread looks at the bus (up to 50 ms, longer on a busy machine):
    // pictures decoded past the number asked for are not counted.
    r.pictures = std::min(decoded.load(), pictures);
    return r;
}

}  // namespace gsttest
