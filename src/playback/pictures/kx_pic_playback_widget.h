// Picture playback's grid: one page of a device's pictures as thumbnails in a flow layout, each
// with its time, a check box, its channel and a download button. A left press selects a picture (one
// selected picture in the process), a left double-click opens it full size, the button saves it in
// the picture folder's "Download Capture". GUI thread only.
#pragma once

#include "app/app_context.h"

#include <QByteArray>
#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class KXFlowlayout;
class QCheckBox;
class QLabel;
class SSToolButton;

class KXPlayBackImageWidget : public QFrame {
    Q_OBJECT
public:
    // The context gives the edition's colours, the picture folder and the notices of a download.
    KXPlayBackImageWidget(const AppContext &context, const QByteArray &picture, int channel,
                          const QJsonArray &time, QWidget *parent = nullptr);
    ~KXPlayBackImageWidget() override;

    // Makes this the selected picture; the one selected before loses its border.
    void select();
    static KXPlayBackImageWidget *selected();

    bool isChecked() const;
    void setChecked(bool on);
    QDateTime pictureTime() const { return m_time; }
    int channel() const { return m_channel; }
    QByteArray picture() const { return m_picture; }
    QLabel *timeLabel() const { return m_pLabTime; }
    QLabel *channelLabel() const { return m_channelLabel; }
    QCheckBox *checkBox() const { return m_CheSelbox; }
    SSToolButton *downloadButton() const { return m_download; }
    // The path the last download wrote (empty when it failed).
    QString lastSavedPath() const { return m_lastSaved; }

    // Runs the full-size viewer modally; a test may put its own in place (none restores it).
    using Viewer = std::function<void(const QByteArray &picture, const QString &title)>;
    static void setViewer(Viewer viewer);

public slots:
    void DownLoadPic();

signals:
    void sendImageChkStatus(int state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString selectedBorder() const;

    AppContext m_context;
    QByteArray m_picture;
    int m_channel = 0;
    QDateTime m_time;
    QLabel *m_pLabTime;
    QCheckBox *m_CheSelbox;
    QLabel *m_pPlayBackPic;
    QLabel *m_channelLabel;
    SSToolButton *m_download;
    QString m_lastSaved;
};

class KXPicPlayBackWidget : public QWidget {
    Q_OBJECT
public:
    explicit KXPicPlayBackWidget(const AppContext &context, QWidget *parent = nullptr);

    // Replaces the shown page; the first picture becomes the selected one.
    void showPictures(const QList<QJsonObject> &pictures);
    // Appends the record of every checked picture, in the order shown.
    void checkedPictures(QList<QJsonObject> &out) const;
    void setAllChecked(bool on);
    QList<KXPlayBackImageWidget *> imageWidgets() const { return m_order; }

signals:
    void addPicPlayBackFinish();
    void picSelImageReq(int state);

private:
    AppContext m_context;
    KXFlowlayout *m_layout;
    QList<KXPlayBackImageWidget *> m_order;
    QMap<KXPlayBackImageWidget *, QJsonObject> m_records;
};
