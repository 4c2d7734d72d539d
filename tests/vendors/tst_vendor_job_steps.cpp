// The steps the Hikvision and Dahua jobs share: the sound switch and the snapshot request.
#include "kx_test.h"

#include "vendors/vendor_job_steps.h"

class TstVendorJobSteps : public QObject {
    Q_OBJECT

private slots:
    void soundSwitchCallsTheSdkOnlyForAChange_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("soundBefore");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("sdkAnswer");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("soundAfter");
        QTest::addColumn<int>("sdkCalls");
        QTest::newRow("on") << true << false << true << true << int(kVendorOk) << true << 1;
        QTest::newRow("off") << true << true << false << true << int(kVendorOk) << false << 1;
        QTest::newRow("already on") << true << true << true << false << int(kVendorOk) << true << 0;
        QTest::newRow("already off") << true << false << false << false << int(kVendorOk) << false << 0;
        QTest::newRow("sdk refuses on") << true << false << true << false << int(kVendorFail) << false << 1;
        QTest::newRow("sdk refuses off") << true << true << false << false << int(kVendorFail) << true << 1;
        QTest::newRow("not open") << false << false << true << true << int(kVendorFail) << false << 0;
        QTest::newRow("not open, sound kept")
            << false << true << false << true << int(kVendorFail) << true << 0;
    }
    void soundSwitchCallsTheSdkOnlyForAChange()
    {
        QFETCH(bool, ready);
        QFETCH(bool, soundBefore);
        QFETCH(bool, on);
        QFETCH(bool, sdkAnswer);
        QFETCH(int, expected);
        QFETCH(bool, soundAfter);
        QFETCH(int, sdkCalls);
        bool sound = soundBefore;
        int calls = 0;
        QCOMPARE(vendors::switchSound(ready, sound, on,
                                      [&] {
                                          ++calls;
                                          return sdkAnswer;
                                      }),
                 expected);
        QCOMPARE(sound, soundAfter);
        QCOMPARE(calls, sdkCalls);
    }

    void snapshotReadsThePictureName_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("sdkAnswer");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("nameGiven");
        QTest::newRow("taken") << true << QByteArray(R"({"picture name": "/tmp/a.jpg"})") << int(kVendorOk)
                               << int(kVendorOk) << "/tmp/a.jpg";
        QTest::newRow("sdk fails") << true << QByteArray(R"({"picture name": "/tmp/b.bmp"})")
                                   << int(kVendorFail) << int(kVendorFail) << "/tmp/b.bmp";
        QTest::newRow("no name") << true << QByteArray("{}") << int(kVendorFail) << int(kVendorFail) << "";
        QTest::newRow("bad json") << true << QByteArray("{bad") << int(kVendorOk) << int(kVendorBadJson)
                                  << "(not called)";
        QTest::newRow("not an object")
            << true << QByteArray("[1]") << int(kVendorOk) << int(kVendorBadJson) << "(not called)";
        QTest::newRow("nothing shown") << false << QByteArray(R"({"picture name": "/tmp/c.jpg"})")
                                       << int(kVendorOk) << int(kVendorFail) << "(not called)";
    }
    void snapshotReadsThePictureName()
    {
        QFETCH(bool, ready);
        QFETCH(QByteArray, request);
        QFETCH(int, sdkAnswer);
        QFETCH(int, expected);
        QFETCH(QString, nameGiven);
        QString given = QStringLiteral("(not called)");
        QCOMPARE(vendors::capturePicture(ready, request.constData(),
                                         [&](const std::string &name) {
                                             given = QString::fromStdString(name);
                                             return sdkAnswer;
                                         }),
                 expected);
        QCOMPARE(given, nameGiven);
    }
};

KX_TEST(TstVendorJobSteps)
#include "tst_vendor_job_steps.moc"
