// The face table of the face library page: one page of a device's library faces (name, identity
// code, phone) with a tick box and the row number, and per row an edit and a delete button. Ticks
// belong to faces (their "Id"), not to row positions, so faces ticked on one page stay ticked, and
// only they, when the user turns to another page; the page's delete takes every ticked face.
#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QStyledItemDelegate>

class KXFaceConfigModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int CheckRole = 2304;
    enum Column { NoColumn, NameColumn, IdCodeColumn, PhoneColumn, OperationColumn, ColumnCount };

    explicit KXFaceConfigModel(QObject *parent = nullptr);
    // The process-wide model of the face library page (never deleted by its users).

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setFaceList(const QList<QJsonObject> &faces);
    QJsonObject face(int row) const { return m_faceList.value(row); }
    QList<QJsonObject> faceList() const { return m_faceList; }
    // Rows of the page shown whose face is ticked, in row order.
    QList<int> checkedRows() const;
    // Every ticked face, also those of pages not shown, in the order they were ticked.
    QList<QJsonObject> checkedFaces() const;
    void clearFaceList();
    void clearCheckedRows();

signals:
    // 0 no row, 1 some rows, 2 every row of the page shown is ticked.
    void checkStateToHeaderView(int state);

public slots:
    void headerViewStateToTable(int state);

private:
    int headerState() const;
    QList<QJsonObject> m_faceList;
    QStringList m_headerList;
    QList<qint64> m_checkedIds;
    QMap<qint64, QJsonObject> m_checkedFaces;
};

// Paints the tick boxes, row numbers and the edit and delete buttons; turns clicks into ticks and
// into EditInfo and DelInfo with the row.
class KXFaceConfigDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kButtonSize = 25;
    static constexpr int kSpacing = 5;
    // A labelled button where the cell has room: its word with a margin on either side.
    static constexpr int kLabelledWidth = 64;

    explicit KXFaceConfigDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The check box of a cell and the two buttons of an operation cell.
    static QRect checkBoxRect(const QStyleOptionViewItem &option);
    static QRect buttonRect(const QRect &cell, int button);

signals:
    void EditInfo(int row);
    void DelInfo(int row);

private:
    QPoint m_mousePos{-1, -1};
    int m_mouseState = -1;
};

namespace facelib {
// The header of the face library's tables: the texts across, centred.
QVariant tableHeader(const QStringList &texts, int section, Qt::Orientation orientation, int role);
// Paints a tick box with the row number beside it (shared by the face library's tables).
void paintCheckCell(QPainter *painter, const QStyleOptionViewItem &option, bool checked, int row);
// Paints two labelled buttons in a cell; the hovered one lighter, the pressed one darker.
void paintButtons(QPainter *painter, const QRect &cell, const QStringList &labels, const QPoint &mouse,
                  int mouseState);
}  // namespace facelib
