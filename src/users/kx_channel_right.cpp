#include "users/kx_channel_right.h"

#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "database/kx_user.h"
#include "users/kx_cur_user_right.h"
#include "users/users_sql.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

namespace {

const char *const kUserFlagKeys[DeviceUserRights::kKinds] = {"UserPreview", "UserPlayBack", "UserPtzControl",
                                                             "UserBackup"};
const char *const kMaskKeys[DeviceUserRights::kKinds] = {"PreviewChannel", "PlayBackChannel",
                                                         "PtzControlChannel", "BackupChannel"};
const char *const kExtendedKeys[DeviceUserRights::kKinds] = {"PreviewChannel_EX", "PlayBackChannel_EX",
                                                             "PtzControlChannel_Ex", "BackupChannel_EX"};

RightsChannelSource *&installedSource()
{
    static RightsChannelSource *source = nullptr;
    return source;
}

quint32 wordOf(const QJsonValue &v)
{
    if (v.isArray()) {
        // The first word of an array form.
        const QJsonArray a = v.toArray();
        return a.isEmpty() ? 0u : quint32(a.at(0).toDouble());
    }
    return quint32(v.toDouble());
}

QVariantList flagValues(const KXChannelRight &r)
{
    QVariantList values;
    for (bool f : r.flags)
        values.append(f ? 1 : 0);
    return values;
}

SqlStatement fullRightsInsert(qint64 userId, qint64 channelId)
{
    return SqlStatement(
        QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,"
                       "Capture, Record, Playback, DownloadRecord, RemoteRecord , LocalPlayBack) "
                       "VALUES(?, ?, 1, 1, 1, 1, 1, 1, 1, 1)"),
        {userId, channelId});
}

// Runs on the SQL thread; answers the pairs that were written.
QList<QPair<qint64, qint64>> writeFullRights(kxDataBase &db, const QList<qint64> &users,
                                             const QList<qint64> &channels)
{
    QList<QPair<qint64, qint64>> written;
    for (qint64 user : users) {
        for (qint64 channel : channels) {
            if (db.exec(fullRightsInsert(user, channel)))
                written.append({user, channel});
        }
    }
    return written;
}

void announceToCache(const QList<QPair<qint64, qint64>> &written)
{
    if (written.isEmpty() || !QCoreApplication::instance())
        return;
    // The cache lives on the GUI thread and is read there without a lock: hand the rows over.
    QTimer::singleShot(0, QCoreApplication::instance(), [written] {
        KXCurUserRight *cache = KXCurUserRight::current();
        if (!cache)
            return;
        for (const auto &pair : written) {
            if (pair.first != cache->userId())
                continue;
            KXChannelRight r;
            r.reset(pair.first, pair.second);
            cache->setChannelRight(pair.second, r);
        }
    });
}

}  // namespace

DeviceUserRights DeviceUserRights::fromDeviceInfo(const QJsonObject &info)
{
    DeviceUserRights r;
    for (int k = 0; k < kKinds; ++k) {
        r.user[k] = info.value(QLatin1String(kUserFlagKeys[k])).toInt() != 0 ||
                    info.value(QLatin1String(kUserFlagKeys[k])).toBool();
        r.mask[k] = wordOf(info.value(QLatin1String(kMaskKeys[k])));
        const QJsonArray ext = info.value(QLatin1String(kExtendedKeys[k])).toArray();
        for (int w = 0; w < kExtendedWords && w < ext.size(); ++w)
            r.extended[k][w] = quint32(ext.at(w).toDouble());
    }
    return r;
}

bool DeviceUserRights::allows(int kind, int channelNo) const
{
    if (kind < 0 || kind >= kKinds || channelNo < 0 || channelNo >= kChannelLimit || !user[kind])
        return false;
    if (channelNo < 32)
        return (mask[kind] >> channelNo) & 1u;
    const int word = channelNo / 32 - 1;
    return (extended[kind][word] >> (channelNo % 32)) & 1u;
}

void RightsChannelSource::install(RightsChannelSource *source)
{
    installedSource() = source;
}

RightsChannelSource *RightsChannelSource::installed()
{
    return installedSource();
}

