#include "title_bar.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "database/kx_user_table.h"
#include "logs/kx_log.h"
#include "shell/kx_push_button.h"
#include "shell/kx_tab.h"
#include "shell/main_window.h"
#include "shell/shell_hooks.h"
#include "shell/widget_about.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/waiting_dialog.h"
#include "widgets/widget_cpu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kBarHeight = 56;
constexpr int kWaitLimitMs = 30000;
}  // namespace

TitleBar::TitleBar(const AppContext &context, QWidget *parent)
    : QFrame(parent), m_context(context), m_acceptedType(QStringLiteral("tab-drag-data"))
{
    setAcceptDrops(true);
    if (deviceLoginMode() != 0) {
        m_tabsMovable = false;
        m_tabsClosable = false;
        if (m_context.config().editionFlag(EditionFlag::Relay))
            m_tabWidth = 120;
    }
    createWidgets();
    connectSignals();
    createLayout();
    setObjectName(QStringLiteral("TitleBar"));
    const bool deviceLogin = deviceLoginMode() != 0;
    m_maxButton->setVisible(!deviceLogin);
    m_restoreButton->setVisible(deviceLogin);
    m_helpAction->setVisible(false);
}

TitleBar::~TitleBar()
{
    stopWaitForDialg();
}

SSToolButton *TitleBar::makeToolButton(const QString &icon, Text::Id toolTipText)
{
    auto *button = new SSToolButton(this);
    button->setSpriteStyle(pngResourcePath(icon), 3, 16, 6, 0);
    if (toolTipText != Text::NoText)
        button->setToolTip(textById(toolTipText));
    return button;
}

void TitleBar::createWidgets()
{
    const bool deviceLogin = deviceLoginMode() != 0;
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    m_label1 = new QLabel(this);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label2 = new QLabel(this);
    m_label2->setAlignment(Qt::AlignCenter);
    // The clock and the machine's load, under the tool buttons.
    m_cpu = new Widget_Cpu(this);
    // What is left of the bar under the buttons.
    m_cpu->setMinimumSize(0, 0);
    m_cpu->setFixedSize(qMax(220, m_cpu->sizeHint().width()), 26);
    m_cpu->setStyleSheet(
        QStringLiteral("QLabel#m_pLbTime, QLabel#m_pLbDate, QLabel#Cpu_label { color: #ffffff; }"));
    m_dropIndicator = new QWidget(this);
    m_dropIndicator->setObjectName(QStringLiteral("tabDropIndicator"));
    m_dropIndicator->setStyleSheet(QStringLiteral("background-color:red"));
    m_dropIndicator->hide();
    m_userMenu = new QMenu(this);
    m_overflowMenu = new QMenu(this);

    m_lockAction = new QAction(QIcon(pngResourcePath("home/Header/lock")), textById(Text::Lock), this);
    m_aboutAction = new QAction(QIcon(pngResourcePath("home/Header/about")), textById(Text::About), this);
    m_helpAction = new QAction(QIcon(pngResourcePath("home/Header/help")), textById(Text::Help), this);
    m_switchUserAction =
        new QAction(QIcon(pngResourcePath("home/Header/user")), textById(Text::SwitchUser), this);
    m_userMenu->addAction(m_lockAction);
    if (!deviceLogin)
        m_userMenu->addAction(m_switchUserAction);
    m_userMenu->addAction(m_aboutAction);
    m_userMenu->addAction(m_helpAction);

    m_minButton = makeToolButton(QStringLiteral("home/Header/mini"), Text::Minimize);
    m_maxButton = makeToolButton(QStringLiteral("home/Header/max"), Text::Maximize);
    m_restoreButton = makeToolButton(QStringLiteral("home/Header/restore"), Text::Restore);
    m_closeButton = makeToolButton(QStringLiteral("home/Header/close"), Text::Close);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_userButton = makeToolButton(QStringLiteral("home/Header/userSwitch"),
                                  deviceLogin ? Text::NoText : Text::SwitchUser);
    m_upgradeButton = makeToolButton(QStringLiteral("home/Header/Upgrade"),
                                     deviceLogin ? Text::FirmwareUpgrade : Text::NoText);
    m_upgradeButton->hide();
    m_viewButton = makeToolButton(QStringLiteral("home/Header/view"), Text::View);
    m_overflowButton = new KxPushButton(pngResourcePath(QStringLiteral("home/Header/tab_dropdown")),
                                        QSize(24, kBarHeight), this);
    m_overflowButton->hide();

    m_viewMenu = new QMenu(this);
    for (Text::Id text : {Text::T1024768, Text::T1280800, Text::T19201080}) {
        QAction *action = m_viewMenu->addAction(textById(text));
        action->setCheckable(true);
        m_sizeActions << action;
    }
    m_playerAction = m_viewMenu->addAction(textById(Text::Player));
    m_viewButton->setVisible(!m_context.config().editionFlag(EditionFlag::Relay));

    m_logoutAction =
        new QAction(QIcon(pngResourcePath("home/Header/shutdown")), textById(Text::LogOut), this);
    m_logoutAction->setVisible(false);
    if (deviceLogin) {
        m_logoutAction->setVisible(true);
        m_userMenu->addAction(m_logoutAction);
    }
}

