#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "kx_test.h"
#include "remoteconfig/web_write_file.h"
#include "world_control.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

Q_DECLARE_METATYPE(Json::Value)

// The parameter blocks of the recorder's camera channels exported to files and imported back,
// against the default world's recorder logged in through the device layer.
class TstChannelParamFile : public QObject {
    Q_OBJECT
    std::unique_ptr<DeviceIteminfo> m_item;

    static Json::Value exportRequest(const QString &folder, const QList<int> &channels,
                                     const QStringList &names)
    {
        Json::Value request(Json::objectValue);
        for (int c : channels)
            request["data"]["Channel"].append(c);
        for (const QString &n : names)
            request["data"]["fileName"].append(n.toStdString());
        request["data"]["filePath"] = folder.toStdString();
        return request;
    }
    static Json::Value importRequest(const QString &path, const QList<int> &channels)
    {
        Json::Value request(Json::objectValue);
        request["data"]["filePath"] = path.toStdString();
        request["data"]["fileName"] = QFileInfo(path).fileName().toStdString();
        for (int c : channels)
            request["data"]["ChArr"].append(c);
        return request;
    }
    // The results of one type that arrived so far.
    static QList<Json::Value> results(const QSignalSpy &spy, int type)
    {
        QList<Json::Value> list;
        for (const QList<QVariant> &args : spy)
            if (args.at(0).toInt() == type)
                list << args.at(1).value<Json::Value>();
        return list;
    }
    static QString compact(const Json::Value &v)
    {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        return QString::fromStdString(Json::writeString(writer, v));
    }
    // The block of a channel the world holds, as Base64; empty before anyone set it.
    static QString worldBlock(int channel)
    {
        QString block;
        kxsim::WorldControl::instance().withDevice("nvr-lobby", [&](const kxsim::Device &d) {
            block = d.jsonPages.value("ipcParam").toObject().value(QString::number(channel)).toString();
        });
        return block;
    }
    static void setWorld(const QString &key, const QJsonValue &value)
    {
        kxsim::WorldControl::instance().modifyDevice(
            "nvr-lobby", [&](kxsim::Device &d) { d.jsonPages.insert(key, value); });
    }
    static QByteArray fileContent(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        m_item.reset(new DeviceIteminfo(true));
        m_item->ID = 1;
        m_item->Address = "192.168.1.64";
        m_item->Port = 9000;
        m_item->User = "admin";
        m_item->Password = "admin123";
        m_item->login(true);
        QVERIFY(QTest::qWaitFor([&] { return m_item->loginState == DeviceIteminfo::Success; }, 20000));
    }
    void cleanupTestCase()
    {
        if (m_item)
            m_item->logout();
        m_item.reset();
    }
    void init()
    {
        kxsim::WorldControl::instance().clearFailures();
        kxsim::WorldControl::instance().modifyDevice("nvr-lobby", [](kxsim::Device &d) {
            d.jsonPages.remove("ipcParam");
            d.jsonPages.remove("ipcParamInfoType");
        });
    }

    // Export two channels, change the device's parameters, import the first file into channel 1:
    // the device holds the exported parameters again. The device hands them out as bytes or as
    // Base64 text; the import is called as the page calls it (Base64 flag off) either way.
    void exportChangeAndImportGivesTheOldValuesBack_data()
    {
        QTest::addColumn<QString>("infoType");
        QTest::newRow("bytes") << QString();
        QTest::newRow("base64") << QStringLiteral("base64");
    }
    void exportChangeAndImportGivesTheOldValuesBack()
    {
        QFETCH(QString, infoType);
        if (!infoType.isEmpty())
            setWorld("ipcParamInfoType", infoType);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        webWriteFile files;
        QSignalSpy spy(&files, &webWriteFile::sendResultSig);
        files.exportToFile(exportRequest(dir.path(), {1, 2}, {"one.bin", "two.bin"}), 140, 429,
                           m_item->device());
        QVERIFY(QTest::qWaitFor([&] { return results(spy, 140).size() == 3; }, 30000));
        const QList<Json::Value> exported = results(spy, 140);
        QCOMPARE(compact(exported.at(0)), QString(R"({"Exporting":[1]})"));
        QCOMPARE(compact(exported.at(1)), QString(R"({"Exporting":[2]})"));
        QCOMPARE(compact(exported.at(2)), QString(R"({"Failed":[],"Success":[1,2]})"));
        const QByteArray one = fileContent(dir.filePath("one.bin"));
        QVERIFY(!one.isEmpty());
        QCOMPARE(one == fileContent(dir.filePath("two.bin")), false);
        // Base64 files hold the device's text as it came; byte files the bytes themselves.
        QCOMPARE(
            QByteArray::fromBase64Encoding(one, QByteArray::AbortOnBase64DecodingErrors).decodingStatus ==
                QByteArray::Base64DecodingStatus::Ok,
            !infoType.isEmpty());

        // The parameters change on the device.
        const QString changed = QString::fromLatin1(QByteArray("changed parameters").toBase64());
        setWorld("ipcParam", QJsonObject{{"1", changed}});
        QCOMPARE(worldBlock(1), changed);

        files.importFromFile(importRequest(dir.filePath("one.bin"), {1}), 141, 429, m_item->device(), false);
        QVERIFY(QTest::qWaitFor([&] { return !results(spy, 141).isEmpty(); }, 30000));
        QCOMPARE(QString::fromStdString(results(spy, 141).first()["result"].asString()), QString("success"));
        const QByteArray block = QByteArray::fromBase64(worldBlock(1).toLatin1());
        QCOMPARE(block, infoType.isEmpty() ? one : QByteArray::fromBase64(one));
    }

