/*
 * Writes a device list as XML and reads it back, sealing user names and passwords when a
 * passphrase is given. For sealing, write draws a salt, derives a key from the passphrase and
 * stores salt, rounds and a sealed check text on the root element. When reading, the size and
 * field lengths are tested before any parsing; Reader then takes the root first, because the key
 * made there is needed for the devices. Any error stops with an empty list, so callers get a whole
 * list or none.
 */
#include "devicemgmt/device_list_file.h"

#include "database/password_cipher.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace devicelist {

namespace {

// Compared word for word on reading. Changing the key derivation, the cipher or the byte layout
// needs a new name here, or files written earlier would be reported as having a wrong passphrase.
const QString kSealing = QStringLiteral("pbkdf2-sha256/aes-256-gcm");
// What the check attribute seals: a wrong passphrase is told before any device is read.
const QString kCheckText = QStringLiteral("device list");
// Serves both as the attribute's name and as the associated data that binds the sealed check text
// to it.
const QString kCheckAttribute = QStringLiteral("check");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// The non-const data() detaches the array, so OpenSSL writes into this array's own buffer and not
// into one shared with a copy.
unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

// A missing attribute and a text such as "12x" both read as 0, so the caller cannot tell them from
// a written 0.
qint64 number(const QXmlStreamAttributes &attributes, const QString &name)
{
    bool ok = false;
    const qint64 value = attributes.value(name).toLongLong(&ok);
    return ok ? value : 0;
}

int smallNumber(const QXmlStreamAttributes &attributes, const QString &name)
{
    // A missing attribute gives 0 and not -1; only a number such as 3000000000 gives -1.
    const qint64 value = number(attributes, name);
    // Out of the int range: read as -1, which no check accepts.
    return value >= INT_MIN && value <= INT_MAX ? int(value) : -1;
}

QString text(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.value(name).toString();
}

// The older form: the program key of the stored passwords over 32 zero-padded bytes.
QString openWithProgramKey(const QString &stored)
{
    const QString plain = decryptPassword(stored);
    return plain.isNull() ? QString() : plain;
}

// Holds everything one pass over a file needs. The key stays empty unless the root is sealed and
// the passphrase has opened its check text, so a non-empty key means a proven one.
struct Reader {
    QXmlStreamReader xml;
    const QString passphrase;
    const bool alternativeLayout;
    ReadResult result;
    QByteArray key;

    Reader(const QByteArray &data, const QString &pass, bool alternative)
        : xml(data), passphrase(pass), alternativeLayout(alternative)
    {
    }

    // Returns false so that a read method can record the error and leave in one statement; run
    // stops on that false.
    bool fail(ReadError error)
    {
        result.error = error;
        return false;
    }

    bool readRoot()
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        // A file without this attribute is a plain one: the key stays empty and a passphrase, if
        // given, is not used.
        if (!attributes.hasAttribute(QStringLiteral("sealing")))
            return true;
        // Set ahead of the checks, so that a failed result still tells the caller the file is
        // sealed.
        result.sealed = true;
        const int rounds = smallNumber(attributes, QStringLiteral("rounds"));
        const QByteArray salt = QByteArray::fromBase64(text(attributes, QStringLiteral("salt")).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
        // The rounds come from the file and the time of the key derivation grows with them, so the
        // limits are tested before deriveKey runs. A salt that is not valid base64 decodes to
        // nothing and fails the size test.
        if (text(attributes, QStringLiteral("sealing")) != kSealing || rounds < kMinSealRounds ||
            rounds > kMaxSealRounds || salt.size() != kSaltBytes || !attributes.hasAttribute(kCheckAttribute))
            return fail(ReadError::BadSealing);
        // Asked only after the sealing data proved usable, so nobody is prompted for a passphrase
        // to a file that could not be opened anyway.
        if (passphrase.isEmpty())
            return fail(ReadError::NeedsPassphrase);
        key = deriveKey(passphrase, salt, rounds);
        QString check;
        // With another key the tag does not verify and open fails. A damaged check attribute has
        // the same effect and is also reported as a wrong passphrase.
        if (key.isEmpty() || !open(key, text(attributes, kCheckAttribute), kCheckAttribute, check) ||
            check != kCheckText)
            return fail(ReadError::WrongPassphrase);
        return true;
    }

