// The media service of the simulated ONVIF camera (the first media service, the one every Profile
// S client speaks): profiles with their source and encoder configurations, the options of those,
// the stream and snapshot addresses, and the snapshot itself.

#include "sim_onvif_service.h"

#include "soap_xml.h"
#include "still_picture.h"
#include "world_control.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>

#include <cstring>

namespace kxsim {

using kxsoap::textAt;
using kxsoap::xmlText;

namespace {

// Describes a device's channels to clients of the first media service, reading them through
// withDevice() when a request comes in, so the answers follow the device's present state. Each
// channel appears as two fixed profiles, main and sub, followed by the profiles clients have made.
// Their parts carry tokens built from the channel number, such as vs0, ve0_main, as0, ae0 and
// ptz0, and later requests name a part by its token, so the code that writes tokens and the code
// that looks them up must agree. One set of XML builders serves profiles, lists and single
// lookups; the caller passes the element name.
const char *streamName(bool sub)
{
    return sub ? "sub" : "main";
}

// The first media service knows JPEG, MPEG4 and H264 only: an H.265 stream has no encoder
// configuration there (its picture is still described by the source).
bool describedInMedia1(const StreamSpec &s)
{
    return s.codec == kxmedia::Codec::H264;
}

// Channel 0 gives ve0_main and ve0_sub. encoderConfigurationXml() writes the same form out by
// itself, so a change here has to be made there too, or lookups by token would fail.
QString encoderToken(int ch, bool sub)
{
    return QStringLiteral("ve%1_%2").arg(ch).arg(QLatin1String(streamName(sub)));
}

// An encoder configuration of the first media service.
struct Encoder {
    // A copy, so the list can still be used after withDevice() has returned.
    StreamSpec stream;
    int ch = 0;
    bool sub = false;
    QString token;
};

// The device's encoder configurations, channel by channel, main stream before sub stream.
QVector<Encoder> encodersOf(const QString &deviceId)
{
    // Stays empty if the device is not found or has no H.264 stream; the list request then gives
    // an empty answer and the single lookups a fault.
    QVector<Encoder> encoders;
    WorldControl::instance().withDevice(deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            for (bool sub : {false, true}) {
                const StreamSpec &s = sub ? d.channels[ch].sub : d.channels[ch].main;
                // Leaving a stream out here hides it from the encoder list, the single lookup and
                // the options alike, which keeps the three in agreement.
                if (describedInMedia1(s))
                    encoders << Encoder{s, ch, sub, encoderToken(ch, sub)};
            }
    });
    return encoders;
}

// The answer of GetStreamUri and GetSnapshotUri: an address valid for as long as the camera runs.
QString mediaUriAnswer(const char *element, const QString &uri)
{
    // Both values are filled in by one arg() call, which does not look for markers in the text it
    // inserts, so a percent sign in the address stays as it is. The address is escaped because it
    // becomes element text.
    return QStringLiteral(
               "<trt:%1><trt:MediaUri><tt:Uri>%2</tt:Uri>"
               "<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>"
               "<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot>"
               "<tt:Timeout>PT0S</tt:Timeout></trt:MediaUri></trt:%1>")
        .arg(QLatin1String(element), xmlText(uri));
}

}  // namespace

QString sourceConfigurationXml(const Channel &c, int ch, const char *element)
{
    // The configuration and the source it points to share the token vs and channel number. The
    // bounds are the whole main picture, also when a sub profile carries the configuration. The
    // use count of 2 stands for the channel's two fixed profiles.
    return QStringLiteral(
               "<%1 token=\"vs%2\"><tt:Name>%3</tt:Name><tt:UseCount>2</tt:UseCount><tt:SourceToken>vs%2"
               "</tt:SourceToken><tt:Bounds x=\"0\" y=\"0\" width=\"%4\" height=\"%5\"/></%1>")
        .arg(QLatin1String(element))
        .arg(ch)
        .arg(xmlText(c.name))
        .arg(c.main.width)
        .arg(c.main.height);
}

