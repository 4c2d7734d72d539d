#include "playback_fixture.h"

#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_playback.h"

#include "encoded_stream.h"
#include "sim/world_control.h"

#include <kxnet.h>
#include <kxplay.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <json/json.h>

namespace pbtest {

const char *const kPassword = "Pl4yback!Secret";
const char *const kNvrKind1 = "10.71.0.11";
const char *const kNvrKind2 = "10.71.0.12";
const char *const kIpcKind0 = "10.71.0.13";
const char *const kRecordDay = "2024-03-05";

namespace {

QByteArray fixtureWorld()
{
    // Small, slow streams keep the tests quick; channel 0 records every recent day around the clock
    // and 10:00 to 11:00 on the known day.
    const QString channel = QStringLiteral(
                                R"({"main": {"width": 320, "height": 240, "fps": 10, "kbps": 256},
            "sub": {"width": 176, "height": 144, "fps": 10, "kbps": 128},
            "audio": true,
            "recordings": [{"daily": true, "daysBack": 3, "spans": [{"begin": "00:00", "end": "24:00"}]},
                           {"date": "%1", "spans": [{"begin": "10:00", "end": "11:00", "type": "alarm"}]}]})")
                                .arg(QLatin1String(kRecordDay));
    auto device = [&](const char *id, const char *address, const char *type, int kind, bool reverse) {
        return QStringLiteral(R"({"id": "%1", "address": "%2", "port": 9000, "type": "%3",
                                  "fastPlaybackKind": %4, "reversePlayback": %5, "talkMode": 3,
                                  "accounts": [{"user": "admin", "password": "%6", "admin": true}],
                                  "channels": [%7, %7]})")
            .arg(QLatin1String(id), QLatin1String(address), QLatin1String(type))
            .arg(kind)
            .arg(reverse ? "true" : "false", QLatin1String(kPassword), channel);
    };
    const QString world =
        QStringLiteral(R"({"connectTimeoutMs": 200, "downloadSpeed": 600, "devices": [%1, %2, %3]})")
            .arg(device("pb-nvr1", kNvrKind1, "nvr", 1, true), device("pb-nvr2", kNvrKind2, "nvr", 2, true),
                 device("pb-ipc0", kIpcKind0, "ipc", 0, false));
    return world.toUtf8();
}

}  // namespace

void ensureWorld()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    KXNetInit();
    KXPlayInitPlayLib(4, 0, 0);
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(fixtureWorld(), &error))
        qFatal("test world: %s", qPrintable(error));
}

// ---- TextSink -----------------------------------------------------------------------------------------

void TextSink::collect(const char *text, void *context)
{
    auto *sink = static_cast<TextSink *>(context);
    if (!sink)
        return;
    std::lock_guard<std::mutex> lock(sink->m_lock);
    sink->m_texts.emplace_back(text ? text : "");
}

std::vector<std::string> TextSink::texts() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_texts;
}

size_t TextSink::count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_texts.size();
}

int TextSink::statusCount(const std::string &status) const
{
    int n = 0;
    for (const std::string &t : texts()) {
        if (jsonField(t, "status").toStdString() == status)
            ++n;
    }
    return n;
}

bool TextSink::waitForStatus(const std::string &status, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return statusCount(status) > 0; }, timeoutMs);
}

bool TextSink::waitFor(const std::function<bool(const std::vector<std::string> &)> &done, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return done(texts()); }, timeoutMs);
}

void TextSink::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_texts.clear();
}

// ---- sessions -----------------------------------------------------------------------------------------

Session::~Session()
{
    if (session)
        wrapper_destroy_connection(session);
}

bool login(Session &s, const char *address, const char *password)
{
    ensureWorld();
    s.session = wrapper_create_connection();
    Json::Value request;
    request["ip or id"] = address;
    request["media port"] = 9000;
    request["user"] = "admin";
    request["password"] = password ? password : kPassword;
    request["p2p type"] = "ip";
    request["oem type"] = "default";
    request["disable auto send msg"] = true;
    const std::string json = Json::writeString(Json::StreamWriterBuilder(), request);
    wrapper_login_record record;
    record.session = s.session;
    record.json = json.c_str();
    record.status_callback = &TextSink::collect;
    record.context = &s.status;
    if (wrapper_login(&record) != 0)
        return false;
    return s.status.waitForStatus("success", 5000);
}

// ---- JSON ---------------------------------------------------------------------------------------------

QString jsonField(const std::string &text, const char *key)
{
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 0);
    return QString();
}

int64_t jsonNumber(const std::string &text, const char *key)
{
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &v, &errors) || !v.isObject() ||
        !v.isMember(key))
        return INT64_MIN;
    return v[key].isIntegral() ? v[key].asInt64() : INT64_MIN;
}

base_instance *startRemotePlayback(connection *session, const std::string &json, TextSink *status,
                                   void *window)
{
    remote_playback_param param;
    param.session = session;
    param.json = json.c_str();
    param.window = window;
    param.status_callback = status ? &TextSink::collect : nullptr;
    param.context = status;
    return wrapper_start_remote_playback(&param);
}

std::string playedTime(base_instance *job)
{
    char buffer[32] = {0};
    if (wrapper_get_played_time_text(job, buffer, sizeof buffer) != 0)
        return std::string();
    return std::string(buffer);
}

int64_t utcMs(const char *text)
{
    QDateTime t = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t.toMSecsSinceEpoch();
}

// ---- record files -------------------------------------------------------------------------------------

bool writeRecordFile(const QString &path, int64_t beginMs, int seconds)
{
    ensureWorld();
    kxmedia::StreamSpec spec;
    spec.label = QStringLiteral("local file");
    spec.width = 320;
    spec.height = 240;
    spec.fps = 10;
    spec.loopSeconds = 2;
    const std::shared_ptr<const kxmedia::EncodedClip> clip = kxmedia::encodedClip(spec);
    if (!clip || clip->frames.empty())
        return false;
    // A live instance records every frame it is given as fast as it decodes them.
    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
    if (!player)
        return false;
    KXPlaySetCushionRange(player, 1, 100000);
    KXPlayStartPlay(player);
    const QByteArray name = path.toUtf8();
    KXPlayLocalRecordParam param;
    std::memset(&param, 0, sizeof param);
    param.fileName = name.constData();
    bool ok = KXPlayStartlocalrecordFileEx(player, &param) == KXPLAY_OK;
    const int frames = seconds * spec.fps;
    int64_t lastMs = beginMs;
    for (int i = 0; ok && i < frames; ++i) {
        lastMs = beginMs + int64_t(i) * 1000 / spec.fps;
        const std::vector<uint8_t> frame =
            kxmedia::packFrame(*clip, size_t(i) % clip->frames.size(), lastMs, uint32_t(i));
        ok = KXPlayInputNetFrame(player, frame.data(), int(frame.size())) == KXPLAY_OK;
    }
    // The recording has caught up once the player has shown the last frame it was given.
    ok = ok && QTest::qWaitFor([&] { return KXPlayGetPlayedTime(player) >= uint64_t(lastMs) * 1000; }, 10000);
    uint64_t begin = 0;
    uint64_t end = 0;
    ok = KXPlayStoplocalrecord(player, &begin, &end) == KXPLAY_OK && ok;
    KXPlayStopPlay(player);
    KXPlayDestroyPlayInstance(player);
    return ok && end >= uint64_t(lastMs) * 1000;
}

}  // namespace pbtest
