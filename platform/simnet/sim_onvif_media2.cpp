// The second media service of the simulated ONVIF camera, which describes every stream whatever its
// codec (the first knows no H.265): its profiles with their configurations, the encoder
// configurations, and the stream and snapshot addresses. Its names are the first service's too:
// the address tells them apart.

#include "sim_onvif_media2.h"

#include "sim_onvif_service.h"

#include "soap_xml.h"
#include "world_control.h"

#include <QJsonObject>
#include <QMap>
#include <QVector>

#include <cstring>

namespace kxsim {

using kxsoap::textAt;
using kxsoap::xmlText;

namespace {

// Any codec other than H265 is reported as H264. These strings also serve as the keys that
// media2EncoderConfigurationOptions groups streams by, so a new codec needs its own name here or
// its streams would be listed among the H264 ones.
const char *codecName(kxmedia::Codec c)
{
    return c == kxmedia::Codec::H265 ? "H265" : "H264";
}

// Name, UseCount, Encoding, Resolution, RateControl, Multicast, Quality; GovLength and Profile as
// attributes.
QString encoder2Xml(const StreamSpec &s, int ch, bool sub, const char *element)
{
    // QString::arg fills the lowest numbered marker left, wherever it stands, so the order of the
    // arg calls must follow the numbers and not the places in the text. The frame rate is marker 6
    // and goes in twice: a stream of 25 fps gets GovLength 25 and FrameRateLimit 25, that is, one
    // key frame a second. Channel 0's second stream gets the token ve0_sub, the form that assign()
    // and the filters in this file take apart or compare.
    return QStringLiteral(
               "<%1 token=\"ve%2_%3\" GovLength=\"%6\" Profile=\"Main\"><tt:Name>ve%2_%3</tt:Name>"
               "<tt:UseCount>1</tt:UseCount><tt:Encoding>%4</tt:Encoding><tt:Resolution><tt:Width>%5"
               "</tt:Width><tt:Height>%7</tt:Height></tt:Resolution><tt:RateControl "
               "ConstantBitRate=\"false\">"
               "<tt:FrameRateLimit>%6</tt:FrameRateLimit><tt:BitrateLimit>%8</tt:BitrateLimit></"
               "tt:RateControl>"
               "<tt:Quality>5</tt:Quality></%1>")
        .arg(QLatin1String(element))
        .arg(ch)
        .arg(QLatin1String(sub ? "sub" : "main"), QLatin1String(codecName(s.codec)))
        .arg(s.width)
        .arg(s.fps)
        .arg(s.height)
        .arg(s.kbps);
}

// The (Type, Token) pairs of a request's Configuration elements.
QVector<QPair<QString, QString>> configurationsOf(const QDomElement &payload)
{
    QVector<QPair<QString, QString>> out;
    // Just the direct children are looked at, and they are matched by local name, so the client's
    // choice of namespace prefix does not matter. The pairs keep the order of the request, which
    // counts: assign() ties a profile to the channel of the first configuration it accepts.
    for (QDomElement e = payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == QLatin1String("Configuration"))
            out.append({textAt(e, {"Type"}), textAt(e, {"Token"})});
    return out;
}

// A made profile with its configurations in the second service's form.
QString madeProfile2Xml(const Device &d, const OnvifMadeProfile &p, bool withConfigurations)
{
    // The name comes from the client, so it is escaped, and both values go into one arg call. Two
    // chained calls would let a name containing a percent marker be filled in by the second one.
    QString xml = QStringLiteral("<tr2:Profiles token=\"%1\" fixed=\"false\"><tr2:Name>%2</tr2:Name>")
                      .arg(xmlText(p.token), xmlText(p.name));
    // A channel of -1 means the profile has no configuration of that kind. The upper bound guards
    // the indexing below, since a profile stores bare channel numbers and not references to the
    // device's channels.
    auto in = [&](int ch) { return ch >= 0 && ch < d.channels.size(); };
    if (withConfigurations) {
        xml += QStringLiteral("<tr2:Configurations>");
        if (in(p.sourceChannel))
            xml += sourceConfigurationXml(d.channels[p.sourceChannel], p.sourceChannel, "tr2:VideoSource");
        if (in(p.audioSourceChannel))
            xml += audioSourceConfigurationXml(d.channels[p.audioSourceChannel], p.audioSourceChannel,
                                               "tr2:AudioSource");
        // The encoder is kept as a channel and a flag; together they pick one of the channel's two
        // streams and also form its token, so both must come from the same profile.
        if (in(p.encoderChannel)) {
            const Channel &c = d.channels[p.encoderChannel];
            xml += encoder2Xml(p.encoderSub ? c.sub : c.main, p.encoderChannel, p.encoderSub,
                               "tr2:VideoEncoder");
        }
        if (in(p.audioEncoderChannel))
            xml += audioEncoderConfigurationXml(d.channels[p.audioEncoderChannel], p.audioEncoderChannel,
                                                "tr2:AudioEncoder", true);
        // No element of the channel list is read here, just the number is passed on, so a test for
        // -1 is enough.
        if (p.ptzChannel >= 0)
            xml += ptzConfigurationXml(p.ptzChannel, "tr2:PTZ");
        xml += QStringLiteral("</tr2:Configurations>");
    }
    return xml + QStringLiteral("</tr2:Profiles>");
}

}  // namespace

QString OnvifMedia2Service::media2Capabilities() const
{
    // The ceiling is two fixed profiles for each channel plus the room for made ones: a camera
    // with 4 channels reports 8 + kMaxMadeProfiles. It must agree with the limit
    // media2CreateProfile enforces, which counts the made profiles alone.
    int profiles = 0;
    WorldControl::instance().withDevice(
        m_core.m_deviceId, [&](const Device &d) { profiles = 2 * d.channels.size() + kMaxMadeProfiles; });
    return QStringLiteral(
               "<tr2:Capabilities SnapshotUri=\"true\" Rotation=\"false\" VideoSourceMode=\"false\" "
               "OSD=\"false\" "
               "TemporaryOSDText=\"false\" Mask=\"false\" SourceMask=\"false\"><tr2:ProfileCapabilities "
               "MaximumNumberOfProfiles=\"%1\" ConfigurationsSupported=\"VideoSource VideoEncoder "
               "AudioSource AudioEncoder PTZ\"/>"
               "<tr2:StreamingCapabilities RTSPStreaming=\"true\" RTPMulticast=\"false\" "
               "RTP_RTSP_TCP=\"true\" "
               "NonAggregateControl=\"false\" AutoStartMulticast=\"false\"/></tr2:Capabilities>")
        .arg(profiles);
}

// The camera's own profiles, each with the configurations the request names by kind ("All" for
// every one; none: names and tokens only).
QString OnvifMedia2Service::media2Profiles(const Call &c)
{
    const QString only = textAt(c.payload, {"Token"});
    QStringList kinds;
    // Type may occur several times, so the kinds are gathered into a list. An empty list is a case
    // of its own below: it leaves out the Configurations element altogether, while a list with no
    // known kind gives an empty one.
    for (QDomElement e = c.payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == QLatin1String("Type"))
            kinds << e.text().trimmed();
    auto wanted = [&](const char *kind) {
        return kinds.contains(QLatin1String("All")) || kinds.contains(QLatin1String(kind));
    };
    QString xml = QStringLiteral("<tr2:GetProfilesResponse>");
    // Without a token any result is a valid answer, even an empty list. With one, the flag has to
    // be set by a match among the fixed or the made profiles, otherwise the request ends in a
    // fault.
    bool found = only.isEmpty();
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            for (bool sub : {false, true}) {
                // Fixed profile tokens are built from the channel number and the stream, ch0_main
                // and ch0_sub for the first channel. They are not stored anywhere in this file, so
                // the comparison is made against the freshly built text.
                const QString token = QStringLiteral("ch%1_%2").arg(ch).arg(sub ? "sub" : "main");
                if (!only.isEmpty() && only != token)
                    continue;
                found = true;
                const Channel &channel = d.channels[ch];
                xml += QStringLiteral("<tr2:Profiles token=\"%1\" fixed=\"true\"><tr2:Name>%2</tr2:Name>")
                           .arg(token, xmlText(channel.name + (sub ? " sub" : " main")));
                // The kinds are written in the same order as in madeProfile2Xml: sources,
                // encoders, then PTZ. PTZ needs both the request and a channel that can move, so
                // asking for All on a fixed channel simply gives no PTZ element.
                if (!kinds.isEmpty())
                    xml +=
                        QStringLiteral("<tr2:Configurations>") +
                        (wanted("VideoSource") ? sourceConfigurationXml(channel, ch, "tr2:VideoSource")
                                               : QString()) +
                        (wanted("AudioSource") ? audioSourceConfigurationXml(channel, ch, "tr2:AudioSource")
                                               : QString()) +
                        (wanted("VideoEncoder")
                             ? encoder2Xml(sub ? channel.sub : channel.main, ch, sub, "tr2:VideoEncoder")
                             : QString()) +
                        (wanted("AudioEncoder")
                             ? audioEncoderConfigurationXml(channel, ch, "tr2:AudioEncoder", true)
                             : QString()) +
                        (channel.ptz && wanted("PTZ") ? ptzConfigurationXml(ch, "tr2:PTZ") : QString()) +
                        QStringLiteral("</tr2:Configurations>");
                xml += QStringLiteral("</tr2:Profiles>");
            }
        // Made profiles come after the camera's own ones and go through the same token filter, so
        // a client sees both sorts in one list and can tell them apart by the fixed attribute.
        for (const OnvifMadeProfile &p : m_core.m_madeProfiles)
            if (only.isEmpty() || only == p.token) {
                found = true;
                xml += madeProfile2Xml(d, p, !kinds.isEmpty());
            }
    });
    if (!found)
        return m_core.noSuchProfile();
    return xml + QStringLiteral("</tr2:GetProfilesResponse>");
}

