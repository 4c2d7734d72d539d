#include "alarm_panel_dock.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "shell/shell_hooks.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The bar's buttons carry their words: the skin holds no pictures for them.
void showText(QToolButton *button, const QString &text)
{
    button->setIcon(QIcon());
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(text);
}

// A switch names its state in words ("Alarm sound: Off"), not by its colour alone.
QString switchCaption(Text::Id what, bool on)
{
    return QStringLiteral("%1: %2").arg(textById(what), textById(on ? Text::On : Text::Off));
}

}  // namespace

Widget_StatusBar::Widget_StatusBar(const AppContext &context, bool autoHide, bool hidden, QWidget *parent)
    : QFrame(parent), m_context(context), m_hidden(hidden), m_autoHide(autoHide)
{
    setObjectName(QStringLiteral("widget_statusbar"));
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(3);
    // Alarm and Event share the left end; the event table is never offered, so Event stays hidden.
    auto *tables = new QHBoxLayout;
    m_alarmButton = new QPushButton(textById(Text::Alarm), this);
    m_alarmButton->setObjectName(QStringLiteral("tablebtn"));
    m_eventButton = new QPushButton(textById(Text::Events), this);
    m_eventButton->setObjectName(QStringLiteral("Event"));
    m_eventButton->hide();
    for (QPushButton *b : {m_alarmButton, m_eventButton}) {
        b->setFixedHeight(25);
        b->setMinimumWidth(75);
        tables->addWidget(b);
    }
    row->addLayout(tables);
    m_clearButton = addButton(QString());
    showText(m_clearButton, textById(Text::Clear));
    m_clearButton->setToolTip(textById(Text::ClearTheAlarmList));
    m_soundButton = addButton(QString());
    m_soundButton->setCheckable(true);
    m_soundButton->setToolTip(textById(Text::AlarmSoundOnOrOff));
    m_popupButton = addButton(QString());
    m_popupButton->setCheckable(true);
    m_popupButton->hide();
    // Automatic hiding: the skin's pin, pressed while the panel opens under the mouse.
    m_autoHideButton = addButton(QString());
    m_autoHideButton->setCheckable(true);
    m_autoHideButton->setIconSize(QSize(20, 20));
    m_autoHideButton->setToolTip(textById(Text::HideThePanelAutomatically));
    m_maxButton = addButton(QString());
    showText(m_maxButton, textById(Text::Maximize));
    m_maxButton->setToolTip(textById(Text::Maximize));
    // Restore is drawn from the skin's restore strip, as the window's own title bar draws it.
    m_restoreButton = new SSToolButton(this);
    m_restoreButton->setObjectName(QStringLiteral("alarmRestoreButton"));
    m_restoreButton->setSpriteStyle(pngResourcePath(QStringLiteral("home/Header/restore")), 3, 16, 6, 0);
    m_restoreButton->setFixedSize(16, 16);
    m_restoreButton->setToolTip(textById(Text::RestoreTheAlarmPanel));
    m_restoreButton->hide();
    m_hideButton = addButton(QString());
    m_hideButton->setToolTip(textById(Text::OpenOrCloseTheAlarmPanel));
    for (QToolButton *b : {m_clearButton, m_soundButton, m_popupButton})
        row->addWidget(b);
    row->addStretch(1);
    for (QToolButton *b :
         std::initializer_list<QToolButton *>{m_autoHideButton, m_maxButton, m_restoreButton, m_hideButton})
        row->addWidget(b);
    if (deviceLoginMode() == 0) {
        const Model_AppConfig &config = m_context.config();
        m_popupButton->setToolTip(textById(Text::AlarmPopUpVideo));
        m_soundOn = config.readBoolSetting(AppSetting::AlarmSound);
        m_popupOn = config.readBoolSetting(AppSetting::AlarmPopup);
    }
    showSwitches();
    showAutoHide();
    showHidden();

    connect(m_alarmButton, &QPushButton::clicked, this, &Widget_StatusBar::btnAlarmClicked);
    connect(m_eventButton, &QPushButton::clicked, this, &Widget_StatusBar::btnEventClicked);
    connect(m_hideButton, &QToolButton::clicked, this, &Widget_StatusBar::btnHideClicked);
    connect(m_autoHideButton, &QToolButton::clicked, this, &Widget_StatusBar::btnAutoHideClicked);
    connect(m_maxButton, &QToolButton::clicked, this, &Widget_StatusBar::btnMaxClicked);
    connect(m_clearButton, &QToolButton::clicked, this, &Widget_StatusBar::ClearClicked);
    connect(m_soundButton, &QToolButton::clicked, this, &Widget_StatusBar::btnAlarmSoundClicked);
    connect(m_restoreButton, &QToolButton::clicked, this, &Widget_StatusBar::RestoreClicked);
    connect(m_popupButton, &QToolButton::clicked, this, &Widget_StatusBar::btnAlarmPopupClicked);
}

QToolButton *Widget_StatusBar::addButton(const QString &text)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setObjectName(QStringLiteral("toolbutton"));
    button->setAutoRaise(true);
    return button;
}

