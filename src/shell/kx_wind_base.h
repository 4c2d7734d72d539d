#pragma once

#include "app/app_context.h"

#include <QFrame>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QRect>
#include <QScrollArea>

#include <functional>

class QDrag;

class LockStrip;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TitleBar;

// The page of a tab being dragged out, as the receiving window needs it.
struct KXTabDragData {
    QPointer<QWidget> page;
    QString normalIcon;
    QString activeIcon;
    QString title;
};

// The drag payload of a tab: the MIME type "tab-drag-data" carries the drag's id, never an
// address; the window that receives it looks the id up in this process's table of running drags.
class TabDragMimeData : public QMimeData {
    Q_OBJECT
public:
    static const char *mimeType() { return "tab-drag-data"; }
};

// A scroll area that never scrolls by wheel or keys: those events go to the parent.
class KxScrollArea : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A frameless top-level window: a title bar (or the lock strip) above a stack of feature pages, one
// tab per page. It owns the rules that tie pages and tabs together: which pages may be open more
// than once, dragging a tab out into a new window or into another window, closing tabs, the three
// window sizes, maximise and restore, moving, locking.
class KXWindBase : public QFrame {
    Q_OBJECT
public:
    // The window hands the context to its title bar and to the windows it makes.
    KXWindBase(const AppContext &context, QWidget *parent, bool detached);
    ~KXWindBase() override;

    const AppContext &context() const { return m_context; }

    // The main window once it exists; its detached-window list holds every other window.
    static KXWindBase *mainWindowBase();
    static void setMainWindowBase(KXWindBase *window);
    // Every open feature page of the program, in order of creation.
    static QList<QPointer<QWidget>> &pageList();
    static QList<QWidget *> openPages();

    void addPage(QWidget *page, const QString &normalIcon, const QString &activeIcon, const QString &title);
    void insertPage(int index, QWidget *page, const QString &normalIcon, const QString &activeIcon,
                    const QString &title, bool checkLimit);
    bool liveViewLimitReached() const;
    void initDetachedWindow();
    QWidget *currentPage() const;
    bool isDetached() const { return m_detached; }
    bool isMaximised() const { return m_maximised; }
    QRect normalGeometry() const { return m_normalGeometry; }
    void setNormalGeometry(const QRect &r) { m_normalGeometry = r; }
    TitleBar *titleBar() const { return m_titleBar; }
    LockStrip *lockPage() const { return m_lockPage; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    QStackedWidget *titleStack() const { return m_titleStack; }
    QFrame *contentFrame() const { return m_contentFrame; }
    QList<QPointer<KXWindBase>> &detachedWindows() { return m_detachedWindows; }
    QList<QWidget *> pages() const;
    // Closes the page's tab as its close button does (the page is deleted); false when this window
    // does not hold it.
    bool closePage(QWidget *page);

    // The window that holds the page (its top-level KXWindBase), or null.
    static KXWindBase *windowOf(QWidget *page);

    virtual void pageShown(QWidget *page, int index);
    virtual bool isPopupPlaceFree(int y, int x, int height);

signals:
    void moveWindowRequest(QPoint point);
    void widgetRemoved(QWidget *widget);
    void closeWindowRequest();
    void maxWindowRequest();
    void moveAlarmBar();
    void mApplock();
    void mAppUnlock();
    void windowBaseMove();
    void MAXWindowHotKeyReq();

public slots:
    void maxWindowRespone();
    void LockResponseBase();
    void UnlockResponseBase();
    void closeWindBase();

protected slots:
    void setWidget(int index);
    void removeTab(int index);
    void removeTab(int index, bool release);
    void tabClosed(QWidget *widget);
    void dragWidget(int index);
    void dragInWindow(int index, const QMimeData *dragDate);
    void MoveWindow(QPoint point);
    void DoubleClickedTitle() {}
    void minWindBase();
    void showMinResponse();
    void showMaxResponse();
    void CheckCuruserRights() {}
    void show1024768Response();
    void show1280800Response();
    void show19201280Response();

protected:
    virtual void initData();
    virtual void createWidgets();
    virtual void connectSignals();
    virtual void createLayout();
    virtual void initWindow();
    void closeEvent(QCloseEvent *event) override;

    // The outer layout, for a derived window that installs it itself.
    QVBoxLayout *outerLayout() const { return m_outerLayout; }
    // Docks a maximised alarm panel back into this window instead of deleting it.
    virtual void dockAlarmPanel(QWidget *panel);

private:
    void showSize(int w, int h, int actionIndex);
    QRect centredIn(const QRect &area, int w, int h, qint64 threshold) const;
    void dropEmptyDetachedWindow();
    void placeInNewWindow(QWidget *page, const KXTabDragData &data);

    AppContext m_context;
    KXTabDragData m_dragData;
    bool m_detached;
    QStackedWidget *m_titleStack = nullptr;
    TitleBar *m_titleBar = nullptr;
    LockStrip *m_lockPage = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    QList<QPointer<KXWindBase>> m_detachedWindows;
    QRect m_normalGeometry;
    QVBoxLayout *m_outerLayout = nullptr;
    QFrame *m_contentFrame = nullptr;
    bool m_maximised = false;
    bool m_closing = false;
};

// The four live-view tab numbers "1" to "4": the first free one, or "" when all are used.
QString takeLiveViewNumber();
void releaseLiveViewNumber(const QString &number);
