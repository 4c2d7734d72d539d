// The result grid of the face search: one card per snapped face of the page (picture, channel,
// time, and the library person it matched with the similarity), six to a row. A click picks the
// card's result.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QJsonObject>
#include <QList>
#include <QVariant>

class QCheckBox;
class QGridLayout;
class QLabel;
class QMenu;

class KXFacePicCard : public QFrame {
    Q_OBJECT
public:
    // pictureKey: the record's picture ("FaceImage" of a face, "ObjectImage" of a human or vehicle);
    // channelPrefix: "CH" or "Ch" before the 1-based channel.
    KXFacePicCard(const QJsonObject &record, const QString &deviceName, QWidget *parent = nullptr,
                  const QString &pictureKey = QStringLiteral("FaceImage"),
                  const QString &channelPrefix = QStringLiteral("CH"));
    QJsonObject record() const { return m_record; }
    QVariant uuid() const { return m_record.value(QStringLiteral("UUId")).toVariant(); }
    bool hasPicture() const { return m_hasPicture; }
    QString titleText() const;
    // The picked card's highlight ("selected"); hover and press show through "hover" and "pressed".
    void setPicked(bool picked);
    bool isChecked() const;
    void setChecked(bool checked);

signals:
    void clicked(QVariant uuid);
    void doubleClicked(QVariant uuid);
    void checkToggled(bool checked);
    // A right-button press on the card.
    void menuRequested(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setLook(const char *name, bool on);
    QJsonObject m_record;
    QCheckBox *m_check = nullptr;
    bool m_hasPicture = false;
};

class KXSearchPicWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    explicit KXSearchPicWidget(QWidget *parent = nullptr);

    void showSnapedFaces(const QList<QJsonObject> &records, const QString &deviceName);
    // Human and vehicle hits: their object picture, the class shown on the detail pane.
    void showSnapedObjects(const QList<QJsonObject> &records, const QString &deviceName);
    QList<KXFacePicCard *> cards() const { return m_cards; }
    QList<QJsonObject> checkedRecords() const;
    void setAllChecked(bool checked);
    // The menu of a snapped face's card (right button): compare the day with that face.
    QMenu *cardMenu() const { return m_menu; }

signals:
    void picClickReq(QVariant uuid);
    // A card's box was ticked or cleared; the number of ticked cards.
    void picSelReq(int checkedCount);
    // Compare with the face of the card whose menu was opened.
    void quickCompareReq(QVariant uuid);

private:
    void fill(const QList<QJsonObject> &records, const QString &deviceName, const QString &pictureKey,
              const QString &channelPrefix);

    QGridLayout *m_grid = nullptr;
    QList<KXFacePicCard *> m_cards;
    QMenu *m_menu = nullptr;
    QPointer<KXFacePicCard> m_menuCard;
    bool m_faces = true;
};

// The time of a snapshot ("StartTime", "EndTime"): devices count their own calendar time as seconds
// since 1970 UTC, so it is read and shown as UTC, without the computer's time zone.
QDateTime snapshotTime(const QJsonValue &seconds);
QString snapshotTimeText(const QJsonValue &startTime);
// A similarity as the cards and fields show it.
QString similarityPercentText(double similarity);
// The time line of a hit's card: date and time on a line each.
QString cardTimeText(const QJsonObject &record);
