#include "device/dialogs/device_dialogs.h"

#include "alarms/urgent/dialog_alarm.h"
#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/device_prompts.h"
#include "device/dialogs/kx_device_update_widget.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/sound_output.h"
#include "widgets/waiting_dialog.h"

#include <QHash>
#include <QPointer>

namespace kxdevicedialogs {

namespace {

class DeviceDialogs : public DevicePrompts {
public:
    void runUpgradePrompt(DeviceIteminfo &item, bool ftp, const UpgradePrompt &prompt) override
    {
        auto *page = new KXDeviceUpdateWidget(ftp);
        if (!prompt.message.isEmpty())
            page->showMessagePage(prompt.message);
        else
            page->setUpgradeInfo(prompt.deviceType, prompt.oldVersion, prompt.newVersion, prompt.note);
        Dialog_Base dialog(page, textById(Text::DeviceUpgrade));
        QObject::connect(page, &KXDeviceUpdateWidget::postUpgradeToDev, &item,
                         &DeviceIteminfo::postUpgradeCommand);
        QObject::connect(&item, &DeviceIteminfo::updateProcessBar, page,
                         &KXDeviceUpdateWidget::upgradeStatusResp);
        dialog.exec();
    }

    void startWaiting(DeviceIteminfo &item) override
    {
        if (m_waiting.value(&item))
            return;
        auto *dialog = new WaitingDialog(nullptr, 1);
        m_waiting.insert(&item, dialog);
        dialog->startMovie();
        dialog->exec();
    }

    void stopWaiting(DeviceIteminfo &item) override
    {
        QPointer<WaitingDialog> dialog = m_waiting.take(&item);
        if (!dialog)
            return;
        dialog->setParent(nullptr);
        dialog->stopMovie();
        dialog->done(0);
        dialog->deleteLater();
    }

    bool showUrgentAlarm(const QString &time, const QString &source, const QString &kind,
                         const QString &detail) override
    {
        return ::showUrgentAlarm({time, source, kind, detail});
    }

    void playAlarmSound(const QString &file) override { soundoutput::play(file); }

    void faceAlarmSupported() override
    {
        if (Model_MsgHelper *notices = m_notices)
            notices->supportFaceAlarmResp();
    }

    void setNotices(Model_MsgHelper *notices) { m_notices = notices; }

private:
    QPointer<Model_MsgHelper> m_notices;
    QHash<const DeviceIteminfo *, QPointer<WaitingDialog>> m_waiting;
};

}  // namespace

void install(Model_MsgHelper &notices)
{
    static DeviceDialogs dialogs;
    dialogs.setNotices(&notices);
    setDevicePrompts(&dialogs);
}

}  // namespace kxdevicedialogs
