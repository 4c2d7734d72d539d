#pragma once

#include "base/device_kind.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class KXUser;
class kxDataBase;

// One channel as the rights see it: its TGroupChannel id, its device and its 0-based number.
struct RightsChannel {
    qint64 id = -1;
    qint64 deviceId = -1;
    int channelNo = 0;
    QString name;
    QString deviceName;
};

// The rights of the device account the client logged in with, as the device's login answer gives
// them: per kind (0 preview, 1 playback, 2 PTZ, 3 backup) a user flag, a mask for channels 0..31
// and eight extended words for channels 32..287.
struct DeviceUserRights {
    static constexpr int kKinds = 4;
    static constexpr int kExtendedWords = 8;
    static constexpr int kChannelLimit = 32 + 32 * kExtendedWords;

    bool user[kKinds] = {false, false, false, false};
    quint32 mask[kKinds] = {0, 0, 0, 0};
    quint32 extended[kKinds][kExtendedWords] = {};

    // From the device information JSON (UserPreview, PreviewChannel, PreviewChannel_EX, ...).
    static DeviceUserRights fromDeviceInfo(const QJsonObject &info);
    // Channels outside 0..kChannelLimit-1 (and unknown kinds) are never allowed.
    bool allows(int kind, int channelNo) const;
};

// What the rights need of a channel's device.
struct RightsDevice {
    // Our own SDK, or a vendor adapter, which passes every device-side check.
    DeviceKind kind = DeviceKind::Own;
    // The capability bit that lets preview, PTZ and playback pass without the masks.
    bool controlBit41 = false;
    DeviceUserRights rights;
};

// Where the rights find the client's channels and their devices. The device layer (or a test)
// installs one; without one there are no channels and no device answers.
class RightsChannelSource {
public:
    virtual ~RightsChannelSource() = default;
    virtual QList<RightsChannel> channels() const = 0;
    // False when the channel's device is unknown.
    virtual bool deviceOf(const RightsChannel &channel, RightsDevice *device) const = 0;

    static void install(RightsChannelSource *source);
    static RightsChannelSource *installed();
};

// One rights row of TChannelRight.
struct KXChannelRight {
    enum Right {
        LiveView,
        PTZControl,
        Capture,
        Record,
        Playback,
        DownloadRecord,
        RemoteRecord,
        LocalPlayBack,
        Count
    };

    qint64 UserID = -1;
    qint64 GroupChannelID = -1;
    bool flags[Count] = {true, true, true, true, true, true, true, true};

    void reset(qint64 userId, qint64 channelId);
    bool flag(int right) const { return right >= 0 && right < Count && flags[right]; }
    bool anyFlag() const
    {
        for (bool f : flags) {
            if (f)
                return true;
        }
        return false;
    }
    void setFlag(int right, bool on)
    {
        if (right >= 0 && right < Count)
            flags[right] = on;
    }
};

using ChannelRightMap = QMap<qint64, KXChannelRight>;

// Statements on TChannelRight. The blocking ones must not be called on the SQL thread.
class KXChannelRightTable : public QObject {
    Q_OBJECT
public:
    explicit KXChannelRightTable(QObject *parent = nullptr) : QObject(parent) {}

    // Full rights for every listed user on every listed channel. With a connection (a job on the SQL
    // thread) the rows are written on it inside the caller's transaction; without one a job of one
    // transaction is queued. The logged-in user's cache learns the new rows on the GUI thread.
    static void addFullRightsForChannels(const QList<qint64> &userIds, const QList<qint64> &channelIds,
                                         kxDataBase *connection);
    // Every entry's own row, in one transaction; false (and nothing written) on any failure.
    bool insertRights(const ChannelRightMap &rights);
    bool updateRights(const ChannelRightMap &rights);
    // A user's rights on the given channels as the account dialogs show them, in one transaction: a
    // channel the user has a row for gets its flags, a channel without one gets a row only when a
    // flag is set (a user holds no right on a channel he has no row for). The entries' own UserID
    // is not used. False (and nothing written) on any failure.
    bool storeUserRights(qint64 userId, const ChannelRightMap &shown);
    bool deleteUserRights(qint64 userId);
    // An empty map when the read failed; ok (when given) tells a failure from a user without rows.
    ChannelRightMap readUserRights(const KXUser *user, bool *ok = nullptr);
};
