/*
 * Turns the tokens in a client's request into channel numbers and builds the XML that answers from
 * them. Device facts are read afresh from WorldControl by device id; the state kept here is the
 * list of profiles clients made and the HTTP status of the last fault. Lookups signal an unmatched
 * token with -1 or null, and the answer methods turn that into a fault, returned as the same kind
 * of string as a normal answer. The audio option answers and the audio setter share one format
 * helper, so what is offered and what is accepted stay in step.
 */
#include "sim_onvif_core.h"

#include "soap_xml.h"
#include "world_control.h"

namespace kxsim {

using kxsoap::textAt;

OnvifCore::OnvifCore(const QString &deviceId, const OnvifEndpoints &endpoints)
    : m_deviceId(deviceId), m_endpoints(endpoints)
{
}

// The envelope is returned as the answer text, while the HTTP status travels separately in
// m_faultStatus. That member keeps its value until the next fault, as no method here resets it.
QString OnvifCore::fault(const QString &subcode, const QString &reason, bool receiver)
{
    m_faultStatus = receiver ? 500 : 400;
    const QByteArray f = kxsoap::faultEnvelope(
        receiver ? QStringLiteral("s:Receiver") : QStringLiteral("s:Sender"), subcode, reason);
    return QString::fromUtf8(f);
}

// An empty list gives an empty string, which leaves the caller with an empty Options element.
QString audioSourceOptionsXml(const QVector<int> &channels)
{
    QString xml;
    for (int ch : channels)
        xml += QStringLiteral("<tt:InputTokensAvailable>as%1</tt:InputTokensAvailable>").arg(ch);
    return xml;
}

namespace {

// The encoding, bit rate (kbit/s) and sample rate (kHz) a channel's sound is sent with.
void audioFormatOf(const Channel &c, bool media2, QString *encoding, int *kbps, int *khz)
{
    // AAC is given as a fixed 32 kbit/s whatever its sample rate. Otherwise the rate is reckoned
    // at 8 bits a sample: 8000 Hz gives 8000 * 8 / 1000 = 64 kbit/s and 8 kHz. The division is
    // whole, so 11025 Hz would be named as 11.
    const bool aac = c.audioCodec == kxmedia::Codec::Aac;
    *kbps = aac ? 32 : c.audioRate * 8 / 1000;
    *khz = c.audioRate / 1000;
    // The second media service tells the two G.711 variants apart by name, while the first calls
    // both G711.
    if (media2)
        *encoding = aac ? QStringLiteral("MPEG4-GENERIC")
                        : QLatin1String(c.audioCodec == kxmedia::Codec::G711U ? "PCMU" : "PCMA");
    else
        *encoding = aac ? QStringLiteral("AAC") : QStringLiteral("G711");
}

}  // namespace

QString audioEncoderOptionsXml(const Channel &c, bool media2)
{
    QString encoding;
    int kbps = 0, khz = 0;
    audioFormatOf(c, media2, &encoding, &kbps, &khz);
    const QString lists =
        QStringLiteral(
            "<tt:Encoding>%1</tt:Encoding><tt:BitrateList><tt:Items>%2</tt:Items>"
            "</tt:BitrateList><tt:SampleRateList><tt:Items>%3</tt:Items></tt:SampleRateList>")
            .arg(encoding)
            .arg(kbps)
            .arg(khz);
    // With media2 the bare lists are returned because audioEncoderOptionsAnswer puts its own
    // Options element around them. The first service gets that outer element too, so there the
    // tt:Options made here is nested inside it.
    return media2 ? lists : QStringLiteral("<tt:Options>") + lists + QStringLiteral("</tt:Options>");
}

// The whole rest of the token must be a number: with prefix "as", "as3" gives 3, while "as",
// "as-1" and "as3_x" give -1.
int tokenNumber(const QString &token, const char *prefix)
{
    if (!token.startsWith(QLatin1String(prefix)))
        return -1;
    bool ok = false;
    const int n = token.mid(int(qstrlen(prefix))).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

QString videoSourceBoundsXml(const QString &deviceId)
{
    // Width and height are maximised independently, so the pair need not belong to one channel:
    // 1920x1080 beside 1600x1200 gives 1920 and 1200. Without channels both stay 0 and no token is
    // listed.
    int width = 0, height = 0;
    QStringList tokens;
    WorldControl::instance().withDevice(deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch) {
            width = qMax(width, d.channels[ch].main.width);
            height = qMax(height, d.channels[ch].main.height);
            tokens << QStringLiteral("vs%1").arg(ch);
        }
    });
    // The name fills both the opening and the closing tag, since arg() replaces every occurrence
    // of the lowest-numbered marker.
    auto range = [](const char *name, int min, int max) {
        return QStringLiteral("<tt:%1><tt:Min>%2</tt:Min><tt:Max>%3</tt:Max></tt:%1>")
            .arg(QLatin1String(name))
            .arg(min)
            .arg(max);
    };
    // Minimum and maximum are equal in each range, so a client is offered just one position, 0/0,
    // and one size.
    QString xml = QStringLiteral("<tt:BoundsRange>") + range("XRange", 0, 0) + range("YRange", 0, 0) +
                  range("WidthRange", width, width) + range("HeightRange", height, height) +
                  QStringLiteral("</tt:BoundsRange>");
    for (const QString &t : tokens)
        xml += QStringLiteral("<tt:VideoSourceTokensAvailable>%1</tt:VideoSourceTokensAvailable>").arg(t);
    return xml;
}

