// Fuzz target: every reader of ONVIF device answers, WS-Discovery messages and HTTP messages.
// The first byte picks the reader; the rest is what a device sent.

#include "http_auth.h"
#include "http_message.h"
#include "onvif_answers.h"
#include "soap_xml.h"
#include "ws_discovery.h"

#include <cstddef>
#include <cstdint>

using namespace kxsoap;

namespace {

// Readers 0 to 6: the device's own answers (information, services, media, PTZ, network, clock).
void readDeviceAnswer(int reader, const QByteArray &body)
{
    // One error object serves all the parse calls of a case, so a later call receives it as the
    // earlier call left it.
    AnswerError e;
    switch (reader) {
        case 0: {
            DeviceInformation d;
            parseDeviceInformation(body, &d, &e);
            break;
        }
        // Both readers get the same body and fill the same struct. The first result is ignored, so
        // the second reader runs even on a body the first one rejected.
        case 1: {
            ServiceAddresses s;
            parseCapabilities(body, &s, &e);
            parseServices(body, &s, &e);
            break;
        }
        case 2: {
            QVector<MediaProfile> p;
            parseProfiles(body, &p, &e);
            break;
        }
        case 3: {
            QString uri;
            parseMediaUri(body, "GetStreamUriResponse", &uri, &e);
            break;
        }
        case 4: {
            QVector<PtzPreset> p;
            QString token;
            parsePresets(body, &p, &e);
            parseSetPreset(body, &token, &e);
            break;
        }
        // Four readers work on one settings object in turn, so each later one also meets fields an
        // earlier one may have filled.
        case 5: {
            NetworkSettings n;
            parseNetworkInterfaces(body, &n, &e);
            parseDns(body, &n, &e);
            parseGateway(body, &n, &e);
            parseNetworkProtocols(body, &n, &e);
            break;
        }
        case 6: {
            DateTimeSettings d;
            parseSystemDateAndTime(body, &d, &e);
            parseNtp(body, &d, &e);
            break;
        }
        default:
            break;
    }
}

// Readers 7 and up: events, discovery, security headers and bare HTTP messages.
void readOtherMessage(int reader, const QByteArray &body, uint8_t flags)
{
    AnswerError e;
    switch (reader) {
        case 7: {
            QString address;
            parseSubscription(body, &address, &e);
            break;
        }
        case 8: {
            QVector<EventMessage> events;
            // The lookup by name runs only on events from a body that parsed, and covers each of
            // them.
            if (parsePullMessages(body, &events, &e))
                for (const EventMessage &m : events)
                    m.value(QStringLiteral("IsMotion"));
            break;
        }
        case 9: {
            QVector<ProbeMatch> m;
            parseProbeMatches(body, &m, &e);
            QString id;
            QStringList types;
            readProbe(body, &id, &types);
            break;
        }
        case 10: {
            // The token check is reached only when the body reads as a message and its header
            // yields a user name token.
            const SoapMessage m = readMessage(body);
            UsernameToken t;
            if (m.ok && readUsernameToken(m.header, &t))
                tokenValid(t, QStringLiteral("pw"), QDateTime::currentDateTimeUtc(), 300);
            break;
        }
        case 11: {
            parseEmptyAnswer(body, "SetNTPResponse", &e);
            // The cut is made on bytes before decoding, so it can split a UTF-8 character, which
            // then decodes to a replacement character.
            prefixLengthOf(QString::fromUtf8(body.left(64)));
            // The imaging service's settings and their ranges.
            ImagingValues v;
            // The ranges are read into the same values as the settings, and only after the
            // settings parsed.
            if (parseImagingSettings(body, &v, &e))
                parseImagingOptions(body, &v, &e);
            break;
        }
        default: {
            HttpMessage m;
            // 20 is a multiple of 4, so the two low bits of the first byte equal those of the
            // reader number: 12 sets neither flag, 13 the first, 14 the second, 15 both.
            if (readHttpMessage(body, flags & 1, flags & 2, &m) == HttpRead::Done)
                requestKeepsOpen(m);
            expectsContinue(body.left(kMaxHeadBytes));
            // The authentication headers of a device's answer and of a client's request.
            parseChallenges(body.left(4096));
            QByteArray scheme;
            QMap<QByteArray, QByteArray> params;
            parseAuthParams(body.left(4096), &scheme, &params);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without this check an empty input would have no selector byte, and the size less one would
    // wrap.
    if (size < 1)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), int(size - 1));
    // Values 12 to 19 share the default case, so HTTP messages get 8 of the 20 slots. A first byte
    // of 27 gives 7, the subscription reader.
    const int reader = data[0] % 20;
    if (reader < 7)
        readDeviceAnswer(reader, body);
    else
        readOtherMessage(reader, body, data[0]);
    return 0;
}
