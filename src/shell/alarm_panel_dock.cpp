#include "alarm_panel_dock.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "widgets/model_msg_helper.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

AlarmPanelBar::AlarmPanelBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("AlarmPanelBar"));
    setFixedHeight(30);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    m_alarmButton = addButton(textById(Text::Alarm), QStringLiteral("alarmButton"));
    row->addWidget(m_alarmButton);
    row->addStretch();
    m_popupButton = addButton(tr("Pop-ups"), QStringLiteral("alarmPopupButton"));
    m_popupButton->setCheckable(true);
    m_popupButton->hide();
    m_soundButton = addButton(tr("Sound"), QStringLiteral("alarmSoundButton"));
    m_clearButton = addButton(tr("Clear"), QStringLiteral("alarmClearButton"));
    m_maxButton = addButton(textById(Text::Maximize), QStringLiteral("alarmMaxButton"));
    m_restoreButton = addButton(textById(Text::Restore), QStringLiteral("alarmRestoreButton"));
    m_restoreButton->hide();
    m_hideButton = addButton(tr("Show/Hide"), QStringLiteral("alarmHideButton"));
    for (QToolButton *b :
         {m_popupButton, m_soundButton, m_clearButton, m_maxButton, m_restoreButton, m_hideButton})
        row->addWidget(b);
    if (deviceLoginMode() == 0) {
        const Model_AppConfig &config = Model_AppConfig::instance();
        m_popupButton->setToolTip(textById(Text::AlarmPopUpVideo));
        m_soundOn = config.readBoolSetting(AppSetting::AlarmSound);
        m_popupOn = config.readBoolSetting(AppSetting::AlarmPopup);
    }
    m_soundButton->setCheckable(true);
    m_soundButton->setChecked(m_soundOn);
    m_popupButton->setChecked(m_popupOn);

    connect(m_alarmButton, &QToolButton::clicked, this, &AlarmPanelBar::AlarmClicked);
    connect(m_hideButton, &QToolButton::clicked, this, [this] {
        m_hidden = !m_hidden;
        emit HideClicked(m_hidden);
    });
    connect(m_maxButton, &QToolButton::clicked, this, &AlarmPanelBar::btnMaxClicked);
    connect(m_clearButton, &QToolButton::clicked, this, &AlarmPanelBar::ClearClicked);
    connect(m_soundButton, &QToolButton::clicked, this, &AlarmPanelBar::btnAlarmSoundClicked);
    connect(m_restoreButton, &QToolButton::clicked, this, &AlarmPanelBar::RestoreClicked);
    connect(m_popupButton, &QToolButton::clicked, this, &AlarmPanelBar::btnAlarmPopupClicked);
}

QToolButton *AlarmPanelBar::addButton(const QString &text, const QString &name)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setObjectName(name);
    button->setAutoRaise(true);
    return button;
}

void AlarmPanelBar::setDockedButtons(bool docked)
{
    m_hideButton->setVisible(docked);
    m_maxButton->setVisible(docked);
    m_restoreButton->setVisible(!docked);
}

void AlarmPanelBar::btnMaxClicked()
{
    if (m_smartPlayback) {
        Model_MsgHelper::instance()->showNotice(textById(Text::CloseSmartPlaybackFirst), NoticeKind::Warning);
        return;
    }
    emit MaxClicked();
}

void AlarmPanelBar::btnAlarmSoundClicked()
{
    m_soundOn = !m_soundOn;
    m_soundButton->setChecked(m_soundOn);
    Model_AppConfig::instance().writeSetting(AppSetting::AlarmSound, m_soundOn);
    emit AlarmSoundClicked(m_soundOn);
}

void AlarmPanelBar::btnAlarmPopupClicked()
{
    m_popupOn = !m_popupOn;
    m_popupButton->setChecked(m_popupOn);
    Model_AppConfig::instance().writeSetting(AppSetting::AlarmPopup, m_popupOn);
    emit AlarmPopupClicked(m_popupOn);
}

AlarmPanelDock::AlarmPanelDock(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("alarm"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setMinimumHeight(30);
}

void AlarmPanelDock::setTitleWidget(AlarmPanelBar *bar)
{
    m_bar = bar;
    bar->setParent(this);
    m_layout->insertWidget(0, bar);
}

void AlarmPanelDock::setContentWidget(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    content->setParent(this);
    m_layout->addWidget(content, 1);
}
