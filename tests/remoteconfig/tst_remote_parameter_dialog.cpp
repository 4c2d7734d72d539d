#include "challenging_server.h"
#include "devicemgmt_fixture.h"
#include "app/resource_path.h"
#include "remote_parameter_widgets.h"
#include "remoteconfig/kx_remote_parameter_setting.h"
#include "remoteconfig/kx_remote_parameter_setting_live.h"
#include "remoteconfig/kx_remote_parameter_setting_maintain.h"
#include "remoteconfig/kx_remote_parameter_setting_pages.h"
#include "widgets/kx_combo_box.h"
#include "remoteconfig/osd_picture_preview.h"
#include "remoteconfig/remote_nav_button.h"
#include "sim_web_server.h"
#include "users/users_services.h"
#include "widgets/kx_file_dialog.h"
#include "world_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtEndian>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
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
    // Answers the password prompt that the next click opens as a person does: types the password
    // and clicks OK; a prompt that stays open (the password was refused) is closed with Escape.
    // notice gets what the prompt said.
    static void answerPrompt(const QString &password, QString *notice = nullptr)
    {
        userstest::whenModal<kxVerifyPassWord>([password, notice](kxVerifyPassWord *prompt) {
            userstest::typeInto(remoteparam::field<QLineEdit>(prompt, "m_pLinePassword"), password);
            userstest::click(remoteparam::button(prompt, Text::OK_754));
            if (notice)
                *notice = remoteparam::field<QLabel>(prompt, "m_pLabNotice")->text();
            if (!prompt->confirmed())
                QTest::keyClick(prompt->window(), Qt::Key_Escape);
        });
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
    // Chooses a firmware file on the maintenance page and uploads it to the server, then runs check
    // on the page while the dialog is open.
    void uploadTo(const ChallengingServer &server,
                  const std::function<void(kxRemoteParameterSettingMaintain *)> &check)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("camera.fw");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kxsimweb::firmwareImage("3.0.0", 1000));
        file.close();
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(remoteparam::nav(dialog, "m_pBtnReboot"));
            auto *page = remoteparam::page<kxRemoteParameterSettingMaintain>(dialog);
            page->chooseFile(path);
            page->startUpgrade(QStringLiteral("http://127.0.0.1:%1/upgrade").arg(server.serverPort()));
            check(page);
        });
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
    }

    void savesTheChannelNameAndOsdThatTheCameraKeeps()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            auto *live = remoteparam::page<kxRemoteParameterSettingLive>(dialog);
            QVERIFY(live);
            auto *name = remoteparam::field<QLineEdit>(live, "m_pLineName");
            OsdPicturePreview *picture = remoteparam::picture(live);
            // The camera's own name and a live picture arrive.
            QCOMPARE(name->text(), QString("Street"));
            QVERIFY(QTest::qWaitFor([&] { return live->session() != 0; }, 5000));
            QVERIFY(QTest::qWaitFor([&] { return hasPicture(picture->image()); }, 20000));
            userstest::typeInto(name, "Gate east");
            remoteparam::field<QComboBox>(live, "m_pComDateMode")->setCurrentIndex(2);
            remoteparam::field<QComboBox>(live, "m_pComHourSys")->setCurrentIndex(1);
            // The date-time text dragged to the top left corner, the name switched off.
            QLabel *time = picture->timeLabel();
            QVERIFY(time->isVisible());
            QTest::mousePress(time, Qt::LeftButton, {}, QPoint(2, 2));
            QMouseEvent move(QEvent::MouseMove, QPoint(2, 2) - time->pos(), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(time, &move);
            QTest::mouseRelease(time, Qt::LeftButton, {}, QPoint(2, 2) - time->pos());
            QCOMPARE(time->pos(), QPoint(0, 0));
            userstest::click(remoteparam::field<QCheckBox>(live, "m_pChkShowName"));
            QVERIFY(!picture->nameLabel()->isVisible());
            userstest::click(remoteparam::button(dialog, Text::Save_224));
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
            QCOMPARE(remoteparam::field<QLineEdit>(dialog, "m_pLineName")->text(), QString("Gate east"));
            QVERIFY(!remoteparam::field<QCheckBox>(dialog, "m_pChkShowName")->isChecked());
            QCOMPARE(remoteparam::field<QComboBox>(dialog, "m_pComDateMode")->currentIndex(), 2);
        });
    }

    // Save with nothing changed sends the camera's OSD back as it keeps it: the texts' places (which
    // the smaller picture on the screen can only show near where they are), a date and clock format
    // the lists lack (shown as unknown) and its own flag values.
    void anUntouchedOsdGoesBackUnchanged()
    {
        QByteArray kept(1696, '\0');
        const auto put16 = [&kept](int offset, int v) {
            kept[offset] = char(v & 0xff);
            kept[offset + 1] = char(v >> 8);
        };
        kept[0] = char(1696 & 0xff);
        kept[1] = char(1696 >> 8);
        put16(8, 11);
        put16(10, 13);
        put16(12, 650);
        put16(14, 560);
        kept.replace(16, 6, "Street");
        kept[56] = 1;
        kept[57] = 2;
        kept[58] = char((7 << 4) | 3);
        kxsim::WorldControl::instance().modifyDevice("onvif-cam",
                                                     [&](kxsim::Device &d) { d.params[573].lead = kept; });
        withDialog([&](kxRemoteParameterSetting *dialog) {
            auto *live = remoteparam::page<kxRemoteParameterSettingLive>(dialog);
            QCOMPARE(remoteparam::field<QComboBox>(live, "m_pComDateMode")->currentText(),
                     textById(Text::Unknown));
            QCOMPARE(remoteparam::field<QComboBox>(live, "m_pComHourSys")->currentText(),
                     textById(Text::Unknown));
            userstest::click(remoteparam::button(dialog, Text::Save_224));
            QCOMPARE(noticeText(), textById(Text::Saved_1281));
        });
        const auto osd = kxsim::WorldControl::instance().journal("onvif osd");
        QCOMPARE(osd.size(), 1);
        const QByteArray sent = osd.first().data;
        QCOMPARE(sent.mid(8, 8).toHex(), kept.mid(8, 8).toHex());
        QCOMPARE(sent.mid(56, 3).toHex(), kept.mid(56, 3).toHex());
    }

    // The live page previews the camera's first channel; the camera's logout ends the stream and
    // leaves the black picture.
    void livePageStreamFollowsTheCamerasChannelsAndLogout()
    {
        const QImage black(pngResourcePath(QStringLiteral("file/black")));
        QVERIFY(!black.isNull());
        withDialog([&](kxRemoteParameterSetting *dialog) {
            auto *live = remoteparam::page<kxRemoteParameterSettingLive>(dialog);
            OsdPicturePreview *picture = remoteparam::picture(live);
            QVERIFY(QTest::qWaitFor([&] { return live->session() != 0; }, 5000));
            QVERIFY(QTest::qWaitFor([&] { return hasPicture(picture->image()); }, 20000));
            m_camera->logout();
            QCOMPARE(live->session(), SessionId(0));
            QCOMPARE(picture->image(), black);
            // Pictures still on their way are not shown.
            QTest::qWait(500);
            QCOMPARE(picture->image(), black);
        });
        m_camera->login(true);
        QVERIFY(QTest::qWaitFor([&] { return m_camera->loginState == DeviceIteminfo::Success; }, 20000));
        // The item's channel list not filled (as for a camera just added from the LAN search): the
        // camera still reports its channel, which is previewed.
        m_camera->channels.clear();
        withDialog([&](kxRemoteParameterSetting *dialog) {
            auto *live = remoteparam::page<kxRemoteParameterSettingLive>(dialog);
            QCOMPARE(remoteparam::field<QLineEdit>(live, "m_pLineName")->text(),
                     worldCamera().channels.first().name);
            QVERIFY(QTest::qWaitFor([&] { return live->session() != 0; }, 5000));
            QVERIFY(QTest::qWaitFor([&] { return hasPicture(remoteparam::picture(live)->image()); }, 20000));
            QVERIFY(live->isEnabled());
        });
    }

    void networkAndInformationPagesShowTheCamera()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(remoteparam::nav(dialog, "m_pBtnNetWork"));
            auto *network = remoteparam::page<kxRemoteParameterSettingNetWork>(dialog);
            QVERIFY(network->isVisible());
            QVERIFY(!remoteparam::button(dialog, Text::Save_224)->isEnabled());
            QCOMPARE(remoteparam::page<kxRemoteParameterSettingLive>(dialog)->session(), SessionId(0));
            QCOMPARE(remoteparam::field<QLineEdit>(network, "m_pLineIPAddress")->text(),
                     QString("192.168.1.90"));
            // The camera keeps a static address: so says the page.
            QCOMPARE(remoteparam::field<KXComboBox>(network, "m_pComType")->currentText(),
                     textById(Text::Static));
            QVERIFY(remoteparam::field<QLineEdit>(network, "m_pLineIPAddress")->isEnabled());
            // The RTSP port of the camera, not the ONVIF (HTTP) port the client logs in on.
            QCOMPARE(remoteparam::field<QLineEdit>(network, "m_pLineRTSPPort")->text(),
                     QString::number(worldCamera().rtspPort));
            QVERIFY(worldCamera().rtspPort != worldCamera().port);
            userstest::click(remoteparam::nav(dialog, "m_pBtnReboot"));
            userstest::click(remoteparam::nav(dialog, "m_pBtnInfo"));
            auto *info = remoteparam::page<kxRemoteParameterSettingInfo>(dialog);
            QCOMPARE(remoteparam::field<QLineEdit>(info, "m_pLineSoftware")->text(), worldCamera().firmware);
            QCOMPARE(remoteparam::field<QLineEdit>(info, "m_pLineMACAddress")->text(),
                     QString("00:4B:58:10:00:90"));
            userstest::click(remoteparam::button(dialog, Text::Refresh_1342));
            QCOMPARE(noticeText(), textById(Text::Refreshed));
        });
    }

    // The camera's time zone is not one of the list: it is shown as the camera names it, and a save
    // sends it back unchanged.
    void aTimeZoneOutsideTheListGoesBackUnchanged()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(remoteparam::nav(dialog, "m_pBtnGeneral"));
            auto *general = remoteparam::page<kxRemoteParameterSettingGeneral>(dialog);
            auto *zone = remoteparam::field<QComboBox>(general, "m_pComTimeZone");
            QCOMPARE(zone->currentText(), QString("UTC"));
            userstest::click(remoteparam::button(dialog, Text::Save_224));
            QCOMPARE(noticeText(), textById(Text::Saved_1281));
        });
        const auto time = kxsim::WorldControl::instance().journal("time");
        QCOMPARE(time.size(), 1);
        QCOMPARE(time.first().detail.value("tz").toString(), QString("UTC"));
    }

    void savesTheTimeZoneThatTheCameraKeeps()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            QVERIFY(remoteparam::nav(dialog, "m_pBtnGeneral")->isVisible());
            userstest::click(remoteparam::nav(dialog, "m_pBtnGeneral"));
            auto *general = remoteparam::page<kxRemoteParameterSettingGeneral>(dialog);
            QVERIFY(general->isVisible());
            QPushButton *save = remoteparam::button(dialog, Text::Save_224);
            QVERIFY(save->isEnabled());
            auto *zone = remoteparam::field<QComboBox>(general, "m_pComTimeZone");
            auto *daylight = remoteparam::field<QCheckBox>(general, "m_pChkDayLight");
            zone->setCurrentText(QStringLiteral("CST+5:45"));
            QCOMPARE(zone->currentIndex(), 23);
            QVERIFY(!daylight->isChecked());
            userstest::click(daylight);
            userstest::click(save);
            QCOMPARE(noticeText(), textById(Text::Saved_1281));
        });
        const auto time = kxsim::WorldControl::instance().journal("time");
        QCOMPARE(time.size(), 1);
        QCOMPARE(time.first().device, QString("onvif-cam"));
        QCOMPARE(time.first().detail.value("tz").toString(), QString("CST+5:45"));
        QCOMPARE(time.first().detail.value("daylight").toBool(), true);
        // Opened again, the page shows what the camera now keeps.
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(remoteparam::nav(dialog, "m_pBtnGeneral"));
            QCOMPARE(remoteparam::field<QComboBox>(dialog, "m_pComTimeZone")->currentText(),
                     QString("CST+5:45"));
            QVERIFY(remoteparam::field<QCheckBox>(dialog, "m_pChkDayLight")->isChecked());
        });
    }

    // In manual mode the date the person types stays while the device clock ticks on, and Save sends it.
    void savesTheDateTypedInManualMode()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            userstest::click(remoteparam::nav(dialog, "m_pBtnGeneral"));
            auto *general = remoteparam::page<kxRemoteParameterSettingGeneral>(dialog);
            QVERIFY(general->isVisible());
            userstest::click(remoteparam::field<QRadioButton>(general, "m_pRdBtnManual"));
            auto *date = remoteparam::field<QDateTimeEdit>(general, "m_pDTedDate");
            QVERIFY(date->isEnabled());
            // The camera's clock, which keeps UTC: on 1 January east of UTC still last year's.
            const int shownYear = date->date().year();
            QCOMPARE(shownYear, QDateTime::currentDateTimeUtc().date().year());
            date->setFocus();
            // The year stepped down to 2020 with the arrow key.
            QTest::keyClick(date, Qt::Key_Home);
            const int years = shownYear - 2020;
            for (int i = 0; i < years; ++i)
                QTest::keyClick(date, Qt::Key_Down);
            QCOMPARE(date->date().year(), 2020);
            // Two ticks of the page's clock pass.
            QTest::qWait(2200);
            QCOMPARE(date->date().year(), 2020);
            userstest::click(remoteparam::button(dialog, Text::Save_224));
            QCOMPARE(noticeText(), textById(Text::Saved_1281));
        });
        const auto time = kxsim::WorldControl::instance().journal("time");
        QCOMPARE(time.size(), 1);
        QCOMPARE(time.first().detail.value("type").toString(), QString("Manual"));
        // The record the camera got: the year at byte 20, little-endian.
        const QByteArray sent = time.first().data;
        QVERIFY(sent.size() >= 24);
        QCOMPARE(qFromLittleEndian<quint32>(sent.constData() + 20), quint32(2020));
    }

    void aGeneralPageThatWasNotReadIsNotSaved()
    {
        withDialog([&](kxRemoteParameterSetting *dialog) {
            // The camera does not answer the time query: the form holds nothing of the camera's.
            kxsim::WorldControl::instance().failNext(kxsim::Call::ParamQuery, 0);
            userstest::click(remoteparam::nav(dialog, "m_pBtnGeneral"));
            auto *general = remoteparam::page<kxRemoteParameterSettingGeneral>(dialog);
            QVERIFY(general->isVisible());
            QCOMPARE(noticeText(), textById(Text::TheDeviceDidNotAnswerThe));
            QPushButton *save = remoteparam::button(dialog, Text::Save_224);
            userstest::click(save);
            QCOMPARE(noticeText(), textById(Text::TheTimeSettingsWereNotRead));
            QVERIFY(Model_MsgHelper::instance()->popup()->noticeKind() == NoticeKind::Error);
            // Refresh reads them; then Save sends them.
            userstest::click(remoteparam::button(dialog, Text::Refresh_1342));
            QCOMPARE(noticeText(), textById(Text::Refreshed));
            QVERIFY(general->hasGeneralParam());
            userstest::click(save);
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
            userstest::click(remoteparam::nav(dialog, "m_pBtnReboot"));
            auto *page = remoteparam::page<kxRemoteParameterSettingMaintain>(dialog);
            QVERIFY(page->isVisible());
            KXFileDialog::answerHook() = [path](QFileDialog *d) {
                d->selectFile(path);
                static_cast<QDialog *>(d)->accept();
            };
            userstest::click(remoteparam::button(page, QStringLiteral("...")));
            KXFileDialog::answerHook() = nullptr;
            QCOMPARE(remoteparam::field<QLineEdit>(page, "m_pLinePath")->text(), path);
            // A wrong password is refused at the prompt and nothing goes out.
            QPushButton *upgrade = remoteparam::button(page, Text::StartUpgrade);
            QString refusal;
            answerPrompt(QStringLiteral("guess"), &refusal);
            userstest::click(upgrade);
            QCOMPARE(refusal, textById(Text::ThePasswordIsIncorrect));
            QVERIFY(kxsim::WorldControl::instance().journal("firmware upload").isEmpty());
            answerPrompt(QStringLiteral("admin"));
            userstest::click(upgrade);
            QCOMPARE(page->statusText(), textById(Text::UpgradingPleaseWait));
            auto *progress = remoteparam::field<QProgressBar>(page, "m_pPgBar");
            QVERIFY(QTest::qWaitFor([&] { return progress->value() == 100; }, 30000));
            QCOMPARE(page->statusText(), textById(Text::TheFirmwareWasUploadedTheDevice));
            // The restart countdown holds the page and the navigation.
            auto *countdown = remoteparam::field<QLabel>(page, "m_pLabCountdown");
            QVERIFY(countdown->isVisible());
            QVERIFY(!upgrade->isEnabled());
            QVERIFY(!remoteparam::nav(dialog, "m_pBtnLive")->isEnabled());
            QVERIFY(QTest::qWaitFor([&] { return countdown->text() == "30"; }, 5000));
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
            userstest::click(remoteparam::nav(dialog, "m_pBtnReboot"));
            auto *page = remoteparam::page<kxRemoteParameterSettingMaintain>(dialog);
            page->chooseFile(path);
            QPushButton *upgrade = remoteparam::button(page, Text::StartUpgrade);
            answerPrompt(QStringLiteral("admin"));
            userstest::click(upgrade);
            QVERIFY(QTest::qWaitFor(
                [&] { return page->statusText() == textById(Text::TheFirmwareUploadFailedTheDevice); },
                30000));
            QCOMPARE(remoteparam::field<QProgressBar>(page, "m_pPgBar")->value(), 1);
            QVERIFY(upgrade->isEnabled());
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
        uploadTo(server, [&](kxRemoteParameterSettingMaintain *page) {
            const QString expected = refusedForBasic ? textById(Text::TheFirmwareWasNotSentThe)
                                                     : textById(Text::TheFirmwareUploadFailedTheDevice);
            QVERIFY(QTest::qWaitFor([&] { return page->statusText() == expected; }, 30000));
            QVERIFY(remoteparam::button(page, Text::StartUpgrade)->isEnabled());
        });
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(!server.requests.first().toLower().contains("\r\nauthorization:"));
        QVERIFY(!server.requests.first().contains("admin"));
    }

    // Only a success answer is an upload the device took: a redirection (which this client does not
    // follow with the file) or an answer without content is a failure.
    void anAnswerOtherThanSuccessFailsTheUpload_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("headers");
        QTest::newRow("moved") << QByteArray("301 Moved Permanently")
                               << QByteArray("Location: http://127.0.0.1:1/elsewhere");
        QTest::newRow("found") << QByteArray("302 Found") << QByteArray("Location: /login.html");
        QTest::newRow("temporary redirect")
            << QByteArray("307 Temporary Redirect") << QByteArray("Location: /upgrade2");
        QTest::newRow("server error") << QByteArray("500 Internal Server Error") << QByteArray("X-A: b");
    }
    void anAnswerOtherThanSuccessFailsTheUpload()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, headers);
        ChallengingServer server(status, headers);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        uploadTo(server, [&](kxRemoteParameterSettingMaintain *page) {
            QVERIFY(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 30000));
            QVERIFY(QTest::qWaitFor([&] { return page->statusText() != textById(Text::UpgradingPleaseWait); },
                                    30000));
            QCOMPARE(page->statusText(), textById(Text::TheFirmwareUploadFailed));
            QCOMPARE(remoteparam::field<QProgressBar>(page, "m_pPgBar")->value(), 1);
            QVERIFY(!remoteparam::field<QLabel>(page, "m_pLabCountdown")->isVisible());
        });
    }
};

KX_TEST(TstRemoteParameterDialog)
#include "tst_remote_parameter_dialog.moc"
