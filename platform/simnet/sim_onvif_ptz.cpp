// The PTZ service of the simulated ONVIF camera: one node and one configuration per PTZ channel,
// its position in the generic spaces (pan and tilt in [-1, 1], zoom in [0, 1]), moves of every
// kind, a home position and presets that remember where they were set. Moves are journalled.

#include "sim_onvif_ptz.h"

#include "sim_onvif_service.h"

#include "soap_xml.h"
#include "world_control.h"

#include <QJsonObject>

namespace kxsim {

using kxsoap::child;
using kxsoap::textAt;
using kxsoap::xmlText;

namespace {

const char kGeneric[] = "http://www.onvif.org/ver10/tptz/";

QString range(const char *name, double min, double max)
{
    return QStringLiteral("<tt:%1><tt:Min>%2</tt:Min><tt:Max>%3</tt:Max></tt:%1>")
        .arg(QLatin1String(name))
        .arg(min)
        .arg(max);
}

// `uri` is only the last part of the address. The upper limit is 1 on both axes, so only the lower
// one is passed.
QString space2d(const char *element, const char *uri, double min)
{
    return QStringLiteral("<tt:%1><tt:URI>%2PanTiltSpaces/%3</tt:URI>")
               .arg(QLatin1String(element), QLatin1String(kGeneric), QLatin1String(uri)) +
           range("XRange", min, 1) + range("YRange", min, 1) +
           QStringLiteral("</tt:%1>").arg(QLatin1String(element));
}

QString space1d(const char *element, const char *uri, double min)
{
    return QStringLiteral("<tt:%1><tt:URI>%2ZoomSpaces/%3</tt:URI>")
               .arg(QLatin1String(element), QLatin1String(kGeneric), QLatin1String(uri)) +
           range("XRange", min, 1) + QStringLiteral("</tt:%1>").arg(QLatin1String(element));
}

// The spaces in the schema's order: absolute, relative, continuous, speed; pan-tilt before zoom.
QString spaces()
{
    // Absolute zoom starts at 0, while relative and continuous zoom start at -1 because they can
    // also go back. The speed spaces are written out here because they have only an XRange, even
    // for pan and tilt, where space2d would add a YRange.
    return space2d("AbsolutePanTiltPositionSpace", "PositionGenericSpace", -1) +
           space1d("AbsoluteZoomPositionSpace", "PositionGenericSpace", 0) +
           space2d("RelativePanTiltTranslationSpace", "TranslationGenericSpace", -1) +
           space1d("RelativeZoomTranslationSpace", "TranslationGenericSpace", -1) +
           space2d("ContinuousPanTiltVelocitySpace", "VelocityGenericSpace", -1) +
           space1d("ContinuousZoomVelocitySpace", "VelocityGenericSpace", -1) +
           QStringLiteral("<tt:PanTiltSpeedSpace><tt:URI>%1PanTiltSpaces/GenericSpeedSpace</tt:URI>")
               .arg(QLatin1String(kGeneric)) +
           range("XRange", 0, 1) + QStringLiteral("</tt:PanTiltSpeedSpace>") +
           QStringLiteral("<tt:ZoomSpeedSpace><tt:URI>%1ZoomSpaces/ZoomGenericSpeedSpace</tt:URI>")
               .arg(QLatin1String(kGeneric)) +
           range("XRange", 0, 1) + QStringLiteral("</tt:ZoomSpeedSpace>");
}

// Six significant digits hide the rounding noise of added doubles: 0.1 + 0.2 is written as 0.3,
// not 0.30000000000000004.
QString number(double v)
{
    return QString::number(v, 'g', 6);
}

QString positionXml(const char *element, double pan, double tilt, double zoom)
{
    return QStringLiteral(
               "<%1><tt:PanTilt x=\"%2\" y=\"%3\" space=\"%5PanTiltSpaces/PositionGenericSpace\"/>"
               "<tt:Zoom x=\"%4\" space=\"%5ZoomSpaces/PositionGenericSpace\"/></%1>")
        .arg(QLatin1String(element), number(pan), number(tilt), number(zoom), QLatin1String(kGeneric));
}

// Reads the x (and y) attributes of a vector's parts; false when a given value is not a number.
bool readVector(const QDomElement &v, double *pan, double *tilt, double *zoom, bool *hasPanTilt,
                bool *hasZoom)
{
    const QDomElement pt = child(v, "PanTilt");
    const QDomElement z = child(v, "Zoom");
    bool ok = true, okX = true, okY = true, okZ = true;
    *hasPanTilt = !pt.isNull();
    *hasZoom = !z.isNull();
    // A part that is present overwrites its outputs, a missing one leaves them as the caller set
    // them; absoluteMove relies on this. Within a part, a missing attribute counts as 0.
    // Unreadable text also writes 0 but makes the result false, so callers pass local variables,
    // not the stored state.
    if (*hasPanTilt) {
        *pan = pt.attribute(QStringLiteral("x"), QStringLiteral("0")).toDouble(&okX);
        *tilt = pt.attribute(QStringLiteral("y"), QStringLiteral("0")).toDouble(&okY);
    }
    if (*hasZoom)
        *zoom = z.attribute(QStringLiteral("x"), QStringLiteral("0")).toDouble(&okZ);
    ok = okX && okY && okZ;
    return ok;
}

}  // namespace

// A fixed answer that must agree with the code: getStatus reports position and move state, and
// OnvifMadeProfiles answers the request for compatible configurations.
QString OnvifPtzService::ptzCapabilities() const
{
    return QStringLiteral(
        "<tptz:Capabilities EFlip=\"false\" Reverse=\"false\" GetCompatibleConfigurations=\"true\" "
        "MoveStatus=\"true\" StatusPosition=\"true\"/>");
}

// The channel of a call's profile, when it has PTZ; -1 with the fault text in `error`.
int OnvifPtzService::ptzChannel(const Call &c, QString *error)
{
    // A made profile is asked first, because its PTZ channel is a field of its own and may be
    // unset. The order of the tests tells the faults apart: a made profile without PTZ, a token no
    // profile has, a fixed profile whose channel lacks PTZ. Methods that take `ch` do no such
    // lookup themselves.
    const QString token = textAt(c.payload, {"ProfileToken"});
    const OnvifMadeProfile *made = m_core.madeProfile(token);
    const int ch = made ? made->ptzChannel : m_core.channelOfProfile(token);
    if (made && made->ptzChannel < 0)
        *error = m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:NoPTZProfile"),
                              QStringLiteral("no PTZ on this profile"));
    else if (ch < 0)
        *error = m_core.noSuchProfile();
    else if (!m_core.ptzChannels().contains(ch))
        *error = m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:NoPTZProfile"),
                              QStringLiteral("no PTZ on this profile"));
    else
        return ch;
    return -1;
}

