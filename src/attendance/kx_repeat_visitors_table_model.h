// The appearances of one repeat visitor: number, channel, start and end (the UTC reading of the
// snapshot's seconds) and a play button drawn by the delegate, which reports the row whose button
// was released over. One process-wide model (repeatVisitorsTableModel).
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStyledItemDelegate>

class KXRepeatVisitorsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPlayColumn = 4;
    struct VisitRow {
        qint64 uuid = 0;
        int channel = 0;  // the device's channel number ("Chn")
        QString channelLabel;
        QDateTime start;
        QDateTime end;
    };

    explicit KXRepeatVisitorsTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Replaces the rows with the snapshots, in their order.
    void loadSnapshots(const QList<QJsonObject> &snapshots);
    void clear();
    const VisitRow *row(int r) const { return r >= 0 && r < m_rows.size() ? &m_rows.at(r) : nullptr; }
    int rowOf(qint64 uuid) const;

private:
    QStringList m_headers;
    QList<VisitRow> m_rows;
};

// The process-wide appearance model, made on first use.
KXRepeatVisitorsTableModel *repeatVisitorsTableModel();

class KXRepeatVisitorsTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The play button of a cell of the play column.
    static QRect buttonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void playVideo(int row);

private:
    int m_pressedRow = -1;
};
