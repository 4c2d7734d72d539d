#include "remoteconfig/kx_remote_parameter_setting.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "remoteconfig/kx_remote_parameter_setting_live.h"
#include "remoteconfig/kx_remote_parameter_setting_maintain.h"
#include "remoteconfig/kx_remote_parameter_setting_pages.h"
#include "remoteconfig/remote_nav_button.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int kCapsBufferSize = 512;
constexpr int kQueryBufferSize = 1024;

RemoteNavButton *navButton(const char *name, Text::Id text, int minWidth, QWidget *parent)
{
    auto *b = new RemoteNavButton(textById(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(minWidth, 20);
    return b;
}

}  // namespace

kxRemoteParameterSetting::kxRemoteParameterSetting(Model_MsgHelper &notices, QWidget *parent)
    : QWidget(parent), m_notices(notices)
{
    setObjectName(QStringLiteral("kxRemoteParameterSetting"));
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("widget"));
    column->setStyleSheet(QStringLiteral("border: 2px;"));
    m_pBtnLive = navButton("m_pBtnLive", Text::Live, 180, column);
    m_pBtnNetWork = navButton("m_pBtnNetWork", Text::Network_1795, 180, column);
    m_pBtnMotion = navButton("m_pBtnMotion", Text::MotionDetection_146, 180, column);
    m_pBtnGeneral = navButton("m_pBtnGeneral", Text::General, 150, column);
    m_pBtnUsers = navButton("m_pBtnUsers", Text::Users, 180, column);
    m_pBtnReboot = navButton("m_pBtnReboot", Text::System_1798, 180, column);
    auto *columnLayout = new QVBoxLayout(column);
    for (RemoteNavButton *b :
         {m_pBtnLive, m_pBtnNetWork, m_pBtnMotion, m_pBtnGeneral, m_pBtnUsers, m_pBtnReboot})
        columnLayout->addWidget(b);
    columnLayout->addStretch();

    m_pStacked = new QStackedWidget(this);
    m_pStacked->setObjectName(QStringLiteral("stackedWidget"));
    m_pWidLive = new kxRemoteParameterSettingLive(notices);
    m_pWidNetWork = new kxRemoteParameterSettingNetWork;
    m_pWidMotion = new kxRemoteParameterSettingMotion;
    m_pWidGeneral = new kxRemoteParameterSettingGeneral;
    m_pWidUsers = new kxRemoteParameterSettingUsers;
    m_pWidLive->setObjectName(QStringLiteral("m_pWidLive"));
    m_pWidNetWork->setObjectName(QStringLiteral("m_pWidNetWork"));
    m_pWidMotion->setObjectName(QStringLiteral("m_pWidMotion"));
    m_pWidGeneral->setObjectName(QStringLiteral("m_pWidGeneral"));
    m_pWidUsers->setObjectName(QStringLiteral("m_pWidUsers"));
    auto *system = new QWidget;
    system->setObjectName(QStringLiteral("System"));
    for (QWidget *w : {static_cast<QWidget *>(m_pWidLive), static_cast<QWidget *>(m_pWidNetWork),
                       static_cast<QWidget *>(m_pWidMotion), static_cast<QWidget *>(m_pWidGeneral),
                       static_cast<QWidget *>(m_pWidUsers), system})
        m_pStacked->addWidget(w);
    m_pBtnMaintain = navButton("m_pBtnMaintain", Text::Maintenance, 120, system);
    m_pBtnInfo = navButton("m_pBtnInfo", Text::Information, 120, system);
    m_pStacked2 = new QStackedWidget(system);
    m_pStacked2->setObjectName(QStringLiteral("stackedWidget_2"));
    m_pWidgetMaintain = new kxRemoteParameterSettingMaintain;
    m_pWidgetMaintain->setObjectName(QStringLiteral("m_pWidgetMaintain"));
    m_pWidInfo = new kxRemoteParameterSettingInfo;
    m_pWidInfo->setObjectName(QStringLiteral("m_pWidInfo"));
    m_pStacked2->addWidget(m_pWidgetMaintain);
    m_pStacked2->addWidget(m_pWidInfo);
    auto *subButtons = new QHBoxLayout;
    subButtons->addWidget(m_pBtnMaintain);
    subButtons->addWidget(m_pBtnInfo);
    subButtons->addStretch();
    auto *systemLayout = new QVBoxLayout(system);
    systemLayout->addLayout(subButtons);
    systemLayout->addWidget(m_pStacked2, 1);

    m_pBtnRefresh = new QPushButton(textById(Text::Refresh_1342), this);
    m_pBtnSaveAll = new QPushButton(textById(Text::SaveAll), this);
    m_pBtnSave = new QPushButton(textById(Text::Save_224), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton *b : {m_pBtnRefresh, m_pBtnSaveAll, m_pBtnSave}) {
        b->setMinimumSize(90, 0);
        bottom->addWidget(b);
        b->setObjectName(QStringLiteral("tablebtn"));
    }
    auto *top = new QHBoxLayout;
    top->addWidget(column);
    top->addWidget(m_pStacked, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    setFixedSize(870, 630);

    m_pBtnLive->setSelected(true);
    m_pBtnMotion->hide();
    m_pBtnUsers->hide();
    m_pBtnSaveAll->hide();
    m_pStacked->setCurrentIndex(0);

    connectNavigation();
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &kxRemoteParameterSetting::refreshCurrentPage);
    connect(m_pBtnSave, &QPushButton::clicked, this, &kxRemoteParameterSetting::onSaveClicked);
    connect(m_pWidgetMaintain, &kxRemoteParameterSettingMaintain::restoreSig, this,
            &kxRemoteParameterSetting::RestoreClickedSlot);
    connect(m_pWidgetMaintain, &kxRemoteParameterSettingMaintain::rebootSig, this,
            &kxRemoteParameterSetting::RebootClickedSlot);
    connect(m_pWidgetMaintain, &kxRemoteParameterSettingMaintain::upgradeSig, this,
            &kxRemoteParameterSetting::UpgradeClickedSlot);
    connect(m_pWidgetMaintain, &kxRemoteParameterSettingMaintain::disablebtn, this,
            &kxRemoteParameterSetting::disablebtnSlot);
}

