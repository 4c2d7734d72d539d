/*
 * Feeds hand-written SOAP and HTTP text to the readers of device answers and compares the values
 * or refusals that come back; no sockets are opened, as every message is built in memory. Slots
 * named with a _data suffix fill a Qt Test table, and the slot of the same name without it runs
 * once per row, fetching the columns by name. Some messages are fixed strings that imitate a
 * device, while others come from the project's own builders and are read back, so both directions
 * have to agree. Each slot makes its own result objects, so the slots can run alone or in any
 * order.
 */
#include "kx_test.h"

#include "http_message.h"
#include "onvif_answers.h"
#include "soap_xml.h"
#include "ws_discovery.h"

using namespace kxsoap;

namespace {

// Puts a body fragment into a full envelope, so a test row shows only the part it is about. Rows
// that need a broken or foreign outer layer pass their bytes to the reader directly.
QByteArray wrap(const QByteArray &body)
{
    // The fragment passes through QString, and fromUtf8 replaces invalid UTF-8, so malformed bytes
    // would not reach a reader unchanged this way.
    return envelope(QString::fromUtf8(body));
}

// One complete profile. refusedAnswers_data makes bad variants of it by replacing the texts 1920
// and 1080; if these numbers change here, the replacements there match nothing and the variants
// become valid answers.
const char kProfiles[] =
    "<trt:GetProfilesResponse><trt:Profiles token=\"p1\"><tt:Name>Main</tt:Name>"
    "<tt:VideoSourceConfiguration "
    "token=\"vsc\"><tt:SourceToken>vs0</tt:SourceToken></tt:VideoSourceConfiguration>"
    "<tt:VideoEncoderConfiguration><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>1920</tt:Width>"
    "<tt:Height>1080</tt:Height></tt:Resolution><tt:RateControl><tt:FrameRateLimit>25</tt:FrameRateLimit>"
    "</tt:RateControl></tt:VideoEncoderConfiguration><tt:PTZConfiguration token=\"ptz0\"/></trt:Profiles>"
    "</trt:GetProfilesResponse>";

}  // namespace

// The readers of device answers: what they take, and what they refuse without harm.
class TstSoapAnswers : public QObject {
    Q_OBJECT
private slots:
    void profilesAreRead()
    {
        QVector<MediaProfile> list;
        AnswerError e;
        QVERIFY(parseProfiles(wrap(kProfiles), &list, &e));
        // A failing QCOMPARE leaves the slot, so checking the size first keeps list[0] from being
        // read on an empty list.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].token, QStringLiteral("p1"));
        QCOMPARE(list[0].width, 1920);
        QCOMPARE(list[0].fps, 25);
        // The source is the text of SourceToken, vs0, and not the token attribute of the
        // configuration around it, vsc. The PTZ entry below works the other way: there the
        // attribute is what counts.
        QCOMPARE(list[0].videoSource, QStringLiteral("vs0"));
        QCOMPARE(list[0].ptzConfiguration, QStringLiteral("ptz0"));
    }

