// Fixture of the live page tests: a database built from the shipped schema with a tree of two
// devices (a PTZ camera with a white light and a buzzer, and a four-channel recorder whose second
// channel has a red-and-blue light and whose fourth steers a lens) under the top group, the
// simulated world with both devices logged in, the tree model loaded from the database, and hooks
// that hand the tree the logged-in devices. The administrator, notices and video checks are the
// pane tests' own.
#pragma once

#include "pane_fixture.h"
#include "store_test_fixture.h"
#include "tree_test_support.h"
#include "widget_test_support.h"

#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "liveview/page/kx_preview.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "liveview/panes/video_pane.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QImage>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace pagetest {

inline QByteArray worldJson()
{
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "cam1", "type": "ipc", "address": "10.9.2.10", "port": 9000, "name": "Dome",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true, "ptz": "all"},
                  {"user": "viewer", "password": "s3cret-Pw!", "talk": false}],
     "channels": [{"name": "Dome", "ptz": true, "audio": true, "floodLight": true, "buzzer": true,
                   "main": {"width": 320, "height": 240, "fps": 10}, "sub": {"width": 160, "height": 120, "fps": 10}}]},
    {"id": "nvr1", "type": "nvr", "address": "10.9.2.20", "port": 9000, "name": "Recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true, "ptz": "all"}],
     "channels": [{"name": "A", "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "B", "redBlueLight": true, "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "C", "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "D", "ptz": true, "sub": {"width": 160, "height": 120, "fps": 10}}],
     "jsonPages": {"getAfocusInfo": {"Channel": [{"Channel": 2, "FocusMode": 1, "PowerMode": 0, "TDNAF": 1},
                                                 {"Channel": 3, "FocusMode": 2, "PowerMode": 1, "TDNAF": 0}]}}}
  ]
})");
}

// The tree's device hooks answer the logged-in devices of the world.
class WorldHooks : public TreeHooks {
public:
    WorldHooks() { TreeHooks::install(this); }
    ~WorldHooks() override { TreeHooks::install(nullptr); }
    DeviceIteminfo *findDevice(qint64 id) const override
    {
        auto it = items.find(id);
        return it == items.end() ? nullptr : it->second.get();
    }
    QList<DeviceIteminfo *> devices() const override
    {
        QList<DeviceIteminfo *> list;
        for (const auto &entry : items)
            list << entry.second.get();
        return list;
    }
    std::map<qint64, std::unique_ptr<DeviceIteminfo>> items;
};

// Tree ids: the camera's group 2 with channel 11, the recorder's group 3 with channels 21 to 24.
constexpr qint64 kCameraGroup = 2;
constexpr qint64 kRecorderGroup = 3;
constexpr qint64 kCameraChannel = 11;

inline bool fillTree(storetest::TempStore &store)
{
    return treetest::insertRows(store, {{kCameraGroup, "Dome", 1}, {kRecorderGroup, "Recorder", 1}},
                                {{kCameraChannel, "Cam", kCameraGroup, 1, 0},
                                 {21, "A", kRecorderGroup, 2, 0},
                                 {22, "B", kRecorderGroup, 2, 1},
                                 {23, "C", kRecorderGroup, 2, 2},
                                 {24, "D", kRecorderGroup, 2, 3}});
}

// Logs both devices in (ids 1 and 2) and waits until their channels are online.
inline bool startWorld(WorldHooks &hooks, const QByteArray &world = worldJson())
{
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(world, &error))
        return false;
    kxsim::WorldControl::instance().clearFailures();
    const QStringList addresses{"10.9.2.10", "10.9.2.20"};
    for (int i = 0; i < addresses.size(); ++i) {
        auto item = std::make_unique<DeviceIteminfo>(true);
        item->ID = i + 1;
        item->Name = addresses.at(i);
        item->Address = addresses.at(i);
        item->Port = 9000;
        item->User = "admin";
        item->Password = "s3cret-Pw!";
        item->GroupID = i == 0 ? kCameraGroup : kRecorderGroup;
        item->login(true);
        hooks.items[i + 1] = std::move(item);
    }
    for (const auto &entry : hooks.items) {
        DeviceIteminfo *d = entry.second.get();
        if (!QTest::qWaitFor(
                [d] { return d->loginState == DeviceIteminfo::Success && !d->channels.isEmpty(); }, 15000))
            return false;
        if (!QTest::qWaitFor([d] { return d->channelConnectState(d->channels.size() - 1) == 2; }, 15000))
            return false;
    }
    return true;
}

using panetest::lastNotice;
using panetest::useAdministrator;

// The folder the pictures of docs/ are written to when a run asks for them (KX_LIVE_SHOTS), with the
// English texts loaded for them (the pictures show those, not the numbered ones); empty when the run
// asks for none.
inline QString screenshotFolder()
{
    const QString folder = qEnvironmentVariable("KX_LIVE_SHOTS");
    if (!folder.isEmpty())
        widgettest::loadEnglishTexts();
    return folder;
}

// Waits until the widget shows moving video.
inline bool waitForMovingVideo(QWidget *w)
{
    QImage seen;
    return panetest::waitForMovingVideo(w, &seen);
}

// The account-mode page tests derive from this (beside QObject): the media folders of the settings in
// a temporary folder, numbered texts, the administrator, a database holding the tree above and the
// test's own rows, the world with both devices logged in, the tree model (and, when asked, the tour
// plans) registered, and the page the test opens.
class LivePageFixture {
protected:
    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<WorldHooks> m_hooks;
    std::unique_ptr<kxTreeModel> m_model;
    std::unique_ptr<KXCruisePlans> m_plans;
    std::unique_ptr<KXPreview> m_page;
    // A test may give its own world and tree (the same two device addresses) before startServices.
    QByteArray m_world = worldJson();
    std::function<bool(storetest::TempStore &)> m_fillTree = fillTree;

    // False when a step failed.
    bool startServices(const QStringList &rows = {}, bool withPlans = false)
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        deviceLoginMode() = 0;
        storetest::loadNumberedTexts(m_files.path());
        useAdministrator();
        m_store.reset(new storetest::TempStore);
        if (!m_store->ok || !m_fillTree(*m_store) || (!rows.isEmpty() && !m_store->exec(rows)))
            return false;
        m_hooks.reset(new WorldHooks);
        if (!startWorld(*m_hooks, m_world))
            return false;
        m_model.reset(new kxTreeModel);
        Model_ServiceLocator::registerService(m_model.get());
        if (!treetest::loadTree(*m_model))
            return false;
        if (withPlans) {
            m_plans.reset(new KXCruisePlans);
            Model_ServiceLocator::registerService(m_plans.get());
        }
        return true;
    }

    void stopServices()
    {
        m_page.reset();
        Model_ServiceLocator::registerService<kxTreeModel>(nullptr);
        if (m_plans)
            Model_ServiceLocator::registerService<KXCruisePlans>(nullptr);
        m_plans.reset();
        m_model.reset();
        m_hooks.reset();
        m_store.reset();
    }

    void openPage()
    {
        m_page.reset(new KXPreview(panetest::context(), panetest::layouts()));
        m_page->resize(1280, 800);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
};

}  // namespace pagetest
