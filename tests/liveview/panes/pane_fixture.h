// Fixture of the pane and grid tests: a small simulated world (a camera, a fisheye camera, a camera with a
// white light and a siren, a recorder
// with four channels and one with seventy), its devices logged in, the shared tree model with a group per
// device and one channel record per channel, an administrator with full rights, and helpers that
// watch what a pane shows.
#pragma once

#include "app_context_fixture.h"
#include "rights_source_fixture.h"
#include "store_test_fixture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "database/kx_user.h"
#include "device/device_iteminfo.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_pane.h"
#include "app/model_service_locator.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_hooks.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"
#include "shown_picture.h"
#include "window_pixels.h"
#include "world_control.h"

#include <QByteArrayList>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace panetest {

// The context the panes, grids and pages of these tests are handed: the process's notices, log and
// configuration, and the SQL worker and the shared tree the test has set up (null when none).
inline AppContext context()
{
    return kxtest::appContext(DataBaseWrap::instance(), kxTreeModel::instance());
}

// The process's one table of layouts, as the live page's factory hands it to the page.
inline KXVideoScreenLayoutManager &layouts()
{
    return *KXVideoScreenLayoutManager::instance();
}

// Seventy small channels of the big recorder.
inline QByteArray bigRecorderChannels()
{
    QByteArrayList channels;
    for (int i = 0; i < 70; ++i)
        channels << R"({"sub": {"width": 96, "height": 64, "fps": 5}})";
    return channels.join(',');
}

inline QByteArray worldJson()
{
    // Small, fast sub streams keep seventy decoders cheap; the main stream is a little larger so that
    // a switch shows. Recordings cover every day, so the last minutes always have one.
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "cam1", "type": "ipc", "address": "10.9.1.10", "port": 9000, "name": "Door camera",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Door", "audio": true,
                   "main": {"width": 320, "height": 240, "fps": 10}, "sub": {"width": 160, "height": 120, "fps": 10},
                   "recordings": [{"daily": true, "daysBack": 1, "spans": [{"begin": "00:00:00", "end": "23:59:59"}]}]}]},
    {"id": "nvr1", "type": "nvr", "address": "10.9.1.20", "port": 9000, "name": "Recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "A", "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "B", "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "C", "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "D", "sub": {"width": 160, "height": 120, "fps": 10}}]},
    {"id": "fish1", "type": "ipc", "address": "10.9.1.40", "port": 9000, "name": "Hall fisheye",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Hall", "fisheye": true, "audio": true,
                   "main": {"width": 320, "height": 240, "fps": 10}, "sub": {"width": 160, "height": 120, "fps": 10}}]},
    {"id": "light1", "type": "ipc", "address": "10.9.1.50", "port": 9000, "name": "Yard camera",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Yard", "floodLight": true, "buzzer": true,
                   "main": {"width": 320, "height": 240, "fps": 10}, "sub": {"width": 160, "height": 120, "fps": 10}}]},
    {"id": "nvr5", "type": "nvr", "address": "10.9.1.60", "port": 9000, "name": "Yard recorder",
     "modelClass": "0x05", "modelFamily": "0x07220100", "statusOnAlarm": true,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Gate", "sub": {"width": 160, "height": 120, "fps": 10}}]},
    {"id": "nvr70", "type": "nvr", "address": "10.9.1.30", "port": 9000, "name": "Big recorder", "maxPreviews": 200,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [)" + bigRecorderChannels() +
                      R"(]}
  ]
})");
}

// A channel record outside any tree (ids and number as given).
inline std::unique_ptr<kxChannelData> makeRecord(qint64 id, int number, qint64 deviceId)
{
    auto record = std::make_unique<kxChannelData>();
    record->m_nId = quint64(id);
    record->m_nChNo = number;
    record->m_nDevId = quint64(deviceId);
    return record;
}

struct World;

// The tree finds the world's devices by id.
class WorldHooks : public TreeHooks {
public:
    explicit WorldHooks(const World *world) : m_world(world) {}
    DeviceIteminfo *findDevice(qint64 deviceId) const override;
    QList<DeviceIteminfo *> devices() const override;

private:
    const World *m_world;
};

struct World {
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    WorldHooks hooks{this};
    // The shared tree: top group 1, group 100 + device id per device, channel records with ids
    // device id * 1000 + channel number. It owns the records and so their live channels.
    std::unique_ptr<kxTreeModel> tree;
    QList<LiveChannel *> channels;

    World() { TreeHooks::install(&hooks); }
    ~World()
    {
        Model_ServiceLocator::registerService<kxTreeModel>(nullptr);
        tree.reset();
        TreeHooks::install(nullptr);
    }

    DeviceIteminfo *device(const QString &address) const
    {
        for (const auto &d : devices) {
            if (d->Address == address)
                return d.get();
        }
        return nullptr;
    }
    QList<LiveChannel *> channelsOf(const DeviceIteminfo *device) const
    {
        QList<LiveChannel *> out;
        for (LiveChannel *c : channels) {
            if (c->device() == device)
                out << c;
        }
        return out;
    }
    LiveChannel *channel(qint64 id) const
    {
        for (LiveChannel *c : channels) {
            if (c->id() == id)
                return c;
        }
        return nullptr;
    }
    kxGroupData *groupOf(const DeviceIteminfo *device) const
    {
        return tree ? tree->groupById(quint64(device->GroupID)) : nullptr;
    }
};

