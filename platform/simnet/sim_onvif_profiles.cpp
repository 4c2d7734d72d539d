// Media profiles that clients make on the simulated ONVIF camera: creating and deleting them,
// adding and removing the configurations of the camera's channels, the configurations compatible
// with a profile, how many encoders a source guarantees, and the synchronisation point.

#include "sim_onvif_profiles.h"

#include "soap_xml.h"
#include "world_control.h"

#include <QJsonObject>

namespace kxsim {

using kxsoap::textAt;
using kxsoap::xmlText;

namespace {

// The values index kKindNames and are the template arguments of addConfiguration and
// removeConfiguration. The enum is local to this file while the templates take a plain int, so
// renumbering a kind changes the meaning of calls made from elsewhere.
enum ConfigurationKind { kSource = 0, kEncoder = 1, kPtz = 2, kAudioSource = 3, kAudioEncoder = 4 };

// Must stay in the order of ConfigurationKind. The text goes into response tags and the journal:
// kind 2 gives AddPTZConfigurationResponse.
const char *const kKindNames[] = {"VideoSource", "VideoEncoder", "PTZ", "AudioSource", "AudioEncoder"};

}  // namespace

// Lets the other methods treat both sorts of profile alike. The result is a copy, so writing to it
// changes no stored profile; a method that changes one asks m_core.madeProfile for the pointer. On
// failure `error` holds the whole fault, which callers return as it is.
bool OnvifMadeProfiles::profileOfCall(const Call &c, MadeProfile *profile, QString *error)
{
    const QString token = textAt(c.payload, {"ProfileToken"});
    if (const MadeProfile *made = m_core.madeProfile(token)) {
        *profile = *made;
        return true;
    }
    bool sub = false;
    const int ch = m_core.channelOfProfile(token, &sub);
    if (ch < 0) {
        *error = m_core.noSuchProfile();
        return false;
    }
    // Stays false when the index is past the device's channels. The initialiser below fills the
    // fields by position, so it depends on their order in the struct; the token doubles as the
    // name, and -1 marks a part the profile lacks.
    bool audio = false;
    WorldControl::instance().withDevice(
        m_core.m_deviceId, [&](const Device &d) { audio = ch < d.channels.size() && d.channels[ch].audio; });
    *profile =
        MadeProfile{token,           token,          ch, ch, sub, m_core.ptzChannels().contains(ch) ? ch : -1,
                    audio ? ch : -1, audio ? ch : -1};
    return true;
}

// A video or audio part is written only when its channel is set and within the device's channels,
// so -1 or an outdated index leaves the element out instead of reading past the list. The parts
// follow the order of the ONVIF profile type: source, audio source, encoder, audio encoder, PTZ.
QString OnvifMadeProfiles::madeProfileXml(const Device &d, const MadeProfile &p, const char *element) const
{
    // One arg call fills all places in a single pass. With chained calls, a client's token
    // containing %3 would itself be filled with the name.
    QString xml = QStringLiteral("<%1 token=\"%2\" fixed=\"false\"><tt:Name>%3</tt:Name>")
                      .arg(QLatin1String(element), xmlText(p.token), xmlText(p.name));
    if (p.sourceChannel >= 0 && p.sourceChannel < d.channels.size())
        xml += sourceConfigurationXml(d.channels[p.sourceChannel], p.sourceChannel,
                                      "tt:VideoSourceConfiguration");
    if (p.audioSourceChannel >= 0 && p.audioSourceChannel < d.channels.size())
        xml += audioSourceConfigurationXml(d.channels[p.audioSourceChannel], p.audioSourceChannel,
                                           "tt:AudioSourceConfiguration");
    if (p.encoderChannel >= 0 && p.encoderChannel < d.channels.size()) {
        const Channel &c = d.channels[p.encoderChannel];
        xml += encoderConfigurationXml(p.encoderSub ? c.sub : c.main, p.encoderChannel, p.encoderSub,
                                       "tt:VideoEncoderConfiguration");
    }
    if (p.audioEncoderChannel >= 0 && p.audioEncoderChannel < d.channels.size())
        xml += audioEncoderConfigurationXml(d.channels[p.audioEncoderChannel], p.audioEncoderChannel,
                                            "tt:AudioEncoderConfiguration");
    if (p.ptzChannel >= 0)
        xml += ptzConfigurationXml(p.ptzChannel, "tt:PTZConfiguration");
    return xml + QStringLiteral("</%1>").arg(QLatin1String(element));
}

// The checks come before anything is stored: name and lengths, then room, then the token, which is
// the client's own or made up here. The new profile is given only token and name; its other fields
// keep the defaults of the struct.
QString OnvifMadeProfiles::createProfile(const Call &c)
{
    const QString name = textAt(c.payload, {"Name"});
    QString token = textAt(c.payload, {"Token"});
    if (name.isEmpty() || name.size() > kMaxProfileTokenChars || token.size() > kMaxProfileTokenChars)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("profile name or token"));
    if (m_core.m_madeProfiles.size() >= kMaxMadeProfiles)
        return m_core.fault(QStringLiteral("ter:Action/ter:MaxNVTProfiles"),
                            QStringLiteral("no room for a profile"), true);
    if (token.isEmpty()) {
        // Takes the lowest number free among the made profiles: with profile1 and profile3 stored,
        // n = 1 gives profile1, which is taken, and n = 2 gives profile2, which ends the loop. The
        // isEmpty test starts the first round.
        for (int n = 1; token.isEmpty() || m_core.madeProfile(token); ++n)
            token = QStringLiteral("profile%1").arg(n);
    }
    // A token must be unique across made and fixed profiles, since profileOfCall looks for a made
    // one first and would hide a fixed profile of the same token.
    if (m_core.madeProfile(token) || m_core.channelOfProfile(token) >= 0)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:ProfileExists"),
                            QStringLiteral("profile exists"));
    m_core.m_madeProfiles.append(MadeProfile{token, name});
    m_core.journal(QStringLiteral("media profile"), QJsonObject{{"created", token}, {"name", name}});
    QString xml;
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        xml = madeProfileXml(d, m_core.m_madeProfiles.last(), "trt:Profile");
    });
    return QStringLiteral("<trt:CreateProfileResponse>") + xml +
           QStringLiteral("</trt:CreateProfileResponse>");
}

