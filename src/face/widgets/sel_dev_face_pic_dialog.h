// The device face picture picker: one AI device at a time, its snapped faces of a time range on
// chosen channels, or the faces stored in one of its face groups, thirty to a page. Checked
// pictures gather in a strip at the bottom; the caller takes the strip's checked pictures when the
// picker is accepted. It asks the device through the device's own face request object and acts
// only on the replies to its own requests of the device shown.
#pragma once

#include "device/device_iteminfo.h"
#include "widgets/waiting_dialog.h"
#include "widgets/widget_dialog_base.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>

class FacePickGrid;
class KxDateTimeEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class SelChannelWidget;
class WaitingDialog;

class SelDevFacePicDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kWaitMs = 15000;
    static constexpr int kMaxResults = 200000;
    // Node kinds of the tree (item data role Qt::UserRole).
    enum NodeKind { DeviceNode = 0, SnappedNode = 1, GroupNode = 2 };

    explicit SelDevFacePicDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~SelDevFacePicDialog() override;

    // Appends the records of the strip's checked pictures.
    void selectedPictures(QList<QJsonObject> &pictures) const;

    DeviceIteminfo *device() const { return m_device.data(); }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_page; }
    bool isWaiting() const { return m_wait != nullptr; }
    QTreeWidget *tree() const { return m_tree; }
    FacePickGrid *resultGrid() const { return m_pSearchPic; }
    FacePickGrid *strip() const { return m_strip; }
    SelChannelWidget *channelPopup() const { return m_channels; }
    // The tree node of a device's snapped faces or of one of its groups; null when not shown.
    QTreeWidgetItem *nodeOf(qint64 deviceId, int kind, qint64 groupId = 0) const;

public slots:
    void OnSearchBtnClick();
    void OnPageBtnClick();
    void OnPrevDayBtnClick();
    void OnNextDayBtnClick();
    void OnNameEditTextChange(const QString &text);
    void doTreeItemClicked(QTreeWidgetItem *item);
    void selPicObjSlot(int flag, const QJsonObject &record);
    void startWaitForDialg();
    void stopWaitForDialg();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The bar of the snapped-face search, the pager under the result grid, and the chosen pictures
    // at the foot of the dialog with their buttons.
    QWidget *buildCapturePage();
    QFrame *buildPageFrame();
    void buildChosenStrip(QVBoxLayout *root);
    void buildTree();
    void addGroupNodes(QTreeWidgetItem *node, DeviceIteminfo *device);
    void setCurrentDevice(DeviceIteminfo *device);
    bool send(const QString &msgType, QJsonObject data);
    void searchGroup(qint64 groupId);
    bool requestPage(int page);
    void onReply(const QJsonObject &reply, QObject *requester);
    void setTotal(int total);
    void showPage(const QList<QJsonObject> &records);

    QPointer<DeviceIteminfo> m_device;
    int m_nodeKind = -1;
    qint64 m_groupId = 0;
    QJsonArray m_groupFaceIds;
    int m_total = 0;
    int m_pageCount = 0;
    int m_page = 0;

    QTreeWidget *m_tree;
    QStackedWidget *m_pRightStack;
    QLineEdit *m_pEditName;
    KxDateTimeEdit *m_pDateStart;
    KxDateTimeEdit *m_pDateEnd;
    QPushButton *m_pBtnSearch;
    QToolButton *m_pBtnPrevDay;
    QComboBox *m_pComDay;
    QToolButton *m_pBtnNextDay;
    QPushButton *m_pBtnChannels;
    FacePickGrid *m_pSearchPic;
    QCheckBox *m_pChkAll;
    QToolButton *m_pBtnFirst;
    QToolButton *m_pBtnPrev;
    QLineEdit *m_pEditPage;
    QLabel *m_pLabPage;
    QToolButton *m_pBtnNext;
    QToolButton *m_pBtnLast;
    QCheckBox *m_pChkSelAll;
    QPushButton *m_pBtnCancel;
    QPushButton *m_pBtnOK;
    FacePickGrid *m_strip;
    SelChannelWidget *m_channels;
    QTimer m_waitTimer;
    QPointer<WaitingDialog> m_wait;
};
