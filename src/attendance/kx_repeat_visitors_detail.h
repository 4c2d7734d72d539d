// One repeat visitor in a dialog: where and when the visitor was seen (channel, start and end, the
// snapshot id, score, the face and scene pictures) and, for a person of the face library, that
// person's record and further pictures on a Details page, and an Edit page where the record is
// changed, the head picture replaced (from a file or a snapped face) and further pictures added or
// deleted. A stranger can be added to the library: a face group is chosen
// (KXRepeatVisitorsAddGroupDialog), the person's details are typed, and Save sends the snapshot's
// face as the head picture. Only the device's answers to this dialog's own requests count; on
// success the visitor record takes the new face id and person.
#pragma once

#include "attendance/repeat_visitor_search.h"
#include "widgets/widget_dialog_base.h"

#include <QMap>
#include <QPointer>

class DeviceIteminfo;
class FaceWait;
class KXFaceDevBtn;
class Model_MsgHelper;
class kxPicSelwidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// Chooses the face group a stranger joins: the device's groups (group 0 too) without the strangers'
// ones. OK is only possible when a group is there to choose. Both buttons end the dialog with 1; result()
// says which was pressed: 1 OK, -1 Cancel (also when the dialog was closed otherwise).
class KXRepeatVisitorsAddGroupDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit KXRepeatVisitorsAddGroupDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    qint64 groupId() const;
    int result() const { return m_nResult; }
    QComboBox *groupBox() const { return m_groups; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *okButton() const { return m_ok; }

private:
    QComboBox *m_groups = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_nResult = -1;
};

class KXRepeatVisitorsDetailInfomation : public Widget_DialogBase {
    Q_OBJECT
public:
    // What the device answered is told by the notices.
    explicit KXRepeatVisitorsDetailInfomation(Model_MsgHelper &notices, QWidget *parent = nullptr);
    ~KXRepeatVisitorsDetailInfomation() override;

    // Binds the dialog to the visitor (owned by the caller, who keeps it alive while the dialog is
    // open) and shows it.
    void openInfoPage(RepeatVisitorRecord *visitor, DeviceIteminfo *device);
    // The edit page for a stranger that joins the group (what Add to library does after the group
    // was chosen).
    void startAdding(qint64 groupId);
    bool isAdding() const { return m_adding; }
    // The request last sent.
    QJsonObject lastRequest() const { return m_lastRequest; }

    QLineEdit *channelLine() const { return m_channel; }
    QLineEdit *startLine() const { return m_start; }
    QLineEdit *endLine() const { return m_end; }
    QLineEdit *snapIdLine() const { return m_snapId; }
    QLineEdit *nameLine() const { return m_name; }
    QLineEdit *groupLine() const { return m_group; }
    QLabel *facePicture() const { return m_face; }
    QPushButton *addButton() const { return m_btnAdd; }
    QPushButton *saveButton() const { return m_btnSave; }
    QLineEdit *editName() const { return m_editName; }
    QLineEdit *editAge() const { return m_editAge; }
    QComboBox *editSex() const { return m_editSex; }
    QStackedWidget *pages() const { return m_pages; }
    QLineEdit *scoreLine() const { return m_score; }
    QLineEdit *alarmLine() const { return m_alarm; }
    // The person's fields of the Details page and of the Edit page by record key ("Name", "Job", ...).
    QLineEdit *detailLine(const QString &key) const { return m_detailLines.value(key); }
    QLineEdit *editLine(const QString &key) const { return m_editLines.value(key); }
    KXFaceDevBtn *detailTab() const { return m_detailTab; }
    KXFaceDevBtn *editTab() const { return m_editTab; }
    QPushButton *changeHeadButton() const { return m_btnChangeHead; }
    QLabel *editHeadPicture() const { return m_editHead; }
    kxPicSelwidget *detailStrip() const { return m_detailStrip; }
    kxPicSelwidget *editStrip() const { return m_editStrip; }
    // The picked head picture (Base64 "Image1") becomes the person's; sent with the next Save.
    void setHeadPicture(const QString &image1);
    // The page switches (as the tab buttons do).
    void OnDetailPageClick();
    void OnEditPageClick();

signals:
    void SaveFinshed();

public slots:
    void closeDialogSlot();

private:
    Model_MsgHelper &m_notices;
    // The two pages of the dialog: the details (page 0) and the form that changes them (page 1).
    void buildDetailPage();
    void buildEditPage();
    void OnBtnModifyStrangerClick();
    void OnBtnSaveClick();
    void OnBtnChangeHeadClick();
    void onAddResult(int result, QObject *requester);
    void onReply(const QJsonObject &reply, QObject *requester);
    void requestExtraFaces();
    void showExtraFaces(const QList<QJsonObject> &faces);
    void showSnapInfo();
    void showPersonInfo();
    void modifyPerson();

    QPointer<DeviceIteminfo> m_dev;
    RepeatVisitorRecord *m_visitor = nullptr;
    qint64 m_newGroupId = -1;
    bool m_adding = false;
    QJsonObject m_lastRequest;
    FaceWait *m_wait = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_face = nullptr;
    QLabel *m_scene = nullptr;
    QLabel *m_head = nullptr;
    QLineEdit *m_channel = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QLineEdit *m_snapId = nullptr;
    QLineEdit *m_group = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_age = nullptr;
    QLineEdit *m_sex = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_score = nullptr;
    QLineEdit *m_alarm = nullptr;
    QMap<QString, QLineEdit *> m_detailLines;
    QMap<QString, QLineEdit *> m_editLines;
    KXFaceDevBtn *m_detailTab = nullptr;
    KXFaceDevBtn *m_editTab = nullptr;
    QWidget *m_tabs = nullptr;
    QPushButton *m_btnChangeHead = nullptr;
    kxPicSelwidget *m_detailStrip = nullptr;
    kxPicSelwidget *m_editStrip = nullptr;
    QJsonObject m_person;
    bool m_modifying = false;
    int m_requestSeq = 0;
    void waitForReply();
    void setBodySize(const QSize &size);
    QWidget *m_personPane = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QLabel *m_editHead = nullptr;
    QLineEdit *m_editName = nullptr;
    QLineEdit *m_editAge = nullptr;
    QComboBox *m_editSex = nullptr;
    QLineEdit *m_editPhone = nullptr;
    QLineEdit *m_editRemark = nullptr;
    QPushButton *m_btnSave = nullptr;
};
