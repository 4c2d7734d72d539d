// The device list file: every added device with its group and the channels of the tree, as readable
// XML, so that an installation can be copied to another PC. Root "tree" with one "Devices" element
// per device, then one "Groups" element per group and one "Channels" element per channel; all data
// are attributes, found by name.
//
// Credentials: with a passphrase, the user names and passwords are sealed with AES-256-GCM under a
// key derived from it (PBKDF2-HMAC-SHA256, the salt and the number of rounds on the root element,
// encode="2"); without one they are left out. Files of the older form (encode="1", the program key of
// the stored passwords) are still read. Reading refuses files that are too large, not well-formed,
// declare a document type (no entity is ever expanded) or list too many entries.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct DeviceListDevice {
    QString name;
    // Empty for a device reached by P2P identifier only.
    QString address;
    QString deviceType;
    QString agreementType;
    QString p2pId;
    QString user;
    QString password;
    // ONVIF: the path of the device service at address and port ("ServicePath"; empty: the usual
    // one), which tells devices behind one address and port apart.
    QString servicePath;
    // 0 own protocol, 1 Hikvision, 2 Dahua, 3 ONVIF.
    int protocol = 0;
    int port = 0;
    int channelCount = 0;
    // 0: login by address; else the P2P type.
    int loginType = 0;
    qint64 id = 0;
    qint64 groupId = 0;
    // An entry of the alternative layout: no group, no channels; P2P type still to be classified.
    bool alternative = false;
};

struct DeviceListGroup {
    QString name;
    qint64 id = 0;
    qint64 parentId = 1;
};

struct DeviceListChannel {
    qint64 id = 0;
    qint64 groupId = 0;
    qint64 deviceId = 0;
    QString name;
    int number = 0;
    int streamType = 0;
};

struct DeviceList {
    QList<DeviceListDevice> devices;
    QList<DeviceListGroup> groups;
    QList<DeviceListChannel> channels;
};

namespace devicelist {

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// The longest name, value or text between two marks of the file: every field the list holds is far
// shorter; a longer one (a device name of 63 MiB) would have the parser hold several times the
// file's size before any check of what it read.
constexpr qint64 kMaxFieldBytes = 64 * 1024;
constexpr int kMaxDevices = 20000;
constexpr int kMaxGroups = 40000;
constexpr int kMaxChannels = 400000;
constexpr int kSealRounds = 200000;
// Rounds a file may ask for: fewer would make guessing cheap, more would stall the import.
constexpr int kMinSealRounds = 10000;
constexpr int kMaxSealRounds = 5000000;

// The file's text. An empty passphrase leaves the credentials out. Empty on a failure of the
// random source or the cipher.
QByteArray write(const DeviceList &list, const QString &passphrase);

enum class ReadError {
    None,
    TooLarge,
    NotWellFormed,
    DocumentType,
    TooManyEntries,
    BadSealing,
    NeedsPassphrase,
    WrongPassphrase,
    EmptyAlternativeGroup,
    FieldTooLong,
};

struct ReadResult {
    ReadError error = ReadError::None;
    // Where the parser stopped, for a file that is not well-formed.
    qint64 line = 0;
    QString detail;
    DeviceList list;
    // Whether the file carried sealed credentials.
    bool sealed = false;
};

// Where the first field (a name, an attribute value, a text or a comment) longer than kMaxFieldBytes
// starts, by the file's bytes alone; -1 when there is none.
qint64 overLongField(const QByteArray &data);
// Whether the file's credentials are sealed with a passphrase (looks at the root element only).
bool isSealed(const QByteArray &data);
// Reads a file. The passphrase is needed only for sealed credentials; the alternative layout
// ("Group" elements of "NO" entries) is read only when accepted. A field longer than
// kMaxFieldBytes refuses the file as the bytes are looked at, before they are parsed.
ReadResult read(const QByteArray &data, const QString &passphrase, bool alternativeLayout);

// Seals one credential under a 32-byte key (the attribute name is bound to it); empty on failure.
QString seal(const QByteArray &key, const QString &plain, const QString &attribute);
// Opens a sealed credential; false when the key is wrong or the text was changed.
bool open(const QByteArray &key, const QString &sealed, const QString &attribute, QString &plain);
// PBKDF2-HMAC-SHA256 of the passphrase, 32 bytes; empty on failure.
QByteArray deriveKey(const QString &passphrase, const QByteArray &salt, int rounds);

}  // namespace devicelist