QString OnvifMedia2Service::media2SourceConfigurations(const Call &)
{
    QString xml = QStringLiteral("<tr2:GetVideoSourceConfigurationsResponse>");
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        // The helper writes the same content under whatever element name it is given; here each
        // configuration is an answer item of its own, while in a profile the same call uses
        // tr2:VideoSource.
        for (int ch = 0; ch < d.channels.size(); ++ch)
            xml += sourceConfigurationXml(d.channels[ch], ch, "tr2:Configurations");
    });
    return xml + QStringLiteral("</tr2:GetVideoSourceConfigurationsResponse>");
}

// Every stream's encoder, or those of one configuration or one profile.
QString OnvifMedia2Service::media2EncoderConfigurations(const Call &c)
{
    const QString token = textAt(c.payload, {"ConfigurationToken"});
    const QString profile = textAt(c.payload, {"ProfileToken"});
    bool profileSub = false;
    // A channel of -1 stands for "no profile filter" further down. That is unambiguous because a
    // profile that was named but not found has already led to a fault by then.
    const int profileChannel = profile.isEmpty() ? -1 : m_core.channelOfProfile(profile, &profileSub);
    if (!profile.isEmpty() && profileChannel < 0)
        return m_core.noSuchProfile();
    QString xml = QStringLiteral("<tr2:GetVideoEncoderConfigurationsResponse>");
    int n = 0;
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            for (bool sub : {false, true}) {
                const QString own = QStringLiteral("ve%1_%2").arg(ch).arg(sub ? "sub" : "main");
                // Both filters must hold when both are given. A request for ve1_sub together with
                // the profile ch1_main passes the first test and fails the second, so nothing is
                // counted and the answer is the fault for an unknown configuration.
                if ((!token.isEmpty() && token != own) ||
                    (profileChannel >= 0 && (profileChannel != ch || profileSub != sub)))
                    continue;
                ++n;
                xml += encoder2Xml(sub ? d.channels[ch].sub : d.channels[ch].main, ch, sub,
                                   "tr2:Configurations");
            }
    });
    // Finding nothing is a fault just when a configuration was named; a camera without channels
    // otherwise answers with an empty list.
    if (!token.isEmpty() && n == 0)
        return m_core.noSuchConfiguration();
    return xml + QStringLiteral("</tr2:GetVideoEncoderConfigurationsResponse>");
}

