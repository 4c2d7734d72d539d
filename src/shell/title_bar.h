#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QVariant>

#include "app/app_context.h"
#include "app/text_ids.h"
#include "widgets/waiting_dialog.h"

class KXTab;
class KxPushButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMimeData;
class QTimer;
class QVBoxLayout;
class SSToolButton;
class UpgradeNoticeDevice;
class Widget_Cpu;

// The 56-pixel strip at the top of every window: logo, the tab strip with one KXTab per page of the
// window, the overflow button and the tool buttons. It reports what the user does; the window base
// reacts and never lets the bar touch pages.
class TitleBar : public QFrame {
    Q_OBJECT
public:
    explicit TitleBar(const AppContext &context, QWidget *parent = nullptr);
    ~TitleBar() override;

    void setMaximisedLook();
    void setRestoredLook();
    bool hasMaximisedLook() const { return m_maximisedLook; }
    void setBackground(const QString &imagePath);
    void setLogo(const QString &imagePath);
    void removeLockActions();

    // Tab strip.
    void insertTab(int index, const QString &normalIcon, const QString &activeIcon, const QString &title,
                   const QVariant &data, bool numbered, const QString &number);
    void removeTabAt(int index, bool animate);
    void selectTab(int index);
    void selectTabByData(const QVariant &data);
    int tabCount() const { return m_tabs.size(); }
    int currentIndex() const { return m_current; }
    QVariant tabData(int index) const;
    QString tabNormalIcon(int index) const;
    QString tabActiveIcon(int index) const;
    QString tabTitle(int index) const;
    KXTab *tabAt(int index) const { return index >= 0 && index < m_tabs.size() ? m_tabs.at(index) : nullptr; }
    void setFirstTabFixed(bool fixed) { m_firstTabFixed = fixed; }
    bool firstTabFixed() const { return m_firstTabFixed; }
    void setAcceptedMimeType(const QString &type) { m_acceptedType = type; }
    QString acceptedMimeType() const { return m_acceptedType; }
    int visibleTabCount() const { return m_visibleCount; }
    int tabIndexAt(int x) const;
    bool moveTabItem(int from, int to);
    void updateVisibleTabCount();
    void layoutTabs(bool animate);
    int dropIndexAt(int x) const;
    int leftEdge() const;
    int rightEdge() const;

    QMenu *userMenu() const { return m_userMenu; }
    SSToolButton *userButton() const { return m_userButton; }
    QMenu *sizeMenu() const { return m_viewMenu; }
    QMenu *overflowMenu() const { return m_overflowMenu; }
    KxPushButton *overflowButton() const { return m_overflowButton; }
    QAction *lockAction() const { return m_lockAction; }
    QAction *switchUserAction() const { return m_switchUserAction; }
    QAction *aboutAction() const { return m_aboutAction; }
    QAction *logoutAction() const { return m_logoutAction; }
    QAction *playerAction() const { return m_playerAction; }
    QList<QAction *> sizeActions() const { return m_sizeActions; }
    SSToolButton *maxButton() const { return m_maxButton; }
    SSToolButton *restoreButton() const { return m_restoreButton; }
    SSToolButton *closeButton() const { return m_closeButton; }
    Widget_Cpu *cpuWidget() const { return m_cpu; }
    SSToolButton *minButton() const { return m_minButton; }
    QWidget *dropIndicator() const { return m_dropIndicator; }
    SSToolButton *upgradeButton() const { return m_upgradeButton; }

    // Device-login mode: the logged-in device whose firmware notices the upgrade button shows; the
    // button is shown when the device supports HTTP or FTP upgrade.
    void setUpgradeDevice(UpgradeNoticeDevice *device);
    bool upgradePending() const { return m_upgradePending; }
    WaitingDialog *waitingDialog() const { return m_waitingDialog; }

signals:
    void minRequest();
    void closeRequest();
    void showMinRequest();
    void showMaxRequest();
    void moveWindowRequest(QPoint point);
    void currentChanged(int index);
    void tabCloseRequested(int index);
    void tabMoved(int from, int to);
    void tabLeave(int index);
    void dragIn(int index, const QMimeData *data);
    void pressWindowRequest();
    void lockApp();
    void show1024768();
    void show1280800();
    void show19201080();

public slots:
    void popupMenu();
    void menuClicked();
    void moveTabRespose(KXTab *tab, QMouseEvent *event);
    void presseTabRespose(KXTab *tab, QMouseEvent *event);
    void removeTabRespose(KXTab *tab);
    void RestoreAlarm();
    void switchUserMenu();
    void openlock();
    void openHelp() {}
    void openAbout();
    void switchUser();
    void logout();
    void viewMenu();
    void OpenPlayer();
    void startWaitForDialg(QWidget *pParent);
    void startWaitForDialg() { startWaitForDialg(nullptr); }
    void stopWaitForDialg();
    void recvUpdateInfo(const QJsonObject &info);
    void recvFtpUpdateInfo(const QJsonObject &info);
    void updateDevice();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createWidgets();
    void connectSignals();
    void createLayout();
    SSToolButton *makeToolButton(const QString &icon, Text::Id toolTipText);
    void bringIntoView(int index);
    void setUpgradeLook(bool pending);

    AppContext m_context;
    bool m_maximisedLook = false;
    bool m_backgroundSet = false;
    QMenu *m_userMenu = nullptr;
    QMenu *m_overflowMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_lockAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_switchUserAction = nullptr;
    QList<QAction *> m_sizeActions;
    QAction *m_playerAction = nullptr;
    SSToolButton *m_minButton = nullptr;
    SSToolButton *m_maxButton = nullptr;
    SSToolButton *m_restoreButton = nullptr;
    SSToolButton *m_closeButton = nullptr;
    QAction *m_logoutAction = nullptr;
    SSToolButton *m_userButton = nullptr;
    SSToolButton *m_upgradeButton = nullptr;
    SSToolButton *m_viewButton = nullptr;
    KxPushButton *m_overflowButton = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    Widget_Cpu *m_cpu = nullptr;
    QPixmap m_background;
    QPixmap m_logo;
    // Tab strip.
    int m_tabWidth = 56;
    int m_spacing = 3;
    int m_visibleCount = 0;
    int m_current = -1;
    int m_dropIndex = 0;
    bool m_firstTabFixed = true;
    bool m_tabsMovable = true;
    bool m_tabsClosable = true;
    QString m_acceptedType;
    QWidget *m_dropIndicator = nullptr;
    QPoint m_lastTabPos;
    QList<KXTab *> m_tabs;
    bool m_pressed = false;
    QHBoxLayout *m_mainRow = nullptr;
    QVBoxLayout *m_leftBlock = nullptr;
    QVBoxLayout *m_rightBlock = nullptr;
    QPoint m_recordedPos;
    QPoint m_currentPos;
    QPointer<WaitingDialog> m_waitingDialog;
    QTimer *m_waitTimer = nullptr;
    UpgradeNoticeDevice *m_upgradeDevice = nullptr;
    bool m_upgradePending = false;
};
