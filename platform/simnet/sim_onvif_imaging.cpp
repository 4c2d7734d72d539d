// The imaging service of the simulated ONVIF camera: the picture settings of each video source
// (brightness, colour saturation, contrast, sharpness, 0 to 100) and its focus, which moves to a
// position, by a distance or at a speed until stopped. The operation names GetStatus and Stop are
// the PTZ service's too: the address tells them apart.

#include "sim_onvif_imaging.h"

#include "sim_onvif_service.h"

#include "soap_xml.h"
#include "world_control.h"

#include <QDateTime>
#include <QJsonObject>

namespace kxsim {

using kxsoap::child;
using kxsoap::textAt;

namespace {

// The focus moves over its whole range in ten seconds at full speed.
constexpr double kFocusPerSecond = 0.1;

// Six significant digits hide the rounding noise of sums: 0.1 + 0.2 is written as 0.3, and 50
// stays 50 without a decimal point.
QString decimal(double v)
{
    return QString::number(v, 'g', 6);
}

// The name is written unescaped as the element's own name, so it has to be a plain literal from
// the code.
QString rangeXml(const char *name, double min, double max)
{
    return QStringLiteral("<tt:%1><tt:Min>%2</tt:Min><tt:Max>%3</tt:Max></tt:%1>")
        .arg(QLatin1String(name), decimal(min), decimal(max));
}

// A number of the request within [min, max]; absent leaves `value` and answers true.
bool readIn(const QDomElement &e, double min, double max, double *value)
{
    // Absent counts as valid because a settings request may name just the values it changes. A
    // caller that needs the number has to test for the element itself, as imagingMove() does.
    if (e.isNull())
        return true;
    bool ok = false;
    const double v = e.text().trimmed().toDouble(&ok);
    if (!ok || !(v >= min && v <= max))
        return false;
    *value = v;
    return true;
}

}  // namespace

QString OnvifImagingService::imagingCapabilities() const
{
    return QStringLiteral(
        "<timg:Capabilities ImageStabilization=\"false\" Presets=\"false\" "
        "AdaptablePreset=\"false\"/>");
}

// The gate of the requests that name a video source: it checks the token, finds the channel's
// state and works out where a running focus move has got to. No timer moves the focus; its
// position is computed when somebody asks, so methods should reach the state through here and not
// through m_imaging.
OnvifImagingService::ImagingState *OnvifImagingService::imagingOf(const Call &c, QString *error)
{
    const QString token = textAt(c.payload, {"VideoSourceToken"});
    // Stays 0 if the callback does not run, and then no channel number passes the check below.
    int channels = 0;
    WorldControl::instance().withDevice(m_core.m_deviceId,
                                        [&](const Device &d) { channels = d.channels.size(); });
    bool ok = token.startsWith(QLatin1String("vs"));
    // "vs2" gives 2, while "vs" alone or "vsx" clears `ok`. A token without the prefix skips the
    // parsing and gets -1.
    const int ch = ok ? token.mid(2).toInt(&ok) : -1;
    if (!ok || ch < 0 || ch >= channels) {
        *error = m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:NoSource"),
                              QStringLiteral("no such video source"));
        return nullptr;
    }
    // operator[] creates the state with its default values on first use, so the range check has to
    // come before it, or unknown tokens would add entries.
    ImagingState &s = m_imaging[ch];
    // A continuous focus move has gone on until now.
    if (s.focusSpeed != 0) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Speed is a share of full speed and the time is in milliseconds: from 0.5 at speed 1,
        // 2000 ms give 0.5 + 1 * 0.1 * 2 = 0.7; at speed -0.5, 4000 ms give 0.3. The result is
        // held within 0 and 1.
        s.focus = qBound(0.0, s.focus + s.focusSpeed * kFocusPerSecond * (now - s.moveSinceMs) / 1000.0, 1.0);
        // The time accounted for is closed off here; otherwise the next call would add the same
        // stretch again.
        s.moveSinceMs = now;
        // qBound() returns the limit itself, so the comparison with 0 and 1 is exact. Clearing the
        // speed is what makes the status turn to IDLE at the end of the range.
        if (s.focus <= 0.0 || s.focus >= 1.0)
            s.focusSpeed = 0;  // at the end of its range
    }
    return &s;
}

