// Fixture of the face-alarm tests: a small simulated world with a recorder whose two channels snap
// faces (so it runs a face alarm report once logged in), the recorder's device item logged in with
// id 7 and found by the tree's device hooks, and helpers that build face alarm reports.
#pragma once

#include "device/device_iteminfo.h"
#include "tree/tree_hooks.h"
#include "world_control.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace facetest {

constexpr qint64 kRecorderId = 7;

inline QByteArray worldJson()
{
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-face", "type": "nvr", "address": "10.9.7.20", "port": 9000, "name": "Lobby recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Gate", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}},
                  {"name": "Hall", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]}
  ]
})");
}

// The tree's device hooks answer the one logged-in recorder.
class FaceHooks : public TreeHooks {
public:
    FaceHooks() { TreeHooks::install(this); }
    ~FaceHooks() override { TreeHooks::install(nullptr); }
    DeviceIteminfo *findDevice(qint64 id) const override
    {
        for (DeviceIteminfo *d : devices()) {
            if (d->ID == id)
                return d;
        }
        return nullptr;
    }
    QList<DeviceIteminfo *> devices() const override
    {
        QList<DeviceIteminfo *> list;
        if (recorder)
            list << recorder.get();
        if (spare)
            list << spare.get();
        return list;
    }
    std::unique_ptr<DeviceIteminfo> recorder;
    // A configured device that is not logged in.
    std::unique_ptr<DeviceIteminfo> spare;
};

// Logs the recorder in and waits until it runs its face alarm report.
inline bool startWorld(FaceHooks &hooks)
{
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(worldJson(), &error))
        return false;
    auto item = std::make_unique<DeviceIteminfo>(true);
    item->ID = kRecorderId;
    item->Name = QStringLiteral("Lobby recorder");
    item->Address = QStringLiteral("10.9.7.20");
    item->Port = 9000;
    item->User = QStringLiteral("admin");
    item->Password = QStringLiteral("s3cret-Pw!");
    item->login(true);
    hooks.recorder = std::move(item);
    DeviceIteminfo *d = hooks.recorder.get();
    return QTest::qWaitFor(
        [d] { return d->loginState == DeviceIteminfo::Success && d->faceAlarmSession != 0; }, 15000);
}

// A small picture as the Base64 text of a PNG file.
inline QString pictureBase64(const QColor &colour)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// A face alarm report as a device sends it: one array of records.
inline QByteArray report(const QString &array, const QList<QJsonObject> &records)
{
    QJsonArray items;
    for (const QJsonObject &r : records)
        items.append(r);
    return QJsonDocument(QJsonObject{{array, items}}).toJson(QJsonDocument::Compact);
}

}  // namespace facetest
