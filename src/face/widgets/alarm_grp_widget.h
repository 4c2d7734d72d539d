// A pop-up check list of a device's face groups with an "all" row on top, for the pages that
// choose the groups a search covers. Each group row carries its group's 64-bit id (Qt::UserRole),
// so callers map rows to groups by id, never by name. A click on a row emits the rows then checked;
// the optional refresh button asks the caller to reload the groups.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class AlarmGrpWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int GroupIdRole = Qt::UserRole;
    explicit AlarmGrpWidget(QWidget *parent = nullptr);

    // Rebuilds the list from the groups (id -> group record, ascending id); with leaveOut set and
    // keep cleared, the group named "Stranger" and group 4 get no row.
    void fillGroups(const QMap<qint64, QJsonObject> &groups, bool leaveOut = true, bool keep = false);
    // Every row, the "all" row first.
    QList<QListWidgetItem *> groupItems() const;
    void addGroupItems(const QList<QListWidgetItem *> &items);
    void setRefreshVisible(bool visible);
    bool hasStatusText() const;
    // The ids of the checked group rows, in list order.
    QList<qint64> checkedGroupIds() const;

    QListWidget *list() const { return m_pListAlarmGrp; }
    QPushButton *refreshButton() const { return m_pBtnUpdata; }
    QLabel *statusLabel() const { return m_pLabStatus; }

signals:
    void clickedGroup(const QList<QListWidgetItem *> &checked);
    void updateGroup();

private slots:
    void OnListItemClicked(QListWidgetItem *item);
    void OnUpdataBtnClick();

private:
    QListWidgetItem *makeRow(const QString &text);
    void addAllRow();

    QLabel *m_pLabStatus;
    QPushButton *m_pBtnUpdata;
    QListWidget *m_pListAlarmGrp;
};
