// The repeat-visitor window (page 17): on the left the channels of one AI device ticked in the
// device tree, the time range, the minimum interval, the similarity and optionally face groups; on
// the right the visitors found (a card each, with the face, the name or "Stranger" and how often
// the visitor came), sorted and filtered by a minimum number of appearances, 30 to a page; below,
// the appearances of the visitor clicked, each playable in the small player beside them (which
// opens a large player on request). A double click on a card shows the detail view: the snapshot
// of every appearance of that visitor, 30 to a page, a click playing it. The info mark of a card
// opens the visitor's details (where a stranger can be added to the face library); the ticked
// visitors' (or, in the detail view, the ticked snapshots') pictures can be exported.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"
#include "attendance/repeat_visitor_search.h"

#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QPointer>

class QTimer;

class DeviceIteminfo;
class KXAttributesWidget;
class KXFacePlaybackWidget;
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
class QStackedWidget;
class QTableView;
class QToolButton;
class QTreeView;
class kxTreeModel;
class kxTreeModelProxy;

class Model_MsgHelper;

class KXRepeatVisitors : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPerPage = 30;
    enum SortRule { TimeAscending = 0, TimeDescending = 1, CountAscending = 2, CountDescending = 3 };

    // Marks persons' channels in the context's tree and tells its notices.
    explicit KXRepeatVisitors(const AppContext &context, QWidget *parent = nullptr);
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
    QListWidget *detailGrid() const { return m_pDetail; }
    QStackedWidget *views() const { return m_PicWidget; }
    QToolButton *exitButton() const { return m_pBtnExit; }
    QLineEdit *pageLine() const { return m_pLinePage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    KXFacePlaybackWidget *player() const { return m_pVideo; }
    bool isDetailShown() const { return m_bDetailShow; }
    // The snapshots of the detail page shown (received), and the uuid of the appearance last played.
    const QList<QJsonObject> &detailSnapshots() const { return m_DetailInfo; }
    qint64 playedUuid() const { return m_PlayUUId; }
    // Where a card's info mark lies in the card's rectangle.
    static QRect infoMarkRect(const QRect &card);
    QListWidget *groupList() const { return m_groupList; }
    KXAttributesWidget *attributesPopup() const { return m_pAttributes; }
    QTableView *appearanceTable() const { return m_pSnapInfoTable; }
    QDateTimeEdit *startEdit() const { return m_pDateStart; }
    QDateTimeEdit *endEdit() const { return m_pDateEnd; }
    // The large player opened from the small one (null when none is open).
    QWidget *fullScreenWindow() const { return m_fullScreen.data(); }

    // The visitor's appearances in the table (what a click on its card does).
    void OnPicClickRsp(qint64 uuid);
    // The visitor's details (what the info mark of its card does).
    void OnOpenInfoPageReq(qint64 uuid);
    // The detail view of the visitor (what a double click on its card does), and back.
    void OnPicDoubleClickReq(qint64 uuid);
    void OnExitClick();
    // Plays the appearance of a detail snapshot when the appearance table lists it.
    void OnDetailPicClickRsp(qint64 uuid);
    // The large player, going on from where the small one stands.
    void OnFullScreenRsp();
    // Sorts by the rule (the sort box's order).
    static void sortVisitors(QList<const RepeatVisitorRecord *> &list, int rule);
    // Plays the appearance of the row; false when nothing plays.
    bool OnPlayVideo(int row);

signals:
    void closeDialog();

private:
    static constexpr int kExportWaitMs = 60000;
    // Asks for the next batch of the export's pictures; a request that cannot be sent ends it.
    void requestExportBatch();
    // Shows the export dialog with the pictures that arrived; failed when a batch failed or did not
    // come. The pictures that did not arrive are reported, as nothing arrived is.
    void finishExportFetch(bool failed);
    void buildForm();
    // The left column (the tree and the search inputs) and the right one (the result controls,
    // the visitor grid with its pager, the appearances and the small player), both this window's.
    QFrame *buildSearchColumn();
    QFrame *buildResultColumn();
    void setDevice(DeviceIteminfo *device);
    void OnSearchClick();
    void onSearchEnded(Text::Id textId, bool failed);
    // Fills the cards of the current page; keepUnchanged leaves cards that would come out the same
    // as they are (the search's progress: most passes change nothing the page shows).
    void showCurrentPage(bool keepUnchanged = false);
    void OnPageBtnClick();
    void OnOccurrencesChanged();
    void showGroupPopup();
    void onGroupsChanged();
    void OnExportClick();
    void onFaceReply(const QJsonObject &reply, QObject *requester);
    void fetchNextAppearances();
    void requestDetailPage();
    void showDetailPage(const QList<QJsonObject> &snapshots);
    int detailPageCount() const;
    void setControlsEnabled(bool inputs, bool paging);
    void keyPressEvent(QKeyEvent *event) override;
    void notice(Text::Id textId);

    QPointer<DeviceIteminfo> m_pSelectedDev;
    RepeatVisitorSearch *m_search = nullptr;
    // The pictures of the cards on the page shown, by visitor: while a search runs the page is
    // drawn again after every visitor found, and mostly shows the same visitors.
    QHash<qint64, QIcon> m_cardIcons;
    // What each card of the page shows (uuid, name, count, picture or not), in order.
    QStringList m_shownCards;
    AppContext m_context;  // handed to the face player it makes
    Model_MsgHelper &m_notices;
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
    // While the export's pictures are fetched; the wait for each batch ends after kExportWaitMs.
    bool m_exporting = false;
    QTimer *m_exportTimer = nullptr;
    // The detail view: the visitor's appearances, the page shown, the grid's page kept meanwhile.
    bool m_bDetailShow = false;
    int m_nSavePage = -1;
    int m_nSavePageCount = -1;
    QList<qint64> m_DoubleClickedUUIds;
    int m_Doubletotal = -1;
    QList<QJsonObject> m_DetailInfo;
    bool m_detailRequested = false;
    // Serials of the requests whose replies the appearances, the detail page and the export wait
    // for: a reply to an earlier click or page is never taken for the current one.
    quint64 m_appearanceSerial = 0;
    quint64 m_detailSerial = 0;
    quint64 m_exportSerial = 0;
    // The appearance last played in the small player.
    qint64 m_PlayUUId = -1;
    QDateTime m_PlayStart;
    QDateTime m_PlayEnd;
    int m_PlayChannel = -1;
    QPointer<QWidget> m_fullScreen;
    // A card's info mark was released over: the click that follows is not a card click.
    qint64 m_infoUuid = 0;

    QLineEdit *m_FilterEdit = nullptr;
    QTreeView *m_pDeviceTree = nullptr;
    QDateTimeEdit *m_pDateStart = nullptr;
    QDateTimeEdit *m_pDateEnd = nullptr;
    QLineEdit *m_pLineInterval = nullptr;
    QLineEdit *m_pLineSimilarity = nullptr;
    QPushButton *m_pBtnGroup = nullptr;
    QPushButton *m_pBtnAttributes = nullptr;
    KXAttributesWidget *m_pAttributes = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QLabel *m_pDevname = nullptr;
    QComboBox *m_pComboBox = nullptr;
    QLineEdit *m_pLineOccurrences = nullptr;
    QToolButton *m_pBtnBackup = nullptr;
    QStackedWidget *m_PicWidget = nullptr;
    QListWidget *m_pWidPic = nullptr;
    QListWidget *m_pDetail = nullptr;
    QToolButton *m_pBtnExit = nullptr;
    KXFacePlaybackWidget *m_pVideo = nullptr;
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
