// Talk in a device login: the login dialog's device page logs in to the gate camera, and the live
// page's device-talk button follows the audio right of the account typed there. The camera's
// administrator talks with the button and the camera hears it; its viewer account, which lacks the
// right, is offered no talk on the page, on the pane's bar or in the pane's menu, and the camera hears
// nothing.
#include "client_run.h"
#include "talk_rights_steps.h"

#include "users/device_login_items.h"

namespace devicelogintalkroad {

// The road on the live page the login opened; what went wrong, or empty.
QString talkOnLivePage(MainWindow *window, bool allowed)
{
    KXPreview *live = roadtest::showLivePage(window);
    DeviceIteminfo *camera = devicelogin::loginDeviceItem();
    if (!live || !camera)
        return QStringLiteral("no live page, or no device logged in");
    // The page opens the camera's channel in a pane once the camera told its channels.
    PreviewVideoFrame *frame = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                frame = live->grid()->frames().value(0);
                return frame && frame->pane()->channel() && frame->pane()->isFirstFrameShown();
            },
            30000))
        return QStringLiteral("the camera's picture did not come");
    const int talks = talkrights::talksOf(talkrights::kGateId);
    auto *button = live->findChild<QToolButton *>(QStringLiteral("m_pBtnDevTalk"));
    if (!button)
        return QStringLiteral("the page has no device-talk button");
    if (!allowed) {
        QStringList offered;
        if (button->isVisible())
            offered << QStringLiteral("the page's device-talk button");
        VideoControlBarManager *bar = live->grid()->controlBarManager();
        if (!roadtest::barOverPane(live, frame))
            return QStringLiteral("no control bar over the pane");
        if (bar->talkButton()->isVisible())
            offered << QStringLiteral("the pane's bar");
        QAction *entry = roadtest::gridMenuEntry(live->grid(), frame, Text::StartTalk);
        if (!entry)
            return QStringLiteral("the pane's menu has no talk entry at all");
        if (entry->isVisible())
            offered << QStringLiteral("the pane's menu");
        if (!offered.isEmpty())
            return QStringLiteral("talk offered by ") + offered.join(QStringLiteral(", "));
        return talkrights::talksOf(talkrights::kGateId) == talks ? QString()
                                                                 : QStringLiteral("the camera was talked to");
    }
    if (!button->isVisible() || !button->isEnabled())
        return QStringLiteral("the page offers no device talk");
    userstest::click(button);
    if (!QTest::qWaitFor([camera] { return camera->talkSession != 0; }, 10000))
        return QStringLiteral("the talk did not start, ") + switchuser::noticeNow();
    userstest::click(button);
    if (!QTest::qWaitFor([camera] { return camera->talkSession == 0; }, 10000))
        return QStringLiteral("the talk did not end");
    if (!QTest::qWaitFor([&] { return talkrights::talksOf(talkrights::kGateId) > talks; }, 10000))
        return QStringLiteral("the camera kept no talk");
    return QString();
}

}  // namespace devicelogintalkroad

using namespace roadtest;

class TstDeviceLoginTalkRoad : public RoadTest {
    Q_OBJECT

private slots:
    void talkFollowsTheTypedAccount_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("administrator") << "admin"
                                       << "admin123" << true;
        QTest::newRow("account without the audio right") << "viewer"
                                                         << "viewer123" << false;
    }
    void talkFollowsTheTypedAccount()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, allowed);
        QVERIFY(prepareProcess(m_paths, false));
        answerDeviceLogin(QStringLiteral("192.168.1.65"), user, password);
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("device login to the camera as ") + user);
        QString failure = QStringLiteral("the main window did not come");
        whenReady([] { return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isVisible(); },
                  [&] {
                      MainWindow *window = MainWindow::firstMainWindow();
                      guard.step(QStringLiteral("talk on the live page"));
                      failure = devicelogintalkroad::talkOnLivePage(window, allowed);
                      guard.step(QStringLiteral("quitting"));
                      quitThroughTitleBar(window);
                  });
        const int result = runClient();
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

KX_TEST(TstDeviceLoginTalkRoad)
#include "tst_device_login_talk_road.moc"
