// The second media service of the simulated ONVIF camera, which describes every stream whatever its
// codec (the first knows no H.265): its profiles with their configurations, the encoder
// configurations, and the stream and snapshot addresses. Its names are the first service's too:
// the address tells them apart.

#include "sim_onvif_media2.h"

#include "sim_onvif_service.h"

#include "soap_xml.h"
#include "world_control.h"

namespace kxsim {

using kxsoap::textAt;
using kxsoap::xmlText;

namespace {

const char *codecName(kxmedia::Codec c)
{
    return c == kxmedia::Codec::H265 ? "H265" : "H264";
}

// Name, UseCount, Encoding, Resolution, RateControl, Multicast, Quality; GovLength and Profile as
// attributes.
QString encoder2Xml(const StreamSpec &s, int ch, bool sub, const char *element)
{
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

}  // namespace

QString OnvifMedia2Service::media2Capabilities() const
{
    int profiles = 0;
    WorldControl::instance().withDevice(m_core.m_deviceId,
                                        [&](const Device &d) { profiles = 2 * d.channels.size(); });
    return QStringLiteral(
               "<tr2:Capabilities SnapshotUri=\"true\" Rotation=\"false\" VideoSourceMode=\"false\" "
               "OSD=\"false\" "
               "TemporaryOSDText=\"false\" Mask=\"false\" SourceMask=\"false\"><tr2:ProfileCapabilities "
               "MaximumNumberOfProfiles=\"%1\" ConfigurationsSupported=\"VideoSource VideoEncoder PTZ\"/>"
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
    for (QDomElement e = c.payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == QLatin1String("Type"))
            kinds << e.text().trimmed();
    auto wanted = [&](const char *kind) {
        return kinds.contains(QLatin1String("All")) || kinds.contains(QLatin1String(kind));
    };
    QString xml = QStringLiteral("<tr2:GetProfilesResponse>");
    bool found = only.isEmpty();
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            for (bool sub : {false, true}) {
                const QString token = QStringLiteral("ch%1_%2").arg(ch).arg(sub ? "sub" : "main");
                if (!only.isEmpty() && only != token)
                    continue;
                found = true;
                const Channel &channel = d.channels[ch];
                xml += QStringLiteral("<tr2:Profiles token=\"%1\" fixed=\"true\"><tr2:Name>%2</tr2:Name>")
                           .arg(token, xmlText(channel.name + (sub ? " sub" : " main")));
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
    });
    if (!found)
        return m_core.noSuchProfile();
    return xml + QStringLiteral("</tr2:GetProfilesResponse>");
}

QString OnvifMedia2Service::media2SourceConfigurations(const Call &)
{
    QString xml = QStringLiteral("<tr2:GetVideoSourceConfigurationsResponse>");
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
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
    const int profileChannel = profile.isEmpty() ? -1 : m_core.channelOfProfile(profile, &profileSub);
    if (!profile.isEmpty() && profileChannel < 0)
        return m_core.noSuchProfile();
    QString xml = QStringLiteral("<tr2:GetVideoEncoderConfigurationsResponse>");
    int n = 0;
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            for (bool sub : {false, true}) {
                const QString own = QStringLiteral("ve%1_%2").arg(ch).arg(sub ? "sub" : "main");
                if ((!token.isEmpty() && token != own) ||
                    (profileChannel >= 0 && (profileChannel != ch || profileSub != sub)))
                    continue;
                ++n;
                xml += encoder2Xml(sub ? d.channels[ch].sub : d.channels[ch].main, ch, sub,
                                   "tr2:Configurations");
            }
    });
    if (!token.isEmpty() && n == 0)
        return m_core.noSuchConfiguration();
    return xml + QStringLiteral("</tr2:GetVideoEncoderConfigurationsResponse>");
}

QString OnvifMedia2Service::media2StreamUri(const Call &c)
{
    bool sub = false;
    const int ch = m_core.channelOfProfile(textAt(c.payload, {"ProfileToken"}), &sub);
    if (ch < 0)
        return m_core.noSuchProfile();
    return QStringLiteral(
               "<tr2:GetStreamUriResponse><tr2:Uri>rtsp://127.0.0.1:%1/ch%2/%3</tr2:Uri>"
               "</tr2:GetStreamUriResponse>")
        .arg(m_core.m_endpoints.rtspPort)
        .arg(ch)
        .arg(sub ? "sub" : "main");
}

QString OnvifMedia2Service::media2SnapshotUri(const Call &c)
{
    const int ch = m_core.channelOfProfile(textAt(c.payload, {"ProfileToken"}));
    if (ch < 0)
        return m_core.noSuchProfile();
    return QStringLiteral(
               "<tr2:GetSnapshotUriResponse><tr2:Uri>%1%2%3.jpg</tr2:Uri></tr2:GetSnapshotUriResponse>")
        .arg(m_core.base(), QLatin1String(OnvifService::kSnapshotPath))
        .arg(ch);
}

}  // namespace kxsim
