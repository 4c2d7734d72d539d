// Fixture of the local playback tests: the playback tests' simulated recorder logged in (channels
// 1000 to 1003 in the shared tree), a fresh store, record files of real video (or of no video at
// all) with their rows in the record-file index, and the rights of an operator.
#pragma once

#include "files_fixture.h"
#include "playback_fixture.h"
#include "store_test_fixture.h"

#include "database/kx_user.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace lpbtest {

// A device account that may do everything on every channel, so that only the local rights count.
class DeviceAllowsAll : public RightsChannelSource {
public:
    QList<RightsChannel> channels() const override { return {}; }
    bool deviceOf(const RightsChannel &, RightsDevice *device) const override
    {
        device->kind = 0;
        device->controlBit41 = true;
        for (int k = 0; k < DeviceUserRights::kKinds; ++k) {
            device->rights.user[k] = true;
            device->rights.mask[k] = 0xFFFFFFFFU;
        }
        return true;
    }
};

// An operator who may play back every channel locally except those listed.
inline void useOperatorWithout(DeviceAllowsAll *device, const QList<qint64> &denied,
                               const QList<qint64> &allowed)
{
    auto *user = new KXUser;
    user->Type = 1;
    user->Name = "operator";
    RightsChannelSource::install(device);
    KXCurUserRight *rights = KXCurUserRight::setCurrentUser(user);
    KXChannelRight none;
    none.setFlag(KXChannelRight::LocalPlayBack, false);
    for (qint64 id : denied)
        rights->setChannelRight(id, none);
    for (qint64 id : allowed)
        rights->setChannelRight(id, KXChannelRight());
}

// A record file of the channel from begin, with its complete index row: `seconds` of encoded video,
// or, with seconds 0, a file of bytes no player reads.
inline bool recordFile(const QString &root, qint64 channel, const QDateTime &begin, int seconds)
{
    const QString folder = root + QStringLiteral("/rec/") + begin.date().toString(QStringLiteral("yyyyMMdd"));
    QDir().mkpath(folder);
    const QString path =
        folder + QStringLiteral("/%1_cam_%2.rf").arg(channel).arg(begin.toString(QStringLiteral("HHmmss")));
    if (seconds > 0) {
        if (!filestest::writeRecordFile(path, begin, seconds, QStringLiteral("ch %1").arg(channel)))
            return false;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QByteArray(64, 'x'));
    }
    KXLocalRecordFileInfo row;
    row.ChannelId = channel;
    row.filePath = path;
    row.StartTime = begin;
    row.EndTime = begin.addSecs(seconds > 0 ? seconds : 600);
    row.SaveStartTime = row.StartTime;
    row.SaveTime = row.EndTime;
    return KXLocalRecordFileInfoTable().insertFileInfo(&row);
}

}  // namespace lpbtest
