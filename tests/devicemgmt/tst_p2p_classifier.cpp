/*
 * Checks how P2P identifiers are turned into a service type and how a JSON search answer becomes a
 * DEV_INFO_S. Both classify functions report through their reference arguments, so each test
 * starts these from known values and compares what was changed. classifyP2pId goes by the
 * identifier's prefix and falls back to a shared setting, while the login form is tested with
 * identifiers of different lengths.
 */
#include "kx_test.h"

#include "devicemgmt/dev_info.h"
#include "devicemgmt/p2p_id_classifier.h"

// How a typed P2P identifier picks its service type, and the found-device record.
class TstP2pClassifier : public QObject {
    Q_OBJECT
private slots:
    // Type -1 and port 9000 are the starting values, so seeing them again means they were left
    // alone. Only the wq row changes the port.
    void identifiersGetTheirTypes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<bool>("isAddress");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("port");
        QTest::newRow("an address changes nothing") << "192.168.1.64" << 2 << true << -1 << 9000;
        QTest::newRow("wq: type 1, port 0") << "wq123456" << 2 << false << 1 << 0;
        QTest::newRow("plu in lower case, short") << "plu123456" << 2 << false << 4 << 9000;
        // The prefix fits, but at 20 characters the identifier is too long for the PLU rule and
        // ends with the fallback type 2 instead of 4.
        QTest::newRow("PLU of 20 falls through") << "PLU12345678901234567" << 2 << false << 2 << 9000;
        QTest::newRow("DWF exact") << "DWF0001" << 2 << false << 4 << 9000;
        QTest::newRow("dwf is not DWF") << "dwf0001" << 2 << false << 2 << 9000;
        QTest::newRow("YJQ") << "YJQ0001" << 2 << false << 4 << 9000;
        QTest::newRow("kxv short") << "kxv12345" << 2 << false << 5 << 9000;
        QTest::newRow("vzj any case") << "vzj1" << 2 << false << 9 << 9000;
        QTest::newRow("MOZ") << "Moz1" << 2 << false << 5 << 9000;
        QTest::newRow("jz exact") << "jz77" << 2 << false << 1 << 9000;
        QTest::newRow("JZ is not jz") << "JZ77" << 2 << false << 2 << 9000;
        // No prefix matches KX8REMOTE0003, so the result follows the fallback setting: 8 here, 2
        // in the next row.
        QTest::newRow("unknown, first fallback edition") << "KX8REMOTE0003" << 8 << false << 8 << 9000;
        QTest::newRow("unknown, default edition") << "KX8REMOTE0003" << 2 << false << 2 << 9000;
    }
    void identifiersGetTheirTypes()
    {
        QFETCH(QString, id);
        QFETCH(int, fallback);
        QFETCH(bool, isAddress);
        QFETCH(int, type);
        QFETCH(int, port);
        // p2pFallbackType() returns a reference to a shared setting. It is put back before the
        // first QCOMPARE, because a failing QCOMPARE leaves the function at once and later rows
        // would inherit the changed value.
        const int saved = p2pFallbackType();
        p2pFallbackType() = fallback;
        bool address = true;
        int p2pType = -1;
        int gotPort = 9000;
        classifyP2pId(address, p2pType, gotPort, QString(), id);
        p2pFallbackType() = saved;
        QCOMPARE(address, isAddress);
        QCOMPARE(p2pType, type);
        QCOMPARE(gotPort, port);
    }

    void loginIdentifiersGetTheirTypes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("type");
        QTest::newRow("12 characters") << QString(12, 'a') << 2;
        QTest::newRow("20 characters") << QString(20, 'b') << 2;
        QTest::newRow("15 characters") << QString(15, 'c') << 5;
        QTest::newRow("an address") << "10.0.0.1" << -1;
    }
    void loginIdentifiersGetTheirTypes()
    {
        QFETCH(QString, id);
        QFETCH(int, type);
        bool address = true;
        int p2pType = -1;
        int port = 9000;
        classifyLoginP2pId(address, p2pType, port, QString(), id);
        QCOMPARE(p2pType, type);
        // The flag starts as true and must be cleared exactly when a type was found.
        QCOMPARE(address, type < 0);
        QCOMPARE(port, 9000);
    }

    void foundDeviceKeepsItsTypeExact()
    {
        // 2^63 + 1 is not a double: read through one it would come back changed.
        const QByteArray json = R"({"ip":"192.168.1.64","p2p id":"KX8NVR00000001","media port":9000,)"
                                R"("web port":80,"channel number":8,"analogy channel number":0,)"
                                R"("device type ull":9223372036854775809,"network mode":"dhcp"})";
        const DEV_INFO_S info = DEV_INFO_S::fromSearchResult(json);
        QCOMPARE(info.ip, QString("192.168.1.64"));
        QCOMPARE(info.p2pId, QString("KX8NVR00000001"));
        QCOMPARE(info.mediaPort, quint16(9000));
        QCOMPARE(info.channelCount, 8);
        QCOMPARE(info.deviceType, Q_UINT64_C(9223372036854775809));
        QCOMPARE(info.networkMode, QString("dhcp"));
        // Input that is not JSON gives an empty record instead of an error, so callers have to
        // look at the fields.
        QCOMPARE(DEV_INFO_S::fromSearchResult("not json").ip, QString());
        // 70000 does not fit into 16 bits. A plain cast would wrap it to 4464, a port that looks
        // valid; the result must be 0.
        QCOMPARE(DEV_INFO_S::fromSearchResult(R"({"media port":70000})").mediaPort, quint16(0));
    }
};

KX_TEST(TstP2pClassifier)
#include "tst_p2p_classifier.moc"
