// Picks single persons of an AI device's face library for an attendance search: the device's face
// groups at the left (not the strangers' ones), the faces of the current group twenty to a page
// with a name filter, and the picked faces in a strip at the bottom. Ticking a face picks it,
// clearing it (in the grid or in the strip) drops it; the picks survive page and group changes. OK
// hands over exactly the faces the strip shows; Cancel hands over nothing.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class DeviceIteminfo;
class FaceWait;
class Model_MsgHelper;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

class SelAttendancePicDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    static constexpr int kPerPage = 20;

    // A page number out of range is told by the notices.
    SelAttendancePicDialog(Model_MsgHelper &notices, DeviceIteminfo *device, QWidget *parent = nullptr);
    ~SelAttendancePicDialog() override;

    // The picked faces, in picking order (what OK hands over).
    QList<QJsonObject> selectedFaces() const { return m_listSelFaces; }
    int pageCount() const { return (int(m_arrFaceIds.size()) + kPerPage - 1) / kPerPage; }
    // The ids of the page (1-based) as they are requested.
    QJsonArray pageIds(int page) const;

    QListWidget *groupList() const { return m_pListGrp; }
    QListWidget *faceGrid() const { return m_pSearchPic; }
    QListWidget *strip() const { return m_pStrip; }
    QLineEdit *nameEdit() const { return m_pEditName; }
    QLineEdit *pageEdit() const { return m_pEditPage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QPushButton *okButton() const { return m_pBtnOK; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }
    QToolButton *nextButton() const { return m_pBtnNext; }
    QToolButton *prevButton() const { return m_pBtnPrev; }
    bool isWaiting() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Model_MsgHelper &m_notices;
    void requestGroupFaceIds();
    void loadPage();
    void showPage(const QList<QJsonObject> &faces);
    void filterByName();
    void onFaceReply(const QJsonObject &reply, QObject *requester);
    void onGridItemChanged(QListWidgetItem *item);
    void onStripItemChanged(QListWidgetItem *item);
    void pick(const QJsonObject &face);
    void drop(qint64 id);
    void OnPageBtnClick();

    QPointer<DeviceIteminfo> m_pDev;
    QJsonArray m_arrFaceIds;
    QList<qint64> m_listSelIds;
    QList<QJsonObject> m_listSelFaces;
    FaceWait *m_wait = nullptr;
    QListWidget *m_pListGrp = nullptr;
    QLineEdit *m_pEditName = nullptr;
    QListWidget *m_pSearchPic = nullptr;
    QToolButton *m_pBtnFirst = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;
    QListWidget *m_pStrip = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