QString OnvifImagingService::getImagingSettings(const Call &c)
{
    QString error;
    const ImagingState *s = imagingOf(c, &error);
    if (!s)
        return error;
    // Brightness, ColorSaturation, Contrast, Focus, Sharpness: the schema's order.
    return QStringLiteral(
               "<timg:GetImagingSettingsResponse><timg:ImagingSettings><tt:Brightness>%1</tt:Brightness>"
               "<tt:ColorSaturation>%2</tt:ColorSaturation><tt:Contrast>%3</tt:Contrast><tt:Focus>"
               "<tt:AutoFocusMode>%4</tt:AutoFocusMode><tt:DefaultSpeed>1</tt:DefaultSpeed>"
               "<tt:NearLimit>0</tt:NearLimit><tt:FarLimit>1</tt:FarLimit></tt:Focus><tt:Sharpness>%5"
               "</tt:Sharpness></timg:ImagingSettings></timg:GetImagingSettingsResponse>")
        .arg(decimal(s->brightness), decimal(s->saturation), decimal(s->contrast),
             s->autoFocus ? QStringLiteral("AUTO") : QStringLiteral("MANUAL"), decimal(s->sharpness));
}

QString OnvifImagingService::setImagingSettings(const Call &c)
{
    QString error;
    ImagingState *s = imagingOf(c, &error);
    if (!s)
        return error;
    const QDomElement settings = child(c.payload, "ImagingSettings");
    // The changes are gathered in a copy and stored together at the end. With brightness 70 and
    // contrast 150, brightness is already in the copy when contrast fails, and the source keeps
    // its old values for both.
    ImagingState want = *s;
    const QString focusMode = textAt(settings, {"Focus", "AutoFocusMode"});
    const bool ok =
        readIn(child(settings, "Brightness"), 0, 100, &want.brightness) &&
        readIn(child(settings, "ColorSaturation"), 0, 100, &want.saturation) &&
        readIn(child(settings, "Contrast"), 0, 100, &want.contrast) &&
        readIn(child(settings, "Sharpness"), 0, 100, &want.sharpness) &&
        (focusMode.isEmpty() || focusMode == QLatin1String("AUTO") || focusMode == QLatin1String("MANUAL"));
    // A request without the settings element needs its own test: readIn() takes missing values as
    // valid, so `ok` alone would report success.
    if (settings.isNull() || !ok)
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:SettingsInvalid"),
                            QStringLiteral("imaging settings"));
    // Without a mode in the request the current one stays.
    if (!focusMode.isEmpty())
        want.autoFocus = focusMode == QLatin1String("AUTO");
    *s = want;
    m_core.journal(QStringLiteral("imaging"),
                   QJsonObject{{"source", textAt(c.payload, {"VideoSourceToken"})},
                               {"brightness", want.brightness},
                               {"saturation", want.saturation},
                               {"contrast", want.contrast},
                               {"sharpness", want.sharpness},
                               {"focus mode", want.autoFocus ? "AUTO" : "MANUAL"}});
    return QStringLiteral("<timg:SetImagingSettingsResponse/>");
}

QString OnvifImagingService::getPresets(const Call &c)
{
    QString error;
    // There are no presets to list, but an unknown source still has to get its fault and not an
    // empty list.
    if (!imagingOf(c, &error))
        return error;
    return QStringLiteral("<timg:GetPresetsResponse/>");
}

QString OnvifImagingService::getCurrentPreset(const Call &c)
{
    QString error;
    if (!imagingOf(c, &error))
        return error;
    return QStringLiteral("<timg:GetCurrentPresetResponse/>");
}

QString OnvifImagingService::getImagingOptions(const Call &c)
{
    QString error;
    if (!imagingOf(c, &error))
        return error;
    // The picture ranges are those setImagingSettings() enforces; a limit changed in one place has
    // to change in the other.
    return QStringLiteral("<timg:GetOptionsResponse><timg:ImagingOptions>") + rangeXml("Brightness", 0, 100) +
           rangeXml("ColorSaturation", 0, 100) + rangeXml("Contrast", 0, 100) +
           QStringLiteral(
               "<tt:Focus><tt:AutoFocusModes>AUTO</tt:AutoFocusModes><tt:AutoFocusModes>MANUAL"
               "</tt:AutoFocusModes>") +
           rangeXml("DefaultSpeed", 0, 1) + rangeXml("NearLimit", 0, 1) + rangeXml("FarLimit", 0, 1) +
           QStringLiteral("</tt:Focus>") + rangeXml("Sharpness", 0, 100) +
           QStringLiteral("</timg:ImagingOptions></timg:GetOptionsResponse>");
}

