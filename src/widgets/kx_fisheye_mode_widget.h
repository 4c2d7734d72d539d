// The fisheye mode selector: four mounting buttons (ceiling, wall, desktop, tilted), each with a page
// of display-combination buttons. Every choice leaves as setFisheyeModeReq with the combination's
// value; owners hand it unchanged to the player of the stream they show. The selector holds no device
// state; each page remembers its checked combination while the operator switches mountings.
#pragma once

#include <QList>
#include <QWidget>

#include <cstdint>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;

// The display combinations by mounting: ceiling 0..12, desktop 13..24, wall 25..32, tilted 33..40.
enum FISHEYE_COMB_TYPE_E : int32_t {
    FISHEYE_CEIL_CIRCLE = 0,
    FISHEYE_CEIL_VR,
    FISHEYE_CEIL_CYLINDER,
    FISHEYE_CEIL_PANORAMA360,
    FISHEYE_CEIL_PANORAMA180,
    FISHEYE_CEIL_2PTZ,
    FISHEYE_CEIL_4PTZ,
    FISHEYE_CEIL_PANORAMA_1PTZ,
    FISHEYE_CEIL_PANORAMA_3PTZ,
    FISHEYE_CEIL_PANORAMA_6PTZ,
    FISHEYE_CEIL_PANORAMA_8PTZ,
    FISHEYE_CEIL_CIRCLE_3PTZ,
    FISHEYE_CEIL_CIRCLE_8PTZ,
    FISHEYE_DESK_CIRCLE = 13,
    FISHEYE_DESK_VR,
    FISHEYE_DESK_CYLINDER,
    FISHEYE_DESK_PANORAMA360,
    FISHEYE_DESK_PANORAMA180,
    FISHEYE_DESK_4PTZ,
    FISHEYE_DESK_PANORAMA_1PTZ,
    FISHEYE_DESK_PANORAMA_3PTZ,
    FISHEYE_DESK_PANORAMA_6PTZ,
    FISHEYE_DESK_PANORAMA_8PTZ,
    FISHEYE_DESK_CIRCLE_3PTZ,
    FISHEYE_DESK_CIRCLE_8PTZ,
    FISHEYE_WALL_CIRCLE = 25,
    FISHEYE_WALL_VR,
    FISHEYE_WALL_PANORAMA,
    FISHEYE_WALL_4PTZ,
    FISHEYE_WALL_PANORAMA180_3PTZ,
    FISHEYE_WALL_PANORAMA180_8PTZ,
    FISHEYE_WALL_CIRCLE_3PTZ,
    FISHEYE_WALL_CIRCLE_8PTZ,
    FISHEYE_TILT_CIRCLE = 33,
    FISHEYE_TILT_VR,
    FISHEYE_TILT_PANORAMA,
    FISHEYE_TILT_4PTZ,
    FISHEYE_TILT_PANORAMA180_3PTZ,
    FISHEYE_TILT_PANORAMA180_8PTZ,
    FISHEYE_TILT_CIRCLE_3PTZ,
    FISHEYE_TILT_CIRCLE_8PTZ
};

class KXFisheyeModeWidget : public QWidget {
    Q_OBJECT
public:
    // One combination button: object name, grid place, sprite, tool-tip text id, value.
    struct Combination;

    explicit KXFisheyeModeWidget(QWidget *parent = nullptr);

    // Mountings in page order: ceiling, wall, desktop, tilted.
    const QList<QAbstractButton *> &mountingButtons() const { return m_mountingButtons; }
    const QList<QAbstractButton *> &ceilButtons() const { return m_ceilButtons; }
    const QList<QAbstractButton *> &wallButtons() const { return m_wallButtons; }
    const QList<QAbstractButton *> &desktopButtons() const { return m_desktopButtons; }
    const QList<QAbstractButton *> &tiltButtons() const { return m_tiltButtons; }
    QStackedWidget *pages() const { return m_stack; }

public slots:
    // Back to the first combination of every page and the ceiling mounting; emits 0 once.
    void resetMode();
    // The same checks without any signal; the page shown stays.
    void resetModeSilently();

signals:
    void setFisheyeModeReq(FISHEYE_COMB_TYPE_E mode);

private:
    QWidget *buildPage(const QString &name, int index, const Combination *table, int count,
                       QList<QAbstractButton *> &buttons);
    void mountingClicked(int page);

    QList<QAbstractButton *> m_mountingButtons;
    QList<QAbstractButton *> m_ceilButtons;
    QList<QAbstractButton *> m_wallButtons;
    QList<QAbstractButton *> m_desktopButtons;
    QList<QAbstractButton *> m_tiltButtons;
    QStackedWidget *m_stack = nullptr;
};

Q_DECLARE_METATYPE(FISHEYE_COMB_TYPE_E)