    bool readDevice()
    {
        // Tested before the entry is added, so the list holds at most kMaxDevices. Devices of the
        // alternative layout count towards the same limit.
        if (result.list.devices.size() >= kMaxDevices)
            return fail(ReadError::TooManyEntries);
        const QXmlStreamAttributes a = xml.attributes();
        DeviceListDevice device;
        device.name = text(a, QStringLiteral("DeviceName"));
        device.address = text(a, QStringLiteral("IP"));
        device.deviceType = text(a, QStringLiteral("DeviceType"));
        device.protocol = smallNumber(a, QStringLiteral("Protocol"));
        device.agreementType = text(a, QStringLiteral("AgreementType"));
        device.port = smallNumber(a, QStringLiteral("MediaPort"));
        device.channelCount = smallNumber(a, QStringLiteral("ChannelNum"));
        device.p2pId = text(a, QStringLiteral("P2PID"));
        device.loginType = smallNumber(a, QStringLiteral("m_nLoginType"));
        device.id = number(a, QStringLiteral("nID"));
        device.groupId = number(a, QStringLiteral("GroupID"));
        // Only a path as a device service has one: anything else reads as none.
        const QString servicePath = text(a, QStringLiteral("ServicePath"));
        // "/onvif/device_service" is kept, while "onvif/x" or "/a b" is dropped. The device itself
        // is still read, with an empty path.
        if (servicePath.startsWith(QLatin1Char('/')) && servicePath.size() <= 255 &&
            !servicePath.contains(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f]"))))
            device.servicePath = servicePath;
        const QString encode = text(a, QStringLiteral("encode"));
        const QString user = text(a, QStringLiteral("UserName"));
        const QString password = text(a, QStringLiteral("Password"));
        if (encode == QLatin1String("2")) {
            // A sealed entry in a file whose root names no sealing has no key to open it.
            if (key.isEmpty())
                return fail(ReadError::BadSealing);
            // Each value is opened under its own attribute name, so a sealed user name moved into
            // the password attribute fails. One entry that cannot be opened ends the whole
            // reading.
            if (!open(key, user, QStringLiteral("UserName"), device.user) ||
                !open(key, password, QStringLiteral("Password"), device.password))
                return fail(ReadError::BadSealing);
        } else if (encode == QLatin1String("1")) {
            device.user = openWithProgramKey(user);
            device.password = openWithProgramKey(password);
        } else {
            // Any other mark, "0" or none at all included, means the texts are taken as they
            // stand.
            device.user = user;
            device.password = password;
        }
        result.list.devices << device;
        return true;
    }

    bool readGroup()
    {
        if (result.list.groups.size() >= kMaxGroups)
            return fail(ReadError::TooManyEntries);
        const QXmlStreamAttributes a = xml.attributes();
        DeviceListGroup group;
        group.name = text(a, QStringLiteral("GroupName"));
        group.id = number(a, QStringLiteral("ID"));
        // Parent ids are stored as read; whether such a group exists is not checked here.
        group.parentId = number(a, QStringLiteral("ParentID"));
        result.list.groups << group;
        return true;
    }

    bool readChannel()
    {
        if (result.list.channels.size() >= kMaxChannels)
            return fail(ReadError::TooManyEntries);
        const QXmlStreamAttributes a = xml.attributes();
        DeviceListChannel channel;
        channel.id = number(a, QStringLiteral("ID"));
        channel.groupId = number(a, QStringLiteral("GroupID"));
        // The device and group ids are likewise kept unresolved, so channels may stand before the
        // devices they name.
        channel.deviceId = number(a, QStringLiteral("DeviceID"));
        channel.name = text(a, QStringLiteral("ChannelName"));
        channel.number = smallNumber(a, QStringLiteral("number"));
        channel.streamType = smallNumber(a, QStringLiteral("StreamType"));
        result.list.channels << channel;
        return true;
    }

    // A "Group" element of the alternative layout: its "NO" children are devices.
    bool readAlternativeGroup()
    {
        bool anyChild = false;
        // Each child is skipped to its own end tag below, so an end tag met by this loop is that
        // of the group itself.
        while (xml.readNext() != QXmlStreamReader::Invalid) {
            if (xml.isEndElement())
                break;
            // Text other than white space also counts as content. A group holding just blanks or
            // comments is reported as empty.
            if (xml.isCharacters() && !xml.isWhitespace())
                anyChild = true;
            if (!xml.isStartElement())
                continue;
            anyChild = true;
            if (xml.name() == QLatin1String("NO")) {
                if (result.list.devices.size() >= kMaxDevices)
                    return fail(ReadError::TooManyEntries);
                const QXmlStreamAttributes a = xml.attributes();
                DeviceListDevice device;
                // Marks the entry for the caller, since this layout supplies no ids, channel count
                // or device type.
                device.alternative = true;
                device.name = text(a, QStringLiteral("DeviceName"));
                device.protocol = smallNumber(a, QStringLiteral("Factory"));
                device.user = text(a, QStringLiteral("UserName"));
                device.port = smallNumber(a, QStringLiteral("MediaPort"));
                const QString password = text(a, QStringLiteral("Password"));
                device.password = text(a, QStringLiteral("encode")) == QLatin1String("1")
                                      ? openWithProgramKey(password)
                                      : password;
                const QString address = text(a, QStringLiteral("IP"));
                // One attribute carries two kinds of value: a text with a dot is a network
                // address, and one such as "ABC123" is a P2P identifier.
                if (address.contains(QLatin1Char('.')))
                    device.address = address;
                else
                    device.p2pId = address;
                result.list.devices << device;
            }
            xml.skipCurrentElement();
        }
        // After an XML error this returns true without judging the group; run then leaves its loop
        // and reports the malformed text.
        if (!xml.hasError() && !anyChild)
            return fail(ReadError::EmptyAlternativeGroup);
        return true;
    }

    void run()
    {
        int depth = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // A document type can declare entities, and an entity reference is one the parser
            // could not resolve. Neither belongs in a device list, so reading ends here.
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
                fail(ReadError::DocumentType);
                return;
            }
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            bool ok = true;
            if (depth == 1) {
                ok = readRoot();
            } else if (depth == 2) {
                const QStringRef name = xml.name();
                if (name == QLatin1String("Devices"))
                    ok = readDevice();
                else if (name == QLatin1String("Groups"))
                    ok = readGroup();
                else if (name == QLatin1String("Channels"))
                    ok = readChannel();
                if (ok && alternativeLayout && name == QLatin1String("Group")) {
                    ok = readAlternativeGroup();
                    --depth;
                    // The group's end tag has been read already. Going on to skipCurrentElement
                    // below would swallow the remaining entries up to the end of the root.
                    continue;
                }
                if (ok) {
                    // Entries carry no content the reader needs.
                    xml.skipCurrentElement();
                    // The skip has consumed the end tag, so the branch above does not count it.
                    // Without this step the second entry would stand at depth 3 and be ignored.
                    --depth;
                }
            }
            if (!ok)
                return;
        }
        // A file cut off in the middle ends here too, since the parser reports a premature end as
        // an error.
        if (xml.hasError()) {
            result.error = ReadError::NotWellFormed;
            result.line = xml.lineNumber();
            result.detail = xml.errorString();
        }
    }
};

}  // namespace

