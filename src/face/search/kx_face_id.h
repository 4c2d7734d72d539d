// The face search page (page 5): the snapped faces that AI devices keep, searched by channel, time
// span and face attributes. The left panel ticks channels of the face-capable devices; a search
// goes to each device with ticked channels (only its own channels), and each such device gets a
// tab above the result grid. Results show thirty to a page, oldest or newest first; a click on a
// result shows it large with its details, and its player plays the recording around it.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QMap>
#include <QPointer>

class DeviceIteminfo;
class FaceSnapshotSearch;
class KXAttributesWidget;
class KXFacePlaybackWidget;
class KXSearchPicWidget;
class KxDateTimeEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class KXFaceID : public QFrame {
    Q_OBJECT
public:
    explicit KXFaceID(QWidget *parent = nullptr);
    ~KXFaceID() override;

    // The search shown (of the selected device tab); null without one.
    FaceSnapshotSearch *currentSearch() const;
    QTreeWidget *channelTree() const { return m_tree; }
    KXSearchPicWidget *resultGrid() const { return m_grid; }
    KXAttributesWidget *attributes() const { return m_attributes; }
    QTabBar *deviceTabs() const { return m_tabs; }
    KxDateTimeEdit *startEdit() const { return m_start; }
    KxDateTimeEdit *endEdit() const { return m_end; }
    // The 1-based page number shown and "/<pages>".
    QString pageText() const;
    QString pageCountText() const;
    QJsonObject pickedRecord() const { return m_picked; }
    KXFacePlaybackWidget *hitPlayer() const { return m_player; }

public slots:
    // Rebuilds the channel tree (a device logged in or out).
    void reloadDevices();
    void OnSearchBtnClick();
    void OnPageBtnClick();
    void OnSortComboBoxChanged(int index);
    void picClickRsp(const QVariant &uuid);
    void OnAttributesClick();

private:
    void buildLeftPanel(QWidget *panel);
    void buildDetails(QWidget *panel);
    void watchDevices();
    void showSearch(FaceSnapshotSearch *search);
    void updatePaging();
    void clearDetails();
    void goToPage(int page);
    void showPage();

    QTreeWidget *m_tree = nullptr;
    KxDateTimeEdit *m_start = nullptr;
    KxDateTimeEdit *m_end = nullptr;
    QPushButton *m_attributesBtn = nullptr;
    QPushButton *m_searchBtn = nullptr;
    KXAttributesWidget *m_attributes = nullptr;
    QTabBar *m_tabs = nullptr;
    QComboBox *m_sort = nullptr;
    KXSearchPicWidget *m_grid = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QLineEdit *m_pageEdit = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_picture = nullptr;
    KXFacePlaybackWidget *m_player = nullptr;
    QLineEdit *m_devName = nullptr;
    QLineEdit *m_channel = nullptr;
    QLineEdit *m_time = nullptr;
    QLineEdit *m_similarity = nullptr;
    QLineEdit *m_person = nullptr;
    // One search per device tab, by device id (the tab's data).
    QMap<qint64, QPointer<FaceSnapshotSearch>> m_searches;
    QJsonObject m_picked;
};
