// The added-devices tab: the table of every stored device with its row buttons and check-all header,
// and the add and delete buttons. New devices reach the database in one background job per batch;
// they are logged in and listed only when the job's result (event 1030, op 4) has come back.
#pragma once

#include <functional>

#include "app/app_context.h"
#include "app/text_ids.h"
#include "database/kx_equipment_table.h"
#include "device/device_iteminfo.h"

#include <QList>
#include <QMap>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class DeviceIteminfo;
struct DeviceListImportPlan;
class KXEquipment;
class KXEquipmentDelegate;
class KXEquipmentHeadView;
class DeviceRoster;
class KXEquipmentModel;
class QPushButton;
class QTableView;
class TableColumnFit;

namespace devicelist {
struct ReadResult;
}

class widget_device_table : public QWidget {
    Q_OBJECT
public:
    // How long (ms) a deletion waits for busy devices before it gives them up; tests shorten it.
    static int &deleteRetryLimitMs();
    explicit widget_device_table(const AppContext &context, QWidget *parent = nullptr);
    ~widget_device_table() override;

    // Stages a new device item (the page owns it until its insert result); its key.
    quint32 stageDevice(DeviceIteminfo *item);
    // Stores every staged device not yet sent in one job.
    void storeStaged();
    int stagedCount() const { return m_staged.size(); }
    // Gives the found devices unique names, stages and stores them; the waiting dialog is asked for at
    // the given global position.
    void addFoundDevices(const QList<KXEquipment *> &devices, const QPoint &waitAt);

    // The table's model over the device roster.
    KXEquipmentModel *model() const { return m_model; }
    // The table's column widths (tests read what a change cost).
    TableColumnFit *columnFit() const { return m_columnFit; }

    // Writes every added device with its groups and channels to the file; the credentials are sealed
    // with the passphrase, or left out without one. False (and a notice) when it could not be written.
    bool exportDeviceListTo(const QString &path, const QString &passphrase);
    // Reads a device list file and hands what it adds to the tree's import job; asks for the
    // passphrase when the credentials are sealed. The file is read and planned off the GUI thread;
    // importFinished tells the end. False when the import did not start (a refusal is told in a
    // notice and in lastImportReport()).
    bool importDeviceListFile(const QString &path);
    bool importRunning() const { return m_importRunning; }
    QString lastImportReport() const { return m_lastImportReport; }

signals:
    // An import ended: the notice's text (devices stored, skipped and refused).
    void importFinished(const QString &report);
    void StopWaitForDialgRequest();
    void StartWaitForDialgRequest(int x, int y);
    void UpdataChannelTable(QModelIndex index);

public slots:
    void addDevice();
    void deleteSelectedInfo();
    void ModifyInfo(int row);
    void deleteInfo(int row);
    void RemoteSetting(int row);
    void getP2PID(int row);
    void sortByColumnRes(int column);
    void upgradeDevSlot(int row);
    void exportDevice();
    void importDevice();

protected:
    // The results of the insert and delete jobs, which the SQL worker posts (event 1030).
    void customEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DeviceIteminfo *deviceOfRow(int row) const;
    struct Staged {
        QPointer<DeviceIteminfo> item;
    };
    void initTable();
    void Creatconnect();
    void retryPostponed();
    void retryWhileBusy();
    void giveUpPostponed();
    bool confirm(Text::Id textId);
    // Tells the person once when the first login after adding or changing the device fails, with
    // the device's own reason (the list shows only a grey dot).
    void reportFirstLogin(DeviceIteminfo *item, bool added);
    void startWaitAtTable();
    void insertResult();
    void importFailed(const QString &text);
    // The read's error told as the import's end; false when the file was read.
    bool importReadFailed(const devicelist::ReadResult &read);
    // Stages what the plan adds and starts the tree's import job; false when nothing is added.
    bool commitImportPlan(const DeviceListImportPlan &plan);

    // The widgets are the page's own: tests find them as a person does (the buttons by their
    // accessible names, the table by its object name).
    AppContext m_context;
    QPointer<DeviceRoster> m_roster;
    // The table's model over the roster; the page owns it.
    KXEquipmentModel *m_model;
    QTableView *m_table;
    KXEquipmentHeadView *m_header;
    KXEquipmentDelegate *m_delegate;
    // Widths of the columns from what their texts need within the table's width.
    TableColumnFit *m_columnFit = nullptr;
    QPushButton *m_pbtnExportDevice;
    QPushButton *m_pbtnImportDevice;
    QPushButton *m_pbtnAddDevice;
    QPushButton *m_pdeleteDevice;
    // One insert job: the staged keys it took, in order, and the rows it stores. The SQL worker answers
    // jobs in the order they were queued, so results are matched to the oldest job.
    struct InsertJob {
        QList<quint32> keys;
        PendingDevices pending;
    };
    QMap<quint32, Staged> m_staged;
    QList<InsertJob> m_jobs;
    QTimer m_retryTimer;
    // How long busy devices may hold up their deletion.
    QDeadlineTimer m_retryDeadline;
    bool m_importRunning = false;
    QString m_lastImportReport;
};

// The file an export writes for the chosen name: ".xml" instead of everything from the first dot of
// the file name on; the folder is kept.
QString deviceListExportPath(const QString &chosen);

// The default channel names ("<text><n>") are the device item's defaultChannelName.
// The name a new device's channel i is stored with: "<default name>_<device name>".
QString stagedChannelName(int i, int analogCount, const QString &deviceName);