// Builds the token of each PTZ channel and compares whole strings instead of parsing a number, so
// node1 can match channel 1, but node01 or a channel without PTZ gives -1.
int OnvifPtzService::ptzChannelNamed(const QString &token, const char *prefix) const
{
    for (int ch : m_core.ptzChannels())
        if (token == QLatin1String(prefix) + QString::number(ch))
            return ch;
    return -1;
}

// What the node claims is kept elsewhere: setPreset enforces the limit of 255, and setHomePosition
// makes the home movable. The arg call belongs to the first literal alone and fills both its
// places.
QString OnvifPtzService::nodeXml(int ch) const
{
    return QStringLiteral(
               "<tptz:PTZNode token=\"node%1\" FixedHomePosition=\"false\" GeoMove=\"false\">"
               "<tt:Name>node%1</tt:Name><tt:SupportedPTZSpaces>")
               .arg(ch) +
           spaces() +
           QStringLiteral(
               "</tt:SupportedPTZSpaces><tt:MaximumNumberOfPresets>255</tt:MaximumNumberOfPresets>"
               "<tt:HomeSupported>true</tt:HomeSupported></tptz:PTZNode>");
}

QString OnvifPtzService::getNodes(const Call &)
{
    QString xml = QStringLiteral("<tptz:GetNodesResponse>");
    for (int ch : m_core.ptzChannels())
        xml += nodeXml(ch);
    return xml + QStringLiteral("</tptz:GetNodesResponse>");
}

