// The live page's device actions as the operator uses them against the simulated world: the light,
// red-and-blue light and buzzer switches, the device talk, the lens panel and its mode messages,
// and the alarm easy mode.
#include "app_context_fixture.h"
#include "kx_test.h"
#include "page_fixture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "database/kx_user.h"
#include "liveview/page/preview_ptz.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "ptz/ptz_control_widget.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "tree/device_node_page.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_view.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QJsonArray>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using namespace pagetest;

namespace {

// The switches of the light page's records the world stored: offset of each field in the record.
struct LightRecord {
    int flood = 0;
    int buzzer = 0;
    int operation = 0;
    int redBlue = 0;
};

QVector<LightRecord> lightSets()
{
    QVector<LightRecord> out;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("param set")) {
        if (e.detail.value("page").toInt() != 715 || e.data.size() < 42)
            continue;
        const auto at = [&e](int offset) { return int(quint8(e.data.at(offset))); };
        out << LightRecord{at(13), at(15), at(22), at(41)};
    }
    return out;
}

// The lens-mode records of the camera's page the world stored: AF mode of each.
QList<int> lensSets()
{
    QList<int> out;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("param set")) {
        if (e.detail.value("page").toInt() == 714 && e.data.size() > 10)
            out << int(quint8(e.data.at(8)));
    }
    return out;
}

QList<QJsonObject> jsonSets(const QString &msgType)
{
    QList<QJsonObject> out;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("json set")) {
        if (e.detail.value("msgType").toString() == msgType)
            out << e.detail;
    }
    return out;
}

// Answers the next confirm box: yes or cancel; `seen`, when given, gets its title and question as its
// window shows them.
void answerConfirm(bool yes, QStringList *seen = nullptr)
{
    auto *timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, yes, seen] {
        *waited += 20;
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = modal ? modal->findChild<Widget_ConfirmBox *>() : nullptr;
        if (!box && *waited < 20000)
            return;
        timer->stop();
        timer->deleteLater();
        if (box && seen) {
            auto *frame = qobject_cast<Dialog_Base *>(modal);
            *seen = QStringList{frame ? frame->titleBar()->titleLabel()->text() : QString(),
                                box->messageLabel()->text()};
        }
        if (box)
            QTest::mouseClick(yes ? box->yesButton() : box->cancelButton(), Qt::LeftButton);
    });
    timer->start(20);
}

bool operator==(const LightRecord &a, const LightRecord &b)
{
    return a.flood == b.flood && a.buzzer == b.buzzer && a.operation == b.operation && a.redBlue == b.redBlue;
}

}  // namespace

namespace pagetest {

// A remote playback page that keeps the names of the device nodes handed to it.
class NodeKeepingPage : public QWidget, public DeviceNodePage {
public:
    explicit NodeKeepingPage(QWidget *parent) : QWidget(parent) {}
    void openDragDevResp(kxGroupData *group) override { nodes() << (group ? group->name() : QString()); }
    static QStringList &nodes()
    {
        static QStringList names;
        return names;
    }
};

}  // namespace pagetest

namespace QTest {
template <>
char *toString(const LightRecord &r)
{
    return qstrdup(QString("flood %1 buzzer %2 oper %3 red-blue %4")
                       .arg(r.flood)
                       .arg(r.buzzer)
                       .arg(r.operation)
                       .arg(r.redBlue)
                       .toUtf8());
}
}  // namespace QTest

class TstLiveActions : public QObject, public LivePageFixture {
    Q_OBJECT

    KXVideoScreen *grid() const { return m_page->grid(); }
    PreviewVideoFrame *frame(int i) const { return grid()->frames().at(i); }
    SSToolButton *barButton(const char *name) const { return m_page->findChild<SSToolButton *>(name); }
    // Opens a tree channel in the first pane and selects that pane as a click on it does.
    void openAndSelect(qint64 channelId)
    {
        grid()->openDroppedItems(KXVideoScreen::kChannelItem, {channelId}, QPoint(5, 5));
        QVERIFY(QTest::qWaitFor([&] { return frame(0)->pane()->isPlaying(); }, 10000));
        grid()->setSelectedVideo(frame(0));
        m_page->doCurVideoStatusChanged(frame(0));
    }
    // Selects the first pane again as in a device-login session with the device's administrator, and
    // waits for the light page's answer (the red-and-blue switch, which the camera has not, goes off).
    void selectInDeviceLogin()
    {
        deviceLoginMode() = 1;
        KXCurUserRight::setDeviceAccountAdmin(true);
        SSToolButton *rb = barButton("m_pBtnRBLight");
        rb->setChecked(true);
        m_page->doCurVideoStatusChanged(frame(0));
        QVERIFY(QTest::qWaitFor([rb] { return !rb->isChecked(); }, 10000));
    }
    // The device talk entry of the tree's device menu.
    QAction *talkAction() const { return m_page->groupTree()->deviceAction(PreviewTree::DeviceTalk); }
    static void useUserWithoutDeviceRight()
    {
        auto *user = new KXUser;
        user->Type = 1;
        user->Name = "operator";
        user->DeviceOP = false;
        KXCurUserRight::setCurrentUser(user);
    }

private slots:
    void initTestCase() { QVERIFY(startServices()); }