    // The imaging values of a device: each with its range; a value without a usable range (none,
    // empty, not a number, upside down) is not offered, and a value that is not a number refuses
    // the answer.
    void imagingValues_data()
    {
        // settings and brightnessRange are XML fragments. read is the expected result of the
        // settings reader, offered is whether brightness counts as present once the options are
        // read too, and value is compared only when offered is true.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("brightnessRange");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<double>("value");
        const QByteArray range = "<tt:Min>-10</tt:Min><tt:Max>10</tt:Max>";
        QTest::newRow("in range") << QByteArray("<tt:Brightness>5</tt:Brightness>") << range << true << true
                                  << 5.0;
        // The null array matters: imagingValues then leaves the Brightness element out of the
        // options altogether.
        QTest::newRow("no range") << QByteArray("<tt:Brightness>5</tt:Brightness>") << QByteArray() << true
                                  << false << 5.0;
        QTest::newRow("upside down") << QByteArray("<tt:Brightness>5</tt:Brightness>")
                                     << QByteArray("<tt:Min>10</tt:Min><tt:Max>-10</tt:Max>") << true << false
                                     << 5.0;
        QTest::newRow("range not a number")
            << QByteArray("<tt:Brightness>5</tt:Brightness>")
            << QByteArray("<tt:Min>a</tt:Min><tt:Max>1</tt:Max>") << true << false << 5.0;
        // Qt's text to double conversion accepts "nan" as a number, so a successful conversion
        // alone is not enough to pass this row.
        QTest::newRow("value not a number")
            << QByteArray("<tt:Brightness>nan</tt:Brightness>") << range << false << false << 0.0;
        // A device may leave a value out: the answer is still read, but the range that follows
        // does not make brightness available by itself.
        QTest::newRow("value absent") << QByteArray() << range << true << false << 0.0;
    }
    void imagingValues()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, brightnessRange);
        QFETCH(bool, read);
        QFETCH(bool, offered);
        QFETCH(double, value);
        ImagingValues v;
        AnswerError e;
        // Contrast is in every row as a sound neighbour, to show that trouble with brightness
        // stays with brightness.
        const bool ok = parseImagingSettings(
            wrap("<timg:GetImagingSettingsResponse><timg:ImagingSettings>" + settings +
                 "<tt:Contrast>1</tt:Contrast></timg:ImagingSettings></timg:GetImagingSettingsResponse>"),
            &v, &e);
        QCOMPARE(ok, read);
        // A refused settings answer ends the row here, since there are no values to which ranges
        // could be added.
        if (!ok)
            return;
        // Only a null range drops the element. An empty but non-null array would give a Brightness
        // element with nothing in it.
        const QByteArray options = brightnessRange.isNull()
                                       ? QByteArray()
                                       : "<tt:Brightness>" + brightnessRange + "</tt:Brightness>";
        // The same v goes through both readers: the settings bring the current values, then the
        // options bring the ranges, and present is judged after both.
        QVERIFY(parseImagingOptions(wrap("<timg:GetOptionsResponse><timg:ImagingOptions>" + options +
                                         "<tt:Contrast><tt:Min>0</tt:Min><tt:Max>2</tt:Max></tt:Contrast>"
                                         "</timg:ImagingOptions></timg:GetOptionsResponse>"),
                                    &v, &e));
        QCOMPARE(v.brightness.present, offered);
        if (offered) {
            QCOMPARE(v.brightness.value, value);
            QCOMPARE(v.brightness.min, -10.0);
        }
        // Contrast has a value of 1 and a range of 0 to 2, so it stays offered even when the
        // brightness range is unusable. Saturation is in neither answer and must not appear.
        QVERIFY(v.contrast.present);
        QVERIFY(!v.saturation.present);
    }

    // HTTP/1.1 keeps a connection open unless the client says "close"; HTTP/1.0 only when it asks.
    void connectionKeptOpen_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("continues");
        QTest::newRow("1.1") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n\r\n") << true << false;
        // Written with a capital C, so the option has to be compared without regard to case.
        QTest::newRow("1.1 close") << QByteArray("GET / HTTP/1.1\r\nConnection: Close\r\n\r\n") << false
                                   << false;
        // Connection holds a comma-separated list; close counts even when it is not the only
        // entry.
        QTest::newRow("1.1 listed") << QByteArray("GET / HTTP/1.1\r\nConnection: TE, close\r\n\r\n") << false
                                    << false;
        QTest::newRow("1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false << false;
        QTest::newRow("1.0 keep-alive")
            << QByteArray("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n") << true << false;
        // The zero Content-Length makes the request complete as it stands, so reading it gives
        // Done without a body.
        QTest::newRow("expects continue")
            << QByteArray("POST / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 0\r\n\r\n") << true
            << true;
    }
    void connectionKeptOpen()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, open);
        QFETCH(bool, continues);
        HttpMessage m;
        // The flags say that this is a request and that the peer has not closed. A request without
        // a length ends at its blank line, so these rows are Done although the connection is still
        // open.
        QCOMPARE(readHttpMessage(request, true, false, &m), HttpRead::Done);
        QCOMPARE(requestKeepsOpen(m), open);
        // Gets the head alone, without the blank line, because a client that sends Expect waits
        // for the go-ahead before it sends its body. Each row contains the blank line, so indexOf
        // finds a position.
        QCOMPARE(expectsContinue(request.left(request.indexOf("\r\n\r\n"))), continues);
        // The response has to announce the same decision: it carries "Connection: close" exactly
        // when the connection will not be kept open.
        QCOMPARE(httpResponse(200, "text/plain", "x", {}, open).contains("Connection: close"), !open);
    }

    // Whatever prefixes the device chose, elements are found by local name.
    void otherPrefixesAreRead()
    {
        // Written out in full instead of using wrap, because the envelope's own prefix is part of
        // what is tested.
        const QByteArray body =
            "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:x=\"http://www.onvif.org/ver10/device/wsdl\"><env:Body><x:GetDeviceInformationResponse>"
            "<x:Manufacturer>M</x:Manufacturer><x:Model>Cam "
            "1</x:Model><x:FirmwareVersion>1.2</x:FirmwareVersion>"
            "<x:SerialNumber>S9</x:SerialNumber><x:HardwareId>H</x:HardwareId></"
            "x:GetDeviceInformationResponse>"
            "</env:Body></env:Envelope>";
        DeviceInformation d;
        // The error argument may be null. clockAndNetwork passes null for refused answers as well,
        // so a reader has to check the pointer before it stores a reason.
        QVERIFY(parseDeviceInformation(body, &d, nullptr));
        QCOMPARE(d.model, QStringLiteral("Cam 1"));
        QCOMPARE(d.serialNumber, QStringLiteral("S9"));
    }

    void refusedAnswers_data()
    {
        // Each body must be refused by parseProfiles. notAuthorized is true only for the fault
        // with the ter:NotAuthorized subcode, so that a caller can tell a login problem from other
        // failures.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("notAuthorized");
        QTest::newRow("not authorized")
            << faultEnvelope("s:Sender", "ter:NotAuthorized", "Sender not authorized") << true;
        QTest::newRow("other fault") << faultEnvelope("s:Receiver", "ter:Action", "busy") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not xml") << QByteArray("HTTP/1.1 garbage <<<") << false;
        QTest::newRow("not an envelope") << QByteArray("<a><b/></a>") << false;
        // SOAP does not allow a document type declaration, and entities declared in one can expand
        // to far more text than was sent.
        QTest::newRow("document type")
            << QByteArray(
                   "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><s:Envelope xmlns:s=\"urn:s\"><s:Body>&a;</s:Body>"
                   "</s:Envelope>")
            << false;
        // A hundred nested elements, each properly closed, so the depth is not an XML error in
        // itself.
        QTest::newRow("deep") << wrap(QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100))
                              << false;
        QTest::newRow("wrong answer") << wrap("<tds:GetNTPResponse/>") << false;
        // An answer of the right kind but without a profile is an error, not a successful empty
        // list.
        QTest::newRow("no profiles") << wrap("<trt:GetProfilesResponse/>") << false;
        QTest::newRow("profile without token")
            << wrap(
                   "<trt:GetProfilesResponse><trt:Profiles><tt:Name>x</tt:Name></trt:Profiles>"
                   "</trt:GetProfilesResponse>")
            << false;
        // 99999999999 is above 2147483647, the largest 32-bit int, so it must be refused and not
        // wrapped into some other width.
        QTest::newRow("huge width") << wrap(QByteArray(kProfiles).replace("1920", "99999999999")) << false;
        QTest::newRow("negative height") << wrap(QByteArray(kProfiles).replace("1080", "-5")) << false;
        // Built from the constant, so the row stays one past the limit when kMaxProfiles is
        // changed.
        QTest::newRow("too many profiles")
            << wrap("<trt:GetProfilesResponse>" +
                    QByteArray("<trt:Profiles token=\"t\"/>").repeated(kMaxProfiles + 1) +
                    "</trt:GetProfilesResponse>")
            << false;
        // The padding alone is kMaxMessageBytes long, so with the tags around it the message is
        // over the limit. Spaces keep the XML well formed.
        QTest::newRow("oversized") << wrap("<trt:GetProfilesResponse>" + QByteArray(kMaxMessageBytes, ' ') +
                                           "</trt:GetProfilesResponse>")
                                   << false;
    }
    void refusedAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, notAuthorized);
        QVector<MediaProfile> list;
        AnswerError e;
        QVERIFY(!parseProfiles(body, &list, &e));
        // Every refusal has to give a reason, even for an empty body.
        QVERIFY(!e.text.isEmpty());
        QCOMPARE(e.notAuthorized, notAuthorized);
        // No partial result may be left behind, for example the profiles read before the count
        // went over the limit.
        QVERIFY(list.isEmpty());
    }

    void clockAndNetwork()
    {
        DateTimeSettings dt;
        QVERIFY(parseSystemDateAndTime(
            wrap("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>NTP</"
                 "tt:DateTimeType>"
                 "<tt:DaylightSavings>false</tt:DaylightSavings><tt:TimeZone><tt:TZ>CST-8</tt:TZ></"
                 "tt:TimeZone>"
                 "<tt:UTCDateTime><tt:Time><tt:Hour>23</tt:Hour><tt:Minute>5</tt:Minute><tt:Second>9</"
                 "tt:Second>"
                 "</tt:Time><tt:Date><tt:Year>2026</tt:Year><tt:Month>2</tt:Month><tt:Day>28</tt:Day></"
                 "tt:Date>"
                 "</tt:UTCDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>"),
            &dt, nullptr));
        QVERIFY(dt.ntp);
        QCOMPARE(dt.timeZone, QStringLiteral("CST-8"));
        // The time zone is reported but not applied. CST-8 is eight hours ahead of UTC in POSIX
        // notation, so applying it would give 07:05:09 on 1 March instead of 23:05:09 on 28
        // February.
        QCOMPARE(dt.utc, QDateTime(QDate(2026, 2, 28), QTime(23, 5, 9), Qt::UTC));
        // 30 February does not exist.
        QVERIFY(!parseSystemDateAndTime(
            wrap("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual</"
                 "tt:DateTimeType>"
                 "<tt:UTCDateTime><tt:Time><tt:Hour>1</tt:Hour><tt:Minute>1</tt:Minute><tt:Second>1</"
                 "tt:Second>"
                 "</tt:Time><tt:Date><tt:Year>2026</tt:Year><tt:Month>2</tt:Month><tt:Day>30</tt:Day></"
                 "tt:Date>"
                 "</tt:UTCDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>"),
            &dt, nullptr));

        NetworkSettings n;
        QVERIFY(parseNetworkInterfaces(
            wrap("<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces "
                 "token=\"eth0\"><tt:Info><tt:HwAddress>"
                 "aa:bb</tt:HwAddress></tt:Info><tt:IPv4><tt:Config><tt:Manual><tt:Address>192.168.1.10</"
                 "tt:Address>"
                 "<tt:PrefixLength>16</tt:PrefixLength></tt:Manual><tt:DHCP>false</tt:DHCP></tt:Config></"
                 "tt:IPv4>"
                 "</tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>"),
            &n, nullptr));
        QCOMPARE(n.address, QStringLiteral("192.168.1.10"));
        // Not the common 24, so a fixed default could not pass for the value read.
        QCOMPARE(n.prefixLength, 16);
        // One server more than kMaxDns refuses the whole answer; the list is not cut to the limit.
        QVERIFY(
            !parseDns(wrap("<tds:GetDNSResponse><tds:DNSInformation>" +
                           QByteArray("<tt:DNSManual><tt:IPv4Address>1.1.1.1</tt:IPv4Address></tt:DNSManual>")
                               .repeated(kMaxDns + 1) +
                           "</tds:DNSInformation></tds:GetDNSResponse>"),
                      &n, nullptr));
    }

    void motionEvents()
    {
        QVector<EventMessage> events;
        QVERIFY(parsePullMessages(
            wrap(
                "<tev:PullMessagesResponse><wsnt:NotificationMessage><wsnt:Topic>tns1:RuleEngine/"
                "CellMotionDetector/"
                "Motion</wsnt:Topic><wsnt:Message><tt:Message UtcTime=\"2026-12-14T10:00:00Z\" "
                "PropertyOperation="
                "\"Changed\"><tt:Source><tt:SimpleItem Name=\"VideoSourceConfigurationToken\" Value=\"vs1\"/>"
                "</tt:Source><tt:Data><tt:SimpleItem Name=\"IsMotion\" "
                "Value=\"true\"/></tt:Data></tt:Message>"
                "</wsnt:Message></wsnt:NotificationMessage></tev:PullMessagesResponse>"),
            &events, nullptr));
        QCOMPARE(events.size(), 1);
        // Items from Data and from Source are looked up in the same way by name, so a caller need
        // not know which part an item came from.
        QCOMPARE(events[0].value("IsMotion"), QStringLiteral("true"));
        QCOMPARE(events[0].value("VideoSourceConfigurationToken"), QStringLiteral("vs1"));
        QCOMPARE(events[0].utcTime, QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC));
    }

    // The digest of the username token profile: Base64(SHA-1(nonce + created + password)).
    void passwordDigestMatchesProfile()
    {
        const QByteArray nonce = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        // The digest takes the raw nonce bytes, not their Base64 text. The expected value joins
        // the time and the password directly, hence "Zpw".
        QCOMPARE(
            passwordDigest(nonce, "2026-12-14T10:00:00Z", "pw"),
            QByteArray(QCryptographicHash::hash(nonce + "2026-12-14T10:00:00Zpw", QCryptographicHash::Sha1)
                           .toBase64()));
        const QDateTime created(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC);
        // Goes the whole way round: the header is built, placed in an envelope, parsed and read
        // back into a token.
        const QByteArray message = envelope("<tds:GetNTP/>", securityHeader("admin", "pw", created, nonce));
        const SoapMessage m = readMessage(message);
        UsernameToken token;
        QVERIFY(readUsernameToken(m.header, &token));
        QCOMPARE(token.user, QStringLiteral("admin"));
        // Ten seconds after creation is inside the 300 second window. The wrong password below is
        // tried at the very moment of creation, so age cannot be the cause of that refusal.
        QVERIFY(tokenValid(token, "pw", created.addSecs(10), 300));
        QVERIFY(!tokenValid(token, "other", created, 300));
        QVERIFY(!tokenValid(token, "pw", created.addSecs(3600), 300));  // replayed much later
    }

    void probeMatches()
    {
        QString id;
        QStringList types;
        QVERIFY(readProbe(probeMessage("uuid:1"), &id, &types));
        QCOMPARE(id, QStringLiteral("uuid:1"));
        QVector<ProbeMatch> matches;
        // Scopes travel as a list separated by spaces, so the space in "Front door" must be
        // encoded. Left as it is, the scope would be read back as two entries, one ending in
        // "Front" and one being "door". The encoded form is also what the reader returns.
        QVERIFY(parseProbeMatches(probeMatchMessage("uuid:1", "urn:uuid:2",
                                                    {"onvif://www.onvif.org/name/" + scopeText("Front door")},
                                                    "http://127.0.0.1:8080/onvif/device_service"),
                                  &matches, nullptr));
        QCOMPARE(matches.size(), 1);
        QCOMPARE(matches[0].xaddrs, QStringList{"http://127.0.0.1:8080/onvif/device_service"});
        QCOMPARE(matches[0].scopes, QStringList{"onvif://www.onvif.org/name/Front%20door"});
    }

    void httpMessages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closed");
        // Kept as an int, which Qt's test tables can store without a metatype declaration for the
        // enum.
        QTest::addColumn<int>("result");  // HttpRead
        QTest::addColumn<QByteArray>("body");
        // Only the 3 announced bytes belong to the body; "def" lies beyond this message and must
        // not be taken into it.
        QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef") << false
                                << int(HttpRead::Done) << QByteArray("abc");
        QTest::newRow("short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc") << false
                               << int(HttpRead::NeedMore) << QByteArray();
        // The same bytes as the row before. While the connection is open the missing 6 bytes may
        // still come, but once it is closed the message can never be completed.
        QTest::newRow("short, closed") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc")
                                       << true << int(HttpRead::Bad) << QByteArray();
        // Chunks of 3 and 2 bytes are joined to "abcde"; the chunk of size 0 ends the body.
        QTest::newRow("chunked")
            << QByteArray(
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")
            << false << int(HttpRead::Done) << QByteArray("abcde");
        // "zz" is not a hexadecimal size, and more data cannot mend it, so the result is Bad at
        // once and not NeedMore.
        QTest::newRow("chunk size garbage")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n") << false
            << int(HttpRead::Bad) << QByteArray();
        // With neither a length nor chunks, a response body ends when the connection does.
        QTest::newRow("until close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nxyz") << true
                                     << int(HttpRead::Done) << QByteArray("xyz");
        QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n")
                                         << false << int(HttpRead::Bad) << QByteArray();
        // Refused from the head alone, before any of the announced body is waited for.
        QTest::newRow("huge length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n")
                                     << false << int(HttpRead::Bad) << QByteArray();
        QTest::newRow("bad status") << QByteArray("HTTP/1.1 abc OK\r\n\r\n") << true << int(HttpRead::Bad)
                                    << QByteArray();
        // Has no line end at all. Answering NeedMore here would let a peer make the caller collect
        // bytes without end.
        QTest::newRow("endless head")
            << QByteArray(kMaxHeadBytes + 10, 'a') << false << int(HttpRead::Bad) << QByteArray();
    }
    void httpMessages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, closed);
        QFETCH(int, result);
        QFETCH(QByteArray, body);
        HttpMessage m;
        QCOMPARE(int(readHttpMessage(bytes, false, closed, &m)), result);
        // The body is compared only for complete messages; in the other rows the empty body column
        // is just a filler.
        if (result == int(HttpRead::Done))
            QCOMPARE(m.body, body);
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated moc code is included
// below, where the class is already complete.
KX_TEST(TstSoapAnswers)
#include "tst_soap_answers.moc"
