// Golden outputs of the binary records the wrapper reads and writes (device information, channel
// information, remote-test requests and answers): each case turns a fixed byte pattern or a fixed
// JSON object into the exact text (or request bytes) that callers receive, and compares it with
// tests/sdkwrapper/data/record_golden.txt. A change of any key, type, width or rule shows
// up as a differing line. After a deliberate change of the format, rewrite the file by running
// this test with KX_WRITE_GOLDEN=1 and review the difference.
#include "kx_test.h"

#include "sdkwrapper/c_param_remote_test.h"
#include "sdkwrapper/device_info.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <QCryptographicHash>
#include <QFile>

#include <map>
#include <vector>

namespace {

using Lines = std::map<std::string, std::string>;

// Bytes i*step+7: every byte non-zero somewhere, texts run to their full width.
std::vector<uint8_t> goldenNumbers(size_t n, unsigned step)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * step + 7);
    return b;
}

// Lower-case letters with a zero every 13 bytes: texts end early, numbers stay readable.
std::vector<uint8_t> goldenLetters(size_t n, unsigned step)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (i % 13 == 12) ? 0 : uint8_t('a' + (i * step) % 26);
    return b;
}

std::string goldenText(const Json::Value &v)
{
    std::string s = kxwrap::write_json(v);
    std::string out;
    for (char c : s)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

void goldenDeviceInfo(Lines &lines)
{
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> records = {
        {"numbers", goldenNumbers(1232, 3)},        {"letters", goldenLetters(1232, 5)},
        {"short300", goldenNumbers(300, 11)},       {"zero", std::vector<uint8_t>(1232, 0)},
        {"ones", std::vector<uint8_t>(1232, 0xFF)},
    };
    for (const auto &r : records) {
        lines["devinfo." + r.first] = goldenText(kxwrap::deviceInfoJson(r.second.data(), r.second.size()));
        std::vector<uint8_t> ui52 = r.second;
        if (ui52.size() > 248) {
            ui52[234] = 52;
            ui52[248] = '#';
            lines["devinfo.ui52." + r.first] = goldenText(kxwrap::deviceInfoJson(ui52.data(), ui52.size()));
        }
        lines["chninfo." + r.first] =
            goldenText(kxwrap::channelInfoJson(r.second.data(), std::min<size_t>(r.second.size(), 304)));
    }
    lines["devinfo.null"] = goldenText(kxwrap::deviceInfoJson(nullptr, 0));
}

const int kGoldenCodes[] = {301, 302, 303, 309, 312, 321, 323, 327, 329, 330, 333, 334, 336, 337, 365, 366,
                            367, 403, 412, 413, 420, 421, 422, 425, 427, 436, 438, 626, 710, 723, 999};

const char kGoldenValues[] =
    "{\n"
    "    \"SSLSwitch\": 1, \"Port\": 587, \"SMTP\": \"smtp.mail.example.net.forty.characters\",\n"
    "    \"SendEmail\": \"from@example.net\", \"RecvEmail\": \"to@example.net\", \"SendEmailPW\": "
    "\"secret\",\n"
    "    \"TestType\": 2, \"StopTest\": true, \"RecvEmail_1\": \"one@example.net\", \"RecvEmail_2\": "
    "\"two@example.net\",\n"
    "    \"username\": \"mailer\", \"ServerAddr\": 3, \"HostName\": \"camera.ddns.example\", \"UserName\": "
    "\"ddnsuser\",\n"
    "    \"UserPW\": \"ddnspw\", \"s8C112UseLoginFlag\": 1, \"s8UseDDNS\": 1, \"s8IpType\": 258, "
    "\"s8UserUrl\": \"http://u\",\n"
    "    \"HddBitmap\": 4294967295, \"ChBitmap\": -1, \"RetMsgInfo\": \"message\", \"FtpIpAddr\": "
    "\"10.1.2.3\",\n"
    "    \"FtpPort\": 2121, \"FtpLoginName\": \"ftpuser\", \"FtpLoginPwd\": \"ftppw\", \"ChannelMask\": 7,\n"
    "    \"ChannelMask_EX\": [1, 2.7, \"x\", 4000000000, -1, 6, 7, 8, 9], \"caption\": \"repair\",\n"
    "    \"RepaireType\": 1, \"ErrorType\": 2, \"EquipMaintain\": 3, \"MaintainRes\": 4, \"ReqType\": 5,\n"
    "    \"ReqSubType\": 6, \"IP\": \"192.168.1.64\", \"ssid\": \"SimNet\", \"pskValue\": \"wifikey\", "
    "\"channel\": 3,\n"
    "    \"CtrlAlgName\": \"pea\", \"CtrlAlgEnable\": 1,\n"
    "    \"modeParam\": [{\"type\": 1, \"param\": \"p1\"}, {\"type\": 2.5, \"param\": \"p2\"}, {}, "
    "{\"type\": \"7\"}, {\"type\": 9}],\n"
    "    \"paramAlgName\": \"osc\", \"algParam\": \"algorithm parameters\", \"startTime\": \"2024-3-5\",\n"
    "    \"alarmType\": 1, \"reportType\": 2, \"censusType\": 3\n"
    "}\n";

std::string goldenRequest(int code, const Json::Value &values)
{
    CParamRemoteTest::Request r;
    if (!CParamRemoteTest::buildRequest(code, values, r))
        return "refused";
    const QByteArray block(reinterpret_cast<const char *>(r.block.data()), int(r.block.size()));
    const QByteArray shown = block.size() <= 1044
                                 ? block.toHex()
                                 : QCryptographicHash::hash(block, QCryptographicHash::Sha1).toHex();
    return std::to_string(r.code) + " " + std::to_string(r.timeoutMs) + " " + std::to_string(int(r.call)) +
           " " + std::to_string(r.block.size()) + " " + shown.toStdString();
}

void goldenRequests(Lines &lines)
{
    Json::Value values;
    QVERIFY(kxwrap::parse_json(std::string(kGoldenValues), values));
    const Json::Value empty(Json::objectValue);
    for (int code : kGoldenCodes) {
        lines["request." + std::to_string(code) + ".full"] = goldenRequest(code, values);
        lines["request." + std::to_string(code) + ".empty"] = goldenRequest(code, empty);
    }
    for (int mode : {0, 1, 2, 5}) {
        Json::Value v = values;
        v["mode"] = mode;
        v["type"] = 300 + mode;
        lines["request.334.mode" + std::to_string(mode)] = goldenRequest(334, v);
    }
    for (int subType : {0, 1, 2}) {
        for (int type : {0, 1, 2, 3}) {
            Json::Value v = values;
            v["subType"] = subType;
            v["type"] = type;
            lines["request.436." + std::to_string(subType) + "." + std::to_string(type)] =
                goldenRequest(436, v);
        }
    }
}

std::string goldenAnswer(int code, const std::vector<uint8_t> &data, size_t length)
{
    Json::Value out;
    if (!CParamRemoteTest::answerToJson(code, data.data(), int(length), out))
        return "none";
    return goldenText(out);
}

void goldenAnswers(Lines &lines)
{
    for (int code : kGoldenCodes) {
        for (size_t length : {size_t(0), size_t(5), size_t(600), size_t(4200)}) {
            const std::string key = "answer." + std::to_string(code) + "." + std::to_string(length);
            lines[key + ".numbers"] = goldenAnswer(code, goldenNumbers(4200, 3), length);
            lines[key + ".letters"] = goldenAnswer(code, goldenLetters(4200, 7), length);
        }
    }
    for (int type : {0, 1, 2, 3, 4}) {
        std::vector<uint8_t> b = goldenLetters(4200, 7);
        b[8] = uint8_t(type);
        b[9] = b[10] = b[11] = 0;
        b[12] = 0;
        lines["answer.436.type" + std::to_string(type)] = goldenAnswer(436, b, b.size());
    }
    // Records that each begin with their size; the third is too short to hold its flag.
    std::vector<uint8_t> pir = goldenNumbers(700, 5);
    for (auto [at, size] : {std::pair<size_t, int32_t>{0, 300}, {300, 281}, {581, 100}}) {
        pir[at] = uint8_t(size);
        pir[at + 1] = uint8_t(size >> 8);
        pir[at + 2] = pir[at + 3] = 0;
    }
    lines["answer.723.records"] = goldenAnswer(723, pir, pir.size());
    lines["answer.420.null"] = goldenAnswer(420, {}, 0);
}

QString goldenFile()
{
    return kxtest::sourceDir() + QStringLiteral("/tests/sdkwrapper/data/record_golden.txt");
}

}  // namespace

class TstRecordGolden : public QObject {
    Q_OBJECT
private slots:
    void outputsMatchGolden()
    {
        Lines lines;
        goldenDeviceInfo(lines);
        goldenRequests(lines);
        goldenAnswers(lines);
        std::string text;
        for (const auto &l : lines)
            text += l.first + "\t" + l.second + "\n";

        QFile file(goldenFile());
        if (qEnvironmentVariableIsSet("KX_WRITE_GOLDEN")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.data(), qint64(text.size()));
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(goldenFile()));
        const QList<QByteArray> expected = file.readAll().split('\n');
        const QList<QByteArray> actual = QByteArray::fromStdString(text).split('\n');
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i)
            QCOMPARE(actual[i], expected[i]);
    }
};

KX_TEST(TstRecordGolden)
#include "tst_record_golden.moc"