// Name, UseCount, Encoding, Resolution, Quality, RateControl, H264, Multicast, SessionTimeout.
QString encoderConfigurationXml(const StreamSpec &s, int ch, bool sub, const char *element)
{
    // The encoding is written as H264 without a look at the codec, so callers have to pass H.264
    // streams: profileXml() tests for it and the others take their streams from encodersOf(). The
    // frame rate also fills the GOP length, which announces one key frame a second: 25 for 25
    // frames a second.
    return QStringLiteral(
               "<%1 token=\"ve%2_%3\"><tt:Name>ve%2_%3</tt:Name><tt:UseCount>1</tt:UseCount>"
               "<tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>%4</tt:Width><tt:Height>%5"
               "</tt:Height></tt:Resolution><tt:Quality>5</tt:Quality><tt:RateControl><tt:FrameRateLimit>%6"
               "</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>%7"
               "</tt:BitrateLimit></tt:RateControl><tt:H264><tt:GovLength>%6</tt:GovLength><tt:H264Profile>"
               "Main</tt:H264Profile></tt:H264><tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type>"
               "<tt:IPv4Address>0.0.0.0</tt:IPv4Address></tt:Address><tt:Port>0</tt:Port><tt:TTL>1</tt:TTL>"
               "<tt:AutoStart>false</tt:AutoStart></tt:Multicast><tt:SessionTimeout>PT60S</tt:SessionTimeout>"
               "</%1>")
        .arg(QLatin1String(element))
        .arg(ch)
        .arg(QLatin1String(streamName(sub)))
        .arg(s.width)
        .arg(s.height)
        .arg(s.fps)
        .arg(s.kbps);
}

QString audioSourceConfigurationXml(const Channel &c, int ch, const char *element)
{
    // A channel without sound gives an empty string, so lists and profiles can append the result
    // without testing for it.
    if (!c.audio)
        return QString();
    return QStringLiteral(
               "<%1 token=\"as%2\"><tt:Name>as%2</tt:Name><tt:UseCount>2</tt:UseCount><tt:SourceToken>as%2"
               "</tt:SourceToken></%1>")
        .arg(QLatin1String(element))
        .arg(ch);
}

// Name, UseCount, Encoding, Bitrate, SampleRate, Multicast, SessionTimeout (the second media
// service: Name, UseCount, Encoding by its RTP name, Bitrate, SampleRate).
QString audioEncoderConfigurationXml(const Channel &c, int ch, const char *element, bool media2)
{
    if (!c.audio)
        return QString();
    const bool aac = c.audioCodec == kxmedia::Codec::Aac;
    // G.711 has 8 bits a sample, so 8000 samples a second give 8000 * 8 / 1000 = 64 kbit/s. AAC is
    // announced at a fixed 32, whatever its sample rate.
    const int kbps = aac ? 32 : c.audioRate * 8 / 1000;
    // The first media service has one name, G711, for both laws; anything that is not AAC is
    // announced as such.
    const char *encoding = aac ? "AAC" : "G711";
    // The second service tells the two laws apart: G711U becomes PCMU, and the remaining case
    // PCMA.
    if (media2)
        encoding = aac ? "MPEG4-GENERIC" : c.audioCodec == kxmedia::Codec::G711U ? "PCMU" : "PCMA";
    QString xml = QStringLiteral(
                      "<%1 token=\"ae%2\"><tt:Name>ae%2</tt:Name><tt:UseCount>2</tt:UseCount>"
                      "<tt:Encoding>%3</tt:Encoding>")
                      .arg(QLatin1String(element))
                      .arg(ch)
                      .arg(QLatin1String(encoding));
    // Both forms give the bitrate in kbit/s and the sample rate in kHz, so 8000 is written as 8.
    // The integer division drops fractions: 44100 would become 44.
    if (!media2)
        xml += QStringLiteral(
                   "<tt:Bitrate>%1</tt:Bitrate><tt:SampleRate>%2</tt:SampleRate>"
                   "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>0.0.0.0"
                   "</tt:IPv4Address></tt:Address><tt:Port>0</tt:Port><tt:TTL>1</tt:TTL>"
                   "<tt:AutoStart>false</tt:AutoStart></tt:Multicast>"
                   "<tt:SessionTimeout>PT60S</tt:SessionTimeout>")
                   .arg(kbps)
                   .arg(c.audioRate / 1000);
    else
        xml += QStringLiteral("<tt:Bitrate>%1</tt:Bitrate><tt:SampleRate>%2</tt:SampleRate>")
                   .arg(kbps)
                   .arg(c.audioRate / 1000);
    return xml + QStringLiteral("</%1>").arg(QLatin1String(element));
}

