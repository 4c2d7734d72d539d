// The two small lookups of the configuration page: the client type that the page's script knows an
// edition by, and the firmware file type text of a device upgrade request.
#pragma once

#include <QString>
#include <QStringList>

class KXWebClientDef {
public:
    // Position of the neutral edition in the vendor list, and the answer for a name not in it.
    static constexpr int kNeutralClientType = 23;
    // The length of the vendor list the page's script numbers editions by.
    static constexpr int kVendorCount = 292;

    static const KXWebClientDef &instance();
    // Client type of an edition's vendor name: its position in the vendor list, compared in full
    // and case-sensitively; the neutral edition's type for any other name.
    static int getClientType(const QString &vendor);

    const QStringList &vendorList() const { return m_vendors; }

private:
    KXWebClientDef();
    QStringList m_vendors;
};

// The "file type" text of a device upgrade request for the page's firmware file type number:
// 4 and 5 the camera firmware of the two editions that have their own, 6 "98c", 7 "srp6",
// anything else "normal".
QString webUpgradeFileType(int pageFileType);
