// The row controls of the LAN search table: the P2P button (column 7, only with an identifier), the
// add and network-settings buttons (column 8; an added device shows only the second, and it works only
// for devices of our own protocol) and the check box (column 9). The buttons are drawn by the style;
// a click becomes a signal with the row.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStyle>
#include <QStyledItemDelegate>

class QPushButton;
class SSPushButton;

class KXOnlineDevicesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KXOnlineDevicesDelegate(QObject *parent = nullptr);
    ~KXOnlineDevicesDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Button i of count in a cell of column 8, and the centred button of column 7.
    static QRect actionButtonRect(const QRect &cell, int i, int count);
    static QRect p2pButtonRect(const QRect &cell);

signals:
    void GetP2PIDInfoRequest(int row);
    void AddDeviceRequest(int row);
    void EidtedDevInfoRequest(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool handleP2PButtonEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);
    bool handleActionButtonsEvent(QEvent *event, const QStyleOptionViewItem &option,
                                  const QModelIndex &index);
    void handleButtonMouse(QEvent *event, QStyle::State &state, bool addButton, int row);
    void drawButton(QPainter *painter, const QRect &rect, QStyle::State state, QStyle::State hover,
                    QWidget *look) const;

    QPushButton *m_p2pButton;
    SSPushButton *m_addButton;
    SSPushButton *m_editButton;
    QPoint m_mousePos{-1, -1};
    QStyle::State m_p2pState = QStyle::State_None;
    QStyle::State m_addState = QStyle::State_None;
    QStyle::State m_editState = QStyle::State_None;
};