int OnvifMedia2Service::encoderOf(const QString &profileToken, bool *sub)
{
    // Made profiles are looked up first, and one without a video encoder returns -1 just as an
    // unknown token does. Callers that must tell the two apart have to ask madeProfile() again, as
    // media2SnapshotUri and media2EncoderConfigurationOptions do.
    if (const OnvifMadeProfile *made = m_core.madeProfile(profileToken)) {
        *sub = made->encoderSub;
        return made->encoderChannel;
    }
    return m_core.channelOfProfile(profileToken, sub);
}

QString OnvifMedia2Service::media2StreamUri(const Call &c)
{
    // A negative channel has two meanings, and known separates them: the profile exists but holds
    // nothing to stream, or there is no such profile. Each gets its own fault, so the client knows
    // whether to add a configuration or to pick another token.
    bool sub = false, known = false;
    const int ch = m_core.streamChannelOf(textAt(c.payload, {"ProfileToken"}), &sub, &known);
    if (ch < 0)
        return known ? m_core.fault(QStringLiteral("ter:Action/ter:IncompleteConfiguration"),
                                    QStringLiteral("the profile has nothing to stream"), true)
                     : m_core.noSuchProfile();
    // The path has to name the channel and the stream in the form the RTSP side serves; the second
    // stream of channel 2 becomes /ch2/sub. The port is read from the endpoints at each request
    // instead of being fixed in the text.
    return QStringLiteral(
               "<tr2:GetStreamUriResponse><tr2:Uri>rtsp://127.0.0.1:%1/ch%2/%3</tr2:Uri>"
               "</tr2:GetStreamUriResponse>")
        .arg(m_core.m_endpoints.rtspPort)
        .arg(ch)
        .arg(sub ? "sub" : "main");
}

