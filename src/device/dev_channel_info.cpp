#include "device/dev_channel_info.h"

#include <QVariant>

namespace {

// The page's flag that the channel carries a new-style name.
constexpr int kNewNameFlag = 165;
constexpr int kMaxChannelNameLength = 127;

}  // namespace

DevUserRights userRightsOf(const QJsonObject &loginInfo)
{
    DevUserRights r;
    auto word = [&loginInfo](const char *key) {
        return quint32(loginInfo.value(key).toVariant().toULongLong());
    };
    auto words = [&loginInfo](const char *key, quint32 *out) {
        const QJsonArray a = loginInfo.value(key).toArray();
        for (int i = 0; i < a.size() && i < 8; ++i)
            out[i] = quint32(a.at(i).toVariant().toULongLong());
    };
    r.PreviewChannel = word("PreviewChannel");
    r.PlayBackChannel = word("PlayBackChannel");
    r.BackupChannel = word("BackupChannel");
    r.PtzControlChannel = word("PtzControlChannel");
    r.UserPreview = loginInfo.value("UserPreview").toBool();
    r.UserPlayBack = loginInfo.value("UserPlayBack").toBool();
    r.UserBackup = loginInfo.value("UserBackup").toBool();
    r.UserPtzControl = loginInfo.value("UserPtzControl").toBool();
    words("PreviewChannel_EX", r.PreviewChannel_EX);
    words("PlayBackChannel_EX", r.PlayBackChannel_EX);
    words("BackupChannel_EX", r.BackupChannel_EX);
    words("PtzControlChannel_Ex", r.PtzControlChannel_Ex);
    return r;
}

namespace channelnames {

QStringList namesOf(const QJsonArray &items)
{
    QStringList names;
    for (const QJsonValue &item : items) {
        const QJsonObject o = item.toObject();
        names << (o.value("NewNameFlag").toInt() == kNewNameFlag ? o.value("NewChName").toString()
                                                                 : o.value("ChnName").toString())
                     .left(kMaxChannelNameLength);
    }
    return names;
}

QJsonArray withNames(QJsonArray items, const QList<int> &numbers, const QVector<DevChannelInfo> &channels)
{
    for (int number : numbers) {
        if (number < 0 || number >= items.size() || number >= channels.size())
            continue;
        QJsonObject o = items.at(number).toObject();
        o.insert(o.value("NewNameFlag").toInt() == kNewNameFlag ? "NewChName" : "ChnName",
                 channels[number].name);
        items.replace(number, o);
    }
    return items;
}

bool takeNames(QVector<DevChannelInfo> &channels, const QStringList &names, const QStringList &before,
               bool onlyChanged)
{
    // Without the names from before, nothing tells a rename on the device from a name the client
    // never took: the channels keep theirs.
    if (onlyChanged && before.isEmpty())
        return false;
    bool changed = false;
    for (int i = 0; i < names.size() && i < channels.size(); ++i) {
        const QString &name = names.at(i);
        if (onlyChanged && i < before.size() && before.at(i) == name)
            continue;
        if (!name.isEmpty() && (name != channels[i].name || channels[i].defaultName)) {
            channels[i].name = name;
            channels[i].defaultName = false;
            changed = true;
        }
    }
    return changed;
}

}  // namespace channelnames