// A fixed profile is refused with its own fault before the search; a token that neither sort has
// falls through the loop to noSuchProfile.
QString OnvifMadeProfiles::deleteProfile(const Call &c)
{
    const QString token = textAt(c.payload, {"ProfileToken"});
    if (m_core.channelOfProfile(token) >= 0 && !m_core.madeProfile(token))
        return m_core.fault(QStringLiteral("ter:Action/ter:DeletionOfFixedProfile"),
                            QStringLiteral("the camera's own profiles cannot be deleted"), true);
    for (int i = 0; i < m_core.m_madeProfiles.size(); ++i)
        if (m_core.m_madeProfiles[i].token == token) {
            m_core.m_madeProfiles.removeAt(i);
            m_core.journal(QStringLiteral("media profile"), QJsonObject{{"deleted", token}});
            return QStringLiteral("<trt:DeleteProfileResponse/>");
        }
    return m_core.noSuchProfile();
}

// One body serves all kinds. It turns the configuration token into a channel, refuses an unknown
// one or one of another channel, then stores the channel number. Only the number is kept, not a
// copy of the configuration, so madeProfileXml shows the device's settings at the time it is
// called. Adding a kind the profile has replaces it, such as main by sub on one channel.
template <int kind>
QString OnvifMadeProfiles::addConfiguration(const Call &c)
{
    const QString token = textAt(c.payload, {"ProfileToken"});
    const QString configuration = textAt(c.payload, {"ConfigurationToken"});
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    int channels = 0;
    WorldControl::instance().withDevice(m_core.m_deviceId,
                                        [&](const Device &d) { channels = d.channels.size(); });
    int ch = -1;
    bool sub = false;
    if (kind == kSource)
        ch = tokenNumber(configuration, "vs");
    if (kind == kEncoder) {
        // The suffix names the stream: ve1_sub sets sub, and the part before the first underscore,
        // ve1, is read as channel 1. A token with neither suffix leaves ch at -1 and ends as an
        // unknown configuration.
        sub = configuration.endsWith(QLatin1String("_sub"));
        if (configuration.endsWith(QLatin1String("_main")) || sub)
            ch = tokenNumber(configuration.section(QLatin1Char('_'), 0, 0), "ve");
        bool h264 = false;
        WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
            if (ch >= 0 && ch < d.channels.size())
                h264 = (sub ? d.channels[ch].sub : d.channels[ch].main).codec == kxmedia::Codec::H264;
        });
        if (!h264)
            ch = -1;  // the first media service knows no H.265 encoder
    }
    if (kind == kPtz)
        ch = m_core.ptzChannels().contains(tokenNumber(configuration, "ptz"))
                 ? tokenNumber(configuration, "ptz")
                 : -1;
    if (kind == kAudioSource || kind == kAudioEncoder)
        ch = m_core.audioChannelOf(configuration, kind == kAudioSource ? "as" : "ae");
    // Must come before the conflict test, or an unknown token, still -1, would be reported as a
    // conflict. The loop then refuses ve1_main on a profile whose source is channel 0; to change
    // channel, a client first removes the configurations of the old one.
    if (ch < 0 || ch >= channels)
        return m_core.noSuchConfiguration();
    // Every configuration of a profile belongs to one channel.
    for (int other : {current.sourceChannel, current.encoderChannel, current.ptzChannel,
                      current.audioSourceChannel, current.audioEncoderChannel})
        if (other >= 0 && other != ch)
            return m_core.fault(QStringLiteral("ter:Action/ter:ConfigurationConflict"),
                                QStringLiteral("the configuration belongs to another channel"), true);
    // Changes go through this pointer, not through the copy in `current`. Null means a fixed
    // profile here, because profileOfCall has already accepted the token.
    MadeProfile *made = m_core.madeProfile(token);
    if (!made) {
        // The camera's own profiles keep their configurations; adding the one they have is no change.
        const bool same = (kind == kSource && current.sourceChannel == ch) ||
                          (kind == kEncoder && current.encoderChannel == ch && current.encoderSub == sub) ||
                          (kind == kPtz && current.ptzChannel == ch) ||
                          (kind == kAudioSource && current.audioSourceChannel == ch) ||
                          (kind == kAudioEncoder && current.audioEncoderChannel == ch);
        if (same)
            return QStringLiteral("<trt:Add%1ConfigurationResponse/>").arg(QLatin1String(kKindNames[kind]));
        return m_core.fault(QStringLiteral("ter:Action/ter:ConfigurationConflict"),
                            QStringLiteral("the camera's own profiles keep their configurations"), true);
    }
    if (kind == kSource)
        made->sourceChannel = ch;
    if (kind == kEncoder) {
        made->encoderChannel = ch;
        made->encoderSub = sub;
    }
    if (kind == kPtz)
        made->ptzChannel = ch;
    if (kind == kAudioSource)
        made->audioSourceChannel = ch;
    if (kind == kAudioEncoder)
        made->audioEncoderChannel = ch;
    m_core.journal(QStringLiteral("media profile"),
                   QJsonObject{{"profile", token}, {"added", configuration}, {"kind", kKindNames[kind]}});
    return QStringLiteral("<trt:Add%1ConfigurationResponse/>").arg(QLatin1String(kKindNames[kind]));
}