QString OnvifMedia2Service::media2SnapshotUri(const Call &c)
{
    bool sub = false;
    const QString profile = textAt(c.payload, {"ProfileToken"});
    const int ch = encoderOf(profile, &sub);
    if (ch < 0)
        return m_core.madeProfile(profile)
                   ? m_core.fault(QStringLiteral("ter:Action/ter:IncompleteConfiguration"),
                                  QStringLiteral("the profile has no video encoder"), true)
                   : m_core.noSuchProfile();
    // The stream flag plays no part in the address: ch1_main and ch1_sub both lead to 1.jpg, one
    // picture for each channel.
    return QStringLiteral(
               "<tr2:GetSnapshotUriResponse><tr2:Uri>%1%2%3.jpg</tr2:Uri></tr2:GetSnapshotUriResponse>")
        .arg(m_core.base(), QLatin1String(OnvifService::kSnapshotPath))
        .arg(ch);
}

// The bounds of every source, as the first service gives them, in this service's answer.
QString OnvifMedia2Service::media2SourceConfigurationOptions(const Call &c)
{
    const QString profile = textAt(c.payload, {"ProfileToken"});
    OnvifMadeProfile p;
    // The profile is checked for existence and then left aside, since the bounds depend on the
    // device alone. A request without a profile token skips the check.
    if (!profile.isEmpty() && !profileOf(profile, &p))
        return m_core.noSuchProfile();
    return QStringLiteral("<tr2:GetVideoSourceConfigurationOptionsResponse><tr2:Options>") +
           videoSourceBoundsXml(m_core.m_deviceId) +
           QStringLiteral("</tr2:Options></tr2:GetVideoSourceConfigurationOptionsResponse>");
}

