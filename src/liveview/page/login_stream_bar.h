// The stream bar of the live page's device-login mode: the main, sub and mobile stream buttons
// above the grid, which stream the grid gives the login device's channels, and the relay edition's
// rules (a relayed device or a 4K picture keeps the panes on the sub stream, a device's preview limit
// disables the main stream in larger layouts). It also opens every channel once the login device
// has reported them. In account mode the bar is hidden. The page owns one; GUI thread only.
#pragma once

#include "device/device_iteminfo.h"

#include <QObject>
#include <QPointer>

#include <functional>

class KXVideoScreen;
class Model_AppConfig;
class PreviewDevList;
class QToolButton;
class QWidget;

class LoginStreamBar : public QObject {
    Q_OBJECT
public:
    // page is the live page (the bar's parent, seen on screen or not); layoutIndex tells the
    // page's current layout.
    // The edition's stream rules come from the configuration given.
    LoginStreamBar(const Model_AppConfig &config, KXVideoScreen *grid, PreviewDevList *list, QWidget *page,
                   std::function<int()> layoutIndex);

    QWidget *frame() const { return m_frame; }
    // 0 main, 1 sub, 2 mobile; null for another number.
    QToolButton *button(int stream) const;
    DeviceIteminfo *device() const { return m_device; }

    // Devices of this model are exempt from the relay and main-stream rules of the relay edition.
    static bool isExemptModel(const DeviceIteminfo *device);
    bool relayEdition() const;

    // Account mode: the bar hides and the grid's stream is the sub stream.
    void hideForAccountMode();
    // Device-login mode: the buttons the login device offers and the first stream choice.
    void bindDevice(DeviceIteminfo *device);
    void chooseStream(int stream);
    // Enables the main-stream button by the login device's main-stream limit for a layout.
    void limitMainStreamButton(int layoutIndex);
    // Relay edition: a device that sent a 4K picture plays the main stream only in one pane.
    void keepFourKOnSubStream(int layoutIndex);
    // The grid enlarged one pane (true) or restored its layout (false).
    void paneEnlarged(bool layoutOne);

private:
    void onRelayModeStream(bool relay);
    void onLoginChannelsReady(int chNo);
    void onFourKFrame();

    const Model_AppConfig &m_config;
    KXVideoScreen *m_grid;
    PreviewDevList *m_list;
    QWidget *m_page;
    std::function<int()> m_layoutIndex;
    QWidget *m_frame = nullptr;
    QToolButton *m_main = nullptr;
    QToolButton *m_sub = nullptr;
    QToolButton *m_mobile = nullptr;
    QPointer<DeviceIteminfo> m_device;
    // Set once device-login mode has opened every channel of the login device.
    bool m_opened = false;
};