void TitleBar::connectSignals()
{
    connect(m_minButton, &QToolButton::clicked, this, &TitleBar::minRequest);
    connect(m_closeButton, &QToolButton::clicked, this, &TitleBar::closeRequest);
    connect(m_userButton, &QToolButton::clicked, this, &TitleBar::switchUserMenu);
    connect(m_viewButton, &QToolButton::clicked, this, &TitleBar::viewMenu);
    connect(m_upgradeButton, &QToolButton::clicked, this, &TitleBar::updateDevice);
    connect(m_overflowButton, &QPushButton::clicked, this, &TitleBar::popupMenu);
    connect(m_switchUserAction, &QAction::triggered, this, &TitleBar::switchUser);
    connect(m_lockAction, &QAction::triggered, this, &TitleBar::openlock);
    connect(m_helpAction, &QAction::triggered, this, &TitleBar::openHelp);
    connect(m_aboutAction, &QAction::triggered, this, &TitleBar::openAbout);
    connect(m_logoutAction, &QAction::triggered, this, &TitleBar::logout);
    connect(m_restoreButton, &QToolButton::clicked, this, [this] {
        setRestoredLook();
        emit showMinRequest();
    });
    connect(m_maxButton, &QToolButton::clicked, this, [this] {
        setMaximisedLook();
        emit showMaxRequest();
    });
    connect(m_waitTimer, &QTimer::timeout, this, &TitleBar::stopWaitForDialg);
    connect(m_sizeActions.at(0), &QAction::triggered, this, &TitleBar::show1024768);
    connect(m_sizeActions.at(1), &QAction::triggered, this, &TitleBar::show1280800);
    connect(m_sizeActions.at(2), &QAction::triggered, this, &TitleBar::show19201080);
    connect(m_playerAction, &QAction::triggered, this, &TitleBar::OpenPlayer);
}

void TitleBar::createLayout()
{
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_leftBlock = new QVBoxLayout;
    m_leftBlock->addStretch();
    m_leftBlock->addWidget(m_label1);
    m_leftBlock->addStretch();
    m_leftBlock->setContentsMargins(190, 0, 0, 20);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(7);
    buttons->addStretch();
    for (QWidget *w : {static_cast<QWidget *>(m_viewButton), static_cast<QWidget *>(m_upgradeButton),
                       static_cast<QWidget *>(m_userButton), static_cast<QWidget *>(m_minButton),
                       static_cast<QWidget *>(m_restoreButton), static_cast<QWidget *>(m_maxButton),
                       static_cast<QWidget *>(m_closeButton)})
        buttons->addWidget(w);
    buttons->setContentsMargins(0, 3, 8, 0);
    m_rightBlock = new QVBoxLayout;
    m_rightBlock->addLayout(buttons);
    m_rightBlock->addStretch();
    m_rightBlock->addWidget(m_cpu, 0, Qt::AlignRight);
    m_rightBlock->addStretch();
    m_rightBlock->setContentsMargins(22, 0, 0, 0);

    m_mainRow = new QHBoxLayout(this);
    m_mainRow->setContentsMargins(0, 0, 0, 0);
    m_mainRow->addLayout(m_leftBlock);
    m_mainRow->addStretch();
    m_mainRow->addWidget(m_overflowButton);
    m_mainRow->addLayout(m_rightBlock);
}

void TitleBar::setMaximisedLook()
{
    m_maximisedLook = true;
    m_maxButton->hide();
    m_restoreButton->show();
}

void TitleBar::setRestoredLook()
{
    m_maximisedLook = false;
    m_maxButton->show();
    m_restoreButton->hide();
}

