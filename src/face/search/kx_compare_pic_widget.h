// The compare pictures of the face search page: one small card per picture of the compare list's
// page, numbered, each with a box that picks it for the compare search. A click highlights one card
// (the one clicked last); the cards show hover and press looks.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class Model_MsgHelper;
class QCheckBox;
class QLabel;
class QMenu;

class KXComparePicCard : public QFrame {
    Q_OBJECT
public:
    explicit KXComparePicCard(const QJsonObject &record, int mode = 0, QWidget *parent = nullptr);
    QJsonObject record() const { return m_record; }
    bool hasPicture() const { return m_hasPicture; }
    // The devices have taken the picture ("bUpload").
    bool isUploaded() const;
    bool isChecked() const;
    void setChecked(bool checked);
    void setNumber(int number);
    QString numberText() const;
    // False in the picture-only mode.
    bool canBeTicked() const;
    // The highlight of the card clicked last ("selected"); hover and press show through "hover" and
    // "pressed".
    void setHighlighted(bool on);
    bool isHighlighted() const { return property("selected").toBool(); }

signals:
    void checkToggled(bool checked);
    // A left press and its release on the card.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setLook(const char *name, bool on);
    QJsonObject m_record;
    QCheckBox *m_check = nullptr;
    QLabel *m_number = nullptr;
    bool m_hasPicture = false;
    bool m_leftPressed = false;
};

class KXComparePicWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    // Beyond this many cards the operator is told the list is long (the cards are still added).
    static constexpr int kManyCards = 200;
    // Card modes: ticked and numbered cards (the default), or numbered pictures without a box.
    static constexpr int kCompareCardMode = 0;
    static constexpr int kPictureOnlyCardMode = 5;

    // The notices tell when the list grows past its comfortable size.
    explicit KXComparePicWidget(Model_MsgHelper &notices, QWidget *parent = nullptr);

    // Adds a card per record; the box of a record with "bSelOnUi" true starts ticked.
    void addPics(const QList<QJsonObject> &records, bool clearFirst);
    // Takes the ticked cards out and hands their records back.
    QList<QJsonObject> removeCheckedPics();
    // The mode of the cards added from now on.
    void setCardMode(int mode);
    int cardMode() const { return m_cardMode; }
    // Numbers the cards from 1 in their order.
    void renumberCards();
    QList<QJsonObject> records(bool onlyChecked) const;
    void setAllChecked(bool checked);
    int cardCount() const { return m_cards.size(); }
    QList<KXComparePicCard *> cards() const { return m_cards; }

    // The picture of a compare record: "FaceImage", else "Image1", else "Image".
    static QString pictureKey(const QJsonObject &record);

signals:
    void addPicFinish();
    // A box changed, or cards were added; the number of ticked cards.
    void picSelReq(int checkedCount);
    // A box changed: the card's record with "bSelOnUi" set to its state.
    void updataCurPicStatus(QJsonObject record);
    // "Send again" on a picture the devices have not taken.
    void uploadPicReq(QJsonObject record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    Model_MsgHelper &m_notices;
    QList<KXComparePicCard *> m_cards;
    int m_cardMode = kCompareCardMode;
    QMenu *m_menu = nullptr;
    QPointer<KXComparePicCard> m_menuCard;
};
