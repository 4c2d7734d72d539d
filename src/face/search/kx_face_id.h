// The face search page: the snapshots that AI devices keep, searched by channel and time span. In
// face mode (page 5) the snapped faces, filtered by face attributes or compared with the pictures
// of the compare list (files, faces of the devices' face groups, picked results); in object mode
// (page 14) the snapped humans and vehicles. The left panel ticks channels of the face-capable
// devices; a search goes to each device with ticked channels (only its own channels), and each such
// device gets a tab above the result grid. Results show thirty to a page, oldest or newest first; a
// click on a result shows it large with its details, and its player plays the recording around it.
// Built for one device (the device page stack), the page offers only that device and a way back.
#pragma once

#include "app/app_context.h"
#include "face/search/compare_list_pane.h"
#include "face/search/face_compare_list.h"
#include "face/search/face_snapshot_search.h"
#include "face/search/group_widget.h"
#include "face/strip/kx_face_playback_widget.h"

#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <memory>

class DeviceIteminfo;
class KXAttributesWidget;
class KXComparePicWidget;
class KXSearchPicWidget;
class KxDateTimeEdit;
class FaceWait;
class QAction;
class QCheckBox;
class QListWidgetItem;
class QMenu;
class SelChannelWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class KXFaceID : public QFrame {
    Q_OBJECT
public:
    // Most pictures taken from files at once.
    static constexpr int kMaxLocalPictures = 30;

    // The context's tree tells of devices taken out; its notices, log and tree go to the players.
    explicit KXFaceID(const AppContext &context, QWidget *parent = nullptr);
    // A page of one device (the device page stack): only that device's channels are offered.
    KXFaceID(const AppContext &context, DeviceIteminfo *device, QWidget *parent = nullptr);
    ~KXFaceID() override;

    // true: snapped faces; false: snapped humans and vehicles.
    void setSearchMode(bool faceMode);
    bool isFaceMode() const { return m_faceMode; }
    qint64 fixedDevice() const { return m_fixedDevice; }

    // The search shown (of the selected device tab); null without one.
    FaceSnapshotSearch *currentSearch() const;
    QTreeWidget *channelTree() const { return m_tree; }
    QLineEdit *filterEdit() const { return m_filterEdit; }
    QPushButton *channelsButton() const { return m_channelsBtn; }
    QMenu *deviceMenu() const { return m_devMenu; }
    SelChannelWidget *channelPicker() const { return m_selChannel; }
    KXSearchPicWidget *resultGrid() const { return m_grid; }
    KXAttributesWidget *attributes() const { return m_attributes; }
    KXComparePicWidget *compareGrid() const { return m_comparePane->grid(); }
    const FaceCompareList &compareList() const { return m_comparePane->list(); }
    QTabBar *deviceTabs() const { return m_tabs; }
    KxDateTimeEdit *startEdit() const { return m_start; }
    KxDateTimeEdit *endEdit() const { return m_end; }
    // The 1-based page number shown and "/<pages>".
    QString pageText() const;
    QString pageCountText() const;
    QJsonObject pickedRecord() const { return m_picked; }
    // The waiting plate is up: a search or a page was asked for and has not arrived yet.
    bool isWaiting() const;
    KXFacePlaybackWidget *hitPlayer() const { return m_player; }
    // The full-screen player of the picked hit while one is open, else null.
    KXFacePlaybackWidget *fullScreenPlayer() const { return m_fullScreenPlayer; }
    QDialog *fullScreenWindow() const { return m_fullScreen; }

    // The object classes of the object search for the boxes and the detection kind (0, 1, 2):
    // human first.
    static QJsonArray objectTypes(bool human, bool vehicle, int detectKind);
    // The text of an object class on the detail pane; a single space for an unknown class.
    static QString objectTypeText(int type);
    // The similarity of a hit as shown: "85%", "85.5%".
    static QString similarityText(double similarity);

