#pragma once

// The second media service of one simulated ONVIF camera (sim_onvif_media2.cpp): its profiles,
// configurations and stream and snapshot addresses. Handed the camera's shared part; used on the
// server thread only.

#include "sim_onvif_core.h"

#include <QString>

#include <functional>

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
    QString media2SourceConfigurationOptions(const Call &);
    QString media2EncoderConfigurationOptions(const Call &);
    QString media2AudioSourceConfigurations(const Call &);
    QString media2AudioEncoderConfigurations(const Call &);
    QString media2AudioSourceConfigurationOptions(const Call &);
    QString media2AudioEncoderConfigurationOptions(const Call &);
    QString media2SetAudioSourceConfiguration(const Call &);
    QString media2SetAudioEncoderConfiguration(const Call &);
    // Profiles clients make through this service: created with configurations of any kind it
    // describes (H.265 encoders and sound included), changed, deleted, streamed.
    QString media2CreateProfile(const Call &);
    QString media2DeleteProfile(const Call &);
    QString media2AddConfiguration(const Call &);
    QString media2RemoveConfiguration(const Call &);
    QString media2SetSynchronizationPoint(const Call &);

private:
    // The profile of a token as a made one (the camera's own read as one with their configurations);
    // false when there is none.
    bool profileOf(const QString &token, OnvifMadeProfile *profile) const;
    // Gives the profile the configuration of that kind and token; empty, else the fault.
    QString assign(OnvifMadeProfile *profile, const QString &type, const QString &token);
    // The profile's channel and stream: those of its encoder; -1 when it has none.
    int encoderOf(const QString &profileToken, bool *sub);
    QString audioConfigurations(const Call &c, const char *response, const char *prefix,
                                int OnvifMadeProfile::*channelOfProfile,
                                const std::function<QString(const Channel &, int)> &one);

    OnvifCore &m_core;
};

}  // namespace kxsim
