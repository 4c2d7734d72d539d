// The face item editor: one face or object a camera snapped, shown with its attributes (and, for
// a face the device matched, the library person it matched); a stranger's face added to a face
// group; or a library face edited with its details, main picture and further pictures. It works
// on one device through the device's own face request object and acts only on the replies to its
// own requests of that device.
#pragma once

#include "device/device_iteminfo.h"
#include "widgets/widget_dialog_base.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

class FacePickGrid;
class FacePicView;
class KXXPComboBox;
class Model_MsgHelper;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class FaceItemInfo : public Widget_DialogBase {
    Q_OBJECT
public:
    enum Mode { ModifyMode = 0, AddMode = 1, ShowFaceMode = 2, ShowObjectMode = 3 };

    // The notices tell what the device refused.
    FaceItemInfo(Model_MsgHelper &notices, int mode, DeviceIteminfo *device, const QJsonObject &record,
                 QWidget *parent = nullptr);

    void buildAddFaceRequest(qint64 groupId);
    void prepareModify();
    void showSnapshotInfo(bool matched);

    // Runs an editor of the mode for the device and record in its frame (title by mode) and shows
    // the success notice of an add or modify; answers the frame's result.
    static int runEditor(Model_MsgHelper &notices, int mode, DeviceIteminfo *device,
                         const QJsonObject &record, qint64 groupId = -1, bool matched = false);

    int mode() const { return m_Mode; }
    QJsonObject faceRecord() const { return m_FaceRecord; }
    QList<QJsonObject> extraFaces() const { return m_ExtraFaces; }
    // The library face fetched by identifier (empty until it arrived).
    QJsonObject fetchedFace() const { return m_FetchedFace; }

signals:
    void OperateReq(const QJsonObject &request, DeviceIteminfo *device);

public slots:
    void OnBtnBrowserClicked();
    void OnBtnAddImgClicked();
    void OnBtnRemoveClicked();
    void OnBtnAddToClicked();
    void OnBtnExitClicked();
    void OnBtnOKClicked();
    void OnBtnModifyClicked();

private:
    void buildForm();
    // The snapshot with what the device told of it (left), and the person's details, head picture
    // and further pictures with the buttons that change them (right).
    QWidget *buildSnapshotPanel();
    QWidget *buildFacePanel();
    void initForm();
    void createConnections();
    bool send(const QString &msgType, QJsonObject data);
    void requestExtraFaces();
    void requestFaceById(qint64 id);
    void showCaptureType(int type);
    bool choosePictures(QList<QJsonObject> &pictures);
    void showBrowsedPicture();
    void onReply(const QJsonObject &reply, QObject *requester);
    void FillExtraFaceResp(const QList<QJsonObject> &extras);
    void AddExtraResp(const QJsonObject &data);
    void DelExtraResp(const QJsonObject &data);
    void InitdetailsInfo(const QJsonObject &face);
    QJsonObject personFields() const;
    QList<QLineEdit *> personEdits() const;

    Model_MsgHelper &m_notices;
    QJsonObject m_FaceRecord;
    QPointer<DeviceIteminfo> m_pDevice;
    QList<QJsonObject> m_ExtraFaces;
    int m_Mode;
    QList<QJsonObject> m_BrowsePics;
    QList<QJsonObject> m_AddPics;
    QList<QJsonObject> m_DelPics;
    QJsonObject m_FetchedFace;

    // The form's widgets, as the layout names them (their object names; the buttons' accessible
    // names, since the style sheet styles them all by one object name).
    QWidget *m_LeftWidget, *m_RightWidget;
    QLabel *m_pSnapInfoLab, *m_pSnapDevLab, *m_LabSnapDev, *m_pSnapChLab, *m_LabSnapCh;
    QLabel *m_pStartTimeLab, *m_LabSnapStartTime, *m_pEndTimeLab, *m_LabSnapEndTime;
    QLabel *m_pFaceId, *m_LabFaceId, *m_pCapType, *m_LabCapType;
    QLabel *m_LabGender, *m_LabSnapGender, *m_AlarmPolicyLab, *m_LabAlarmPolicy;
    QLabel *m_LabAge, *m_LabSnapAge, *m_SimilarityLab, *m_LabSimilarity;
    QLabel *m_LabGlasses, *m_LabSnapGlasses, *m_LabMask, *m_LabSnapMask, *m_LabExpression,
        *m_LabSnapExpression;
    FacePicView *m_LabSnapPic, *m_LabBackPic, *m_LabMatchedPic;
    QLabel *m_LabTitleTip, *m_Labgrp, *m_LabGroup, *m_AddImgLab;
    QLineEdit *m_EdtName, *m_EdtAge, *m_EdtCountry, *m_EdtNation, *m_EdtNativePlace, *m_EdtPhoneNum;
    QLineEdit *m_EdtEmail, *m_EdtIdCode, *m_EdtOccupation, *m_EdtDomicile, *m_EdtRemark;
    KXXPComboBox *m_ComSex;
    QPushButton *m_BtnAddTo, *m_BtnExitAdd, *m_BtnBroswer, *m_BtnAddImg, *m_BtnRemove, *m_BtnOK, *m_BtnModify,
        *m_BtnExitModify;
    QScrollArea *m_ImageScroll;
    FacePickGrid *m_WidgetImage;
};
