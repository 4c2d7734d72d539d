// Fixture of the log page tests: a fresh database with English texts and four accounts, a channel
// tree with two groups, and a small simulated world of three devices logged in through the
// added-device model: a recorder that answers log queries on its JSON channel, one that answers
// with its log parameter page, and a camera that offers no log.
#pragma once

#include "devicemgmt_fixture.h"
#include "tree_test_support.h"

#include "app/model_service_locator.h"
#include "logs/device_log_names.h"
#include "logs/page/kx_log_page.h"
#include "logs/page/kx_log_search_delegate.h"
#include "tree/kx_tree_model.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cur_user_right.h"
#include "world_control.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

namespace logtest {

// The day every row of the fixture happens on.
const QDate kDay(2026, 3, 2);

inline QByteArray worldJson()
{
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-json", "type": "nvr", "address": "10.9.8.20", "port": 9000, "name": "Json NVR",
     "jsonLog": true, "channelCount": 4,
     "accounts": [{"user": "admin", "password": "pw-123", "admin": true}],
     "log": [
       {"time": "2026-03-02 08:00:01", "mainType": 0, "subType": 0},
       {"time": "2026-03-02 08:00:02", "mainType": 1, "subType": 33},
       {"time": "2026-03-02 08:00:03", "mainType": 2, "subType": 54, "channel": 0},
       {"time": "2026-03-02 08:00:04", "mainType": 3, "subType": 9},
       {"time": "2026-03-02 08:00:05", "mainType": 4, "subType": 30},
       {"time": "2026-03-02 08:00:06", "mainType": 5, "subType": 128},
       {"time": "2026-03-02 08:00:07", "mainType": 8, "subType": 1},
       {"time": "2026-03-02 08:00:08", "mainType": 7, "channel": 1,
        "intelligent": {"intelligentType": 0, "end": "2026-03-02 08:00:09", "faceName": "Anna", "groupName": "Staff"}},
       {"time": "2026-03-02 08:00:10", "mainType": 7, "channel": 2,
        "intelligent": {"intelligentType": 0, "end": "2026-03-02 08:00:11", "stranger": true}},
       {"time": "2026-03-02 08:00:12", "mainType": 7, "channel": 2,
        "intelligent": {"intelligentType": 1, "end": "2026-03-02 08:00:13", "objectType": 1}},
       {"time": "2026-03-02 08:00:14", "mainType": 7, "channel": 3,
        "intelligent": {"intelligentType": 2, "end": "2026-03-02 08:00:15"}},
       {"time": "2026-03-03 08:00:00", "mainType": 1, "subType": 20}
     ]},
    {"id": "nvr-param", "type": "nvr", "address": "10.9.8.21", "port": 9000, "name": "Page NVR",
     "channelCount": 2,
     "accounts": [{"user": "admin", "password": "pw-123", "admin": true}],
     "log": [
       {"time": "2026-03-02 09:00:00", "mainType": 2, "subType": 56, "channel": 1},
       {"time": "2026-03-02 09:30:00", "mainType": 1, "subType": 33, "user": "admin", "text": "10.0.0.5"}
     ]},
    {"id": "ipc-quiet", "type": "ipc", "address": "10.9.8.22", "port": 9000, "name": "Quiet camera",
     "accounts": [{"user": "admin", "password": "pw-123", "admin": true}]}
  ]
})");
}

// The whole fixture; tests make one per test function or share one per class.
struct LogWorld {
    LogWorld()
    {
        kxsim::WorldControl::instance().setConnectTimeoutMs(200);
        fillAlarmTypeNames();
        adminId = devices.db.addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        aliceId = devices.db.addUser(QStringLiteral("alice"), QStringLiteral("Alice-Pw1"));
        bobId = devices.db.addUser(QStringLiteral("bob"), QStringLiteral("Bob-Pw1"));
        carolId = devices.db.addUser(QStringLiteral("carol"), QStringLiteral("Carol-Pw1"));
        // bob is alice's account: she may read his logs, not carol's or the administrator's.
        sqltest::execOnOwnConnection(
            devices.db.path,
            {QStringLiteral("UPDATE TUser SET ParentUserID = %1 WHERE ID = %2").arg(aliceId).arg(bobId)});
        tree.reset(new kxTreeModel);
        Model_ServiceLocator::registerService(tree.get());
    }
    ~LogWorld()
    {
        KXCurUserRight::setCurrentUser(nullptr);
        Model_ServiceLocator::registerService<kxTreeModel>(nullptr);
        Model_ServiceLocator::registerService<DeviceRoster>(nullptr);
        tree.reset();
    }

    // Groups "Lobby" (channels Door, Hall) and "Yard" (Gate) under the top group.
    bool buildTree()
    {
        const QStringList rows = {
            QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(10, 'Lobby', 1)"),
            QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(20, 'Yard', 1)"),
            QStringLiteral(
                "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES(101, 'Door', 10, 0, 0)"),
            QStringLiteral(
                "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES(102, 'Hall', 10, 0, 1)"),
            QStringLiteral(
                "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES(201, 'Gate', 20, 0, 0)")};
        return sqltest::execOnOwnConnection(devices.db.path, rows) && treetest::loadTree(*tree);
    }

    // Loads the world and logs its three devices in through the added-device model.
    bool startDevices()
    {
        QString error;
        if (!kxsim::WorldControl::instance().loadJson(worldJson(), &error))
            return false;
        if (!devices.load({"'Json NVR', '10.9.8.20', 9000, 0, '', '', ''",
                           "'Page NVR', '10.9.8.21', 9000, 0, '', '', ''",
                           "'Quiet camera', '10.9.8.22', 9000, 0, '', '', ''"}))
            return false;
        for (DeviceIteminfo *item : devices.roster->devices()) {
            item->User = QStringLiteral("admin");
            item->Password = QStringLiteral("pw-123");
        }
        devices.roster->loginAllDevices();
        return QTest::qWaitFor(
            [this] {
                for (DeviceIteminfo *item : devices.roster->devices()) {
                    if (item->loginState != DeviceIteminfo::Success || !item->capabilities())
                        return false;
                }
                return true;
            },
            30000);
    }

    DeviceIteminfo *device(const QString &name) const
    {
        for (DeviceIteminfo *item : devices.roster->devices()) {
            if (item->Name == name)
                return item;
        }
        return nullptr;
    }

    // Makes (a copy of) the account of that id the logged-in user.
    void logInAs(qint64 id)
    {
        kxAccountTableModel *accounts = kxAccountTableModel::instance();
        accounts->loadUsers();
        for (int row = 0; row < accounts->rowCount(); ++row) {
            if (accounts->userAt(row)->ID == id)
                KXCurUserRight::setCurrentUser(new KXUser(accounts->userAt(row)));
        }
    }

    bool exec(const QStringList &statements)
    {
        return sqltest::execOnOwnConnection(devices.db.path, statements);
    }

    devtest::Devices devices;
    std::unique_ptr<kxTreeModel> tree;
    qint64 adminId = -1, aliceId = -1, bobId = -1, carolId = -1;
};

// Lays a row out as the log page's tree delegate does.
struct DelegateProbe : KXLogSearchDelege {
    using KXLogSearchDelege::initStyleOption;
};

// The rectangle of an index's check box in a view, as the view's delegate lays it out.
inline QRect checkBoxRect(QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.widget = view;
    DelegateProbe probe;
    probe.initStyleOption(&option, index);
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

}  // namespace logtest
