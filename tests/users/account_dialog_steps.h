// The account dialogs as the administrator uses them on the Account Management page: a user added
// with "+" or changed with his row's edit button, each channel right's channels and the function
// boxes ticked with the mouse, what the dialog shows read back, and what the database holds.
#pragma once

#include "users_fixture.h"

#include "database/kx_user_table.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "users/rights_guard.h"
#include "users/widget_account_add.h"
#include "users/widget_account_table.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSet>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace accountdialog {

const char *const kRightNames[KXChannelRight::Count] = {
    "live view", "PTZ", "capture", "record", "playback", "download", "scheduled", "local playback"};

// The six function boxes of the dialog by the right they show; "plans" (record plans) has no box.
const QList<QPair<QString, QString>> kFeatureBoxes{
    {"log", "m_pChkLogOP"},   {"face", "m_pChkFaceOP"},   {"alarm", "m_pChkAlarmConfig"},
    {"emap", "m_pChkEmapOP"}, {"device", "m_pChkDevice"}, {"vehicle", "m_pChkVehicleOP"}};

// What a user holds: (channel, right) pairs and function rights by name.
struct Held {
    QSet<QPair<qint64, int>> channels;
    QStringList features;
};

// What the checks the pages call answer for the logged-in user on the channels.
inline Held heldOn(const QList<RightsChannel> &channels)
{
    Held held;
    const KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights)
        return held;
    using Check = bool (KXCurUserRight::*)(const RightsChannel &) const;
    const Check checks[KXChannelRight::Count] = {
        &KXCurUserRight::canLiveView,          &KXCurUserRight::canControlPtz,
        &KXCurUserRight::hasCaptureRight,      &KXCurUserRight::hasRecordRight,
        &KXCurUserRight::canPlayback,          &KXCurUserRight::canDownloadRecord,
        &KXCurUserRight::hasRemoteRecordRight, &KXCurUserRight::hasLocalPlaybackRight};
    for (const RightsChannel &c : channels) {
        for (int i = 0; i < KXChannelRight::Count; ++i) {
            if ((rights->*checks[i])(c))
                held.channels.insert({c.id, i});
        }
    }
    using F = userrights::Feature;
    const QList<QPair<QString, F>> features{
        {"log", F::Log},        {"face", F::Face},       {"alarm", F::AlarmConfig}, {"emap", F::Emap},
        {"device", F::Devices}, {"vehicle", F::Vehicle}, {"plans", F::RecordPlans}};
    for (const auto &f : features) {
        if (userrights::holds(f.second))
            held.features << f.first;
    }
    return held;
}

inline QString describe(const Held &held)
{
    QStringList parts;
    for (const auto &p : held.channels)
        parts << QStringLiteral("%1:%2").arg(p.first).arg(QLatin1String(kRightNames[p.second]));
    parts.sort();
    QStringList features = held.features;
    features.sort();
    return parts.join(QLatin1Char(',')) + QStringLiteral(" | ") + features.join(QLatin1Char(','));
}

// What the database holds for the user.
inline Held stored(const QString &name)
{
    Held held;
    KXUserTable users;
    std::unique_ptr<KXUser> user(users.userByName(name));
    if (!user)
        return held;
    KXChannelRightTable table;
    for (const KXChannelRight &r : table.readUserRights(user.get())) {
        for (int i = 0; i < KXChannelRight::Count; ++i) {
            if (r.flag(i))
                held.channels.insert({r.GroupChannelID, i});
        }
    }
    const QList<QPair<QString, bool>> flags{{"log", user->LogOP},           {"face", user->FaceOP},
                                            {"alarm", user->AlarmConfig},   {"emap", user->EmapOP},
                                            {"device", user->DeviceOP},     {"vehicle", user->VehicleOP},
                                            {"plans", user->LocalRecScheOP}};
    for (const auto &f : flags) {
        if (f.second)
            held.features << f.first;
    }
    return held;
}

inline QModelIndex channelIndex(QTreeWidget *tree, int device, int channel)
{
    return tree->model()->index(channel, 0, tree->model()->index(device, 0));
}

inline qint64 channelOf(QTreeWidgetItem *item)
{
    return item->data(0, Qt::UserRole + 1).toLongLong();
}

inline void chooseRight(Widget_Account_Add *w, int right)
{
    QListWidget *list = w->rightsList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(right)).center());
}

// Ticks exactly the wanted channel rights, one right after another, clicking the boxes that differ.
inline void tickChannelRights(Widget_Account_Add *w, const QSet<QPair<qint64, int>> &wanted)
{
    QTreeWidget *tree = w->rightsTree();
    for (int right = 0; right < KXChannelRight::Count; ++right) {
        chooseRight(w, right);
        for (int d = 0; d < tree->topLevelItemCount(); ++d) {
            tree->expandItem(tree->topLevelItem(d));
            for (int c = 0; c < tree->topLevelItem(d)->childCount(); ++c) {
                QTreeWidgetItem *item = tree->topLevelItem(d)->child(c);
                const bool want = wanted.contains({channelOf(item), right});
                if ((item->checkState(0) == Qt::Checked) != want) {
                    tree->scrollToItem(item);
                    widgettest::clickCheckIndicator(tree, channelIndex(tree, d, c));
                }
            }
        }
    }
}