// Name, UseCount, NodeToken, the default spaces, speed and timeout, limits.
QString ptzConfigurationXml(int ch, const char *element)
{
    // Token, name and node take the channel number, so channel 1 has ptz1 on node1. Pan and tilt
    // run from -1 to 1 and zoom from 0 to 1, in the generic spaces.
    return QStringLiteral(
               "<%1 token=\"ptz%2\"><tt:Name>ptz%2</tt:Name><tt:UseCount>2</tt:UseCount><tt:NodeToken>node%2"
               "</tt:NodeToken><tt:DefaultAbsolutePantTiltPositionSpace>http://www.onvif.org/ver10/tptz/"
               "PanTiltSpaces/PositionGenericSpace</tt:DefaultAbsolutePantTiltPositionSpace>"
               "<tt:DefaultAbsoluteZoomPositionSpace>http://www.onvif.org/ver10/tptz/ZoomSpaces/"
               "PositionGenericSpace</tt:DefaultAbsoluteZoomPositionSpace>"
               "<tt:DefaultRelativePanTiltTranslationSpace>http://www.onvif.org/ver10/tptz/PanTiltSpaces/"
               "TranslationGenericSpace</tt:DefaultRelativePanTiltTranslationSpace>"
               "<tt:DefaultRelativeZoomTranslationSpace>http://www.onvif.org/ver10/tptz/ZoomSpaces/"
               "TranslationGenericSpace</tt:DefaultRelativeZoomTranslationSpace>"
               "<tt:DefaultContinuousPanTiltVelocitySpace>http://www.onvif.org/ver10/tptz/PanTiltSpaces/"
               "VelocityGenericSpace</tt:DefaultContinuousPanTiltVelocitySpace>"
               "<tt:DefaultContinuousZoomVelocitySpace>http://www.onvif.org/ver10/tptz/ZoomSpaces/"
               "VelocityGenericSpace</tt:DefaultContinuousZoomVelocitySpace><tt:DefaultPTZSpeed>"
               "<tt:PanTilt x=\"1\" y=\"1\"/><tt:Zoom "
               "x=\"1\"/></tt:DefaultPTZSpeed><tt:DefaultPTZTimeout>PT10S"
               "</tt:DefaultPTZTimeout><tt:PanTiltLimits><tt:Range><tt:URI>http://www.onvif.org/ver10/tptz/"
               "PanTiltSpaces/PositionGenericSpace</tt:URI><tt:XRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max>"
               "</tt:XRange><tt:YRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:YRange></tt:Range>"
               "</tt:PanTiltLimits><tt:ZoomLimits><tt:Range><tt:URI>http://www.onvif.org/ver10/tptz/"
               "ZoomSpaces/"
               "PositionGenericSpace</tt:URI><tt:XRange><tt:Min>0</tt:Min><tt:Max>1</tt:Max></tt:XRange>"
               "</tt:Range></tt:ZoomLimits></%1>")
        .arg(QLatin1String(element))
        .arg(ch);
}

// The number of profiles is two for each channel, the fixed ones, and eight more: a camera with
// four channels announces 2 * 4 + 8 = 16. It stays 0 if the device is not found.
QString OnvifService::mediaCapabilities() const
{
    int profiles = 0;
    WorldControl::instance().withDevice(m_deviceId,
                                        [&](const Device &d) { profiles = 2 * d.channels.size() + 8; });
    return QStringLiteral(
               "<trt:Capabilities SnapshotUri=\"true\" Rotation=\"false\" VideoSourceMode=\"false\" "
               "OSD=\"false\">"
               "<trt:ProfileCapabilities MaximumNumberOfProfiles=\"%1\"/><trt:StreamingCapabilities "
               "RTPMulticast=\"false\" RTP_TCP=\"true\" RTP_RTSP_TCP=\"true\" NonAggregateControl=\"false\" "
               "NoRTSPStreaming=\"false\"/></trt:Capabilities>")
        .arg(profiles);
}

