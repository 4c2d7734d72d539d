/*
 * Draws one tab and turns mouse input into signals, while the tab's place comes from outside as a
 * target rectangle. A press selects and raises the tab, a drag moves it sideways under the
 * pointer, and the release slides it to the target. Two values steer the look: m_state is what is
 * painted now (0 normal, 1 hover, 2 active), and m_selected is what it returns to when the mouse
 * leaves. The icon, badge and background all follow m_state.
 */
#include "kx_tab.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "shell/kx_push_button.h"
#include "shell/kx_wind_base.h"
#include "shell/main_window.h"
#include "widgets/plain_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
constexpr Text::Id kAlarmTabTitle = Text::Alarm;
constexpr Text::Id kHomeTabTitle = Text::Home;
constexpr int kSlideMs = 200;
}  // namespace

KXTab::KXTab(const QString &normalIcon, const QString &activeIcon, const QString &title, QWidget *titleBar,
             bool closable, bool movable, bool wideIcon)
    : QWidget(titleBar),
      m_normalIconPath(normalIcon),
      m_activeIconPath(activeIcon),
      m_closable(closable),
      m_movable(movable),
      m_normalIcon(normalIcon),
      m_activeIcon(activeIcon),
      m_title(title)
{
    m_font = font();
    m_font.setPixelSize(18);
    createWidgets(wideIcon);
    setAttribute(Qt::WA_TranslucentBackground);
    // The alarm tab is recognised by its translated title. An empty title counts as detachable
    // even if the alarm text were empty too.
    m_detachable = title.isEmpty() || title != textById(kAlarmTabTitle);
    // Needs the labels, so it has to come after createWidgets.
    setState(2);
}

KXTab::~KXTab()
{
    // The tab gives its live-view number back when it goes; tabs that never got one have nothing
    // to release.
    if (!m_number.isEmpty())
        releaseLiveViewNumber(m_number);
}

void KXTab::createWidgets(bool wideIcon)
{
    m_closeButton =
        new KxPushButton(pngResourcePath(QStringLiteral("home/Header/TabClose")), QSize(16, 16), this);
    m_closeButton->setObjectName(QStringLiteral("tabCloseButton"));
    m_closeButton->hide();
    m_closeButton->raise();
    connect(m_closeButton, &QPushButton::clicked, this, &KXTab::closeBtnClicked);

    m_addButton = new KxPushButton(pngResourcePath(QStringLiteral("common/Add")), QSize(20, 20), this);
    m_addButton->setObjectName(QStringLiteral("tabAddButton"));
    m_addButton->hide();
    connect(m_addButton, &QPushButton::clicked, this, &KXTab::addPreviewWnd);

    m_numberLabel = new QLabel(m_title, this);
    m_numberLabel->setAlignment(Qt::AlignCenter);
    m_numberLabel->setFont(m_font);
    m_numberLabel->hide();

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("tabIconLabel"));
    // The size has to be fixed before the pixmap is fetched, because the label's size is what is
    // asked for.
    if (wideIcon)
        m_iconLabel->setFixedSize(110, 46);
    m_iconLabel->setPixmap(m_activeIcon.pixmap(m_iconLabel->size()));

    auto *column = new QVBoxLayout(this);
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    column->addSpacerItem(new QSpacerItem(0, 6, QSizePolicy::Expanding, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    row->addWidget(m_iconLabel, 0, Qt::AlignCenter);
    column->addLayout(row);
    column->addSpacerItem(new QSpacerItem(0, 6, QSizePolicy::Expanding, QSizePolicy::Fixed));

    m_animation = new QPropertyAnimation(this, "geometry", this);
    m_target = geometry();
}

void KXTab::setState(int state)
{
    // Other values leave the state alone and only cause a repaint.
    if (state >= 0 && state <= 2) {
        m_state = state;
        const bool active = state == 2;
        // Hover keeps the normal icon, although its badge below is already the green one of the
        // active state.
        m_iconLabel->setPixmap((active ? m_activeIcon : m_normalIcon).pixmap(QSize(32, 32)));
        // The live-view number as a badge in the tab's own 18-pixel font: a bare grey digit beside the
        // icon read as a stray mark.
        m_numberLabel->setStyleSheet(
            state == 0
                ? QStringLiteral("background:#3d4a56; color:white; border-radius:4px; font-size:18px")
                : QStringLiteral("background:#1f7a44; color:white; border-radius:4px; font-size:18px"));
        placeNumber();
    }
    update();
}

void KXTab::setSelected(bool selected)
{
    m_selected = selected;
    setState(selected ? 2 : 0);
}

void KXTab::setNumber(bool numbered, const QString &number)
{
    m_numbered = numbered;
    m_number = number;
    m_numberLabel->setText(number);
    // The badge width depends on its text, so it is placed again after each new number.
    placeNumber();
    m_numberLabel->setVisible(numbered);
    m_addButton->setVisible(numbered);
}

void KXTab::setClosable(bool closable)
{
    m_closable = closable;
    // The button belongs to hovering: a tab made closable away from the mouse shows it only at the
    // next enter or press.
    m_closeButton->setVisible(closable && underMouse());
}

void KXTab::animateToTarget()
{
    // While the tab is held, the new target just waits in m_target; mouseReleaseEvent slides
    // there.
    if (m_pressed)
        return;
    slideToTarget();
}

void KXTab::slideToTarget()
{
    m_animation->stop();
    m_animation->setDuration(kSlideMs);
    // Starting from the present geometry lets a slide that was cut short go on from where it
    // stopped, without a jump.
    m_animation->setStartValue(geometry());
    m_animation->setEndValue(m_target);
    m_animation->start();
}

void KXTab::closeBtnClicked()
{
    // The home tab is never removed. The check for an empty title keeps an untitled tab closable
    // even if the home text were empty.
    if (m_title == textById(kHomeTabTitle) && !m_title.isEmpty())
        return;
    emit removeTab(this);
}

void KXTab::addPreviewWnd()
{
    if (MainWindow *main = MainWindow::firstMainWindow())
        main->openSubWindow(0, false);
}

void KXTab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_selected = true;
    // In the tab's own coordinates, which the drag below relies on.
    m_pressPos = event->pos();
    if (m_closable)
        m_closeButton->show();
    setState(2);
    raise();
    emit presseTab(this, event);
}