QString OnvifCore::noSuchProfile()
{
    return fault(QStringLiteral("ter:InvalidArgVal/ter:NoProfile"), QStringLiteral("no such profile"));
}

QString OnvifCore::noSuchConfiguration()
{
    return fault(QStringLiteral("ter:InvalidArgVal/ter:NoConfig"), QStringLiteral("no such configuration"));
}

void OnvifCore::journal(const QString &kind, const QJsonObject &detail)
{
    JournalEntry e;
    e.device = m_deviceId;
    e.kind = kind;
    e.detail = detail;
    WorldControl::instance().record(e);
}

QString OnvifCore::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_endpoints.httpPort);
}

int OnvifCore::audioChannelOf(const QString &token, const char *prefix) const
{
    const int ch = tokenNumber(token, prefix);
    // Stays false unless the lookup finds the channel in range and with sound, so an unknown token
    // and a silent channel both end as -1.
    bool audio = false;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        audio = ch >= 0 && ch < d.channels.size() && d.channels[ch].audio;
    });
    return audio ? ch : -1;
}

// A configuration token takes precedence, and the profile token is then not looked at. True can
// still come with an empty list, for instance for a profile whose channel has no sound, so callers
// must test for that before taking the first entry.
bool OnvifCore::audioChannelsOfCall(const OnvifCall &c, const char *prefix, QVector<int> *channels,
                                    QString *error)
{
    const QString token = textAt(c.payload, {"ConfigurationToken"});
    const QString profile = textAt(c.payload, {"ProfileToken"});
    if (!token.isEmpty()) {
        const int ch = audioChannelOf(token, prefix);
        if (ch < 0) {
            *error = noSuchConfiguration();
            return false;
        }
        *channels = {ch};
        return true;
    }
    // A filter for the loop below: -1 lets each channel with sound through, another value just
    // that channel.
    int only = -1;
    if (!profile.isEmpty()) {
        bool sub = false, known = false;
        only = streamChannelOf(profile, &sub, &known);
        if (!known) {
            *error = noSuchProfile();
            return false;
        }
    }
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            if (d.channels[ch].audio && (only < 0 || only == ch))
                channels->append(ch);
    });
    return true;
}

QString OnvifCore::audioSourceOptionsAnswer(const OnvifCall &c, bool media2)
{
    QVector<int> channels;
    QString error;
    // The fault text is already a complete answer, so it goes out without the response element
    // around it.
    if (!audioChannelsOfCall(c, "as", &channels, &error))
        return error;
    const QString ns = QLatin1String(media2 ? "tr2" : "trt");
    return QStringLiteral("<%1:GetAudioSourceConfigurationOptionsResponse><%1:Options>").arg(ns) +
           audioSourceOptionsXml(channels) +
           QStringLiteral("</%1:Options></%1:GetAudioSourceConfigurationOptionsResponse>").arg(ns);
}

QString OnvifCore::audioEncoderOptionsAnswer(const OnvifCall &c, bool media2)
{
    QVector<int> channels;
    QString error;
    if (!audioChannelsOfCall(c, "ae", &channels, &error))
        return error;
    const QString ns = QLatin1String(media2 ? "tr2" : "trt");
    QString options;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // One channel's: a camera's encoders of sound all offer the same.
        if (!channels.isEmpty())
            options = audioEncoderOptionsXml(d.channels[channels.first()], media2);
    });
    // The first service answers an empty Options element where no channel has sound, the second
    // none.
    if (!channels.isEmpty() || !media2)
        options = QStringLiteral("<%1:Options>%2</%1:Options>").arg(ns, options);
    // Passing both strings to one arg() call fills the markers together, so a percent sign within
    // the options would not be taken for a marker.
    return QStringLiteral(
               "<%1:GetAudioEncoderConfigurationOptionsResponse>%2"
               "</%1:GetAudioEncoderConfigurationOptionsResponse>")
        .arg(ns, options);
}

