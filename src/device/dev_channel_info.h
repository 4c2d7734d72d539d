// What a device item knows of its channels and of the account it logged in with, and the pure
// work on them: the channel names of the device's channel parameter page (the names it holds, the
// page with the client's names written in, the channels taking the device's names) and the rights
// read from the login answer. Plain values and functions, any thread.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// One channel as the item knows it (its number, name, stream type and connection state: 0 online,
// 1 logged out, 2 connection failed, 3 asleep).
struct DevChannelInfo {
    int number = 0;
    QString name;
    // The name is only the made-up default ("IP CH2_<device>"): the name the tree has stored for the
    // channel (the user's, an import's or one read from the device) is kept over it.
    bool defaultName = false;
    int streamType = 1;
    int state = 1;
};

// Rights of the device account the item logged in with, from the login answer.
struct DevUserRights {
    quint32 PreviewChannel = 0;
    quint32 PlayBackChannel = 0;
    quint32 BackupChannel = 0;
    quint32 PtzControlChannel = 0;
    bool UserPreview = false;
    bool UserPlayBack = false;
    bool UserBackup = false;
    bool UserPtzControl = false;
    quint32 PreviewChannel_EX[8] = {};
    quint32 PlayBackChannel_EX[8] = {};
    quint32 BackupChannel_EX[8] = {};
    quint32 PtzControlChannel_Ex[8] = {};
};

// The rights in a login answer (missing words are 0, missing flags false).
DevUserRights userRightsOf(const QJsonObject &loginInfo);

namespace channelnames {

// The names the device holds, one per item of its channel parameter page, each bounded like the
// record field that carries it.
QStringList namesOf(const QJsonArray &items);
// The page with the names of the given channels written in (numbers outside the page or the
// channels are left out).
QJsonArray withNames(QJsonArray items, const QList<int> &numbers, const QVector<DevChannelInfo> &channels);
// The channels take the device's names: every non-empty name, or with onlyChanged only those that
// differ from the names before (nothing without names before). True when a name changed.
bool takeNames(QVector<DevChannelInfo> &channels, const QStringList &names, const QStringList &before,
               bool onlyChanged);

}  // namespace channelnames
