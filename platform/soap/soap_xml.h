#pragma once

// SOAP 1.2 messages as the ONVIF services exchange them: reading a message with bounds (size,
// nesting, no document type), finding elements by local name whatever prefix the peer chose,
// writing envelopes, and the WS-Security UsernameToken with its password digest.

#include <QByteArray>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <initializer_list>

namespace kxsoap {

// Limits of what a peer may send us.
constexpr int kMaxMessageBytes = 1 << 20;
constexpr int kMaxDepth = 48;
constexpr int kMaxTextLength = 2048;

// The namespace declarations every envelope we write carries (the prefixes our bodies use).
extern const char kEnvelopeNamespaces[];

struct SoapFault {
    QString code;     // e.g. "s:Sender"
    QString subcode;  // e.g. "ter:NotAuthorized"
    QString reason;
};

// A message read from the wire. `ok` false: not a usable SOAP envelope (`error` says why).
struct SoapMessage {
    bool ok = false;
    QString error;
    QDomDocument document;
    QDomElement header;   // may be null
    QDomElement payload;  // the body's first element (the operation or its response)
    bool isFault = false;
    SoapFault fault;
};

// Parses an envelope; refuses oversized, too deeply nested or document-type-carrying input.
SoapMessage readMessage(const QByteArray &bytes);

// The first child element with the local name; null when there is none.
QDomElement child(const QDomElement &parent, const char *localName);
// Follows a path of local names from the parent.
QDomElement path(const QDomElement &parent, std::initializer_list<const char *> names);
// The element's trimmed text; false when the element is null or the text exceeds kMaxTextLength.
bool textOf(const QDomElement &e, QString *out);
// The text of a child path, or `fallback` when absent (overlong text is absent).
QString textAt(const QDomElement &parent, std::initializer_list<const char *> names,
               const QString &fallback = QString());
// An integer in [min, max] from the element's text; false when absent, not a number or out of range.
bool intOf(const QDomElement &e, int min, int max, int *out);
bool boolOf(const QDomElement &e, bool *out);

// Escapes a text for element content or a quoted attribute.
QString xmlText(const QString &text);

// An envelope with the given header blocks and body content.
QByteArray envelope(const QString &body, const QString &header = QString());
// A SOAP fault envelope. `subcode` may name nested subcodes from the outer one inwards, separated
// by '/' ("ter:InvalidArgVal/ter:NoProfile"); each becomes a Subcode inside the one before.
QByteArray faultEnvelope(const QString &code, const QString &subcode, const QString &reason);

// WS-Security UsernameToken with PasswordDigest = Base64(SHA-1(nonce + created + password)), or
// with the password itself (PasswordText, which some clients send over protected links).
struct UsernameToken {
    QString user;
    QByteArray nonce;   // raw bytes; may be empty with PasswordText
    QString created;    // as written, UTC "yyyy-MM-ddThh:mm:ssZ"; may be empty with PasswordText
    QByteArray digest;  // Base64 text, or the password's UTF-8 bytes when `plainText`
    bool plainText = false;
};
QByteArray passwordDigest(const QByteArray &nonce, const QString &created, const QString &password);
// A Security header block for the account; `created` is the device's clock as we estimate it.
QString securityHeader(const QString &user, const QString &password, const QDateTime &created,
                       const QByteArray &nonce);
// Reads the UsernameToken of a message header; false when there is none or it is malformed.
bool readUsernameToken(const QDomElement &header, UsernameToken *token);
// True when the token proves the password and was created within `windowSecs` of `now` (a text
// token without a creation time proves the password only).
bool tokenValid(const UsernameToken &token, const QString &password, const QDateTime &now, int windowSecs);

}  // namespace kxsoap
