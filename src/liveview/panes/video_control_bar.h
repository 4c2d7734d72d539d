// The floating bar of tool buttons over the pane under the pointer (snapshot, clip recording, zoom,
// talk, instant playback), one manager per grid. Widget_Video_Controlbar is the generic frameless
// bar that moves the buttons that do not fit behind a "more" button into a pop-up row.
#pragma once

#include "app/app_context.h"

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class KXVideoScreen;
class PaneImageValues;
class PreviewRgbPanel;
class PreviewVideoFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class SSToolButton;

class Widget_Video_Controlbar_Menu : public QFrame {
    Q_OBJECT
public:
    explicit Widget_Video_Controlbar_Menu(QWidget *parent = nullptr);
    void setButtons(const QList<QToolButton *> &first, const QList<QToolButton *> &second);
    void relayout();

private:
    QList<QToolButton *> m_first;
    QList<QToolButton *> m_second;
    QVBoxLayout *m_layout;
    QHBoxLayout *m_row1;
    QHBoxLayout *m_row2;
};

class Widget_Video_Controlbar : public QFrame {
    Q_OBJECT
public:
    Widget_Video_Controlbar(QWidget *parent, const QList<QToolButton *> &buttons, bool mode);

    bool isMenuShown() const;
    QRect menuGeometry() const;
    QToolButton *moreButton() const { return m_more; }
    QSize sizeHint() const override;
    bool staysOnTop = false;

signals:
    void controlBarWasHiden();
    void updateBtnStatus();

public slots:
    void showMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QList<QToolButton *> m_buttons;
    QToolButton *m_more;
    Widget_Video_Controlbar_Menu *m_menu;
    bool m_mode;
    bool m_inResize = false;
};

class VideoControlBarManager : public QWidget {
    Q_OBJECT
public:
    // The edition (talk button) and the notices come from the context.
    explicit VideoControlBarManager(const AppContext &context, QWidget *parent = nullptr);
    ~VideoControlBarManager() override;

    void setScreen(KXVideoScreen *screen) { m_screen = screen; }
    void hideControlBar();
    bool locateControlBar(PreviewVideoFrame *frame);
    void setStaysOnTop(bool on);
    void setTourRunning(bool running) { m_tourRunning = running; }
    Widget_Video_Controlbar *bar() const { return m_bar; }
    PreviewVideoFrame *currentFrame() const { return m_current; }
    SSToolButton *captureButton() const { return m_capture; }
    SSToolButton *recordButton() const { return m_record; }
    SSToolButton *talkButton() const { return m_talk; }
    SSToolButton *zoomButton() const { return m_zoom; }
    SSToolButton *playbackButton() const { return m_playback; }
    SSToolButton *rgbButton() const { return m_rgb; }
    PreviewRgbPanel *rgbPanel() const { return m_rgbPanel; }

signals:
    void setVideoSelRequest(PreviewVideoFrame *frame);

public slots:
    void OnCaptureBtnClick();
    void OnRecordBtnClick();
    void OnZoomBtnClick();
    void OnFisheyeBtnClick();
    void OnTalkBtnClick();
    void OnStopBtnClick();
    void OnPlaybackBtnClick();
    void OnRGBBtnClick();
    void updateButtonStatus();
    void doControlBarWasHiden();
    void doRgbRefresh();
    void doRgbResetDefault();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SSToolButton *makeButton(const QString &tip, const char *sprite, bool checkable);
    void setBarVisible(bool visible);
    void frameEnter(PreviewVideoFrame *frame);
    void frameLeave(PreviewVideoFrame *frame);
    void hideCheck();
    void releaseCurrent();
    QRect frameRect(const PreviewVideoFrame *frame) const;
    void showImageValues(const QJsonObject &values);
    // The panel's values the camera offers; with changedOnly those the person changed from what the
    // camera last told or took, which count as the camera's from then on.
    QJsonObject panelValues(bool changedOnly);
    // Whether the panel's values may go to the pane's device now; without the device right the
    // device's own values are read back instead.
    bool imageWriteAllowed();

    AppContext m_context;
    QPointer<PreviewVideoFrame> m_current;
    Widget_Video_Controlbar *m_bar;
    KXVideoScreen *m_screen = nullptr;
    bool m_guard = false;
    bool m_tourRunning = false;
    QTimer m_hideCheck;
    QTimer m_hideDelay;
    SSToolButton *m_capture;
    SSToolButton *m_record;
    SSToolButton *m_talk;
    SSToolButton *m_zoom;
    SSToolButton *m_fisheye;
    SSToolButton *m_playback;
    SSToolButton *m_rgb;
    PreviewRgbPanel *m_rgbPanel;
    // The camera's values as the panel's bytes (-1: not offered or not known yet).
    int m_cameraValues[5] = {-1, -1, -1, -1, -1};
    QPointer<PaneImageValues> m_imageValues;
};