// One Options element per encoding the camera's streams use (of one configuration or profile, or of
// all): the encoding, its quality range, the resolutions, and the bit rate range; the GOP lengths,
// frame rates and profiles as attributes.
QString OnvifMedia2Service::media2EncoderConfigurationOptions(const Call &c)
{
    QString token = textAt(c.payload, {"ConfigurationToken"});
    const QString profile = textAt(c.payload, {"ProfileToken"});
    // A configuration token takes precedence over a profile. A profile alone is turned into the
    // token of its encoder, ch1_sub into ve1_sub for instance, so that the loop below needs one
    // filter. A made profile without an encoder leaves the token empty and therefore gets the
    // options of all streams.
    if (token.isEmpty() && !profile.isEmpty()) {
        bool sub = false;
        const int ch = encoderOf(profile, &sub);
        if (ch < 0 && !m_core.madeProfile(profile))
            return m_core.noSuchProfile();
        if (ch >= 0)
            token = QStringLiteral("ve%1_%2").arg(ch).arg(sub ? "sub" : "main");
    }
    // QMap keeps its keys sorted, so the answer has a stable order, with H264 before H265,
    // whatever the order of the channels.
    QMap<QString, QVector<StreamSpec>> byCodec;
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            for (bool sub : {false, true}) {
                if (!token.isEmpty() && token != QStringLiteral("ve%1_%2").arg(ch).arg(sub ? "sub" : "main"))
                    continue;
                const StreamSpec &s = sub ? d.channels[ch].sub : d.channels[ch].main;
                byCodec[QLatin1String(codecName(s.codec))].append(s);
            }
    });
    // The map stays empty when the token matches no stream, and also when the camera has no
    // channels; both end in the same fault.
    if (byCodec.isEmpty())
        return m_core.noSuchConfiguration();
    QString xml = QStringLiteral("<tr2:GetVideoEncoderConfigurationOptionsResponse>");
    for (auto it = byCodec.constBegin(); it != byCodec.constEnd(); ++it) {
        // The limits are the highest values found among the streams of this encoding, not fixed
        // figures of the camera. An H264 main stream of 25 fps and an H264 sub stream of 15 fps
        // together give 25. Starting at 1 keeps the list of rates from being empty and the GOP
        // range from running backwards.
        int maxFps = 1, maxKbps = 1;
        QString resolutions;
        for (const StreamSpec &s : it.value()) {
            maxFps = qMax(maxFps, s.fps);
            maxKbps = qMax(maxKbps, s.kbps);
            resolutions += QStringLiteral(
                               "<tt:ResolutionsAvailable><tt:Width>%1</tt:Width><tt:Height>%2</tt:Height>"
                               "</tt:ResolutionsAvailable>")
                               .arg(s.width)
                               .arg(s.height);
        }
        // The attribute is a list of single values separated by spaces and not a range, so each
        // whole rate is spelled out: a maximum of 5 gives "1 2 3 4 5".
        QStringList rates;
        for (int fps = 1; fps <= maxFps; ++fps)
            rates << QString::number(fps);
        // The upper GOP length is the highest frame rate, which matches encoder2Xml, where a
        // stream's GOP length equals its frame rate; each current setting thus lies within the
        // range offered.
        xml += QStringLiteral(
                   "<tr2:Options GovLengthRange=\"1 %1\" FrameRatesSupported=\"%2\" "
                   "ProfilesSupported=\"Main\" ConstantBitRateSupported=\"false\">"
                   "<tt:Encoding>%3</tt:Encoding><tt:QualityRange><tt:Min>0</tt:Min><tt:Max>10</tt:Max>"
                   "</tt:QualityRange>%4<tt:BitrateRange><tt:Min>64</tt:Min><tt:Max>%5</tt:Max>"
                   "</tt:BitrateRange></tr2:Options>")
                   .arg(maxFps)
                   .arg(rates.join(QLatin1Char(' ')), it.key(), resolutions)
                   .arg(maxKbps);
    }
    return xml + QStringLiteral("</tr2:GetVideoEncoderConfigurationOptionsResponse>");
}

// The sound configurations of one kind (of one token, of one profile, or all), each channel's made by
// `one`; the fault for a token no channel has.
QString OnvifMedia2Service::audioConfigurations(const Call &c, const char *response, const char *prefix,
                                                int OnvifMadeProfile::*channelOfProfile,
                                                const std::function<QString(const Channel &, int)> &one)
{
    const QString token = textAt(c.payload, {"ConfigurationToken"});
    const QString profile = textAt(c.payload, {"ProfileToken"});
    OnvifMadeProfile p;
    // After this check p holds the profile in one common form, fixed or made, so the loop can read
    // the channel through the member pointer without caring which sort it was.
    if (!profile.isEmpty() && !profileOf(profile, &p))
        return m_core.noSuchProfile();
    QString xml = QStringLiteral("<tr2:%1>").arg(QLatin1String(response));
    int n = 0;
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch) {
            // Tokens are the prefix and the channel number, as1 for the sound source of channel 1.
            // A profile without sound of this kind holds -1, which equals no channel, so it gives
            // an empty list and not a fault.
            if ((!token.isEmpty() && token != QLatin1String(prefix) + QString::number(ch)) ||
                (!profile.isEmpty() && p.*channelOfProfile != ch))
                continue;
            const QString configuration = one(d.channels[ch], ch);
            // The callback may return an empty text for a channel that has nothing to describe.
            // Such a channel is not counted, so naming its token is answered like naming one that
            // does not exist.
            n += configuration.isEmpty() ? 0 : 1;
            xml += configuration;
        }
    });
    if (!token.isEmpty() && n == 0)
        return m_core.noSuchConfiguration();
    return xml + QStringLiteral("</tr2:%1>").arg(QLatin1String(response));
}

