#pragma once

// The imaging service of one simulated ONVIF camera (sim_onvif_imaging.cpp): the picture settings
// and the focus of each video source. Handed the camera's shared part; used on the server thread
// only.

#include "sim_onvif_core.h"

#include <QMap>
#include <QString>

namespace kxsim {

class OnvifImagingService {
public:
    using Call = OnvifCall;
    explicit OnvifImagingService(OnvifCore &core) : m_core(core) {}

    QString imagingCapabilities() const;
    QString getImagingSettings(const Call &);
    QString setImagingSettings(const Call &);
    QString getImagingOptions(const Call &);
    QString getMoveOptions(const Call &);
    QString imagingMove(const Call &);
    QString imagingStatus(const Call &);
    QString imagingStop(const Call &);
    // The imaging presets of a source: the camera has none (its capabilities say so).
    QString getPresets(const Call &);
    QString getCurrentPreset(const Call &);

private:
    struct ImagingState {
        double brightness = 50;
        double saturation = 50;
        double contrast = 50;
        double sharpness = 50;
        bool autoFocus = true;
        double focus = 0.5;      // 0 near .. 1 far
        double focusSpeed = 0;   // of a continuous move, -1 .. 1
        qint64 moveSinceMs = 0;  // when the focus was last brought up to date while moving
    };
    // The state of a call's video source, brought up to now; null with the fault in `error`.
    ImagingState *imagingOf(const Call &c, QString *error);

    OnvifCore &m_core;
    QMap<int, ImagingState> m_imaging;  // channel -> picture settings and focus
};

}  // namespace kxsim
