#pragma once

// The second media service of one simulated ONVIF camera (sim_onvif_media2.cpp): its profiles,
// configurations and stream and snapshot addresses. Handed the camera's shared part; used on the
// server thread only.

#include "sim_onvif_core.h"

#include <QString>

namespace kxsim {

class OnvifMedia2Service {
public:
    using Call = OnvifCall;
    explicit OnvifMedia2Service(OnvifCore &core) : m_core(core) {}

    QString media2Capabilities() const;
    QString media2Profiles(const Call &);
    QString media2SourceConfigurations(const Call &);
    QString media2EncoderConfigurations(const Call &);
    QString media2StreamUri(const Call &);
    QString media2SnapshotUri(const Call &);

private:
    OnvifCore &m_core;
};

}  // namespace kxsim