// Needs no configuration token, as a profile holds at most one of each kind. Setting the channel
// to -1 is the whole removal, so removing a kind that is not there succeeds too.
template <int kind>
QString OnvifMadeProfiles::removeConfiguration(const Call &c)
{
    const QString token = textAt(c.payload, {"ProfileToken"});
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    MadeProfile *made = m_core.madeProfile(token);
    if (!made)
        return m_core.fault(QStringLiteral("ter:Action/ter:ConfigurationConflict"),
                            QStringLiteral("the camera's own profiles keep their configurations"), true);
    if (kind == kSource)
        made->sourceChannel = -1;
    if (kind == kEncoder)
        made->encoderChannel = -1;
    if (kind == kPtz)
        made->ptzChannel = -1;
    if (kind == kAudioSource)
        made->audioSourceChannel = -1;
    if (kind == kAudioEncoder)
        made->audioEncoderChannel = -1;
    m_core.journal(QStringLiteral("media profile"),
                   QJsonObject{{"profile", token}, {"removed", kKindNames[kind]}});
    return QStringLiteral("<trt:Remove%1ConfigurationResponse/>").arg(QLatin1String(kKindNames[kind]));
}

// Analytics, metadata, sound output and decoding: the camera has no such configurations.
QString OnvifMadeProfiles::addOtherConfiguration(const Call &c)
{
    // The lookup serves only to give an unknown profile its own fault; a known one is told that
    // the configuration does not exist.
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    return m_core.noSuchConfiguration();
}

// Nothing of these kinds can be attached, so removal changes nothing and succeeds for a known
// profile. The tag is built from the operation's name, which lets one method answer several
// operations.
QString OnvifMadeProfiles::removeOtherConfiguration(const Call &c)
{
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    return QStringLiteral("<trt:%1Response/>").arg(c.operation);
}

// Narrows by the profile's encoder: with encoderChannel 1 only source 1 is listed, without an
// encoder the sources of all channels are.
QString OnvifMadeProfiles::getCompatibleVideoSourceConfigurations(const Call &c)
{
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    QString xml = QStringLiteral("<trt:GetCompatibleVideoSourceConfigurationsResponse>");
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            if (current.encoderChannel < 0 || current.encoderChannel == ch)
                xml += sourceConfigurationXml(d.channels[ch], ch, "trt:Configurations");
    });
    return xml + QStringLiteral("</trt:GetCompatibleVideoSourceConfigurationsResponse>");
}

