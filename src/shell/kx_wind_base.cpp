#include "kx_wind_base.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "shell/lock_strip.h"
#include "shell/shell_hooks.h"
#include "shell/shell_page.h"
#include "shell/title_bar.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QHash>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kLiveViewLimit = 4;
constexpr Text::Id kLimitText = Text::AtMostFourLiveViewsCan;

struct LiveViewNumber {
    QString name;
    bool used = false;
};

QVector<LiveViewNumber> &numberPool()
{
    static QVector<LiveViewNumber> pool;
    return pool;
}

QPointer<KXWindBase> &mainBase()
{
    static QPointer<KXWindBase> window;
    return window;
}

// Running tab drags of this process: drag id -> the source window's drag record.
QHash<quint64, KXTabDragData> &runningDrags()
{
    static QHash<quint64, KXTabDragData> drags;
    return drags;
}

quint64 nextDragId()
{
    static quint64 id = 0;
    return ++id;
}

bool isLiveView(const QWidget *page)
{
    return page && page->objectName() == QLatin1String("Mainview");
}

ShellPage *shellPage(QWidget *page)
{
    return dynamic_cast<ShellPage *>(page);
}

QVariant pageData(QWidget *page)
{
    return QVariant::fromValue(static_cast<QObject *>(page));
}

}  // namespace

QString takeLiveViewNumber()
{
    for (LiveViewNumber &n : numberPool()) {
        if (!n.used) {
            n.used = true;
            return n.name;
        }
    }
    return QString();
}

void releaseLiveViewNumber(const QString &number)
{
    for (LiveViewNumber &n : numberPool()) {
        if (n.name == number)
            n.used = false;
    }
}

void KxScrollArea::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void KxScrollArea::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

KXWindBase::KXWindBase(const AppContext &context, QWidget *parent, bool detached)
    : QFrame(parent), m_context(context), m_detached(detached)
{
    KXWindBase::createWidgets();
    KXWindBase::createLayout();
    KXWindBase::connectSignals();
    KXWindBase::initWindow();
    KXWindBase::initData();
}

KXWindBase::~KXWindBase()
{
    m_closing = true;
    if (KXWindBase *main = mainBase())
        main->m_detachedWindows.removeAll(this);
}

KXWindBase *KXWindBase::mainWindowBase()
{
    return mainBase().data();
}

void KXWindBase::setMainWindowBase(KXWindBase *window)
{
    if (!mainBase())
        mainBase() = window;
}

QList<QPointer<QWidget>> &KXWindBase::pageList()
{
    static QList<QPointer<QWidget>> pages;
    return pages;
}

QList<QWidget *> KXWindBase::openPages()
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &p : qAsConst(pageList())) {
        if (p)
            out << p.data();
    }
    return out;
}

QList<QWidget *> KXWindBase::pages() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_pageStack->count(); ++i)
        out << m_pageStack->widget(i);
    return out;
}

KXWindBase *KXWindBase::windowOf(QWidget *page)
{
    return page ? qobject_cast<KXWindBase *>(page->window()) : nullptr;
}

void KXWindBase::initData()
{
    if (numberPool().isEmpty()) {
        for (const char *name : {"1", "2", "3", "4"})
            numberPool().append({QString::fromLatin1(name), false});
    }
}

void KXWindBase::createWidgets()
{
    m_titleStack = new QStackedWidget(this);
    m_titleBar = new TitleBar(m_context, m_titleStack);
    m_lockPage = kxshell::hooks().createLockStrip ? kxshell::hooks().createLockStrip(m_titleStack)
                                                  : new LockStrip(m_titleStack);
    m_titleStack->addWidget(m_titleBar);
    m_titleStack->addWidget(m_lockPage);
    m_titleStack->setCurrentWidget(m_titleBar);
    m_pageStack = new QStackedWidget(this);
    m_pageStack->setObjectName(QStringLiteral("pageStack"));
}

