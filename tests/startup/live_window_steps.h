// The windows outside the live page that show a channel's live video, reached as a person does: an
// e-map with the channel's camera on it and the camera window opened from the map in preview mode,
// and the alarm pop-up of the channel's motion.
#pragma once

#include "alarm_linkage_steps.h"
#include "client_run.h"
#include "emap_drop.h"

#include "alarms/video/alarm_linkage.h"
#include "alarms/video/alarm_popup_dialog.h"
#include "alarms/video/alarm_video_screen.h"
#include "alarms/video/kx_preview_video_for_emap.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_add_emap_widget.h"
#include "emap/page/kx_config_emap_widget.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "emap/page/kx_emap_page.h"
#include "emap/page/widget_emap_object.h"
#include "liveview/tools/cruise_task_widget.h"

#include <QPainter>

namespace livewindows {

// A floor plan to put the camera on.
inline QString writePlan(const QString &folder)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(0xee, 0xec, 0xe4));
    QPainter p(&image);
    p.setPen(QPen(QColor(0x44, 0x44, 0x48), 8));
    p.drawRect(40, 40, 720, 520);
    p.end();
    const QString path = folder + QStringLiteral("/lobby-plan.png");
    return image.save(path) ? path : QString();
}

// The map of that name opened from its tile on the e-map page (the one open already stays), or null.
inline KXConfigEmapWidget *openMap(MainWindow *window, const QString &name)
{
    auto *emap = roadtest::openFromHome<KXEmapPage>(window, 13);
    if (!emap)
        return nullptr;
    if (KXConfigEmapWidget *open = emap->currentMapPage())
        return open;
    KXCruiseTaskWidget *tile = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (KXCruiseTaskWidget *t : emap->mapList()->tiles())
                if (t->title() == name)
                    tile = t;
            return tile != nullptr;
        },
        15000);
    if (!tile)
        return nullptr;
    QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(60, 60));
    KXConfigEmapWidget *map = nullptr;
    return QTest::qWaitFor([&] { return (map = emap->currentMapPage()) != nullptr; }, 15000) ? map : nullptr;
}

// A new map "Lobby" of the plan made on the e-map page and opened, the channel dropped on its middle
// from the page's own tree; the map, or null.
inline KXConfigEmapWidget *addMapWithCamera(MainWindow *window, kxChannelData *channel, const QString &plan)
{
    auto *emap = roadtest::openFromHome<KXEmapPage>(window, 13);
    if (!emap)
        return nullptr;
    userstest::whenModal<KXAddEmapWidget>([&](KXAddEmapWidget *dialog) {
        dialog->setChosenFiles({plan});
        userstest::typeInto(dialog->nameEdit(), QStringLiteral("Lobby"));
        userstest::click(dialog->okButton());
    });
    userstest::click(emap->mapList()->addTile());
    KXConfigEmapWidget *map = openMap(window, QStringLiteral("Lobby"));
    if (!map)
        return nullptr;
    KXEditEmapWidget *canvas = map->canvas();
    if (!emapdrop::dropChannel(canvas, emap->tree(), qint64(channel->m_nId),
                               canvas->mapRect().center().toPoint()) ||
        !QTest::qWaitFor([&] { return canvas->objectWidgets().size() == 1; }, 15000))
        return nullptr;
    return map;
}

// The map in preview mode, and a double click on its first camera; the map's canvas once its camera
// window opened, or null.
inline KXEditEmapWidget *openCameraWindowOn(KXConfigEmapWidget *map)
{
    if (!map)
        return nullptr;
    KXEditEmapWidget *canvas = map->canvas();
    if (!map->previewButton()->isChecked())
        userstest::click(map->previewButton());
    if (canvas->objectWidgets().isEmpty())
        return nullptr;
    QWidget *icon = canvas->objectWidgets().first()->iconArea();
    QTest::mouseDClick(icon, Qt::LeftButton, {}, icon->rect().center());
    return QTest::qWaitFor([&] { return canvas->liveDialogs().size() == 1; }, 15000) ? canvas : nullptr;
}

// The camera window of the channel opened from a new map of the e-map page in preview mode; the
// map's canvas, or null.
inline KXEditEmapWidget *openCameraWindow(MainWindow *window, kxChannelData *channel, const QString &plan)
{
    return openCameraWindowOn(addMapWithCamera(window, channel, plan));
}

// Whether a camera window of the canvas plays.
inline bool cameraWindowPlays(KXEditEmapWidget *canvas)
{
    if (!canvas)
        return false;
    for (Dialog_Base *dialog : canvas->liveDialogs()) {
        auto *pane = qobject_cast<KXPreviewVideoForEmap *>(dialog->contentWidget());
        if (dialog->isVisible() && pane && pane->livePane() && pane->livePane()->isPlaying())
            return true;
    }
    return false;
}

// Whether a pane of the alarm pop-up plays.
inline bool popupPlays()
{
    AlarmLinkageEngine *linkage = AlarmLinkageEngine::instance();
    if (!linkage || !linkage->popupScreen())
        return false;
    for (KXPreviewVideoForEmap *pane : linkage->popupScreen()->panes())
        if (pane->isBusy() && pane->livePane()->isPlaying())
            return true;
    return false;
}

}  // namespace livewindows