// Stretches the passphrase's UTF-8 bytes into a 32-byte key; the same passphrase, salt and rounds
// give the same key again. An empty array means failure, and callers have to test for it.
QByteArray deriveKey(const QString &passphrase, const QByteArray &salt, int rounds)
{
    const QByteArray secret = passphrase.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(), bytes(salt), salt.size(), rounds, EVP_sha256(),
                          key.size(), bytes(key)) != 1)
        return QByteArray();
    return key;
}

// The result is base64 over nonce, encrypted text and tag. The 11 bytes of "device list" become 12
// + 11 + 16 = 39 bytes, or 52 characters. Even an empty text gives 28 bytes, so an empty result
// means failure.
QString seal(const QByteArray &key, const QString &plain, const QString &attribute)
{
    if (key.size() != kKeyBytes)
        return QString();
    QByteArray nonce(kNonceBytes, '\0');
    // Drawn anew for each call because one key seals many values, and GCM loses its protection
    // when a nonce repeats under the same key.
    if (RAND_bytes(bytes(nonce), nonce.size()) != 1)
        return QString();
    const QByteArray data = plain.toUtf8();
    const QByteArray aad = attribute.toUtf8();
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(data.size() + 16, '\0');
    int length = 0;
    int total = 0;
    // The order matters: the cipher is chosen first, then the nonce length, then key and nonce are
    // set. The update without an output buffer feeds the attribute name as associated data and
    // must precede the text.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(aad), aad.size()) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes(out), &length, bytes(data), data.size()) != 1)
        return QString();
    total = length;
    // GCM adds no bytes here, but the tag can be fetched only after this call.
    if (EVP_EncryptFinal_ex(context.get(), bytes(out) + total, &length) != 1)
        return QString();
    total += length;
    out.resize(total);
    QByteArray tag(kTagBytes, '\0');
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        return QString();
    return QString::fromLatin1((nonce + out + tag).toBase64());
}

