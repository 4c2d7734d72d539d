#pragma once

// The media profiles that clients make on one simulated ONVIF camera (sim_onvif_profiles.cpp):
// creating and deleting them, adding and removing configurations, the configurations compatible
// with a profile. Handed the camera's shared part, which holds the profiles; used on the server
// thread only.

#include "sim_onvif_core.h"

#include <QString>

namespace kxsim {

class OnvifMadeProfiles {
public:
    using Call = OnvifCall;
    using MadeProfile = OnvifMadeProfile;
    explicit OnvifMadeProfiles(OnvifCore &core) : m_core(core) {}

    QString madeProfileXml(const Device &d, const MadeProfile &p, const char *element) const;
    QString createProfile(const Call &);
    QString deleteProfile(const Call &);
    template <int kind>
    QString addConfiguration(const Call &);
    template <int kind>
    QString removeConfiguration(const Call &);
    QString addOtherConfiguration(const Call &);
    QString removeOtherConfiguration(const Call &);
    QString getCompatibleVideoSourceConfigurations(const Call &);
    QString getCompatibleVideoEncoderConfigurations(const Call &);
    QString getCompatibleAudioConfigurations(const Call &);
    QString getCompatibleNone(const Call &);
    QString getCompatiblePtzConfigurations(const Call &);
    QString getGuaranteedEncoders(const Call &);
    QString setSynchronizationPoint(const Call &);

private:
    // The profile of a call as a made one (fixed profiles read as one with their configurations);
    // false with the fault in `error` when there is none.
    bool profileOfCall(const Call &c, MadeProfile *profile, QString *error);

    OnvifCore &m_core;
};

}  // namespace kxsim
