#pragma once

// A certificate authority made at run time, and a certificate for 127.0.0.1 signed by it (EC P-256,
// valid for a day). Nothing is written to disk; the authority's key is dropped once it has signed.

#include <QByteArray>
#include <QString>

namespace kxsimexchange {

struct Authority {
    QByteArray caPem;
    QByteArray serverCertPem;
    QByteArray serverKeyPem;
    bool ok() const { return !caPem.isEmpty() && !serverCertPem.isEmpty() && !serverKeyPem.isEmpty(); }
};

// Empty on failure.
Authority makeAuthority(const QString &name);

}  // namespace kxsimexchange
