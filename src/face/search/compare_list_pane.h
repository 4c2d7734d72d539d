// The compare list pane of the face search page: the pictures a compare search looks for (from
// files, from the faces the devices snapped or keep, from the faces of whole face groups, or from
// picked results), eight to a page with their own paging, and their registration with the devices
// ("AI_addCompareFaces") that must hold them before they search with them. The page owns one and
// hands it the ticked channels and the device of the tab shown; the pane asks the page to compare
// with pictures the device has taken. GUI thread only.
#pragma once

#include "face/search/face_compare_list.h"
#include "face/search/group_widget.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

#include <functional>

class DeviceIteminfo;
class FaceOperateObj;
class FaceWait;
class KXComparePicWidget;
class Model_MsgHelper;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

class CompareListPane : public QObject {
    Q_OBJECT
public:
    using TickedChannels = QList<QPair<DeviceIteminfo *, QList<int>>>;
    // The pane's widgets are built under parent; page is the face search page (the dialogs' parent),
    // wait its waiting plate, notices what tells the person what could not be done. tickedChannels tells the
    // channels ticked in the page's tree by device, shownDevice the device of the result tab shown (null
    // without one).
    CompareListPane(QWidget *page, QWidget *parent, FaceWait *wait, Model_MsgHelper &notices,
                    std::function<TickedChannels()> tickedChannels,
                    std::function<DeviceIteminfo *()> shownDevice);

    // The "from face groups" button and the frame of the pictures with their paging.
    QPushButton *groupButton() const { return m_groupBtn; }
    QFrame *frame() const { return m_frame; }
    KXComparePicWidget *grid() const { return m_comparePic; }
    const FaceCompareList &list() const { return m_compare; }

    // The compare record of a picked picture (a file's, a snapped face's or a library face's).
    static QJsonObject comparePicture(const QJsonObject &picked);
    // Takes picture files into the list: at most 30 readable pictures of at most 8 MB, each sent as
    // a JPEG. A wrong choice adds nothing and tells why; false then.
    bool addLocalFacePics(const QStringList &files, int maxPictures);
    // Picked results join the list ticked and go to the device; once it has taken them (or when it
    // could not be asked) the page compares with them alone (compareRequested).
    void addPickedHits(const QList<QJsonObject> &hits, DeviceIteminfo *device);
    void addPictures();
    void removeChecked();
    void addFacesByGroups();
    // Shows the page of the page field, asking for the pictures still missing.
    void showTypedPage();
    // One of the first, previous, next and last buttons of the pictures' paging.
    void pageButtonClicked(QObject *button);

signals:
    // A compare search with these compare list entries alone.
    void compareRequested(const QList<qint64> &keys);

private:
    void showComparePage(int page);
    void onCompareReply(const QJsonObject &reply, QObject *requester);
    void requestComparePicsById(const QList<qint64> &ids);
    QList<DeviceIteminfo *> tickedDevices() const;
    // Gives compare list pictures to the devices; false when none took the request.
    bool registerCompareFaces(const QList<qint64> &keys, const QList<DeviceIteminfo *> &devices,
                              const QString &msgId);
    void onCompareFacesAdded(quint64 serial, const QJsonObject &data);
    // A request of the pane the device never answered (time-out, logout): a registration's pictures
    // count as not sent; the wait for the face groups, the group's faces or their pictures ends.
    void onFaceRequestEnded(quint64 serial, const QString &msgType, const QString &msgId, QObject *requester);
    // A registration the device never answered: its pictures count as not sent.
    void onRequestEnded(quint64 serial);
    // Follows the replies and ended requests of a device's face request object (once).
    void follow(FaceOperateObj *faces);
    // Forgets registrations of devices that went; stops the wait once none is left.
    void settleWait();

    QWidget *m_page;
    FaceWait *m_wait;
    Model_MsgHelper &m_notices;
    std::function<TickedChannels()> m_tickedChannels;
    std::function<DeviceIteminfo *()> m_shownDevice;
    QPushButton *m_groupBtn = nullptr;
    QFrame *m_frame = nullptr;
    QCheckBox *m_chkAll = nullptr;
    QToolButton *m_addBtn = nullptr;
    QToolButton *m_delBtn = nullptr;
    KXComparePicWidget *m_comparePic = nullptr;
    QToolButton *m_first2 = nullptr;
    QToolButton *m_prev2 = nullptr;
    QToolButton *m_next2 = nullptr;
    QToolButton *m_last2 = nullptr;
    QLineEdit *m_linePage = nullptr;
    QLabel *m_labPage2 = nullptr;
    FaceCompareList m_compare;
    GroupWidget::Selection m_devGroups;
    // Compare pictures sent and not answered yet, by the serial of their request.
    struct PendingCompare {
        qint64 deviceId = 0;
        QList<qint64> keys;
        bool updatesList = false;
        QString msgId;
    };
    QHash<quint64, PendingCompare> m_pendingCompare;
    qint64 m_grpDev = 0;
    // Devices asked for their face groups before the chooser opens.
    QSet<qint64> m_groupAnswers;
    bool m_groupsAsked = false;
};
