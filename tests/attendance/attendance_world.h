// The simulated AI recorder "Office AI" of the attendance and repeat-visitor tests, added, logged
// in and in the device tree: two channels that saw twelve persons of two face groups come and go
// over the last twelve days, and six strangers.
#pragma once

#include "kx_test.h"
#include "tree_test_support.h"
#include "devicemgmt_fixture.h"
#include "widget_test_support.h"
#include "shown_picture.h"
#include "window_pixels.h"

#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_hooks.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cur_user_right.h"
#include "users/device_channel_source.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QDir>
#include <QTreeView>

namespace attendancetest {

// The text of the notice shown last, or nothing.
inline QString noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    return popup ? popup->contentText() : QString();
}

// Saves a picture of the widget into the docs folder when KX_SHOTS_OUT names it.
inline void saveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KX_SHOTS_OUT");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // As the screen shows it: the X server's pixels, the players' own windows in it included.
    kxtest::shownPixels(widget).save(dir + QLatin1Char('/') + name, "PNG");
}

// True once what the X server shows of the video area changes twice, with more than one colour in
// it: the picture moves on the screen (a grab would paint the widget instead).
inline bool videoMovesOnScreen(QWidget *video, int timeoutMs = 15000)
{
    QImage last = kxtest::windowPixels(video);
    for (int i = 0; i < 2; ++i) {
        const bool changed = QTest::qWaitFor(
            [&] {
                const QImage seen = kxtest::windowPixels(video);
                if (seen == last || kxtest::distinctColours(seen, 3) < 2)
                    return false;
                last = seen;
                return true;
            },
            timeoutMs);
        if (!changed)
            return false;
    }
    return true;
}

// Opens the tree and clicks the check box of the row with that name, as a person ticks it; the row,
// invalid when the tree has none.
inline QModelIndex tickRow(QTreeView *tree, const QString &name)
{
    tree->expandAll();
    const QModelIndex row = treetest::findRow(*tree->model(), name);
    if (row.isValid())
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          widgettest::checkIndicatorRect(tree, row).center());
    return row;
}

inline QByteArray worldJson()
{
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-att", "type": "nvr", "address": "10.9.9.20", "port": 9000, "name": "Office AI",
     "accounts": [{"user": "admin", "password": "pw-123", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}, {"id": 2, "name": "Visitors"}, {"id": 4, "name": "Stranger"}],
               "firstId": 1001,
               "generate": [{"group": 1, "count": 7}, {"group": 2, "count": 5, "from": 7}],
               "snapshots": {"channels": [0, 1], "attendance": {"persons": 12, "days": 12}, "strangers": {"count": 6}}},
     "channels": [
       {"name": "Door", "face": true, "sub": {"width": 160, "height": 120, "fps": 5},
        "recordings": [{"daily": true, "daysBack": 40, "spans": [{"begin": "00:00:00", "end": "24:00:00", "type": "normal"}]}]},
       {"name": "Hall", "face": true, "sub": {"width": 160, "height": 120, "fps": 5},
        "recordings": [{"daily": true, "daysBack": 40, "spans": [{"begin": "00:00:00", "end": "24:00:00", "type": "normal"}]}]}]}
  ]
})");
}

// The tree's device questions answered from the added-device model.
class ModelHooks : public TreeHooks {
public:
    explicit ModelHooks(DeviceRoster *model) : m_model(model) { TreeHooks::install(this); }
    ~ModelHooks() override { TreeHooks::install(nullptr); }
    DeviceIteminfo *findDevice(qint64 id) const override
    {
        for (DeviceIteminfo *d : m_model->devices())
            if (d->ID == id)
                return d;
        return nullptr;
    }
    QList<DeviceIteminfo *> devices() const override { return m_model->devices(); }

private:
    DeviceRoster *m_model;
};

struct World {
    World() : hooks(devices.roster.get())
    {
        kxsim::WorldControl::instance().setConnectTimeoutMs(200);
        adminId = devices.db.addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
        tree.reset(new kxTreeModel);
        Model_ServiceLocator::registerService(tree.get());
        DeviceRoster *model = devices.roster.get();
        DeviceChannelSource::AccountMode mode;
        mode.channels = [] { return QList<RightsChannel>(); };
        mode.device = [model](qint64 id) -> DeviceIteminfo * {
            for (DeviceIteminfo *d : model->devices())
                if (d->ID == id)
                    return d;
            return nullptr;
        };
        channels.reset(new DeviceChannelSource(mode));
        RightsChannelSource::install(channels.get());
    }
    ~World()
    {
        KXCurUserRight::setCurrentUser(nullptr);
        RightsChannelSource::install(nullptr);
        Model_ServiceLocator::registerService<kxTreeModel>(nullptr);
        Model_ServiceLocator::registerService<DeviceRoster>(nullptr);
        tree.reset();
    }
    bool start(const QByteArray &json = worldJson())
    {
        QString error;
        if (!kxsim::WorldControl::instance().loadJson(json, &error))
            return false;
        if (!devices.load({"'Office AI', '10.9.9.20', 9000, 0, '', '', ''"}))
            return false;
        device = devices.roster->devices().value(0);
        if (!device)
            return false;
        device->User = QStringLiteral("admin");
        device->Password = QStringLiteral("pw-123");
        device->GroupID = 10;
        const QStringList rows = {
            QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(10, 'Office', 1)"),
            QStringLiteral(
                "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES(101, 'Door', 10, %1, 0)")
                .arg(device->ID),
            QStringLiteral(
                "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES(102, 'Hall', 10, %1, 1)")
                .arg(device->ID)};
        if (!sqltest::execOnOwnConnection(devices.db.path, rows) || !treetest::loadTree(*tree))
            return false;
        devices.roster->loginAllDevices();
        DeviceIteminfo *d = device;
        if (!QTest::qWaitFor([d] { return d->loginState == DeviceIteminfo::Success && d->capabilities(); },
                             30000))
            return false;
        tree->updateDeviceGroupState(device);
        return true;
    }
    void logInAsAdmin()
    {
        kxAccountTableModel *accounts = kxAccountTableModel::instance();
        accounts->loadUsers();
        for (int row = 0; row < accounts->rowCount(); ++row)
            if (accounts->userAt(row)->ID == adminId)
                KXCurUserRight::setCurrentUser(new KXUser(accounts->userAt(row)));
    }

    devtest::Devices devices;
    ModelHooks hooks;
    std::unique_ptr<DeviceChannelSource> channels;
    std::unique_ptr<kxTreeModel> tree;
    DeviceIteminfo *device = nullptr;
    qint64 adminId = -1;
};

}  // namespace attendancetest
