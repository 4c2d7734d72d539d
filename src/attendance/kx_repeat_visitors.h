// The repeat-visitor window (page 17): on the left the channels of one AI device ticked in the
// device tree, the time range, the minimum interval, the similarity and optionally face groups; on
// the right the visitors found (a card each, with the face, the name or "Stranger" and how often
// the visitor came), sorted and filtered by a minimum number of appearances, 30 to a page; below,
// the appearances of the visitor clicked, each playable. A visitor's card opens the visitor's
// details (where a stranger can be added to the face library); the ticked visitors' pictures can be
// exported.
#pragma once

#include "app/text_ids.h"
#include "attendance/repeat_visitor_search.h"

#include <QFrame>
#include <QPointer>

class DeviceIteminfo;
class KXRepeatVisitorsTableDelegate;
class KXRepeatVisitorsTableModel;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeView;
class kxTreeModel;
class kxTreeModelProxy;

class KXRepeatVisitors : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPerPage = 30;
    enum SortRule { TimeAscending = 0, TimeDescending = 1, CountAscending = 2, CountDescending = 3 };

    explicit KXRepeatVisitors(QWidget *parent = nullptr);
    ~KXRepeatVisitors() override;

    DeviceIteminfo *selectedDevice() const { return m_pSelectedDev.data(); }
    RepeatVisitorSearch *search() const { return m_search; }
    bool isSearching() const { return m_search->isRunning() || m_fetching; }
    // The visitors shown (filtered by the minimum and sorted), all pages.
    QList<const RepeatVisitorRecord *> shownVisitors() const;
    int pageCount() const;
    // The uuid of the card at position i of the page (0 when none).
    qint64 cardUuid(int i) const;

    QTreeView *treeView() const { return m_pDeviceTree; }
    QListWidget *grid() const { return m_pWidPic; }
    QListWidget *groupList() const { return m_groupList; }
    QTableView *appearanceTable() const { return m_pSnapInfoTable; }
    QDateTimeEdit *startEdit() const { return m_pDateStart; }
    QDateTimeEdit *endEdit() const { return m_pDateEnd; }
    // The player window of the appearance last played (null when none is open).
    QWidget *playerWindow() const { return m_player.data(); }

    // The visitor's appearances in the table (what a click on its card does).
    void OnPicClickRsp(qint64 uuid);
    // The visitor's details (what a double click on its card does).
    void OnOpenInfoPageReq(qint64 uuid);
    // Sorts by the rule (the sort box's order).
    static void sortVisitors(QList<const RepeatVisitorRecord *> &list, int rule);
    // Plays the appearance of the row; false when nothing plays.
    bool OnPlayVideo(int row);

signals:
    void closeDialog();

private:
    void buildForm();
    void setDevice(DeviceIteminfo *device);
    void OnSearchClick();
    void onSearchEnded(Text::Id textId, bool failed);
    void showCurrentPage();
    void OnPageBtnClick();
    void OnOccurrencesChanged();
    void showGroupPopup();
    void onGroupsChanged();
    void OnExportClick();
    void onFaceReply(const QJsonObject &reply, QObject *requester);
    void fetchNextAppearances();
    void setControlsEnabled(bool inputs, bool paging);
    void keyPressEvent(QKeyEvent *event) override;
    void notice(Text::Id textId);

    QPointer<DeviceIteminfo> m_pSelectedDev;
    RepeatVisitorSearch *m_search = nullptr;
    kxTreeModel *m_pTreeModel = nullptr;
    kxTreeModelProxy *m_pProxy = nullptr;
    KXRepeatVisitorsTableModel *m_pTableModel = nullptr;
    KXRepeatVisitorsTableDelegate *m_pTableDelegate = nullptr;
    QList<qint64> m_GroupIds;
    int m_MinOccurrences = 1;
    // Appearances of the clicked visitor, fetched 30 at a time.
    QList<qint64> m_ClickUUIds;
    int m_nRequested = 0;
    QList<QJsonObject> m_PersonSnaps;
    bool m_fetching = false;
    // Pictures of the ticked visitors for the export.
    QList<qint64> m_exportUuids;
    int m_exportRequested = 0;
    QList<QJsonObject> m_exportSnaps;
    QPointer<QWidget> m_player;

    QLineEdit *m_FilterEdit = nullptr;
    QTreeView *m_pDeviceTree = nullptr;
    QDateTimeEdit *m_pDateStart = nullptr;
    QDateTimeEdit *m_pDateEnd = nullptr;
    QLineEdit *m_pLineInterval = nullptr;
    QLineEdit *m_pLineSimilarity = nullptr;
    QPushButton *m_pBtnGroup = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QLabel *m_pDevname = nullptr;
    QComboBox *m_pComboBox = nullptr;
    QLineEdit *m_pLineOccurrences = nullptr;
    QToolButton *m_pBtnBackup = nullptr;
    QListWidget *m_pWidPic = nullptr;
    QCheckBox *m_pCheckAll = nullptr;
    QToolButton *m_pBtnFirst = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;
    QTableView *m_pSnapInfoTable = nullptr;
    QLabel *m_pStatus = nullptr;
    QFrame *m_groupPopup = nullptr;
    QListWidget *m_groupList = nullptr;
};
