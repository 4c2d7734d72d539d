// What the face page tests share: the tree hooks over a list of device items, the English texts of
// the source tree as the running language, and the pictures of the docs folder (KX_SHOTS_OUT).
#pragma once

#include "app/language_text_table.h"
#include "window_pixels.h"
#include "device/device_iteminfo.h"
#include "kx_test.h"
#include "tree/tree_hooks.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace facetest {

// The tree hooks of a test: the devices are the items the test makes.
class DeviceListHooks : public TreeHooks {
public:
    DeviceListHooks() { TreeHooks::install(this); }
    ~DeviceListHooks() override { TreeHooks::install(nullptr); }
    DeviceIteminfo *findDevice(qint64 id) const override
    {
        for (DeviceIteminfo *d : devices())
            if (d->ID == id)
                return d;
        return nullptr;
    }
    QList<DeviceIteminfo *> devices() const override
    {
        QList<DeviceIteminfo *> list;
        for (const auto &d : items)
            list << d.get();
        return list;
    }
    // Makes the item of a world device (port 9000, the worlds' admin account) and starts its login.
    DeviceIteminfo *login(qint64 id, const QString &name, const QString &address)
    {
        auto item = std::make_unique<DeviceIteminfo>(true);
        item->ID = id;
        item->Name = name;
        item->Address = address;
        item->Port = 9000;
        item->User = QStringLiteral("admin");
        item->Password = QStringLiteral("s3cret-Pw!");
        item->login(true);
        items.push_back(std::move(item));
        return items.back().get();
    }
    // Waits until every item is logged in with its face session; the first that is not, or null.
    DeviceIteminfo *waitForFaceSessions(int timeoutMs) const
    {
        for (const auto &item : items) {
            DeviceIteminfo *d = item.get();
            if (!QTest::qWaitFor([d] { return d->loggedIn && d->SupportFaceOP && d->faceParamSession != 0; },
                                 timeoutMs))
                return d;
        }
        return nullptr;
    }
    void logoutAll()
    {
        for (auto &item : items)
            item->logout();
        items.clear();
    }
    std::vector<std::unique_ptr<DeviceIteminfo>> items;
};

// Loads the English texts of the source tree (written as a language file into the folder).
inline void loadEnglishTexts(const QString &folder)
{
    QFile tsv(kxtest::sourceDir() + "/resources/lang/texts_enu.tsv");
    if (!tsv.open(QIODevice::ReadOnly))
        return;
    QMap<int, QString> texts;
    for (const QByteArray &line : tsv.readAll().split('\n')) {
        const int tab = line.indexOf('\t');
        bool number = false;
        const int id = line.left(tab).toInt(&number);
        if (tab > 0 && number && id >= 0 && id < 20000)
            texts.insert(id, QString::fromUtf8(line.mid(tab + 1)));
    }
    QString xml = QStringLiteral("<root>");
    const int last = texts.isEmpty() ? 0 : texts.lastKey();
    for (int id = 0; id <= last; ++id)
        xml += QStringLiteral("<string>%1</string>").arg(texts.value(id).toHtmlEscaped());
    xml += QStringLiteral("</root>");
    QFile out(folder + "/texts.xml");
    if (out.open(QIODevice::WriteOnly))
        out.write(xml.toUtf8());
    out.close();
    loadLanguageTable(out.fileName());
}

// Saves a picture of the widget into the docs folder when KX_SHOTS_OUT names it; settleMs lets
// widgets that lay out on later turns of the event loop finish first.
inline void saveShot(QWidget *widget, const QString &name, int settleMs = 0)
{
    const QString dir = qEnvironmentVariable("KX_SHOTS_OUT");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    if (settleMs > 0)
        QTest::qWait(settleMs);
    kxtest::shownPixels(widget).save(dir + QLatin1Char('/') + name, "PNG");
}

}  // namespace facetest