void KXWindBase::createLayout()
{
    m_contentFrame = new QFrame(this);
    auto *content = new QVBoxLayout(m_contentFrame);
    content->addWidget(m_titleStack);
    content->addWidget(m_pageStack);
    content->setSpacing(0);
    content->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new KxScrollArea(this);
    scroll->setVerticalScrollBarPolicy(m_detached ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral(".KxScrollArea { border: none; }"));
    scroll->setWidget(m_contentFrame);
    m_outerLayout = new QVBoxLayout;
    m_outerLayout->setContentsMargins(1, 1, 1, 1);
    m_outerLayout->setSpacing(0);
    m_outerLayout->addWidget(scroll, 1);
    // A window that adds more to its outer layout (the main window's alarm panel) installs it itself.
    if (m_detached)
        setLayout(m_outerLayout);
}

void KXWindBase::connectSignals()
{
    connect(m_titleBar, &TitleBar::minRequest, this, &KXWindBase::minWindBase);
    connect(m_titleBar, &TitleBar::closeRequest, this, &KXWindBase::closeWindBase);
    connect(m_titleBar, &TitleBar::showMinRequest, this, &KXWindBase::showMinResponse);
    connect(m_titleBar, &TitleBar::showMaxRequest, this, &KXWindBase::showMaxResponse);
    connect(m_titleBar, &TitleBar::show1024768, this, &KXWindBase::show1024768Response);
    connect(m_titleBar, &TitleBar::show1280800, this, &KXWindBase::show1280800Response);
    connect(m_titleBar, &TitleBar::show19201080, this, &KXWindBase::show19201280Response);
    connect(m_titleBar, &TitleBar::moveWindowRequest, this, &KXWindBase::MoveWindow);
    connect(m_lockPage, &LockStrip::moveWindowRequest, this, &KXWindBase::MoveWindow);
    connect(m_titleBar, &TitleBar::currentChanged, this, &KXWindBase::setWidget);
    connect(m_titleBar, &TitleBar::tabCloseRequested, this, qOverload<int>(&KXWindBase::removeTab));
    connect(m_titleBar, &TitleBar::tabLeave, this, &KXWindBase::dragWidget, Qt::QueuedConnection);
    connect(m_titleBar, &TitleBar::dragIn, this, &KXWindBase::dragInWindow);
    connect(m_titleBar, &TitleBar::lockApp, this, &KXWindBase::LockResponseBase);
    connect(m_lockPage, &LockStrip::UnlockApp, this, &KXWindBase::UnlockResponseBase);
    connect(this, &KXWindBase::widgetRemoved, this, &KXWindBase::tabClosed);
    connect(this, &KXWindBase::maxWindowRequest, this, &KXWindBase::maxWindowRespone);
    connect(this, &KXWindBase::MAXWindowHotKeyReq, this, [this] {
        if (m_titleBar->hasMaximisedLook())
            return;
        m_titleBar->setMaximisedLook();
        emit m_titleBar->showMaxRequest();
    });
}

void KXWindBase::initWindow()
{
    m_detachedWindows.clear();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setObjectName(QStringLiteral("BaseWindow"));
    setWindowIcon(skinIcon(QStringLiteral("app.png")));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int w = qMin(1024, area.width());
    const int h = qMin(768, area.height());
    setGeometry((area.width() - w) / 2, (area.height() - h) / 2, w, h);
    setMinimumSize(w, h);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_titleBar->setBackground(pngResourcePath(QStringLiteral("home/Header/TitleBar_bk")));
    m_lockPage->setFixedHeight(m_titleBar->height());
    m_titleStack->setFixedHeight(m_titleBar->height());
    m_titleBar->setLogo(skinImagePath(QStringLiteral("app_name.png")));
}

void KXWindBase::pageShown(QWidget *, int) {}

bool KXWindBase::isPopupPlaceFree(int, int, int)
{
    return false;
}

QWidget *KXWindBase::currentPage() const
{
    return m_pageStack->currentWidget();
}

bool KXWindBase::liveViewLimitReached() const
{
    if (deviceLoginMode() != 0)
        return false;
    int count = 0;
    for (QWidget *page : openPages()) {
        if (isLiveView(page))
            ++count;
    }
    return count >= kLiveViewLimit;
}

void KXWindBase::addPage(QWidget *page, const QString &normalIcon, const QString &activeIcon,
                         const QString &title)
{
    insertPage(0, page, normalIcon, activeIcon, title, true);
}

