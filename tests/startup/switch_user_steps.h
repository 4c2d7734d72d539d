// What the user-switch roads share: the viewers they add, the recorder they add, the switch through
// the title bar, the channels of a device as the tree holds them, what the first four live panes
// show, and the notice shown with its look.
#pragma once

#include "client_run.h"
#include "road_run_steps.h"

#include "account_dialog_steps.h"

#include "database/kx_user_table.h"
#include "users/kx_channel_right.h"
#include "users/user_secret.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <memory>

namespace switchuser {

const QString kViewer = QStringLiteral("viewer");
const QString kViewerPassword = QStringLiteral("Viewer-Pw1");
const QString kLobby = QStringLiteral("Lobby NVR");
const QString kShop = QStringLiteral("Shop DVR");

// A user who may watch the given channels and change nothing.
inline bool addViewer(const QList<qint64> &channels)
{
    KXUser user;
    user.Name = kViewer;
    user.Type = 1;
    user.Password = usersecret::hashSecret(kViewerPassword);
    user.PwdLength = kViewerPassword.size();
    user.DeviceOP = user.GroupOP = user.EmapOP = user.LocalRecScheOP = false;
    user.AlarmConfig = user.GetReportOP = user.VehicleOP = user.FaceOP = user.LogOP = false;
    if (!KXUserTable().insertUser(&user))
        return false;
    KXChannelRightTable::addFullRightsForChannels({user.ID}, channels, nullptr);
    return true;
}

// The ids of the device's first count channels, by channel number.
inline QList<qint64> channelIds(const QString &device, int count)
{
    QList<qint64> ids;
    const QList<kxChannelData *> channels = roadtest::channelsOf(device);
    for (int i = 0; i < channels.size() && i < count; ++i)
        ids << qint64(channels.at(i)->m_nId);
    return ids;
}

// Adds the Lobby NVR from the home page and waits until it is on line with its first two channels
// in the tree; what went wrong, or empty.
inline QString addLobbyOnline(MainWindow *window)
{
    if (!roadtest::addDeviceFromHome(window, kLobby, QStringLiteral("192.168.1.64")))
        return QStringLiteral("the device management page did not open");
    if (!QTest::qWaitFor([] { return roadtest::deviceOnline(kLobby) && channelIds(kLobby, 2).size() == 2; },
                         30000))
        return QStringLiteral("the recorder did not come on line with two channels");
    return QString();
}

// The run of a rights road: the client started through its wizard and the administrator's login, the
// Lobby NVR added, then `road` taken (a failed check in it ends it), and the quit. The recorder's
// failure to come is the run's failure.
inline roadtest::RoadRun runWithLobby(int boundMs, const std::function<void()> &featurePages,
                                      const std::function<void(MainWindow *, roadtest::RunGuard &)> &road)
{
    return roadtest::runRoad(
        boundMs,
        [&](MainWindow *window, roadtest::RunGuard &guard) {
            guard.step(QStringLiteral("adding the recorder"));
            const QString added = addLobbyOnline(window);
            if (added.isEmpty())
                road(window, guard);
            return added;
        },
        featurePages);
}

// What each of the first four panes shows, as `shot` takes its pictures: "-" when empty, else the
// channel's id and whether its picture moves.
inline QStringList paneStates(KXPreview *live, QImage (*shot)(QWidget *) = &panetest::shot)
{
    QStringList states;
    for (int i = 0; i < 4; ++i) {
        PreviewVideo *pane = roadtest::paneAt(live, i);
        if (!pane || !pane->channel()) {
            states << QStringLiteral("-");
            continue;
        }
        QImage seen;
        const bool moving = panetest::waitForMovingVideo(pane, &seen, QImage(), 20000, shot);
        states << QStringLiteral("%1:%2").arg(pane->channel()->id()).arg(moving ? "moving" : "still");
    }
    return states;
}

// A user whose rows on the channels hold these channel rights alone, with the e-map and face
// rights as given and no other function right, written to the database.
inline bool storeUserWithChannelRights(const QString &name, const QString &password,
                                       const QList<qint64> &channels, const QList<int> &channelRights,
                                       bool emap, bool face)
{
    KXUser user;
    user.Name = name;
    user.Type = 1;
    user.Password = usersecret::hashSecret(password);
    user.PwdLength = password.size();
    user.DeviceOP = user.GroupOP = user.LocalRecScheOP = false;
    user.AlarmConfig = user.GetReportOP = user.VehicleOP = user.LogOP = false;
    user.EmapOP = emap;
    user.FaceOP = face;
    if (!KXUserTable().insertUser(&user))
        return false;
    ChannelRightMap rows;
    for (qint64 id : channels) {
        KXChannelRight row;
        row.UserID = user.ID;
        row.GroupChannelID = id;
        for (int right = 0; right < KXChannelRight::Count; ++right)
            row.setFlag(right, channelRights.contains(right));
        rows.insert(id, row);
    }
    return KXChannelRightTable().insertRights(rows);
}

// How the administrator gives a new user his rights: in Add User, or in Modify User after an Add
// User that gave him nothing.
enum class GivenBy { AddUser, ModifyUser };

// The administrator makes the user on the Account Management page, opened from its home tile: the
// channel rights ticked on these channels alone, the e-map and face boxes as given and no other
// function box; what the database then holds is read back against what was ticked. What went wrong,
// or empty.
inline QString addUserWithChannelRights(MainWindow *window, const QString &name, const QString &password,
                                        const QList<qint64> &channels, const QList<int> &channelRights,
                                        bool emap, bool face, GivenBy by = GivenBy::AddUser)
{
    auto *page = roadtest::openFromHome<Widget_Account_Table>(window, 9);
    if (!page)
        return QStringLiteral("the account page did not open");
    accountdialog::Held want;
    for (qint64 channel : channels)
        for (int right : channelRights)
            want.channels.insert({channel, right});
    if (emap)
        want.features << QStringLiteral("emap");
    if (face)
        want.features << QStringLiteral("face");
    return accountdialog::makeUser(*page, name, password, want, by == GivenBy::ModifyUser);
}

// A viewer whose rows on the channels hold the live view right alone, with the e-map and face
// rights as given and no other function right.
inline bool addLiveOnlyViewer(const QList<qint64> &channels, bool emap, bool face)
{
    return storeUserWithChannelRights(kViewer, kViewerPassword, channels, {KXChannelRight::LiveView}, emap,
                                      face);
}

// The title bar's user button clicked with the mouse, and in the menu it shows the entry "Switch
// user" clicked where it is drawn; whether the menu showed with the entry to click. What the switch
// then opens runs inside the click.
inline bool chooseSwitchUser(MainWindow *window)
{
    TitleBar *bar = window->titleBar();
    SSToolButton *button = bar->userButton();
    if (!button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                return menu && menu->isVisible();
            },
            5000) ||
        !QTest::qWaitForWindowExposed(menu))
        return false;
    QAction *entry = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->isVisible() && action->isEnabled() && action->text() == textById(Text::SwitchUser))
            entry = action;
    }
    if (!entry || menu->actionGeometry(entry).isEmpty()) {
        QTest::keyClick(menu, Qt::Key_Escape);
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return true;
}