void TitleBar::setBackground(const QString &imagePath)
{
    QPixmap image(imagePath);
    if (image.isNull())
        return;
    m_background = image;
    m_backgroundSet = true;
    setFixedHeight(image.height());
    update();
}

void TitleBar::setLogo(const QString &imagePath)
{
    m_logo = QPixmap(imagePath);
    update();
}

void TitleBar::removeLockActions()
{
    m_userMenu->removeAction(m_lockAction);
    m_userMenu->removeAction(m_switchUserAction);
}

// ---- tab strip ------------------------------------------------------------------------------

int TitleBar::leftEdge() const
{
    // The left block is the logo's area: its width plus its left margin.
    return m_leftBlock ? qMax(190, m_leftBlock->geometry().right()) : 190;
}

int TitleBar::rightEdge() const
{
    return m_rightBlock ? m_rightBlock->geometry().left() : width();
}

void TitleBar::updateVisibleTabCount()
{
    const int L = leftEdge();
    const int R = rightEdge();
    const int n = m_tabs.size();
    if (R - L - 3 < n * (m_tabWidth + m_spacing)) {
        m_overflowButton->show();
        m_visibleCount = qMax(0, (R - L - m_overflowButton->width() - 3) / (m_tabWidth + m_spacing));
    } else {
        m_overflowButton->hide();
        m_visibleCount = n;
    }
}

void TitleBar::layoutTabs(bool animate)
{
    m_overflowMenu->clear();
    const int L = leftEdge();
    for (int i = 0; i < m_tabs.size(); ++i) {
        KXTab *tab = m_tabs.at(i);
        const QRect slot(L + i * (m_tabWidth + m_spacing), 0, m_tabWidth, height());
        if (i < m_visibleCount) {
            tab->show();
            tab->setTargetGeometry(slot);
            if (animate)
                tab->animateToTarget();
            else
                tab->setGeometry(slot);
        } else {
            tab->hide();
            tab->move(m_overflowButton->x(), 0);
            QAction *entry = m_overflowMenu->addAction(QIcon(tab->normalIcon()), tab->title());
            entry->setParent(m_overflowButton);
            entry->setData(i);
            connect(entry, &QAction::triggered, this, &TitleBar::menuClicked);
        }
    }
}

int TitleBar::tabIndexAt(int x) const
{
    for (int i = 0; i < m_visibleCount && i < m_tabs.size(); ++i) {
        const QRect r = m_tabs.at(i)->targetGeometry().adjusted(0, 0, m_spacing, 0);
        if (x >= r.left() && x <= r.right())
            return i;
    }
    return -1;
}

bool TitleBar::moveTabItem(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_tabs.size() || to >= m_tabs.size() || from == to)
        return false;
    if (!m_tabs.at(from)->isMovable() || !m_tabs.at(to)->isMovable())
        return false;
    KXTab *current = tabAt(m_current);
    m_tabs.move(from, to);
    m_current = m_tabs.indexOf(current);
    return true;
}

void TitleBar::bringIntoView(int index)
{
    // A bar that is not laid out yet has no visible count to keep the tab in.
    if (index < m_visibleCount || !isVisible())
        return;
    const int target = m_firstTabFixed ? 1 : 0;
    if (moveTabItem(index, target))
        layoutTabs(false);
}

void TitleBar::selectTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    for (KXTab *tab : qAsConst(m_tabs))
        tab->setSelected(false);
    m_current = index;
    m_tabs.at(index)->setSelected(true);
    if (index >= m_visibleCount)
        bringIntoView(index);
    emit currentChanged(m_current);
}

void TitleBar::selectTabByData(const QVariant &data)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i)->data() == data) {
            selectTab(i);
            return;
        }
    }
}

QVariant TitleBar::tabData(int index) const
{
    KXTab *tab = tabAt(index);
    return tab ? tab->data() : QVariant();
}

QString TitleBar::tabNormalIcon(int index) const
{
    KXTab *tab = tabAt(index);
    return tab ? tab->normalIcon() : QString();
}

QString TitleBar::tabActiveIcon(int index) const
{
    KXTab *tab = tabAt(index);
    return tab ? tab->activeIcon() : QString();
}

QString TitleBar::tabTitle(int index) const
{
    KXTab *tab = tabAt(index);
    return tab ? tab->title() : QString();
}