void Widget_StatusBar::setDockedButtons(bool docked)
{
    m_autoHideButton->setVisible(docked);
    m_hideButton->setVisible(docked);
    m_maxButton->setVisible(docked);
    m_restoreButton->setVisible(!docked);
}

// While the playback page's smart search runs the panel keeps its place: the person is told why.
bool Widget_StatusBar::refusedBySmartPlayback() const
{
    if (m_smartPlayback)
        m_context.notices().showNotice(textById(Text::CloseSmartPlaybackFirst), NoticeKind::Warning);
    return m_smartPlayback;
}

void Widget_StatusBar::btnMaxClicked()
{
    if (refusedBySmartPlayback())
        return;
    emit MaxClicked();
}

void Widget_StatusBar::btnAlarmClicked()
{
    if (refusedBySmartPlayback())
        return;
    if (!m_maximised)
        setHide(!m_hidden);
    emit AlarmClicked();
}

void Widget_StatusBar::btnEventClicked()
{
    if (!m_maximised)
        setHide(false);
    emit EventClicked();
}

void Widget_StatusBar::btnHideClicked()
{
    if (refusedBySmartPlayback())
        return;
    setHide(!m_hidden);
}

void Widget_StatusBar::btnAutoHideClicked()
{
    m_autoHide = !m_autoHide;
    showAutoHide();
    emit AutoHideClicked(m_autoHide);
}

void Widget_StatusBar::setHide(bool hide)
{
    m_hidden = hide;
    showHidden();
    emit HideClicked(hide);
}

void Widget_StatusBar::setAutoHide(bool hide)
{
    if (m_maximised || !m_autoHide || m_smartPlayback)
        return;
    setHide(hide);
}

// The skin's pin is dark; on the bar it is drawn in the bar's caption colours (light when off, the
// checked green when on) so that it reads on the dark ground.
void Widget_StatusBar::showAutoHide()
{
    m_autoHideButton->setChecked(m_autoHide);
    QPixmap pin(pngResourcePath(m_autoHide ? QStringLiteral("Alarm/AutoHide")
                                           : QStringLiteral("Alarm/AutoHideDisable")));
    if (!pin.isNull()) {
        QPainter painter(&pin);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pin.rect(), m_autoHide ? QColor(0x3f, 0xb5, 0x5e) : QColor(0xdf, 0xe3, 0xe6));
    }
    m_autoHideButton->setIcon(QIcon(pin));
}

// The open/close button shows (or names) what a click does.
void Widget_StatusBar::showHidden()
{
    showText(m_hideButton, textById(m_hidden ? Text::Expand : Text::Collapse));
}

// Alarm sound and pop-up video: pressed while on, and saying so.
void Widget_StatusBar::showSwitches()
{
    m_soundButton->setChecked(m_soundOn);
    showText(m_soundButton, switchCaption(Text::AlarmSound, m_soundOn));
    m_popupButton->setChecked(m_popupOn);
    const QString popupTip = m_popupButton->toolTip();
    showText(m_popupButton, switchCaption(Text::AlarmPopUpVideo, m_popupOn));
    m_popupButton->setToolTip(popupTip);
}

void Widget_StatusBar::btnAlarmSoundClicked()
{
    // Refused, the switch shows the stored state again (the click has turned the button).
    if (!kxshell::alarmSettingsAllowed()) {
        showSwitches();
        return;
    }
    m_soundOn = !m_soundOn;
    showSwitches();
    m_context.config().writeSetting(AppSetting::AlarmSound, m_soundOn);
    emit AlarmSoundClicked(m_soundOn);
}

void Widget_StatusBar::btnAlarmPopupClicked()
{
    if (!kxshell::alarmSettingsAllowed()) {
        showSwitches();
        return;
    }
    m_popupOn = !m_popupOn;
    showSwitches();
    m_context.config().writeSetting(AppSetting::AlarmPopup, m_popupOn);
    emit AlarmPopupClicked(m_popupOn);
}

KxDockWidget::KxDockWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("alarm"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setMinimumHeight(30);
}

// The mouse over the panel opens it and leaving it closes it, when the bar hides automatically.
void KxDockWidget::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    emit hideChanged(false);
}

void KxDockWidget::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    emit hideChanged(true);
}

void KxDockWidget::setTitleWidget(Widget_StatusBar *bar)
{
    if (m_bar && m_bar != bar)
        m_layout->removeWidget(m_bar);
    m_bar = bar;
    if (!bar)
        return;
    bar->setParent(this);
    m_layout->insertWidget(0, bar);
}

void KxDockWidget::setContentWidget(QWidget *content)
{
    // A content taken out leaves the layout and is hidden; it stays the dock's child until whoever
    // made it takes it back or the dock goes.
    if (m_content) {
        m_layout->removeWidget(m_content);
        if (m_content != content)
            m_content->hide();
    }
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    m_layout->addWidget(content, 1);
}

// Whoever took a part away in between, the bar stays above the tables.
void KxDockWidget::resizeEvent(QResizeEvent *event)
{
    if (m_bar) {
        m_layout->removeWidget(m_bar);
        m_layout->insertWidget(0, m_bar);
    }
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_layout->addWidget(m_content, 1);
    }
    QFrame::resizeEvent(event);
}