// Name, VideoSourceConfiguration, AudioSourceConfiguration, VideoEncoderConfiguration,
// AudioEncoderConfiguration, PTZConfiguration: the schema's order.
QString OnvifService::profileXml(const Device &d, int ch, bool sub, const char *element) const
{
    // The index is used unchecked, so `ch` has to be a channel of this device; getProfiles() loops
    // over them and getProfile() takes it from channelOfProfile().
    const Channel &c = d.channels[ch];
    const StreamSpec &s = sub ? c.sub : c.main;
    // The element name is %4 although it comes first in the text, because arg() fills the lowest
    // marker left: the channel, then the stream name, then the profile name and element together.
    QString xml = QStringLiteral("<%4 token=\"ch%1_%2\" fixed=\"true\"><tt:Name>%3</tt:Name>")
                      .arg(ch)
                      .arg(QLatin1String(streamName(sub)))
                      .arg(xmlText(c.name + (sub ? " sub" : " main")), QLatin1String(element));
    xml += sourceConfigurationXml(c, ch, "tt:VideoSourceConfiguration");
    xml += audioSourceConfigurationXml(c, ch, "tt:AudioSourceConfiguration");
    // The profile of an H.265 stream goes without an encoder configuration but keeps its source,
    // sound and PTZ parts.
    if (describedInMedia1(s))
        xml += encoderConfigurationXml(s, ch, sub, "tt:VideoEncoderConfiguration");
    xml += audioEncoderConfigurationXml(c, ch, "tt:AudioEncoderConfiguration");
    // Fixed cameras leave this part out, which tells a client that the profile has no movement to
    // offer.
    if (c.ptz)
        xml += ptzConfigurationXml(ch, "tt:PTZConfiguration");
    return xml + QStringLiteral("</%1>").arg(QLatin1String(element));
}

QString OnvifService::getProfiles(const Call &)
{
    QString xml = QStringLiteral("<trt:GetProfilesResponse>");
    // The fixed profiles come first, channel by channel with main before sub, and the made ones
    // follow in the order they are stored.
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            for (bool sub : {false, true})
                xml += profileXml(d, ch, sub);
        for (const MadeProfile &p : m_madeProfiles)
            xml += m_profiles.madeProfileXml(d, p, "trt:Profiles");
    });
    return xml + QStringLiteral("</trt:GetProfilesResponse>");
}

QString OnvifService::getProfile(const Call &c)
{
    const QString token = textAt(c.payload, {"ProfileToken"});
    QString xml;
    // Made profiles are looked up first; any other token has to name a fixed profile, such as
    // ch0_sub.
    if (const MadeProfile *made = madeProfile(token)) {
        WorldControl::instance().withDevice(
            m_deviceId, [&](const Device &d) { xml = m_profiles.madeProfileXml(d, *made, "trt:Profile"); });
    } else {
        bool sub = false;
        const int ch = channelOfProfile(token, &sub);
        // Returning before withDevice() matters, since profileXml() would index the channels with
        // the negative number.
        if (ch < 0)
            return noSuchProfile();
        WorldControl::instance().withDevice(
            m_deviceId, [&](const Device &d) { xml = profileXml(d, ch, sub, "trt:Profile"); });
    }
    return QStringLiteral("<trt:GetProfileResponse>") + xml + QStringLiteral("</trt:GetProfileResponse>");
}

// The microphones of the channels with sound, and their configurations and encoders as the
// profiles and the RTSP streams carry them.
QString OnvifService::getAudioSources(const Call &)
{
    QString xml = QStringLiteral("<trt:GetAudioSourcesResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // Tokens keep the channel number and not a running count: with sound on channels 0 and 2
        // the list holds as0 and as2, so a token still leads straight to its channel.
        for (int ch = 0; ch < d.channels.size(); ++ch)
            if (d.channels[ch].audio)
                xml += QStringLiteral(
                           "<trt:AudioSources token=\"as%1\"><tt:Channels>1</tt:Channels>"
                           "</trt:AudioSources>")
                           .arg(ch);
    });
    return xml + QStringLiteral("</trt:GetAudioSourcesResponse>");
}