// Adds a page as a tab, unless an equal page is open somewhere (then that page is raised) or the
// live-view limit is reached.
void KXWindBase::insertPage(int index, QWidget *page, const QString &normalIcon, const QString &activeIcon,
                            const QString &title, bool checkLimit)
{
    bool numbered = false;
    QString number;
    if (KXWindBase *main = mainBase()) {
        const bool repeatable = isLiveView(page) && deviceLoginMode() == 0;
        QList<KXWindBase *> windows;
        for (const QPointer<KXWindBase> &w : qAsConst(main->m_detachedWindows)) {
            if (w)
                windows << w.data();
        }
        if (!windows.contains(this))
            windows << this;
        int liveViews = 0;
        for (KXWindBase *window : qAsConst(windows)) {
            for (QWidget *open : window->pages()) {
                if (open->objectName() != page->objectName())
                    continue;
                // The page itself already open (the alarm panel maximised a second time) is raised
                // as any equal page is: a page never gets a second tab.
                if (!repeatable || open == page) {
                    window->m_titleBar->selectTabByData(pageData(open));
                    window->m_pageStack->setCurrentWidget(open);
                    if (window->m_detached)
                        window->raise();
                    return;
                }
                ++liveViews;
            }
        }
        if (checkLimit && liveViews > kLiveViewLimit - 1) {
            m_context.notices().showNotice(textById(kLimitText), NoticeKind::Warning);
            return;
        }
        if (repeatable) {
            numbered = true;
            number = takeLiveViewNumber();
        }
    }
    m_pageStack->addWidget(page);
    m_titleBar->insertTab(index, normalIcon, activeIcon, title, pageData(page), numbered, number);
    m_pageStack->setCurrentWidget(page);
}

void KXWindBase::setWidget(int index)
{
    if (index < 0)
        return;
    QWidget *leaving = m_pageStack->currentWidget();
    auto *page = qobject_cast<QWidget *>(m_titleBar->tabData(index).value<QObject *>());
    if (leaving && leaving != page) {
        if (ShellPage *p = shellPage(leaving))
            p->pageHidden();
    }
    if (page && m_pageStack->indexOf(page) >= 0) {
        m_pageStack->setCurrentWidget(page);
        pageShown(page, index);
        if (ShellPage *p = shellPage(page))
            p->pageShown();
    }
}

void KXWindBase::removeTab(int index)
{
    removeTab(index, true);
}

void KXWindBase::removeTab(int index, bool release)
{
    auto *page = qobject_cast<QWidget *>(m_titleBar->tabData(index).value<QObject *>());
    if (!page || m_pageStack->indexOf(page) < 0)
        return;
    m_pageStack->removeWidget(page);
    m_titleBar->removeTabAt(index, false);
    if (release)
        emit widgetRemoved(page);
}

bool KXWindBase::closePage(QWidget *page)
{
    for (int i = 0; page && i < m_titleBar->tabCount(); ++i) {
        if (m_titleBar->tabData(i).value<QObject *>() == page) {
            removeTab(i);
            return true;
        }
    }
    return false;
}

void KXWindBase::dockAlarmPanel(QWidget *panel)
{
    // Only the main window carries the alarm panel; a detached window simply hides it.
    panel->hide();
}

void KXWindBase::tabClosed(QWidget *widget)
{
    if (!widget)
        return;
    if (widget->objectName() == QLatin1String("alarm")) {
        dockAlarmPanel(widget);
        return;
    }
    if (ShellPage *p = shellPage(widget))
        p->pageClosing();
    pageList().removeAll(widget);
    widget->setParent(nullptr);
    delete widget;
    dropEmptyDetachedWindow();
}

void KXWindBase::dropEmptyDetachedWindow()
{
    if (!m_detached || m_titleBar->tabCount() > 0)
        return;
    if (KXWindBase *main = mainBase())
        main->m_detachedWindows.removeAll(this);
    close();
}