// The buttons on the left and the system page's two buttons: each shows its page, marks itself
// selected and the others not, sets what Save and Refresh may do there, and asks the device for the
// page's parameters.
void kxRemoteParameterSetting::connectNavigation()
{
    const QList<RemoteNavButton *> pages{m_pBtnLive,    m_pBtnNetWork, m_pBtnMotion,
                                         m_pBtnGeneral, m_pBtnUsers,   m_pBtnReboot};
    auto others = [pages](RemoteNavButton *b, bool withSystem) {
        QList<RemoteNavButton *> list;
        for (RemoteNavButton *o : pages)
            if (o != b && (withSystem || o->objectName() != QLatin1String("m_pBtnReboot")))
                list << o;
        return list;
    };
    connect(m_pBtnLive, &RemoteNavButton::btnClicked, this, [=] {
        if (m_pStacked->currentIndex() == 0)
            return;
        m_pStacked->setCurrentIndex(0);
        select(m_pBtnLive, others(m_pBtnLive, true));
        m_pBtnSave->setEnabled(true);
        m_pBtnRefresh->setEnabled(true);
        m_pWidLive->setDevice(m_item);
        queryParam(QStringLiteral("LiveParam"), 0);
    });
    connect(m_pBtnNetWork, &RemoteNavButton::btnClicked, this, [=] {
        if (m_pStacked->currentIndex() == 1)
            return;
        m_pStacked->setCurrentIndex(1);
        select(m_pBtnNetWork, others(m_pBtnNetWork, true));
        m_pBtnSave->setEnabled(false);
        m_pBtnRefresh->setEnabled(true);
        m_pWidLive->stopStream();
        queryParam(QStringLiteral("NetworkParam"), 1);
    });
    connect(m_pBtnMotion, &RemoteNavButton::btnClicked, this, [=] {
        if (m_pStacked->currentIndex() == 2)
            return;
        m_pStacked->setCurrentIndex(2);
        select(m_pBtnMotion, others(m_pBtnMotion, false));
    });
    connect(m_pBtnGeneral, &RemoteNavButton::btnClicked, this, [=] {
        if (m_pStacked->currentIndex() == 3)
            return;
        m_pStacked->setCurrentIndex(3);
        select(m_pBtnGeneral, others(m_pBtnGeneral, true));
        m_pBtnSave->setEnabled(true);
        m_pBtnRefresh->setEnabled(true);
        m_pWidLive->stopStream();
        queryParam(QStringLiteral("GeneralParam"), 1);
    });
    connect(m_pBtnUsers, &RemoteNavButton::btnClicked, this, [=] {
        if (m_pStacked->currentIndex() == 4)
            return;
        m_pStacked->setCurrentIndex(4);
        select(m_pBtnUsers, others(m_pBtnUsers, true));
        m_pBtnSave->setEnabled(true);
        m_pBtnRefresh->setEnabled(false);
    });
    connect(m_pBtnReboot, &RemoteNavButton::btnClicked, this, [=] {
        if (m_pStacked->currentIndex() == 5)
            return;
        m_pStacked->setCurrentIndex(5);
        m_pStacked2->setCurrentIndex(0);
        select(m_pBtnReboot, others(m_pBtnReboot, true));
        m_pBtnMaintain->setSelected(true);
        m_pBtnInfo->setSelected(false);
        m_pBtnSave->setEnabled(false);
        m_pBtnRefresh->setEnabled(false);
        if (m_item)
            m_pWidgetMaintain->setDevice(m_item);
    });
    connect(m_pBtnMaintain, &RemoteNavButton::btnClicked, this, [=] {
        if (m_pStacked2->currentIndex() == 0)
            return;
        m_pStacked2->setCurrentIndex(0);
        m_pBtnMaintain->setSelected(true);
        m_pBtnInfo->setSelected(false);
        m_pBtnRefresh->setEnabled(false);
        m_pWidLive->stopStream();
    });
    connect(m_pBtnInfo, &RemoteNavButton::btnClicked, this, [=] {
        if (m_pStacked2->currentIndex() == 1)
            return;
        m_pStacked2->setCurrentIndex(1);
        m_pBtnInfo->setSelected(true);
        m_pBtnMaintain->setSelected(false);
        m_pBtnRefresh->setEnabled(true);
        m_pWidLive->stopStream();
        queryParam(QStringLiteral("BaseParam"), 0);
    });
}