    // Paths from the page: only plain file names inside an existing absolute folder are written.
    void refusesFileNamesThatLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("../escaped.bin");
        QTest::newRow("sub folder") << QStringLiteral("sub/x.bin");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("empty") << QString();
    }
    void refusesFileNamesThatLeaveTheFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("inner"));
        const QString folder = dir.filePath("inner");
        webWriteFile files;
        QSignalSpy spy(&files, &webWriteFile::sendResultSig);
        files.exportToFile(exportRequest(folder, {1}, {name}), 140, 429, m_item->device());
        QVERIFY(QTest::qWaitFor([&] { return !results(spy, 140).isEmpty(); }, 30000));
        QCOMPARE(compact(results(spy, 140).last()), QString(R"({"Failed":[1],"Success":[]})"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 0);
    }

    // A device that does not answer the request leaves an earlier export of the same name as it was.
    void aFailedAnswerKeepsTheExistingFile()
    {
        QTemporaryDir dir;
        QFile earlier(dir.filePath("one.bin"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
        earlier.close();
        kxsim::WorldControl::instance().failNext(kxsim::Call::JsonParam, 0);
        webWriteFile files;
        QSignalSpy spy(&files, &webWriteFile::sendResultSig);
        files.exportToFile(exportRequest(dir.path(), {1}, {"one.bin"}), 140, 429, m_item->device());
        QVERIFY(QTest::qWaitFor([&] { return !results(spy, 140).isEmpty(); }, 30000));
        QCOMPARE(compact(results(spy, 140).last()), QString(R"({"Failed":[1],"Success":[]})"));
        QCOMPARE(fileContent(dir.filePath("one.bin")), QByteArray("earlier export"));
    }

    // Without a folder the channels are asked but nothing is written.
    void anEmptyFolderWritesNothing()
    {
        webWriteFile files;
        QSignalSpy spy(&files, &webWriteFile::sendResultSig);
        files.exportToFile(exportRequest(QString(), {1, 2}, {"a", "b"}), 140, 429, m_item->device());
        QVERIFY(QTest::qWaitFor([&] { return !results(spy, 140).isEmpty(); }, 30000));
        QCOMPARE(results(spy, 140).size(), 1);
        QCOMPARE(compact(results(spy, 140).first()), QString(R"({"Failed":[],"Success":[]})"));
    }

    // An import that can not be sent (no device) answers -1 for every channel at once.
    void anImportWithoutDeviceAnswersFailurePerChannel()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("p.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x01\x02\x03", 3));
        f.close();
        webWriteFile files;
        QSignalSpy spy(&files, &webWriteFile::sendResultSig);
        files.importFromFile(importRequest(dir.filePath("p.bin"), {1, 2}), 141, 429, nullptr, false);
        QVERIFY(QTest::qWaitFor([&] { return !results(spy, 141).isEmpty(); }, 10000));
        QCOMPARE(compact(results(spy, 141).first()), QString(R"({"Status":[-1,-1]})"));
    }

    // The block of an import: bytes as signed values, Base64 text as text.
    void importBlockForms_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("base64");
        QTest::addColumn<QString>("block");
        QTest::newRow("byte 0xff is -1") << QByteArray("\xff\x00\x7f\x80", 4) << false << "[-1,0,127,-128]";
        QTest::newRow("base64 text") << QByteArray("AQID") << true << R"("AQID")";
        QTest::newRow("text that is not base64") << QByteArray("ab") << false << "[97,98]";
    }
    void importBlockForms()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, base64);
        QFETCH(QString, block);
        bool asBase64 = !base64;
        QCOMPARE(compact(webWriteFile::importBlock(content, &asBase64)), block);
        QCOMPARE(asBase64, base64);
    }
};

KX_TEST(TstChannelParamFile)
#include "tst_channel_param_file.moc"
