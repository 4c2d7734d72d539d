#include "soap_xml.h"

#include "base/base64.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>

#include <vector>

namespace kxsoap {

const char kEnvelopeNamespaces[] =
    " xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\""
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
    " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\""
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
    " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\""
    " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
    " xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\""
    " xmlns:tr2=\"http://www.onvif.org/ver20/media/wsdl\""
    " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
    " xmlns:wsa=\"http://www.w3.org/2005/08/addressing\""
    " xmlns:ter=\"http://www.onvif.org/ver10/error\""
    " xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\""
    " xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\"";

namespace {

// A first pass with the stream reader: well-formed, no document type (entity tricks), bounded depth.
bool checkShape(const QByteArray &bytes, QString *error)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::DTD:
                *error = QStringLiteral("document type not allowed");
                return false;
            case QXmlStreamReader::EntityReference:
                *error = QStringLiteral("entity not allowed");
                return false;
            case QXmlStreamReader::StartElement:
                if (++depth > kMaxDepth) {
                    *error = QStringLiteral("nested too deeply");
                    return false;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
        }
    }
    if (reader.hasError()) {
        *error = reader.errorString();
        return false;
    }
    return true;
}

QString localName(const QDomNode &n)
{
    const QString name = n.localName();
    return name.isEmpty() ? n.nodeName().section(QLatin1Char(':'), -1) : name;
}

}  // namespace

QDomElement child(const QDomElement &parent, const char *name)
{
    if (parent.isNull())
        return QDomElement();
    const QLatin1String wanted(name);
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (localName(e) == wanted)
            return e;
    return QDomElement();
}

QDomElement path(const QDomElement &parent, std::initializer_list<const char *> names)
{
    QDomElement e = parent;
    for (const char *n : names)
        e = child(e, n);
    return e;
}

bool textOf(const QDomElement &e, QString *out)
{
    if (e.isNull())
        return false;
    const QString t = e.text().trimmed();
    if (t.size() > kMaxTextLength)
        return false;
    *out = t;
    return true;
}

QString textAt(const QDomElement &parent, std::initializer_list<const char *> names, const QString &fallback)
{
    QString t;
    return textOf(path(parent, names), &t) ? t : fallback;
}

bool intOf(const QDomElement &e, int min, int max, int *out)
{
    QString t;
    if (!textOf(e, &t))
        return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    *out = int(v);
    return true;
}

bool boolOf(const QDomElement &e, bool *out)
{
    QString t;
    if (!textOf(e, &t))
        return false;
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        *out = true;
    else if (t == QLatin1String("false") || t == QLatin1String("0"))
        *out = false;
    else
        return false;
    return true;
}

SoapMessage readMessage(const QByteArray &bytes)
{
    SoapMessage m;
    if (bytes.isEmpty() || bytes.size() > kMaxMessageBytes) {
        m.error = QStringLiteral("message size %1 out of range").arg(bytes.size());
        return m;
    }
    if (!checkShape(bytes, &m.error))
        return m;
    QXmlStreamReader reader(bytes);
    QString parseError;
    if (!m.document.setContent(&reader, true, &parseError)) {
        m.error = parseError;
        return m;
    }
    const QDomElement env = m.document.documentElement();
    if (localName(env) != QLatin1String("Envelope")) {
        m.error = QStringLiteral("not a SOAP envelope");
        return m;
    }
    m.header = child(env, "Header");
    const QDomElement body = child(env, "Body");
    m.payload = body.firstChildElement();
    if (m.payload.isNull()) {
        m.error = QStringLiteral("empty body");
        return m;
    }
    if (localName(m.payload) == QLatin1String("Fault")) {
        m.isFault = true;
        m.fault.code = textAt(m.payload, {"Code", "Value"}, textAt(m.payload, {"faultcode"}));
        m.fault.subcode = textAt(m.payload, {"Code", "Subcode", "Value"});
        m.fault.reason = textAt(m.payload, {"Reason", "Text"}, textAt(m.payload, {"faultstring"}));
    }
    m.ok = true;
    return m;
}

QString xmlText(const QString &text)
{
    QString t = text.toHtmlEscaped();
    t.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return t;
}

