// The C functions of the network library.

#include "kxnet.h"
#include "kxsdk_release_count.h"

#include "net_engine.h"
#include "net_info_page.h"
#include "net_ip_cameras.h"
#include "net_setting_pages.h"
#include "net_records.h"
#include "net_user_records.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>

using kxnetimpl::Connection;
using kxnetimpl::connectionOf;
using kxnetimpl::Handles;
using kxnetimpl::Session;
using kxnetimpl::sessionOf;
using kxsim::WorldControl;

namespace {

// Upper bound for a size or length a caller declares. The helpers take anything above it as no
// data at all, so a garbage size field never leads to a huge read, and the casts from uint32_t to
// int stay in range.
constexpr uint32_t kApiMaxRecord = 1U << 20;
// KXNetSetParam merges several records by channel on this page; on the other pages it does so for
// a single record only.
constexpr int32_t kIpChannelPageCode = 530;  // no parameter record is near this size
// Entries per reply of a device log query on the JSON channel.
constexpr int kJsonLogPartSize = 4;

// Guards the three P2P globals below. Callback and context have to be read and written as a pair,
// or one caller's callback could run with another's context.
std::mutex g_apiMutex;
KXNetP2PProcessCallback g_apiP2PCallback = nullptr;
void *g_apiP2PContext = nullptr;
KXNetP2PServerInfo g_apiP2PServers{};

// Turns an engine object into the handle the caller gets. A null object, which is how a start that
// failed arrives here, becomes a null handle, so the start functions can pass their result through
// unchecked.
void *apiRegister(const std::shared_ptr<kxnetimpl::Object> &o)
{
    return o ? Handles::instance().add(o) : nullptr;
}

// Makes a deep copy, so the result stays valid after the caller frees its buffer. A null pointer,
// a zero size and a size above kApiMaxRecord all give an empty array; callers can't tell these
// apart.
QByteArray apiBytes(const void *p, uint32_t size)
{
    if (!p || size == 0 || size > kApiMaxRecord)
        return QByteArray();
    return QByteArray(static_cast<const char *>(p), int(size));
}

// Size field of a record handed in by the caller (its first 32-bit value).
uint32_t apiRecordSize(const void *p)
{
    if (!p)
        return 0;
    uint32_t size = 0;
    // Copied bytewise because a caller's record need not be aligned for a 32-bit read. At least
    // four bytes must be readable behind a non-null pointer.
    std::memcpy(&size, p, sizeof size);
    return size;
}

// The channel a per-channel record names in its second 32-bit field; -1 when it names none.
// The on-screen display a camera starts with: its channel name top left and the time below it, both
// shown (positions in the 704 x 576 OSD frame).
constexpr int32_t kOsdPageCode = 573;
// Shortest record that gets the defaults; the writes of apiDefaultOsd end at byte 57, well inside
// it.
constexpr int kOsdRecordMin = 72;

// Fills a record that already has its full size. Offsets 8 and 10 hold the name's position (16,
// 16), 12 and 14 the time's position (16, 520), 16 to 55 the name text, and bytes 56 and 57 the
// two show flags.
void apiDefaultOsd(QByteArray &r, const QString &name)
{
    kxnetimpl::putU16(r, 8, 16);
    kxnetimpl::putU16(r, 10, 16);
    kxnetimpl::putU16(r, 12, 16);
    kxnetimpl::putU16(r, 14, 520);
    kxnetimpl::putText(r, 16, 40, name);
    kxnetimpl::putU8(r, 56, 1);
    kxnetimpl::putU8(r, 57, 1);
}

// Reads the channel from the 32-bit field at offset 4, which has two forms. With the upper half
// all ones the lower half is the number: 0xFFFF0028 is channel 40. Otherwise a single set bit
// gives it by position: 0x00000008 is channel 3. Zero or several bits name no single channel and
// give -1. apiQuery writes the same two forms.
int apiRecordChannel(const QByteArray &record)
{
    const uint32_t w = kxnetimpl::getU32(record, 4);
    if ((w & 0xFFFF0000U) == 0xFFFF0000U)
        return int(w & 0xFFFFU);
    // w & (w - 1) clears the lowest set bit, so it is zero just for one bit. Zero itself has to be
    // ruled out first, as __builtin_ctz(0) is undefined.
    if (w != 0 && (w & (w - 1)) == 0)
        return __builtin_ctz(w);
    return -1;
}

// Gives exactly size bytes: a longer record is cut, a shorter one padded with zeros, so 100 stored
// bytes asked for as 120 end in 20 zeros. Callers check size against kApiMaxRecord first, which
// keeps the int casts valid.
QByteArray apiFitted(const QByteArray &stored, uint32_t size)
{
    QByteArray b = stored.left(int(size));
    if (uint32_t(b.size()) < size)
        b.append(QByteArray(int(size - uint32_t(b.size())), '\0'));
    return b;
}

// Shared body of the four parameter queries. With defaults set, the page's default records are
// used where it has them. With buffers set, the answer is copied into the caller's memory,
// otherwise it goes through callbacks on the calling thread before this returns. The request's
// fields change meaning with that flag: at16, for instance, is the lead buffer's address in the
// buffer form and the lead's size in the callback form.
int32_t apiQuery(KXNetHandle h, const KXNetParamRequest *req, bool defaults, bool buffers)
{
    Session s;
    if (!req || !sessionOf(h, &s))
        return KXNET_PARAM_FAIL;
    WorldControl &wc = WorldControl::instance();
    // A device that answers late keeps the call waiting (with the answer it had when asked); one
    // that never answers lets it fail.
    const int forced = wc.takeFailure(kxsim::Call::ParamQuery);
    if (!wc.awaitAnswer(kxsim::Call::ParamQuery))
        return KXNET_PARAM_FAIL;
    if (forced != WorldControl::kNoFailure)
        return forced;
    // The buffer form has no separate answer for a missing right; it reports the plain failure.
    if (!s.account.params)
        return buffers ? KXNET_PARAM_FAIL : KXNET_PARAM_NO_RIGHT;
    kxsim::ParamPage page;
    int channels = 0;
    QStringList channelNames;
    bool known = false;
    // Everything needed is copied out here, so the caller's callbacks further down run after
    // withDevice has returned and may call into the library again.
    wc.withDevice(s.device, [&](const kxsim::Device &d) {
        known = d.params.contains(req->pageCode);
        page = d.params.value(req->pageCode);
        channels = d.channels.size();
        for (const kxsim::Channel &c : d.channels)
            channelNames << c.name;
        // A page stored on the device wins over one built from its facts. The builders are tried
        // only while nothing is stored, and known stays false when none of them has the page.
        if (!known && req->pageCode == kxnetimpl::kUserPageCode) {
            page = kxnetimpl::userPageOf(d);
            known = true;
        } else if (!known && req->pageCode == kxnetimpl::kInfoPageCode) {
            page = kxnetimpl::infoPageOf(d);
            known = true;
        } else if (!known && kxnetimpl::settingPageOf(d, req->pageCode, &page)) {
            known = true;
        }
    });
    const QByteArray lead = defaults && page.hasDefaults ? page.defaultLead : page.lead;
    // A page without defaults of its own answers a default query with its current records.
    QVector<QByteArray> list = defaults && page.hasDefaults ? page.defaultList : page.list;
    if (buffers) {
        const uint32_t leadSize = req->at24.words.low;
        // Both sizes must exceed the 4-byte size field, or there is nothing to copy. With a buffer
        // of 100 bytes and a lead of 60, bytes 4 to 59 are written and the rest of the buffer
        // stays as it was.
        if (req->at16.pointer && leadSize > 4 && leadSize <= kApiMaxRecord && lead.size() > 4) {
            // The size field stays as the caller wrote it.
            const uint32_t n = std::min<uint32_t>(leadSize, uint32_t(lead.size()));
            std::memcpy(static_cast<char *>(const_cast<void *>(req->at16.pointer)) + 4, lead.constData() + 4,
                        n - 4);
        }
        const uint32_t recSize = req->at40.words.low;
        const uint32_t capacity = req->at40.words.high;
        // In this form at32 is the record array, and at40 holds the size of one slot and the
        // number of slots. With 64-byte slots, 16 of them and 4 records, bytes 0 to 255 are
        // written; the other 12 slots keep their content. The channel mask isn't consulted here.
        if (req->at32.pointer && recSize > 0 && recSize <= kApiMaxRecord && capacity > 0) {
            char *out = static_cast<char *>(const_cast<void *>(req->at32.pointer));
            for (uint32_t i = 0; i < capacity && int(i) < list.size(); ++i)
                std::memcpy(out + size_t(i) * recSize, apiFitted(list[int(i)], recSize).constData(), recSize);
        }
        return KXNET_PARAM_OK;
    }
    void *context = const_cast<void *>(req->at48.pointer);
    // From here on the callback form: at16 is the lead's size, at24 its callback, at32 the record
    // size, at40 the record callback, and at48 the context both receive.
    const uint32_t leadSize = req->at16.words.low;
    if (req->at24.callback && leadSize > 0 && leadSize <= kApiMaxRecord) {
        QByteArray b = apiFitted(lead, leadSize);
        // A page without a lead still answers one; the size field is set so that the zeroed record
        // carries its own length.
        if (lead.isEmpty())
            kxnetimpl::putU32(b, 0, leadSize);
        req->at24.callback(b.constData(), context);
    }
    const uint32_t listSize = req->at32.words.low;
    if (req->at40.callback && listSize > 0 && listSize <= kApiMaxRecord) {
        // Without a usable mask all channels are answered. A mask counts only if its own size
        // field equals sizeof(KXNetChannelMask); any other size leaves it ignored rather than
        // failing the call.
        kxsim::ChannelRights mask = kxsim::ChannelRights::all();
        if (req->at8.pointer && apiRecordSize(req->at8.pointer) == sizeof(KXNetChannelMask)) {
            KXNetChannelMask m;
            std::memcpy(&m, req->at8.pointer, sizeof m);
            std::copy(std::begin(m.bits), std::end(m.bits), mask.bits.begin());
        }
        // Both conditions matter: a page that is known but has no records answers none, and
        // placeholder records are made up only for a page nobody knows.
        if (list.isEmpty() && !known) {
            // A page the world file leaves out: one zeroed record per channel asked for.
            for (int ch = 0; ch < channels; ++ch) {
                if (!mask.has(ch))
                    continue;
                QByteArray r(int(listSize), '\0');
                kxnetimpl::putU32(r, 0, listSize);
                // The two channel forms apiRecordChannel reads back: channel 3 becomes 0x00000008
                // and channel 40, which has no bit in 32, becomes 0xFFFF0028. The shift needs 1U
                // because bit 31 doesn't fit a signed int.
                kxnetimpl::putU32(r, 4, ch < 32 ? 1U << ch : 0xFFFF0000U + uint32_t(ch));
                if (req->pageCode == kOsdPageCode && r.size() >= kOsdRecordMin)
                    apiDefaultOsd(r, channelNames.value(ch));
                list.append(r);
            }
        } else {
            QVector<QByteArray> kept;
            for (const QByteArray &r : list) {
                // A record that names no single channel isn't a per-channel record, so the mask
                // can't exclude it and it is kept.
                const int ch = apiRecordChannel(r);
                if (ch < 0 || mask.has(ch))
                    kept.append(r);
            }
            list = kept;
        }
        for (const QByteArray &r : list) {
            // Each record is cut or padded to the size asked for, but the size field inside it is
            // left as stored. The pointer is valid only during the callback, so a receiver has to
            // copy what it keeps.
            const QByteArray b = apiFitted(r, listSize);
            req->at40.callback(b.constData(), context);
        }
    }
    return KXNET_PARAM_OK;
}

// Copies the request text up to the first NUL or to length, whichever comes first, so a caller may
// pass the size of its whole buffer: "{}" in 64 zeroed bytes gives 2 bytes. Null, a length of zero
// or less, and one above kApiMaxRecord give an empty text.
QByteArray apiJsonText(const char *text, int32_t length)
{
    if (!text || length <= 0 || uint32_t(length) > kApiMaxRecord)
        return QByteArray();
    return QByteArray(text, int(strnlen(text, size_t(length))));
}

// Runs one request of the JSON channel against the device; stores what a set changes.
QByteArray apiJsonAnswer(const Session &s, const QByteArray &request, bool *ok)
{
    WorldControl &wc = WorldControl::instance();
    *ok = false;
    if (wc.takeFailure(kxsim::Call::JsonParam) != WorldControl::kNoFailure)
        return QByteArray();
    QJsonObject pages;
    // The request is worked out on a copy of the pages, outside withDevice; the device is touched
    // again only when the request turns out to be a set.
    wc.withDevice(s.device, [&](const kxsim::Device &d) { pages = d.jsonPages; });
    QJsonObject changed;
    bool isSet = false;
    const QByteArray answer = kxnetimpl::jsonChannelAnswer(pages, request, &changed, &isSet);
    // An empty answer means the device gave none. *ok is still false here, so callers treat it as
    // a failure and nothing is stored.
    if (answer.isEmpty())
        return answer;
    if (isSet) {
        // Replaces the device's whole page object, so changed has to carry the pages the request
        // didn't touch as well, or they would be lost.
        wc.modifyDevice(s.device, [&](kxsim::Device &d) { d.jsonPages = changed; });
        kxsim::JournalEntry e;
        e.device = s.device;
        e.kind = QStringLiteral("json set");
        e.detail = QJsonDocument::fromJson(request).object();
        e.data = request;
        wc.record(e);
    }
    *ok = true;
    return answer;
}

// The answers of an asynchronous JSON request: one, or for a device log query on a device that
// answers it on this channel, one per part of the log.
QList<QByteArray> apiJsonAnswers(const Session &s, const QByteArray &request, bool *ok)
{
    // Text that isn't a JSON object parses to an empty one, has no msgType and so takes the
    // ordinary path below.
    const QJsonObject req = QJsonDocument::fromJson(request).object();
    if (req.value("msgType").toString() == QLatin1String("LOG_getlogInfo")) {
        WorldControl &wc = WorldControl::instance();
        bool overJson = false;
        QList<QByteArray> answers;
        wc.withDevice(s.device, [&](const kxsim::Device &d) {
            overJson = d.logOverJson;
            if (overJson)
                answers = kxnetimpl::deviceLogJsonAnswers(d, req, kJsonLogPartSize);
        });
        // The scripted failure is taken here only for a log query answered on this channel. In the
        // other case apiJsonAnswer takes it, so one request never uses up two.
        if (overJson) {
            *ok = wc.takeFailure(kxsim::Call::JsonParam) == WorldControl::kNoFailure;
            return *ok ? answers : QList<QByteArray>();
        }
    }
    const QByteArray answer = apiJsonAnswer(s, request, ok);
    return *ok ? QList<QByteArray>{answer} : QList<QByteArray>();
}

// Runs one JSON request at once; false when the session is gone or the device gave no answer.
bool apiJsonNow(KXNetHandle connection, const char *text, int32_t length, QByteArray *answer)
{
    // Runs on the calling thread. Text that apiJsonText rejects isn't refused here, as it is in
    // apiAsyncJson, but goes on as an empty request.
    Session s;
    if (!sessionOf(connection, &s))
        return false;
    bool ok = false;
    *answer = apiJsonAnswer(s, apiJsonText(text, length), &ok);
    return ok;
}

// Queues one JSON request on the connection's worker and returns its id (0: not queued). The
// answer reaches deliver only while the request is still wanted, under the hook mutex, so a stop
// that returned has no late answer behind it.
uint32_t apiAsyncJson(KXNetHandle connection, const char *textPtr, int32_t length,
                      std::function<void(uint32_t, const QByteArray &)> deliver)
{
    Session s;
    if (!sessionOf(connection, &s))
        return 0;
    // The text is copied before the request is queued, so the caller may free its buffer as soon
    // as this returns.
    const QByteArray text = apiJsonText(textPtr, length);
    if (text.isEmpty())
        return 0;
    const uint32_t id = s.connection->nextRequestId();
    std::weak_ptr<Connection> weak = s.connection;
    s.connection->post(
        [weak, s, id, text, deliver] {
            auto c = weak.lock();
            if (!c)
                return;
            // Held from here until the task ends, so the device work and an immediate delivery
            // happen as one step for anyone else who takes the hook mutex.
            std::lock_guard<std::recursive_mutex> lock(c->hookMutex());
            // Checked before the device is asked, so that a set stopped while still in the queue
            // changes nothing. send checks again, because a held-back answer can be stopped in
            // between.
            if (c->hookCancelled(id))
                return;
            bool ok = false;
            const QList<QByteArray> answers = apiJsonAnswers(s, text, &ok);
            // A request that fails is silent: the caller has its id but its hook isn't called.
            if (!ok)
                return;
            // A reply of several parts arrives part by part, each as its own answer; a request
            // stopped meanwhile hears nothing.
            auto send = [weak, id, answers, deliver] {
                auto c = weak.lock();
                if (!c)
                    return;
                // When passAnswer lets the answer go at once, send runs inside the task above,
                // which already holds this mutex on the same thread; that is why it must be
                // recursive. For an answer that was held back this is the only lock.
                std::lock_guard<std::recursive_mutex> lock(c->hookMutex());
                if (c->hookCancelled(id))
                    return;
                for (const QByteArray &answer : answers)
                    deliver(id, answer);
            };
            // The world may hold the answer back (it then comes late, on this worker) or drop it.
            const bool logQuery = QJsonDocument::fromJson(text).object().value("msgType").toString() ==
                                  QLatin1String("LOG_getlogInfo");
            // Gives the world a way to run a held-back answer on this connection's worker. The
            // weak reference lets the task drop out quietly when the connection has gone.
            auto target = std::make_shared<kxsim::AnswerTarget>([weak](std::function<void()> task) {
                if (auto c = weak.lock())
                    c->post(std::move(task));
            });
            // True means deliver now. A log query is held back or dropped under LogQuery, although
            // its scripted failure was taken under JsonParam.
            if (WorldControl::instance().passAnswer(logQuery ? kxsim::Call::LogQuery : kxsim::Call::JsonParam,
                                                    target, send))
                send();
        },
        10);
    return id;
}

// Builds the reply to a remote test. A reply the world has for this code, stored as base64 under
// the decimal code, replaces the built-in one; "420" in remoteTests, for example, hides case 420
// below.
QByteArray apiRemoteTestAnswer(const kxsim::Device &d, int code)
{
    const QString key = QString::number(code);
    if (d.remoteTests.contains(key))
        return QByteArray::fromBase64(d.remoteTests.value(key).toString().toLatin1());
    QByteArray b;
    switch (code) {
        case 309:
            b = QByteArray(16, '\0');
            kxnetimpl::putU8(b, 1, 100);
            kxnetimpl::putU8(b, 2, 1);
            break;
        case 420:
            // Two entries of 236 bytes each, 472 in total. The first is SimNet-1 with a hardware
            // address ending in 01, the second SimNet-2 ending in 02; the bytes not written stay
            // zero.
            for (int i = 0; i < 2; ++i) {
                QByteArray r(236, '\0');
                kxnetimpl::putText(r, 0, 36, QStringLiteral("SimNet-%1").arg(i + 1));
                kxnetimpl::putText(r, 36, 32,
                                   QStringLiteral("00:4B:58:AA:00:%1").arg(i + 1, 2, 10, QLatin1Char('0')));
                kxnetimpl::putText(r, 68, 32, QStringLiteral("WPA2"));
                // The values are negative, -40 and -50, and are stored as two's complement: -40
                // becomes 0xFFFFFFD8. A reader has to take the field as signed.
                kxnetimpl::putU32(r, 196, uint32_t(-40 - 10 * i));
                b += r;
            }
            break;
        case KXNET_TEST_FTP_UPGRADE_INFO:
            // Status at 4: 0 no newer file, anything else a newer file to fetch.
            b = QByteArray(264, '\0');
            // The two versions are compared for inequality only, not for which one is higher.
            kxnetimpl::putU32(b, 4, d.latestFirmware != d.firmware ? 1 : 0);
            break;
        case 425:
            b = QByteArray(24, '\0');
            kxnetimpl::putU64(b, 8, 100000000ULL);
            kxnetimpl::putU64(b, 16, 20000000ULL);
            break;
        // A code without a reply of its own still gets 504 zero bytes, so its callback is called
        // like that of the others.
        default:
            b = QByteArray(504, '\0');
            break;
    }
    return b;
}

// Journals the test and queues its reply. answer is what a success returns: 1 for KXNetRemoteTest,
// a running number for KXNetRemoteTestEx. A missing parameter or session gives 0, and a scripted
// failure is returned as it stands, without a journal entry.
int32_t apiRemoteTest(KXNetHandle h, const KXNetRemoteTestParam *p, int32_t answer)
{
    Session s;
    if (!p || !sessionOf(h, &s))
        return 0;
    WorldControl &wc = WorldControl::instance();
    const int forced = wc.takeFailure(kxsim::Call::RemoteTest);
    if (forced != WorldControl::kNoFailure)
        return forced;
    // Without the clamp a negative blockSize would turn into a huge unsigned number. A block that
    // is missing or too large is journaled as empty, while the detail still shows the size the
    // caller declared.
    const QByteArray block = apiBytes(p->block, uint32_t(std::max(0, p->blockSize)));
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("remote test");
    e.detail = QJsonObject{{"code", int(p->code)}, {"block size", p->blockSize}};
    e.data = block;
    wc.record(e);
    QByteArray reply;
    wc.withDevice(s.device, [&](const kxsim::Device &d) { reply = apiRemoteTestAnswer(d, p->code); });
    // Callback, context and code are copied out because param belongs to the caller and may be
    // gone when the worker runs. The context itself must live until the callback has been called.
    const KXNetRemoteTestCallback cb = p->callback;
    void *context = p->context;
    const int code = p->code;
    if (cb) {
        s.connection->post([cb, context, code, reply] { cb(code, reply.constData(), reply.size(), context); },
                           20);
    }
    return answer;
}

bool apiParseIpv4(const char *text, quint32 *out)
{
    QHostAddress a;
    if (!text || !a.setAddress(QString::fromLatin1(text, int(strnlen(text, 64)))) ||
        a.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    *out = a.toIPv4Address();
    return true;
}

// Queues a search of the local network on the shared worker, as it has no connection of its own.
// from and to count only when ranged is set, and both ends belong to the range.
void apiSearch(KXNetSearchCallback callback, void *context, bool ranged, quint32 from, quint32 to)
{
    WorldControl::instance().ensureLoaded();
    kxnetimpl::miscWorker().post(
        [callback, context, ranged, from, to] {
            QVector<KXNetFoundDevice> found;
            WorldControl::instance().forEachDevice([&](const kxsim::Device &d) {
                // Only devices of this library's protocol that are on the LAN, online and have an
                // address can be found.
                if (d.protocol != kxsim::Protocol::Kx || !d.lan || !d.online || d.address.isEmpty())
                    return;
                if (ranged) {
                    QHostAddress a(d.address);
                    const quint32 v = a.toIPv4Address();
                    if (v < from || v > to)
                        return;
                }
                found.append(kxnetimpl::foundDeviceRecord(d));
            });
            // The receiver gets one call per device and then one with a null record and the number
            // found: three devices make four calls, the last with 3. A search without a hit still
            // makes that last call with 0, so a caller can wait for it. The list is complete
            // before the first call, so no callback runs inside forEachDevice.
            auto send = [found, callback, context] {
                for (const KXNetFoundDevice &r : found)
                    callback(&r, context, 0, 0);
                callback(nullptr, context, found.size(), 0);
            };
            // Results the world holds back come on the thread that lets them go (the search has no
            // stop: its context lives until its end is reported).
            auto inPlace = std::make_shared<kxsim::AnswerTarget>([](std::function<void()> task) { task(); });
            if (WorldControl::instance().passAnswer(kxsim::Call::LanSearch, inPlace, send))
                send();
        },
        30);
}

QString apiAddress(const uint8_t *b)
{
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

// Reads a fixed-width text field. strnlen keeps the read inside the field when the text fills it
// completely and has no terminating NUL.
QString apiFixed(const char *s, size_t width)
{
    return QString::fromUtf8(s, int(strnlen(s, width)));
}

}  // namespace

// The pair is copied under the mutex and called after it is released. g_apiMutex isn't recursive,
// so a callback that registers another one would deadlock if it were called under the lock.
void kxnetReportP2PProgress(const char *text)
{
    KXNetP2PProcessCallback cb;
    void *ctx;
    {
        std::lock_guard<std::mutex> lock(g_apiMutex);
        cb = g_apiP2PCallback;
        ctx = g_apiP2PContext;
    }
    if (cb)
        cb(text, ctx);
}

extern "C" {

// Loads the simulated world. Functions that work without a connection call ensureLoaded
// themselves, so they don't depend on this having run first.
int32_t KXNetInit()
{
    WorldControl::instance().ensureLoaded();
    return 1;
}

int32_t KXNetRelease()
{
    // Counted on each call before anything else, so a second release shows in the count even when
    // there is nothing left to stop.
    kxsdkCountRelease(KxSdkLibrary::Network);
    // takeAll hands over the objects still registered, so handles the program never stopped are
    // stopped here; the worker shared by searches is stopped after them.
    for (auto &o : Handles::instance().takeAll())
        o->stop();
    kxnetimpl::stopMiscWorker();
    return 1;
}

// The directory isn't used; a null one is refused.
int32_t KXNetInitWJ2PPath(const char *directory)
{
    return directory ? 1 : 0;
}

// A null callback switches the reports off. A report that copied the old pair just before may
// still call the old callback after this returns, so its context must not be freed at once.
void KXNetRegisterP2PProcessCallback(KXNetP2PProcessCallback callback, void *context)
{
    std::lock_guard<std::mutex> lock(g_apiMutex);
    g_apiP2PCallback = callback;
    g_apiP2PContext = context;
}

int32_t KXNetInitP2PServerInfo(const KXNetP2PServerInfo *info)
{
    if (!info)
        return 0;
    std::lock_guard<std::mutex> lock(g_apiMutex);
    g_apiP2PServers = *info;
    return 1;
}

KXNetHandle KXNetConnectionStartV1(const KXNetLoginInfo *info)
{
    // At least one of the two status callbacks is required, since the outcome of a login is
    // reported through them and not by the return value.
    if (!info || !info->address || !info->address[0] || (!info->statusCallback && !info->statusExCallback))
        return nullptr;
    WorldControl::instance().ensureLoaded();
    auto c = std::make_shared<Connection>(*info);
    // Registered before start, so the handle can already be looked up by the time the connection's
    // work begins.
    void *h = apiRegister(c);
    // The progress report comes on the calling thread, before the connection starts and before the
    // caller has its handle.
    if (info->p2pType != 0 && info->p2pType != 23)
        kxnetReportP2PProgress("p2p connecting");
    c->start();
    return h;
}

int32_t KXNetConnectionStop(KXNetHandle *connection)
{
    return kxnetimpl::stopHandle(connection);
}

// The three numbers are accepted and ignored; the reset takes no settings.
int32_t KXNetResetConnection(KXNetHandle connection, int32_t, int32_t, int32_t)
{
    auto c = connectionOf(connection);
    if (!c)
        return 0;
    c->reset();
    return 1;
}

int32_t KXNetGetDevInfo(KXNetHandle connection, KXNetDeviceInfo *info)
{
    auto c = connectionOf(connection);
    return c && c->deviceInfo(info) ? 1 : 0;
}

int32_t KXNetGetHttpDevInfo(KXNetHandle connection, KXNetHttpDevInfo *info)
{
    auto c = connectionOf(connection);
    return c && c->httpDevInfo(info) ? 1 : 0;
}

// Needs a connection that is logged in, not just a valid handle.
int32_t KXNetSimpleCmd(KXNetHandle connection, const KXNetSimpleCmdParam *command)
{
    auto c = connectionOf(connection);
    if (!c || !command || !c->loggedIn())
        return 0;
    kxsim::JournalEntry e;
    e.device = c->deviceId();
    e.kind = QStringLiteral("simple command");
    e.detail = QJsonObject{{"main", command->mainCode}, {"sub", command->subCode}};
    // Journaled before the command runs, so the entry stands ahead of those the command may cause.
    WorldControl::instance().record(e);
    c->simpleCommand(command->mainCode, command->subCode);
    return 1;
}

KXNetHandle KXNetStartPreviewV1(KXNetHandle connection, const KXNetPreviewParam *param)
{
    if (!param)
        return nullptr;
    // connectionOf may give null for an unknown handle; it is passed on as it is, so startPreview
    // has to accept a null connection and answer with a null object. The other start functions
    // that take a connection rely on the same rule.
    return apiRegister(kxnetimpl::startPreview(connectionOf(connection), *param));
}

int32_t KXNetStopPreview(KXNetHandle, KXNetHandle *stream)
{
    return kxnetimpl::stopHandle(stream);
}

int32_t KXNetSearchDev(const KXNetSearchParam *param)
{
    if (!param || !param->callback)
        return 0;
    apiSearch(param->callback, param->context, false, 0, 0);
    return 1;
}

int32_t KXNetSearchDevPoint2Point(const KXNetSearchRangeParam *param)
{
    if (!param || !param->callback)
        return 0;
    // The address fields are 64 bytes and may be full, so each is copied into 65 zeroed bytes,
    // where the last one always ends the text.
    char start[65] = {}, stop[65] = {};
    std::memcpy(start, param->startIp, 64);
    std::memcpy(stop, param->stopIp, 64);
    quint32 from = 0, to = 0;
    if (!apiParseIpv4(start, &from) || !apiParseIpv4(stop, &to))
        return 0;
    // The two ends may come in either order; the smaller becomes the start.
    apiSearch(param->callback, param->context, true, std::min(from, to), std::max(from, to));
    return 1;
}

// Changes a device's network settings without a connection: the device is found by hardware
// address and the login comes in the same record. Fields left at zero keep their present value.
int32_t KXNetSetNewDevInfoEx(const KXNetNewDevInfo *info)
{
    if (!info)
        return 0;
    WorldControl &wc = WorldControl::instance();
    wc.ensureLoaded();
    const QString mac = apiFixed(info->macAddr, sizeof info->macAddr);
    const QString user = apiFixed(info->user, sizeof info->user);
    const QString password = apiFixed(info->password, sizeof info->password);
    QString id;
    bool allowed = false;
    wc.forEachDevice([&](const kxsim::Device &d) {
        // The first online device with this address wins; letter case doesn't matter. The account
        // must exist, be enabled, be an administrator and have the given password.
        if (id.isEmpty() && d.protocol == kxsim::Protocol::Kx && d.online &&
            d.mac.compare(mac, Qt::CaseInsensitive) == 0) {
            id = d.id;
            const kxsim::Account *a = d.account(user);
            allowed = a && a->password == password && a->enabled && a->admin;
        }
    });
    // Taken after the lookup but returned before its result is judged, so a scripted failure also
    // replaces the refusal of an unknown device or a wrong login.
    const int forced = wc.takeFailure(kxsim::Call::NetworkChange);
    if (forced != WorldControl::kNoFailure)
        return forced;
    // An unknown device and a refused login both answer 0, and neither leaves a journal entry.
    if (id.isEmpty() || !allowed)
        return 0;
    const quint32 newIp = quint32(info->changeIp[0]) << 24 | quint32(info->changeIp[1]) << 16 |
                          quint32(info->changeIp[2]) << 8 | info->changeIp[3];
    // The journal shows the values as sent, so a field that was zero and changed nothing appears
    // as zero.
    QJsonObject detail{{"mac", mac},
                       {"original ip", apiAddress(info->originalIp)},
                       {"change ip", apiAddress(info->changeIp)},
                       {"netmask", apiAddress(info->netmask)},
                       {"gateway", apiAddress(info->gateway)},
                       {"dns1", apiAddress(info->dns1)},
                       {"dns2", apiAddress(info->dns2)},
                       {"media port", int(info->mediaPort)},
                       {"web port", int(info->webPort)},
                       {"network mode", info->networkMode}};
    wc.modifyDevice(id, [&](kxsim::Device &d) {
        if (newIp != 0)
            d.address = apiAddress(info->changeIp);
        // For the mask, gateway and name servers the first byte alone decides: a zero there means
        // the field was left out.
        if (info->netmask[0])
            d.netmask = apiAddress(info->netmask);
        if (info->gateway[0])
            d.gateway = apiAddress(info->gateway);
        if (info->dns1[0])
            d.dns1 = apiAddress(info->dns1);
        if (info->dns2[0])
            d.dns2 = apiAddress(info->dns2);
        if (info->mediaPort)
            d.port = int(info->mediaPort);
        if (info->webPort)
            d.webPort = int(info->webPort);
        // Modes above 2 are stored as 0.
        d.networkMode = info->networkMode <= 2 ? info->networkMode : 0;
    });
    kxsim::JournalEntry e;
    e.device = id;
    e.kind = QStringLiteral("network");
    e.detail = detail;
    wc.record(e);
    return 1;
}

int32_t KXNetQueryParam(KXNetHandle connection, const KXNetParamRequest *request)
{
    return apiQuery(connection, request, false, false);
}

int32_t KXNetQueryDefaultParam(KXNetHandle connection, const KXNetParamRequest *request, int32_t)
{
    // A scripted answer comes as scripted; the device itself never refuses its defaults for lack of
    // rights, it fails them.
    const int forced = WorldControl::instance().takeFailure(kxsim::Call::ParamQuery);
    if (forced != WorldControl::kNoFailure)
        return forced;
    const int32_t r = apiQuery(connection, request, true, false);
    // Applies to an account without the right; a scripted answer has already been returned above,
    // unchanged.
    return r == KXNET_PARAM_NO_RIGHT ? KXNET_PARAM_FAIL : r;
}

int32_t KXNetQueryParamEx(KXNetHandle connection, const KXNetParamRequest *request)
{
    return apiQuery(connection, request, false, true);
}

// Needs no translation of a missing right, because apiQuery already answers the buffer form with
// the plain failure.
int32_t KXNetQueryDefaultParamEx(KXNetHandle connection, const KXNetParamRequest *request, int32_t)
{
    return apiQuery(connection, request, true, true);
}

namespace {

// The devices of the world as they are now, copied out of its lock.
QVector<kxsim::Device> apiWorldDevices()
{
    QVector<kxsim::Device> devices;
    WorldControl::instance().forEachDevice([&](const kxsim::Device &d) { devices << d; });
    return devices;
}

// A network change of one camera the recorder's search finds: a world camera takes its new address,
// one of the recorder's own keeps the change in the recorder. Refused for an address no camera has,
// for an account the camera does not know, and for a new address another device of the network holds.
int32_t apiCameraNetworkChange(const Session &s, const QVector<QByteArray> &list)
{
    kxnetimpl::CameraNetworkChange change;
    // Just one camera can be changed per call; no record, or more than one, is refused.
    if (list.size() != 1 || !kxnetimpl::readCameraNetworkChange(list.first(), &change))
        return KXNET_PARAM_FAIL;
    const QVector<kxsim::Device> world = apiWorldDevices();
    QVector<kxnetimpl::LanCamera> cameras;
    for (const kxsim::Device &d : world)
        if (d.id == s.device)
            cameras = kxnetimpl::lanCameras(d, world);
    // Points into cameras, so that list must stay unchanged until the journal entry is written.
    const kxnetimpl::LanCamera *camera = nullptr;
    for (const kxnetimpl::LanCamera &c : cameras) {
        // The old address is tested first, so a request that keeps the address and changes only
        // mask or gateway isn't refused as a clash with itself.
        if (c.address == change.oldAddress)
            camera = &c;
        else if (c.address == change.address)
            return KXNET_PARAM_FAIL;
    }
    // The first loop saw only the cameras this recorder's search reaches; this one also finds a
    // clash with the rest of the world's devices. A device still at the old address is again left
    // out.
    for (const kxsim::Device &d : world)
        if (d.address == change.address && d.address != change.oldAddress)
            return KXNET_PARAM_FAIL;
    // An empty worldId marks a camera of the recorder's own. For those the user name alone is
    // compared; a world camera must match the password as well.
    if (!camera || camera->user != change.user ||
        (!camera->worldId.isEmpty() && camera->password != change.password))
        return KXNET_PARAM_FAIL;
    WorldControl &wc = WorldControl::instance();
    if (camera->worldId.isEmpty()) {
        // The record is kept as sent, appended behind earlier changes.
        wc.modifyDevice(s.device, [&](kxsim::Device &d) {
            d.params[kxnetimpl::kCameraNetworkCode].list.append(list.first());
        });
    } else {
        // The device changed here is the camera, not the recorder the session belongs to; the
        // journal entry below is filed under the recorder and names the camera.
        wc.modifyDevice(camera->worldId, [&](kxsim::Device &d) {
            d.address = change.address;
            d.netmask = change.netmask;
            d.gateway = change.gateway;
        });
    }
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("camera network");
    e.detail = QJsonObject{{"old ip", change.oldAddress},
                           {"new ip", change.address},
                           {"netmask", change.netmask},
                           {"gateway", change.gateway},
                           {"camera", camera->worldId}};
    wc.record(e);
    return KXNET_PARAM_OK;
}

}  // namespace

// Writes a parameter page: at8 is the lead, at16 the record array and at24 the number of records.
// Sizes aren't in the request; they are read from the size field each block begins with. The
// stored page is read, merged with what was sent and stored back whole.
int32_t KXNetSetParam(KXNetHandle connection, const KXNetParamRequest *request)
{
    Session s;
    if (!request || !sessionOf(connection, &s))
        return KXNET_PARAM_FAIL;
    WorldControl &wc = WorldControl::instance();
    const int forced = wc.takeFailure(kxsim::Call::ParamSet);
    if (!wc.awaitAnswer(kxsim::Call::ParamSet))
        return KXNET_PARAM_FAIL;
    if (forced != WorldControl::kNoFailure)
        return forced;
    if (!s.account.params)
        return KXNET_PARAM_NO_RIGHT;
    kxsim::ParamPage page;
    wc.withDevice(s.device, [&](const kxsim::Device &d) {
        // A page the device builds from its facts is the base a write of some records changes.
        if (d.params.contains(request->pageCode) || !kxnetimpl::settingPageOf(d, request->pageCode, &page))
            page = d.params.value(request->pageCode);
    });
    QByteArray lead;
    if (request->at8.pointer) {
        // A size field below 4 or above the limit isn't believed; the size of the lead the page
        // already has is used instead. If that is missing too, there is no way to know how much to
        // read, and the call fails.
        uint32_t size = apiRecordSize(request->at8.pointer);
        if (size < 4 || size > kApiMaxRecord)
            size = uint32_t(page.lead.size());
        if (size < 4)
            return KXNET_PARAM_FAIL;
        lead = apiBytes(request->at8.pointer, size);
    }
    QVector<QByteArray> list;
    const uint32_t count = request->at24.words.low;
    if (request->at16.pointer && count > 0) {
        // The first record's size field serves as the stride for all of them: size 72 and count 3
        // read at offsets 0, 72 and 144. Records of different sizes can't be sent in one call.
        const uint32_t size = apiRecordSize(request->at16.pointer);
        if (size < 4 || size > kApiMaxRecord || count > 4096)
            return KXNET_PARAM_FAIL;
        const char *p = static_cast<const char *>(request->at16.pointer);
        for (uint32_t i = 0; i < count; ++i)
            list.append(QByteArray(p + size_t(i) * size, int(size)));
    }
    if (lead.isEmpty() && list.isEmpty())
        return KXNET_PARAM_FAIL;
    // Branches off before anything is merged; a camera's network change is an action, and a lead
    // sent with it is ignored.
    if (request->pageCode == kxnetimpl::kCameraNetworkCode)
        return apiCameraNetworkChange(s, list);
    if (!lead.isEmpty())
        page.lead = lead;
    // One channel's record replaces that channel's; so do the IP channel records of an add or a
    // delete, which name only the channels they change.
    const bool byChannel =
        (list.size() == 1 || request->pageCode == kIpChannelPageCode) && page.list.size() > 1 &&
        std::all_of(list.begin(), list.end(), [](const QByteArray &r) { return apiRecordChannel(r) >= 0; });
    if (byChannel) {
        for (const QByteArray &sent : list) {
            bool replaced = false;
            for (QByteArray &r : page.list) {
                if (apiRecordChannel(r) == apiRecordChannel(sent)) {
                    r = sent;
                    replaced = true;
                }
            }
            // A channel the page doesn't have yet is added at the end.
            if (!replaced)
                page.list.append(sent);
        }
    } else if (!list.isEmpty()) {
        page.list = list;
    }
    // The whole page is stored, so a page that was built from the device's facts until now is
    // answered from this copy afterwards. For the user page the accounts are updated within the
    // same modifyDevice call, so page and logins change together.
    wc.modifyDevice(s.device, [&](kxsim::Device &d) {
        d.params[request->pageCode] = page;
        if (request->pageCode == kxnetimpl::kUserPageCode)
            kxnetimpl::applyUserPage(d, page);
    });
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("param set");
    e.detail = QJsonObject{{"page", request->pageCode}, {"lead size", lead.size()}, {"records", list.size()}};
    // Lead and records are joined without separators; the lead size and record count in the detail
    // tell where to split them.
    QByteArray data = lead;
    for (const QByteArray &r : list)
        data += r;
    e.data = data;
    wc.record(e);
    return KXNET_PARAM_OK;
}

// A recorder's camera search: every camera of its network that the search reaches, one record each.
int32_t KXNetQueryTemporaryParam(KXNetHandle connection, const KXNetTemporaryParamRequest *request)
{
    Session s;
    if (!request || !sessionOf(connection, &s))
        return 0;
    // Any other code succeeds without calling back.
    if (request->code != kxnetimpl::kCameraSearchCode)
        return 1;
    const int forced = WorldControl::instance().takeFailure(kxsim::Call::ParamQuery);
    if (forced != WorldControl::kNoFailure)
        return forced;
    if (!s.account.params)
        return KXNET_PARAM_NO_RIGHT;
    // Only the exact record size is accepted, because the records are handed over as built and not
    // fitted.
    if (request->recordSize != kxnetimpl::kCameraSearchSize)
        return 0;
    const QVector<kxsim::Device> world = apiWorldDevices();
    QVector<kxnetimpl::LanCamera> cameras;
    for (const kxsim::Device &d : world)
        if (d.id == s.device)
            cameras = kxnetimpl::lanCameras(d, world);
    if (request->callback) {
        // A search that found nothing answers one empty record, as the recorder does.
        if (cameras.isEmpty())
            request->callback(QByteArray(kxnetimpl::kCameraSearchSize, '\0').constData(), request->context);
        // The record is a temporary that lives until its callback returns, so the receiver must
        // copy what it wants to keep.
        for (const kxnetimpl::LanCamera &c : cameras)
            request->callback(kxnetimpl::cameraSearchRecord(c).constData(), request->context);
    }
    return 1;
}

int32_t KXNetQueryLog(KXNetHandle connection, const KXNetLogQuery *query)
{
    Session s;
    if (!query || !query->search || !sessionOf(connection, &s))
        return 0;
    QByteArray answer;
    WorldControl::instance().withDevice(s.device, [&](const kxsim::Device &d) {
        answer = kxnetimpl::deviceLogAnswer(d, apiBytes(query->search, 24));
    });
    // Called on this thread before the function returns, even for an empty log. The second
    // argument is 1 when the answer's leading 32-bit value is above zero.
    if (query->callback)
        query->callback(answer.constData(), kxnetimpl::getU32(answer, 0) > 0 ? 1 : 0, query->context);
    return 1;
}

int32_t KXNetExportBackupNew(KXNetHandle connection, const KXNetBackupExport *request)
{
    Session s;
    if (!request || !sessionOf(connection, &s))
        return 0;
    QJsonObject params;
    WorldControl::instance().withDevice(s.device, [&](const kxsim::Device &d) {
        // Only pages stored on the device go into the backup; those apiQuery would build from its
        // facts aren't included. Records are base64 because JSON can't hold raw bytes.
        for (auto it = d.params.begin(); it != d.params.end(); ++it) {
            QJsonArray list;
            for (const QByteArray &r : it->list)
                list.append(QString::fromLatin1(r.toBase64()));
            params.insert(QString::number(it.key()),
                          QJsonObject{{"lead", QString::fromLatin1(it->lead.toBase64())}, {"list", list}});
        }
    });
    const QByteArray data =
        "KXBK" +
        QJsonDocument(QJsonObject{{"device", s.device}, {"params", params}}).toJson(QJsonDocument::Compact);
    // The 40 bytes are the block's header: two 4-byte lengths and the 32-byte name field. A
    // payload that doesn't fit the rest fails the export before the callback is called.
    if (data.size() > int(kKXNetImportBlockSize) - 40)
        return 0;
    // The backup arrives in the import block's form: total length, payload length, a 32-byte name
    // field, then the payload.
    QByteArray block(40, '\0');
    // A payload of 1000 bytes gives 1040 here and 1000 in the next field. The name field stays
    // zero.
    kxnetimpl::putU32(block, 0, uint32_t(data.size() + 40));
    kxnetimpl::putU32(block, 4, uint32_t(data.size()));
    block += data;
    if (request->callback)
        request->callback(block.constData(), block.size(), request->context);
    return 1;
}

int32_t KXNetRemoteParamImportNew(KXNetHandle connection, const void *block)
{
    Session s;
    if (!block || !sessionOf(connection, &s))
        return 0;
    // Reads a full import block whatever lengths its header states, so the caller must always pass
    // kKXNetImportBlockSize bytes.
    const QByteArray body =
        QByteArray(static_cast<const char *>(block) + 40, int(kKXNetImportBlockSize - 40));
    // The payload ends at the first NUL; the compact JSON of an export contains none, so the zero
    // filling behind it is cut off.
    const int end = body.indexOf('\0');
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("param import");
    e.data = end >= 0 ? body.left(end) : body;
    e.detail = QJsonObject{{"bytes", e.data.size()}};
    WorldControl::instance().record(e);
    // The payload is journaled in either case; the return value tells whether it begins with the
    // mark an export writes.
    return e.data.startsWith("KXBK") ? 1 : 0;
}

// Answers on the calling thread before it returns. Whether a request changes the device depends on
// its text, not on whether it came through this function or KXNetSetParamJson.
int32_t KXNetQueryParamJson(KXNetHandle connection, const KXNetParamJsonQuery *request)
{
    QByteArray answer;
    if (!request || !apiJsonNow(connection, request->text, request->length, &answer))
        return 0;
    if (request->hook)
        request->hook(answer.constData(), answer.size(), request->context);
    return 1;
}

int32_t KXNetSetParamJson(KXNetHandle connection, const KXNetParamJsonSet *request)
{
    QByteArray answer;
    if (!request || !apiJsonNow(connection, request->text, request->length, &answer))
        return 0;
    // The first argument is the request id; a request made at once has none, so 0 is passed.
    if (request->hook)
        request->hook(0, answer.constData(), answer.size(), request->context);
    return 1;
}

uint32_t KXNetAsyncStartQueryParamJson(KXNetHandle connection, const KXNetParamJsonQuery *request)
{
    if (!request)
        return 0;
    // Hook and context are copied because the request record may be gone when the worker answers;
    // the context itself must stay valid until then.
    const KXNetJsonQueryHook hook = request->hook;
    void *context = request->context;
    return apiAsyncJson(connection, request->text, request->length,
                        [hook, context](uint32_t, const QByteArray &answer) {
                            if (hook)
                                hook(answer.constData(), answer.size(), context);
                        });
}

uint32_t KXNetAsyncStartSetParamJson(KXNetHandle connection, const KXNetParamJsonSet *request)
{
    if (!request)
        return 0;
    const KXNetJsonSetHook hook = request->hook;
    void *context = request->context;
    return apiAsyncJson(connection, request->text, request->length,
                        [hook, context](uint32_t id, const QByteArray &answer) {
                            if (hook)
                                hook(id, answer.constData(), answer.size(), context);
                        });
}

// Serves queries and sets alike, since both take their ids from the connection's one counter. Zero
// is refused because it is the answer for a request that wasn't queued. An id that is already done
// still gives 1.
int32_t KXNetAsyncStopQueryParamJson(KXNetHandle connection, uint32_t request)
{
    auto c = connectionOf(connection);
    if (!c || request == 0)
        return 0;
    c->cancelHook(request);
    return 1;
}

KXNetHandle KXNetAsyncQueryRecordFileByDayV1(KXNetHandle connection, const KXNetRecordDaySearch *search)
{
    if (!search)
        return nullptr;
    return apiRegister(kxnetimpl::startDaySearch(connectionOf(connection), *search));
}

KXNetHandle KXNetAsyncQueryRecordFileByMonthV1(KXNetHandle connection, const KXNetRecordMonthSearch *search)
{
    if (!search)
        return nullptr;
    return apiRegister(kxnetimpl::startMonthSearch(connectionOf(connection), *search));
}

int32_t KXNetAsyncQueryRecordFileStopV1(KXNetHandle, KXNetHandle search)
{
    // The handle comes by value here, so stopHandle works on the local copy and the caller's
    // variable keeps the old value.
    return kxnetimpl::stopHandle(&search);
}

KXNetHandle KXNetStartRecordPlayEx(KXNetHandle connection, const KXNetRecordPlayParam *param)
{
    if (!param)
        return nullptr;
    return apiRegister(kxnetimpl::startRecordPlay(connectionOf(connection), *param));
}

int32_t KXNetStopRecordPlay(KXNetHandle *play)
{
    return kxnetimpl::stopHandle(play);
}

int32_t KXNetReqRecordData(KXNetHandle play)
{
    return kxnetimpl::requestRecordData(play) ? 1 : 0;
}

KXNetHandle KXNetStartDownloadByFile(KXNetHandle connection, const KXNetDownloadByFileParam *param)
{
    if (!param || !param->record || !param->fileName || (param->recordForm != 1 && param->recordForm != 2))
        return nullptr;
    // Both record forms begin alike: length, begin, end, type.
    KXNetRecordFile rec;
    // Only this common beginning is read, so that many bytes must be readable behind record in
    // either form.
    std::memcpy(&rec, param->record, sizeof rec);
    kxnetimpl::DownloadRequest r;
    r.channel = param->channel;
    r.streamKind = param->streamKind;
    bool ok1 = false, ok2 = false;
    r.beginMs = kxnetimpl::fromNetTime(rec.begin, &ok1);
    r.endMs = kxnetimpl::fromNetTime(rec.end, &ok2);
    // A time that can't be converted refuses the download before anything is started.
    if (!ok1 || !ok2)
        return nullptr;
    r.typeMask = 0;
    // The name is copied, so the caller's text may go after the call; anything past 511 bytes is
    // cut off.
    r.fileName = std::string(param->fileName, strnlen(param->fileName, 511));
    r.status = param->statusCallback;
    r.passThrough = param->passThrough;
    r.context = param->context;
    return apiRegister(kxnetimpl::startDownload(connectionOf(connection), r));
}

KXNetHandle KXNetStartDownloadByTime(KXNetHandle connection, const KXNetDownloadByTimeParam *param)
{
    if (!param)
        return nullptr;
    kxnetimpl::DownloadRequest r;
    r.channel = param->channel;
    r.streamKind = param->streamKind;
    bool ok1 = false, ok2 = false;
    r.beginMs = kxnetimpl::fromNetTime(param->begin, &ok1);
    r.endMs = kxnetimpl::fromNetTime(param->end, &ok2);
    if (!ok1 || !ok2)
        return nullptr;
    r.typeMask = 0;
    // The name is an array inside the record and may fill it without a NUL, so the read is bounded
    // by its size.
    r.fileName = std::string(param->fileName, strnlen(param->fileName, sizeof param->fileName));
    r.status = param->statusCallback;
    r.passThrough = param->passThrough;
    r.context = param->context;
    return apiRegister(kxnetimpl::startDownload(connectionOf(connection), r));
}

int32_t KXNetStopDownloadFile(KXNetHandle *download)
{
    return kxnetimpl::stopHandle(download);
}

KXNetHandle KXNetStartDualtalk(KXNetHandle connection, const KXNetTalkParam *param)
{
    if (!param)
        return nullptr;
    return apiRegister(kxnetimpl::startTalk(connectionOf(connection), *param));
}

int32_t KXNetSendDualtalkData(KXNetHandle talk, const void *data, int32_t length)
{
    return kxnetimpl::sendTalkData(talk, data, length) ? 1 : 0;
}

int32_t KXNetStopDualtalk(KXNetHandle *talk)
{
    return kxnetimpl::stopHandle(talk);
}

KXNetHandle KXNetStartRemoteUpgradeEx(KXNetHandle connection, const KXNetUpgradeParam *param)
{
    if (!param)
        return nullptr;
    return apiRegister(kxnetimpl::startUpgrade(connectionOf(connection), *param));
}

int32_t KXNetStopRemoteUpgrade(KXNetHandle *upgrade)
{
    return kxnetimpl::stopHandle(upgrade);
}

KXNetHandle KXNetStartP2PTunnel(const KXNetTunnelParam *param)
{
    if (!param)
        return nullptr;
    // A tunnel takes no connection, so this can be the first call that needs the world.
    WorldControl::instance().ensureLoaded();
    return apiRegister(kxnetimpl::startTunnel(*param));
}

int32_t KXNetStopP2PTunnel(KXNetHandle *tunnel)
{
    return kxnetimpl::stopHandle(tunnel);
}

KXNetHandle KXNetStartHttpClient(const KXNetHttpClientParam *param)
{
    if (!param)
        return nullptr;
    return apiRegister(kxnetimpl::startHttpClient(*param));
}

int32_t KXNetStopHttpClient(KXNetHandle *client)
{
    return kxnetimpl::stopHandle(client);
}

KXNetHandle KXNetStartAlarmRequestInfo(KXNetHandle connection, const KXNetAlarmInfoParam *param)
{
    if (!param)
        return nullptr;
    // The last argument is what separates this channel from that of KXNetStartAlarmParamInfo,
    // which passes false; both start the same kind of object.
    return apiRegister(kxnetimpl::startAlarmInfo(connectionOf(connection), *param, true));
}

int32_t KXNetStopAlarmRequestInfo(KXNetHandle *handle)
{
    return kxnetimpl::stopHandle(handle);
}

KXNetHandle KXNetStartAlarmParamInfo(KXNetHandle connection, const KXNetAlarmInfoParam *param)
{
    if (!param)
        return nullptr;
    return apiRegister(kxnetimpl::startAlarmInfo(connectionOf(connection), *param, false));
}

int32_t KXNetStopAlarmParamInfo(KXNetHandle *handle)
{
    return kxnetimpl::stopHandle(handle);
}

int32_t KXNetSendAlarmParamJson(KXNetHandle handle, const KXNetAlarmParamSend *param)
{
    if (!param)
        return 0;
    // Text that can't be used arrives as an empty array; sendAlarmParam decides what becomes of
    // it.
    return kxnetimpl::sendAlarmParam(handle, apiJsonText(param->text, param->length)) ? 1 : 0;
}

// Checks a camera movement command and journals it. Success means the command was accepted;
// refused commands leave no journal entry.
int32_t KXNetPTZControl(KXNetHandle connection, int32_t code, const KXNetPtzParam *param)
{
    Session s;
    if (!param || !sessionOf(connection, &s))
        return 0;
    WorldControl &wc = WorldControl::instance();
    const int forced = wc.takeFailure(kxsim::Call::Ptz);
    if (forced != WorldControl::kNoFailure)
        return forced;
    bool ptz = false;
    wc.withDevice(s.device, [&](const kxsim::Device &d) {
        // The bounds are tested before the channel is indexed. A channel outside the device thus
        // counts as one that can't move and gives 0.
        ptz = param->channel >= 0 && param->channel < d.channels.size() && d.channels[param->channel].ptz;
    });
    if (!ptz)
        return 0;
    // Asked after the camera's own ability, so a fixed camera answers 0 even to an account without
    // the right.
    if (!s.account.ptz.has(param->channel))
        return KXNET_PARAM_NO_RIGHT;
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("ptz");
    e.detail = QJsonObject{{"code", code},
                           {"channel", param->channel},
                           {"value1", param->value1},
                           {"value2", param->value2},
                           {"value3", param->value3},
                           {"value4", param->value4}};
    wc.record(e);
    return 1;
}

int32_t KXNetCapture(KXNetHandle connection, const KXNetCaptureParam *param)
{
    Session s;
    if (!param || !sessionOf(connection, &s))
        return 0;
    WorldControl &wc = WorldControl::instance();
    const int forced = wc.takeFailure(kxsim::Call::Capture);
    if (forced != WorldControl::kNoFailure)
        return forced;
    const QString path = apiFixed(param->path, sizeof param->path);
    const bool ok = kxnetimpl::writeCapture(s.device, param->channel, path);
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("capture");
    e.detail = QJsonObject{{"channel", param->channel}, {"path", path}, {"written", ok}};
    // Journaled whether or not the picture could be written; the written field tells which.
    wc.record(e);
    return ok ? 1 : 0;
}

int32_t KXNetRemoteTest(KXNetHandle connection, const KXNetRemoteTestParam *param)
{
    return apiRemoteTest(connection, param, 1);
}

int32_t KXNetRemoteTestEx(KXNetHandle connection, const KXNetRemoteTestParam *param)
{
    // One counter for the whole process, atomic because calls may come from several threads. It
    // starts at 1, as 0 means failure. The number is drawn before apiRemoteTest makes its checks,
    // so a refused call leaves a gap.
    static std::atomic<int32_t> next{1};
    return apiRemoteTest(connection, param, next.fetch_add(1));
}

// Leaves a journal entry with the id and takes nothing off the worker's queue; the test's context
// must stay valid for a reply that is already on its way.
int32_t KXNetRemoteTestStopEx(KXNetHandle connection, const KXNetRemoteTestParam *param, int32_t id)
{
    Session s;
    if (!param || !sessionOf(connection, &s))
        return 0;
    kxsim::JournalEntry e;
    e.device = s.device;
    e.kind = QStringLiteral("remote test");
    e.detail = QJsonObject{{"code", int(param->code)}, {"stop", id}};
    WorldControl::instance().record(e);
    return 1;
}

}  // extern "C"
