// The face cards of the persons chosen for an attendance search: one tile per face record with its
// picture, a tick box captioned with the card's number and the person's name. A left press anywhere
// on a tile ticks or unticks it; the tiles show hover and press looks through their "hover" and
// "pressed" properties. The page shows six at a time; the search takes the ticked ones.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>

class QCheckBox;
class QGridLayout;

class kxAttendanceCompareWidget : public QFrame {
    Q_OBJECT
public:
    explicit kxAttendanceCompareWidget(QWidget *parent = nullptr);

    // Replaces every card, one per record, numbered from 1, ticked as the record's "bSelOnUi" says.
    void setFaces(const QList<QJsonObject> &records);
    // The records of the ticked cards (or of all cards), in card order.
    QList<QJsonObject> collectFaces(bool onlyChecked = true) const;
    void setAllChecked(bool checked);
    // Removes the ticked cards and hands back their records.
    QList<QJsonObject> takeChecked();
    void removeAll();
    int cardCount() const { return int(m_cards.size()); }
    QCheckBox *cardBox(int i) const;
    QFrame *card(int i) const;

signals:
    // 0 no card ticked, 1 some, 2 all.
    void picSelReq(int state);
    void addPicFinish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Card {
        QFrame *frame = nullptr;
        QCheckBox *box = nullptr;
        QJsonObject record;
    };
    void reportState();
    void relayout();

    QGridLayout *m_grid = nullptr;
    QList<Card> m_cards;
};
