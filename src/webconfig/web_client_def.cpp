#include "webconfig/web_client_def.h"

#include <QDebug>

KXWebClientDef::KXWebClientDef()
{
    // The list holds a slot for every edition the page's script numbers; a slot whose edition this
    // installation does not know stays empty and matches no vendor name.
    m_vendors.reserve(kVendorCount);
    for (int i = 0; i < kVendorCount; ++i)
        m_vendors << QString();
    m_vendors[kNeutralClientType] = QStringLiteral("quorvane");
}

const KXWebClientDef &KXWebClientDef::instance()
{
    // Built once, on first use, from any thread.
    static const KXWebClientDef def;
    return def;
}

int KXWebClientDef::getClientType(const QString &vendor)
{
    if (vendor.isEmpty())
        return kNeutralClientType;
    const QStringList &list = instance().m_vendors;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) == vendor) {
            qDebug() << "KXWebClientDef::getClientType"
                     << "vendor:" << vendor << "Client Type:" << i;
            return i;
        }
    }
    return kNeutralClientType;
}

QString webUpgradeFileType(int pageFileType)
{
    switch (pageFileType) {
        case 4:
            return QStringLiteral("dovik ipc");
        case 5:
            return QStringLiteral("quorvane ipc");
        case 6:
            return QStringLiteral("98c");
        case 7:
            return QStringLiteral("srp6");
        default:
            return QStringLiteral("normal");
    }
}
