// The face picture card of the face pages and the plain picture area inside it.
//
// KXFacePicWidget paints an encoded picture scaled to its whole area (bounded decoding; bytes that
// do not decode draw nothing); with the play mark set it draws the play sign over a picture and
// fills the area dark when there is none.
//
// KXFaceImageWidget is one card: a title strip (time, name or number, an optional info button and
// a check box), the picture, and a bottom strip with the channel and the similarity. Its mode, fixed
// at construction, hides what a grid does not use. Hover, press, highlight and "not yet uploaded"
// are dynamic properties that the style sheet matches; a change re-polishes the card at once.
#pragma once

#include <QFrame>
#include <QImage>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLabel;
class SSToolButton;

class KXFacePicWidget : public QWidget {
    Q_OBJECT
public:
    explicit KXFacePicWidget(QWidget *parent = nullptr);
    // Encoded picture bytes (any format the bounded decoder reads); empty clears the area.
    void setPicture(const QByteArray &picture);
    QByteArray picture() const { return m_picture; }
    bool hasPicture() const { return !m_image.isNull(); }
    bool m_bPlayMark = false;
    // Where the play mark is drawn (widget coordinates).
    QRect playMarkRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QByteArray m_picture;
    QImage m_image;
};

class KXFaceImageWidget : public QFrame {
    Q_OBJECT
public:
    // 0 compare pictures and pictures added to a person strip (no bottom strip; the only mode that
    // shows "not uploaded"), 1 results and person pictures, 2 the same while a picker is open (no
    // similarity), 3 group faces in pickers (no bottom strip), 4 snapped objects, 5 the item
    // editor's compare grid (no check box).
    enum Mode { Compare = 0, Result = 1, PickerResult = 2, GroupFace = 3, Object = 4, EditorCompare = 5 };
    static constexpr int kWidth = 153;
    static constexpr int kHeight = 190;

    KXFaceImageWidget(const QByteArray &picture, int mode = Compare, QWidget *parent = nullptr,
                      bool showInfo = false);

    QVariant m_id;
    qint64 m_nMatchedFaceId = -1;
    int mode() const { return m_nMode; }

    void setTitleText(const QString &text);
    // The whole title, also when the label shows it shortened.
    QString titleText() const;
    bool isTitleElided() const { return m_bTitleElided; }
    void setChannelText(const QString &text);
    void setSimilarityText(const QString &text);
    void setChecked(bool on);
    // Whether the check box is ticked.
    bool isSelected() const;
    // The highlight of the picked card.
    void setSelected(bool on);
    bool isHighlighted() const { return m_bSelected; }
    // Mode 0 only: false shows the picture as not taken by the devices.
    void setUploaded(bool on);

    QCheckBox *checkBox() const { return m_pChkSel; }
    SSToolButton *infoButton() const { return m_pBtnInfo; }
    KXFacePicWidget *pictureWidget() const { return m_pWidgetPic; }
    QLabel *titleLabel() const { return m_pLabTime; }
    QLabel *channelLabel() const { return m_pLabCh; }
    QLabel *similarityLabel() const { return m_pLabSimilarity; }
    QFrame *bottomFrame() const { return m_pFrameBottom; }
    QFrame *titleFrame() const { return m_pFrameTitle; }

signals:
    void picIsClick(QVariant id);
    void DoubleClicked(QVariant id);
    void sendChkStatus(int state);
    void SendCurPicStatus(KXFaceImageWidget *FaceWidget, int status);
    void LeftbtnClicked();
    void OpenInfo(QVariant id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void OnInfoClick();

private:
    void setFlag(const char *name, bool value);

    int m_nMode;
    bool m_bLeftPressed = false;
    bool m_bSelected = false;
    bool m_bShowInfo;
    bool m_bTitleElided = false;
    QFrame *m_pFrameTitle;
    QLabel *m_pLabTime;
    SSToolButton *m_pBtnInfo;
    QCheckBox *m_pChkSel;
    KXFacePicWidget *m_pWidgetPic;
    QFrame *m_pFrameBottom;
    QLabel *m_pLabCh;
    QLabel *m_pLabSimilarity;
};