void KXChannelRight::reset(qint64 userId, qint64 channelId)
{
    UserID = userId;
    GroupChannelID = channelId;
    for (bool &f : flags)
        f = true;
}

void KXChannelRightTable::addFullRightsForChannels(const QList<qint64> &userIds,
                                                   const QList<qint64> &channelIds, kxDataBase *connection)
{
    if (connection) {
        announceToCache(writeFullRights(*connection, userIds, channelIds));
        return;
    }
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap)
        return;
    wrap->postCallback([userIds, channelIds](QSqlQuery *, bool) {
        kxDataBase db;
        if (!db.isOpen() || !db.exec(SqlStatement(QStringLiteral("BEGIN IMMEDIATE"))))
            return;
        const auto written = writeFullRights(db, userIds, channelIds);
        db.exec(SqlStatement(QStringLiteral("END")));
        announceToCache(written);
    });
}

namespace {

SqlStatement rightInsert(const KXChannelRight &r)
{
    QVariantList values{r.UserID, r.GroupChannelID};
    values.append(flagValues(r));
    return SqlStatement(
        QStringLiteral(
            "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, "
            "Playback, DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)"),
        values);
}

SqlStatement rightUpdate(const KXChannelRight &r)
{
    QVariantList values = flagValues(r);
    values << r.UserID << r.GroupChannelID;
    return SqlStatement(
        QStringLiteral(
            "UPDATE TChannelRight SET LiveView = ?, PTZControl = ?,Capture = ?, Record = ?, "
            "Playback = ?,DownloadRecord = ?, RemoteRecord = ?,  LocalPlayBack = ? WHERE UserID = ? "
            "AND GroupChannelID = ?"),
        values);
}

}  // namespace

bool KXChannelRightTable::insertRights(const ChannelRightMap &rights)
{
    QVector<SqlStatement> statements;
    for (const KXChannelRight &r : rights)
        statements.append(rightInsert(r));
    return statements.isEmpty() || userssql::allOrNothing(statements);
}

bool KXChannelRightTable::updateRights(const ChannelRightMap &rights)
{
    QVector<SqlStatement> statements;
    for (const KXChannelRight &r : rights)
        statements.append(rightUpdate(r));
    return statements.isEmpty() || userssql::allOrNothing(statements);
}

bool KXChannelRightTable::storeUserRights(qint64 userId, const ChannelRightMap &shown)
{
    if (userId <= 0)
        return false;
    QSet<qint64> stored;
    if (!userssql::query(
            SqlStatement(QStringLiteral("SELECT GroupChannelID FROM TChannelRight WHERE UserID = ?"),
                         {userId}),
            [&stored](const QSqlQuery &q) { stored.insert(q.value(0).toLongLong()); }))
        return false;
    QVector<SqlStatement> statements;
    for (KXChannelRight r : shown) {
        r.UserID = userId;
        if (stored.contains(r.GroupChannelID))
            statements.append(rightUpdate(r));
        else if (r.anyFlag())
            statements.append(rightInsert(r));
    }
    return statements.isEmpty() || userssql::allOrNothing(statements);
}

bool KXChannelRightTable::deleteUserRights(qint64 userId)
{
    return userssql::query(
        SqlStatement(QStringLiteral("DELETE FROM TChannelRight WHERE UserID = ?"), {userId}));
}

ChannelRightMap KXChannelRightTable::readUserRights(const KXUser *user, bool *ok)
{
    ChannelRightMap map;
    if (ok)
        *ok = false;
    if (!user)
        return map;
    const bool read = userssql::query(
        SqlStatement(
            QStringLiteral("SELECT UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
                           "DownloadRecord, RemoteRecord ,   LocalPlayBack FROM TChannelRight WHERE "
                           "UserID = ?"),
            {user->ID}),
        [&map](const QSqlQuery &q) {
            KXChannelRight r;
            r.UserID = q.value(0).toLongLong();
            r.GroupChannelID = q.value(1).toLongLong();
            for (int i = 0; i < KXChannelRight::Count; ++i)
                r.flags[i] = q.value(2 + i).toInt() != 0;
            map.insert(r.GroupChannelID, r);
        });
    if (!read)
        map.clear();
    if (ok)
        *ok = read;
    return map;
}
