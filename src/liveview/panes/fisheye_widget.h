// The fisheye window of a live pane: plays the channel's main stream in its own video area, hands the
// selector's display combination to the player of that stream, forwards mouse actions on the picture
// to the player as JSON, and has its own sound switch. For devices reached through a relay server it
// closes its stream after five minutes. The pane builds it with no parent, frames it in a modal
// dialog, and calls closeStream and saveModeState when the dialog ends. Built without a parent, it
// opens its stream once it is shown in that dialog: the native windows a player draws into made
// before the dialog takes the widget go away with the move. GUI thread only.
#pragma once

#include "device/dev_base.h"
#include "widgets/kx_fisheye_mode_widget.h"
#include "widgets/widget_dialog_base.h"

#include <QPoint>
#include <QPointer>

class DeviceIteminfo;
class KXFisheyeModeWidget;
class LiveChannel;
class Model_MsgHelper;
class QLabel;
class QTimer;
class SSToolButton;
struct FisheyeModeState;

class FisheyeWidget : public Widget_DialogBase {
    Q_OBJECT
public:
    // The relay time limit's notice goes to the notices given.
    FisheyeWidget(Model_MsgHelper &notices, LiveChannel *channel, QWidget *parent = nullptr);
    ~FisheyeWidget() override;

    // Closes the sound and the stream; the channel is forgotten.
    void closeStream();
    void saveModeState(FisheyeModeState &state) const;
    void restoreModeState(const FisheyeModeState &state);

    SessionId streamId() const { return m_stream; }
    bool isSoundOn() const { return m_soundOn; }
    KXFisheyeModeWidget *modeSelector() const { return m_selector; }
    QWidget *videoArea() const { return m_video; }
    // The player's answer to the last mode sent (0 taken), or 1 when none was sent.
    int lastModeAnswer() const { return m_modeAnswer; }
    // The single-shot timer that ends a relayed stream after five minutes.
    QTimer *relayTimer() const { return m_relayTimer; }

signals:
    // A mouse message handed to the player (JSON text).
    void mouseMessageSent(const QByteArray &json);

public slots:
    void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);
    void openOrCloseSound();
    // A PTZ command of the page's PTZ relay (types 1..15); any other type sends nothing.
    void ptzNormalRes(int type, bool flag, int speed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void openStream();
    void relayTimedOut();
    void setSoundSprite(bool on);
    void sendMouse(const char *flag, int delta = 0, bool withDelta = false);

    Model_MsgHelper *m_notices;
    QPointer<LiveChannel> m_channel;
    devBase *m_device = nullptr;
    SessionId m_stream = 0;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    bool m_soundOn = false;
    bool m_streamPending = false;  // opened once shown in its window
    FISHEYE_COMB_TYPE_E m_mode{};  // the combination chosen last
    bool m_modeChosen = false;
    int m_modeAnswer = 1;
    QTimer *m_relayTimer = nullptr;
    KXFisheyeModeWidget *m_selector = nullptr;
    QWidget *m_video = nullptr;
    QLabel *m_info = nullptr;
    SSToolButton *m_sound = nullptr;
};