QString OnvifService::getAudioSourceConfigurations(const Call &)
{
    QString xml = QStringLiteral("<trt:GetAudioSourceConfigurationsResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // Channels without sound need no test, since the builder returns an empty string for them.
        for (int ch = 0; ch < d.channels.size(); ++ch)
            xml += audioSourceConfigurationXml(d.channels[ch], ch, "trt:Configurations");
    });
    return xml + QStringLiteral("</trt:GetAudioSourceConfigurationsResponse>");
}

QString OnvifService::getAudioEncoderConfigurations(const Call &)
{
    QString xml = QStringLiteral("<trt:GetAudioEncoderConfigurationsResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            xml += audioEncoderConfigurationXml(d.channels[ch], ch, "trt:Configurations");
    });
    return xml + QStringLiteral("</trt:GetAudioEncoderConfigurationsResponse>");
}

QString OnvifService::getAudioSourceConfiguration(const Call &c)
{
    // The prefix decides which kind of token is accepted: as for a source, ae for an encoder. A
    // negative answer has to stop the request here, because the number is used as an index below.
    const int ch = audioChannelOf(textAt(c.payload, {"ConfigurationToken"}), "as");
    if (ch < 0)
        return noSuchConfiguration();
    QString xml;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        xml = audioSourceConfigurationXml(d.channels[ch], ch, "trt:Configuration");
    });
    return QStringLiteral("<trt:GetAudioSourceConfigurationResponse>") + xml +
           QStringLiteral("</trt:GetAudioSourceConfigurationResponse>");
}

QString OnvifService::getAudioEncoderConfiguration(const Call &c)
{
    // The same lookup as for the source, with the encoder's prefix, so a source token such as as0
    // is not taken for an encoder's.
    const int ch = audioChannelOf(textAt(c.payload, {"ConfigurationToken"}), "ae");
    if (ch < 0)
        return noSuchConfiguration();
    QString xml;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        xml = audioEncoderConfigurationXml(d.channels[ch], ch, "trt:Configuration");
    });
    return QStringLiteral("<trt:GetAudioEncoderConfigurationResponse>") + xml +
           QStringLiteral("</trt:GetAudioEncoderConfigurationResponse>");
}

QString OnvifService::getAudioSourceConfigurationOptions(const Call &c)
{
    return audioSourceOptionsAnswer(c, false);
}

QString OnvifService::getAudioEncoderConfigurationOptions(const Call &c)
{
    return audioEncoderOptionsAnswer(c, false);
}

QString OnvifService::setAudioSourceConfiguration(const Call &c)
{
    // Source and encoder settings share one implementation; the two calls differ in the first
    // flag, false for the source and true for the encoder, and in the name of the response.
    return setAudioConfiguration(child(c.payload, "Configuration"), false, false,
                                 QStringLiteral("trt:SetAudioSourceConfigurationResponse"));
}

QString OnvifService::setAudioEncoderConfiguration(const Call &c)
{
    return setAudioConfiguration(child(c.payload, "Configuration"), true, false,
                                 QStringLiteral("trt:SetAudioEncoderConfigurationResponse"));
}

QString OnvifService::getVideoSources(const Call &)
{
    QString xml = QStringLiteral("<trt:GetVideoSourcesResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // Rate and size are those of the main stream, whatever its codec, so a channel with an
        // H.265 main stream is still listed as a source.
        for (int ch = 0; ch < d.channels.size(); ++ch)
            xml += QStringLiteral(
                       "<trt:VideoSources token=\"vs%1\"><tt:Framerate>%2</tt:Framerate><tt:Resolution>"
                       "<tt:Width>%3</tt:Width><tt:Height>%4</tt:Height></tt:Resolution></trt:VideoSources>")
                       .arg(ch)
                       .arg(d.channels[ch].main.fps)
                       .arg(d.channels[ch].main.width)
                       .arg(d.channels[ch].main.height);
    });
    return xml + QStringLiteral("</trt:GetVideoSourcesResponse>");
}

QString OnvifService::getVideoSourceConfigurations(const Call &)
{
    QString xml = QStringLiteral("<trt:GetVideoSourceConfigurationsResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            xml += sourceConfigurationXml(d.channels[ch], ch, "trt:Configurations");
    });
    return xml + QStringLiteral("</trt:GetVideoSourceConfigurationsResponse>");
}

