// Fixture of the pane and grid tests: a small simulated world (a camera, a recorder with four
// channels and one with seventy), its devices logged in, one channel item per channel, an
// administrator with full rights, and helpers that watch what a pane shows.
#pragma once

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "database/kx_user.h"
#include "device/device_iteminfo.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_pane.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QByteArrayList>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace panetest {

// Seventy small channels of the big recorder.
inline QByteArray bigRecorderChannels()
{
    QByteArrayList channels;
    for (int i = 0; i < 70; ++i)
        channels << R"({"sub": {"width": 96, "height": 64, "fps": 5}})";
    return channels.join(',');
}

inline QByteArray worldJson()
{
    // Small, fast sub streams keep seventy decoders cheap; the main stream is a little larger so that
    // a switch shows. Recordings cover every day, so the last minutes always have one.
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "cam1", "type": "ipc", "address": "10.9.1.10", "port": 9000, "name": "Door camera",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Door", "audio": true,
                   "main": {"width": 320, "height": 240, "fps": 10}, "sub": {"width": 160, "height": 120, "fps": 10},
                   "recordings": [{"daily": true, "daysBack": 1, "spans": [{"begin": "00:00:00", "end": "23:59:59"}]}]}]},
    {"id": "nvr1", "type": "nvr", "address": "10.9.1.20", "port": 9000, "name": "Recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "A", "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "B", "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "C", "sub": {"width": 160, "height": 120, "fps": 10}},
                  {"name": "D", "sub": {"width": 160, "height": 120, "fps": 10}}]},
    {"id": "nvr70", "type": "nvr", "address": "10.9.1.30", "port": 9000, "name": "Big recorder", "maxPreviews": 200,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [)" + bigRecorderChannels() +
                      R"(]}
  ]
})");
}

// Every channel passes the device-side checks; the administrator passes the client-side ones.
class AllowAll : public RightsChannelSource {
public:
    QList<RightsChannel> channels() const override { return {}; }
    bool deviceOf(const RightsChannel &, RightsDevice *device) const override
    {
        device->kind = 0;
        device->controlBit41 = true;
        return true;
    }
};

struct World {
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    std::vector<std::unique_ptr<LiveChannel>> channels;

    DeviceIteminfo *device(const QString &address) const
    {
        for (const auto &d : devices) {
            if (d->Address == address)
                return d.get();
        }
        return nullptr;
    }
    QList<LiveChannel *> channelsOf(const DeviceIteminfo *device) const
    {
        QList<LiveChannel *> out;
        for (const auto &c : channels) {
            if (c->device() == device)
                out << c.get();
        }
        return out;
    }
    LiveChannel *channel(qint64 id) const
    {
        for (const auto &c : channels) {
            if (c->id() == id)
                return c.get();
        }
        return nullptr;
    }
};

// Logs the world's devices in and makes one channel item per channel (ids: device id * 1000 +
// channel number).
inline bool startWorld(World &world, const QStringList &addresses)
{
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(worldJson(), &error))
        return false;
    kxsim::WorldControl::instance().clearFailures();
    qint64 id = 1;
    for (const QString &address : addresses) {
        auto item = std::make_unique<DeviceIteminfo>(true);
        item->ID = id++;
        item->Name = address;
        item->Address = address;
        item->Port = 9000;
        item->User = "admin";
        item->Password = "s3cret-Pw!";
        item->login(true);
        world.devices.push_back(std::move(item));
    }
    for (const auto &item : world.devices) {
        DeviceIteminfo *d = item.get();
        if (!QTest::qWaitFor(
                [d] { return d->loginState == DeviceIteminfo::Success && !d->channels.isEmpty(); }, 15000))
            return false;
        // Channel states follow the status records, which arrive after the login.
        if (!QTest::qWaitFor([d] { return d->channelConnectState(d->channels.size() - 1) == 2; }, 15000))
            return false;
        for (const DevChannelInfo &c : d->channels)
            world.channels.push_back(std::make_unique<LiveChannel>(d, c.number, d->ID * 1000 + c.number));
    }
    return true;
}

// Every text id reads "t<id>", so a test can tell which notice a pane chose.
inline void loadNumberedTexts(const QString &folder)
{
    QByteArray xml("<root>");
    for (int id = 0; id < 6000; ++id)
        xml += "<string>t" + QByteArray::number(id) + "</string>";
    xml += "</root>";
    QFile file(folder + "/numbered.xml");
    if (file.open(QIODevice::WriteOnly))
        file.write(xml);
    file.close();
    loadLanguageTable(file.fileName());
}

inline void useAdministrator()
{
    static AllowAll source;
    RightsChannelSource::install(&source);
    auto *admin = new KXUser;
    admin->Type = 0;
    admin->Name = "admin";
    KXCurUserRight::setCurrentUser(admin);
}

inline QString lastNotice()
{
    Widget_Popup *p = Model_MsgHelper::instance()->popup();
    return p ? p->contentText() : QString();
}

// The pane as the user sees it.
inline QImage shot(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// Waits until the widget's picture changes three times (an idle surface never changes; the first changes
// may be the surface going black and the first decoded picture, the third proves the video moves) and leaves
// the last shot in *seen. With `before`, one change from it is enough.
inline bool waitForMovingVideo(QWidget *w, QImage *seen, const QImage &before = QImage(),
                               int timeoutMs = 15000)
{
    QImage last = before.isNull() ? shot(w) : before;
    const int needed = before.isNull() ? 3 : 1;
    for (int i = 0; i < needed; ++i) {
        const bool changed = QTest::qWaitFor(
            [&] {
                *seen = shot(w);
                return *seen != last && distinctColours(*seen) >= 2;
            },
            timeoutMs);
        if (!changed)
            return false;
        last = *seen;
    }
    return true;
}

}  // namespace panetest