// Switches the user through the title bar's menu entry from the home page, answering yes when the
// switch asks; whether it asked.
inline bool switchThroughTitleBar(MainWindow *window, const QString &name, const QString &password)
{
    // The question comes, if at all, while the switch runs: a poll still waiting afterwards (nothing
    // was asked) must neither answer a later question nor write into this call's frame.
    auto asked = std::make_shared<bool>(false);
    auto switching = std::make_shared<bool>(true);
    userstest::click(window->titleBar()->tabAt(0));
    userstest::whenModal<Widget_UserLogin>([asked, switching, name, password](Widget_UserLogin *login) {
        userstest::whenModal<Widget_ConfirmBox>([asked, switching](Widget_ConfirmBox *box) {
            if (!*switching)
                return;
            *asked = true;
            userstest::click(box->yesButton());
        });
        roadtest::loginWith(login, name, password);
    });
    const bool chosen = chooseSwitchUser(window);
    if (chosen)
        (void)QTest::qWaitFor(
            [&] {
                const KXUser *user = Model_ServiceLocator::currentUser();
                return user && user->Name == name;
            },
            20000);
    *switching = false;
    if (!chosen)
        QTest::qFail("the title bar's menu did not offer the switch of user", __FILE__, __LINE__);
    return *asked;
}

// The notice shown now, with its look: "<text> (warning)".
inline QString noticeNow()
{
    Widget_Popup *popup = Model_MsgHelper::instance() ? Model_MsgHelper::instance()->popup() : nullptr;
    if (!popup || !popup->isVisible())
        return QStringLiteral("none");
    const char *kind = popup->noticeKind() == NoticeKind::Success
                           ? "success"
                           : (popup->noticeKind() == NoticeKind::Warning ? "warning" : "error");
    return popup->contentText() + QStringLiteral(" (%1)").arg(QLatin1String(kind));
}

inline void hideNotice()
{
    if (Model_MsgHelper::instance() && Model_MsgHelper::instance()->popup())
        Model_MsgHelper::instance()->popup()->hide();
}

}  // namespace switchuser