QString OnvifImagingService::getMoveOptions(const Call &c)
{
    QString error;
    if (!imagingOf(c, &error))
        return error;
    // Position, distance and continuous speed have the limits imagingMove() checks. Distance and
    // continuous speed are signed, negative towards near.
    return QStringLiteral("<timg:GetMoveOptionsResponse><timg:MoveOptions><tt:Absolute>") +
           rangeXml("Position", 0, 1) + rangeXml("Speed", 0, 1) +
           QStringLiteral("</tt:Absolute><tt:Relative>") + rangeXml("Distance", -1, 1) +
           rangeXml("Speed", 0, 1) + QStringLiteral("</tt:Relative><tt:Continuous>") +
           rangeXml("Speed", -1, 1) +
           QStringLiteral("</tt:Continuous></timg:MoveOptions></timg:GetMoveOptionsResponse>");
}

// Takes the first of Absolute, Relative and Continuous that is present and ignores the others.
// Absolute and relative moves arrive at once; a continuous one just stores its speed and start
// time, and imagingOf() does the travelling.
QString OnvifImagingService::imagingMove(const Call &c)
{
    QString error;
    ImagingState *s = imagingOf(c, &error);
    if (!s)
        return error;
    const QDomElement focus = child(c.payload, "Focus");
    const QDomElement absolute = child(focus, "Absolute");
    const QDomElement relative = child(focus, "Relative");
    const QDomElement continuous = child(focus, "Continuous");
    auto invalid = [&] {
        return m_core.fault(QStringLiteral("ter:InvalidArgVal/ter:SettingsInvalid"),
                            QStringLiteral("focus move"));
    };
    double value = 0;
    if (!absolute.isNull()) {
        // The null test is needed because readIn() accepts a missing element and would leave
        // `value` at 0, sending the focus to the near end.
        if (child(absolute, "Position").isNull() || !readIn(child(absolute, "Position"), 0, 1, &value))
            return invalid();
        s->focus = value;
        // Ends a continuous move that was under way; otherwise its travel would be added to the
        // new position at the next request.
        s->focusSpeed = 0;
    } else if (!relative.isNull()) {
        if (child(relative, "Distance").isNull() || !readIn(child(relative, "Distance"), -1, 1, &value))
            return invalid();
        // imagingOf() has already brought the position up to now, so the distance counts from
        // where a running move has got to. From 0.5, a distance of 0.8 ends at 1.0 and not at 1.3.
        s->focus = qBound(0.0, s->focus + value, 1.0);
        s->focusSpeed = 0;
    } else if (!continuous.isNull()) {
        if (child(continuous, "Speed").isNull() || !readIn(child(continuous, "Speed"), -1, 1, &value))
            return invalid();
        s->focusSpeed = value;
        // Has to be set along with the speed: with a stale start time, the next request would
        // count all the time since then as travel and throw the focus to its limit.
        s->moveSinceMs = QDateTime::currentMSecsSinceEpoch();
    } else {
        return invalid();
    }
    m_core.journal(QStringLiteral("focus"), QJsonObject{{"source", textAt(c.payload, {"VideoSourceToken"})},
                                                        {"position", s->focus},
                                                        {"speed", s->focusSpeed}});
    return QStringLiteral("<timg:MoveResponse/>");
}

QString OnvifImagingService::imagingStatus(const Call &c)
{
    QString error;
    const ImagingState *s = imagingOf(c, &error);
    if (!s)
        return error;
    // MOVING comes from the speed alone, which imagingOf() has just cleared if the range has
    // ended: a move from 0.5 at speed 1 reads IDLE with position 1 after five seconds.
    return QStringLiteral(
               "<timg:GetStatusResponse><timg:Status><tt:FocusStatus20><tt:Position>%1</tt:Position>"
               "<tt:MoveStatus>%2</tt:MoveStatus></tt:FocusStatus20></timg:Status></timg:GetStatusResponse>")
        .arg(decimal(s->focus), s->focusSpeed != 0 ? QStringLiteral("MOVING") : QStringLiteral("IDLE"));
}

QString OnvifImagingService::imagingStop(const Call &c)
{
    QString error;
    ImagingState *s = imagingOf(c, &error);
    if (!s)
        return error;
    // imagingOf() has added the travel up to this moment, so the focus stays where it is now.
    // Clearing the speed without that step would put it back to the last computed position. A stop
    // with nothing moving changes nothing.
    s->focusSpeed = 0;
    return QStringLiteral("<timg:StopResponse/>");
}

}  // namespace kxsim
