#pragma once

#include <QEvent>

class QObject;

// Event type numbers of the results that SDK callbacks and worker threads post to GUI objects.
namespace KxEventType {
constexpr int DeviceLogin = 1000;
constexpr int LanSearch = 1001;
constexpr int PreviewStatus = 1003;
constexpr int RecordSearchByDay = 1004;
constexpr int RecordSearchByMonth = 1005;
constexpr int PlaybackStatus = 1006;
constexpr int DeviceAlarm = 1007;
constexpr int UpgradeProgress = 1008;
constexpr int DownloadByFile = 1009;
constexpr int DownloadByTime = 1010;
constexpr int DeviceTalk = 1013;
constexpr int ChannelTalk = 1014;
constexpr int SqlWorkerStopped = 1026;
constexpr int ParameterGet = 1027;
constexpr int ParameterSet = 1028;
constexpr int SimpleCommand = 1029;
constexpr int DeviceTable = 1030;
constexpr int GroupTable = 1031;
constexpr int GroupChannelTable = 1032;
constexpr int FaceAlarmReport = 1033;
constexpr int FaceRemoteParameter = 1034;
constexpr int FileConversionProgress = 1035;
constexpr int LocalFilePlayback = 1036;
constexpr int RemoteTest = 1038;
constexpr int StartupLoaded = 1039;
constexpr int LogQuery = 1040;
constexpr int AlarmStatusJson = 1043;
constexpr int RecordScheduleTable = 1045;
constexpr int EmapTable = 1048;
constexpr int EmapObjectTable = 1049;
constexpr int P2pProgress = 1050;
// A JPEG picture of a live stream that asked for pictures (QPicDataEvent).
constexpr int LivePicture = 1037;
// The device's answer to a direct JSON query of the configuration web page (QDevDataEvent).
constexpr int WebDirectQuery = 1044;
// The answer of a P2P tunnel opened for a device's web API (QDevDataEvent).
constexpr int WebApiTunnel = 1051;
}  // namespace KxEventType

// Largest text or alarm record a result event copies; longer ones are cut.
constexpr int kMaxEventPayload = 0x400000;

// Hands a heap-made result event to the receiver's event queue (normal priority), which then owns it.
// Without a receiver the event is deleted at once and nothing is posted.
void postResultEvent(QObject *receiver, QEvent *event);