inline void tickFeatures(Widget_Account_Add *w, const QStringList &wanted)
{
    for (const auto &box : kFeatureBoxes) {
        auto *b = userstest::formChild<QCheckBox>(w, box.second);
        if (b->isChecked() != wanted.contains(box.first))
            userstest::click(b);
    }
}

// What the dialog shows: each right's ticked channels and the ticked function boxes.
inline Held shown(Widget_Account_Add *w)
{
    Held held;
    QTreeWidget *tree = w->rightsTree();
    for (int right = 0; right < KXChannelRight::Count; ++right) {
        chooseRight(w, right);
        for (int d = 0; d < tree->topLevelItemCount(); ++d) {
            for (int c = 0; c < tree->topLevelItem(d)->childCount(); ++c) {
                QTreeWidgetItem *item = tree->topLevelItem(d)->child(c);
                if (item->checkState(0) == Qt::Checked)
                    held.channels.insert({channelOf(item), right});
            }
        }
    }
    for (const auto &box : kFeatureBoxes) {
        if (userstest::formChild<QCheckBox>(w, box.second)->isChecked())
            held.features << box.first;
    }
    return held;
}

// Presses OK; a refusal keeps the dialog open with its reason, which is then closed and told.
inline bool pressOk(Widget_Account_Add *w)
{
    userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
    if (!w->isVisible())
        return true;
    qWarning() << "refused:" << userstest::formChild<QLabel>(w, QStringLiteral("m_pLabTips"))->text();
    w->window()->close();
    return false;
}

inline int viewRow(AccountCheckBoxTableView *view, const QString &name)
{
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, 1).data().toString() == name)
            return r;
    }
    return -1;
}

// Opens Modify User of the named user with the row's edit button; action runs in the dialog, which
// is closed after it if still open.
inline bool modifyUser(Widget_Account_Table &page, const QString &name,
                       const std::function<void(Widget_Account_Add *)> &action)
{
    AccountCheckBoxTableView *view = page.tableView();
    const int row = viewRow(view, name);
    if (row < 0)
        return false;
    bool opened = false;
    userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *w) {
        opened = true;
        action(w);
        if (w->isVisible())
            w->window()->close();
    });
    view->scrollTo(view->model()->index(row, 3));
    const QRect cell = view->visualRect(view->model()->index(row, 3));
    const QPoint at = kxAccountTableBtnDelegate::buttonRect(cell, 0).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return opened;
}

// "+" pressed, the name and password typed, action run in the dialog, and OK; whether it was taken.
inline bool addUser(Widget_Account_Table &page, const QString &name, const QString &password,
                    const std::function<void(Widget_Account_Add *)> &action)
{
    bool added = false;
    userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *w) {
        auto *nameField = userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName"));
        userstest::typeInto(nameField, name);
        // The field takes letters and digits alone: a name it cut is no name of the test's.
        if (nameField->text() != name) {
            qWarning() << "the name field holds" << nameField->text() << "for" << name;
            w->window()->close();
            return;
        }
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtNewPwd")), password);
        userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtConfirm")), password);
        action(w);
        added = pressOk(w);
    });
    userstest::click(page.addButton());
    return added;
}

// Gives the user exactly `want` in the dialog: the channel rights' ticks and the function boxes.
inline std::function<void(Widget_Account_Add *)> giving(const Held &want)
{
    return [want](Widget_Account_Add *w) {
        tickChannelRights(w, want.channels);
        tickFeatures(w, want.features);
    };
}

// The user made on the page as `want` says: with Add User, or with Add User giving him nothing and
// then Modify User giving it; then what the database holds is read back against it (a record-plan
// right goes with device management). What went wrong, or empty.
inline QString makeUser(Widget_Account_Table &page, const QString &name, const QString &password,
                        const Held &want, bool byModify)
{
    if (!byModify) {
        if (!addUser(page, name, password, giving(want)))
            return QStringLiteral("Add User refused ") + name;
    } else {
        if (!addUser(page, name, password, giving(Held())))
            return QStringLiteral("Add User refused ") + name;
        bool saved = false;
        if (!modifyUser(page, name,
                        [&](Widget_Account_Add *w) {
                            giving(want)(w);
                            saved = pressOk(w);
                        }) ||
            !saved)
            return QStringLiteral("Modify User did not save ") + name;
    }
    Held expected = want;
    if (expected.features.contains(QStringLiteral("device")))
        expected.features << QStringLiteral("plans");
    // The page stores through the database's worker: what it holds is read until it agrees.
    QString held;
    (void)QTest::qWaitFor([&] { return (held = describe(stored(name))) == describe(expected); }, 10000);
    if (held != describe(expected))
        return name + QStringLiteral(" is stored as ") + held + QStringLiteral(", ticked ") +
               describe(expected);
    return QString();
}

}  // namespace accountdialog