kxRemoteParameterSetting::~kxRemoteParameterSetting() = default;

void kxRemoteParameterSetting::select(RemoteNavButton *selected, const QList<RemoteNavButton *> &cleared)
{
    selected->setSelected(true);
    for (RemoteNavButton *b : cleared)
        b->setSelected(false);
}

void kxRemoteParameterSetting::notice(Text::Id text)
{
    m_notices.showNoticeOf(text);
}

void kxRemoteParameterSetting::setDevice(DeviceIteminfo *item)
{
    if (!item)
        return;
    m_item = item;
    m_pWidLive->setDevice(item);
    m_pWidgetMaintain->setDevice(item);
    queryCapabilities();
    queryParam(QStringLiteral("LiveParam"), 0);
}

void kxRemoteParameterSetting::queryCapabilities()
{
    if (!m_item || !m_item->device())
        return;
    char buffer[kCapsBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    if (m_item->device()->onvifGetServices(buffer, kCapsBufferSize - 1) != 0)
        return;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(buffer, int(qstrnlen(buffer, kCapsBufferSize))));
    if (!doc.isObject())
        return;
    m_upgradeSupported = doc.object().value("FirmwareUpgrade").toBool();
    m_osdSupported = doc.object().value("SupportOSD").toBool();
}

bool kxRemoteParameterSetting::queryParam(const QString &type, int flag)
{
    const QByteArray request =
        QJsonDocument(QJsonObject{{"type", type}, {"flag", flag}}).toJson(QJsonDocument::Compact);
    if (!m_item || !m_item->device())
        return false;
    char buffer[kQueryBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    // One byte stays for the terminating zero: a longer answer counts as a failed call.
    if (m_item->device()->onvifQueryParam(request.constData(), buffer, kQueryBufferSize - 1) != 0) {
        if (type == QLatin1String("GeneralParam"))
            m_pWidGeneral->forgetGeneralParam();
        notice(Text::TheDeviceDidNotAnswerThe);
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(buffer, int(qstrnlen(buffer, kQueryBufferSize))), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        if (type == QLatin1String("GeneralParam"))
            m_pWidGeneral->forgetGeneralParam();
        return false;
    }
    const QJsonObject data = doc.object().value("data").toObject();
    if (type == QLatin1String("BaseParam")) {
        m_pWidInfo->setBaseParam(readBaseParam(data));
    } else if (type == QLatin1String("LiveParam")) {
        m_pWidLive->setLiveParam(readLiveParam(data));
    } else if (type == QLatin1String("NetworkParam")) {
        m_pWidNetWork->setNetworkParam(readNetworkParam(data));
    } else if (type == QLatin1String("GeneralParam")) {
        m_pWidGeneral->setGeneralParam(readGeneralParam(data));
    } else if (type == QLatin1String("Upgrade")) {
        const QString url = data.value("url").toString();
        qDebug() << "url: " << url;
        if (!url.isEmpty())
            m_pWidgetMaintain->startUpgrade(url);
    }
    return true;
}

bool kxRemoteParameterSetting::setParam(const QString &type)
{
    if (!userrights::check(userrights::Feature::Devices))
        return false;
    QJsonObject request{{"type", type}};
    if (!m_item || !m_item->device())
        return false;
    if (type == QLatin1String("LiveParam")) {
        RemoteLiveParam *live = m_pWidLive->liveParam();
        if (!live)
            return false;
        writeLiveParam(*live, request);
    } else if (type == QLatin1String("GeneralParam")) {
        // Without the camera's answer the form holds no settings of its own (a host mode of 0, an
        // empty server): nothing is sent.
        if (!m_pWidGeneral->hasGeneralParam())
            return false;
        writeGeneralParam(m_pWidGeneral->generalParam(), request);
    }
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    return m_item->device()->onvifSetParam(text.constData()) == 0;
}

void kxRemoteParameterSetting::refreshCurrentPage()
{
    bool ok = false;
    switch (m_pStacked->currentIndex()) {
        case 0:
            ok = queryParam(QStringLiteral("LiveParam"), 0);
            break;
        case 1:
            ok = queryParam(QStringLiteral("NetworkParam"), 1);
            break;
        case 3:
            ok = queryParam(QStringLiteral("GeneralParam"), 1);
            break;
        case 5:
            if (m_pStacked2->currentIndex() != 1)
                return;
            ok = queryParam(QStringLiteral("BaseParam"), 0);
            break;
        default:
            return;
    }
    if (ok)
        notice(Text::Refreshed);
}

void kxRemoteParameterSetting::onSaveClicked()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (m_pStacked->currentIndex() == 3) {
        // The camera's time zone, daylight saving and time source.
        if (!m_pWidGeneral->hasGeneralParam()) {
            m_notices.showNotice(textById(Text::TheTimeSettingsWereNotRead), NoticeKind::Error);
            return;
        }
        if (setParam(QStringLiteral("GeneralParam")))
            notice(Text::Saved_1281);
        else
            m_notices.showNotice(textById(Text::TheSettingsCouldNotBeSaved), NoticeKind::Error);
        return;
    }
    if (m_pStacked->currentIndex() != 0)
        return;
    if (!m_osdSupported) {
        notice(Text::TheDeviceDoesNotSupportThis);
        return;
    }
    if (setParam(QStringLiteral("LiveParam"))) {
        m_pWidLive->setLiveParam(nullptr);
        notice(Text::Saved_1281);
    } else {
        m_notices.showNotice(textById(Text::TheChannelCouldNotBeSaved), NoticeKind::Error);
    }
}