// The prefix must be the one nodeXml writes into the token, or no node would be found.
QString OnvifPtzService::getNode(const Call &c)
{
    const int ch = ptzChannelNamed(textAt(c.payload, {"NodeToken"}), "node");
    if (ch < 0)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:NoEntity"), QStringLiteral("no such node"));
    return QStringLiteral("<tptz:GetNodeResponse>") + nodeXml(ch) + QStringLiteral("</tptz:GetNodeResponse>");
}

QString OnvifPtzService::getConfigurations(const Call &)
{
    QString xml = QStringLiteral("<tptz:GetConfigurationsResponse>");
    for (int ch : m_core.ptzChannels())
        xml += ptzConfigurationXml(ch, "tptz:PTZConfiguration");
    return xml + QStringLiteral("</tptz:GetConfigurationsResponse>");
}

QString OnvifPtzService::getConfiguration(const Call &c)
{
    const int ch = ptzChannelNamed(textAt(c.payload, {"PTZConfigurationToken"}), "ptz");
    if (ch < 0)
        return m_core.noSuchConfiguration();
    return QStringLiteral("<tptz:GetConfigurationResponse>") +
           ptzConfigurationXml(ch, "tptz:PTZConfiguration") +
           QStringLiteral("</tptz:GetConfigurationResponse>");
}

// The token is only checked for existence; the options are the same for each PTZ channel.
QString OnvifPtzService::getConfigurationOptions(const Call &c)
{
    if (ptzChannelNamed(textAt(c.payload, {"ConfigurationToken"}), "ptz") < 0)
        return m_core.noSuchConfiguration();
    return QStringLiteral("<tptz:GetConfigurationOptionsResponse><tptz:PTZConfigurationOptions><tt:Spaces>") +
           spaces() +
           QStringLiteral(
               "</tt:Spaces><tt:PTZTimeout><tt:Min>PT1S</tt:Min><tt:Max>PT60S</tt:Max></tt:PTZTimeout>"
               "</tptz:PTZConfigurationOptions></tptz:GetConfigurationOptionsResponse>");
}

// One flag serves both parts, so a continuous move of zoom alone reports MOVING for pan and tilt
// as well. The arg call applies to the last literal only, not to the position text before it.
QString OnvifPtzService::getStatus(const Call &, int ch)
{
    const PtzState &s = m_ptz[ch];
    const char *move = s.moving ? "MOVING" : "IDLE";
    // Position, MoveStatus, UtcTime.
    return QStringLiteral("<tptz:GetStatusResponse><tptz:PTZStatus>") +
           positionXml("tt:Position", s.position.pan, s.position.tilt, s.position.zoom) +
           QStringLiteral(
               "<tt:MoveStatus><tt:PanTilt>%1</tt:PanTilt><tt:Zoom>%1</tt:Zoom></tt:MoveStatus>"
               "<tt:UtcTime>%2</tt:UtcTime></tptz:PTZStatus></tptz:GetStatusResponse>")
               .arg(QLatin1String(move), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}

// Common end of absolute, relative and home moves. The camera arrives at once, so moving is
// cleared, which also ends a continuous move. The bounds matter for relative moves: pan 0.8 plus
// 0.5 makes 1.3 and is stored as 1. The journal shows the bounded position, not the one asked for.
void OnvifPtzService::movedTo(int ch, const char *operation, const PtzPosition &to)
{
    PtzState &s = m_ptz[ch];
    s.position.pan = qBound(-1.0, to.pan, 1.0);
    s.position.tilt = qBound(-1.0, to.tilt, 1.0);
    s.position.zoom = qBound(0.0, to.zoom, 1.0);
    s.moving = false;
    m_core.journal(QStringLiteral("ptz"), QJsonObject{{"operation", QLatin1String(operation)},
                                                      {"channel", ch},
                                                      {"pan", s.position.pan},
                                                      {"tilt", s.position.tilt},
                                                      {"zoom", s.position.zoom}});
}

QString OnvifPtzService::absoluteMove(const Call &c, int ch)
{
    // Starts from a copy of the current position, so a request with only Zoom keeps pan and tilt,
    // and a refused one changes nothing. Values out of range are faults here, not bounded: pan 1.2
    // is refused.
    PtzPosition to = m_ptz[ch].position;
    bool pt = false, z = false;
    if (!readVector(child(c.payload, "Position"), &to.pan, &to.tilt, &to.zoom, &pt, &z) || (!pt && !z) ||
        qAbs(to.pan) > 1 || qAbs(to.tilt) > 1 || to.zoom < 0 || to.zoom > 1)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:InvalidPosition"),
                            QStringLiteral("position out of range"));
    movedTo(ch, "AbsoluteMove", to);
    return QStringLiteral("<tptz:AbsoluteMoveResponse/>");
}

