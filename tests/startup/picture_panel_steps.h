// The picture values panel of the first live pane, reached as a person does: the pointer over the
// pane brings its bar, whose picture button opens the panel.
#pragma once

#include "liveview/image/preview_rgb_panel.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "users_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSlider>
#include <QTest>

namespace picturepanel {

// The pointer over the pane; true once its bar shows there.
inline bool overPane(KXVideoScreen *grid, PreviewVideoFrame *frame)
{
    VideoControlBarManager *bar = grid->controlBarManager();
    if (!frame)
        return false;
    QTest::mouseMove(frame, frame->rect().center());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(frame, &enter);
    return QTest::qWaitFor([&] { return bar->currentFrame() == frame && bar->bar()->isVisible(); }, 5000);
}

// The pointer over the first pane; true once its bar shows there.
inline bool overFirstPane(KXVideoScreen *grid)
{
    return overPane(grid, grid->frames().at(0));
}

// The bar's picture button opens the panel, whose rows wait for the camera's values: true once it
// shows them (the brightness row enabled). The panel is a pop-up: without a window manager, a test
// process starved of the processor can take Qt's 400 ms focus-out timer before the pop-up's own
// focus-in (both due when it runs again), turn inactive for a moment and have Qt close every pop-up.
// Then the button is clicked again, as a person would, up to three times (at load 40 to 60 it
// happened twice in a row); any other close is the road's failure.
inline bool open(KXVideoScreen *grid)
{
    VideoControlBarManager *bar = grid->controlBarManager();
    PreviewRgbPanel *panel = bar->rgbPanel();
    QSlider *brightness = panel->slider(PreviewRgbPanel::Brightness);
    for (int attempt = 0; attempt < 4; ++attempt) {
        bool wentInactive = false;
        const QMetaObject::Connection watch = QObject::connect(
            qApp, &QGuiApplication::applicationStateChanged, panel,
            [&](Qt::ApplicationState state) { wentInactive |= state != Qt::ApplicationActive; });
        userstest::click(bar->rgbButton());
        const auto loaded = [&] {
            return panel->isVisible() && brightness->isVisible() && brightness->isEnabled();
        };
        (void)QTest::qWaitFor([&] { return loaded() || (wentInactive && !panel->isVisible()); }, 20000);
        const bool shown = loaded();
        QObject::disconnect(watch);
        if (shown || !wentInactive || panel->isVisible() || !overFirstPane(grid))
            return shown;
        qInfo("the picture panel closed as the application turned inactive; opened again");
    }
    return false;
}

}  // namespace picturepanel
