#pragma once

// The PTZ service of one simulated ONVIF camera (sim_onvif_ptz.cpp): its nodes and configurations,
// the position of each PTZ channel, moves, the home position and presets. Handed the camera's shared
// part; used on the server thread only.

#include "sim_onvif_core.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace kxsim {

class OnvifPtzService {
public:
    using Call = OnvifCall;
    explicit OnvifPtzService(OnvifCore &core) : m_core(core) {}

    // The operations on the PTZ channel of a call's profile are reached through this, which answers
    // the fault of a profile without PTZ.
    using PtzOperation = QString (OnvifPtzService::*)(const Call &, int ch);
    template <PtzOperation operation>
    QString onPtzChannel(const Call &c)
    {
        QString error;
        const int ch = ptzChannel(c, &error);
        return ch < 0 ? error : (this->*operation)(c, ch);
    }
    QString getNodes(const Call &);
    QString getNode(const Call &);
    QString getConfigurations(const Call &);
    QString getConfiguration(const Call &);
    QString getConfigurationOptions(const Call &);
    QString getStatus(const Call &, int ch);
    QString absoluteMove(const Call &c, int ch);
    QString relativeMove(const Call &c, int ch);
    QString continuousMove(const Call &c, int ch);
    QString gotoHomePosition(const Call &, int ch);
    QString setHomePosition(const Call &, int ch);
    QString ptzStop(const Call &, int ch);
    QString getPresets(const Call &, int ch);
    QString setPreset(const Call &c, int ch);
    QString removePreset(const Call &c, int ch);
    QString gotoPreset(const Call &c, int ch);
    QString ptzCapabilities() const;

private:
    struct PtzPosition {
        double pan = 0;
        double tilt = 0;
        double zoom = 0;
    };
    struct PtzPreset {
        QString name;
        PtzPosition position;
    };
    struct PtzState {
        PtzPosition position;
        PtzPosition home;  // the centre until a client sets another
        bool moving = false;
        QMap<QString, PtzPreset> presets;  // token -> preset
        int nextPreset = 1;
    };
    int ptzChannel(const Call &c, QString *error);
    // The PTZ channel a token names (prefix and channel number), or -1.
    int ptzChannelNamed(const QString &token, const char *prefix) const;
    QString nodeXml(int ch) const;
    void movedTo(int ch, const char *operation, const PtzPosition &to);

    OnvifCore &m_core;
    QMap<int, PtzState> m_ptz;  // channel -> PTZ state
};

}  // namespace kxsim