// Reverses seal and needs the same attribute name. On failure it returns false and leaves plain
// unchanged.
bool open(const QByteArray &key, const QString &sealed, const QString &attribute, QString &plain)
{
    const QByteArray raw = QByteArray::fromBase64(sealed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Anything under 28 bytes cannot hold both nonce and tag; exactly 28 is a sealed empty text.
    // Invalid base64 decodes to nothing and is refused here as well.
    if (key.size() != kKeyBytes || raw.size() < kNonceBytes + kTagBytes)
        return false;
    const QByteArray nonce = raw.left(kNonceBytes);
    // The middle part: of 39 bytes, 12 go to the nonce, 16 to the tag, and 11 remain.
    const QByteArray data = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
    QByteArray tag = raw.right(kTagBytes);
    const QByteArray aad = attribute.toUtf8();
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(data.size() + 16, '\0');
    int length = 0;
    int total = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(aad), aad.size()) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(out), &length, bytes(data), data.size()) != 1)
        return false;
    total = length;
    // The expected tag must be set before the final call, which compares it. Until that succeeds
    // the decrypted bytes are unproven, so plain is assigned afterwards.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(out) + total, &length) != 1)
        return false;
    total += length;
    out.resize(total);
    plain = QString::fromUtf8(out);
    return true;
}

