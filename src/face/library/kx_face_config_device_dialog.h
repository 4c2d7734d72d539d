// The face deletion dialog: the devices on which the chosen faces are deleted ("AI_deleteFaces",
// the faces named by their picture digest), each ticked row telling how its request went.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>

class DeviceIteminfo;
class FaceWait;
class KXApplyToDeviceModel;
class Model_MsgHelper;
class QCheckBox;
class QPushButton;
class QTableView;

class KXFaceConfigDeviceDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    // The device table belongs to the page that opens the dialog; a refused delete is told through
    // the notices (none: not told).
    KXFaceConfigDeviceDialog(QWidget *parent, DeviceIteminfo *pageDevice, KXApplyToDeviceModel &devices,
                             Model_MsgHelper *notices);
    ~KXFaceConfigDeviceDialog() override;

    void setFaces(const QList<QJsonObject> &faces) { m_faces = faces; }
    QTableView *deviceTable() const { return m_table; }
    QPushButton *okButton() const { return m_okBtn; }
    bool isWaiting() const;

signals:
    void headerViewStateChange(int state);

private slots:
    void OnBtnOkClick();
    void OnFaceConfigFaceReq(const QJsonObject &reply, QObject *requester);
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);

private:
    QList<QJsonObject> m_faces;
    QSet<qint64> m_deleting;
    QPointer<DeviceIteminfo> m_pageDevice;
    FaceWait *m_wait;
    KXApplyToDeviceModel *m_model;
    Model_MsgHelper *m_notices;
    QTableView *m_table;
    QCheckBox *m_headerBox;
    QPushButton *m_okBtn;
};