QString OnvifPtzService::relativeMove(const Call &c, int ch)
{
    // The limits are the full width of each axis: 2 for pan and tilt from -1 to 1, 1 for zoom from
    // 0 to 1. A step within them that overshoots is accepted and bounded by movedTo: zoom 0.9 plus
    // 0.4 ends at 1.
    double pan = 0, tilt = 0, zoom = 0;
    bool pt = false, z = false;
    if (!readVector(child(c.payload, "Translation"), &pan, &tilt, &zoom, &pt, &z) || (!pt && !z) ||
        qAbs(pan) > 2 || qAbs(tilt) > 2 || qAbs(zoom) > 1)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:InvalidTranslation"),
                            QStringLiteral("translation out of range"));
    PtzPosition to = m_ptz[ch].position;
    to.pan += pan;
    to.tilt += tilt;
    to.zoom += zoom;
    movedTo(ch, "RelativeMove", to);
    return QStringLiteral("<tptz:RelativeMoveResponse/>");
}

// Only the moving flag changes; the position is not advanced, so the journal entry holds
// velocities, not coordinates. A velocity of all zeros clears the flag, as ptzStop does.
QString OnvifPtzService::continuousMove(const Call &c, int ch)
{
    double pan = 0, tilt = 0, zoom = 0;
    bool pt = false, z = false;
    if (!readVector(child(c.payload, "Velocity"), &pan, &tilt, &zoom, &pt, &z) || qAbs(pan) > 1 ||
        qAbs(tilt) > 1 || qAbs(zoom) > 1)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:InvalidVelocity"),
                            QStringLiteral("velocity out of range"));
    m_ptz[ch].moving = pan != 0 || tilt != 0 || zoom != 0;
    m_core.journal(
        QStringLiteral("ptz"),
        QJsonObject{
            {"operation", "ContinuousMove"}, {"channel", ch}, {"pan", pan}, {"tilt", tilt}, {"zoom", zoom}});
    return QStringLiteral("<tptz:ContinuousMoveResponse/>");
}

QString OnvifPtzService::gotoHomePosition(const Call &, int ch)
{
    // The home is handed over from the same state that movedTo changes, which works because
    // movedTo writes position and moving but not home.
    movedTo(ch, "GotoHomePosition", m_ptz[ch].home);
    return QStringLiteral("<tptz:GotoHomePositionResponse/>");
}

// The home is where the camera looks now (the node says its home is not fixed).
QString OnvifPtzService::setHomePosition(const Call &, int ch)
{
    PtzState &s = m_ptz[ch];
    // A copy, so later moves leave the home where it was set.
    s.home = s.position;
    m_core.journal(QStringLiteral("ptz"), QJsonObject{{"operation", "SetHomePosition"},
                                                      {"pan", s.home.pan},
                                                      {"tilt", s.home.tilt},
                                                      {"zoom", s.home.zoom}});
    return QStringLiteral("<tptz:SetHomePositionResponse/>");
}