// Returns an empty array if random bytes, the key or any sealing fails, so a partly written list
// does not get out.
QByteArray write(const DeviceList &list, const QString &passphrase)
{
    QByteArray key;
    QString salt;
    QString check;
    if (!passphrase.isEmpty()) {
        QByteArray saltBytes(kSaltBytes, '\0');
        if (RAND_bytes(bytes(saltBytes), saltBytes.size()) != 1)
            return QByteArray();
        // The rounds used are also written to the file. Raising the constant therefore leaves
        // older files readable while their count stays within the limits readRoot applies.
        key = deriveKey(passphrase, saltBytes, kSealRounds);
        check = seal(key, kCheckText, kCheckAttribute);
        if (key.isEmpty() || check.isEmpty())
            return QByteArray();
        salt = QString::fromLatin1(saltBytes.toBase64());
    }
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("tree"));
    // From here on a non-empty key stands for "sealed". The four attributes are the ones readRoot
    // requires; leaving one out makes the file unreadable.
    if (!key.isEmpty()) {
        xml.writeAttribute(QStringLiteral("sealing"), kSealing);
        xml.writeAttribute(QStringLiteral("rounds"), QString::number(kSealRounds));
        xml.writeAttribute(QStringLiteral("salt"), salt);
        xml.writeAttribute(kCheckAttribute, check);
    }
    for (const DeviceListDevice &device : list.devices) {
        xml.writeStartElement(QStringLiteral("Devices"));
        xml.writeAttribute(QStringLiteral("DeviceName"), device.name);
        xml.writeAttribute(QStringLiteral("IP"), device.address);
        xml.writeAttribute(QStringLiteral("DeviceType"), device.deviceType);
        xml.writeAttribute(QStringLiteral("Protocol"), QString::number(device.protocol));
        xml.writeAttribute(QStringLiteral("AgreementType"), device.agreementType);
        xml.writeAttribute(QStringLiteral("MediaPort"), QString::number(device.port));
        xml.writeAttribute(QStringLiteral("ChannelNum"), QString::number(device.channelCount));
        xml.writeAttribute(QStringLiteral("P2PID"), device.p2pId);
        xml.writeAttribute(QStringLiteral("m_nLoginType"), QString::number(device.loginType));
        xml.writeAttribute(QStringLiteral("nID"), QString::number(device.id));
        xml.writeAttribute(QStringLiteral("GroupID"), QString::number(device.groupId));
        if (!device.servicePath.isEmpty())
            xml.writeAttribute(QStringLiteral("ServicePath"), device.servicePath);
        // Without a passphrase neither user name nor password is written, and both read back as
        // empty. With one, only these two are sealed; names, addresses and identifiers remain
        // readable text.
        if (key.isEmpty()) {
            xml.writeAttribute(QStringLiteral("encode"), QStringLiteral("0"));
        } else {
            const QString password = seal(key, device.password, QStringLiteral("Password"));
            const QString user = seal(key, device.user, QStringLiteral("UserName"));
            if (password.isEmpty() || user.isEmpty())
                return QByteArray();
            xml.writeAttribute(QStringLiteral("encode"), QStringLiteral("2"));
            xml.writeAttribute(QStringLiteral("Password"), password);
            xml.writeAttribute(QStringLiteral("UserName"), user);
        }
        xml.writeEndElement();
    }
    for (const DeviceListGroup &group : list.groups) {
        xml.writeStartElement(QStringLiteral("Groups"));
        xml.writeAttribute(QStringLiteral("GroupName"), group.name);
        xml.writeAttribute(QStringLiteral("ID"), QString::number(group.id));
        xml.writeAttribute(QStringLiteral("ParentID"), QString::number(group.parentId));
        xml.writeEndElement();
    }
    for (const DeviceListChannel &channel : list.channels) {
        xml.writeStartElement(QStringLiteral("Channels"));
        xml.writeAttribute(QStringLiteral("ID"), QString::number(channel.id));
        xml.writeAttribute(QStringLiteral("GroupID"), QString::number(channel.groupId));
        xml.writeAttribute(QStringLiteral("DeviceID"), QString::number(channel.deviceId));
        xml.writeAttribute(QStringLiteral("ChannelName"), channel.name);
        xml.writeAttribute(QStringLiteral("number"), QString::number(channel.number));
        xml.writeAttribute(QStringLiteral("StreamType"), QString::number(channel.streamType));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// Scans the raw bytes before the XML parser sees them and returns the offset where the first
// overlong piece starts, or -1. Lengths are bytes, not characters.
qint64 overLongField(const QByteArray &data)
{
    // Text between tags, a tag's names, each quoted value and each comment are counted apart.
    enum class In { Text, Tag, Value, Comment } in = In::Text;
    char quote = 0;
    qint64 start = 0;
    const char *p = data.constData();
    const qint64 n = data.size();
    for (qint64 i = 0; i < n; ++i) {
        const char c = p[i];
        switch (in) {
            case In::Text:
                if (c == '<') {
                    in = n - i >= 4 && std::memcmp(p + i, "<!--", 4) == 0 ? In::Comment : In::Tag;
                    // Each change of state restarts the count. In <a b="xy"> the tag starts at 0,
                    // the value at 5, the tag again at 8 and the text at 9.
                    start = i;
                }
                break;
            case In::Tag:
                // Quotes matter only inside a tag, and within a value only the same quote ends it,
                // so an apostrophe or '>' in a double-quoted value changes nothing.
                if (c == '"' || c == '\'') {
                    in = In::Value;
                    quote = c;
                    start = i;
                } else if (c == '>') {
                    in = In::Text;
                    start = i;
                }
                break;
            case In::Value:
                if (c == quote) {
                    in = In::Tag;
                    start = i;
                }
                break;
            case In::Comment:
                if (c == '>' && i >= 2 && p[i - 1] == '-' && p[i - 2] == '-') {
                    in = In::Text;
                    start = i;
                }
                break;
        }
        // A value of exactly the limit passes. With a limit of 4 and the quote at 5, bytes 6 to 9
        // are accepted, and byte 10 must be the closing quote.
        if (i - start > kMaxFieldBytes)
            return start;
    }
    return -1;
}

bool isSealed(const QByteArray &data)
{
    // The root element is at the start: its beginning is enough, however long a later field.
    QXmlStreamReader xml(data.left(int(2 * kMaxFieldBytes)));
    // The cut can leave the document incomplete, but the root's start tag comes first. If the
    // parser fails before reaching it, atEnd turns true and the answer is false.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return false;
        // Looks only for the attribute's presence; whether the sealing data is usable is left to
        // readRoot.
        if (token == QXmlStreamReader::StartElement)
            return xml.attributes().hasAttribute(QStringLiteral("sealing"));
    }
    return false;
}

ReadResult read(const QByteArray &data, const QString &passphrase, bool alternativeLayout)
{
    if (data.size() > kMaxFileBytes) {
        ReadResult result;
        result.error = ReadError::TooLarge;
        return result;
    }
    const qint64 overLong = overLongField(data);
    if (overLong >= 0) {
        ReadResult result;
        result.error = ReadError::FieldTooLong;
        result.line = 1 + data.left(int(overLong)).count('\n');
        return result;
    }
    Reader reader(data, passphrase, alternativeLayout);
    reader.run();
    // Entries read before the error are dropped, while the error, its line and the sealed mark
    // stay in the result.
    if (reader.result.error != ReadError::None)
        reader.result.list = DeviceList();
    return reader.result;
}

}  // namespace devicelist
