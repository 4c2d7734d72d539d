#pragma once

// The calls every vendor backend forwards unchanged: each VendorBackend call goes to the vendor
// API's function of the same meaning under the vendor's prefix (dhLogin, hikLogin, ...), and the
// instance serials are read from the vendor's base instance. Used inside a class derived from
// VendorBackend; what a vendor does differently (capabilities, device-info flags, LAN search,
// commands only one vendor has) stays written out in its own backend.
#define KX_VENDOR_BACKEND_FORWARDS(P, BaseInstance)                                                     \
    uint64_t instanceSerial(VendorInstance i) override                                                  \
    {                                                                                                   \
        return vendors::JobSerial::serialAt(static_cast<BaseInstance *>(i));                            \
    }                                                                                                   \
    bool isLiveInstance(VendorInstance i, uint64_t serial) override                                     \
    {                                                                                                   \
        return vendors::JobSerial::isLive(static_cast<BaseInstance *>(i), serial);                      \
    }                                                                                                   \
    VendorSession createConnection() override                                                           \
    {                                                                                                   \
        return P##CreateConnection();                                                                   \
    }                                                                                                   \
    int destroyConnection(VendorSession s) override                                                     \
    {                                                                                                   \
        return P##DestroyConnection(s);                                                                 \
    }                                                                                                   \
    int login(const VendorLoginParams &p) override                                                      \
    {                                                                                                   \
        return P##Login(&p);                                                                            \
    }                                                                                                   \
    int logout(VendorSession s) override                                                                \
    {                                                                                                   \
        return P##Logout(s);                                                                            \
    }                                                                                                   \
    int getDeviceType(VendorSession s) override                                                         \
    {                                                                                                   \
        return P##GetDeviceType(s);                                                                     \
    }                                                                                                   \
    int deviceInfoFlag1(VendorSession s) override                                                       \
    {                                                                                                   \
        return P##GetDeviceInfoFlag1(s);                                                                \
    }                                                                                                   \
    int getDeviceInfo(VendorSession s, char *b, int n) override                                         \
    {                                                                                                   \
        return P##GetDeviceInfo(s, b, n);                                                               \
    }                                                                                                   \
    int ptzControl(VendorSession s, const char *j) override                                             \
    {                                                                                                   \
        return P##PtzControl(s, j);                                                                     \
    }                                                                                                   \
                                                                                                        \
    VendorInstance startPreview(const VendorStreamParams &p) override                                   \
    {                                                                                                   \
        return P##StartPreview(&p);                                                                     \
    }                                                                                                   \
    VendorInstance startPlayback(const VendorStreamParams &p) override                                  \
    {                                                                                                   \
        return P##StartPlayback(&p);                                                                    \
    }                                                                                                   \
    VendorInstance searchByDay(VendorSession s, const char *j, DevTextCallback cb, void *u) override    \
    {                                                                                                   \
        return P##SearchRecordByDay(s, j, cb, u);                                                       \
    }                                                                                                   \
    VendorInstance searchByMonth(VendorSession s, const char *j, DevTextCallback cb, void *u) override  \
    {                                                                                                   \
        return P##SearchRecordByMonth(s, j, cb, u);                                                     \
    }                                                                                                   \
    VendorInstance downloadByFile(VendorSession s, const char *j, DevTextCallback cb, void *u) override \
    {                                                                                                   \
        return P##DownloadByFile(s, j, cb, u);                                                          \
    }                                                                                                   \
    VendorInstance downloadByTime(VendorSession s, const char *j, DevTextCallback cb, void *u) override \
    {                                                                                                   \
        return P##DownloadByTime(s, j, cb, u);                                                          \
    }                                                                                                   \
    VendorInstance startLocalPlayback(const VendorLocalParams &p) override                              \
    {                                                                                                   \
        return P##StartLocalPlayback(&p);                                                               \
    }                                                                                                   \
                                                                                                        \
    /* Preview, search and download leave through their connection; playbacks (remote or of a local     \
       file) through the play variant, which also serves an instance without connection. */             \
    int stopPreview(VendorInstance i) override                                                          \
    {                                                                                                   \
        return P##DestroyInstance(i);                                                                   \
    }                                                                                                   \
    int stopInstance(VendorInstance i) override                                                         \
    {                                                                                                   \
        return P##DestroyInstance(i);                                                                   \
    }                                                                                                   \
    int destroyInstance(VendorInstance i) override                                                      \
    {                                                                                                   \
        return P##DestroyPlayInstance(i);                                                               \
    }                                                                                                   \
    int destroyOwnInstance(VendorInstance i) override                                                   \
    {                                                                                                   \
        return P##DestroyPlayInstance(i);                                                               \
    }                                                                                                   \
                                                                                                        \
    int openSound(VendorInstance i) override                                                            \
    {                                                                                                   \
        return P##OpenSound(i);                                                                         \
    }                                                                                                   \
    int closeSound(VendorInstance i) override                                                           \
    {                                                                                                   \
        return P##CloseSound(i);                                                                        \
    }                                                                                                   \
    int setVolume(VendorInstance i, int v) override                                                     \
    {                                                                                                   \
        return P##SetVolume(i, v);                                                                      \
    }                                                                                                   \
    int playControl(VendorInstance i, const char *j) override                                           \
    {                                                                                                   \
        return P##PlayControl(i, j);                                                                    \
    }                                                                                                   \
    int seek(VendorInstance i, const char *t) override                                                  \
    {                                                                                                   \
        return P##SeekToTime(i, t);                                                                     \
    }                                                                                                   \
    int switchStream(VendorInstance i, const char *j) override                                          \
    {                                                                                                   \
        return P##SwitchStream(i, j);                                                                   \
    }                                                                                                   \
    int startLocalRecord(VendorInstance i, const char *j) override                                      \
    {                                                                                                   \
        return P##StartLocalRecord(i, j);                                                               \
    }                                                                                                   \
    int stopLocalRecord(VendorInstance i, VendorRecordInfo *) override                                  \
    {                                                                                                   \
        return P##StopLocalRecord(i);                                                                   \
    }                                                                                                   \
    int capturePicture(VendorInstance i, const char *j) override                                        \
    {                                                                                                   \
        return P##CapturePicture(i, j);                                                                 \
    }                                                                                                   \
    int getPlayedTimeText(VendorInstance i, char *b, int n) override                                    \
    {                                                                                                   \
        return P##CurrentPlayTimeText(i, b, n);                                                         \
    }                                                                                                   \
    bool reopenLocalFile(VendorInstance i) override                                                     \
    {                                                                                                   \
        return P##ReopenLocalFile(i);                                                                   \
    }                                                                                                   \
    int getFileTimeRange(const char *f, char *b, int n) override                                        \
    {                                                                                                   \
        return P##GetFileTimeRange(f, b, n);                                                            \
    }