void TitleBar::insertTab(int index, const QString &normalIcon, const QString &activeIcon,
                         const QString &title, const QVariant &data, bool numbered, const QString &number)
{
    const int n = m_tabs.size();
    if (index < 0 || index > n)
        return;
    if (index == 0 && m_firstTabFixed && n > 0)
        index = 1;
    const bool fixedFirst = m_firstTabFixed && n == 0;
    const bool movable = !fixedFirst && deviceLoginMode() == 0 && m_tabsMovable;
    const bool closable = !fixedFirst && deviceLoginMode() == 0 && m_tabsClosable;
    auto *tab = new KXTab(normalIcon, activeIcon, title, this, closable, movable,
                          deviceLoginMode() != 0 && m_context.config().editionFlag(EditionFlag::Relay));
    auto *page = data.value<QObject *>();
    if (page && page->objectName() == QLatin1String("alarm"))
        tab->setClosable(false);
    tab->setData(data);
    connect(tab, &KXTab::moveTab, this, &TitleBar::moveTabRespose);
    connect(tab, &KXTab::presseTab, this, &TitleBar::presseTabRespose);
    connect(tab, &KXTab::removeTab, this, &TitleBar::removeTabRespose);
    tab->setFixedWidth(m_tabWidth);
    tab->setFixedHeight(height());
    m_tabs.insert(qMin(index, m_tabs.size()), tab);
    updateVisibleTabCount();
    selectTab(n == 0 ? 0 : index);
    layoutTabs(false);
    tab->setNumber(numbered, number);
}

void TitleBar::removeTabAt(int index, bool animate)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    KXTab *removed = m_tabs.takeAt(index);
    KXTab *previous = tabAt(m_current == index ? -1 : (m_current > index ? m_current - 1 : m_current));
    const bool wasCurrent = m_current == index;
    removed->close();
    delete removed;
    updateVisibleTabCount();
    m_current = -1;
    if (!m_tabs.isEmpty()) {
        if (wasCurrent)
            selectTab(qMax(0, index - 1));
        else
            selectTab(m_tabs.indexOf(previous));
    }
    layoutTabs(animate);
}

void TitleBar::removeTabRespose(KXTab *tab)
{
    emit tabCloseRequested(m_tabs.indexOf(tab));
}

void TitleBar::RestoreAlarm()
{
    if (KXTab *tab = tabAt(m_current))
        removeTabRespose(tab);
}

void TitleBar::popupMenu()
{
    m_overflowMenu->popup(m_overflowButton->mapToGlobal(m_overflowButton->rect().bottomLeft()));
}

void TitleBar::menuClicked()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        selectTab(action->data().toInt());
}

void TitleBar::presseTabRespose(KXTab *tab, QMouseEvent *event)
{
    m_lastTabPos = mapFromGlobal(event->globalPos());
    const int index = m_tabs.indexOf(tab);
    if (index != m_current)
        selectTab(index);
}

void TitleBar::moveTabRespose(KXTab *tab, QMouseEvent *event)
{
    const QPoint p = mapFromGlobal(event->globalPos());
    const int a = tabIndexAt(p.x());
    KXTab *current = tabAt(m_current);
    if (a >= 0 && a != m_current && current) {
        const QRect target = m_tabs.at(a)->targetGeometry();
        const bool left = p.x() < m_lastTabPos.x() && a < m_current && tab->x() < target.center().x();
        const bool right =
            p.x() > m_lastTabPos.x() && a > m_current && target.center().x() < tab->geometry().right();
        if ((left || right) && moveTabItem(m_current, a))
            layoutTabs(true);
    }
    m_lastTabPos = p;
    if (!rect().contains(p) && current && current->isDetachable() && current->isPressed()) {
        QMouseEvent release(QEvent::MouseButtonRelease, event->pos(), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(current, &release);
        emit tabLeave(m_current);
    }
}

int TitleBar::dropIndexAt(int x) const
{
    if (m_tabs.isEmpty())
        return 0;
    if (x < m_tabs.first()->targetGeometry().left())
        return m_firstTabFixed ? 1 : 0;
    const int lastVisible = qMin(m_visibleCount, m_tabs.size()) - 1;
    if (lastVisible >= 0 && x > m_tabs.at(lastVisible)->targetGeometry().right())
        return m_visibleCount;
    const int c = tabIndexAt(x);
    if (c < 0)
        return 0;
    if (c == 0 && m_firstTabFixed)
        return 1;
    return x > m_tabs.at(c)->targetGeometry().center().x() ? c + 1 : c;
}

void TitleBar::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasFormat(m_acceptedType))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_dropIndicator->show();
}

