#pragma once

// What an ONVIF device answers, read from its SOAP responses. Every reader takes the raw HTTP
// body, answers false (with `error`) for a fault, a malformed message or values out of range,
// and keeps lists within fixed bounds, so a broken or hostile device cannot hurt the client.

#include "soap_xml.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kxsoap {

constexpr int kMaxProfiles = 1024;  // recorders and encoders expose several per channel
constexpr int kMaxPresets = 256;
constexpr int kMaxEvents = 100;
constexpr int kMaxMatches = 64;
constexpr int kMaxDns = 4;
constexpr int kMaxListItems = 16;  // addresses, scopes, items of an event

struct AnswerError {
    QString text;
    bool notAuthorized = false;  // the device refused the account
};

struct DeviceInformation {
    QString manufacturer;
    QString model;
    QString firmwareVersion;
    QString serialNumber;
    QString hardwareId;
};

struct ServiceAddresses {
    QString device;
    QString media;
    QString ptz;
    QString events;
    QString imaging;  // empty: the device offers no imaging service
};

// The picture settings of a video source (imaging service): each value with whether the device
// has it, in the device's own scale; the options give each one's range.
struct ImagingValue {
    bool present = false;
    double value = 0;
    double min = 0;
    double max = 0;
};
struct ImagingValues {
    ImagingValue brightness;
    ImagingValue contrast;
    ImagingValue saturation;  // ColorSaturation
    ImagingValue sharpness;
};

struct MediaProfile {
    QString token;
    QString name;
    QString encoding;  // "H264", "H265", "JPEG", ...
    int width = 0;
    int height = 0;
    int fps = 0;
    QString ptzConfiguration;  // token, empty without PTZ
    QString videoSource;       // token of the video source (one per camera channel)
    QString videoSourceConfiguration;
    // The sound track the profile's stream carries: "G711", "G726" or "AAC" and its rate in kHz
    // (empty and 0 without one).
    QString audioEncoding;
    int audioSampleRateKHz = 0;
};

struct PtzPreset {
    QString token;
    QString name;
};

struct NetworkSettings {
    QString interfaceToken;
    QString mac;
    QString address;
    int prefixLength = 24;
    bool dhcp = false;
    QString gateway;
    QStringList dns;
    bool dnsFromDhcp = false;
    int httpPort = 80;
    int rtspPort = 554;
};

struct DateTimeSettings {
    bool ntp = false;
    bool daylightSavings = false;
    QString timeZone;
    QDateTime utc;  // the device's clock
    QString ntpServer;
};

struct EventMessage {
    QString topic;
    QDateTime utcTime;
    QString operation;  // "Initialized", "Changed", "Deleted"
    QVector<QPair<QString, QString>> source;
    QVector<QPair<QString, QString>> data;
    QString value(const QString &name) const;  // from data, then source
};

struct ProbeMatch {
    QString endpoint;
    QStringList types;
    QStringList scopes;
    QStringList xaddrs;
};

// IPv4 network masks as ONVIF writes them (prefix lengths). A mask that is not contiguous gives -1.
int prefixLengthOf(const QString &netmask);
QString netmaskOf(int prefixLength);

// The payload of an answer of the expected response element; false with the fault or problem.
bool answerPayload(const QByteArray &body, const char *response, QDomElement *payload, SoapMessage *keep,
                   AnswerError *error);

bool parseDeviceInformation(const QByteArray &body, DeviceInformation *out, AnswerError *error);
bool parseCapabilities(const QByteArray &body, ServiceAddresses *out, AnswerError *error);
bool parseServices(const QByteArray &body, ServiceAddresses *out, AnswerError *error);
bool parseProfiles(const QByteArray &body, QVector<MediaProfile> *out, AnswerError *error);
// GetStreamUri and GetSnapshotUri.
bool parseMediaUri(const QByteArray &body, const char *response, QString *uri, AnswerError *error);
bool parsePresets(const QByteArray &body, QVector<PtzPreset> *out, AnswerError *error);
bool parseSetPreset(const QByteArray &body, QString *token, AnswerError *error);
// The network reads fill their part of the settings.
bool parseNetworkInterfaces(const QByteArray &body, NetworkSettings *out, AnswerError *error);
bool parseDns(const QByteArray &body, NetworkSettings *out, AnswerError *error);
bool parseGateway(const QByteArray &body, NetworkSettings *out, AnswerError *error);
bool parseNetworkProtocols(const QByteArray &body, NetworkSettings *out, AnswerError *error);
bool parseSystemDateAndTime(const QByteArray &body, DateTimeSettings *out, AnswerError *error);
bool parseNtp(const QByteArray &body, DateTimeSettings *out, AnswerError *error);
// GetImagingSettings fills the values, GetOptions their ranges (a value without a range is not
// offered for a change).
bool parseImagingSettings(const QByteArray &body, ImagingValues *out, AnswerError *error);
bool parseImagingOptions(const QByteArray &body, ImagingValues *out, AnswerError *error);
bool parseSubscription(const QByteArray &body, QString *address, AnswerError *error);
bool parsePullMessages(const QByteArray &body, QVector<EventMessage> *out, AnswerError *error);
bool parseProbeMatches(const QByteArray &body, QVector<ProbeMatch> *out, AnswerError *error);
// An answer that carries nothing but success (set commands): false for a fault or garbage.
bool parseEmptyAnswer(const QByteArray &body, const char *response, AnswerError *error);

}  // namespace kxsoap
