// The row controls of the added-devices table: the check box of column 0, the status icon with its
// tool tip (column 6), the P2P button (column 9) and the row buttons modify, remote settings, delete
// and, with an upgrade state, upgrade (column 10). A click becomes a signal with the row. Everything
// is read from the model's roles; the delegate keeps no device data.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

class QPushButton;
class Model_AppConfig;
class SSPushButton;

class KXEquipmentDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KXEquipmentDelegate(const Model_AppConfig &config, QObject *parent = nullptr);
    ~KXEquipmentDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Row button i of n in a cell, and the centred 25 x 25 rectangle of column 6 and 9.
    static QRect buttonRect(const QRect &cell, int i, int n);
    static QRect centredRect(const QRect &cell);
    // The number of row buttons of a row: 4 with an upgrade state, else 3.
    static int buttonCount(const QModelIndex &index);
    // Whether row button i is active for the row (modify unless hidden, delete always, remote settings
    // and upgrade only for an online device of kind 0 or 3).
    bool isButtonActive(const QModelIndex &index, int i) const;
    // The status tool tip of the row.
    static QString statusText(const QModelIndex &index);

    bool hideModifyButton = false;

signals:
    void ModifyInfo(int row);
    void deleteInfo(int row);
    void RemoteInfo(int row);
    void getP2PID(int row);
    void upgradeDev(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void drawButton(QPainter *painter, const QRect &rect, bool active, QWidget *look) const;
    void emitButton(int i, int row);
    bool buttonEvent(QEvent *event, const QRect &rect, bool &released);

    QPushButton *m_p2pButton;
    SSPushButton *m_editButton;
    SSPushButton *m_settingButton;
    SSPushButton *m_deleteButton;
    QPushButton *m_statusButton;
    SSPushButton *m_upgradeButton;
    QIcon m_offlineIcon;
    QIcon m_onlineIcon;
    QPoint m_mousePos;
    int m_pressState = -1;
};