    void init()
    {
        useAdministrator();
        openPage();
        kxsim::WorldControl::instance().clearJournal();
    }

    void cleanup()
    {
        m_page.reset();
        deviceLoginMode() = 0;
        KXCurUserRight::setDeviceAccountAdmin(false);
        Model_AppConfig::instance().setEditionFlag(EditionFlag::LensModes, false);
        Model_AppConfig::instance().setEditionFlag(EditionFlag::EasyModeButton, false);
    }

    void cleanupTestCase() { stopServices(); }

    // The red-and-blue light of a recorder channel: its switch reads the channel's light page and
    // writes it back with the light on; without the device-operation right it is refused.
    void redBlueLightSwitch()
    {
        openAndSelect(22);
        SSToolButton *rb = barButton("m_pBtnRBLight");
        QVERIFY(rb->isVisible());
        // White light and buzzer are switched only in a device-login session.
        QVERIFY(!barButton("m_pBtnLight")->isVisible());
        QVERIFY(!barButton("m_pBtnBuzzer")->isVisible());
        QTest::mouseClick(rb, Qt::LeftButton);
        QVERIFY(rb->isChecked());
        QVERIFY(QTest::qWaitFor([] { return !lightSets().isEmpty(); }, 10000));
        QCOMPARE(lightSets().first(), (LightRecord{0, 0, 2, 1}));

        kxsim::WorldControl::instance().clearJournal();
        useUserWithoutDeviceRight();
        QTest::mouseClick(rb, Qt::LeftButton);
        QCOMPARE(lastNotice(), storetest::t(183));
        QVERIFY(rb->isChecked());
        QVERIFY(!QTest::qWaitFor([] { return !lightSets().isEmpty(); }, 1000));
    }

