// The live page's face-alarm strip as a person reaches it: the AI recorder added and its face alarms
// set for two channels, the live page's face button, a right click on a card and the choice of its
// menu.
#pragma once

#include "client_run.h"
#include "face_alarm_road.h"

#include "face/strip/kx_face_alarm_report.h"
#include "face/strip/preview_face_list.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace facestrip {

// The live page's face button (the left panel's button shares its object name).
inline QToolButton *faceButton(KXPreview *page)
{
    for (QToolButton *b : page->findChildren<QToolButton *>(QStringLiteral("showorhide"))) {
        if (b->property("formName").toString() == QLatin1String("m_pShowFace"))
            return b;
    }
    return nullptr;
}

// A right click on a card as the window system gives it: the press and release, then the menu request.
inline void rightClickCard(PreViewFaceList *list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menu);
}

// Acts on the pop-up menu once it shows (polled every 25 ms, 200 times at most); the count of the
// polls, which reaches 200 when no menu came.
inline std::shared_ptr<int> whenMenuShown(std::function<void(QMenu *)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && ++*tries < 200)
            return;
        timer->stop();
        timer->deleteLater();
        if (menu)
            act(menu);
    });
    timer->start(25);
    return tries;
}

// Chooses the action with that text in the card menu once it shows, with the keyboard.
inline void chooseInMenuWhenShown(const QString &text)
{
    whenMenuShown([text](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->text() == text && a->isVisible())
                menu->setActiveAction(a);
        }
        QTest::keyClick(menu, menu->activeAction() ? Qt::Key_Return : Qt::Key_Escape);
    });
}

// The visible actions of the card menu at a card, in menu order; the menu is closed again.
inline QStringList menuOfCard(PreViewFaceList *list, int row)
{
    auto shown = std::make_shared<QStringList>();
    const std::shared_ptr<int> tries = whenMenuShown([shown](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->isVisible())
                *shown << a->text();
        }
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    rightClickCard(list, row);
    (void)QTest::qWaitFor([tries, shown] { return !shown->isEmpty() || *tries >= 200; }, 10000);
    return *shown;
}

// Adds the AI recorder on the device page and waits until it has logged in with its face alarms;
// what went wrong, or empty.
inline QString addFaceRecorder(MainWindow *window, const QString &name, const QString &address)
{
    if (!roadtest::addDeviceFromHome(window, name, address))
        return QStringLiteral("no device page");
    if (QTest::qWaitFor(
            [name] {
                DeviceIteminfo *d = roadtest::deviceNamed(name);
                return d && d->loggedIn && d->faceAlarmSession != 0;
            },
            60000))
        return QString();
    DeviceIteminfo *d = roadtest::deviceNamed(name);
    return QStringLiteral("the recorder did not log in with its face alarms and groups: %1 %2 %3 %4")
        .arg(d && d->loggedIn)
        .arg(d ? d->faceAlarmSession : 0)
        .arg(d ? d->faceGroups.size() : -1)
        .arg(d ? int(d->faceGroupsLoaded) : -1);
}

// The face alarms of the group "Visitors" on the recorder's first channel and of "Staff" on its
// second saved on the alarm configuration page; whether the recorder was sent them (`worldId` names
// it in the world).
inline bool saveFaceAlarmsOfTwoChannels(MainWindow *window, const QString &name, const QString &worldId)
{
    userstest::click(window->homePage()->tile(7));
    auto *config = roadtest::findIn<Widget_AlarmConfig>(window);
    DeviceIteminfo *recorder = roadtest::deviceNamed(name);
    if (!config || !recorder ||
        !QTest::qWaitFor([&] { return config->isVisible() && !recorder->pushSubscription.isEmpty(); }, 15000))
        return false;
    if (!facealarmroad::pickFirstChannelToSave(config, name))
        return false;
    config->tabs()->setCurrentIndex(Widget_AlarmConfig::kFaceTab);
    if (!facealarmroad::switchFaceAlarm(config, QStringLiteral("Visitors")) ||
        !facealarmroad::pickChannel(config, name, 1) ||
        !facealarmroad::switchFaceAlarm(config, QStringLiteral("Staff")))
        return false;
    userstest::click(config->saveButton());
    return QTest::qWaitFor([&] { return !config->waitingDialog(); }, 15000) &&
           QTest::qWaitFor(
               [worldId] {
                   return !facealarmroad::faceFlags(roadtest::pushSubscriptionSent(worldId)).isEmpty();
               },
               15000);
}

}  // namespace facestrip