QString OnvifMedia2Service::media2AudioSourceConfigurations(const Call &c)
{
    // The member pointer and the prefix must belong to the same kind, here the audio source; a mix
    // would filter profiles by one kind and tokens by the other.
    return audioConfigurations(c, "GetAudioSourceConfigurationsResponse", "as",
                               &OnvifMadeProfile::audioSourceChannel, [](const Channel &channel, int ch) {
                                   return audioSourceConfigurationXml(channel, ch, "tr2:Configurations");
                               });
}

QString OnvifMedia2Service::media2AudioEncoderConfigurations(const Call &c)
{
    return audioConfigurations(c, "GetAudioEncoderConfigurationsResponse", "ae",
                               &OnvifMadeProfile::audioEncoderChannel, [](const Channel &channel, int ch) {
                                   return audioEncoderConfigurationXml(channel, ch, "tr2:Configurations",
                                                                       true);
                               });
}

QString OnvifMedia2Service::media2AudioSourceConfigurationOptions(const Call &c)
{
    return m_core.audioSourceOptionsAnswer(c, true);
}

QString OnvifMedia2Service::media2AudioEncoderConfigurationOptions(const Call &c)
{
    return m_core.audioEncoderOptionsAnswer(c, true);
}

QString OnvifMedia2Service::media2SetAudioSourceConfiguration(const Call &c)
{
    // This call and the encoder's below share one routine in the core. The second argument tells
    // them apart, false for the source and true for the encoder, and must agree with the response
    // name passed last.
    return m_core.setAudioConfiguration(child(c.payload, "Configuration"), false, true,
                                        QStringLiteral("tr2:SetAudioSourceConfigurationResponse"));
}

QString OnvifMedia2Service::media2SetAudioEncoderConfiguration(const Call &c)
{
    return m_core.setAudioConfiguration(child(c.payload, "Configuration"), true, true,
                                        QStringLiteral("tr2:SetAudioEncoderConfigurationResponse"));
}

bool OnvifMedia2Service::profileOf(const QString &token, OnvifMadeProfile *profile) const
{
    // The caller gets a copy, so changing it does not alter the stored profile; code that means to
    // change one takes the pointer from madeProfile() instead. When the result is false, the
    // caller's object is left untouched.
    for (const OnvifMadeProfile &p : m_core.m_madeProfiles)
        if (p.token == token) {
            *profile = p;
            return true;
        }
    // A fixed profile is not stored, so an equivalent made profile is put together on the spot,
    // with the token as its name too. For ch1_sub on a channel with sound but no PTZ, the source,
    // encoder and both audio channels are 1, the sub flag is true and the PTZ channel is -1.
    bool sub = false;
    const int ch = m_core.channelOfProfile(token, &sub);
    if (ch < 0)
        return false;
    bool audio = false;
    WorldControl::instance().withDevice(
        m_core.m_deviceId, [&](const Device &d) { audio = ch < d.channels.size() && d.channels[ch].audio; });
    *profile = OnvifMadeProfile{
        token,           token,          ch, ch, sub, m_core.ptzChannels().contains(ch) ? ch : -1,
        audio ? ch : -1, audio ? ch : -1};
    return true;
}

