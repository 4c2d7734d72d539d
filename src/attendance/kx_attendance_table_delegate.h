// Paints the attendance table: a status icon in every date cell (the late and leave-early icons side
// by side for a day with both) and a details button in column 3, drawn from its picture strip with
// its hover and pressed looks; a left release inside the button asks for the row's detail dialog.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QStyledItemDelegate>

class KXAttendanceTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kDetailColumn = 3;
    static constexpr int kIconSize = 25;
    // Half the distance between the two icons of a day both late and left early.
    static constexpr int kIconSpacing = 5;

    explicit KXAttendanceTableDelegate(QObject *parent = nullptr);

    // The first column after the dates (N + 4 for N dates).
    void setDayColumnEnd(int column) { m_dayColumnEnd = column; }
    int dayColumnEnd() const { return m_dayColumnEnd; }

    // The colour of a status's icon (for the export and the tests).
    static QColor statusColor(int status);
    // The icon of a status as the table draws it (both halves for late and left early), for the
    // legend and the detail dialog; null for no status.
    static QPixmap statusIcon(int status);
    // The 25 x 25 place of a button or icon, centred in the cell.
    static QRect buttonRect(const QRect &cell);
    // -1 none, 0 the pointer is over the details button, 1 it is pressed.
    int mouseState() const { return m_mouseState; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void openDetail(int row);

private:
    QPixmap statusPixmap(int status) const;

    int m_dayColumnEnd = 4;
    QPoint m_mousePos;
    int m_mouseState = -1;
    // The details button's strip: normal, hover, pressed, disabled, 48 pixels each.
    QPixmap m_detailSprite;
    QPixmap m_normalIcon;
    QPixmap m_lateIcon;
    QPixmap m_leaveEarlyIcon;
    QPixmap m_absenceIcon;
};
