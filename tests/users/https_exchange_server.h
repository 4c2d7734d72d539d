// The identifier-exchange service for tests: the simulated world's HTTPS server on 127.0.0.1 with a
// certificate authority made for the test.
#pragma once

#include "sim_exchange_authority.h"
#include "sim_exchange_server.h"

#include <QFile>
#include <QTemporaryDir>

namespace userstest {

// A certificate authority and a server certificate for 127.0.0.1 signed by it; the authority's
// certificate is also a PEM file, as an operator would configure it.
class TestAuthority {
public:
    explicit TestAuthority(const QString &name) : m_pems(kxsimexchange::makeAuthority(name))
    {
        QFile f(caFile());
        m_ok = m_pems.ok() && f.open(QIODevice::WriteOnly) && f.write(m_pems.caPem) == m_pems.caPem.size();
    }
    bool ok() const { return m_ok; }
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    const kxsimexchange::Authority &pems() const { return m_pems; }

private:
    QTemporaryDir m_dir;
    kxsimexchange::Authority m_pems;
    bool m_ok = false;
};

class HttpsExchangeServer : public kxsimexchange::ExchangeServer {
public:
    explicit HttpsExchangeServer(const TestAuthority &authority)
        : ExchangeServer(authority.pems().serverCertPem, authority.pems().serverKeyPem)
    {
    }
};

}  // namespace userstest