    // The compare record of a picked picture (a file's, a snapped face's or a library face's).
    static QJsonObject comparePicture(const QJsonObject &picked)
    {
        return CompareListPane::comparePicture(picked);
    }
    // Takes picture files into the compare list: at most 30 readable pictures of at most 8 MB,
    // each sent as a JPEG. A wrong choice adds nothing and tells why; false then.
    bool addLocalFacePics(const QStringList &files)
    {
        return m_comparePane->addLocalFacePics(files, kMaxLocalPictures);
    }

signals:
    void goBackMainWidget();

public slots:
    // Rebuilds the channel tree (a device logged in or out).
    void reloadDevices();
    void OnSearchBtnClick();
    void OnHVSearchBtnClick();
    void OnPageBtnClick();
    void OnSortComboBoxChanged(int index);
    void picClickRsp(const QVariant &uuid);
    void OnAttributesClick();
    // The ticked results' pictures into files.
    void exportCheckedResults();
    // The compare list (CompareListPane): pictures in and out, its paging and face groups.
    void OnAddBtnClick() { m_comparePane->addPictures(); }
    void OnDelBtnClick() { m_comparePane->removeChecked(); }
    void OnMCompareBtnClick();
    void OnFacePicPageBtnClick() { m_comparePane->pageButtonClicked(sender()); }
    // Faces of whole face groups of a device into the compare list.
    void addFacesByGroups() { m_comparePane->addFacesByGroups(); }
    // Shows the compare page of the page field, asking for the pictures still missing.
    void getPicReq() { m_comparePane->showTypedPage(); }
    // The picked hit's recording in a large window of its own, from where the small player stood.
    void OnFullScreenRsp();
    // Shows only the devices and channels whose names match the filter text (wildcards, any case).
    void SearchFilter();
    // The devices of the ticked channels, each opening the channel pop-up of its channels.
    void showDeviceMenu();
    void onDeviceMenuTriggered(QAction *action);
    // A row of the channel pop-up clicked: the device's ticked channels follow the pop-up.
    void checkChannelSlot(QListWidgetItem *item);
    // Closes a device tab: its search stops, its channels are unticked, a neighbour takes over.
    void closeTabRespond(int index);
    // Compares the searched span with the face of one result (the compare list stays as it is).
    void QuickCompareRsp(const QVariant &uuid);
    // Another detection kind of the object search: the tabs of the old kind's results close.
    void OnswitchSearchType();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void buildLeftPanel(QWidget *panel);
    QWidget *buildComparePane(QWidget *parent);
    QWidget *buildObjectPane(QWidget *parent);
    void buildDetails(QWidget *panel);
    void watchDevices();
    // The ticked channels by device, in the tree's order.
    QList<QPair<DeviceIteminfo *, QList<int>>> tickedChannels() const;
    void startSearches(FaceSnapshotSearch::Filter filter, FaceSnapshotSearch::Kind kind);
    void showSearch(FaceSnapshotSearch *search);
    // The tab of a device's search, -1 when it has none.
    int tabOfDevice(qint64 deviceId) const;
    void updatePaging();
    void clearDetails();
    void goToPage(int page);
    void showPage();
    // A compare search with these compare list entries alone.
    void compareWith(const QList<qint64> &keys);

    bool m_faceMode = true;
    AppContext m_context;
    qint64 m_fixedDevice = 0;
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_filterEdit = nullptr;
    QAction *m_filterAction = nullptr;
    QPushButton *m_channelsBtn = nullptr;
    QMenu *m_devMenu = nullptr;
    SelChannelWidget *m_selChannel = nullptr;
    bool m_fillingPicker = false;
    // The devices of the ticked channels, in the tree's order (the device menu).
    QList<QPointer<DeviceIteminfo>> m_menuDevices;
    KxDateTimeEdit *m_start = nullptr;
    KxDateTimeEdit *m_end = nullptr;
    QStackedWidget *m_searchStack = nullptr;
    QPushButton *m_attributesBtn = nullptr;
    QPushButton *m_searchBtn = nullptr;
    QSlider *m_slider = nullptr;
    QLineEdit *m_similarityEdit = nullptr;
    KXAttributesWidget *m_attributes = nullptr;
    std::unique_ptr<CompareListPane> m_comparePane;
    // Object search.
    QCheckBox *m_chkHuman = nullptr;
    QCheckBox *m_chkVehicle = nullptr;
    QRadioButton *m_radioPD = nullptr;
    QRadioButton *m_radioPID = nullptr;
    QRadioButton *m_radioLCD = nullptr;
    QPushButton *m_searchHVBtn = nullptr;
    // 0 PD, 1 PID, 2 LCD.
    int m_detectType = 0;
    // Results.
    QTabBar *m_tabs = nullptr;
    // The device whose results are shown (0: none).
    qint64 m_shownDevice = 0;
    QComboBox *m_sort = nullptr;
    QPushButton *m_mCompareBtn = nullptr;
    QToolButton *m_backupBtn = nullptr;
    QCheckBox *m_chkAllEx = nullptr;
    KXSearchPicWidget *m_grid = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QLineEdit *m_pageEdit = nullptr;
    QLabel *m_pageLabel = nullptr;
    // Hit details: the face pane and the object pane.
    QStackedWidget *m_infoStack = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_objectPicture = nullptr;
    KXFacePlaybackWidget *m_player = nullptr;
    QLineEdit *m_devName = nullptr;
    QLineEdit *m_channel = nullptr;
    QLineEdit *m_time = nullptr;
    QLineEdit *m_similarity = nullptr;
    QLineEdit *m_person = nullptr;
    QLineEdit *m_objDevName = nullptr;
    QLineEdit *m_objChannel = nullptr;
    QLineEdit *m_objTime = nullptr;
    QLineEdit *m_objId = nullptr;
    QLineEdit *m_objType = nullptr;
    // One search per device tab, by device id (the tab's data).
    QMap<qint64, QPointer<FaceSnapshotSearch>> m_searches;
    QJsonObject m_picked;
    FaceWait *m_wait = nullptr;
    // The full-screen player: at most one at a time.
    QPointer<QDialog> m_fullScreen;
    QPointer<KXFacePlaybackWidget> m_fullScreenPlayer;
};
