// The face library page: the face tab lists the connected face-capable devices; choosing one shows
// its library faces twenty to a page, with add, refresh, delete and picture export, per-row edit
// and delete, and page navigation. The data tab lists the face-capable recorders with the import
// and backup of their face database. The page talks to a device only through the device's own
// face request object and acts only on the replies to its own requests of the chosen device.
#pragma once

#include "app/app_context.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

class DeviceIteminfo;
class KXApplyToDeviceModel;
class FaceWait;
class KXFaceConfigDataBaseDelegate;
class KXFaceConfigDateBaseModel;
class KXFaceConfigDelegate;
class KXFaceConfigModel;
class KXFaceDevBtn;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

class KXFaceConfig : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    // The page makes its own table models and hands the device table's to the dialogs it opens.
    explicit KXFaceConfig(const AppContext &context, QWidget *parent = nullptr);
    ~KXFaceConfig() override;

    DeviceIteminfo *faceDevice() const;
    int currentPage() const { return m_curPage; }
    int pageCount() const;
    int faceTotal() const { return m_faceTotal; }
    bool isWaiting() const;

    QListWidget *deviceList() const { return m_deviceList; }
    QTableView *faceView() const { return m_faceView; }
    QTableView *dataView() const { return m_dataView; }
    QCheckBox *headerBox() const { return m_headerBox; }
    KXFaceConfigModel *faceModel() const { return m_faceModel; }
    KXFaceConfigDateBaseModel *dataModel() const { return m_dbModel; }
    // The device table the add and delete dialogs show.
    KXApplyToDeviceModel *applyModel() const { return m_applyModel; }

signals:
    void headerViewStateChange(int state);

public slots:
    // Rebuilds the device list and the data tab (a device logged in or out, or went away).
    void updataDevLogin();
    void OnBtnRefreshClick();

private slots:
    void OnSingleClicked(QListWidgetItem *item);
    void OnFacePageClick();
    void OnDataPageClick();
    void OnBtnAddClick();
    void OnBtnDeleteClick();
    void OnBtnExportClick();
    void OnPageBtnClick();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void OnEditInfo(int row);
    void OnDelInfo(int row);
    void OnUploadData(int row);
    void OnDownloadData(int row);
    void OnFaceConfigFaceReq(const QJsonObject &reply, QObject *requester);
    void onGroupsArrived(qulonglong deviceId);
    void QueryFacePicslot(bool hasFaces, QObject *requester);

private:
    void requestFaceIds();
    void requestFacePage();
    void OnGetFaceIdOk();
    void showEmpty();
    void setPagingVisible(bool visible);
    void setButtonsEnabled(bool enabled);
    void deleteFaces(const QList<QJsonObject> &faces);
    void runBackup(DeviceIteminfo *device, int mode);
    void queryBackupFaces();
    void watchDevices();

    AppContext m_context;
    int m_faceTotal = -1;
    int m_curPage = 1;
    QJsonArray m_faceIds;
    QList<QJsonObject> m_pageFaces;
    QPointer<DeviceIteminfo> m_faceDevice;
    bool m_waitingGroups = false;
    // The device of a backup asked for: it is backed up once it tells that it holds faces.
    QPointer<DeviceIteminfo> m_dataDevice;
    bool m_dataWaitingGroups = false;
    FaceWait *m_wait;
    KXFaceConfigModel *m_faceModel;
    KXFaceConfigDelegate *m_faceDelegate;
    KXFaceConfigDateBaseModel *m_dbModel;
    KXFaceConfigDataBaseDelegate *m_dbDelegate;
    KXApplyToDeviceModel *m_applyModel;

    KXFaceDevBtn *m_facePageBtn;
    KXFaceDevBtn *m_dataPageBtn;
    QStackedWidget *m_stack;
    QListWidget *m_deviceList;
    QPushButton *m_addBtn;
    QPushButton *m_refreshBtn;
    QPushButton *m_deleteBtn;
    QPushButton *m_exportBtn;
    QTableView *m_faceView;
    QTableView *m_dataView;
    QCheckBox *m_headerBox;
    QToolButton *m_firstBtn;
    QToolButton *m_prevBtn;
    QToolButton *m_nextBtn;
    QToolButton *m_lastBtn;
    QLineEdit *m_pageEdit;
    QLabel *m_pageLabel;
};
