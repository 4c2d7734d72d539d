#include "sim_exchange_authority.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace kxsimexchange {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey()
{
    return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores a copy, so ext is freed here whether or not it was added.
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A certificate of subject cn for key, signed by signer (its own key when issuer is null).
Cert newCertificate(const char *cn, EVP_PKEY *key, X509 *issuer, EVP_PKEY *signer, long serial)
{
    Cert cert(X509_new(), &X509_free);
    if (!cert)
        return cert;
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Both times are relative to now, so the certificate covers 25 hours, the first already past
    // to tolerate a slightly slow clock.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn), -1, -1,
                               0);
    // A self-signed certificate copies its own subject as issuer, so the name must be filled in
    // before this.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    const bool ok = issuer
                        ? addExtension(cert.get(), issuer, NID_subject_alt_name, "IP:127.0.0.1") &&
                              addExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE")
                        : addExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE") &&
                              addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign");
    // Signing comes last because the signature covers every field set above; X509_sign returns the
    // signature's size, hence the test for 0 or less.
    if (!ok || X509_sign(cert.get(), signer, EVP_sha256()) <= 0)
        cert.reset();
    return cert;
}

template <typename Write>
QByteArray pem(Write write)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || !write(bio.get()))
        return QByteArray();
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own memory, so the bytes are copied before the BIO is freed on
    // return.
    return QByteArray(data, int(size));
}

}  // namespace

Authority makeAuthority(const QString &name)
{
    Authority out;
    Key caKey = newKey();
    Key serverKey = newKey();
    if (!caKey || !serverKey)
        return out;
    const QByteArray caName = name.toUtf8();
    Cert ca = newCertificate(caName.constData(), caKey.get(), nullptr, caKey.get(), 1);
    if (!ca)
        return out;
    Cert server = newCertificate("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), 2);
    if (!server)
        return out;
    out.caPem = pem([&](BIO *b) { return PEM_write_bio_X509(b, ca.get()) == 1; });
    out.serverCertPem = pem([&](BIO *b) { return PEM_write_bio_X509(b, server.get()) == 1; });
    out.serverKeyPem = pem([&](BIO *b) {
        return PEM_write_bio_PrivateKey(b, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    return out;
}

}  // namespace kxsimexchange