QString OnvifService::getVideoSourceConfiguration(const Call &c)
{
    const QString token = textAt(c.payload, {"ConfigurationToken"});
    QString xml;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // The token is compared with the ones the camera hands out and not parsed, so vs1 matches
        // channel 1 while vs01 matches nothing.
        for (int ch = 0; ch < d.channels.size(); ++ch)
            if (token == QStringLiteral("vs%1").arg(ch))
                xml = sourceConfigurationXml(d.channels[ch], ch, "trt:Configuration");
    });
    // Empty means that no channel had this token, or that the device was not found; both end in
    // the same fault.
    if (xml.isEmpty())
        return noSuchConfiguration();
    return QStringLiteral("<trt:GetVideoSourceConfigurationResponse>") + xml +
           QStringLiteral("</trt:GetVideoSourceConfigurationResponse>");
}

QString OnvifService::getVideoSourceConfigurationOptions(const Call &)
{
    // The request is not read: the bounds are given for the device, whichever configuration or
    // profile was named.
    return QStringLiteral("<trt:GetVideoSourceConfigurationOptionsResponse><trt:Options>") +
           videoSourceBoundsXml(m_deviceId) +
           QStringLiteral("</trt:Options></trt:GetVideoSourceConfigurationOptionsResponse>");
}

QString OnvifService::getVideoEncoderConfigurations(const Call &)
{
    QString xml = QStringLiteral("<trt:GetVideoEncoderConfigurationsResponse>");
    // encodersOf() returns copies, so the XML is written after withDevice() has finished.
    for (const Encoder &e : encodersOf(m_deviceId))
        xml += encoderConfigurationXml(e.stream, e.ch, e.sub, "trt:Configurations");
    return xml + QStringLiteral("</trt:GetVideoEncoderConfigurationsResponse>");
}

QString OnvifService::getVideoEncoderConfiguration(const Call &c)
{
    const QString token = textAt(c.payload, {"ConfigurationToken"});
    // The token of an H.265 stream is not in this list, so asking for it ends in the fault below
    // like an unknown token.
    for (const Encoder &e : encodersOf(m_deviceId))
        if (e.token == token)
            return QStringLiteral("<trt:GetVideoEncoderConfigurationResponse>") +
                   encoderConfigurationXml(e.stream, e.ch, e.sub, "trt:Configuration") +
                   QStringLiteral("</trt:GetVideoEncoderConfigurationResponse>");
    return noSuchConfiguration();
}

QString OnvifService::getVideoEncoderConfigurationOptions(const Call &c)
{
    // The options of one configuration (or of a profile's), else of all the camera's H.264 streams.
    QString token = textAt(c.payload, {"ConfigurationToken"});
    const QString profile = textAt(c.payload, {"ProfileToken"});
    // The profile counts when no configuration token is given; if both are sent, the configuration
    // token wins and the profile is not checked.
    if (token.isEmpty() && !profile.isEmpty()) {
        bool sub = false;
        const int ch = channelOfProfile(profile, &sub);
        if (ch < 0)
            return noSuchProfile();
        // The token is formed without looking at the codec. If the profile's stream is H.265, the
        // filter below finds no match and the request ends in a fault.
        token = encoderToken(ch, sub);
    }
    QVector<StreamSpec> streams;
    // An empty token lets all streams through, which is the case of a request naming neither a
    // configuration nor a profile.
    for (const Encoder &e : encodersOf(m_deviceId))
        if (token.isEmpty() || e.token == token)
            streams << e.stream;
    if (streams.isEmpty())
        return noSuchConfiguration();
    // Starting at 1 keeps the upper limit from falling below the minimum of 1 written in the
    // ranges.
    int maxFps = 1;
    QString resolutions;
    for (const StreamSpec &s : streams) {
        // The highest rate of the chosen streams is the limit for both frame rate and GOP length:
        // streams of 25 and 15 frames a second give a range of 1 to 25.
        maxFps = qMax(maxFps, s.fps);
        resolutions += QStringLiteral(
                           "<tt:ResolutionsAvailable><tt:Width>%1</tt:Width><tt:Height>%2</tt:Height>"
                           "</tt:ResolutionsAvailable>")
                           .arg(s.width)
                           .arg(s.height);
    }
    // QualityRange, then H264: ResolutionsAvailable, GovLengthRange, FrameRateRange,
    // EncodingIntervalRange, H264ProfilesSupported.
    return QStringLiteral(
               "<trt:GetVideoEncoderConfigurationOptionsResponse><trt:Options><tt:QualityRange><tt:Min>0</"
               "tt:Min>"
               "<tt:Max>10</tt:Max></tt:QualityRange><tt:H264>%1<tt:GovLengthRange><tt:Min>1</tt:Min><tt:Max>"
               "%2</tt:Max></tt:GovLengthRange><tt:FrameRateRange><tt:Min>1</tt:Min><tt:Max>%2</tt:Max>"
               "</tt:FrameRateRange><tt:EncodingIntervalRange><tt:Min>1</tt:Min><tt:Max>1</tt:Max>"
               "</tt:EncodingIntervalRange><tt:H264ProfilesSupported>Main</tt:H264ProfilesSupported></"
               "tt:H264>"
               "</trt:Options></trt:GetVideoEncoderConfigurationOptionsResponse>")
        .arg(resolutions)
        .arg(maxFps);
}

