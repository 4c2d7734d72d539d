#pragma once

#include <QComboBox>
#include <QWidget>

class QLabel;
class QListWidget;
class SSToolButton;

// One popup row of KXComboBox: a caption, a hidden id and a remove button.
class KXComboBoxItem : public QWidget {
    Q_OBJECT
public:
    KXComboBoxItem(const QString &text, qint64 id, QWidget *parent = nullptr);

    qint64 id() const { return m_id; }
    QString text() const;
    SSToolButton *removeButton() const { return m_remove; }

signals:
    void SignalRemoveItem(qlonglong data);
    void SignalShowItem(qlonglong data);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint64 m_id;
    QLabel *m_caption;
    SSToolButton *m_remove;
};

// A combo box whose popup rows can be removed by the user, after a confirmation.
class KXComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit KXComboBox(QWidget *parent = nullptr);

    void addRemovableItem(const QString &text, qint64 id);
    QString itemText(qint64 id) const;
    void setCurrentItem(int index);
    QListWidget *list() const { return m_list; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void removeItemReq(qlonglong id);

public slots:
    void SlotShowItem(qlonglong data);
    void SlotRemoveItem(qlonglong id);

private:
    KXComboBoxItem *rowWidget(int row) const;
    QListWidget *m_list;
};