void kxRemoteParameterSetting::RebootClickedSlot()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (setParam(QStringLiteral("Reboot")))
        m_pWidgetMaintain->startRestartCountdown();
}

void kxRemoteParameterSetting::RestoreClickedSlot()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (setParam(QStringLiteral("Restore")))
        notice(Text::TheFactorySettingsWereRestored);
    else
        m_notices.showNotice(textById(Text::TheFactorySettingsCouldNotBe), NoticeKind::Error);
}

void kxRemoteParameterSetting::UpgradeClickedSlot()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (m_upgradeSupported && queryParam(QStringLiteral("Upgrade"), 0))
        return;
    m_pWidgetMaintain->showUpgradeUnsupported();
}

void kxRemoteParameterSetting::disablebtnSlot(bool b)
{
    for (RemoteNavButton *btn : {m_pBtnReboot, m_pBtnLive, m_pBtnNetWork, m_pBtnMotion, m_pBtnGeneral,
                                 m_pBtnUsers, m_pBtnMaintain, m_pBtnInfo})
        btn->setEnabled(!b);
}

void openRemoteParameterSetting(DeviceIteminfo *item, Model_MsgHelper &notices)
{
    if (!item)
        return;
    auto *body = new kxRemoteParameterSetting(notices);
    body->setDevice(item);
    Dialog_Base frame(body, textById(Text::RemoteParameterSettings));
    frame.setMaxButtonVisible(true);
    frame.exec();
}
