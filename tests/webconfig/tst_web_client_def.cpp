// The edition's client type the page's script knows it by, and the firmware file type names of a
// device upgrade request.
#include "kx_test.h"
#include "webconfig/web_client_def.h"

// Runs getClientType and webUpgradeFileType over tables of inputs, each _data slot feeding the
// slot of the same name, with rows outside the known values to pin down what both fall back to.
class TstWebClientDef : public QObject {
    Q_OBJECT
private slots:
    // Another letter case, an added blank, an unknown name and an empty one all end at 23, so a
    // lookup has a result for each.
    void clientTypeOfAnEdition_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<int>("type");
        QTest::newRow("neutral edition") << "quorvane" << 23;
        QTest::newRow("letter case differs") << "Quorvane" << 23;
        QTest::newRow("unknown name") << "someone else" << 23;
        QTest::newRow("empty name") << "" << 23;
        QTest::newRow("name with a blank added") << "quorvane " << 23;
    }
    void clientTypeOfAnEdition()
    {
        QFETCH(QString, vendor);
        QFETCH(int, type);
        QCOMPARE(KXWebClientDef::getClientType(vendor), type);
        // The list's length and its entry at kNeutralClientType tie both constants to the list
        // itself.
        QCOMPARE(KXWebClientDef::instance().vendorList().size(), KXWebClientDef::kVendorCount);
        QCOMPARE(KXWebClientDef::instance().vendorList().at(KXWebClientDef::kNeutralClientType),
                 QStringLiteral("quorvane"));
    }

    // Only 4 to 7 have a name of their own here; the numbers around them, -1 included, read as
    // "normal".
    void firmwareFileType_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "normal";
        QTest::newRow("3") << 3 << "normal";
        QTest::newRow("4") << 4 << "dovik ipc";
        QTest::newRow("5") << 5 << "quorvane ipc";
        QTest::newRow("6") << 6 << "98c";
        QTest::newRow("7") << 7 << "srp6";
        QTest::newRow("8") << 8 << "normal";
        QTest::newRow("negative") << -1 << "normal";
    }
    void firmwareFileType()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QCOMPARE(webUpgradeFileType(number), text);
    }
};

KX_TEST(TstWebClientDef)

#include "tst_web_client_def.moc"