inline DeviceIteminfo *WorldHooks::findDevice(qint64 deviceId) const
{
    for (const auto &d : m_world->devices) {
        if (d->ID == deviceId)
            return d.get();
    }
    return nullptr;
}

inline QList<DeviceIteminfo *> WorldHooks::devices() const
{
    QList<DeviceIteminfo *> out;
    for (const auto &d : m_world->devices)
        out << d.get();
    return out;
}

// The shared tree of the logged-in devices, registered as the process-wide model.
inline void buildTree(World &world)
{
    world.tree = std::make_unique<kxTreeModel>();
    kxTreeModel *tree = world.tree.get();
    auto *top = new kxGroupData;
    top->m_nId = 1;
    top->setName(QStringLiteral("All"));
    tree->addGroup(top, false);
    tree->rebuildTree();
    for (const auto &item : world.devices) {
        DeviceIteminfo *d = item.get();
        auto *group = new kxGroupData;
        group->m_nId = quint64(100 + d->ID);
        group->m_nParentId = 1;
        group->m_nIconState = 0;
        group->setName(d->Name);
        d->GroupID = qint64(group->m_nId);
        tree->addGroup(group, false);
        for (const DevChannelInfo &c : d->channels) {
            auto *record = new kxChannelData;
            record->m_nId = quint64(d->ID * 1000 + c.number);
            record->m_nDevId = quint64(d->ID);
            record->m_nChNo = c.number;
            record->m_nGroupId = group->m_nId;
            record->m_nSortNo = quint64(c.number);
            record->m_nStreamType = c.streamType;
            record->m_bOnline = true;
            record->setName(c.name);
            tree->addChannel(record, false);
            world.channels << LiveChannel::of(record);
        }
    }
    Model_ServiceLocator::registerService(tree);
}

// Logs the world's devices in and builds the tree of their channels.
inline bool startWorld(World &world, const QStringList &addresses)
{
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(worldJson(), &error))
        return false;
    kxsim::WorldControl::instance().clearFailures();
    qint64 id = 1;
    for (const QString &address : addresses) {
        auto item = std::make_unique<DeviceIteminfo>(true);
        item->ID = id++;
        item->Name = address;
        item->Address = address;
        item->Port = 9000;
        item->User = "admin";
        item->Password = "s3cret-Pw!";
        item->login(true);
        world.devices.push_back(std::move(item));
    }
    for (const auto &item : world.devices) {
        DeviceIteminfo *d = item.get();
        if (!QTest::qWaitFor(
                [d] { return d->loginState == DeviceIteminfo::Success && !d->channels.isEmpty(); }, 15000))
            return false;
        // Channel states follow the status records, which arrive after the login.
        if (!QTest::qWaitFor([d] { return d->channelConnectState(d->channels.size() - 1) == 2; }, 15000))
            return false;
    }
    buildTree(world);
    return true;
}

// Every text id reads "t<id>", so a test can tell which notice a pane chose.
using storetest::loadNumberedTexts;

// Every channel passes the device-side checks (the backup right has no capability bit: the
// account's masks allow every channel); the administrator passes the client-side ones.
inline void useAdministrator()
{
    static kxtest::DeviceGrantsAll source(true);
    kxtest::logInAs(&source, 0, QStringLiteral("admin"));
}

inline QString lastNotice()
{
    Widget_Popup *p = Model_MsgHelper::instance()->popup();
    return p ? p->contentText() : QString();
}

// The pane as the user sees it: as the X server holds it for its window (the video the player puts
// into it included); windows of other programs over it do not count.
inline QImage screenShot(QWidget *w)
{
    return kxtest::windowPixels(w);
}
inline QImage shot(QWidget *w)
{
    return screenShot(w);
}

// The pane as Qt paints it again (a grab): the player's picture converted at the moment of the grab,
// for comparing the player's forms of one picture, never for what the screen shows.
inline QImage paintedShot(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Waits until the widget's picture changes three times (an idle surface never changes; the first changes
// may be the surface going black and the first decoded picture, the third proves the video moves) and leaves
// the last shot in *seen. With `before`, one change from it is enough.
inline bool waitForMovingVideo(QWidget *w, QImage *seen, const QImage &before = QImage(),
                               int timeoutMs = 15000, QImage (*shot)(QWidget *) = &panetest::shot)
{
    QImage last = before.isNull() ? shot(w) : before;
    const int needed = before.isNull() ? 3 : 1;
    for (int i = 0; i < needed; ++i) {
        const bool changed = QTest::qWaitFor(
            [&] {
                *seen = shot(w);
                return *seen != last && kxtest::distinctColours(*seen, 3) >= 2;
            },
            timeoutMs);
        if (!changed)
            return false;
        last = *seen;
    }
    return true;
}

}  // namespace panetest
