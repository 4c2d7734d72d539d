// Talk as a user of the client meets it: the device account the client logs in with decides. The
// Lobby NVR's account (the administrator) holds the audio right: the tree's device talk and the talk
// button on the bar of a pane showing its Parking channel (which has sound) reach the recorder. The
// gate camera added with its viewer account, which lacks that right, is offered no talk on the
// pane's bar, in the pane's menu or in the tree's device menu, and hears nothing.
#pragma once

#include "alarm_linkage_steps.h"
#include "client_run.h"
#include "switch_user_steps.h"

#include <QMenu>

namespace talkrights {

const QString kGate = QStringLiteral("Gate camera");
const QString kGateId = QStringLiteral("ipc-gate");
const QString kLobbyId = QStringLiteral("nvr-lobby");

// The Lobby NVR's channel with sound.
constexpr int kParking = 2;

// The talks the device kept in the journal.
inline int talksOf(const QString &deviceId)
{
    int n = 0;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("talk"))
        n += e.device == deviceId ? 1 : 0;
    return n;
}

// The administrator adds the gate camera on the device page with its viewer account; empty once its
// channel is in the tree, else what went wrong.
inline QString addGateWithoutTalk(MainWindow *window)
{
    userstest::click(window->homePage()->tile(6));
    auto *devices = roadtest::findIn<widget_device_table>(window);
    if (!devices)
        return QStringLiteral("the device management page did not open");
    roadtest::addDevice(devices, kGate, false, QStringLiteral("192.168.1.65"), QString(),
                        QStringLiteral("viewer"), QStringLiteral("viewer123"));
    if (!QTest::qWaitFor(
            [] { return roadtest::deviceOnline(kGate) && linkageroad::channelOf(kGate, 0) != nullptr; },
            30000))
        return QStringLiteral("the gate camera did not come on line with its viewer account");
    return QString();
}

// The menu's talk entry a person sees (either text), or null.
inline QAction *talkEntryOf(QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->isVisible() && !menu->actionGeometry(a).isEmpty() &&
            (a->text() == textById(Text::StartTalk) || a->text() == textById(Text::StopTalk)))
            return a;
    return nullptr;
}