// Starts the drag-out of a tab's page: into another window's tab strip, or into a new window.
void KXWindBase::dragWidget(int index)
{
    m_dragData.normalIcon = m_titleBar->tabNormalIcon(index);
    m_dragData.title = m_titleBar->tabTitle(index);
    m_dragData.activeIcon = m_titleBar->tabActiveIcon(index);
    QWidget *page = qobject_cast<QWidget *>(m_titleBar->tabData(index).value<QObject *>());
    m_dragData.page = page;
    if (!page)
        return;
    ShellPage *shell = shellPage(page);
    QString refusal;
    if (shell && !shell->canDetach(&refusal)) {
        m_context.notices().showNotice(refusal, NoticeKind::Warning);
        return;
    }
    if (shell)
        shell->setControlBarOnTop(true);

    const quint64 id = nextDragId();
    runningDrags().insert(id, m_dragData);
    auto *mime = new TabDragMimeData;
    QByteArray payload;
    QDataStream(&payload, QIODevice::WriteOnly) << id;
    mime->setData(QString::fromLatin1(TabDragMimeData::mimeType()), payload);
    QPointer<QDrag> drag = new QDrag(this);
    drag->setPixmap(page->grab().scaledToHeight(400));
    drag->setMimeData(mime);

    if (m_pageStack->indexOf(page) >= 0) {
        m_pageStack->removeWidget(page);
        m_titleBar->removeTabAt(index, true);
    }
    page->setParent(nullptr);
    page->hide();
    QPointer<KXWindBase> self = this;
    if (m_detached && m_titleBar->tabCount() == 0) {
        if (KXWindBase *main = mainBase())
            main->m_detachedWindows.removeAll(this);
        hide();
    }

    drag->exec(Qt::MoveAction);
    runningDrags().remove(id);
    // A window that accepted the drop has adopted the page.
    if (page && !page->parentWidget())
        placeInNewWindow(page, m_dragData);
    if (drag)
        drag->deleteLater();
    if (self && self->m_detached && self->m_titleBar->tabCount() == 0)
        self->close();
}

// Dropped outside every window: a new detached window at the cursor receives the page.
void KXWindBase::placeInNewWindow(QWidget *page, const KXTabDragData &data)
{
    auto *window = new KXWindBase(m_context, nullptr, true);
    window->initDetachedWindow();
    const QPoint cursor = QCursor::pos();
    window->setGeometry(cursor.x(), cursor.y(), 800, 600);
    window->m_normalGeometry = window->geometry();
    KXWindBase *main = mainBase();
    if (main)
        main->m_detachedWindows.append(window);
    page->setParent(window);
    window->insertPage(0, page, data.normalIcon, data.activeIcon, data.title, true);
    QScreen *screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry().adjusted(0, 0, -3, -3);
    if (!area.contains(window->pos()))
        window->move(qMin(window->x(), area.right()), qMin(window->y(), area.bottom()));
    if (!main || main->isVisible())
        window->show();
}

void KXWindBase::initDetachedWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(400, 300);
    setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    m_titleBar->setFirstTabFixed(false);
    m_titleBar->removeLockActions();
    m_lockPage->hideLoginControls();
    if (KXWindBase *main = mainBase()) {
        connect(main, &KXWindBase::mApplock, this, &KXWindBase::LockResponseBase);
        connect(main, &KXWindBase::mAppUnlock, this, &KXWindBase::UnlockResponseBase);
    }
}

// A tab of another window of this process was dropped on this window's tab strip. The payload is
// the id of a running drag; anything else (a drop from another program) is ignored.
void KXWindBase::dragInWindow(int index, const QMimeData *dragDate)
{
    if (!qobject_cast<const TabDragMimeData *>(dragDate))
        return;
    QByteArray payload = dragDate->data(QString::fromLatin1(TabDragMimeData::mimeType()));
    if (payload.size() != int(sizeof(quint64)))
        return;
    quint64 id = 0;
    QDataStream(&payload, QIODevice::ReadOnly) >> id;
    const auto found = runningDrags().constFind(id);
    if (found == runningDrags().constEnd() || !found->page)
        return;
    const KXTabDragData data = *found;
    if (ShellPage *p = shellPage(data.page))
        p->setControlBarOnTop(false);
    data.page->setParent(this);
    insertPage(index, data.page, data.normalIcon, data.activeIcon, data.title, false);
}

