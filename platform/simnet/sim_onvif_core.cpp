#include "sim_onvif_core.h"

#include "soap_xml.h"
#include "world_control.h"

namespace kxsim {

OnvifCore::OnvifCore(const QString &deviceId, const OnvifEndpoints &endpoints)
    : m_deviceId(deviceId), m_endpoints(endpoints)
{
}

QString OnvifCore::fault(const QString &subcode, const QString &reason, bool receiver)
{
    m_faultStatus = receiver ? 500 : 400;
    const QByteArray f = kxsoap::faultEnvelope(
        receiver ? QStringLiteral("s:Receiver") : QStringLiteral("s:Sender"), subcode, reason);
    return QString::fromUtf8(f);
}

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
    int width = 0, height = 0;
    QStringList tokens;
    WorldControl::instance().withDevice(deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch) {
            width = qMax(width, d.channels[ch].main.width);
            height = qMax(height, d.channels[ch].main.height);
            tokens << QStringLiteral("vs%1").arg(ch);
        }
    });
    auto range = [](const char *name, int min, int max) {
        return QStringLiteral("<tt:%1><tt:Min>%2</tt:Min><tt:Max>%3</tt:Max></tt:%1>")
            .arg(QLatin1String(name))
            .arg(min)
            .arg(max);
    };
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

int OnvifCore::channelOfProfile(const QString &token, bool *sub) const
{
    // A profile a client made streams what its encoder configuration names.
    for (const OnvifMadeProfile &p : m_madeProfiles)
        if (p.token == token) {
            if (sub)
                *sub = p.encoderSub;
            return p.encoderChannel;
        }
    // The camera's own profiles are "ch<N>_main" and "ch<N>_sub".
    const QStringList parts = token.split(QLatin1Char('_'));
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

OnvifMadeProfile *OnvifCore::madeProfile(const QString &token)
{
    for (OnvifMadeProfile &p : m_madeProfiles)
        if (p.token == token)
            return &p;
    return nullptr;
}

}  // namespace kxsim