void KXTab::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_movable)
        return;
    // Keeps the grabbed point under the pointer: a tab at x = 200, pressed at 30 and now seeing
    // the pointer at 45, moves to 215, where the pointer is at 30 again. The y position never
    // changes.
    move(x() + event->pos().x() - m_pressPos.x(), y());
    raise();
    emit moveTab(this, event);
}

void KXTab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        slideToTarget();
    }
    // An unselected tab goes back to hover rather than normal; leaveEvent takes care of the rest.
    setState(m_selected ? 2 : 1);
}

void KXTab::enterEvent(QEvent *)
{
    // Hover replaces the active look even on the selected tab; leaveEvent restores it from
    // m_selected.
    setState(1);
    if (m_closable)
        m_closeButton->show();
    if (!m_title.isEmpty())
        QToolTip::showText(mapToGlobal(rect().bottomLeft()) + QPoint(-2, -15), plaintext::toolTip(m_title),
                           this, QRect(), 3000);
}

void KXTab::leaveEvent(QEvent *)
{
    setState(m_selected ? 2 : 0);
    if (m_closable)
        m_closeButton->hide();
}

void KXTab::paintEvent(QPaintEvent *)
{
    QString name;
    if (m_state == 1)
        name = QStringLiteral("home/Header/TabBg_hover");
    else if (m_state == 2)
        name = QStringLiteral("home/Header/TabBg_on");
    // The normal state paints no background, so the title bar shows through.
    if (name.isEmpty())
        return;
    QPainter painter(this);
    const QPixmap background(pngResourcePath(name));
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
    else if (m_state == 2)
        painter.fillRect(rect(), QColor(255, 255, 255, 40));  // no skin picture: still show the selection
}

void KXTab::moveEvent(QMoveEvent *)
{
    // Moves made by a drag or a slide are on the way to the target and must not overwrite it. Any
    // other move comes from outside and becomes the new resting place.
    if (!m_pressed && m_animation->state() != QAbstractAnimation::Running)
        m_target = geometry();
}

void KXTab::resizeEvent(QResizeEvent *)
{
    // The button is 16 wide, so in a tab of 100 it starts at 83 and leaves one pixel free on the
    // right.
    m_closeButton->move(width() - 17, 0);
    m_addButton->move(width() - m_addButton->width(), height() - m_addButton->height() - 1);
    placeNumber();
}

// On the icon's lower-left corner, as high as its font needs, so the number is never cut and reads
// as the number of this live view rather than a mark of its own beside the icon.
void KXTab::placeNumber()
{
    // Applies the style sheet's font now, so the metrics below measure the font that will be
    // drawn.
    m_numberLabel->ensurePolished();
    const QFontMetrics fm = m_numberLabel->fontMetrics();
    const int w = qMax(16, fm.horizontalAdvance(m_numberLabel->text()) + 6);
    const int h = qMax(16, fm.height());
    const QRect icon = iconRect();
    // For an icon starting at x = 39 and a badge 16 wide this gives 39 - 16 + 8 = 31, so the two
    // overlap by 8. The inner qMax keeps the upper bound from going below 0 in a tab narrower than
    // the badge.
    const int x = qBound(0, icon.left() - w + 8, qMax(0, width() - w));
    const int y = qBound(0, icon.bottom() - h + 6, qMax(0, height() - h));
    m_numberLabel->setGeometry(x, y, w, h);
    m_numberLabel->raise();
}

QRect KXTab::iconRect() const
{
    // The size is in logical pixels: a 64-pixel picture at ratio 2 counts as 32. In a tab of 100
    // by 44 the result starts at (34, 6).
    const QSize picture = m_iconLabel->pixmap(Qt::ReturnByValue).isNull()
                              ? QSize(32, 32)
                              : m_iconLabel->pixmap(Qt::ReturnByValue).size() /
                                    m_iconLabel->pixmap(Qt::ReturnByValue).devicePixelRatio();
    return QRect(QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture);
}
