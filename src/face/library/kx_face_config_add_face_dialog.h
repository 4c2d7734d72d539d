// The add and edit face dialog: a person's details, head picture and further pictures, the group
// (chosen or typed: a group a device lacks is created there first) and the devices the face goes
// to. Each ticked device's row tells how its request went. Edits go to the page's device as a
// change of the stored face; other devices receive the face as a new one.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QJsonObject>
#include <QMap>
#include <QPointer>

class DeviceIteminfo;
class FaceWait;
class KXApplyToDeviceModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class kxPicSelwidget;

class KXFaceConfigAddFaceDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    enum Mode { AddMode = 0, EditMode = 1 };

    // The device table belongs to the page that opens the dialog.
    KXFaceConfigAddFaceDialog(QWidget *parent, DeviceIteminfo *device, KXApplyToDeviceModel &devices);
    ~KXFaceConfigAddFaceDialog() override;

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void loadFace(const QJsonObject &record);
    // Takes a picture file as the head picture (what the change button does with the chosen file).
    bool setHeadPictureFile(const QString &path);

    QComboBox *groupBox() const { return m_groupBox; }
    QLineEdit *field(const QString &key) const { return m_fields.value(key); }
    QComboBox *sexBox() const { return m_sexBox; }
    QPushButton *saveButton() const { return m_saveBtn; }
    QPushButton *changeHeadButton() const { return m_changeHeadBtn; }
    QTableView *deviceTable() const { return m_devTable; }
    kxPicSelwidget *pictureStrip() const { return m_strip; }
    bool isWaiting() const;

signals:
    void headerViewStateChange(int state);

private slots:
    void OnBtnSaveClick();
    void OnBtnChangeHeadClick();
    void OnAddGroupFinish(int result, QObject *requester);
    void OnFaceConfigFaceReq(const QJsonObject &reply, QObject *requester);
    void OngetExtraFinish(QObject *requester);
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);

private:
    qint64 groupIdByName(const DeviceIteminfo *device) const;
    void sendFace(DeviceIteminfo *device, qint64 groupId);
    void setRowStatus(qint64 deviceId, const QString &status);

    int m_mode = -1;
    QPointer<DeviceIteminfo> m_pageDevice;
    QJsonObject m_editFace;
    QString m_headPicture;  // Base64 JPEG
    QList<qint64> m_groupDevices;
    QMap<qint64, QString> m_requests;  // device id -> "add" or "modify" awaiting a reply
    FaceWait *m_wait;
    KXApplyToDeviceModel *m_devModel;
    QComboBox *m_groupBox;
    QComboBox *m_sexBox;
    QMap<QString, QLineEdit *> m_fields;
    QLabel *m_headPic;
    QPushButton *m_changeHeadBtn;
    kxPicSelwidget *m_strip;
    QTableView *m_devTable;
    QCheckBox *m_headerBox;
    QPushButton *m_saveBtn;
};