QString OnvifService::getStreamUri(const Call &c)
{
    bool sub = false, known = false;
    // `known` separates two failures: a profile that exists but has no stream to give, and a token
    // that names no profile. Each gets its own fault, so a client can tell an incomplete profile
    // from a wrong token.
    const int ch = streamChannelOf(textAt(c.payload, {"ProfileToken"}), &sub, &known);
    if (ch < 0)
        return known ? fault(QStringLiteral("ter:Action/ter:IncompleteConfiguration"),
                             QStringLiteral("the profile has nothing to stream"), true)
                     : noSuchProfile();
    // The path is the channel and the stream name, for example ch0/sub, on the RTSP port of this
    // camera's endpoints.
    return mediaUriAnswer("GetStreamUriResponse", QStringLiteral("rtsp://127.0.0.1:%1/ch%2/%3")
                                                      .arg(m_endpoints.rtspPort)
                                                      .arg(ch)
                                                      .arg(QLatin1String(streamName(sub))));
}

QString OnvifService::getSnapshotUri(const Call &c)
{
    // The stream is not asked for, since a channel has one snapshot: its main and sub profiles get
    // the same address.
    const int ch = channelOfProfile(textAt(c.payload, {"ProfileToken"}));
    if (ch < 0)
        return noSuchProfile();
    return mediaUriAnswer("GetSnapshotUriResponse",
                          QStringLiteral("%1%2%3.jpg").arg(base(), QLatin1String(kSnapshotPath)).arg(ch));
}

QByteArray OnvifService::snapshot(const QByteArray &target, int *status)
{
    bool ok = false;
    // Cuts the path off by its length and reads the number before the first dot, so a rest of
    // "3.jpg" gives channel 3. The caller has to make sure that the target starts with the path;
    // an empty or non-numeric rest clears `ok`.
    const int ch = target.mid(int(strlen(kSnapshotPath))).split('.').value(0).toInt(&ok);
    QString label;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // A channel that is offline has no picture either, just like one that does not exist.
        if (ok && ch >= 0 && ch < d.channels.size() && d.channels[ch].online)
            label = d.name + QLatin1Char(' ') + d.channels[ch].name;
    });
    // The label doubles as the sign of success: a filled one holds at least the space between the
    // two names, so empty means the channel was not found. The status is written in this case
    // alone; on success it keeps the value the caller gave it.
    if (label.isEmpty()) {
        *status = 404;
        return QByteArray();
    }
    const QImage img = kxmedia::stillPicture(label, QColor(40, 90, 60));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, because a buffer has no file name from which QImage could derive
    // it.
    img.save(&buffer, "JPG");
    // Reached for a channel that was found and online, so refused requests leave no entry in the
    // journal.
    journal(QStringLiteral("snapshot"), QJsonObject{{"channel", ch}});
    return jpeg;
}

}  // namespace kxsim