// Puts one configuration into the profile and returns an empty text on success, or the finished
// fault. The profile is written to after all checks have passed, so a refused configuration leaves
// it as it was. The rule kept here is that all configurations of a profile belong to one channel.
QString OnvifMedia2Service::assign(OnvifMadeProfile *p, const QString &type, const QString &token)
{
    // Without a token: the configuration of that kind of the channel the profile already uses.
    int used = -1;
    // The first channel that is not -1 wins. Because the configurations in a profile share one
    // channel, it makes no difference which of them supplies it.
    for (int other :
         {p->sourceChannel, p->encoderChannel, p->ptzChannel, p->audioSourceChannel, p->audioEncoderChannel})
        used = used >= 0 ? used : other;
    // A profile that is still empty falls back to channel 0; one already on channel 2 gets the
    // configuration of channel 2.
    const int fallback = used >= 0 ? used : 0;
    // The channel count and the sound flags are copied out of the callback, so the decisions and
    // faults below work on plain local values.
    int channels = 0;
    QVector<bool> audio;
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        channels = d.channels.size();
        for (const Channel &c : d.channels)
            audio << c.audio;
    });
    // The value -1 survives each branch that recognises no channel, such as an encoder token
    // ending in neither _main nor _sub, and is turned into a fault by the common check after the
    // branches.
    int ch = -1;
    bool sub = false;
    if (type == QLatin1String("VideoSource")) {
        ch = token.isEmpty() ? fallback : tokenNumber(token, "vs");
    } else if (type == QLatin1String("VideoEncoder")) {
        // For ve1_sub the ending sets the flag and the part before the underscore, ve1, goes on to
        // tokenNumber. An empty token has no ending, so the flag stays false and the main stream
        // is chosen.
        sub = token.endsWith(QLatin1String("_sub"));
        if (token.isEmpty())
            ch = fallback;
        else if (sub || token.endsWith(QLatin1String("_main")))
            ch = tokenNumber(token.section(QLatin1Char('_'), 0, 0), "ve");
    } else if (type == QLatin1String("AudioSource") || type == QLatin1String("AudioEncoder")) {
        ch = token.isEmpty() ? fallback
                             : tokenNumber(token, type == QLatin1String("AudioSource") ? "as" : "ae");
        // The size is tested before the flag is read, since the number comes from the client's
        // token and may be beyond the last channel. A channel without sound is refused even when
        // it was chosen by the fallback.
        if (ch >= 0 && (ch >= audio.size() || !audio[ch]))
            ch = -1;
    } else if (type == QLatin1String("PTZ")) {
        ch = token.isEmpty() ? fallback : tokenNumber(token, "ptz");
        if (!m_core.ptzChannels().contains(ch))
            ch = -1;
    } else {
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:NoConfig"),
                            QStringLiteral("the camera has no configuration of that kind"));
    }
    if (ch < 0 || ch >= channels)
        return m_core.noSuchConfiguration();
    // With the encoder of channel 2 in the profile, as2 is accepted and as1 is refused. Replacing
    // a configuration by another of the same channel is allowed, for example ve2_main by ve2_sub.
    if (used >= 0 && used != ch)
        return m_core.fault(QStringLiteral("ter:Action/ter:ConfigurationConflict"),
                            QStringLiteral("the configuration belongs to another channel"), true);
    if (type == QLatin1String("VideoSource"))
        p->sourceChannel = ch;
    else if (type == QLatin1String("VideoEncoder")) {
        p->encoderChannel = ch;
        p->encoderSub = sub;
    } else if (type == QLatin1String("AudioSource"))
        p->audioSourceChannel = ch;
    else if (type == QLatin1String("AudioEncoder"))
        p->audioEncoderChannel = ch;
    else
        p->ptzChannel = ch;
    return QString();
}

QString OnvifMedia2Service::media2CreateProfile(const Call &c)
{
    const QString name = textAt(c.payload, {"Name"});
    if (name.isEmpty() || name.size() > kMaxProfileTokenChars)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("profile name"));
    if (m_core.m_madeProfiles.size() >= kMaxMadeProfiles)
        return m_core.fault(QStringLiteral("ter:Action/ter:MaxProfiles"),
                            QStringLiteral("no room for a profile"), true);
    OnvifMadeProfile made;
    made.name = name;
    // The lowest free number is taken: with profile1 and profile3 present the new one becomes
    // profile2, so the token of a deleted profile can come back. The test for an empty token makes
    // the loop run at least once.
    for (int n = 1; made.token.isEmpty() || m_core.madeProfile(made.token); ++n)
        made.token = QStringLiteral("profile%1").arg(n);
    // The new profile is still local, so a fault in any configuration leaves nothing behind in the
    // list. The order in the request matters on a camera with two channels: ve1_main followed by a
    // VideoSource without token puts both on channel 1, while the reverse order takes channel 0
    // first and then ends in a conflict.
    for (const auto &configuration : configurationsOf(c.payload)) {
        const QString fault = assign(&made, configuration.first, configuration.second);
        if (!fault.isEmpty())
            return fault;
    }
    m_core.m_madeProfiles.append(made);
    m_core.journal(QStringLiteral("media profile"), QJsonObject{{"created", made.token}, {"name", name}});
    return QStringLiteral("<tr2:CreateProfileResponse><tr2:Token>%1</tr2:Token></tr2:CreateProfileResponse>")
        .arg(xmlText(made.token));
}

