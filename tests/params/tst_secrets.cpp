#include "kx_test.h"

#include "param_fixture.h"
#include "params/c_get_set_param.h"
#include "world_control.h"

#include <QFile>
#include <QTemporaryDir>

using namespace paramtest;

// Secrets of the device never reach a get answer, and a set of that answer gives the device its
// own secrets back.
class TstSecrets : public ParamTestCase {
    Q_OBJECT
private slots:
    void secretsStayMasked_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("leadSize");
        QTest::addColumn<int>("listSize");
        QTest::addColumn<QVector<int>>("offsets");
        QTest::addColumn<int>("setIndex");
        QTest::newRow("vpn password") << 872 << 392 << 0 << QVector<int>{80} << 0;
        QTest::newRow("ddns password") << 512 << 304 << 0 << QVector<int>{76} << 0;
        QTest::newRow("e-mail password") << 514 << 264 << 0 << QVector<int>{76} << 0;
        QTest::newRow("newer e-mail password") << 813 << 912 << 0 << QVector<int>{264} << 0;
        QTest::newRow("cloud keys and secrets") << 563 << 496 << 0 << QVector<int>{4, 68, 196, 260} << 0;
        QTest::newRow("cloud e-mail password") << 564 << 240 << 0 << QVector<int>{76} << 0;
        QTest::newRow("cloud token") << 805 << 196 << 164 << QVector<int>{5} << 0;
        QTest::newRow("rtsp password") << 548 << 88 << 0 << QVector<int>{48} << 0;
        QTest::newRow("platform password") << 709 << 2400 << 0 << QVector<int>{164} << 0;
        QTest::newRow("gb28181 password") << 722 << 4348 << 0 << QVector<int>{4264} << 0;
        QTest::newRow("ftp password, certificate and key")
            << 549 << 8800 << 12 << QVector<int>{84, 416, 4512, 4576, 8672} << 0;
        QTest::newRow("http push password") << 804 << 1028 << 0 << QVector<int>{204} << 0;
        QTest::newRow("802.1x password") << 819 << 104 << 0 << QVector<int>{72} << 0;
        QTest::newRow("snmp communities and user passwords")
            << 825 << 296 << 0 << QVector<int>{88, 104, 208, 224, 264, 280} << 0;
        QTest::newRow("pppoe, wireless and 3g passwords")
            << 511 << 460 << 0 << QVector<int>{72, 216, 316} << 1;
    }
    void secretsStayMasked()
    {
        QFETCH(int, code);
        QFETCH(int, leadSize);
        QFETCH(int, listSize);
        QFETCH(QVector<int>, offsets);
        QFETCH(int, setIndex);
        QByteArray lead = patterned(leadSize, 3);
        for (int offset : offsets)
            putBytes(lead, offset, QByteArray("S3CR3T", 7));
        setPage("dev1", code, lead,
                listSize ? QVector<QByteArray>{patterned(listSize, 1, 0)} : QVector<QByteArray>{});
        if (code == 511) {
            setPage("dev1", 600, patterned(136, 0));
            setPage("dev1", 548, patterned(88, 0));
        }
        const Answer a = get(dev1(), code, 1000);
        QCOMPARE(a.result, 0);
        QVERIFY2(a.text.find("S3CR3T") == std::string::npos, a.text.c_str());
        QVERIFY(a.text.find("********") != std::string::npos);
        QCOMPARE(set(dev1(), code, 2000, a.json), 0);
        const QVector<SentSet> sent = sentSets();
        QVERIFY(sent.size() > setIndex);
        for (int offset : offsets)
            QCOMPARE(sent[setIndex].data.mid(offset, 7), QByteArray("S3CR3T", 7));
    }

    // A record goes back with the size of the page's own buffer, whatever size field the device
    // reported: the library reads as many bytes as that field says.
    void deviceSizeFieldsAreNotTrusted()
    {
        QByteArray ftp = patterned(8800, 0);
        putU32(ftp, 0, 99999);
        QByteArray entry = patterned(12, 0);
        putU32(entry, 0, 7000);
        setPage("dev1", 549, ftp, {entry});
        const Answer a = get(dev1(), 549, 1000);
        QCOMPARE(set(dev1(), 549, 2000, a.json), 0);
        QCOMPARE(lastSet().leadSize, 8800);
        QCOMPARE(lastSet().data.size(), 8800 + 12);
    }

    void cloudPageWideValuesFollowCurCh()
    {
        setPage("dev1", 805, patterned(196, 0), {patterned(164, 1, 0), patterned(164, 2, 1)});
        Answer a = get(dev1(), 805, 1000);
        a.json[1]["CloudType"] = 77;
        a.json[0]["curCh"] = 1;
        QCOMPARE(set(dev1(), 805, 2000, a.json), 0);
        QCOMPARE(int(uint8_t(lastSet().data[4])), 77);
        const QByteArray before = lastSet().data.left(196);
        // A "curCh" outside the array changes no page-wide value.
        a.json[0]["curCh"] = 5;
        a.json[1]["CloudType"] = 12;
        QCOMPARE(set(dev1(), 805, 2000, a.json), 0);
        QCOMPARE(lastSet().data.left(196), before);
    }

    void baseNetworkReportsEveryFailedRecord()
    {
        setPage("dev1", 511, patterned(460, 0));
        setPage("dev1", 600, patterned(136, 0));
        setPage("dev1", 548, patterned(88, 0));
        const Answer a = get(dev1(), 511, 1000);
        QVERIFY(a.json.isMember("Local_ipv6_addr") && a.json.isMember("RtspPort"));
        // The device uses IPv6 (byte 265 is set): a refused RTSP record is still a failure.
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 0);
        QCOMPARE(set(dev1(), 511, 2000, a.json), -1);
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 2);
        QCOMPARE(set(dev1(), 511, 2000, a.json), -18);
    }

    void faceDefaultsOnlyOfListedPages()
    {
        setDefaults("dev1", 705, QByteArray(), {patterned(440, 0, 0)});
        QCOMPARE(get(dev1(), 706, 900, R"({"defaultKind": 705})").json.size(), 1u);
        QCOMPARE(get(dev1(), 706, 900, R"({"defaultKind": 505})").result, -1);
    }

    void certificateFilesOnlyFromTheProgramsFolders()
    {
        for (const char *path : {"/etc/passwd", "../../etc/passwd", "certs/../../x.pem"}) {
            Json::Value req(Json::objectValue);
            req["CerType"] = 1;
            req["bInstall"] = true;
            req["filePath"] = path;
            QCOMPARE(set(dev1(), 823, 2000, req), -1);
        }
        QCOMPARE(setCount(), 0);
        QCOMPARE(set(dev1(), 823, 2000, std::string(R"({"CerType": 2, "bInstall": false})")), 0);
        QCOMPARE(lastSet().data.mid(8, 5124), QByteArray(5124, '\0'));
    }

    // The edition's HTTPS page sends the certificate and the key the user chose, one behind the
    // other; files not chosen or too long together send nothing, and the key is never answered.
    void httpsFilesOnlyChosenAndBounded_data()
    {
        QTest::addColumn<int>("certBytes");
        QTest::addColumn<int>("keyBytes");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("result");
        QTest::newRow("both sent") << 3000 << 2000 << true << 0;
        QTest::newRow("too long together") << 6000 << 5000 << true << -1;
        QTest::newRow("not chosen") << 10 << 10 << false << -1;
    }
    void httpsFilesOnlyChosenAndBounded()
    {
        QFETCH(int, certBytes);
        QFETCH(int, keyBytes);
        QFETCH(bool, chosen);
        QFETCH(int, result);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray cert(certBytes, 'C');
        const QByteArray key(keyBytes, 'K');
        const QString certPath = dir.filePath("device.crt");
        const QString keyPath = dir.filePath("device.key");
        for (const auto &file : {qMakePair(certPath, cert), qMakePair(keyPath, key)}) {
            QFile f(file.first);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file.second);
            if (chosen)
                CGetSetParam::allowFile(file.first);
        }
        QByteArray stored = patterned(10296, 0);
        stored.replace(56, 4, QByteArray("KEY!"));
        setPage("dev1", 827, stored);
        const Answer a = get(dev1(), 827, 1000);
        QCOMPARE(QString::fromStdString(a.json["Filebuff"].asString()), QString("********"));
        Json::Value req(Json::objectValue);
        req["HttpsEnable"] = 1;
        req["FileType"] = 2;
        req["CerFile"] = certPath.toStdString();
        req["KeyFile"] = keyPath.toStdString();
        const int before = setCount();
        QCOMPARE(set(dev1(), 827, 2000, req), result);
        if (result != 0) {
            QCOMPARE(setCount(), before);
            return;
        }
        const QByteArray sent = lastSet().data;
        QCOMPARE(uint32_t(uchar(sent[16]) | uchar(sent[17]) << 8), uint32_t(certBytes));
        QCOMPARE(uint32_t(uchar(sent[20]) | uchar(sent[21]) << 8), uint32_t(keyBytes));
        QCOMPARE(sent.mid(56, certBytes), cert);
        QCOMPARE(sent.mid(56 + certBytes, keyBytes), key);
        QCOMPARE(sent.mid(56 + certBytes + keyBytes, 16), QByteArray(16, '\0'));
    }
};

KX_TEST(TstSecrets)
#include "tst_secrets.moc"