// Narrows by the profile's source and lists only H.264 streams, matching what addConfiguration
// accepts. With source 0, main in H.265 and sub in H.264, the answer is the sub encoder of channel
// 0 alone.
QString OnvifMadeProfiles::getCompatibleVideoEncoderConfigurations(const Call &c)
{
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    QString xml = QStringLiteral("<trt:GetCompatibleVideoEncoderConfigurationsResponse>");
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            for (bool sub : {false, true}) {
                const StreamSpec &s = sub ? d.channels[ch].sub : d.channels[ch].main;
                if (s.codec == kxmedia::Codec::H264 &&
                    (current.sourceChannel < 0 || current.sourceChannel == ch))
                    xml += encoderConfigurationXml(s, ch, sub, "trt:Configurations");
            }
    });
    return xml + QStringLiteral("</trt:GetCompatibleVideoEncoderConfigurationsResponse>");
}

// The operation's name both picks the XML writer and forms the response tag; anything but the
// source operation is answered with encoders.
QString OnvifMadeProfiles::getCompatibleAudioConfigurations(const Call &c)
{
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    const bool sources = c.operation == QLatin1String("GetCompatibleAudioSourceConfigurations");
    // The sound of the profile's channel (any channel's while the profile names none).
    int channel = -1;
    // The last one set wins. As addConfiguration refuses a second channel, the order makes no
    // difference to a profile built with it.
    for (int ch : {current.sourceChannel, current.encoderChannel, current.audioSourceChannel,
                   current.audioEncoderChannel})
        if (ch >= 0)
            channel = ch;
    QString xml = QStringLiteral("<trt:%1Response>").arg(c.operation);
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch)
            if (channel < 0 || channel == ch)
                xml += sources ? audioSourceConfigurationXml(d.channels[ch], ch, "trt:Configurations")
                               : audioEncoderConfigurationXml(d.channels[ch], ch, "trt:Configurations");
    });
    return xml + QStringLiteral("</trt:%1Response>").arg(c.operation);
}

// A known profile gets an empty list, while an unknown one still gets the fault.
QString OnvifMadeProfiles::getCompatibleNone(const Call &c)
{
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    return QStringLiteral("<trt:%1Response/>").arg(c.operation);
}

// Walks the PTZ channels only and narrows them by the profile's source. The tptz prefix is used
// because this operation belongs to the PTZ service.
QString OnvifMadeProfiles::getCompatiblePtzConfigurations(const Call &c)
{
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    QString xml = QStringLiteral("<tptz:GetCompatibleConfigurationsResponse>");
    for (int ch : m_core.ptzChannels())
        if (current.sourceChannel < 0 || current.sourceChannel == ch)
            xml += ptzConfigurationXml(ch, "tptz:PTZConfiguration");
    return xml + QStringLiteral("</tptz:GetCompatibleConfigurationsResponse>");
}

// Per video source: its streams can all run at once.
QString OnvifMadeProfiles::getGuaranteedEncoders(const Call &c)
{
    const int ch = tokenNumber(textAt(c.payload, {"ConfigurationToken"}), "vs");
    // Both streams count in the total, only H.264 ones in h264: main in H.265 and sub in H.264
    // give 2 and 1.
    int h264 = 0, total = 0;
    bool found = false;
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        if (ch < 0 || ch >= d.channels.size())
            return;
        found = true;
        for (const StreamSpec *s : {&d.channels[ch].main, &d.channels[ch].sub}) {
            ++total;
            h264 += s->codec == kxmedia::Codec::H264 ? 1 : 0;
        }
    });
    if (!found)
        return m_core.noSuchConfiguration();
    // TotalNumber, JPEG, H264, MPEG4: the schema's order.
    return QStringLiteral(
               "<trt:GetGuaranteedNumberOfVideoEncoderInstancesResponse><trt:TotalNumber>%1</trt:TotalNumber>"
               "<trt:H264>%2</trt:H264></trt:GetGuaranteedNumberOfVideoEncoderInstancesResponse>")
        .arg(total)
        .arg(h264);
}

// No stream is touched here: the profile is checked and the request is written to the journal.
QString OnvifMadeProfiles::setSynchronizationPoint(const Call &c)
{
    MadeProfile current;
    QString error;
    if (!profileOfCall(c, &current, &error))
        return error;
    m_core.journal(QStringLiteral("synchronization point"), QJsonObject{{"profile", current.token}});
    return QStringLiteral("<trt:SetSynchronizationPointResponse/>");
}

// The template bodies are in this file, so other files can link only to the kinds instantiated
// here; a further kind used elsewhere needs its own line.
template QString OnvifMadeProfiles::addConfiguration<kSource>(const Call &);
template QString OnvifMadeProfiles::addConfiguration<kEncoder>(const Call &);
template QString OnvifMadeProfiles::addConfiguration<kPtz>(const Call &);
template QString OnvifMadeProfiles::removeConfiguration<kSource>(const Call &);
template QString OnvifMadeProfiles::removeConfiguration<kEncoder>(const Call &);
template QString OnvifMadeProfiles::removeConfiguration<kPtz>(const Call &);

}  // namespace kxsim