void TitleBar::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(m_acceptedType))
        return;
    m_dropIndex = dropIndexAt(event->pos().x());
    if (m_dropIndex >= 1 && m_dropIndex - 1 < m_tabs.size())
        m_dropIndicator->setGeometry(m_tabs.at(m_dropIndex - 1)->targetGeometry().right() + 1, 0, m_spacing,
                                     height());
    else
        m_dropIndicator->setGeometry(leftEdge() - m_spacing, 0, m_spacing, height());
    m_dropIndicator->raise();
    event->accept();
}

void TitleBar::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropIndicator->hide();
}

void TitleBar::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(m_acceptedType))
        return;
    m_dropIndicator->hide();
    m_dropIndex = dropIndexAt(event->pos().x());
    emit dragIn(m_dropIndex, event->mimeData());
    event->accept();
}

// ---- menus and actions ----------------------------------------------------------------------

void TitleBar::switchUserMenu()
{
    m_userMenu->popup(m_userButton->mapToGlobal(m_userButton->rect().bottomLeft()));
}

void TitleBar::viewMenu()
{
    m_viewMenu->popup(m_viewButton->mapToGlobal(m_viewButton->rect().bottomLeft()));
}

void TitleBar::openlock()
{
    emit lockApp();
    m_context.log().logLockScreen();
}

void TitleBar::openAbout()
{
    auto *about = new Widget_About(m_context.config());
    Dialog_Base dialog(about, textById(Text::About), this);
    dialog.exec();
}

void TitleBar::switchUser()
{
    int users = 0;
    {
        KXUserTable table;
        users = table.userNameCount();
    }
    if (users < 2) {
        m_context.notices().showNotice(textById(Text::ThereIsNoOtherUserTo), NoticeKind::Warning);
        return;
    }
    if (kxshell::hooks().showSwitchUserDialog)
        kxshell::hooks().showSwitchUserDialog(this);
}

void TitleBar::logout()
{
    kxshell::restartFlag() = true;
    if (MainWindow *main = MainWindow::firstMainWindow())
        main->closeWindowRespone();
}

void TitleBar::OpenPlayer()
{
    if (MainWindow *main = MainWindow::firstMainWindow())
        main->showLocalVideoPlayer();
}

void TitleBar::startWaitForDialg(QWidget *pParent)
{
    if (m_waitingDialog)
        return;
    m_waitingDialog = new WaitingDialog(pParent, 1);
    m_waitingDialog->startMovie();
    m_waitTimer->start(kWaitLimitMs);
    m_waitingDialog->exec();
}

void TitleBar::stopWaitForDialg()
{
    if (!m_waitingDialog)
        return;
    m_waitTimer->stop();
    WaitingDialog *dialog = m_waitingDialog;
    m_waitingDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->stopMovie();
    dialog->deleteLater();
}

// ---- moving, painting -----------------------------------------------------------------------

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_recordedPos = event->globalPos();
        m_pressed = true;
        emit pressWindowRequest();
    }
    event->ignore();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    // While the clock's panel is open the bar does not move the window.
    if (m_pressed && !(m_cpu && m_cpu->isToolTipShown())) {
        m_currentPos = event->globalPos();
        emit moveWindowRequest(m_currentPos - m_recordedPos);
        m_recordedPos = m_currentPos;
    }
    event->ignore();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->ignore();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_maximisedLook) {
        setRestoredLook();
        emit showMinRequest();
    } else {
        setMaximisedLook();
        emit showMaxRequest();
    }
    event->ignore();
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backgroundSet) {
        painter.fillRect(rect(), QColor(0x1f, 0x2a, 0x33));
    } else {
        const int w = m_background.width();
        painter.drawPixmap(width() - w, 0, m_background);
        painter.drawPixmap(QRect(w, 0, width() - 2 * w, height()), m_background);
    }
    if (!m_logo.isNull())
        painter.drawPixmap(0, 0, m_logo);
}

void TitleBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_label2->setGeometry(m_label1->x(), m_label1->geometry().bottom() - 5, m_label1->width(), 20);
    updateVisibleTabCount();
    if (m_current >= m_visibleCount)
        bringIntoView(m_current);
    layoutTabs(false);
}