void KXWindBase::closeEvent(QCloseEvent *event)
{
    if (m_detached && !m_closing) {
        m_closing = true;
        for (QWidget *page : pages()) {
            pageList().removeAll(page);
            page->setParent(nullptr);
            delete page;
        }
        if (KXWindBase *main = mainBase())
            main->m_detachedWindows.removeAll(this);
    }
    QFrame::closeEvent(event);
}

void KXWindBase::closeWindBase()
{
    if (m_detached) {
        close();
        return;
    }
    auto *box = new Widget_ConfirmBox(textById(Text::AreYouSureYouWantTo));
    Dialog_Base dialog(box, textById(Text::Confirm), this);
    if (dialog.exec() == 0)
        emit closeWindowRequest();
}

void KXWindBase::minWindBase()
{
    showMinimized();
}

QRect KXWindBase::centredIn(const QRect &area, int w, int h, qint64 threshold) const
{
    if (qint64(area.width()) * area.height() > threshold)
        return QRect(area.x() + qAbs(area.width() - w) / 2, area.y() + qAbs(area.height() - h) / 2, w, h);
    return QRect(area.topLeft(), QSize(w, h));
}

void KXWindBase::showSize(int w, int h, int actionIndex)
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = centredIn(s->availableGeometry(), w, h, qint64(w) * h);
    m_normalGeometry = r;
    setGeometry(r);
    m_maximised = false;
    m_titleBar->setRestoredLook();
    const QList<QAction *> actions = m_titleBar->sizeActions();
    for (int i = 0; i < actions.size(); ++i) {
        const QSignalBlocker block(actions.at(i));
        actions.at(i)->setChecked(i == actionIndex);
    }
}

void KXWindBase::show1024768Response()
{
    showSize(1024, 768, 0);
}

void KXWindBase::show1280800Response()
{
    showSize(1280, 800, 1);
}

void KXWindBase::show19201280Response()
{
    showSize(1920, 1080, 2);
}

void KXWindBase::maxWindowRespone()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s->availableGeometry();
    const qint64 pixels = qint64(area.width()) * area.height();
    int index = 0;
    QSize size(1024, 768);
    if (pixels > 2073600) {
        index = 2;
        size = QSize(1920, 1080);
    } else if (pixels > 1024000) {
        index = 1;
        size = QSize(1280, 800);
    }
    m_maximised = true;
    m_normalGeometry = centredIn(area, size.width(), size.height(), qint64(size.width()) * size.height());
    const QList<QAction *> actions = m_titleBar->sizeActions();
    for (int i = 0; i < actions.size(); ++i) {
        const QSignalBlocker block(actions.at(i));
        actions.at(i)->setChecked(i == index);
    }
    setGeometry(area);
    m_titleBar->setMaximisedLook();
}

void KXWindBase::showMaxResponse()
{
    if (m_maximised)
        return;
    m_maximised = true;
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    setGeometry(s->availableGeometry());
}

void KXWindBase::showMinResponse()
{
    if (!m_maximised)
        return;
    m_maximised = false;
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s->availableGeometry();
    if (area.contains(m_normalGeometry.topLeft())) {
        setGeometry(m_normalGeometry);
        return;
    }
    const QSize size = m_normalGeometry.size();
    const int x = area.width() < size.width() ? area.left() : area.left() + (area.width() - size.width()) / 2;
    const int y =
        area.height() < size.height() ? area.top() : area.top() + (area.height() - size.height()) / 2;
    setGeometry(QRect(QPoint(x, y), size));
}

void KXWindBase::MoveWindow(QPoint point)
{
    emit windowBaseMove();
    if (!m_titleBar->hasMaximisedLook())
        move(pos() + point);
}

void KXWindBase::LockResponseBase()
{
    emit mApplock();
    m_lockPage->clearPassword();
    m_titleStack->setCurrentWidget(m_lockPage);
    if (QWidget *page = currentPage())
        page->setEnabled(false);
}

void KXWindBase::UnlockResponseBase()
{
    emit mAppUnlock();
    m_titleStack->setCurrentWidget(m_titleBar);
    if (QWidget *page = currentPage())
        page->setEnabled(true);
}
