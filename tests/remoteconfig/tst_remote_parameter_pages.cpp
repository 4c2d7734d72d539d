#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "kx_test.h"
#include "remote_parameter_widgets.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "remoteconfig/kx_remote_parameter_setting_live.h"
#include "remoteconfig/kx_remote_parameter_setting_maintain.h"
#include "remoteconfig/kx_remote_parameter_setting_pages.h"
#include "remoteconfig/remote_param_records.h"
#include "widgets/kx_combo_box.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <memory>

// The pages of the remote parameter dialog fed with camera answers as the dialog reads them, and
// the password prompt that guards restore, reboot and upgrade.
class TstRemoteParameterPages : public QObject {
    Q_OBJECT

    static QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }

private slots:
    // The address type as the camera's answer codes it (0 automatic, 2 static); a type the list does
    // not hold is shown as unknown, never as another, and the address fields follow it.
    void networkPageFollowsTheAddressType_data()
    {
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<int>("shownMode");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<bool>("addressEditable");
        QTest::newRow("static") << QList<int>{2} << 2 << false << true;
        QTest::newRow("automatic") << QList<int>{0} << 0 << false << false;
        QTest::newRow("static, then automatic") << QList<int>{2, 0} << 0 << false << false;
        QTest::newRow("automatic twice") << QList<int>{0, 0} << 0 << false << false;
        QTest::newRow("dial-up") << QList<int>{1} << 1 << true << true;
        QTest::newRow("unknown type, then automatic") << QList<int>{7, 0} << 0 << false << false;
    }
    void networkPageFollowsTheAddressType()
    {
        QFETCH(QList<int>, modes);
        QFETCH(int, shownMode);
        QFETCH(bool, unknown);
        QFETCH(bool, addressEditable);
        kxRemoteParameterSettingNetWork page;
        for (int mode : modes) {
            QJsonObject data =
                json(R"({"IPAddr":"192.168.1.90","NetMask":"255.255.255.0","GateWay":"192.168.1.1",
                                        "dns1":"8.8.8.8","Port":554,"WebPort":8080})");
            data.insert("NetworkMode", mode);
            page.setNetworkParam(readNetworkParam(data));
        }
        auto *type = remoteparam::field<KXComboBox>(&page, "m_pComType");
        QCOMPARE(type->currentData().toInt(), shownMode);
        const QStringList known{textById(Text::ObtainAnIPAddressAutomaticallyDHCP), textById(Text::Static)};
        QCOMPARE(type->currentText(),
                 unknown ? textById(Text::Unknown)
                         : known.at(shownMode == kxRemoteParameterSettingNetWork::kModeStatic));
        // An unknown type's entry goes with the next answer.
        QCOMPARE(type->count(), unknown ? 3 : 2);
        for (const char *name : {"m_pLineIPAddress", "m_pLineSubnetMask", "m_pLineGateway", "m_pLineDNS1"})
            QCOMPARE(remoteparam::field<QLineEdit>(&page, name)->isEnabled(), addressEditable);
        QCOMPARE(remoteparam::field<QLineEdit>(&page, "m_pLineIPAddress")->text(), QString("192.168.1.90"));
        QCOMPARE(remoteparam::field<QLineEdit>(&page, "m_pLineRTSPPort")->text(), QString("554"));
        // The web port is kept in the hidden field only.
        QCOMPARE(remoteparam::field<QLineEdit>(&page, "m_pLineHTTPPort")->text(), QString("8080"));
        QVERIFY(remoteparam::field<QLineEdit>(&page, "m_pLineHTTPPort")->isHidden());
    }

    void informationPageShowsTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("webPort");
        QTest::addColumn<QString>("mac");
        QTest::newRow("complete") << QByteArray(R"({"WebPort":8080,"MacAddr":"00:4B:58:10:00:90"})") << "8080"
                                  << "00:4B:58:10:00:90";
        QTest::newRow("port as text") << QByteArray(R"({"WebPort":"81","MacAddr":"aa"})") << "81"
                                      << "aa";
        QTest::newRow("no MAC address") << QByteArray(R"({"WebPort":8080})") << "8080"
                                        << "";
    }
    void informationPageShowsTheAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, webPort);
        QFETCH(QString, mac);
        kxRemoteParameterSettingInfo page;
        page.setBaseParam(readBaseParam(json(answer.constData())));
        QCOMPARE(remoteparam::field<QLineEdit>(&page, "m_pLineWebPort")->text(), webPort);
        QCOMPARE(remoteparam::field<QLineEdit>(&page, "m_pLineMACAddress")->text(), mac);
        QVERIFY(remoteparam::field<QLineEdit>(&page, "m_pLineWebPort")->isReadOnly());
        // No answer leaves what is shown.
        page.setBaseParam(nullptr);
        QCOMPARE(remoteparam::field<QLineEdit>(&page, "m_pLineWebPort")->text(), webPort);
    }

    void generalPageFollowsTheTimeSource_data()
    {
        QTest::addColumn<int>("dateTimeType");
        QTest::addColumn<QString>("timeZone");
        QTest::addColumn<int>("zoneIndex");
        QTest::newRow("NTP, zone in the list") << 1 << "CST+5:45" << 23;
        QTest::newRow("manual, zone in the list") << 0 << "CST-12:00" << 0;
        QTest::newRow("NTP, zone not in the list") << 2 << "UTC+1" << 34;
        QTest::newRow("manual, no zone") << 0 << "" << 34;
    }
    void generalPageFollowsTheTimeSource()
    {
        QFETCH(int, dateTimeType);
        QFETCH(QString, timeZone);
        QFETCH(int, zoneIndex);
        kxRemoteParameterSettingGeneral page;
        remoteparam::field<QComboBox>(&page, "m_pComTimeZone")->setCurrentIndex(27);
        QJsonObject data = json(R"({"Year":2026,"Month":3,"Day":5,"Hour":7,"Minute":8,"Second":9,
                                    "NTPServer":"pool.ntp.org","DaylightSavings":1})");
        data.insert("DateTimeType", dateTimeType);
        data.insert("TimeZone", timeZone);
        page.setGeneralParam(readGeneralParam(data));
        auto *zones = remoteparam::field<QComboBox>(&page, "m_pComTimeZone");
        QCOMPARE(zones->currentIndex(), zoneIndex);
        // A zone the list lacks is shown as the camera names it (an empty one as unknown) and goes
        // back as it came, as does the time source's own value.
        QCOMPARE(zones->currentText(), timeZone.isEmpty() ? textById(Text::Unknown) : timeZone);
        QCOMPARE(page.generalParam().TimeZone, timeZone);
        QCOMPARE(int(page.generalParam().DateTimeType), dateTimeType);
        const bool ntp = dateTimeType != 0;
        QCOMPARE(remoteparam::field<QRadioButton>(&page, "m_pRdBtnNTP")->isChecked(), ntp);
        QCOMPARE(remoteparam::field<QRadioButton>(&page, "m_pRdBtnManual")->isChecked(), !ntp);
        QCOMPARE(remoteparam::field<QLineEdit>(&page, "m_pLineServer")->isEnabled(), ntp);
        QCOMPARE(remoteparam::field<KxDateTimeEdit>(&page, "m_pDTedDate")->isEnabled(), !ntp);
        QCOMPARE(remoteparam::field<QTimeEdit>(&page, "m_pTedTime")->isEnabled(), !ntp);
        QCOMPARE(remoteparam::field<QCheckBox>(&page, "m_pChkUsePCTime")->isEnabled(), !ntp);
        QCOMPARE(remoteparam::field<QLineEdit>(&page, "m_pLineServer")->text(), QString("pool.ntp.org"));
        QVERIFY(remoteparam::field<QCheckBox>(&page, "m_pChkDayLight")->isChecked());
        // The device's clock, single-digit fields included.
        QCOMPARE(remoteparam::field<KxDateTimeEdit>(&page, "m_pDTedDate")->dateTime().date(),
                 QDate(2026, 3, 5));
        QCOMPARE(remoteparam::field<QTimeEdit>(&page, "m_pTedTime")->time(), QTime(7, 8, 9));
    }

    // A clock the camera gives that the form cannot show goes back as it came, until the person sets
    // another.
    void generalPageKeepsAClockItCannotShow()
    {
        kxRemoteParameterSettingGeneral page;
        const QJsonObject data = json(R"({"Year":2026,"Month":13,"Day":40,"Hour":7,"Minute":8,"Second":9,
                                          "DateTimeType":0,"TimeZone":"CST+1:00"})");
        page.setGeneralParam(readGeneralParam(data));
        RemoteGeneralParam sent = page.generalParam();
        QCOMPARE(int(sent.Month), 13);
        QCOMPARE(int(sent.Day), 40);
        auto *time = remoteparam::field<QTimeEdit>(&page, "m_pTedTime");
        time->setFocus();
        QTest::keyClick(time, Qt::Key_Up);
        sent = page.generalParam();
        QVERIFY(sent.Month >= 1 && sent.Month <= 12);
        QCOMPARE(sent.Year,
                 qint32(remoteparam::field<KxDateTimeEdit>(&page, "m_pDTedDate")->dateTime().date().year()));
    }

    // The live page previews the sub stream unless the capability record says the channel has none.
    void livePagePreviewsTheSubStreamWhereThereIsOne_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("stream");
        QTest::newRow("camera") << int(DeviceType::Ipc) << "sub stream";
        QTest::newRow("recorder channel without a sub stream") << int(DeviceType::Nvr) << "main stream";
        QTest::newRow("capabilities not read") << -1 << "sub stream";
    }
    void livePagePreviewsTheSubStreamWhereThereIsOne()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, stream);
        std::unique_ptr<KXDevParamWrap> caps;
        if (deviceType >= 0) {
            caps.reset(new KXDevParamWrap);
            caps->init(DeviceType(deviceType), QJsonObject(), DeviceKind::Onvif);
        }
        QCOMPARE(kxRemoteParameterSettingLive::streamTypeFor(caps.get(), 0), stream);
    }

    // The texts of a "LiveParam" answer land where the camera's 704 x 576 places them on the
    // picture, inside it; read back, the same places go out again.
    void liveTextsTakeTheCamerasPlaces_data()
    {
        QTest::addColumn<QPoint>("namePos");
        QTest::addColumn<QPoint>("timePos");
        QTest::addColumn<QPoint>("nameShown");
        QTest::addColumn<QPoint>("timeShown");
        QTest::newRow("centre and corner")
            << QPoint(352, 288) << QPoint(0, 0) << QPoint(187, 150) << QPoint(0, 0);
        QTest::newRow("quarter") << QPoint(176, 144) << QPoint(100, 500) << QPoint(93, 75) << QPoint(53, 261);
        // A place past the picture keeps the label whole inside it (checked below).
        QTest::newRow("past the end")
            << QPoint(704, 576) << QPoint(704, 0) << QPoint(-1, -1) << QPoint(-1, 0);
    }
    void liveTextsTakeTheCamerasPlaces()
    {
        QFETCH(QPoint, namePos);
        QFETCH(QPoint, timePos);
        QFETCH(QPoint, nameShown);
        QFETCH(QPoint, timeShown);
        kxRemoteParameterSettingLive page(*Model_MsgHelper::instance());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(remoteparam::picture(&page)->size(), QSize(375, 301));
        auto *param = new RemoteLiveParam;
        param->ChnName = QStringLiteral("Gate");
        param->ShowChnNameFlag = 1;
        param->ShowDateTimeFlag = 1;
        param->ChnNamePosX = namePos.x();
        param->ChnNamePosY = namePos.y();
        param->DateTimePosX = timePos.x();
        param->DateTimePosY = timePos.y();
        page.setLiveParam(param);
        QLabel *name = remoteparam::picture(&page)->nameLabel();
        QLabel *time = remoteparam::picture(&page)->timeLabel();
        const QPoint nameEnd(375 - name->width(), 301 - name->height());
        const QPoint timeEnd(375 - time->width(), 301 - time->height());
        QCOMPARE(name->pos(), QPoint(nameShown.x() < 0 ? nameEnd.x() : nameShown.x(),
                                     nameShown.y() < 0 ? nameEnd.y() : nameShown.y()));
        QCOMPARE(time->pos(), QPoint(timeShown.x() < 0 ? timeEnd.x() : timeShown.x(),
                                     timeShown.y() < 0 ? timeEnd.y() : timeShown.y()));
        QVERIFY(remoteparam::picture(&page)->rect().contains(name->geometry()));
        QVERIFY(remoteparam::picture(&page)->rect().contains(time->geometry()));
        // Read back untouched: the camera's own places, not the shown ones (the smaller picture shows
        // them only near, and keeps the texts inside it).
        RemoteLiveParam *out = page.liveParam();
        QCOMPARE(QPoint(out->ChnNamePosX, out->ChnNamePosY), namePos);
        QCOMPARE(QPoint(out->DateTimePosX, out->DateTimePosY), timePos);
        // Unchecking a text hides it at once and sends it switched off.
        remoteparam::field<QCheckBox>(&page, "m_pChkShowTime")->click();
        QVERIFY(!time->isVisible());
        QCOMPARE(page.liveParam()->ShowDateTimeFlag, 0);
        QCOMPARE(page.liveParam()->ShowChnNameFlag, 1);
    }

    // Without video the page shows the skin's black picture, and a device that has reported no
    // channel starts no stream.
    void liveShowsTheBlackPictureWithoutAChannel()
    {
        const QImage black(pngResourcePath(QStringLiteral("file/black")));
        QVERIFY(!black.isNull());
        kxRemoteParameterSettingLive page(*Model_MsgHelper::instance());
        QCOMPARE(remoteparam::picture(&page)->image(), black);
        DeviceIteminfo item;
        item.Name = QStringLiteral("Gate");
        page.setDevice(&item);
        QCOMPARE(page.session(), SessionId(0));
        QCOMPARE(remoteparam::picture(&page)->image(), black);
        QVERIFY(page.isEnabled());
        // Every control of the form keeps its place at the form's smallest size.
        for (const char *name : {"m_pLineName", "m_pComHourSys", "m_pComDateMode", "m_pChkShowName"})
            QCOMPARE(remoteparam::field<QWidget>(&page, name)->minimumSize(), QSize(120, 24));
    }

    // Only an exact match of the stored password confirms; a device stored without one never does.
    void passwordPromptConfirmsOnlyTheStoredPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("notice");
        QTest::newRow("match") << "admin"
                               << "admin" << true << QString();
        QTest::newRow("other case") << "admin"
                                    << "Admin" << false << textById(Text::ThePasswordIsIncorrect);
        QTest::newRow("nothing typed") << "admin"
                                       << "" << false << textById(Text::PleaseEnterThePassword);
        QTest::newRow("none stored, nothing typed") << ""
                                                    << "" << false << textById(Text::PleaseEnterThePassword);
        QTest::newRow("none stored, something typed")
            << ""
            << "admin" << false << textById(Text::ThePasswordIsIncorrect);
    }
    void passwordPromptConfirmsOnlyTheStoredPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, entered);
        QFETCH(bool, confirmed);
        QFETCH(QString, notice);
        kxVerifyPassWord prompt;
        prompt.setPassword(stored);
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        QCOMPARE(remoteparam::field<QLineEdit>(&prompt, "m_pLinePassword")->echoMode(), QLineEdit::Password);
        QTest::keyClicks(remoteparam::field<QLineEdit>(&prompt, "m_pLinePassword"), entered);
        QTest::mouseClick(remoteparam::button(&prompt, Text::OK_754), Qt::LeftButton);
        QCOMPARE(prompt.confirmed(), confirmed);
        QCOMPARE(remoteparam::field<QLabel>(&prompt, "m_pLabNotice")->text(), notice);
    }
};

KX_TEST(TstRemoteParameterPages)
#include "tst_remote_parameter_pages.moc"
