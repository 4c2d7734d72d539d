#include "kx_test.h"

#include "base64_cases.h"

#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <QStringList>

#include <cstring>
#include <mutex>

namespace {
std::mutex g_utilLogLock;
QStringList g_utilLogLines;
void utilLogSink(const char *text, int level)
{
    std::lock_guard<std::mutex> lock(g_utilLogLock);
    g_utilLogLines << QString::fromUtf8(text) + QStringLiteral("|%1").arg(level);
}
}  // namespace

class TstWrapperUtilities : public QObject {
    Q_OBJECT
private slots:
    void base64_data() { kxtest::addBase64Cases(); }
    void base64()
    {
        QFETCH(QByteArray, input);
        QByteArray out(4 * ((input.size() + 2) / 3) + 8, '#');
        const int n = kxwrap::base64_encode(reinterpret_cast<const unsigned char *>(input.constData()),
                                            input.size(), out.data());
        QCOMPARE(out.left(n), input.toBase64());
        // No terminator and nothing written past the encoded text.
        QCOMPARE(out.at(n), '#');
    }

    void secondsSince1970_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("epoch") << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0), Qt::UTC);
        QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC);
        QTest::newRow("first of march") << QDateTime(QDate(2023, 3, 1), QTime(0, 0, 1), Qt::UTC);
        QTest::newRow("new year") << QDateTime(QDate(2000, 1, 1), QTime(12, 0, 0), Qt::UTC);
        QTest::newRow("after 2038") << QDateTime(QDate(2040, 6, 15), QTime(8, 30, 0), Qt::UTC);
    }
    void secondsSince1970()
    {
        QFETCH(QDateTime, time);
        const QDate d = time.date();
        const QTime t = time.time();
        QCOMPARE(kxwrap::datetime_to_seconds(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()),
                 time.toSecsSinceEpoch());
        const QByteArray text = time.toString("yyyy-M-d h:m:s").toLatin1();
        QCOMPARE(kxwrap::time_text_to_us(text.constData()), time.toSecsSinceEpoch() * 1000000LL);
    }
    void timeTextRejectsGarbage()
    {
        QCOMPARE(kxwrap::time_text_to_us("not a time"), 0LL);
        QCOMPARE(kxwrap::time_text_to_us(nullptr), 0LL);
    }

    void ipv4_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << "192.168.1.20" << true << QByteArray::fromHex("c0a80114");
        QTest::newRow("zeros") << "0.0.0.0" << true << QByteArray::fromHex("00000000");
        QTest::newRow("max") << "255.255.255.255" << true << QByteArray::fromHex("ffffffff");
        QTest::newRow("part above 255") << "192.168.1.300" << false << QByteArray(4, '\0');
        QTest::newRow("three parts") << "10.0.1" << false << QByteArray(4, '\0');
        QTest::newRow("five parts") << "10.0.1.2.3" << false << QByteArray(4, '\0');
        QTest::newRow("double dot") << "10..1.2" << false << QByteArray(4, '\0');
        QTest::newRow("trailing blank") << "10.0.1.2 " << false << QByteArray(4, '\0');
        QTest::newRow("sign") << "10.-1.1.2" << false << QByteArray(4, '\0');
        QTest::newRow("empty") << "" << false << QByteArray(4, '\0');
        QTest::newRow("name") << "camera.local" << false << QByteArray(4, '\0');
    }
    void ipv4()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        unsigned char out[4] = {9, 9, 9, 9};
        QCOMPARE(kxwrap::parse_ipv4(text.toStdString(), out), ok);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 4), bytes);
    }

    void textFieldCutWithoutTerminator()
    {
        char field[8];
        kxwrap::copy_text_field(field, sizeof field, "abcdefghijk");
        QCOMPARE(QByteArray(field, 8), QByteArray("abcdefgh"));
        kxwrap::copy_text_field(field, sizeof field, "ab");
        QCOMPARE(QByteArray(field, 8), QByteArray("ab\0\0\0\0\0\0", 8));
        const unsigned char raw[4] = {'x', 'y', 'z', 'w'};
        QCOMPARE(kxwrap::read_text_field(raw, 4), std::string("xyzw"));
    }

    void jsonReadsMissingAsZero()
    {
        Json::Value v;
        QVERIFY(kxwrap::parse_json("{\"a\": \"text\", \"b\": 5, \"c\": true}", v));
        QCOMPARE(kxwrap::json_int(v, "a"), 0);
        QCOMPARE(kxwrap::json_int(v, "missing"), 0);
        QCOMPARE(kxwrap::json_text(v, "b"), std::string());
        QCOMPARE(kxwrap::json_int(v, "b"), 5);
        QVERIFY(kxwrap::json_bool(v, "c"));
        Json::Value arr;
        QVERIFY(kxwrap::parse_json("[1,2]", arr));
        QCOMPARE(kxwrap::json_int(arr, "a"), 0);
        QVERIFY(!kxwrap::parse_json("{broken", v));
        QVERIFY(!kxwrap::parse_json(static_cast<const char *>(nullptr), v));
    }

    void writerSortsKeysWithTabs()
    {
        Json::Value v(Json::objectValue);
        v["b"] = 1;
        v["a"] = "x";
        QCOMPARE(QString::fromStdString(kxwrap::write_json(v)),
                 QStringLiteral("{\n\t\"a\" : \"x\",\n\t\"b\" : 1\n}"));
    }

    void logSinkEmptyByDefaultAndCutsLongLines()
    {
        {
            std::lock_guard<std::mutex> lock(g_utilLogLock);
            g_utilLogLines.clear();
        }
        wrapper_log("[%s] call <%s> result:%s\n", "X", "nothing", "success");
        {
            std::lock_guard<std::mutex> lock(g_utilLogLock);
            QVERIFY(g_utilLogLines.isEmpty());
        }
        QVERIFY(wrapper_set_log_sink(&utilLogSink) == nullptr);
        wrapper_log("[%s] call <connection login> result:%s\n", "ABC", "success");
        const std::string longText(400, 'z');
        wrapper_log("%s", longText.c_str());
        QVERIFY(wrapper_set_log_sink(nullptr) == &utilLogSink);
        wrapper_log("after removal\n");
        std::lock_guard<std::mutex> lock(g_utilLogLock);
        QCOMPARE(g_utilLogLines.size(), 2);
        QCOMPARE(g_utilLogLines.at(0), QStringLiteral("[ABC] call <connection login> result:success\n|0"));
        QCOMPARE(g_utilLogLines.at(1), QString(255, 'z') + "|0");
    }
};

KX_TEST(TstWrapperUtilities)
#include "tst_wrapper_utilities.moc"
