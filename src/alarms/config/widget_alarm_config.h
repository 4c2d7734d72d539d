// The alarm linkage configuration page: for the channel picked in the tree, which local actions an
// alarm of each type sets off (snapshot, recording, pop-up video, sound; for intelligent alarms
// which kinds count). Save writes the changed linkage rows and widens the device's push
// subscription; Copy carries the channel's settings to other channels; Refresh re-reads the
// subscriptions of the logged-in devices. GUI thread only.
#pragma once

#include "alarms/kx_channel_alarm.h"
#include "app/app_context.h"
#include "tree/kx_item_data.h"
#include "widgets/waiting_dialog.h"

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>

class DeviceIteminfo;
class KXSwitchControl;
class QAction;
class QCheckBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTreeView;
class kxTreeModelProxy;
class kxFaceAlarmConfigmodel;
class QTableView;

class Widget_AlarmConfig : public QFrame {
    Q_OBJECT
public:
    explicit Widget_AlarmConfig(const AppContext &context, QWidget *parent = nullptr);
    ~Widget_AlarmConfig() override;

    // The switches of a tab: capture, record, pop-up, sound (tab 2 has only its sound switch).
    enum Switch { Capture, Record, Popup, Sound };
    KXSwitchControl *switchAt(int tab, Switch which) const;
    QCheckBox *allBox() const { return m_allBox; }
    const QList<QCheckBox *> &kindBoxes() const { return m_kindBoxes; }
    QTreeView *treeView() const { return m_tree; }
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *refreshButton() const { return m_refresh; }
    QLineEdit *searchEdit() const { return m_search; }
    kxChannelData *currentChannel() const { return m_currentChannel; }
    WaitingDialog *waitingDialog() const { return m_waitingDialog; }
    // The tab of the face alarm settings of face devices, its table and model.
    static constexpr int kFaceTab = 5;
    QTableView *faceAlarmTable() const { return m_faceTable; }
    kxFaceAlarmConfigmodel *faceAlarmModel() const { return m_faceModel; }

private slots:
    void clickTreeItemRes(const QModelIndex &index);
    void SaveAlarmConfig();
    void stopWaitForDialg();
    void CopyChannelConfig();
    void SelectAll();
    void checkedSingle();
    void SearchFilter();
    void getAllVVpush();

private:
    AppContext m_context;
    void buildForm();
    void resetPage();
    void setAllKinds(bool on);
    bool applySwitchesToCache();
    void loadRow(int tab, const KXChannelAlarmConfig *row);
    void showWaiting(int x, int y);
    void updatePushSubscription(DeviceIteminfo *device);
    void setTabEnabledWithControls(int tab, bool on);
    DeviceIteminfo *deviceOf(const kxChannelData *channel) const;
    void showFaceAlarm(DeviceIteminfo *device, kxChannelData *channel);
    void sendFaceAlarmEdits();
    QPoint windowCentre() const;

    kxTreeModelProxy *m_proxy = nullptr;
    QPointer<kxChannelData> m_currentChannel;
    kxChannelAlarm m_channelAlarm;
    QPointer<WaitingDialog> m_waitingDialog;
    QList<QCheckBox *> m_kindBoxes;
    QAction *m_searchAction = nullptr;
    QMap<DeviceIteminfo *, bool> m_touchedDevices;
    QList<QPointer<kxChannelData>> m_changedChannels;

    QLineEdit *m_search = nullptr;
    QTreeView *m_tree = nullptr;
    QTabWidget *m_tabs = nullptr;
    // Per tab the four switches (null where a tab has none).
    KXSwitchControl *m_switches[5][4] = {};
    QCheckBox *m_allBox = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_save = nullptr;
    QTableView *m_faceTable = nullptr;
    kxFaceAlarmConfigmodel *m_faceModel = nullptr;
    // The face alarm settings being edited, by device id, until Save sends them.
    QMap<qint64, QJsonObject> m_faceEdits;
    qint64 m_faceDevice = -1;
    QJsonObject m_faceShown;
};