QByteArray envelope(const QString &body, const QString &header)
{
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope") +
                QLatin1String(kEnvelopeNamespaces) + QLatin1Char('>');
    if (!header.isEmpty())
        s += QStringLiteral("<s:Header>") + header + QStringLiteral("</s:Header>");
    s += QStringLiteral("<s:Body>") + body + QStringLiteral("</s:Body></s:Envelope>");
    return s.toUtf8();
}

QByteArray faultEnvelope(const QString &code, const QString &subcode, const QString &reason)
{
    QString f = QStringLiteral("<s:Fault><s:Code><s:Value>") + xmlText(code) + QStringLiteral("</s:Value>");
    const QStringList subcodes = subcode.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &sc : subcodes)
        f += QStringLiteral("<s:Subcode><s:Value>") + xmlText(sc) + QStringLiteral("</s:Value>");
    for (int i = 0; i < subcodes.size(); ++i)
        f += QStringLiteral("</s:Subcode>");
    f += QStringLiteral("</s:Code><s:Reason><s:Text xml:lang=\"en\">") + xmlText(reason) +
         QStringLiteral("</s:Text></s:Reason></s:Fault>");
    return envelope(f);
}

QByteArray passwordDigest(const QByteArray &nonce, const QString &created, const QString &password)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(nonce);
    h.addData(created.toUtf8());
    h.addData(password.toUtf8());
    const QByteArray raw = h.result();
    return QByteArray::fromStdString(
        kxbase::base64Encode(reinterpret_cast<const uint8_t *>(raw.constData()), size_t(raw.size())));
}

QString securityHeader(const QString &user, const QString &password, const QDateTime &created,
                       const QByteArray &nonce)
{
    const QString when = created.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ"));
    const std::string nonceText =
        kxbase::base64Encode(reinterpret_cast<const uint8_t *>(nonce.constData()), size_t(nonce.size()));
    return QStringLiteral("<wsse:Security s:mustUnderstand=\"1\"><wsse:UsernameToken><wsse:Username>") +
           xmlText(user) +
           QStringLiteral(
               "</wsse:Username><wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
               "oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">") +
           QString::fromLatin1(passwordDigest(nonce, when, password)) +
           QStringLiteral(
               "</wsse:Password><wsse:Nonce EncodingType=\"http://docs.oasis-open.org/wss/2004/01/"
               "oasis-200401-wss-soap-message-security-1.0#Base64Binary\">") +
           QString::fromStdString(nonceText) + QStringLiteral("</wsse:Nonce><wsu:Created>") + when +
           QStringLiteral("</wsu:Created></wsse:UsernameToken></wsse:Security>");
}

bool readUsernameToken(const QDomElement &header, UsernameToken *token)
{
    const QDomElement t = path(header, {"Security", "UsernameToken"});
    QString nonceText, digest;
    const QDomElement password = child(t, "Password");
    if (!textOf(child(t, "Username"), &token->user) || !textOf(password, &digest))
        return false;
    token->plainText = password.attribute(QStringLiteral("Type")).endsWith(QLatin1String("#PasswordText"));
    if (token->plainText) {
        // The nonce and time are optional with a text password.
        textOf(child(t, "Created"), &token->created);
        token->digest = digest.toUtf8();
        return true;
    }
    if (!textOf(child(t, "Nonce"), &nonceText) || !textOf(child(t, "Created"), &token->created))
        return false;
    std::vector<uint8_t> nonce;
    const QByteArray n = nonceText.toLatin1();
    if (!kxbase::base64Decode(n.constData(), size_t(n.size()), nonce) || nonce.empty())
        return false;
    token->nonce = QByteArray(reinterpret_cast<const char *>(nonce.data()), int(nonce.size()));
    token->digest = digest.toLatin1();
    return true;
}

bool tokenValid(const UsernameToken &token, const QString &password, const QDateTime &now, int windowSecs)
{
    const QDateTime created = QDateTime::fromString(token.created, Qt::ISODate);
    if (token.plainText) {
        if (!token.created.isEmpty() && (!created.isValid() || qAbs(created.secsTo(now)) > windowSecs))
            return false;
        return token.digest == password.toUtf8();
    }
    if (!created.isValid() || qAbs(created.secsTo(now)) > windowSecs)
        return false;
    return passwordDigest(token.nonce, token.created, password) == token.digest;
}

}  // namespace kxsoap
