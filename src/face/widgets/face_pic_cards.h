// Face pictures as cards with a check box, laid out in rows of a fixed number of columns: the
// further pictures of a face in the item editor, the results and the picked pictures of the device
// face picture picker. Each card keeps its record; the grid hands records, never card pointers.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class FacePicView;

class FacePickCard : public QFrame {
    Q_OBJECT
public:
    FacePickCard(const QJsonObject &record, const QString &title, QWidget *parent = nullptr);
    QJsonObject record() const { return m_record; }
    QCheckBox *checkBox() const { return m_check; }
    FacePicView *picture() const { return m_picture; }
    bool isChecked() const;
    void setChecked(bool checked);

signals:
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QJsonObject m_record;
    FacePicView *m_picture;
    QCheckBox *m_check;
};

class FacePickGrid : public QWidget {
    Q_OBJECT
public:
    explicit FacePickGrid(int columns, QWidget *parent = nullptr);
    // The title under a card's picture, made from its record (default: empty).
    void setTitleMaker(std::function<QString(const QJsonObject &)> maker) { m_titleMaker = std::move(maker); }

    // Replaces the cards (clear) or appends to them; checked gives the new cards' state.
    void setRecords(const QList<QJsonObject> &records, bool checked = false);
    void addRecords(const QList<QJsonObject> &records, bool checked = false);
    QList<QJsonObject> records(bool checkedOnly = false) const;
    int cardCount() const { return m_cards.size(); }
    FacePickCard *card(int i) const { return m_cards.value(i); }
    int checkedCount() const;
    void setAllChecked(bool checked);
    // Takes the checked cards out.
    void removeChecked();
    // Takes out the cards whose record's key equals the given record's (see recordKey).
    void removeRecord(const QJsonObject &record);
    bool containsRecord(const QJsonObject &record) const;
    // Shows only the cards whose title contains the text (case-insensitive); empty shows all.
    void filterByTitle(const QString &text);
    // The identity of a picked record: its snapshot "UUId", else its face "Id" (never its MD5).
    static QString recordKey(const QJsonObject &record);

signals:
    // A card's check box changed by the user: the card's position, its state, its record.
    void cardToggled(int index, bool checked, const QJsonObject &record);

private:
    void relayout();
    int m_columns;
    QList<FacePickCard *> m_cards;
    std::function<QString(const QJsonObject &)> m_titleMaker;
    QString m_filter;
};