// The device menu's talk entry clicked where the menu draws it; what went wrong, or empty.
inline QString chooseDeviceTalk(PreviewTree *tree, DeviceIteminfo *device, Text::Id text)
{
    QMenu *menu = roadtest::openDeviceMenu(tree, device);
    if (!menu)
        return QStringLiteral("the device's menu did not open");
    QAction *entry = talkEntryOf(menu);
    if (!entry || entry->text() != textById(text) || !entry->isEnabled()) {
        QTest::keyClick(menu, Qt::Key_Escape);
        return QStringLiteral("the device's menu offers no \"%1\"").arg(textById(text));
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return QString();
}

// The channel double-clicked in the live tree until the selected pane shows its picture; that pane,
// or null.
inline PreviewVideoFrame *openInPane(KXPreview *live, kxChannelData *channel)
{
    auto *view = live->findChild<QTreeView *>(QStringLiteral("m_pGroupTree"));
    const QModelIndex row = view ? linkageroad::rowOf(view, channel) : QModelIndex();
    if (!row.isValid())
        return nullptr;
    const auto shown = [&] {
        PreviewVideoFrame *selected = live->grid()->selectedFrame();
        LiveChannel *on = selected ? selected->pane()->channel() : nullptr;
        return on && on->id() == qint64(channel->m_nId) && selected->pane()->isFirstFrameShown();
    };
    // A row still opening takes no clicks: clicked again until the pane shows it.
    const bool opened = QTest::qWaitFor(
        [&] {
            if (!shown() && view->visualRect(row).isValid())
                roadtest::doubleClick(view->viewport(), view->visualRect(row).center());
            return QTest::qWaitFor(shown, 2000);
        },
        30000);
    return opened ? live->grid()->selectedFrame() : nullptr;
}

// The talk roads of the logged-in user; one line for each thing that went wrong.
inline QStringList talkRoads(MainWindow *window, const QString &user)
{
    QStringList failures;
    const auto fail = [&](const QString &what) { failures << user + QStringLiteral(" talk: ") + what; };
    KXPreview *live = roadtest::showLivePage(window);
    DeviceIteminfo *lobby = roadtest::deviceNamed(switchuser::kLobby);
    DeviceIteminfo *gate = roadtest::deviceNamed(kGate);
    if (!live || !lobby || !gate) {
        fail(QStringLiteral("no live page, or the devices are not there"));
        return failures;
    }
    PreviewTree *tree = live->groupTree();

    // The recorder's account may talk: the tree's device talk starts, ends and reaches the recorder.
    const int lobbyTalks = talksOf(kLobbyId);
    QString failed = chooseDeviceTalk(tree, lobby, Text::StartTalk);
    if (!failed.isEmpty()) {
        fail(QStringLiteral("the recorder: ") + failed);
    } else if (!QTest::qWaitFor([lobby] { return lobby->talkSession != 0; }, 10000)) {
        fail(QStringLiteral("the recorder's talk did not start, ") + switchuser::noticeNow());
    } else {
        failed = chooseDeviceTalk(tree, lobby, Text::StopTalk);
        if (!failed.isEmpty())
            fail(QStringLiteral("the recorder, to end it: ") + failed);
        else if (!QTest::qWaitFor([lobby] { return lobby->talkSession == 0; }, 10000))
            fail(QStringLiteral("the recorder's talk did not end"));
        else if (!QTest::qWaitFor([&] { return talksOf(kLobbyId) > lobbyTalks; }, 10000))
            fail(QStringLiteral("the recorder kept no talk"));
    }

    // The bar of the recorder's pane with sound: its talk button starts the talk, and again ends it.
    VideoControlBarManager *bar = live->grid()->controlBarManager();
    PreviewVideoFrame *frame = openInPane(live, linkageroad::channelOf(switchuser::kLobby, kParking));
    const int paneTalks = talksOf(kLobbyId);
    if (!frame) {
        fail(QStringLiteral("the recorder's channel with sound did not open in a pane"));
    } else if (!roadtest::barOverPane(live, frame) || !bar->talkButton()->isVisible() ||
               !bar->talkButton()->isEnabled()) {
        fail(QStringLiteral("the bar of the recorder's pane offers no talk"));
    } else {
        userstest::click(bar->talkButton());
        PreviewVideo *pane = frame->pane();
        if (!QTest::qWaitFor([pane] { return pane->isTalkOn(); }, 10000)) {
            fail(QStringLiteral("the pane's talk did not start, ") + switchuser::noticeNow());
        } else {
            if (roadtest::barOverPane(live, frame))
                userstest::click(bar->talkButton());
            if (!QTest::qWaitFor([pane] { return !pane->isTalkOn(); }, 10000))
                fail(QStringLiteral("the pane's talk did not end"));
            else if (!QTest::qWaitFor([&] { return talksOf(kLobbyId) > paneTalks; }, 10000))
                fail(QStringLiteral("the recorder kept no talk of the pane"));
        }
    }

    // The camera's account has no audio right: no entry offers talk.
    const int gateTalks = talksOf(kGateId);
    frame = openInPane(live, linkageroad::channelOf(kGate, 0));
    PreviewVideo *pane = frame ? frame->pane() : nullptr;
    if (!pane) {
        fail(QStringLiteral("the gate camera did not open in a pane"));
        return failures;
    }
    if (!roadtest::barOverPane(live, frame))
        fail(QStringLiteral("no control bar over the gate camera's pane"));
    else if (bar->talkButton()->isVisible())
        fail(QStringLiteral("the gate camera's pane bar offers talk"));
    // A right click names the pane's entry "Start talk" whether it is shown or not.
    QAction *paneTalk = roadtest::gridMenuEntry(live->grid(), frame, Text::StartTalk);
    if (!paneTalk)
        fail(QStringLiteral("the pane's menu has no talk entry at all"));
    else if (paneTalk->isVisible())
        fail(QStringLiteral("the gate camera's pane menu offers talk"));
    QMenu *menu = roadtest::openDeviceMenu(tree, gate);
    if (!menu) {
        fail(QStringLiteral("the gate camera's menu did not open"));
    } else {
        if (QAction *entry = talkEntryOf(menu))
            fail(QStringLiteral("the gate camera's menu offers \"%1\"").arg(entry->text()));
        QTest::keyClick(menu, Qt::Key_Escape);
    }
    if (pane->isTalkOn() || gate->talkSession != 0 || talksOf(kGateId) != gateTalks)
        fail(QStringLiteral("the gate camera was talked to"));
    return failures;
}

}  // namespace talkrights