    // In a device-login session the camera's white light and buzzer switches show the device's state
    // and write the page back; switching the buzzer on asks first, and cancelling sends nothing.
    void lightAndBuzzerSwitches()
    {
        openAndSelect(kCameraChannel);
        selectInDeviceLogin();
        SSToolButton *light = barButton("m_pBtnLight");
        SSToolButton *buzzer = barButton("m_pBtnBuzzer");
        QVERIFY(light->isVisible());
        QVERIFY(buzzer->isVisible());
        QVERIFY(!barButton("m_pBtnRBLight")->isVisible());

        QTest::mouseClick(light, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return lightSets().size() == 1; }, 10000));
        QCOMPARE(lightSets().last(), (LightRecord{1, 0, 2, 0}));

        // The question is titled by what it switches.
        QStringList asked;
        answerConfirm(false, &asked);
        QTest::mouseClick(buzzer, Qt::LeftButton);
        QVERIFY(!buzzer->isChecked());
        QCOMPARE(asked, (QStringList{textById(Text::Buzzer), textById(Text::SwitchTheBuzzerOn)}));
        answerConfirm(true);
        QTest::mouseClick(buzzer, Qt::LeftButton);
        QVERIFY(buzzer->isChecked());
        QVERIFY(QTest::qWaitFor([] { return lightSets().size() == 2; }, 10000));
        QCOMPARE(lightSets().last(), (LightRecord{1, 1, 1, 0}));

        // Another pane's selection shows what the device now holds, and sends nothing.
        light->setChecked(false);
        buzzer->setChecked(false);
        m_page->doCurVideoStatusChanged(frame(0));
        QVERIFY(QTest::qWaitFor([&] { return light->isChecked() && buzzer->isChecked(); }, 10000));
        QCOMPARE(lightSets().size(), 2);

        // A device account without administration may not switch.
        KXCurUserRight::setDeviceAccountAdmin(false);
        QTest::mouseClick(light, Qt::LeftButton);
        QCOMPARE(lastNotice(), storetest::t(183));
        QVERIFY(light->isChecked());
        QVERIFY(!QTest::qWaitFor([] { return lightSets().size() > 2; }, 1000));
    }

    // The device's pushed light state shows on the switches only for the selected pane's channel.
    void floodLightPush_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("shown");
        QTest::newRow("this channel") << 0 << "101";
        QTest::newRow("another channel") << 5 << "000";
    }
    void floodLightPush()
    {
        QFETCH(int, channel);
        QFETCH(QString, shown);
        openAndSelect(kCameraChannel);
        m_page->OnUpdateFloodLightBtnStaus(QJsonObject{
            {"chn", channel}, {"FloodLightMode", 1}, {"RedBlueLightSwitch", 0}, {"AudioAlarmSwitch", 1}});
        QString state;
        for (const char *name : {"m_pBtnLight", "m_pBtnRBLight", "m_pBtnBuzzer"})
            state += barButton(name)->isChecked() ? '1' : '0';
        QCOMPARE(state, shown);
    }

    // A failed set of the light page takes the light and buzzer back off.
    void failedLightSetUnchecks()
    {
        openAndSelect(kCameraChannel);
        selectInDeviceLogin();
        SSToolButton *light = barButton("m_pBtnLight");
        light->setChecked(false);
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 0);
        QTest::mouseClick(light, Qt::LeftButton);
        QVERIFY(light->isChecked());
        QVERIFY(QTest::qWaitFor([&] { return !light->isChecked(); }, 10000));
    }

    // The tree's device talk starts a talk with the camera and the second one ends it; a refused
    // start says so and leaves the talk off.
    void deviceTalk()
    {
        m_page->groupTree()->setCurrentIndex(treetest::findRow(*m_page->groupTree()->model(), "Dome"));
        DeviceIteminfo *camera = m_hooks->findDevice(1);
        SSToolButton *talk = barButton("m_pBtnDevTalk");
        const QString on = pngResourcePath("preview/DevTalkOn");
        const QString off = pngResourcePath("preview/DevTalkOff");
        talkAction()->trigger();
        QVERIFY(camera->talkSession != 0);
        QVERIFY(deviceTalkActive());
        QCOMPARE(talk->spritePath(), on);
        talkAction()->trigger();
        QCOMPARE(camera->talkSession, quint64(0));
        QVERIFY(!deviceTalkActive());
        QCOMPARE(talk->spritePath(), off);
        QVERIFY(QTest::qWaitFor([] { return !kxsim::WorldControl::instance().journal("talk").isEmpty(); },
                                10000));
        QCOMPARE(kxsim::WorldControl::instance().journal("talk").first().detail.value("channel").toInt(), 0);

        kxsim::WorldControl::instance().failNext(kxsim::Call::Talk, 0);
        talkAction()->trigger();
        QCOMPARE(lastNotice(), storetest::t(169));
        QCOMPARE(camera->talkSession, quint64(0));
        QVERIFY(!deviceTalkActive());
        QCOMPARE(talk->spritePath(), off);
    }

    // Where a talk starts the device account's audio right is asked again (no person reaches these
    // while the entries are hidden): with the camera logged in as its account without that right, the
    // tree's device talk and the pane's talk are refused with the permission notice and the camera
    // hears nothing.
    void talkStartsAskTheAccountsAudioRight()
    {
        DeviceIteminfo *camera = m_hooks->findDevice(1);
        const auto logInAs = [camera](const QString &user) {
            camera->logout();
            camera->User = user;
            camera->login(true);
            return QTest::qWaitFor(
                [camera] {
                    return camera->loginState == DeviceIteminfo::Success &&
                           camera->channelConnectState(0) == 2;
                },
                15000);
        };
        // The administrator's session again for the tests after, whatever this one met.
        struct Restore {
            std::function<bool(const QString &)> logIn;
            ~Restore() { (void)logIn(QStringLiteral("admin")); }
        } restore{logInAs};
        QVERIFY(logInAs(QStringLiteral("viewer")));
        QVERIFY(!camera->capabilities()->userSetRightBit9());
        openAndSelect(kCameraChannel);
        PreviewVideo *pane = frame(0)->pane();
        pane->toggleTalk();
        QCOMPARE(lastNotice(), textById(Text::YouDoNotHavePermissionFor));
        QVERIFY(!pane->isTalkOn());
        m_page->groupTree()->setCurrentIndex(treetest::findRow(*m_page->groupTree()->model(), "Dome"));
        Model_MsgHelper::instance()->popup()->setContent(QString(), 0);
        talkAction()->trigger();
        QCOMPARE(lastNotice(), textById(Text::YouDoNotHavePermissionFor));
        QCOMPARE(camera->talkSession, quint64(0));
        QVERIFY(!deviceTalkActive());
        QVERIFY(kxsim::WorldControl::instance().journal("talk").isEmpty());
        m_page.reset();
    }

    // A talk the page started ends with the page.
    void talkEndsWithPage()
    {
        m_page->groupTree()->setCurrentIndex(treetest::findRow(*m_page->groupTree()->model(), "Dome"));
        DeviceIteminfo *camera = m_hooks->findDevice(1);
        talkAction()->trigger();
        QVERIFY(camera->talkSession != 0);
        m_page.reset();
        QCOMPARE(camera->talkSession, quint64(0));
        QVERIFY(!deviceTalkActive());
    }

    // Without the PTZ right on the channel a lens mode chosen in either panel is refused with the
    // PTZ panel's warning and nothing is written to the camera's lens page or sent as a lens message. (Before
    // the tests below change the stored modes.)
    void lensModesNeedThePtzRight_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("lensPanel");
        QTest::newRow("camera's lens panel") << int(kCameraChannel) << true;
        QTest::newRow("recorder's PTZ panel") << 24 << false;
    }
    void lensModesNeedThePtzRight()
    {
        QFETCH(int, channel);
        QFETCH(bool, lensPanel);
        Model_AppConfig::instance().setEditionFlag(EditionFlag::LensModes, true);
        openPage();
        openAndSelect(channel);
        QComboBox *af = nullptr;
        if (lensPanel) {
            QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnPTZ"), Qt::LeftButton);
            af = m_page->lensPanel()->findChild<QComboBox *>("m_comboBoxAFMode");
            QVERIFY(QTest::qWaitFor([af] { return af->currentIndex() == 0; }, 10000));
        } else {
            af = m_page->ptzControl()->findChildren<QComboBox *>().first();
            QVERIFY(QTest::qWaitFor([af] { return af->currentIndex() == 2; }, 10000));
        }
        useUserWithoutDeviceRight();
        kxsim::WorldControl::instance().clearJournal();
        af->setCurrentIndex(1);
        Widget_Popup *popup = Model_MsgHelper::instance()->popup();
        QVERIFY(popup && popup->isVisible());
        // Told as the PTZ panel's moves are told.
        QCOMPARE(popup->contentText(), textById(Text::YouDoNotHavePermissionFor));
        QCOMPARE(popup->noticeKind(), NoticeKind::Warning);
        QCoreApplication::processEvents();
        QVERIFY(lensSets().isEmpty());
        QVERIFY(jsonSets("setAfocusInfo").isEmpty());
        useAdministrator();
    }

    // With the lens-mode edition a camera's pane gets the lens panel: it shows the camera's modes
    // and a mode chosen in it is written to the camera's lens page.
    void cameraLensPanel()
    {
        Model_AppConfig::instance().setEditionFlag(EditionFlag::LensModes, true);
        openPage();
        openAndSelect(kCameraChannel);
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnPTZ"), Qt::LeftButton);
        previewPTZ *lens = m_page->lensPanel();
        QVERIFY(lens->isVisible());
        QVERIFY(!m_page->ptzControl()->isVisible());
        auto *af = lens->findChild<QComboBox *>("m_comboBoxAFMode");
        // The camera's stored modes are all 0 ("OFF").
        QVERIFY(QTest::qWaitFor([af] { return af->currentIndex() == 0; }, 10000));
        af->setCurrentIndex(2);
        QVERIFY(QTest::qWaitFor([] { return !lensSets().isEmpty(); }, 10000));
        QCOMPARE(lensSets(), QList<int>({2}));
    }

    // A recorder channel's lens modes come as a message: the PTZ panel shows the entry of the pane's
    // channel, and a mode chosen there is sent and its answer reported.
    void recorderLensModes()
    {
        Model_AppConfig::instance().setEditionFlag(EditionFlag::LensModes, true);
        openPage();
        openAndSelect(24);
        PTZControlWidget *ptz = m_page->ptzControl();
        QVERIFY(!m_page->lensPanel()->isVisibleTo(m_page.get()));
        auto *af = ptz->findChildren<QComboBox *>().first();
        QVERIFY(QTest::qWaitFor([af] { return af->currentIndex() == 2; }, 10000));
        // The person finds the mode boxes on the PTZ tab of this edition.
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnPTZ"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([af] { return af->isVisible(); }, 5000));
        QCOMPARE(af->currentText(), QStringLiteral("AUTO"));
        af->setCurrentIndex(1);
        QVERIFY(QTest::qWaitFor([] { return lastNotice() == storetest::t(225); }, 10000));
        const QList<QJsonObject> sets = jsonSets("setAfocusInfo");
        QCOMPARE(sets.size(), 1);
        const QJsonObject entry =
            sets.first().value("data").toObject().value("Channel").toArray().first().toObject();
        QCOMPARE(entry.value("Channel").toInt(), 3);
        QCOMPARE(entry.value("FocusMode").toInt(), 1);
    }

    // An answer that comes after the page has gone reaches nothing.
    void lensAnswerAfterPageGoes()
    {
        Model_AppConfig::instance().setEditionFlag(EditionFlag::LensModes, true);
        openPage();
        openAndSelect(24);
        Model_MsgHelper::instance()->showMessage("marker");
        m_page->setPTZJsonSlot(2, 1, 0);
        m_page.reset();
        QVERIFY(!QTest::qWaitFor([] { return lastNotice() != QLatin1String("marker"); }, 1000));
    }

    // Easy mode takes the panes' status pictures away; its button waits until the grid has done so.
    void easyMode()
    {
        Model_AppConfig::instance().setEditionFlag(EditionFlag::EasyModeButton, true);
        openPage();
        SSToolButton *easy = barButton("m_peasyMode");
        QVERIFY(!m_page->alarmEasyMode());
        QTest::mouseClick(easy, Qt::LeftButton);
        QVERIFY(m_page->alarmEasyMode());
        QVERIFY(!easy->isEnabled());
        QCOMPARE(easy->spritePath(), pngResourcePath("preview/AlarmIcon_off"));
        QVERIFY(QTest::qWaitFor([easy] { return easy->isEnabled(); }, 30000));
        QTest::mouseClick(easy, Qt::LeftButton);
        QVERIFY(!m_page->alarmEasyMode());
        QCOMPARE(easy->spritePath(), pngResourcePath("preview/AlarmIcon"));
    }

    // The device closing the talk (it went off line) turns the talk off on the page too.
    void talkClosedByDevice()
    {
        m_page->groupTree()->setCurrentIndex(treetest::findRow(*m_page->groupTree()->model(), "Dome"));
        DeviceIteminfo *camera = m_hooks->findDevice(1);
        talkAction()->trigger();
        QVERIFY(camera->talkSession != 0);
        QVERIFY(kxsim::WorldControl::instance().setDeviceOnline("cam1", false));
        QVERIFY(QTest::qWaitFor([camera] { return camera->talkSession == 0; }, 10000));
        QVERIFY(!deviceTalkActive());
        QCOMPARE(barButton("m_pBtnDevTalk")->spritePath(), pngResourcePath("preview/DevTalkOff"));
        QVERIFY(kxsim::WorldControl::instance().setDeviceOnline("cam1", true));
        QVERIFY(QTest::qWaitFor([camera] { return camera->channelConnectState(0) == 2; }, 30000));
    }

    // The picture of docs/: run with KX_LIVE_SHOTS=<folder> to write it.
    // The device menu's playback entry opens the playback page and hands it the device node.
    void playbackEntryHandsTheDeviceToThePlaybackPage()
    {
        const kxshell::PageFactory previous = kxshell::takePageFactory(1);
        kxshell::registerPageFactory(
            1, [](QWidget *parent) -> QWidget * { return new NodeKeepingPage(parent); });
        NodeKeepingPage::nodes().clear();
        {
            MainWindow main(kxtest::appContext(), nullptr);
            m_page->groupTree()->setCurrentIndex(treetest::findRow(*m_page->groupTree()->model(), "Dome"));
            m_page->groupTree()->deviceAction(PreviewTree::Playback)->trigger();
            QVERIFY(main.findPage(QStringLiteral("Remote_PlayBack")));
            QCOMPARE(NodeKeepingPage::nodes(), QStringList{"Dome"});
        }
        kxshell::takePageFactory(1);
        if (previous)
            kxshell::registerPageFactory(1, previous);
    }

    void screenshot()
    {
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("KX_LIVE_SHOTS names no folder");
        Model_AppConfig::instance().setEditionFlag(EditionFlag::LensModes, true);
        openPage();
        openAndSelect(kCameraChannel);
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnPTZ"), Qt::LeftButton);
        QVERIFY(m_page->lensPanel()->isVisible());
        QVERIFY(waitForMovingVideo(frame(0)));
        QVERIFY(m_page->grab().save(QDir(folder).filePath("live-lens-panel.png")));
        // A recorder's channel keeps the PTZ panel, with its lens mode rows in this edition.
        openAndSelect(24);
        QVERIFY(QTest::qWaitFor([this] { return m_page->ptzControl()->isVisible(); }, 5000));
        QVERIFY(waitForMovingVideo(frame(0)));
        QVERIFY(m_page->grab().save(QDir(folder).filePath("live-ptz-lens-modes.png")));
    }
};

KX_TEST(TstLiveActions)
#include "tst_live_actions.moc"