QString OnvifMedia2Service::media2DeleteProfile(const Call &c)
{
    const QString token = textAt(c.payload, {"Token"});
    // The function returns straight after the removal, so the loop does not go on with indexes
    // that have shifted.
    for (int i = 0; i < m_core.m_madeProfiles.size(); ++i)
        if (m_core.m_madeProfiles[i].token == token) {
            m_core.m_madeProfiles.removeAt(i);
            m_core.journal(QStringLiteral("media profile"), QJsonObject{{"deleted", token}});
            return QStringLiteral("<tr2:DeleteProfileResponse/>");
        }
    // Reached when no made profile has the token. A fixed one gets a fault of its own, so the
    // client can tell "not allowed" from "not there".
    if (m_core.channelOfProfile(token) >= 0)
        return m_core.fault(QStringLiteral("ter:Action/ter:DeletionOfFixedProfile"),
                            QStringLiteral("the camera's own profiles cannot be deleted"), true);
    return m_core.noSuchProfile();
}

QString OnvifMedia2Service::media2AddConfiguration(const Call &c)
{
    const QString token = textAt(c.payload, {"ProfileToken"});
    OnvifMadeProfile *made = m_core.madeProfile(token);
    if (!made)
        return m_core.channelOfProfile(token) >= 0
                   ? m_core.fault(QStringLiteral("ter:Action/ter:ConfigurationConflict"),
                                  QStringLiteral("the camera's own profiles keep their configurations"), true)
                   : m_core.noSuchProfile();
    // The work is done on a copy that replaces the stored profile once each configuration has been
    // accepted. Without it, a request whose second configuration is refused would leave the first
    // one in place.
    OnvifMadeProfile changed = *made;
    const QString name = textAt(c.payload, {"Name"});
    // The name is optional here, unlike in media2CreateProfile; an empty or overlong one keeps the
    // old name and the request carries on.
    if (!name.isEmpty() && name.size() <= kMaxProfileTokenChars)
        changed.name = name;
    // The channel already in use binds the additions too. To move a profile to another channel,
    // its configurations have to be removed first, after which assign() finds no channel in use.
    for (const auto &configuration : configurationsOf(c.payload)) {
        const QString fault = assign(&changed, configuration.first, configuration.second);
        if (!fault.isEmpty())
            return fault;
    }
    *made = changed;
    m_core.journal(QStringLiteral("media profile"), QJsonObject{{"profile", token}, {"changed", true}});
    return QStringLiteral("<tr2:AddConfigurationResponse/>");
}

QString OnvifMedia2Service::media2RemoveConfiguration(const Call &c)
{
    const QString token = textAt(c.payload, {"ProfileToken"});
    OnvifMadeProfile *made = m_core.madeProfile(token);
    if (!made)
        return m_core.channelOfProfile(token) >= 0
                   ? m_core.fault(QStringLiteral("ter:Action/ter:ConfigurationConflict"),
                                  QStringLiteral("the camera's own profiles keep their configurations"), true)
                   : m_core.noSuchProfile();
    // Nothing in this loop can fail, so the stored profile is changed directly. The kind alone
    // decides and the configuration's token is not looked at. Clearing the encoder may leave its
    // sub flag as it was, because the channel of -1 is tested first wherever the flag is used to
    // pick a stream here. All rebuilds the profile from its token and name, leaving the other
    // members at their defaults.
    for (const auto &configuration : configurationsOf(c.payload)) {
        const QString &type = configuration.first;
        if (type == QLatin1String("VideoSource"))
            made->sourceChannel = -1;
        else if (type == QLatin1String("VideoEncoder"))
            made->encoderChannel = -1;
        else if (type == QLatin1String("AudioSource"))
            made->audioSourceChannel = -1;
        else if (type == QLatin1String("AudioEncoder"))
            made->audioEncoderChannel = -1;
        else if (type == QLatin1String("PTZ"))
            made->ptzChannel = -1;
        else if (type == QLatin1String("All"))
            *made = OnvifMadeProfile{made->token, made->name};
    }
    m_core.journal(QStringLiteral("media profile"), QJsonObject{{"profile", token}, {"changed", true}});
    return QStringLiteral("<tr2:RemoveConfigurationResponse/>");
}

QString OnvifMedia2Service::media2SetSynchronizationPoint(const Call &c)
{
    OnvifMadeProfile p;
    if (!profileOf(textAt(c.payload, {"ProfileToken"}), &p))
        return m_core.noSuchProfile();
    // The journal entry is the one effect of this call here; it lets a test see that the client
    // asked for a synchronization point, and for which profile.
    m_core.journal(QStringLiteral("synchronization point"), QJsonObject{{"profile", p.token}});
    return QStringLiteral("<tr2:SetSynchronizationPointResponse/>");
}

}  // namespace kxsim