// The position stays as it is, since continuousMove did not alter it. Stopping an idle camera
// succeeds too.
QString OnvifPtzService::ptzStop(const Call &, int ch)
{
    m_ptz[ch].moving = false;
    m_core.journal(QStringLiteral("ptz"), QJsonObject{{"operation", "Stop"}, {"channel", ch}});
    return QStringLiteral("<tptz:StopResponse/>");
}

// QMap walks its keys in string order, so token 10 comes before token 2. Names come from clients
// and must be escaped before they go into the XML.
QString OnvifPtzService::getPresets(const Call &, int ch)
{
    QString xml = QStringLiteral("<tptz:GetPresetsResponse>");
    const QMap<QString, PtzPreset> &presets = m_ptz[ch].presets;
    for (auto it = presets.constBegin(); it != presets.constEnd(); ++it)
        xml += QStringLiteral("<tptz:Preset token=\"%1\"><tt:Name>%2</tt:Name>")
                   .arg(xmlText(it.key()), xmlText(it.value().name)) +
               positionXml("tt:PTZPosition", it.value().position.pan, it.value().position.tilt,
                           it.value().position.zoom) +
               QStringLiteral("</tptz:Preset>");
    return xml + QStringLiteral("</tptz:GetPresetsResponse>");
}

// An empty token creates a preset, a known one is overwritten with the current position and the
// new name, and an unknown one is refused, so clients cannot choose tokens of their own.
QString OnvifPtzService::setPreset(const Call &c, int ch)
{
    PtzState &s = m_ptz[ch];
    QString token = textAt(c.payload, {"PresetToken"});
    const QString name = textAt(c.payload, {"PresetName"}).left(64);
    if (!token.isEmpty() && !s.presets.contains(token))
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:NoToken"),
                            QStringLiteral("no such preset"));
    // The limit holds for new presets only, so with 255 stored an existing one can still be
    // overwritten. The counter only goes up, so the token of a removed preset is not handed out
    // again for another place.
    if (token.isEmpty()) {
        if (s.presets.size() >= 255)
            return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:TooManyPresets"),
                                QStringLiteral("preset limit"));
        token = QString::number(s.nextPreset++);
    }
    // Without a name the preset is called after its token, such as Preset 3, even when it
    // overwrites one that had a name.
    s.presets[token] = PtzPreset{name.isEmpty() ? QStringLiteral("Preset %1").arg(token) : name, s.position};
    m_core.journal(QStringLiteral("ptz"),
                   QJsonObject{{"operation", "SetPreset"}, {"token", token}, {"name", name}});
    return QStringLiteral(
               "<tptz:SetPresetResponse><tptz:PresetToken>%1</tptz:PresetToken></tptz:SetPresetResponse>")
        .arg(xmlText(token));
}

QString OnvifPtzService::removePreset(const Call &c, int ch)
{
    const QString token = textAt(c.payload, {"PresetToken"});
    // The remove call returns the number of entries taken out, so it both tests and deletes; 0
    // means the token was unknown.
    if (!m_ptz[ch].presets.remove(token))
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:NoToken"),
                            QStringLiteral("no such preset"));
    m_core.journal(QStringLiteral("ptz"), QJsonObject{{"operation", "RemovePreset"}, {"token", token}});
    return QStringLiteral("<tptz:RemovePresetResponse/>");
}

QString OnvifPtzService::gotoPreset(const Call &c, int ch)
{
    const QString token = textAt(c.payload, {"PresetToken"});
    PtzState &s = m_ptz[ch];
    // The test must come before the lookup: operator[] on a QMap adds an entry for an unknown key,
    // which getPresets would then list.
    if (!s.presets.contains(token))
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:NoToken"),
                            QStringLiteral("no such preset"));
    // No bounds are applied, as setPreset stores only a position the camera already had. Clearing
    // moving ends a continuous move, as in movedTo, but the journal names the preset instead of
    // coordinates.
    s.position = s.presets[token].position;
    s.moving = false;
    m_core.journal(QStringLiteral("ptz"), QJsonObject{{"operation", "GotoPreset"}, {"token", token}});
    return QStringLiteral("<tptz:GotoPresetResponse/>");
}

}  // namespace kxsim
