#pragma once

// What every ONVIF service of one simulated camera shares: the device it answers for, its
// addresses, the fault of the answer being made, the journal, the profiles clients made and the
// channels with PTZ. The camera (OnvifService) is one; its service parts are handed it.
// Used on the server thread only.

#include <QByteArray>
#include <QDomElement>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVector>

namespace kxsim {

struct Channel;
struct Device;
struct StreamSpec;

// The media configurations of a channel as the first media service describes them (shared by the
// media service and the profiles clients make).
QString sourceConfigurationXml(const Channel &c, int ch, const char *element);
QString encoderConfigurationXml(const StreamSpec &s, int ch, bool sub, const char *element);
// The microphone of a channel with sound and the encoder of its sound track as the RTSP stream
// sends it (empty for a channel without sound); `media2` for the second media service's form.
QString audioSourceConfigurationXml(const Channel &c, int ch, const char *element);
QString audioEncoderConfigurationXml(const Channel &c, int ch, const char *element, bool media2 = false);
// The options of a channel's sound: its source's token, or its one encoding, bit rate and sample rate
// (the first media service wraps them in an "Options" element of its own).
QString audioSourceOptionsXml(const QVector<int> &channels);
QString audioEncoderOptionsXml(const Channel &c, bool media2);
// The bounds of a camera's video sources and their tokens, as both media services give them in their
// source configuration options.
QString videoSourceBoundsXml(const QString &deviceId);
// The PTZ configuration of a channel (the media services and the PTZ service give it).
QString ptzConfigurationXml(int ch, const char *element);
// The number of a configuration token ("<prefix><N>" -> N), or -1.
int tokenNumber(const QString &token, const char *prefix);

// The profiles clients may make, and the length of their names and tokens.
constexpr int kMaxMadeProfiles = 8;
constexpr int kMaxProfileTokenChars = 64;

struct OnvifEndpoints {
    int httpPort = 0;
    int rtspPort = 0;
};

// A Notify message for a client that subscribed with an address of its own.
struct OnvifNotification {
    QUrl consumer;
    QByteArray body;
};

// One SOAP call: its operation, its payload and the address it came to.
struct OnvifCall {
    QString operation;
    QDomElement payload;
    QByteArray target;
};

// A profile a client made: empty at first, then given the configurations of the camera's channels
// one by one. The camera's own profiles ("ch<N>_main", "ch<N>_sub") are fixed: they cannot be
// deleted and keep their configurations.
struct OnvifMadeProfile {
    QString token;
    QString name;
    int sourceChannel = -1;   // "vs<N>"
    int encoderChannel = -1;  // "ve<N>_main" or "ve<N>_sub"
    bool encoderSub = false;
    int ptzChannel = -1;           // "ptz<N>"
    int audioSourceChannel = -1;   // "as<N>" (a channel with sound)
    int audioEncoderChannel = -1;  // "ae<N>"
};

class OnvifCore {
public:
    OnvifCore(const QString &deviceId, const OnvifEndpoints &endpoints);

    QString base() const;
    void journal(const QString &kind, const QJsonObject &detail);
    int channelOfProfile(const QString &token, bool *sub = nullptr) const;
    QVector<int> ptzChannels() const;
    bool hasPtz() const;
    OnvifMadeProfile *madeProfile(const QString &token);
    // The channel of a sound configuration token ("as<N>", "ae<N>") whose channel has sound; -1 else.
    int audioChannelOf(const QString &token, const char *prefix) const;
    // The channel a stream of the profile comes from: its video encoder's, else (a profile made
    // without one) its sound encoder's or a source's, streamed as the camera encodes that channel
    // itself; -1 when it has none of them (`known` tells whether the profile exists).
    int streamChannelOf(const QString &token, bool *sub, bool *known);
    // The channels with sound a request's configuration or profile token names (all without one);
    // false with the fault in `error` for a token that names none.
    bool audioChannelsOfCall(const OnvifCall &c, const char *prefix, QVector<int> *channels, QString *error);
    // Both media services' answers to the options of the sound sources and of the sound encoders
    // (those of the channels the request names; the fault for a token that names none), in the first
    // service's namespace or, with media2, the second's.
    QString audioSourceOptionsAnswer(const OnvifCall &c, bool media2);
    QString audioEncoderOptionsAnswer(const OnvifCall &c, bool media2);
    // A set of a sound configuration: the configuration as the request gives it (a "Configuration"
    // element) checked against the channel's, the one the camera offers; the fault otherwise.
    QString setAudioConfiguration(const QDomElement &configuration, bool encoder, bool media2,
                                  const QString &response);
    // A fault answer; the HTTP status follows its code (Sender 400, Receiver 500).
    QString fault(const QString &subcode, const QString &reason, bool receiver = false);
    QString noSuchProfile();
    QString noSuchConfiguration();

    QString m_deviceId;
    OnvifEndpoints m_endpoints;
    int m_faultStatus = 0;  // set by fault(): the HTTP status of the answer
    QVector<OnvifMadeProfile> m_madeProfiles;
};

}  // namespace kxsim
