// The attendance page (page 16): ticks channels of one AI device in the tree, chooses the persons
// by face group, sets the date range, working weekdays and duty times, and searches the device's
// snapshots of those persons. The table shows per person and date whether the person was on time,
// late, left early or absent; a row click shows the person's days as time lines, a click on a
// snapshot there plays its recording, the details button opens the day-by-day detail dialog, and
// the table is exported as a workbook. GUI thread only.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "attendance/kx_attendance_table_model.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>

#include "device/device_iteminfo.h"
class FaceOperateObj;
class kxChannelData;
class KXFacePlaybackWidget;
class KXFaceDevBtn;
class SSToolButton;
class FaceOption;
class KXAttendanceScroll;
class KXAttendanceTableDelegate;
class QCheckBox;
class KXXPComboBox;
class QLabel;
class QAction;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTimeEdit;
class QTimer;
class QToolButton;
class QTreeView;
class kxAttendanceCompareWidget;
class kxChannelData;
class kxTreeModel;
class kxTreeModelProxy;

class Model_MsgHelper;

class KXAttendance : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCardsPerPage = 6;
    static constexpr int kWaitMs = 60000;
    static constexpr int kBatch = 30;

    // Marks persons' channels in the context's tree and tells its notices.
    explicit KXAttendance(const AppContext &context, QWidget *parent = nullptr);
    ~KXAttendance() override;

    DeviceIteminfo *currentDevice() const { return m_pCurrentDev; }
    bool isSearching() const { return m_searching; }
    bool isWaiting() const { return m_searching || m_waitingFaces; }
    // The requests the page sent last (the search, for tests and the log).
    QJsonObject lastSearchRequest() const { return m_lastSearch; }
    int pageCount() const;
    // The snapshots of the last search as the device sent them.
    const QList<QJsonObject> &snapshots() const { return m_snapshots; }
    // Plays the recording of a snapshot of the current device in the small player; false (with a
    // notice) when the user may not play it back.
    bool playRecord(int channelNumber, const QDateTime &start, const QDateTime &end);
    // The small player, and the large one its full-screen button opened (null when none is open).
    KXFacePlaybackWidget *player() const { return m_pVideo; }
    QWidget *playerWindow() const { return m_player; }
    // The small player plays or looks for the recording: a search and a row click wait for its stop.
    bool isPlaying() const;

    QTreeView *treeView() const { return m_treeView; }
    QTableView *tableView() const { return m_tableView; }
    FaceOption *options() const { return m_pOption; }
    kxAttendanceCompareWidget *cards() const { return m_pComparePic; }
    QWidget *groupPopup() const { return m_groupPopup; }
    bool isPersonMode() const { return !m_chosenPersons.isEmpty(); }
    KXAttendanceScroll *chart() const { return m_pChart; }
    QListWidget *groupList() const { return m_groupList; }
    QPushButton *groupRefreshButton() const { return m_pBtnUpdateGroup; }
    QLabel *groupStatusLabel() const { return m_groupStatus; }

