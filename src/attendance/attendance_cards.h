// The face tiles of the persons chosen for an attendance search.
//
// kxAttendanceFaceImageWidget is one tile: a top bar with a caption and a tick box, the face
// picture, and a bottom bar with the channel and similarity captions. The tile's type says which
// parts show and whether a left press ticks the box. Its "hover" and "pressed" properties follow
// the pointer so that the style sheet can show them.
//
// kxAttendanceCompareWidget is the wrapping grid of tiles: one per face record, numbered from 1.
// The page shows six at a time; the search takes the ticked ones.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QVariant>

class KXFacePicWidget;
class KXFlowlayout;
class QCheckBox;
class QLabel;

class kxAttendanceFaceImageWidget : public QFrame {
    Q_OBJECT
public:
    // Types: 0 and 3 hide the bottom bar, 2 the similarity caption, 5 the tick box, 1 and 4 nothing;
    // a left press ticks or unticks the box except on types 1 and 4.
    kxAttendanceFaceImageWidget(const QByteArray &picture, int type, QWidget *parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);
    void setTimeText(const QString &text);
    int tileType() const { return m_tileType; }

    QCheckBox *checkBox() const { return m_pChkSel; }
    QLabel *captionLabel() const { return m_pLabTime; }
    KXFacePicWidget *pictureWidget() const { return m_pWidgetPic; }
    QFrame *bottomBar() const { return m_pFrameBottom; }
    QLabel *channelLabel() const { return m_pLabCh; }
    QLabel *similarityLabel() const { return m_pLabSimilarity; }

    QVariant m_picId;

signals:
    void picIsClick(const QVariant &id);
    // The box's new state: 0 unticked, 2 ticked.
    void sendChkStatus(int state);
    // A left press followed by its release.
    void LeftbtnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_tileType = 0;
    bool m_clickPressed = false;
    QFrame *m_pFrameTitle = nullptr;
    QLabel *m_pLabTime = nullptr;
    QCheckBox *m_pChkSel = nullptr;
    KXFacePicWidget *m_pWidgetPic = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QLabel *m_pLabCh = nullptr;
    QLabel *m_pLabSimilarity = nullptr;
};

class kxAttendanceCompareWidget : public QFrame {
    Q_OBJECT
public:
    explicit kxAttendanceCompareWidget(QWidget *parent = nullptr);

    // Replaces every tile, one per record, numbered from 1, ticked as the record's "bSelOnUi" says;
    // then emits picSelReq(0) and addPicFinish.
    void setFaces(const QList<QJsonObject> &records);
    // The records of the ticked tiles (or of all tiles), in tile order.
    QList<QJsonObject> collectFaces(bool onlyChecked = true) const;
    void setAllChecked(bool checked);
    bool allChecked() const { return m_allChecked; }
    // Removes the ticked tiles and hands back their records.
    QList<QJsonObject> takeChecked();
    void removeAll();
    int cardCount() const { return int(m_tiles.size()); }
    int checkedCount() const;
    QCheckBox *cardBox(int i) const;
    kxAttendanceFaceImageWidget *card(int i) const;

    int m_tileType = 0;

signals:
    // A tile's box changed (its new state), and 0 once after every setFaces.
    void picSelReq(int state);
    void addPicFinish();

private:
    void removeTile(int i);

    KXFlowlayout *m_layout = nullptr;
    bool m_allChecked = false;
    // In display order; each tile keeps its record.
    QList<kxAttendanceFaceImageWidget *> m_tiles;
    QMap<kxAttendanceFaceImageWidget *, QJsonObject> m_faces;
};