int OnvifCore::streamChannelOf(const QString &token, bool *sub, bool *known)
{
    *sub = false;
    // Made profiles have to be tried first: channelOfProfile gives -1 for one without a video
    // encoder, which would then be reported as unknown here.
    if (const OnvifMadeProfile *made = madeProfile(token)) {
        *known = true;
        *sub = made->encoderChannel >= 0 && made->encoderSub;
        // The order decides: a profile with video source 1 and audio encoder 0 but no video
        // encoder streams channel 0.
        for (int ch :
             {made->encoderChannel, made->audioEncoderChannel, made->sourceChannel, made->audioSourceChannel})
            if (ch >= 0)
                return ch;
        return -1;
    }
    const int ch = channelOfProfile(token, sub);
    *known = ch >= 0;
    return ch;
}

// Checks and journals the request but changes nothing on the device. The response argument is used
// as the tag name as it stands, so it must bring its namespace prefix.
QString OnvifCore::setAudioConfiguration(const QDomElement &configuration, bool encoder, bool media2,
                                         const QString &response)
{
    const QString token = configuration.attribute(QStringLiteral("token"));
    const int ch = audioChannelOf(token, encoder ? "ae" : "as");
    if (configuration.isNull() || ch < 0)
        return noSuchConfiguration();
    bool offered = false;
    QJsonObject detail{{"token", token}};
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        const Channel &c = d.channels[ch];
        if (!encoder) {
            // An audio source can name only the input of its own channel: the configuration "as1"
            // is accepted with SourceToken "as1" alone, and a missing one is refused.
            const QString source = kxsoap::textAt(configuration, {"SourceToken"});
            offered = source == QStringLiteral("as%1").arg(ch);
            detail.insert(QStringLiteral("source"), source);
            return;
        }
        QString encoding;
        int kbps = 0, khz = 0;
        audioFormatOf(c, media2, &encoding, &kbps, &khz);
        // The values are compared as text, the encoding without regard to case: at 8 kHz a
        // SampleRate of "8" matches, "8.0" does not.
        const QString askedEncoding = kxsoap::textAt(configuration, {"Encoding"});
        const QString askedRate = kxsoap::textAt(configuration, {"SampleRate"});
        const QString askedBitrate = kxsoap::textAt(configuration, {"Bitrate"});
        // Only the camera's one format is offered; absent values keep it.
        offered = (askedEncoding.isEmpty() || askedEncoding.compare(encoding, Qt::CaseInsensitive) == 0) &&
                  (askedRate.isEmpty() || askedRate == QString::number(khz)) &&
                  (askedBitrate.isEmpty() || askedBitrate == QString::number(kbps));
        detail.insert(QStringLiteral("encoding"), askedEncoding);
        detail.insert(QStringLiteral("sample rate"), askedRate);
        detail.insert(QStringLiteral("bitrate"), askedBitrate);
    });
    // Returning before the journal call means that refused values leave no entry.
    if (!offered)
        return fault(QStringLiteral("ter:InvalidArgVal/ter:ConfigModify"),
                     QStringLiteral("the camera does not offer these values"));
    journal(encoder ? QStringLiteral("audio encoder configuration")
                    : QStringLiteral("audio source configuration"),
            detail);
    return QStringLiteral("<%1/>").arg(response);
}

int OnvifCore::channelOfProfile(const QString &token, bool *sub) const
{
    // A profile a client made streams what its encoder configuration names.
    for (const OnvifMadeProfile &p : m_madeProfiles)
        if (p.token == token) {
            // Left untouched when the token matches no profile, so a caller must not read it after
            // -1 unless it set a value first.
            if (sub)
                *sub = p.encoderSub;
            return p.encoderChannel;
        }
    // The camera's own profiles are "ch<N>_main" and "ch<N>_sub".
    const QStringList parts = token.split(QLatin1Char('_'));
    // For "ch1_sub" the parts are "ch1" and "sub", giving channel 1 and the sub stream. A further
    // underscore makes three parts and is rejected.
    if (parts.size() != 2 || !parts[0].startsWith(QLatin1String("ch")))
        return -1;
    bool ok = false;
    const int ch = parts[0].mid(2).toInt(&ok);
    int channels = 0;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) { channels = d.channels.size(); });
    if (!ok || ch < 0 || ch >= channels ||
        (parts[1] != QLatin1String("main") && parts[1] != QLatin1String("sub")))
        return -1;
    if (sub)
        *sub = parts[1] == QLatin1String("sub");
    return ch;
}

bool OnvifCore::hasPtz() const
{
    return !ptzChannels().isEmpty();
}

QVector<int> OnvifCore::ptzChannels() const
{
    QVector<int> channels;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            if (d.channels[ch].ptz)
                channels << ch;
    });
    return channels;
}

// The pointer leads into m_madeProfiles itself, so changes through it alter the stored profile. It
// must not be kept across adding or removing a profile, which can move the elements.
OnvifMadeProfile *OnvifCore::madeProfile(const QString &token)
{
    for (OnvifMadeProfile &p : m_madeProfiles)
        if (p.token == token)
            return &p;
    return nullptr;
}

}  // namespace kxsim
