#include "challenging_server.h"
#include "devicemgmt_fixture.h"
#include "app/resource_path.h"
#include "remoteconfig/kx_remote_parameter_setting.h"
#include "remoteconfig/kx_remote_parameter_setting_live.h"
#include "remoteconfig/kx_remote_parameter_setting_maintain.h"
#include "remoteconfig/kx_remote_parameter_setting_pages.h"
#include "remoteconfig/osd_picture_preview.h"
#include "remoteconfig/remote_nav_button.h"
#include "sim_web_server.h"
#include "users/users_services.h"
#include "widgets/kx_file_dialog.h"
#include "world_control.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>

// The ONVIF camera of the default world configured through its remote parameter dialog, opened from
// the device management page's row button as a person does.
class TstRemoteParameterDialog : public QObject {
    Q_OBJECT
    QObject m_services;
    kxsimweb::DeviceWebService *m_web = nullptr;
    std::unique_ptr<devtest::Devices> m_devices;
    std::unique_ptr<widget_device_table> m_page;
    DeviceIteminfo *m_camera = nullptr;

    kxsim::Device worldCamera()
    {
        kxsim::Device dev;
        kxsim::WorldControl::instance().withDevice("onvif-cam", [&](const kxsim::Device &d) { dev = d; });
        return dev;
    }
    // A camera picture, not the black one shown without video.
    static bool hasPicture(const QImage &image)
    {
        if (image.isNull())
            return false;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                if (qGray(image.pixel(x, y)) > 40)
                    return true;
        return false;
    }
    static QString noticeText()
    {
        Model_MsgHelper *m = Model_MsgHelper::instance();
        return m->popup() && m->popup()->isVisible() ? m->popup()->textLabel()->text() : QString();
    }
    // Opens the dialog from the row button and runs action on it while it is open, then closes it.
    void withDialog(const std::function<void(kxRemoteParameterSetting *)> &action)
    {
        bool ran = false;
        userstest::whenModal<kxRemoteParameterSetting>([&](kxRemoteParameterSetting *dialog) {
            action(dialog);
            ran = true;
            QWidget *frame = dialog->window();
            QTest::keyClick(frame, Qt::Key_Escape);
        });
        devtest::clickRowButton(*m_page, 0, 1);
        QVERIFY(ran);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        // The client's start-up starts the world's web servers and points the devices at them.
        usersservices::startWorldWebService(&m_services);
        m_web = Model_ServiceLocator::service<kxsimweb::DeviceWebService>();
        QVERIFY(m_web && m_web->isListening());
    }
    void init()
    {
        kxsim::WorldControl::instance().clearFailures();
        kxsim::WorldControl::instance().clearJournal();
        m_devices.reset(new devtest::Devices);
        QVERIFY(m_devices->load({"'Street camera', '192.168.1.90', 80, 0, 'IPC', 'ONVIF', ''"}));
        m_camera = m_devices->model->deviceAt(0);
        m_camera->FactoryType = DeviceKind::Onvif;
        m_camera->User = "admin";
        m_camera->Password = "admin";
        m_camera->login(true);
        QVERIFY(QTest::qWaitFor([&] { return m_camera->loginState == DeviceIteminfo::Success; }, 20000));
        m_page.reset(new widget_device_table(devtest::context()));
        m_page->resize(1000, 400);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void cleanup()
    {
        m_page.reset();
        m_devices.reset();
        kxRemoteParameterSettingMaintain::promptHook() = nullptr;
    }

    void savesTheChannelNameAndOsdThatTheCameraKeeps()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            kxRemoteParameterSettingLive *live = dialog->m_pWidLive;
            // The camera's own name and a live picture arrive.
            QCOMPARE(live->m_pLineName->text(), QString("Street"));
            QVERIFY(QTest::qWaitFor([&] { return live->session() != 0; }, 5000));
            QVERIFY(QTest::qWaitFor([&] { return hasPicture(live->m_pPicture->image()); }, 20000));
            userstest::typeInto(live->m_pLineName, "Gate east");
            live->m_pComDateMode->setCurrentIndex(2);
            live->m_pComHourSys->setCurrentIndex(1);
            // The date-time text dragged to the top left corner, the name switched off.
            QLabel *time = live->m_pPicture->timeLabel();
            QVERIFY(time->isVisible());
            QTest::mousePress(time, Qt::LeftButton, {}, QPoint(2, 2));
            QMouseEvent move(QEvent::MouseMove, QPoint(2, 2) - time->pos(), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(time, &move);
            QTest::mouseRelease(time, Qt::LeftButton, {}, QPoint(2, 2) - time->pos());
            QCOMPARE(time->pos(), QPoint(0, 0));
            userstest::click(live->m_pChkShowName);
            QVERIFY(!live->m_pPicture->nameLabel()->isVisible());
            userstest::click(dialog->m_pBtnSave);
            QCOMPARE(noticeText(), textById(Text::Saved_1281));
        });
        const auto osd = kxsim::WorldControl::instance().journal("onvif osd");
        QCOMPARE(osd.size(), 1);
        const QByteArray rec = osd.first().data;
        QCOMPARE(osd.first().detail.value("channel name").toString(), QString("Gate east"));
        QCOMPARE(worldCamera().channels.first().name, QString("Gate east"));
        QCOMPARE(quint8(rec[56]), quint8(0));  // name not shown
        QCOMPARE(quint8(rec[57]), quint8(1));  // time shown
        QCOMPARE(int(quint8(rec[58])), (2 << 4) | 1);
        QCOMPARE(int(quint8(rec[12])) | int(quint8(rec[13])) << 8, 0);  // time at x 0
        QCOMPARE(int(quint8(rec[14])) | int(quint8(rec[15])) << 8, 0);  // and y 0
        // Opened again, the dialog shows what the camera now keeps.
        withDialog([&](kxRemoteParameterSetting *dialog) {
            QCOMPARE(dialog->m_pWidLive->m_pLineName->text(), QString("Gate east"));
            QVERIFY(!dialog->m_pWidLive->m_pChkShowName->isChecked());
            QCOMPARE(dialog->m_pWidLive->m_pComDateMode->currentIndex(), 2);
        });
    }

    // The live page previews the camera's first channel; the camera's logout ends the stream and
    // leaves the black picture; a camera that reported no channel is not previewed at all.
    void livePageStreamFollowsTheCamerasChannelsAndLogout()
    {
        const QImage black(pngResourcePath(QStringLiteral("file/black")));
        QVERIFY(!black.isNull());
        withDialog([&](kxRemoteParameterSetting *dialog) {
            kxRemoteParameterSettingLive *live = dialog->m_pWidLive;
            QVERIFY(QTest::qWaitFor([&] { return live->session() != 0; }, 5000));
            QVERIFY(QTest::qWaitFor([&] { return hasPicture(live->m_pPicture->image()); }, 20000));
            m_camera->logout();
            QCOMPARE(live->session(), SessionId(0));
            QCOMPARE(live->m_pPicture->image(), black);
            // Pictures still on their way are not shown.
            QTest::qWait(500);
            QCOMPARE(live->m_pPicture->image(), black);
        });
        m_camera->login(true);
        QVERIFY(QTest::qWaitFor([&] { return m_camera->loginState == DeviceIteminfo::Success; }, 20000));
        m_camera->channels.clear();
        withDialog([&](kxRemoteParameterSetting *dialog) {
            kxRemoteParameterSettingLive *live = dialog->m_pWidLive;
            // The camera's OSD is still read and shown.
            QCOMPARE(live->m_pLineName->text(), worldCamera().channels.first().name);
            QCOMPARE(live->session(), SessionId(0));
            QCOMPARE(live->m_pPicture->image(), black);
            QVERIFY(live->isEnabled());
        });
    }

    void networkAndInformationPagesShowTheCamera()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(dialog->m_pBtnNetWork);
            QCOMPARE(dialog->m_pStacked->currentIndex(), 1);
            QVERIFY(!dialog->m_pBtnSave->isEnabled());
            QCOMPARE(dialog->m_pWidLive->session(), SessionId(0));
            QCOMPARE(dialog->m_pWidNetWork->m_pLineIPAddress->text(), QString("192.168.1.90"));
            // The RTSP port of the camera, not the ONVIF (HTTP) port the client logs in on.
            QCOMPARE(dialog->m_pWidNetWork->m_pLineRTSPPort->text(), QString::number(worldCamera().rtspPort));
            QVERIFY(worldCamera().rtspPort != worldCamera().port);
            userstest::click(dialog->m_pBtnReboot);
            userstest::click(dialog->m_pBtnInfo);
            QCOMPARE(dialog->m_pWidInfo->m_pLineSoftware->text(), worldCamera().firmware);
            QCOMPARE(dialog->m_pWidInfo->m_pLineMACAddress->text(), QString("00:4B:58:10:00:90"));
            userstest::click(dialog->m_pBtnRefresh);
            QCOMPARE(noticeText(), textById(Text::Refreshed));
        });
    }

    void savesTheTimeZoneThatTheCameraKeeps()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            QVERIFY(dialog->m_pBtnGeneral->isVisible());
            userstest::click(dialog->m_pBtnGeneral);
            QCOMPARE(dialog->m_pStacked->currentIndex(), 3);
            kxRemoteParameterSettingGeneral *general = dialog->m_pWidGeneral;
            QVERIFY(dialog->m_pBtnSave->isEnabled());
            general->m_pComTimeZone->setCurrentText(QStringLiteral("CST+5:45"));
            QCOMPARE(general->m_pComTimeZone->currentIndex(), 23);
            QVERIFY(!general->m_pChkDayLight->isChecked());
            userstest::click(general->m_pChkDayLight);
            userstest::click(dialog->m_pBtnSave);
            QCOMPARE(noticeText(), textById(Text::Saved_1281));
        });
        const auto time = kxsim::WorldControl::instance().journal("time");
        QCOMPARE(time.size(), 1);
        QCOMPARE(time.first().device, QString("onvif-cam"));
        QCOMPARE(time.first().detail.value("tz").toString(), QString("CST+5:45"));
        QCOMPARE(time.first().detail.value("daylight").toBool(), true);
        // Opened again, the page shows what the camera now keeps.
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(dialog->m_pBtnGeneral);
            QCOMPARE(dialog->m_pWidGeneral->m_pComTimeZone->currentText(), QString("CST+5:45"));
            QVERIFY(dialog->m_pWidGeneral->m_pChkDayLight->isChecked());
        });
    }

    void aGeneralPageThatWasNotReadIsNotSaved()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            // The camera does not answer the time query: the form holds nothing of the camera's.
            kxsim::WorldControl::instance().failNext(kxsim::Call::ParamQuery, 0);
            userstest::click(dialog->m_pBtnGeneral);
            QCOMPARE(dialog->m_pStacked->currentIndex(), 3);
            QCOMPARE(noticeText(), textById(Text::TheDeviceDidNotAnswerThe));
            userstest::click(dialog->m_pBtnSave);
            QCOMPARE(noticeText(), textById(Text::TheTimeSettingsWereNotRead));
            QVERIFY(Model_MsgHelper::instance()->popup()->noticeKind() == NoticeKind::Error);
            // Refresh reads them; then Save sends them.
            userstest::click(dialog->m_pBtnRefresh);
            QCOMPARE(noticeText(), textById(Text::Refreshed));
            QVERIFY(dialog->m_pWidGeneral->hasGeneralParam());
            userstest::click(dialog->m_pBtnSave);
            QCOMPARE(noticeText(), textById(Text::Saved_1281));
        });
        // Only the save after the answer reached the camera.
        QCOMPARE(kxsim::WorldControl::instance().journal("time").size(), 1);
    }

    void uploadsFirmwareAndTheCameraTakesTheNewVersion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("camera.fw");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kxsimweb::firmwareImage("2.0.1", 200000));
        file.close();
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(dialog->m_pBtnReboot);
            kxRemoteParameterSettingMaintain *page = dialog->m_pWidgetMaintain;
            QCOMPARE(dialog->m_pStacked2->currentIndex(), 0);
            KXFileDialog::answerHook() = [path](QFileDialog *d) {
                d->selectFile(path);
                static_cast<QDialog *>(d)->accept();
            };
            userstest::click(page->m_pBtnOpenFile);
            KXFileDialog::answerHook() = nullptr;
            QCOMPARE(page->m_pLinePath->text(), path);
            // A wrong password is refused at the prompt and nothing goes out.
            kxRemoteParameterSettingMaintain::promptHook() = [](kxVerifyPassWord *prompt) {
                userstest::typeInto(prompt->m_pLinePassword, "guess");
                userstest::click(prompt->m_pBtnOK);
                QCOMPARE(prompt->m_pLabNotice->text(), textById(Text::ThePasswordIsIncorrect));
            };
            userstest::click(page->m_pBtnUpgrade);
            QVERIFY(kxsim::WorldControl::instance().journal("firmware upload").isEmpty());
            kxRemoteParameterSettingMaintain::promptHook() = [](kxVerifyPassWord *prompt) {
                userstest::typeInto(prompt->m_pLinePassword, "admin");
                userstest::click(prompt->m_pBtnOK);
            };
            userstest::click(page->m_pBtnUpgrade);
            QCOMPARE(page->statusText(), textById(Text::UpgradingPleaseWait));
            QVERIFY(QTest::qWaitFor([&] { return page->m_pPgBar->value() == 100; }, 30000));
            QCOMPARE(page->statusText(), textById(Text::TheFirmwareWasUploadedTheDevice));
            // The restart countdown holds the page and the navigation.
            QVERIFY(page->m_pLabCountdown->isVisible());
            QVERIFY(!page->m_pBtnUpgrade->isEnabled());
            QVERIFY(!dialog->m_pBtnLive->isEnabled());
            QVERIFY(QTest::qWaitFor([&] { return page->m_pLabCountdown->text() == "30"; }, 5000));
        });
        QCOMPARE(worldCamera().firmware, QString("2.0.1"));
        const auto uploads = kxsim::WorldControl::instance().journal("firmware upload");
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().detail.value("bytes").toInt(), int(QFileInfo(path).size()));
    }

    void aRefusedAccountEndsTheUploadWithAClearMessage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("camera.fw");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kxsimweb::firmwareImage("9.9.9"));
        file.close();
        // The client's stored password no longer matches the camera's account.
        kxsim::WorldControl::instance().modifyDevice(
            "onvif-cam", [](kxsim::Device &d) { d.accounts.first().password = "changed"; });
        const QString before = worldCamera().firmware;
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(dialog->m_pBtnReboot);
            kxRemoteParameterSettingMaintain *page = dialog->m_pWidgetMaintain;
            page->chooseFile(path);
            kxRemoteParameterSettingMaintain::promptHook() = [](kxVerifyPassWord *prompt) {
                userstest::typeInto(prompt->m_pLinePassword, "admin");
                userstest::click(prompt->m_pBtnOK);
            };
            userstest::click(page->m_pBtnUpgrade);
            QVERIFY(QTest::qWaitFor(
                [&] { return page->statusText() == textById(Text::TheFirmwareUploadFailedTheDevice); },
                30000));
            QCOMPARE(page->m_pPgBar->value(), 1);
            QVERIFY(page->m_pBtnUpgrade->isEnabled());
        });
        kxsim::WorldControl::instance().modifyDevice(
            "onvif-cam", [](kxsim::Device &d) { d.accounts.first().password = "admin"; });
        QCOMPARE(worldCamera().firmware, before);
    }

    // A server on the device's host that asks for Basic over plain HTTP gets no credentials: the
    // password would cross the network in clear. The upload ends with that reason.
    void basicOverPlainHttpGetsNoPassword_data()
    {
        QTest::addColumn<QByteArray>("challenge");
        QTest::addColumn<bool>("refusedForBasic");
        QTest::newRow("Basic only") << QByteArray("Basic realm=\"camera\"") << true;
        QTest::newRow("Basic, lower case") << QByteArray("basic realm=camera") << true;
        QTest::newRow("unknown scheme") << QByteArray("Bearer realm=\"camera\"") << false;
    }
    void basicOverPlainHttpGetsNoPassword()
    {
        QFETCH(QByteArray, challenge);
        QFETCH(bool, refusedForBasic);
        ChallengingServer server(challenge);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QTemporaryDir dir;
        const QString path = dir.filePath("camera.fw");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kxsimweb::firmwareImage("3.0.0", 1000));
        file.close();
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(dialog->m_pBtnReboot);
            kxRemoteParameterSettingMaintain *page = dialog->m_pWidgetMaintain;
            page->chooseFile(path);
            page->startUpgrade(QStringLiteral("http://127.0.0.1:%1/upgrade").arg(server.serverPort()));
            const QString expected = refusedForBasic ? textById(Text::TheFirmwareWasNotSentThe)
                                                     : textById(Text::TheFirmwareUploadFailedTheDevice);
            QVERIFY(QTest::qWaitFor([&] { return page->statusText() == expected; }, 30000));
            QVERIFY(page->m_pBtnUpgrade->isEnabled());
        });
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(!server.requests.first().toLower().contains("\r\nauthorization:"));
        QVERIFY(!server.requests.first().contains("admin"));
    }
};

KX_TEST(TstRemoteParameterDialog)
#include "tst_remote_parameter_dialog.moc"