public slots:
    void openTimeConfig();
    void JudgeGroupOrPerson();
    void OnBtnSearchReq();
    void OnBtnExportClick();
    void OnBtnRefreshClick();
    void openDetail(int row);
    void OnTableClicked(const QModelIndex &index);
    void OnReadyPlay(const KXAttendanceObj::HumanType &record);
    void OnFullScreenRsp();
    void OnPageBtnClick();
    void OnDelBtnClick();
    // The ticked tiles: the select-all box shows none, some or all, and Delete needs one.
    void setSelAllChkBoxStatus(int state);
    // The refresh button of the group list: the device's groups are asked for again.
    void OnupdateGroup();
    // The device's groups arrived: the list of the current device is filled again, unticked.
    void OnupdateAlarmGrpReq(qulonglong deviceId);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // An open pop-up follows the result frame's left edge when the page's columns change (a channel
    // name arriving widens the tree's column while the group list is open).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    // The left column (the tree, the person choice and its cards, the search) and the right one
    // (the duty times, the table, the legend, the player and the time lines), both this page's.
    QFrame *buildChoiceColumn();
    QFrame *buildResultColumn();
    void setAttendanceDevice(DeviceIteminfo *device);
    void showDayColumns(int days);
    void followDevice(DeviceIteminfo *device);
    void onFaceReply(const QJsonObject &reply, QObject *requester);
    // Whether a device is chosen (and, with groups true, has face groups); the person is told otherwise.
    bool faceDeviceChosen(bool groups);
    // The place of the options and group pop-ups: left of the result frame, bottom of the
    // date-range button less the options pop-up's height (global).
    QPoint popupPoint() const;
    // The playback right of the channel to play; the person is told when it is missing.
    bool mayPlay(int channelNumber);
    // The device tree's item of the current device's channel (null when the tree does not hold it).
    kxChannelData *treeChannel(int channelNumber) const;
    // Person mode: the picked persons' count becomes the pager, page 1 shown.
    void faceIDToPersen();
    void showGroupPopup();
    void fillGroupList();
    // Single persons picked in the person picker become the cards.
    void pickPersons();
    void onGroupItemChanged();
    // No person cards, no face ids, an empty pager.
    void clearPersons();
    void requestGroupFaceIds(const QJsonArray &groupIds);
    void loadCurrentPage();
    void updatePager();
    void fetchNextBatch();
    void finishSearch();
    void failSearch(bool tell);
    // A face reply of the device that failed outright ("status": "fail").
    void onDeviceFail(const QJsonObject &reply);
    void setBusy(bool busy);
    // While a search runs or the persons' cards load, a change of the choice is refused and the
    // person is told why nothing happened; true when refused. With cardsToo false only a running
    // search refuses (the next page may be asked for while one is loading).
    bool refusedWhileBusy(bool cardsToo = true);
    void notice(Text::Id textId);

    // Handed on to the full-screen player it opens.
    AppContext m_context;
    Model_MsgHelper &m_notices;
    kxTreeModel *m_pTreeModel = nullptr;
    kxTreeModelProxy *m_pProxy = nullptr;
    KXAttendanceTableModel *m_pTableModel = nullptr;
    KXAttendanceTableDelegate *m_pTableDelegate = nullptr;
    QPointer<DeviceIteminfo> m_pCurrentDev;
    QPointer<DeviceIteminfo> m_pSelectedDev;
    // The name of the device the tree reported last, and whether the last report named another
    // device than the one before (a device edited or removed is a new object: names tell).
    QString m_lastDevName;
    bool m_bDevChanged = false;
    QSet<FaceOperateObj *> m_followed;
    QMetaObject::Connection m_failConnection;

    // Person choice: the face ids of the ticked groups and the records of the current card page.
    QJsonArray m_faceIds;
    QList<QJsonObject> m_pageFaces;
    // Person mode (while not empty): the picked records, paged here without asking the device.
    QList<QJsonObject> m_chosenPersons;
    QList<QJsonObject> m_searchPersons;
    int m_nTotal = 0;
    bool m_waitingFaces = false;

    // The search under way: m_searching while the person waits for it (its one time-out ends the
    // wait), m_searchOpen until its last reply (what arrives after the time-out still counts).
    bool m_searching = false;
    bool m_searchOpen = false;
    int m_total = 0;
    int m_fetched = 0;
    QList<QJsonObject> m_snapshots;
    QJsonObject m_lastSearch;
    QTimer *m_pWaitTimer = nullptr;
    QTimer *m_pSearchTimer = nullptr;

    FaceOption *m_pOption = nullptr;
    QFrame *m_groupPopup = nullptr;
    QListWidget *m_groupList = nullptr;
    QLabel *m_groupStatus = nullptr;
    QPushButton *m_pBtnUpdateGroup = nullptr;
    // The check state of the group row under the press, -1 when none.
    int m_pressedGroupState = -1;
    QLineEdit *m_FilterEdit = nullptr;
    // The magnifier at the end of the filter box.
    QAction *m_pFilterAction = nullptr;
    QTreeView *m_treeView = nullptr;
    KXXPComboBox *m_pComBoxGroup = nullptr;
    QPushButton *m_pBtnSelGroup = nullptr;
    QPushButton *m_pBtnPopUpTime = nullptr;
    kxAttendanceCompareWidget *m_pComparePic = nullptr;
    QToolButton *m_pBtnFirst = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QCheckBox *m_pCheckAll = nullptr;
    QLineEdit *m_pEditSimilarity = nullptr;
    SSToolButton *m_pBtnDeleteSel = nullptr;
    // Kept hidden: the page has no colour settings.
    SSToolButton *m_pBtnConfig = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    KXFaceDevBtn *m_pWidDevName = nullptr;
    QTimeEdit *m_onTime = nullptr;
    QTimeEdit *m_offTime = nullptr;
    // The duty times the results are judged by, in ms since midnight: the times shown at the start,
    // then those the refresh button took (a time changed in the boxes counts from its refresh).
    int m_onDutyMs = -1;
    int m_offDutyMs = -1;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnExport = nullptr;
    QLabel *m_pStatus = nullptr;
    QTableView *m_tableView = nullptr;
    KXAttendanceScroll *m_pChart = nullptr;
    KXFacePlaybackWidget *m_pVideo = nullptr;
    // The span played last in the small player; its full-screen button opens the same.
    int m_playChannel = -1;
    QDateTime m_playStart;
    QDateTime m_playEnd;
    // Where the record window goes once it plays: the small player's time of day in ms, -1 none.
    int m_fullScreenSeek = -1;
    QPointer<QWidget> m_player;
};
