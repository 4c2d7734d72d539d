/*
 * Checks a simulated camera's ONVIF services from the client's side, through a Qt Test class whose
 * slots run in the order they are declared. Most tests build a SOAP request in memory, hand it
 * straight to OnvifService::handle and inspect the HTTP status and the parsed answer; the
 * keep-alive, notification and discovery tests start OnvifServers and talk over loopback sockets.
 * The in-memory tests share one service for the device "cam", and the device data lives in the
 * WorldControl singleton, so what one test changes is there for the next. For that reason tests
 * delete or switch back much of what they create, often before their first check. Data-driven
 * tests come as a pair: the slot ending in _data fills a table and the slot of the same name runs
 * once for each row.
 */
#include "kx_test.h"
#include "onvif_world.h"

#include "http_auth.h"
#include "onvif_client.h"
#include "onvif_http.h"
#include "onvif_answers.h"
#include "onvif_servers.h"
#include "sim_onvif_service.h"
#include "soap_xml.h"
#include "ws_discovery.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <atomic>
#include <thread>

using kxsim::OnvifService;
using kxsim::WorldControl;

namespace simservicetest {

// Gives each UsernameToken a nonce of its own. The count keeps two nonces made in the same
// millisecond apart, and the time keeps a second run of the program from repeating the first run's
// values. The first call gives "nonce-1" directly followed by the milliseconds since the epoch.
// The service refuses a nonce it has seen, as authentication() shows, so a constant here would
// make the second call of a test fail.
QByteArray randomNonce()
{
    static int n = 0;
    return QByteArray("nonce-") + QByteArray::number(++n) +
           QByteArray::number(QDateTime::currentMSecsSinceEpoch());
}

// A SOAP request as clients send it; `security` is the header block (empty: none).
kxsoap::HttpMessage soapRequest(const QString &body, const QString &security, const QByteArray &target,
                                const QByteArray &authorization = QByteArray())
{
    // The message is only assembled in memory and no socket is involved, so the tests that use it
    // exercise the service's answers apart from the HTTP transport. The target matters as much as
    // the body, because the service decides by it which of its services answers.
    kxsoap::HttpMessage m;
    m.method = "POST";
    m.target = target;
    m.body = kxsoap::envelope(body, security);
    // An empty value means no Authorization header at all, which is different from a header with
    // nothing in it: it is how authentication() gets the 401 challenge.
    if (!authorization.isEmpty())
        m.headers.append({"authorization", authorization});
    return m;
}

// Builds the security header for the account "admin" with the password given, stamped with the
// current UTC time. The default argument is evaluated anew at each call, so callers that leave the
// nonce out get a fresh one each time. Passing a fixed nonce and keeping the returned string is
// the way to send the same token twice.
QString digestToken(const QString &password, const QByteArray &nonce = randomNonce())
{
    return kxsoap::securityHeader(QStringLiteral("admin"), password, QDateTime::currentDateTimeUtc(), nonce);
}

// The password is put into the XML as it stands, so it must not contain characters such as & or <.
// The wsse prefix is not declared in this fragment, which therefore works only inside an envelope
// that binds it. Unlike digestToken() it carries neither a nonce nor a creation time.
QString textToken(const QString &password)
{
    return QStringLiteral(
               "<wsse:Security><wsse:UsernameToken><wsse:Username>admin</wsse:Username><wsse:Password "
               "Type=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0"
               "#PasswordText\">%1</wsse:Password></wsse:UsernameToken></wsse:Security>")
        .arg(password);
}

// Lists the direct element children in document order, with repeats, and without their prefixes.
// The names come from localName(), which Qt fills only for documents read with namespace
// processing; for others it is empty. A null element has no children and gives an empty list.
QStringList childNames(const QDomElement &e)
{
    QStringList names;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << c.localName();
    return names;
}

// The names in `names` that are listed in `order`, in their order of appearance.
QStringList inOrder(const QStringList &names, const QStringList &order)
{
    // Names missing from the order list are skipped, and a name equal to the last one kept is
    // dropped, so an element that may repeat counts once. With the order {Name, UseCount}, the
    // names {Name, Extra, Name, UseCount} give {Name, UseCount}. {Name, UseCount, Name} gives all
    // three back, so a comparison with the order list still catches an element that returns too
    // late.
    QStringList out;
    for (const QString &n : names)
        if (order.contains(n) && (out.isEmpty() || out.last() != n))
            out << n;
    return out;
}

}  // namespace simservicetest

using namespace simservicetest;

// The simulated camera's ONVIF services as a strict client sees them: the operations Profile S
// clients call, answers in the schemas' order, proper faults, and the ways to give the account.
class TstSimOnvifService : public QObject {
    Q_OBJECT
private:
    // Made once in initTestCase() and used by the in-memory tests together. Scopes, users,
    // profiles, presets, picture values and positions set through it stay until something changes
    // them, so a test added here should either remove what it makes or not depend on a fresh
    // camera.
    std::unique_ptr<OnvifService> m_service;

    // The usual way into the service for a request that should pass as the administrator. The
    // target defaults to the media service, so requests for the device, PTZ, imaging or events
    // service must name their path.
    OnvifService::Reply call(const QString &body, const QByteArray &target = OnvifService::kMediaPath)
    {
        // A new token is made for each call. Keeping one token and using it again would turn the
        // second answer into a 400, because its nonce has been used.
        return m_service->handle(soapRequest(body, digestToken("pw"), target));
    }

private slots:
    // Runs before the other tests; when a check fails here, Qt Test does not run them. The world
    // is loaded first because the service is made for a device in it, known by the name "cam".
    void initTestCase()
    {
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(onviftest::onvifWorld(), &error), qPrintable(error));
        // The two ports are what the service writes into the addresses it gives out: 8080 returns
        // in the snapshot address and 8554 in the stream addresses that later tests compare
        // literally. Changing them means changing those expected strings too.
        m_service = std::make_unique<OnvifService>(QStringLiteral("cam"), kxsim::OnvifEndpoints{8080, 8554});
    }

    // Every operation answers with its response element and the children its schema requires, in
    // the schema's order.
    void operationsAnswerInSchemaOrder_data()
    {
        // Each row holds a request, the service path it goes to, the name of the response element,
        // the way from there to the element of interest, and the children wanted in it. An empty
        // path means that the response element itself is checked.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QStringList>("path");  // from the response to the element checked
        QTest::addColumn<QStringList>("children");
        const QByteArray dev = OnvifService::kDevicePath, media = OnvifService::kMediaPath,
                         ptz = OnvifService::kPtzPath, ev = OnvifService::kEventsPath;
        // The children of an encoder configuration in the first media service. Several rows reach
        // such an element by different operations and share this list, so the same configuration
        // is held to the same order whether it comes inside a profile, alone or among the
        // compatible ones.
        const QStringList vec{"Name",        "UseCount", "Encoding",  "Resolution",    "Quality",
                              "RateControl", "H264",     "Multicast", "SessionTimeout"};
        QTest::newRow("GetScopes") << "<tds:GetScopes/>" << dev << "GetScopesResponse"
                                   << QStringList{"Scopes"} << QStringList{"ScopeDef", "ScopeItem"};
        QTest::newRow("GetHostname") << "<tds:GetHostname/>" << dev << "GetHostnameResponse"
                                     << QStringList{"HostnameInformation"} << QStringList{"FromDHCP", "Name"};
        QTest::newRow("GetUsers") << "<tds:GetUsers/>" << dev << "GetUsersResponse" << QStringList{"User"}
                                  << QStringList{"Username", "UserLevel"};
        QTest::newRow("device GetServiceCapabilities")
            << "<tds:GetServiceCapabilities/>" << dev << "GetServiceCapabilitiesResponse"
            << QStringList{"Capabilities"} << QStringList{"Network", "Security", "System"};
        // The list names what must be present and in which order, not all that may be present.
        // This answer also holds Imaging, which inOrder() passes over here because it is not
        // listed; the later row "GetCapabilities with imaging" lists it and so fixes its place
        // between Events and Media.
        QTest::newRow("GetCapabilities")
            << "<tds:GetCapabilities/>" << dev << "GetCapabilitiesResponse" << QStringList{"Capabilities"}
            << QStringList{"Device", "Events", "Media", "PTZ"};
        QTest::newRow("events capabilities")
            << "<tds:GetCapabilities/>" << dev << "GetCapabilitiesResponse"
            << QStringList{"Capabilities", "Events"}
            << QStringList{"XAddr", "WSSubscriptionPolicySupport", "WSPullPointSupport",
                           "WSPausableSubscriptionManagerInterfaceSupport"};
        // The request asks for the capabilities to be included, and the row accordingly expects a
        // Capabilities element between XAddr and Version in the service entry.
        QTest::newRow("GetServices") << "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability>"
                                        "</tds:GetServices>"
                                     << dev << "GetServicesResponse" << QStringList{"Service"}
                                     << QStringList{"Namespace", "XAddr", "Capabilities", "Version"};
        QTest::newRow("GetProfiles") << "<trt:GetProfiles/>" << media << "GetProfilesResponse"
                                     << QStringList{"Profiles"}
                                     << QStringList{"Name", "VideoSourceConfiguration",
                                                    "VideoEncoderConfiguration", "PTZConfiguration"};
        QTest::newRow("profile's encoder") << "<trt:GetProfiles/>" << media << "GetProfilesResponse"
                                           << QStringList{"Profiles", "VideoEncoderConfiguration"} << vec;
        QTest::newRow("profile's source") << "<trt:GetProfiles/>" << media << "GetProfilesResponse"
                                          << QStringList{"Profiles", "VideoSourceConfiguration"}
                                          << QStringList{"Name", "UseCount", "SourceToken", "Bounds"};
        QTest::newRow("GetProfile")
            << "<trt:GetProfile><trt:ProfileToken>ch0_sub</trt:ProfileToken></trt:GetProfile>" << media
            << "GetProfileResponse" << QStringList{"Profile"}
            << QStringList{"Name", "VideoSourceConfiguration", "VideoEncoderConfiguration",
                           "PTZConfiguration"};
        QTest::newRow("GetVideoSources")
            << "<trt:GetVideoSources/>" << media << "GetVideoSourcesResponse" << QStringList{"VideoSources"}
            << QStringList{"Framerate", "Resolution"};
        QTest::newRow("GetVideoSourceConfigurations")
            << "<trt:GetVideoSourceConfigurations/>" << media << "GetVideoSourceConfigurationsResponse"
            << QStringList{"Configurations"} << QStringList{"Name", "UseCount", "SourceToken", "Bounds"};
        QTest::newRow("GetVideoEncoderConfigurations")
            << "<trt:GetVideoEncoderConfigurations/>" << media << "GetVideoEncoderConfigurationsResponse"
            << QStringList{"Configurations"} << vec;
        QTest::newRow("GetVideoEncoderConfiguration")
            << "<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>ve0_main</trt:ConfigurationToken>"
               "</trt:GetVideoEncoderConfiguration>"
            << media << "GetVideoEncoderConfigurationResponse" << QStringList{"Configuration"} << vec;
        // The path has two steps because the limits for one encoding sit in an element of their
        // own: first Options, then H264 inside it. The children listed are those of the H264
        // element.
        QTest::newRow("GetVideoEncoderConfigurationOptions")
            << "<trt:GetVideoEncoderConfigurationOptions><trt:ProfileToken>ch0_main</trt:ProfileToken>"
               "</trt:GetVideoEncoderConfigurationOptions>"
            << media << "GetVideoEncoderConfigurationOptionsResponse" << QStringList{"Options", "H264"}
            << QStringList{"ResolutionsAvailable", "GovLengthRange", "FrameRateRange",
                           "EncodingIntervalRange", "H264ProfilesSupported"};
        QTest::newRow("GetVideoSourceConfigurationOptions")
            << "<trt:GetVideoSourceConfigurationOptions/>" << media
            << "GetVideoSourceConfigurationOptionsResponse" << QStringList{"Options"}
            << QStringList{"BoundsRange", "VideoSourceTokensAvailable"};
        QTest::newRow("GetStreamUri")
            << "<trt:GetStreamUri><trt:ProfileToken>ch0_main</trt:ProfileToken>"
               "</trt:GetStreamUri>"
            << media << "GetStreamUriResponse" << QStringList{"MediaUri"}
            << QStringList{"Uri", "InvalidAfterConnect", "InvalidAfterReboot", "Timeout"};
        QTest::newRow("PTZ GetNodes")
            << "<tptz:GetNodes/>" << ptz << "GetNodesResponse" << QStringList{"PTZNode"}
            << QStringList{"Name", "SupportedPTZSpaces", "MaximumNumberOfPresets", "HomeSupported"};
        QTest::newRow("PTZ GetNode") << "<tptz:GetNode><tptz:NodeToken>node0</tptz:NodeToken></tptz:GetNode>"
                                     << ptz << "GetNodeResponse" << QStringList{"PTZNode"}
                                     << QStringList{"Name", "SupportedPTZSpaces", "MaximumNumberOfPresets",
                                                    "HomeSupported"};
        QTest::newRow("PTZ GetConfigurations")
            << "<tptz:GetConfigurations/>" << ptz << "GetConfigurationsResponse"
            << QStringList{"PTZConfiguration"}
            << QStringList{"Name", "UseCount", "NodeToken", "DefaultPTZSpeed", "DefaultPTZTimeout"};
        QTest::newRow("PTZ GetConfigurationOptions")
            << "<tptz:GetConfigurationOptions><tptz:ConfigurationToken>ptz0</tptz:ConfigurationToken>"
               "</tptz:GetConfigurationOptions>"
            << ptz << "GetConfigurationOptionsResponse" << QStringList{"PTZConfigurationOptions"}
            << QStringList{"Spaces", "PTZTimeout"};
        QTest::newRow("PTZ GetStatus") << "<tptz:GetStatus><tptz:ProfileToken>ch0_main</tptz:ProfileToken>"
                                          "</tptz:GetStatus>"
                                       << ptz << "GetStatusResponse" << QStringList{"PTZStatus"}
                                       << QStringList{"Position", "MoveStatus", "UtcTime"};
        // The response has no wrapper element, so the path is empty and the children are those of
        // GetEventPropertiesResponse itself. Elements such as the dialects may come several times
        // in a row; inOrder() folds such a run into one name.
        QTest::newRow("GetEventProperties")
            << "<tev:GetEventProperties/>" << ev << "GetEventPropertiesResponse" << QStringList()
            << QStringList{"TopicNamespaceLocation",
                           "FixedTopicSet",
                           "TopicSet",
                           "TopicExpressionDialect",
                           "MessageContentFilterDialect",
                           "MessageContentSchemaLocation"};
        const QByteArray img = OnvifService::kImagingPath;
        // The imaging operations name a video source and not a profile. In the rows below, + binds
        // tighter than <<, so the request text around this fragment is put together first and then
        // goes into the table as one column.
        const QString source = QStringLiteral("<timg:VideoSourceToken>vs0</timg:VideoSourceToken>");
        QTest::newRow("GetWsdlUrl") << "<tds:GetWsdlUrl/>" << dev << "GetWsdlUrlResponse" << QStringList()
                                    << QStringList{"WsdlUrl"};
        QTest::newRow("GetDiscoveryMode") << "<tds:GetDiscoveryMode/>" << dev << "GetDiscoveryModeResponse"
                                          << QStringList() << QStringList{"DiscoveryMode"};
        QTest::newRow("GetCapabilities with imaging")
            << "<tds:GetCapabilities/>" << dev << "GetCapabilitiesResponse" << QStringList{"Capabilities"}
            << QStringList{"Device", "Events", "Imaging", "Media", "PTZ"};
        // The value given as ConfigurationToken is vs0, the token of the source configuration, not
        // that of an encoder such as ve0_main. The answer holds its numbers directly under the
        // response element.
        QTest::newRow("GetGuaranteedNumberOfVideoEncoderInstances")
            << "<trt:GetGuaranteedNumberOfVideoEncoderInstances><trt:ConfigurationToken>vs0"
               "</trt:ConfigurationToken></trt:GetGuaranteedNumberOfVideoEncoderInstances>"
            << media << "GetGuaranteedNumberOfVideoEncoderInstancesResponse" << QStringList()
            << QStringList{"TotalNumber", "H264"};
        QTest::newRow("GetCompatibleVideoEncoderConfigurations")
            << "<trt:GetCompatibleVideoEncoderConfigurations><trt:ProfileToken>ch0_main</trt:ProfileToken>"
               "</trt:GetCompatibleVideoEncoderConfigurations>"
            << media << "GetCompatibleVideoEncoderConfigurationsResponse" << QStringList{"Configurations"}
            << vec;
        QTest::newRow("GetImagingSettings")
            << "<timg:GetImagingSettings>" + source + "</timg:GetImagingSettings>" << img
            << "GetImagingSettingsResponse" << QStringList{"ImagingSettings"}
            << QStringList{"Brightness", "ColorSaturation", "Contrast", "Focus", "Sharpness"};
        QTest::newRow("imaging GetOptions")
            << "<timg:GetOptions>" + source + "</timg:GetOptions>" << img << "GetOptionsResponse"
            << QStringList{"ImagingOptions"}
            << QStringList{"Brightness", "ColorSaturation", "Contrast", "Focus", "Sharpness"};
        QTest::newRow("imaging GetMoveOptions")
            << "<timg:GetMoveOptions>" + source + "</timg:GetMoveOptions>" << img << "GetMoveOptionsResponse"
            << QStringList{"MoveOptions"} << QStringList{"Absolute", "Relative", "Continuous"};
        QTest::newRow("imaging GetStatus")
            << "<timg:GetStatus>" + source + "</timg:GetStatus>" << img << "GetStatusResponse"
            << QStringList{"Status", "FocusStatus20"} << QStringList{"Position", "MoveStatus"};
        QTest::newRow("imaging GetServiceCapabilities")
            << "<timg:GetServiceCapabilities/>" << img << "GetServiceCapabilitiesResponse" << QStringList()
            << QStringList{"Capabilities"};
        QTest::newRow("events GetServiceCapabilities")
            << "<tev:GetServiceCapabilities/>" << ev << "GetServiceCapabilitiesResponse" << QStringList()
            << QStringList{"Capabilities"};
    }
    // Sends the row's request as the administrator and follows the row's path down from the
    // response element. The status is compared first, then the parse result, then the name of the
    // response, so that a failure points at the earliest thing that went wrong.
    void operationsAnswerInSchemaOrder()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, target);
        QFETCH(QString, response);
        QFETCH(QStringList, path);
        QFETCH(QStringList, children);
        const OnvifService::Reply r = call(request, target);
        QCOMPARE(r.status, 200);
        const kxsoap::SoapMessage m = kxsoap::readMessage(r.body);
        // The body is printed when this fails, because a fault's own text tells more than the
        // failed condition.
        QVERIFY2(m.ok && !m.isFault, r.body.constData());
        QCOMPARE(m.payload.localName(), response);
        QDomElement e = m.payload;
        // One step down for each name in the path; for {"Capabilities", "Events"} the loop ends at
        // the Events element. The temporary made by toLatin1() lives until the end of the full
        // statement, so the pointer taken from it stays valid during the call. The null check
        // after the loop reports a missing step with the whole path, as "Capabilities/Events".
        for (const QString &step : path)
            e = kxsoap::child(e, step.toLatin1().constData());
        QVERIFY2(!e.isNull(), qPrintable(path.join('/')));
        const QStringList names = childNames(e);
        // Comparing the filtered names with the list itself checks presence and order together: a
        // missing child makes the left side shorter, and a misplaced one changes its sequence.
        QCOMPARE(inOrder(names, children), children);
    }

    // An H.265 stream has no place in the first media service: its profile goes without encoder
    // there, and the second media service describes it.
    void h265ProfileHasNoMedia1Encoder()
    {
        {
            // This service stands for another device, "cam2", with ports of its own, and is used
            // by this test alone. The inner block ends its life before the second service for the
            // same device and ports is made below.
            OnvifService yard(QStringLiteral("cam2"), kxsim::OnvifEndpoints{8081, 8555});
            const OnvifService::Reply r = yard.handle(soapRequest(
                QStringLiteral(
                    "<tr2:GetVideoEncoderConfigurations><tr2:ProfileToken>ch0_main</tr2:ProfileToken>"
                    "</tr2:GetVideoEncoderConfigurations>"),
                digestToken("pw"), OnvifService::kMedia2Path));
            QCOMPARE(r.status, 200);
            const kxsoap::SoapMessage m = kxsoap::readMessage(r.body);
            // The second media service has a name for the encoding and gives the picture size
            // along with it, so the stream that the first service leaves out is fully described
            // here.
            QCOMPARE(kxsoap::textAt(m.payload, {"Configurations", "Encoding"}), QStringLiteral("H265"));
            QCOMPARE(kxsoap::textAt(m.payload, {"Configurations", "Resolution", "Width"}),
                     QStringLiteral("320"));
            // In the second media service the address is a direct child of the response, while the
            // first wraps it in MediaUri. The port expected is 8555, the one this service was made
            // with, and the path is built from the profile token: ch0_main becomes ch0/main.
            const OnvifService::Reply uri = yard.handle(soapRequest(
                QStringLiteral("<tr2:GetStreamUri><tr2:Protocol>RTSP</tr2:Protocol><tr2:ProfileToken>ch0_main"
                               "</tr2:ProfileToken></tr2:GetStreamUri>"),
                digestToken("pw"), OnvifService::kMedia2Path));
            QCOMPARE(kxsoap::textAt(kxsoap::readMessage(uri.body).payload, {"Uri"}),
                     QStringLiteral("rtsp://127.0.0.1:8555/ch0/main"));
        }
        OnvifService yard(QStringLiteral("cam2"), kxsim::OnvifEndpoints{8081, 8555});
        const OnvifService::Reply r = yard.handle(
            soapRequest(QStringLiteral("<trt:GetProfiles/>"), digestToken("pw"), OnvifService::kMediaPath));
        QCOMPARE(r.status, 200);
        // The whole body is searched, so the name must not turn up anywhere in the first service's
        // answer, not only in the place of an encoder configuration.
        QVERIFY(!r.body.contains("H265"));
        const kxsoap::SoapMessage m = kxsoap::readMessage(r.body);
        const QDomElement profile = kxsoap::child(m.payload, "Profiles");
        QVERIFY(!profile.isNull());
        // Only the encoder is left out. The profile itself and its source configuration must stay,
        // so that a client of the first service still sees the channel.
        QVERIFY(kxsoap::child(profile, "VideoEncoderConfiguration").isNull());
        QVERIFY(!kxsoap::child(profile, "VideoSourceConfiguration").isNull());
    }

    // Scopes a client adds are announced after the camera's own, which cannot be removed; removing
    // one the camera does not have changes nothing.
    void configurableScopes()
    {
        // Asks the service again at each use and turns each scope into one string, the definition
        // and the address with a space between them, as in "Configurable" followed by the scope.
        // Comparing these strings checks the kind and the value together.
        auto scopes = [&] {
            QStringList items;
            const kxsoap::SoapMessage m =
                kxsoap::readMessage(call("<tds:GetScopes/>", OnvifService::kDevicePath).body);
            for (QDomElement e = m.payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
                items << kxsoap::textAt(e, {"ScopeDef"}) + QLatin1Char(' ') +
                             kxsoap::textAt(e, {"ScopeItem"});
            return items;
        };
        // The number of the camera's own scopes is measured and not written down, so the test does
        // not depend on how many the world gives. All that stands after this position was added by
        // a client.
        const int fixed = scopes().size();
        const QString a = QStringLiteral("onvif://www.onvif.org/location/yard");
        const QString b = QStringLiteral("onvif://www.onvif.org/location/gate");
        QCOMPARE(call(QStringLiteral("<tds:AddScopes><tds:ScopeItem>%1</tds:ScopeItem><tds:ScopeItem>%2"
                                     "</tds:ScopeItem></tds:AddScopes>")
                          .arg(a, b),
                      OnvifService::kDevicePath)
                     .status,
                 200);
        // Both scopes were sent in one request and must come back in the order in which they were
        // given.
        QCOMPARE(scopes().mid(fixed), (QStringList{"Configurable " + a, "Configurable " + b}));
        // The list the service object announces is asked as well, because the answer to GetScopes
        // alone would not show that an added scope is also made known.
        QVERIFY(m_service->announcedScopes().contains(b));
        // Takes the text after the first space, which drops the definition that the lambda put in
        // front and leaves the bare scope address to be used in a request.
        const QString fixedScope = scopes().first().section(' ', 1);
        // Two removals that must be refused come before the one that succeeds. Had a refused one
        // removed something all the same, the comparison after the loop would show it, since
        // exactly one client scope has to be left.
        const struct {
            QString items;
            int status;
        } removals[] = {{fixedScope, 400}, {"onvif://www.onvif.org/location/none", 400}, {a, 200}};
        for (const auto &r : removals)
            QCOMPARE(
                call(QStringLiteral("<tds:RemoveScopes><tds:ScopeItem>%1</tds:ScopeItem></tds:RemoveScopes>")
                         .arg(r.items),
                     OnvifService::kDevicePath)
                    .status,
                r.status);
        QCOMPARE(scopes().mid(fixed), QStringList{"Configurable " + b});
        // Setting an empty list removes the scopes that clients added and leaves the camera's own.
        // It also puts the shared service back to the count measured at the start.
        QCOMPARE(call("<tds:SetScopes/>", OnvifService::kDevicePath).status, 200);
        QCOMPARE(scopes().size(), fixed);
    }

    // Accounts made, changed and deleted by a client are the camera's accounts: they log in, and
    // the last administrator stays.
    void usersManaged()
    {
        const QByteArray dev = OnvifService::kDevicePath;
        // Logs in as the account given and returns only the status. It cannot go through call(),
        // which signs in as the administrator. The request is one that needs an account, so 200
        // means that the name and password were accepted.
        auto asUser = [&](const QString &user, const QString &password) {
            return m_service
                ->handle(soapRequest(
                    "<tds:GetDeviceInformation/>",
                    kxsoap::securityHeader(user, password, QDateTime::currentDateTimeUtc(), randomNonce()),
                    dev))
                .status;
        };
        // Kept in a variable because it is sent twice: the first time it makes the account, the
        // second time the same name must be refused.
        const QString create = QStringLiteral(
            "<tds:CreateUsers><tds:User><tt:Username>guard</tt:Username><tt:Password>one</tt:Password>"
            "<tt:UserLevel>Operator</tt:UserLevel></tds:User></tds:CreateUsers>");
        QCOMPARE(call(create, dev).status, 200);
        QCOMPARE(asUser("guard", "one"), 200);
        QCOMPARE(call(create, dev).status, 400);  // the name is taken
        QVERIFY(call("<tds:GetUsers/>", dev).body.contains("<tt:UserLevel>Operator</tt:UserLevel>"));
        // Changes the password and the level together. The two logins that follow show that the
        // new password replaces the old one and is not accepted beside it.
        QCOMPARE(call("<tds:SetUser><tds:User><tt:Username>guard</tt:Username><tt:Password>two</tt:Password>"
                      "<tt:UserLevel>User</tt:UserLevel></tds:User></tds:SetUser>",
                      dev)
                     .status,
                 200);
        // A refused UsernameToken is answered by a SOAP fault with status 400, not by the 401 that
        // belongs to HTTP Digest. The same holds for the deleted account further down.
        QCOMPARE(asUser("guard", "one"), 400);
        QCOMPARE(asUser("guard", "two"), 200);
        // Changing an account does not create it: a name the camera does not know is an error.
        QCOMPARE(call("<tds:SetUser><tds:User><tt:Username>nobody</tt:Username><tt:UserLevel>User"
                      "</tt:UserLevel></tds:User></tds:SetUser>",
                      dev)
                     .status,
                 400);
        // The only administrator cannot go.
        QCOMPARE(call("<tds:DeleteUsers><tds:Username>admin</tds:Username></tds:DeleteUsers>", dev).status,
                 400);
        QCOMPARE(call("<tds:DeleteUsers><tds:Username>guard</tds:Username></tds:DeleteUsers>", dev).status,
                 200);
        QCOMPARE(asUser("guard", "two"), 400);
        // The administrator must still be able to log in after all this, since call() relies on
        // that account in the tests that follow.
        QCOMPARE(asUser("admin", "pw"), 200);
    }

    // The host name and the discovery mode are kept as set; a name that is none is refused.
    void hostnameAndDiscoveryMode()
    {
        const QByteArray dev = OnvifService::kDevicePath;
        // The underscore and the exclamation mark make this no valid host name. The refusal is
        // tested before the good name is set.
        QCOMPARE(call("<tds:SetHostname><tds:Name>bad_name!</tds:Name></tds:SetHostname>", dev).status, 400);
        QCOMPARE(call("<tds:SetHostname><tds:Name>gate-cam.local</tds:Name></tds:SetHostname>", dev).status,
                 200);
        QCOMPARE(kxsoap::textAt(kxsoap::readMessage(call("<tds:GetHostname/>", dev).body).payload,
                                {"HostnameInformation", "Name"}),
                 QStringLiteral("gate-cam.local"));
        // The mode takes one of two words. An unknown one is the client's error and gets 400.
        QCOMPARE(
            call("<tds:SetDiscoveryMode><tds:DiscoveryMode>Hidden</tds:DiscoveryMode></tds:SetDiscoveryMode>",
                 dev)
                .status,
            400);
        QCOMPARE(call("<tds:SetDiscoveryMode><tds:DiscoveryMode>NonDiscoverable</tds:DiscoveryMode>"
                      "</tds:SetDiscoveryMode>",
                      dev)
                     .status,
                 200);
        // The mode is checked in two ways, by the flag on the service object and by the answer to
        // a client. The brackets around the word in the second check make it match the whole text
        // of the element.
        QVERIFY(!m_service->discoverable());
        QVERIFY(call("<tds:GetDiscoveryMode/>", dev).body.contains(">NonDiscoverable<"));
        // Switches the shared service back to being discoverable; the check after it covers this
        // call, whose own status is not looked at. The host name set above is left as it is.
        call(
            "<tds:SetDiscoveryMode><tds:DiscoveryMode>Discoverable</tds:DiscoveryMode></"
            "tds:SetDiscoveryMode>",
            dev);
        QVERIFY(m_service->discoverable());
    }

    // A profile made by a client: empty at first, then given a source, an encoder and PTZ of one
    // channel, it streams what its encoder names and moves; the camera's own profiles stay.
    void madeProfile()
    {
        const QByteArray media = OnvifService::kMediaPath;
        // For the steps that have to succeed. It prints the answer's body before it returns false,
        // because QVERIFY by itself would show only the expression and not which fault the camera
        // gave.
        auto ok = [&](const QString &body, const QByteArray &target = OnvifService::kMediaPath) {
            const OnvifService::Reply r = call(body, target);
            if (r.status != 200)
                qWarning() << r.body;
            return r.status == 200;
        };
        QVERIFY(ok(
            "<trt:CreateProfile><trt:Name>Lobby</trt:Name><trt:Token>lobby</trt:Token></trt:CreateProfile>"));
        // The name differs but the token is the same, and the token is what identifies a profile,
        // so the second request is refused.
        QCOMPARE(call("<trt:CreateProfile><trt:Name>Again</trt:Name><trt:Token>lobby</trt:Token>"
                      "</trt:CreateProfile>")
                     .status,
                 400);
        // The fragment that names the profile in the requests below. In them it comes before the
        // configuration token.
        const QString profile = QStringLiteral("<trt:ProfileToken>lobby</trt:ProfileToken>");
        // With nothing in it there is nothing to stream (the profile is there: not "no profile").
        const OnvifService::Reply empty = call("<trt:GetStreamUri>" + profile + "</trt:GetStreamUri>");
        // A profile that exists but holds nothing gives status 500 with its own subcode. An
        // unknown profile gives 400 with ter:NoProfile instead, as faults() shows, so the two
        // cases can be told apart.
        QCOMPARE(empty.status, 500);
        QVERIFY(empty.body.contains("IncompleteConfiguration"));
        QVERIFY(ok("<trt:AddVideoSourceConfiguration>" + profile +
                   "<trt:ConfigurationToken>vs0</trt:ConfigurationToken></trt:AddVideoSourceConfiguration>"));
        // A source without an encoder streams as the camera encodes that source itself.
        QCOMPARE(kxsoap::textAt(
                     kxsoap::readMessage(call("<trt:GetStreamUri>" + profile + "</trt:GetStreamUri>").body)
                         .payload,
                     {"MediaUri", "Uri"}),
                 QStringLiteral("rtsp://127.0.0.1:8554/ch0/main"));
        // The token ve0_sub names the encoder of channel 0's sub stream. From here on the encoder
        // decides the stream: the address was ch0/main with the source alone and is ch0/sub when
        // it is asked for again below.
        QVERIFY(ok(
            "<trt:AddVideoEncoderConfiguration>" + profile +
            "<trt:ConfigurationToken>ve0_sub</trt:ConfigurationToken></trt:AddVideoEncoderConfiguration>"));
        QVERIFY(ok("<trt:AddPTZConfiguration>" + profile +
                   "<trt:ConfigurationToken>ptz0</trt:ConfigurationToken></trt:AddPTZConfiguration>"));
        // No such encoder exists on this camera, so adding it must fail and leave the profile with
        // the encoder it already has; the stream address read later confirms that.
        QCOMPARE(call("<trt:AddVideoEncoderConfiguration>" + profile +
                      "<trt:ConfigurationToken>ve4_main</trt:ConfigurationToken></"
                      "trt:AddVideoEncoderConfiguration>")
                     .status,
                 400);
        // The same token is accepted in soundProfileStreams(), which switches on the channel's
        // microphone first. Here the channel has no sound, so there is no audio encoder to add.
        QCOMPARE(
            call("<trt:AddAudioEncoderConfiguration>" + profile +
                 "<trt:ConfigurationToken>ae0</trt:ConfigurationToken></trt:AddAudioEncoderConfiguration>")
                .status,
            400);
        const kxsoap::SoapMessage got =
            kxsoap::readMessage(call("<trt:GetProfile>" + profile + "</trt:GetProfile>").body);
        // The configurations have to appear in the schema's order, which need not be the order in
        // which a client added them.
        QCOMPARE(
            inOrder(childNames(kxsoap::child(got.payload, "Profile")),
                    {"Name", "VideoSourceConfiguration", "VideoEncoderConfiguration", "PTZConfiguration"}),
            (QStringList{"Name", "VideoSourceConfiguration", "VideoEncoderConfiguration",
                         "PTZConfiguration"}));
        QVERIFY(call("<trt:GetProfiles/>").body.contains("token=\"lobby\""));
        QCOMPARE(kxsoap::textAt(
                     kxsoap::readMessage(call("<trt:GetStreamUri>" + profile + "</trt:GetStreamUri>").body)
                         .payload,
                     {"MediaUri", "Uri"}),
                 QStringLiteral("rtsp://127.0.0.1:8554/ch0/sub"));
        // The PTZ service accepts the made profile only while a PTZ configuration is in it. The
        // same request is repeated after the removal and then gets 400, which shows that the check
        // follows the profile's present content.
        QVERIFY(ok("<tptz:GetStatus><tptz:ProfileToken>lobby</tptz:ProfileToken></tptz:GetStatus>",
                   OnvifService::kPtzPath));
        QVERIFY(ok("<trt:SetSynchronizationPoint>" + profile + "</trt:SetSynchronizationPoint>"));
        QVERIFY(ok("<trt:RemovePTZConfiguration>" + profile + "</trt:RemovePTZConfiguration>"));
        QCOMPARE(call("<tptz:GetStatus><tptz:ProfileToken>lobby</tptz:ProfileToken></tptz:GetStatus>",
                      OnvifService::kPtzPath)
                     .status,
                 400);
        // The camera's own profiles keep what they have.
        QCOMPARE(call("<trt:RemoveVideoEncoderConfiguration><trt:ProfileToken>ch0_main</trt:ProfileToken>"
                      "</trt:RemoveVideoEncoderConfiguration>")
                     .status,
                 500);
        // A profile of the camera's own exists, so this is not "no such profile" with 400: the
        // device does not do it, and the status is 500.
        QCOMPARE(call("<trt:DeleteProfile><trt:ProfileToken>ch0_main</trt:ProfileToken></trt:DeleteProfile>")
                     .status,
                 500);
        // Removes the profile from the shared service. The request after it shows that the token
        // is unknown again.
        QVERIFY(ok("<trt:DeleteProfile>" + profile + "</trt:DeleteProfile>"));
        QCOMPARE(call("<trt:GetProfile>" + profile + "</trt:GetProfile>").status, 400);
        Q_UNUSED(media);
    }

    // The imaging service: the picture values within their range, and the focus moved to a place,
    // by a distance or at a speed until stopped. Its GetStatus and Stop are not the PTZ service's.
    void imagingSettingsAndFocus()
    {
        const QByteArray img = OnvifService::kImagingPath;
        const QString source = QStringLiteral("<timg:VideoSourceToken>vs0</timg:VideoSourceToken>");
        // Reads the settings afresh at each use, so the checks see what the service has stored and
        // not an echo of the request.
        auto settings = [&] {
            return kxsoap::readMessage(
                       call("<timg:GetImagingSettings>" + source + "</timg:GetImagingSettings>", img).body)
                .payload;
        };
        // Sends two of the values only. Contrast is not in the request and must still read 50
        // afterwards, which shows that a setting left out keeps its value and is not reset.
        QCOMPARE(
            call("<timg:SetImagingSettings>" + source +
                     "<timg:ImagingSettings><tt:Brightness>70</tt:Brightness><tt:Sharpness>20</tt:Sharpness>"
                     "</timg:ImagingSettings></timg:SetImagingSettings>",
                 img)
                .status,
            200);
        QCOMPARE(kxsoap::textAt(settings(), {"ImagingSettings", "Brightness"}), QStringLiteral("70"));
        QCOMPARE(kxsoap::textAt(settings(), {"ImagingSettings", "Sharpness"}), QStringLiteral("20"));
        QCOMPARE(kxsoap::textAt(settings(), {"ImagingSettings", "Contrast"}), QStringLiteral("50"));
        // Out of range, or a source the camera does not have: refused, nothing changed.
        QCOMPARE(call("<timg:SetImagingSettings>" + source +
                          "<timg:ImagingSettings><tt:Brightness>170</tt:Brightness></timg:ImagingSettings>"
                          "</timg:SetImagingSettings>",
                      img)
                     .status,
                 400);
        // The refused request asked for 170. Reading 70 again shows that the value was neither
        // taken over nor cut to the end of the range.
        QCOMPARE(kxsoap::textAt(settings(), {"ImagingSettings", "Brightness"}), QStringLiteral("70"));
        QCOMPARE(call("<timg:GetImagingSettings><timg:VideoSourceToken>vs9</timg:VideoSourceToken>"
                      "</timg:GetImagingSettings>",
                      img)
                     .status,
                 400);
        auto status = [&] {
            return kxsoap::readMessage(call("<timg:GetStatus>" + source + "</timg:GetStatus>", img).body)
                .payload;
        };
        // The absolute move gives the relative one below a known starting point.
        QCOMPARE(call("<timg:Move>" + source +
                          "<timg:Focus><tt:Absolute><tt:Position>0.2</tt:Position></tt:Absolute></timg:Focus>"
                          "</timg:Move>",
                      img)
                     .status,
                 200);
        // The position is compared as text, so the service has to write 0.2 in this short form. A
        // number with rounding digits at its end would fail.
        QCOMPARE(kxsoap::textAt(status(), {"Status", "FocusStatus20", "Position"}), QStringLiteral("0.2"));
        QCOMPARE(call("<timg:Move>" + source +
                          "<timg:Focus><tt:Relative><tt:Distance>0.3</tt:Distance></tt:Relative></timg:Focus>"
                          "</timg:Move>",
                      img)
                     .status,
                 200);
        // The distance is added to the position reached before: 0.2 + 0.3 = 0.5. A service that
        // took the distance as a place would report 0.3.
        QCOMPARE(kxsoap::textAt(status(), {"Status", "FocusStatus20", "Position"}), QStringLiteral("0.5"));
        QCOMPARE(call("<timg:Move>" + source +
                          "<timg:Focus><tt:Continuous><tt:Speed>1</tt:Speed></tt:Continuous></timg:Focus>"
                          "</timg:Move>",
                      img)
                     .status,
                 200);
        // A continuous move has no end of its own, so the focus has to be reported as moving until
        // Stop is called.
        QCOMPARE(kxsoap::textAt(status(), {"Status", "FocusStatus20", "MoveStatus"}),
                 QStringLiteral("MOVING"));
        QCOMPARE(call("<timg:Stop>" + source + "</timg:Stop>", img).status, 200);
        QCOMPARE(kxsoap::textAt(status(), {"Status", "FocusStatus20", "MoveStatus"}), QStringLiteral("IDLE"));
        // How far the focus went depends on the time between Move and Stop, so only a lower limit
        // can be checked. It started at 0.5 and moved with a positive speed, hence it cannot be
        // below that.
        QVERIFY(kxsoap::textAt(status(), {"Status", "FocusStatus20", "Position"}).toDouble() >= 0.5);
        // The PTZ service's names on its own address are still PTZ.
        const kxsoap::SoapMessage ptz = kxsoap::readMessage(
            call("<tptz:GetStatus><tptz:ProfileToken>ch0_main</tptz:ProfileToken></tptz:GetStatus>",
                 OnvifService::kPtzPath)
                .body);
        // Both services have an operation named GetStatus. The PTZ one answers with a PTZStatus
        // element, the imaging one with Status, and finding the former shows that the imaging
        // service has not taken over the name.
        QVERIFY(!kxsoap::child(ptz.payload, "PTZStatus").isNull());
    }

    // Moves change the position GetStatus reports; presets remember theirs.
    void ptzMovesAndPresets()
    {
        const QByteArray ptz = OnvifService::kPtzPath;
        // Gives pan, tilt and zoom, in this order, read from the attributes of the two position
        // elements. An attribute that is absent reads as 0.
        auto status = [&] {
            const kxsoap::SoapMessage m = kxsoap::readMessage(
                call("<tptz:GetStatus><tptz:ProfileToken>ch0_main</tptz:ProfileToken></tptz:GetStatus>", ptz)
                    .body);
            const QDomElement pt = kxsoap::path(m.payload, {"PTZStatus", "Position", "PanTilt"});
            const QDomElement z = kxsoap::path(m.payload, {"PTZStatus", "Position", "Zoom"});
            return QVector<double>{pt.attribute("x").toDouble(), pt.attribute("y").toDouble(),
                                   z.attribute("x").toDouble()};
        };
        QCOMPARE(
            call(
                "<tptz:AbsoluteMove><tptz:ProfileToken>ch0_main</tptz:ProfileToken><tptz:Position>"
                "<tt:PanTilt x=\"0.5\" y=\"-0.25\"/><tt:Zoom x=\"0.5\"/></tptz:Position></tptz:AbsoluteMove>",
                ptz)
                .status,
            200);
        // The positions used here are halves and quarters, which a double holds exactly, so the
        // way through text and back does not change them.
        QCOMPARE(status(), (QVector<double>{0.5, -0.25, 0.5}));
        // Stores the place where the camera stands now, {0.5, -0.25, 0.5}. The moves that follow
        // must not alter what the preset remembers.
        QCOMPARE(call("<tptz:SetPreset><tptz:ProfileToken>ch0_main</tptz:ProfileToken><tptz:PresetName>Door"
                      "</tptz:PresetName></tptz:SetPreset>",
                      ptz)
                     .status,
                 200);
        QCOMPARE(call("<tptz:RelativeMove><tptz:ProfileToken>ch0_main</tptz:ProfileToken><tptz:Translation>"
                      "<tt:PanTilt x=\"0.75\" y=\"0\"/></tptz:Translation></tptz:RelativeMove>",
                      ptz)
                     .status,
                 200);
        // Pan would become 0.5 + 0.75 = 1.25 and stops at 1. Tilt was moved by 0, and zoom, which
        // the request does not mention, keeps its 0.5.
        QCOMPARE(status(), (QVector<double>{1.0, -0.25, 0.5}));  // held at the end of the range
        QCOMPARE(call("<tptz:GotoHomePosition><tptz:ProfileToken>ch0_main</tptz:ProfileToken></"
                      "tptz:GotoHomePosition>",
                      ptz)
                     .status,
                 200);
        // Going home leaves the stored place in all three axes, so that reaching it again
        // afterwards can only come from the preset.
        QCOMPARE(status(), (QVector<double>{0, 0, 0}));
        const kxsoap::SoapMessage presets = kxsoap::readMessage(
            call("<tptz:GetPresets><tptz:ProfileToken>ch0_main</tptz:ProfileToken></tptz:GetPresets>", ptz)
                .body);
        // The token is taken from the camera's own list, since the camera chose it when the preset
        // was made; a client cannot assume its value.
        const QString token = kxsoap::child(presets.payload, "Preset").attribute("token");
        QCOMPARE(call(QStringLiteral("<tptz:GotoPreset><tptz:ProfileToken>ch0_main</tptz:ProfileToken>"
                                     "<tptz:PresetToken>%1</tptz:PresetToken></tptz:GotoPreset>")
                          .arg(token),
                      ptz)
                     .status,
                 200);
        QCOMPARE(status(), (QVector<double>{0.5, -0.25, 0.5}));
    }

    // Faults as SOAP 1.2 wants them: Receiver (HTTP 500) for what the device does not do, Sender
    // (HTTP 400) for the client's errors, subcodes nested from the general to the particular.
    void faults_data()
    {
        // Each row carries its own security header, because one of them has to use a wrong
        // password. The headers are made while the table is filled, each with a nonce of its own,
        // so the rows do not disturb each other.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("security");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("subcodes");
        QTest::newRow("not supported") << "<trt:GetOSDs/>" << digestToken("pw") << 500 << "s:Receiver"
                                       << QStringList{"ter:ActionNotSupported"};
        // Two subcodes are expected, the general one first: an argument is wrong, and in
        // particular there is no such profile.
        QTest::newRow("no such profile")
            << "<trt:GetStreamUri><trt:ProfileToken>nope</trt:ProfileToken></trt:GetStreamUri>"
            << digestToken("pw") << 400 << "s:Sender" << QStringList{"ter:InvalidArgVal", "ter:NoProfile"};
        // The password is wrong but the token is well formed, so this is a SOAP fault with 400 and
        // not the HTTP challenge.
        QTest::newRow("wrong password") << "<trt:GetProfiles/>" << digestToken("bad") << 400 << "s:Sender"
                                        << QStringList{"ter:NotAuthorized"};
    }
    void faults()
    {
        QFETCH(QString, request);
        QFETCH(QString, security);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QStringList, subcodes);
        // Goes to the service directly and not through call(), which would put its own valid token
        // in place of the row's.
        const OnvifService::Reply r =
            m_service->handle(soapRequest(request, security, OnvifService::kMediaPath));
        QCOMPARE(r.status, status);
        const kxsoap::SoapMessage m = kxsoap::readMessage(r.body);
        QVERIFY(m.ok && m.isFault);
        QDomElement c = kxsoap::child(m.payload, "Code");
        // The code is compared with its prefix, as text. The answer must therefore write it with
        // the prefixes s and ter that the table uses.
        QCOMPARE(kxsoap::textAt(c, {"Value"}), code);
        QStringList found;
        // Each Subcode element holds its value and, inside it, the next Subcode. The loop goes
        // inwards until there is none and so collects them from the general to the particular, as
        // {"ter:InvalidArgVal", "ter:NoProfile"}.
        for (QDomElement sc = kxsoap::child(c, "Subcode"); !sc.isNull(); sc = kxsoap::child(sc, "Subcode"))
            found << kxsoap::textAt(sc, {"Value"});
        QCOMPARE(found, subcodes);
    }

    // Every operation on a profile's PTZ checks the profile first: an unknown profile, and one of a
    // camera without PTZ, get their own fault, and nothing moves.
    void ptzOperationsCheckTheProfile_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("arguments");
        // The arguments are complete for each operation that needs some. A fault can then come
        // only from the profile, not from a missing position or velocity.
        const QString position =
            QStringLiteral("<tptz:Position><tt:PanTilt x=\"0.1\" y=\"0.1\"/></tptz:Position>");
        const QString translation =
            QStringLiteral("<tptz:Translation><tt:PanTilt x=\"0.1\" y=\"0\"/></tptz:Translation>");
        const QString velocity =
            QStringLiteral("<tptz:Velocity><tt:PanTilt x=\"0.5\" y=\"0\"/></tptz:Velocity>");
        const QString token = QStringLiteral("<tptz:PresetToken>1</tptz:PresetToken>");
        QTest::newRow("GetStatus") << "GetStatus" << QString();
        QTest::newRow("AbsoluteMove") << "AbsoluteMove" << position;
        QTest::newRow("RelativeMove") << "RelativeMove" << translation;
        QTest::newRow("ContinuousMove") << "ContinuousMove" << velocity;
        QTest::newRow("GotoHomePosition") << "GotoHomePosition" << QString();
        QTest::newRow("SetHomePosition") << "SetHomePosition" << QString();
        QTest::newRow("Stop") << "Stop" << QString();
        QTest::newRow("GetPresets") << "GetPresets" << QString();
        QTest::newRow("SetPreset") << "SetPreset"
                                   << QStringLiteral("<tptz:PresetName>Door</tptz:PresetName>");
        QTest::newRow("RemovePreset") << "RemovePreset" << token;
        QTest::newRow("GotoPreset") << "GotoPreset" << token;
    }
    void ptzOperationsCheckTheProfile()
    {
        QFETCH(QString, operation);
        QFETCH(QString, arguments);
        // A second service for a device that has no PTZ. Its profile ch0_main does exist, which
        // separates "no PTZ in this profile" from "no such profile".
        OnvifService withoutPtz(QStringLiteral("cam2"), kxsim::OnvifEndpoints{8081, 8555});
        // Runs the row's operation against both kinds of wrong profile. The first subcode is the
        // same for both, and only the inner one tells them apart.
        const struct {
            OnvifService *service;
            const char *profile;
            QStringList subcodes;
        } cases[] = {
            {m_service.get(), "nope", {"ter:InvalidArgVal", "ter:NoProfile"}},
            {&withoutPtz, "ch0_main", {"ter:InvalidArgVal", "ter:NoPTZProfile"}},
        };
        // The journal belongs to the shared world and holds the moves of earlier tests. Emptying
        // it first makes the check at the end speak about this row alone.
        WorldControl::instance().clearJournal();
        for (const auto &c : cases) {
            // The operation's name stands in the opening and in the closing tag, so %1 is used
            // twice. The three values are given to one arg() call, which replaces them in a single
            // pass, so a percent sign inside a value would not be taken for a placeholder.
            const QString body =
                QStringLiteral("<tptz:%1><tptz:ProfileToken>%2</tptz:ProfileToken>%3</tptz:%1>")
                    .arg(operation, QLatin1String(c.profile), arguments);
            const OnvifService::Reply r =
                c.service->handle(soapRequest(body, digestToken("pw"), OnvifService::kPtzPath));
            QCOMPARE(r.status, 400);
            const kxsoap::SoapMessage m = kxsoap::readMessage(r.body);
            QVERIFY(m.ok && m.isFault);
            QStringList found;
            for (QDomElement sc = kxsoap::child(kxsoap::child(m.payload, "Code"), "Subcode"); !sc.isNull();
                 sc = kxsoap::child(sc, "Subcode"))
                found << kxsoap::textAt(sc, {"Value"});
            QCOMPARE(found, c.subcodes);
        }
        // A refused operation must not reach the device. An entry here would mean that something
        // moved although the client was given a fault.
        QVERIFY(WorldControl::instance().journal("ptz").isEmpty());
    }

    // Nodes and configurations are found by their tokens; another token gets the fault of its kind.
    void tokensNameTheirConfiguration_data()
    {
        // In each row either the response or the fault is filled and the other is empty; the test
        // decides by this which of the two outcomes to check.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("response");  // empty: a fault with this last subcode
        QTest::addColumn<QString>("fault");
        const QByteArray media = OnvifService::kMediaPath, ptz = OnvifService::kPtzPath;
        QTest::newRow("node") << "<tptz:GetNode><tptz:NodeToken>node0</tptz:NodeToken></tptz:GetNode>" << ptz
                              << "GetNodeResponse" << QString();
        QTest::newRow("no such node") << "<tptz:GetNode><tptz:NodeToken>node1</tptz:NodeToken></tptz:GetNode>"
                                      << ptz << QString() << "ter:NoEntity";
        QTest::newRow("PTZ configuration")
            << "<tptz:GetConfiguration><tptz:PTZConfigurationToken>ptz0</tptz:PTZConfigurationToken>"
               "</tptz:GetConfiguration>"
            << ptz << "GetConfigurationResponse" << QString();
        // The token node0 does exist, but it belongs to a node. Tokens are looked up among those
        // of their own kind, so it is not found as a PTZ configuration.
        QTest::newRow("no such PTZ configuration")
            << "<tptz:GetConfiguration><tptz:PTZConfigurationToken>node0</tptz:PTZConfigurationToken>"
               "</tptz:GetConfiguration>"
            << ptz << QString() << "ter:NoConfig";
        QTest::newRow("PTZ configuration options")
            << "<tptz:GetConfigurationOptions><tptz:ConfigurationToken>ptz0</tptz:ConfigurationToken>"
               "</tptz:GetConfigurationOptions>"
            << ptz << "GetConfigurationOptionsResponse" << QString();
        QTest::newRow("options of no configuration")
            << "<tptz:GetConfigurationOptions><tptz:ConfigurationToken>ptz7</tptz:ConfigurationToken>"
               "</tptz:GetConfigurationOptions>"
            << ptz << QString() << "ter:NoConfig";
        QTest::newRow("encoder configuration, sub stream")
            << "<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>ve0_sub</trt:ConfigurationToken>"
               "</trt:GetVideoEncoderConfiguration>"
            << media << "GetVideoEncoderConfigurationResponse" << QString();
        QTest::newRow("no such encoder configuration")
            << "<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>ve1_main</trt:ConfigurationToken>"
               "</trt:GetVideoEncoderConfiguration>"
            << media << QString() << "ter:NoConfig";
        QTest::newRow("encoder options of no profile")
            << "<trt:GetVideoEncoderConfigurationOptions><trt:ProfileToken>ch3_main</trt:ProfileToken>"
               "</trt:GetVideoEncoderConfigurationOptions>"
            << media << QString() << "ter:NoProfile";
        QTest::newRow("source configuration")
            << "<trt:GetVideoSourceConfiguration><trt:ConfigurationToken>vs0</trt:ConfigurationToken>"
               "</trt:GetVideoSourceConfiguration>"
            << media << "GetVideoSourceConfigurationResponse" << QString();
        QTest::newRow("no such source configuration")
            << "<trt:GetVideoSourceConfiguration><trt:ConfigurationToken>vs1</trt:ConfigurationToken>"
               "</trt:GetVideoSourceConfiguration>"
            << media << QString() << "ter:NoConfig";
        // The channel exists and the stream does not. The whole token has to match a profile; a
        // known channel number at its front is not enough.
        QTest::newRow("snapshot address of no profile")
            << "<trt:GetSnapshotUri><trt:ProfileToken>ch0_third</trt:ProfileToken></trt:GetSnapshotUri>"
            << media << QString() << "ter:NoProfile";
    }
    void tokensNameTheirConfiguration()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, target);
        QFETCH(QString, response);
        QFETCH(QString, fault);
        const OnvifService::Reply r = call(request, target);
        const kxsoap::SoapMessage m = kxsoap::readMessage(r.body);
        QVERIFY(m.ok);
        // A row with a response name expects success and ends here. The checks after this block
        // are for the rows that expect a fault.
        if (!response.isEmpty()) {
            QCOMPARE(r.status, 200);
            QVERIFY2(!m.isFault, r.body.constData());
            QCOMPARE(m.payload.localName(), response);
            return;
        }
        QCOMPARE(r.status, 400);
        QVERIFY(m.isFault);
        // Overwritten at each level, so that the innermost subcode remains. That is the one naming
        // the kind of thing not found; the general one around it is not checked here.
        QString last;
        for (QDomElement sc = kxsoap::child(kxsoap::child(m.payload, "Code"), "Subcode"); !sc.isNull();
             sc = kxsoap::child(sc, "Subcode"))
            last = kxsoap::textAt(sc, {"Value"});
        QCOMPARE(last, fault);
    }

    // The stream and snapshot addresses of a profile: its channel and stream on the camera's ports.
    void mediaAddressesOfAProfile()
    {
        // The token ch0_sub is split into channel and stream for the path ch0/sub, on the stream
        // port the service was made with.
        const kxsoap::SoapMessage stream = kxsoap::readMessage(
            call("<trt:GetStreamUri><trt:ProfileToken>ch0_sub</trt:ProfileToken></trt:GetStreamUri>").body);
        QCOMPARE(kxsoap::textAt(stream.payload, {"MediaUri", "Uri"}),
                 QStringLiteral("rtsp://127.0.0.1:8554/ch0/sub"));
        const kxsoap::SoapMessage snapshot = kxsoap::readMessage(
            call("<trt:GetSnapshotUri><trt:ProfileToken>ch0_main</trt:ProfileToken></trt:GetSnapshotUri>")
                .body);
        // The snapshot address uses the HTTP port and carries the channel number only, so the main
        // stream's profile leads to 0.jpg without a mention of the stream.
        QCOMPARE(kxsoap::textAt(snapshot.payload, {"MediaUri", "Uri"}),
                 QStringLiteral("http://127.0.0.1:8080/onvif/snapshot/0.jpg"));
        QCOMPARE(kxsoap::textAt(snapshot.payload, {"MediaUri", "Timeout"}), QStringLiteral("PT0S"));
    }

    // The account by HTTP Digest (with its 401 challenge) or by a UsernameToken with a digest or a
    // text password; a replayed nonce is refused.
    void authentication()
    {
        const QString body = QStringLiteral("<trt:GetProfiles/>");
        const QByteArray target = OnvifService::kMediaPath;
        // No credentials: the challenge.
        OnvifService::Reply r = m_service->handle(soapRequest(body, QString(), target));
        // Without credentials in either place the answer is an HTTP challenge, so that a client
        // which uses Digest can learn the nonce. A wrong UsernameToken gets a SOAP fault instead.
        QCOMPARE(r.status, 401);
        QByteArray challenge;
        // Looks for the header by its exact spelling. If it is not there, the challenge stays
        // empty and the count checked below is not 1.
        for (const auto &h : r.headers)
            if (h.first == "WWW-Authenticate")
                challenge = h.second;
        const QList<kxsoap::AuthChallenge> cs = kxsoap::parseChallenges(challenge);
        QCOMPARE(cs.size(), 1);
        QCOMPARE(cs[0].scheme, QByteArray("digest"));
        QVERIFY(cs[0].qopAuth);
        // Answers the one challenge received above with the nonce count given. The security header
        // stays empty, so that the HTTP credentials alone decide the result.
        auto digest = [&](const QString &password, quint32 nc) {
            return m_service->handle(
                soapRequest(body, QString(), target,
                            kxsoap::digestCredentials(cs[0], "POST", target, "admin", password, nc)));
        };
        // The calls share one nonce and differ in the count. 1 and then 2 are accepted, a second 2
        // is refused as a replay, and 3 would be a fresh count, so that refusal is due to the
        // password alone.
        QCOMPARE(digest("pw", 1).status, 200);
        QCOMPARE(digest("pw", 2).status, 200);  // the same nonce, counted on
        QCOMPARE(digest("pw", 2).status, 401);  // a count used before: replayed
        QCOMPARE(digest("bad", 3).status, 401);
        // A nonce the camera never gave: the challenge again, marked stale when the account is right.
        kxsoap::AuthChallenge foreign = cs[0];
        // All the rest of the challenge is kept, and the password is right, so the unknown nonce
        // is the only thing wrong with these credentials.
        foreign.nonce = "0123456789abcdef";
        r = m_service->handle(soapRequest(
            body, QString(), target, kxsoap::digestCredentials(foreign, "POST", target, "admin", "pw", 1)));
        QCOMPARE(r.status, 401);
        // The stale mark tells the client to try again with the new nonce without asking the user
        // for a password. value(0) gives an empty pair when there are no headers, so the check
        // then fails instead of reading outside the list.
        QVERIFY(r.headers.value(0).second.contains("stale=true"));

        QCOMPARE(m_service->handle(soapRequest(body, textToken("pw"), target)).status, 200);
        QCOMPARE(m_service->handle(soapRequest(body, textToken("nope"), target)).status, 400);
        // The nonce is fixed and the finished header is kept, so the two requests below carry
        // exactly the same token. The first is accepted, and the second is refused although its
        // password is right.
        const QString token = digestToken("pw", "replayed-nonce");
        QCOMPARE(m_service->handle(soapRequest(body, token, target)).status, 200);
        QCOMPARE(m_service->handle(soapRequest(body, token, target)).status, 400);
        // The calls made before the account is known need none.
        QCOMPARE(
            m_service
                ->handle(soapRequest("<tds:GetSystemDateAndTime/>", QString(), OnvifService::kDevicePath))
                .status,
            200);
    }

    // HTTP/1.1 as clients use it: two requests sent back to back on one connection get their two
    // answers in order and the connection stays open; a client that waits for "100 Continue"
    // before its body gets it; "Connection: close" is honoured.
    void httpKeepAliveAndContinue()
    {
        // Here the services run behind real sockets, since the framing of messages on a connection
        // is what is tested. The port is asked from the servers and not assumed.
        kxsim::OnvifServers servers;
        QString error;
        QVERIFY2(servers.start(&error), qPrintable(error));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(servers.servicePort("cam")));
        QVERIFY(socket.waitForConnected(10000));
        // Holds the raw bytes of the current exchange. answers() adds to it and does not remove
        // what it has read, so it has to be cleared before the next exchange; otherwise old
        // answers would be counted again.
        QByteArray received;
        // The answers read so far, one after the other.
        auto answers = [&](int count, QList<kxsoap::HttpMessage> *out) {
            // Waits until at least the given number of complete answers has arrived. At each poll
            // it reads the whole buffer again from its start: a complete message is cut off by the
            // number of bytes it consumed, and a partial one ends the loop until more data comes.
            // The list is emptied each time, so no answer is counted twice.
            return QTest::qWaitFor(
                [&] {
                    received += socket.readAll();
                    out->clear();
                    QByteArray rest = received;
                    kxsoap::HttpMessage m;
                    while (kxsoap::readHttpMessage(rest, false, false, &m) == kxsoap::HttpRead::Done) {
                        out->append(m);
                        rest = rest.mid(m.consumed);
                    }
                    return out->size() >= count;
                },
                15000);
        };
        // The extra text goes between the fixed headers and Content-Length, so it must be empty or
        // consist of whole header lines, each ended by CR LF.
        auto request = [](const QByteArray &body, const QByteArray &extra) {
            return "POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                   "application/soap+xml\r\n" +
                   extra + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        // Two different operations, so that the answers can be told apart and their order checked.
        // Both go without a security header and are still answered with 200.
        const QByteArray clock = kxsoap::envelope(QStringLiteral("<tds:GetSystemDateAndTime/>"));
        const QByteArray host = kxsoap::envelope(QStringLiteral("<tds:GetHostname/>"));
        // Both requests leave in one write, so the server may find the second already in its
        // buffer while it answers the first. It must not drop those bytes.
        socket.write(request(clock, QByteArray()) + request(host, QByteArray()));
        QList<kxsoap::HttpMessage> got;
        QVERIFY2(answers(2, &got), received.constData());
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].status, 200);
        QCOMPARE(got[1].status, 200);
        QVERIFY(got[0].body.contains("GetSystemDateAndTimeResponse"));
        QVERIFY(got[1].body.contains("GetHostnameResponse"));
        // HTTP/1.1 keeps a connection open unless told otherwise, so the answer carries no
        // Connection header, and the socket has to be still connected.
        QVERIFY(got[1].header("connection").isEmpty());
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);

        // The head alone, waiting for the go-ahead; then the body on the same connection.
        received.clear();
        const QByteArray waiting = request(clock, "Expect: 100-continue\r\n");
        // The position after the empty line that ends the head; the 4 is the length of the two
        // line ends. The part before it is sent now and the body only after the go-ahead.
        const int headEnd = waiting.indexOf("\r\n\r\n") + 4;
        socket.write(waiting.left(headEnd));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         received += socket.readAll();
                         return received.contains("\r\n\r\n");
                     },
                     15000),
                 received.constData());
        QVERIFY2(received.startsWith("HTTP/1.1 100 Continue\r\n\r\n"), received.constData());
        // Takes the interim answer off the front, so that answers() starts at the final answer to
        // the request.
        received = received.mid(int(strlen("HTTP/1.1 100 Continue\r\n\r\n")));
        socket.write(waiting.mid(headEnd));
        QVERIFY2(answers(1, &got), received.constData());
        QCOMPARE(got[0].status, 200);
        QVERIFY(got[0].body.contains("GetSystemDateAndTimeResponse"));

        // The client's last request: answered, then the camera closes.
        received.clear();
        // The answer has to arrive complete and name the close itself; only after that may the
        // connection end. The wait for the unconnected state is needed because the end of the
        // connection reaches the socket through the event loop.
        socket.write(request(host, "Connection: close\r\n"));
        QVERIFY(answers(1, &got));
        QCOMPARE(got[0].header("connection"), QByteArray("close"));
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 15000));
        servers.stop();
    }

    // Base notification: a client that subscribes with an address of its own (on this machine) gets
    // each event posted there; an address elsewhere is refused.
    void baseNotification()
    {
        kxsim::OnvifServers servers;
        QString error;
        QVERIFY2(servers.start(&error), qPrintable(error));
        // Plays the client's side of a notification: a small HTTP server in the test that receives
        // what the camera posts. Port 0 lets the system pick a free one, which is read back for
        // the subscription.
        QTcpServer consumer;
        QVERIFY(consumer.listen(QHostAddress::LocalHost, 0));
        QByteArray posted;
        connect(&consumer, &QTcpServer::newConnection, this, [&] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = consumer.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [&posted, socket] {
                    posted += socket->readAll();
                    kxsoap::HttpMessage m;
                    // The request can come in pieces, so it is answered only once it can be read
                    // as a whole. The second argument is true here because a request is read,
                    // where the answers in the test above are read with false. The reply has an
                    // empty body.
                    if (kxsoap::readHttpMessage(posted, true, false, &m) == kxsoap::HttpRead::Done)
                        socket->write(kxsoap::httpResponse(200, QByteArray(), QByteArray()));
                });
            }
        });
        // Subscribes with the given consumer address and returns the HTTP result, so that the
        // accepted and the refused address take the same way. The subscription is asked to last 60
        // seconds, far longer than the test needs.
        auto subscribe = [&](const QString &address) {
            kxonvif::HttpTarget target;
            kxonvif::parseHttpUrl(QStringLiteral("http://127.0.0.1:%1%2")
                                      .arg(servers.servicePort("cam"))
                                      .arg(OnvifService::kEventsPath),
                                  &target);
            kxonvif::HttpRequestSpec spec;
            spec.timeoutMs = 10000;
            spec.body = kxsoap::envelope(
                QStringLiteral("<wsnt:Subscribe><wsnt:ConsumerReference><wsa:Address>%1</wsa:Address>"
                               "</wsnt:ConsumerReference><wsnt:InitialTerminationTime>PT60S"
                               "</wsnt:InitialTerminationTime></wsnt:Subscribe>")
                    .arg(address),
                kxsoap::securityHeader("admin", "pw", QDateTime::currentDateTimeUtc(), randomNonce()));
            kxonvif::HttpResult result;
            // Off the test thread, whose event loop serves the consumer.
            std::atomic<bool> done{false};
            // The exchange blocks its thread. The result is written before the flag is set, and it
            // is read only after the thread has been joined, so the two threads do not touch it at
            // the same time.
            std::thread t([&] {
                result = kxonvif::httpExchange(target, spec);
                done = true;
            });
            // Waiting this way keeps the event loop of the test thread running. The limit of 15
            // seconds is longer than the 10 seconds the exchange is given, so the request should
            // end by itself before the warning is due.
            if (!QTest::qWaitFor([&] { return done.load(); }, 15000))
                qWarning("the subscription was not answered in time");
            // The thread uses local variables of this function by reference, so it must have ended
            // before the function returns, also after the warning.
            t.join();
            return result;
        };
        const kxonvif::HttpResult refused = subscribe(QStringLiteral("http://192.0.2.1:8080/events"));
        QCOMPARE(refused.status, 400);
        const kxonvif::HttpResult r =
            subscribe(QStringLiteral("http://127.0.0.1:%1/events").arg(consumer.serverPort()));
        QCOMPARE(r.status, 200);
        QVERIFY(r.body.contains("SubscribeResponse"));
        QVERIFY(r.body.contains(OnvifService::kSubscriptionPath));
        // The event is raised only after the subscription has been accepted, and on the world
        // itself, which is where the running servers learn of it.
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, true));
        // The end tag of the envelope shows that the body has arrived completely. The checks below
        // then do not run on half a message.
        QVERIFY2(QTest::qWaitFor([&] { return posted.contains("</s:Envelope>"); }, 15000),
                 posted.constData());
        QVERIFY(posted.startsWith("POST /events HTTP/1.1"));
        QVERIFY(posted.contains("Notify"));
        QVERIFY(posted.contains("tns1:RuleEngine/CellMotionDetector/Motion"));
        QVERIFY(posted.contains("Name=\"IsMotion\" Value=\"true\""));
        // The world outlives this test, so the motion is ended again before the servers stop.
        WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, false);
        servers.stop();
    }

    // Over the network: WS-Discovery answers a probe for a device of the device service with its
    // message order, and a pull waits for an event up to the time asked.
    void discoveryAndWaitingPull()
    {
        kxsim::OnvifServers servers;
        QString error;
        QVERIFY2(servers.start(&error), qPrintable(error));
        // Bound to a free loopback port to which the answer returns. The probe is sent straight to
        // the discovery port of the servers and not to a multicast group.
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // The prefixes a, d and x are chosen freely here, and the type wanted is written as
        // x:Device. The camera can understand it only by looking up the namespace behind the
        // prefix, not by comparing the text.
        const QByteArray probe =
            "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
            "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
            "xmlns:x=\"http://www.onvif.org/ver10/device/wsdl\"><s:Header><a:MessageID>uuid:77</a:MessageID>"
            "<a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To><a:Action>"
            "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action></s:Header><s:Body><d:Probe>"
            "<d:Types>x:Device</d:Types></d:Probe></s:Body></s:Envelope>";
        udp.writeDatagram(probe, QHostAddress::LocalHost, quint16(servers.discoveryPort()));
        QVERIFY(QTest::qWaitFor([&] { return udp.hasPendingDatagrams(); }, 10000));
        const QByteArray match = udp.receiveDatagram().data();
        const kxsoap::SoapMessage m = kxsoap::readMessage(match);
        QVERIFY(m.ok);
        QCOMPARE(m.payload.localName(), QStringLiteral("ProbeMatches"));
        // The sequence element belongs to the header of the answer. Both of its numbers must be
        // above 0; a missing attribute would read as 0 and fail as well.
        const QDomElement seq = kxsoap::child(m.header, "AppSequence");
        QVERIFY(!seq.isNull());
        QVERIFY(seq.attribute("InstanceId").toUInt() > 0);
        QVERIFY(seq.attribute("MessageNumber").toUInt() > 0);
        // Only the part after the colon is compared, since the camera is free to choose its own
        // prefix for the device type.
        QVERIFY(kxsoap::textAt(m.payload, {"ProbeMatch", "Types"}).contains(":Device"));
        // The answer must name the message it belongs to, the identifier uuid:77 of the probe. A
        // client with several probes under way tells their answers apart by it.
        QCOMPARE(kxsoap::textAt(m.header, {"RelatesTo"}), QStringLiteral("uuid:77"));

        // Subscribe, then pull with nothing to tell: the answer waits until the motion comes.
        kxonvif::OnvifClient client(QStringLiteral("127.0.0.1"), servers.servicePort("cam"), "admin", "pw");
        kxsoap::DateTimeSettings clock;
        QVERIFY(client.readClock(&clock).ok());
        QVERIFY(client.readServices().ok());
        // Receives the address of the new subscription. The pulls below are sent there and not to
        // the address of the events service.
        QString subscription;
        QVERIFY(client.subscribe(&subscription).ok());
        // Starts one pull on a thread of its own and reports through the two pointers. The number
        // of events is stored before the elapsed time, so once the time is no longer -1 the number
        // is valid too. The subscription and the timeout are copied into the thread, while the
        // client of the results must keep both variables alive until it has joined.
        auto pullAsync = [&](const QString &timeout, std::atomic<qint64> *elapsed, std::atomic<int> *events) {
            return std::thread([&client, subscription, timeout, elapsed, events] {
                QElapsedTimer t;
                t.start();
                kxonvif::HttpTarget target;
                kxonvif::parseHttpUrl(subscription, &target);
                kxonvif::HttpRequestSpec spec;
                // Longer than the longest pull asked for, 10 seconds, so that the client does not
                // give up while the camera is still waiting for an event.
                spec.timeoutMs = 20000;
                spec.body = kxsoap::envelope(
                    QStringLiteral("<tev:PullMessages><tev:Timeout>%1</tev:Timeout><tev:MessageLimit>10"
                                   "</tev:MessageLimit></tev:PullMessages>")
                        .arg(timeout),
                    kxsoap::securityHeader("admin", "pw", QDateTime::currentDateTimeUtc(), randomNonce()));
                // The element name followed by > occurs in the opening and in the closing tag, so
                // the count is halved: one message gives 2 / 2 = 1. An answer with a status other
                // than 200 is reported as -1, which no count can be.
                const kxonvif::HttpResult h = kxonvif::httpExchange(target, spec);
                *events = h.status == 200 ? int(h.body.count("NotificationMessage>") / 2) : -1;
                *elapsed = t.elapsed();
            });
        };
        // The start values mark "not yet answered". -2 for the events differs from the -1 of a
        // failed request, so the two can be told apart when a test fails.
        std::atomic<qint64> elapsed{-1};
        std::atomic<int> events{-2};
        std::thread waiting = pullAsync(QStringLiteral("PT10S"), &elapsed, &events);
        // Gives the pull time to arrive and settle into waiting. A camera that answered at once
        // with nothing would have set the elapsed time by now, and the check after this would
        // fail.
        QTest::qWait(700);
        QCOMPARE(elapsed.load(), qint64(-1));  // still waiting
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, true));
        QVERIFY(QTest::qWaitFor([&] { return elapsed >= 0; }, 15000));
        waiting.join();
        QCOMPARE(events.load(), 1);
        // The pull was allowed 10 seconds. An answer in less than 8 shows that the event ended the
        // wait and not the end of the time.
        QVERIFY2(elapsed < 8000, qPrintable(QString::number(elapsed)));
        // Nothing comes: an empty answer when the time asked is over.
        elapsed = -1;
        // The first thread has been joined, so the two variables can be used again. The elapsed
        // time was set back to -1 before this start; set later, it could wipe out the new result.
        std::thread empty = pullAsync(QStringLiteral("PT1S"), &elapsed, &events);
        QVERIFY(QTest::qWaitFor([&] { return elapsed >= 0; }, 15000));
        empty.join();
        QCOMPARE(events.load(), 0);
        // The camera has to use the second it was given. The limit is a little below 1000 ms to
        // leave room for differences between the clocks and timers involved.
        QVERIFY2(elapsed >= 900, qPrintable(QString::number(elapsed)));
        servers.stop();
    }

    // A channel with a microphone announces the sound track its RTSP stream carries: the profiles
    // hold its audio source and encoder in the schema's places, and the client reads the encoding
    // and rate; the second media service names the track by its RTP name.
    // The sound of a channel with a microphone through both media services as a camera answers it:
    // its configurations one by one, their options, a set of the values offered (another refused),
    // the configurations compatible with a profile, and a profile made of sound alone that streams.
    void audioConfigurationsAnswer_data()
    {
        // An empty path means that only the status and the response name are checked, as in the
        // rows that set something. For a refused request the name expected is Fault, the element
        // then found in the body.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QStringList>("path");  // to an element whose text is checked
        QTest::addColumn<QString>("text");
        const QByteArray m1 = OnvifService::kMediaPath;
        const QByteArray m2 = OnvifService::kMedia2Path;
        QTest::newRow("source configuration")
            << "<trt:GetAudioSourceConfiguration><trt:ConfigurationToken>as0</trt:ConfigurationToken>"
               "</trt:GetAudioSourceConfiguration>"
            << m1 << 200 << "GetAudioSourceConfigurationResponse"
            << QStringList{"Configuration", "SourceToken"} << "as0";
        QTest::newRow("encoder configuration")
            << "<trt:GetAudioEncoderConfiguration><trt:ConfigurationToken>ae0</trt:ConfigurationToken>"
               "</trt:GetAudioEncoderConfiguration>"
            << m1 << 200 << "GetAudioEncoderConfigurationResponse" << QStringList{"Configuration", "Encoding"}
            << "G711";
        QTest::newRow("encoder of a channel without sound")
            << "<trt:GetAudioEncoderConfiguration><trt:ConfigurationToken>ae1</trt:ConfigurationToken>"
               "</trt:GetAudioEncoderConfiguration>"
            << m1 << 400 << "Fault" << QStringList() << QString();
        QTest::newRow("source options")
            << "<trt:GetAudioSourceConfigurationOptions><trt:ConfigurationToken>as0</trt:ConfigurationToken>"
               "</trt:GetAudioSourceConfigurationOptions>"
            << m1 << 200 << "GetAudioSourceConfigurationOptionsResponse"
            << QStringList{"Options", "InputTokensAvailable"} << "as0";
        // Options stands twice in the path because the element that wraps the answer and the entry
        // for one encoding bear the same name. The rate is given in kHz, so the 8000 Hz set by the
        // test reads 8.
        QTest::newRow("encoder options")
            << "<trt:GetAudioEncoderConfigurationOptions><trt:ProfileToken>ch0_main</trt:ProfileToken>"
               "</trt:GetAudioEncoderConfigurationOptions>"
            << m1 << 200 << "GetAudioEncoderConfigurationOptionsResponse"
            << QStringList{"Options", "Options", "SampleRateList", "Items"} << "8";
        QTest::newRow("set encoder as offered")
            << "<trt:SetAudioEncoderConfiguration><trt:Configuration token=\"ae0\"><tt:Name>ae0</tt:Name>"
               "<tt:UseCount>2</tt:UseCount><tt:Encoding>G711</tt:Encoding><tt:Bitrate>64</tt:Bitrate>"
               "<tt:SampleRate>8</tt:SampleRate></trt:Configuration><trt:ForcePersistence>true"
               "</trt:ForcePersistence></trt:SetAudioEncoderConfiguration>"
            << m1 << 200 << "SetAudioEncoderConfigurationResponse" << QStringList() << QString();
        // The channel's sound is G.711 at 8 kHz, so AAC at 48 is not among the values offered. The
        // request is otherwise built like the accepted one above it.
        QTest::newRow("set encoder not offered")
            << "<trt:SetAudioEncoderConfiguration><trt:Configuration token=\"ae0\"><tt:Name>ae0</tt:Name>"
               "<tt:UseCount>2</tt:UseCount><tt:Encoding>AAC</tt:Encoding><tt:Bitrate>64</tt:Bitrate>"
               "<tt:SampleRate>48</tt:SampleRate></trt:Configuration><trt:ForcePersistence>true"
               "</trt:ForcePersistence></trt:SetAudioEncoderConfiguration>"
            << m1 << 400 << "Fault" << QStringList() << QString();
        QTest::newRow("set source")
            << "<trt:SetAudioSourceConfiguration><trt:Configuration token=\"as0\"><tt:Name>as0</tt:Name>"
               "<tt:UseCount>2</tt:UseCount><tt:SourceToken>as0</tt:SourceToken></trt:Configuration>"
               "<trt:ForcePersistence>true</trt:ForcePersistence></trt:SetAudioSourceConfiguration>"
            << m1 << 200 << "SetAudioSourceConfigurationResponse" << QStringList() << QString();
        QTest::newRow("compatible encoders of a profile")
            << "<trt:GetCompatibleAudioEncoderConfigurations><trt:ProfileToken>ch0_main</trt:ProfileToken>"
               "</trt:GetCompatibleAudioEncoderConfigurations>"
            << m1 << 200 << "GetCompatibleAudioEncoderConfigurationsResponse"
            << QStringList{"Configurations", "Name"} << "ae0";
        QTest::newRow("media2 source options")
            << "<tr2:GetAudioSourceConfigurationOptions><tr2:ConfigurationToken>as0</tr2:ConfigurationToken>"
               "</tr2:GetAudioSourceConfigurationOptions>"
            << m2 << 200 << "GetAudioSourceConfigurationOptionsResponse"
            << QStringList{"Options", "InputTokensAvailable"} << "as0";
        // The same encoder that the first media service calls G711 is named PCMU here. The row
        // that sets it through the second service uses that name as well.
        QTest::newRow("media2 encoder options")
            << "<tr2:GetAudioEncoderConfigurationOptions><tr2:ConfigurationToken>ae0</tr2:ConfigurationToken>"
               "</tr2:GetAudioEncoderConfigurationOptions>"
            << m2 << 200 << "GetAudioEncoderConfigurationOptionsResponse"
            << QStringList{"Options", "Encoding"} << "PCMU";
        QTest::newRow("media2 set encoder as offered")
            << "<tr2:SetAudioEncoderConfiguration><tr2:Configuration token=\"ae0\"><tt:Name>ae0</tt:Name>"
               "<tt:UseCount>2</tt:UseCount><tt:Encoding>PCMU</tt:Encoding><tt:Bitrate>64</tt:Bitrate>"
               "<tt:SampleRate>8</tt:SampleRate></tr2:Configuration></tr2:SetAudioEncoderConfiguration>"
            << m2 << 200 << "SetAudioEncoderConfigurationResponse" << QStringList() << QString();
        QTest::newRow("media2 set source")
            << "<tr2:SetAudioSourceConfiguration><tr2:Configuration token=\"as0\"><tt:Name>as0</tt:Name>"
               "<tt:UseCount>2</tt:UseCount><tt:SourceToken>as0</tt:SourceToken></tr2:Configuration>"
               "</tr2:SetAudioSourceConfiguration>"
            << m2 << 200 << "SetAudioSourceConfigurationResponse" << QStringList() << QString();
    }
    void audioConfigurationsAnswer()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QString, response);
        QFETCH(QStringList, path);
        QFETCH(QString, text);
        // Gives channel 0 a microphone with a known codec and rate for the one request of this
        // row. The rate is set in Hz, while the services speak of kHz.
        WorldControl::instance().modifyDevice("cam", [&](kxsim::Device &d) {
            d.channels[0].audio = true;
            d.channels[0].audioCodec = kxmedia::Codec::G711U;
            d.channels[0].audioRate = 8000;
        });
        const OnvifService::Reply r = call(request, target);
        // Switched off before the first check on purpose. A failing QCOMPARE leaves the function
        // at once, and the microphone would then stay on in the shared world and change the
        // profiles that later tests read.
        WorldControl::instance().modifyDevice("cam", [&](kxsim::Device &d) { d.channels[0].audio = false; });
        QCOMPARE(r.status, status);
        const kxsoap::SoapMessage m = kxsoap::readMessage(r.body);
        QVERIFY2(m.ok, r.body.constData());
        QCOMPARE(m.payload.localName(), response);
        // Follows the path as operationsAnswerInSchemaOrder() does, but compares the text of the
        // element reached and not its children.
        if (!path.isEmpty()) {
            QDomElement e = m.payload;
            for (const QString &step : path)
                e = kxsoap::child(e, step.toLatin1().constData());
            QCOMPARE(e.text(), text);
        }
    }

    // A profile made of one channel's sound alone has a stream address; removing its sound leaves
    // it with nothing to stream.
    void soundProfileStreams()
    {
        // From here to the line that switches the microphone off, results are only collected and
        // nothing is checked, apart from the creation of the profile. A failed check in between
        // would leave both the profile and the sound behind for later tests.
        WorldControl::instance().modifyDevice("cam", [&](kxsim::Device &d) { d.channels[0].audio = true; });
        const QString profile = QStringLiteral("<trt:ProfileToken>voice</trt:ProfileToken>");
        QCOMPARE(call("<trt:CreateProfile><trt:Name>Voice</trt:Name><trt:Token>voice</trt:Token>"
                      "</trt:CreateProfile>")
                     .status,
                 200);
        const int source =
            call("<trt:AddAudioSourceConfiguration>" + profile +
                 "<trt:ConfigurationToken>as0</trt:ConfigurationToken></trt:AddAudioSourceConfiguration>")
                .status;
        const int encoder =
            call("<trt:AddAudioEncoderConfiguration>" + profile +
                 "<trt:ConfigurationToken>ae0</trt:ConfigurationToken></trt:AddAudioEncoderConfiguration>")
                .status;
        const QByteArray got = call("<trt:GetProfile>" + profile + "</trt:GetProfile>").body;
        const QString uri = kxsoap::textAt(
            kxsoap::readMessage(call("<trt:GetStreamUri>" + profile + "</trt:GetStreamUri>").body).payload,
            {"MediaUri", "Uri"});
        // The profile was made through the first media service and is asked for through the
        // second, which must know it too and give the same address.
        const QString uri2 = kxsoap::textAt(
            kxsoap::readMessage(
                call("<tr2:GetStreamUri><tr2:Protocol>RTSP</tr2:Protocol><tr2:ProfileToken>voice"
                     "</tr2:ProfileToken></tr2:GetStreamUri>",
                     OnvifService::kMedia2Path)
                    .body)
                .payload,
            {"Uri"});
        call("<trt:RemoveAudioEncoderConfiguration>" + profile + "</trt:RemoveAudioEncoderConfiguration>");
        call("<trt:RemoveAudioSourceConfiguration>" + profile + "</trt:RemoveAudioSourceConfiguration>");
        // Asked while the profile still exists but is empty again. The expected 500 is the answer
        // madeProfile() gets for a profile with nothing in it.
        const int afterRemoval = call("<trt:GetStreamUri>" + profile + "</trt:GetStreamUri>").status;
        call("<trt:DeleteProfile>" + profile + "</trt:DeleteProfile>");
        WorldControl::instance().modifyDevice("cam", [&](kxsim::Device &d) { d.channels[0].audio = false; });
        QCOMPARE(source, 200);
        QCOMPARE(encoder, 200);
        // The checks begin here, after the profile has been deleted and the microphone switched
        // off.
        const QDomElement made = kxsoap::child(kxsoap::readMessage(got).payload, "Profile");
        QCOMPARE(inOrder(childNames(made), {"Name", "AudioSourceConfiguration", "AudioEncoderConfiguration"}),
                 (QStringList{"Name", "AudioSourceConfiguration", "AudioEncoderConfiguration"}));
        // The sound has no address of its own. It travels with the main stream of its channel, so
        // the address is that of ch0/main.
        QCOMPARE(uri, QStringLiteral("rtsp://127.0.0.1:8554/ch0/main"));
        QCOMPARE(uri2, uri);
        QCOMPARE(afterRemoval, 500);
    }

    // Operations of one service are answered by that service only, not by another's of the same
    // name: the imaging presets are not the PTZ presets, a pull point's synchronization not a
    // profile's.
    void operationsOfTheirOwnService_data()
    {
        // Fault as the expected response means that the path must not answer this operation, even
        // though another path of the same camera does.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("response");
        QTest::newRow("imaging GetPresets")
            << "<timg:GetPresets><timg:VideoSourceToken>vs0</timg:VideoSourceToken></timg:GetPresets>"
            << QByteArray(OnvifService::kImagingPath) << "GetPresetsResponse";
        QTest::newRow("imaging GetCurrentPreset")
            << "<timg:GetCurrentPreset><timg:VideoSourceToken>vs0</timg:VideoSourceToken></"
               "timg:GetCurrentPreset>"
            << QByteArray(OnvifService::kImagingPath) << "GetCurrentPresetResponse";
        QTest::newRow("imaging has no profiles")
            << "<trt:GetProfiles/>" << QByteArray(OnvifService::kImagingPath) << "Fault";
        QTest::newRow("events has no presets")
            << "<tptz:GetPresets><tptz:ProfileToken>p0</tptz:ProfileToken></tptz:GetPresets>"
            << QByteArray(OnvifService::kEventsPath) << "Fault";
        QTest::newRow("events has no profiles")
            << "<trt:GetProfiles/>" << QByteArray(OnvifService::kEventsPath) << "Fault";
        // The path of a subscription takes only what belongs to a subscription. A request for the
        // device service is refused there, also when the account is right.
        QTest::newRow("a subscription has no device information")
            << "<tds:GetDeviceInformation/>" << QByteArray(OnvifService::kSubscriptionPath) + "1"
            << "Fault";
        QTest::newRow("events answers its own")
            << "<tev:GetEventProperties/>" << QByteArray(OnvifService::kEventsPath)
            << "GetEventPropertiesResponse";
        QTest::newRow("events capabilities")
            << "<tev:GetServiceCapabilities/>" << QByteArray(OnvifService::kEventsPath)
            << "GetServiceCapabilitiesResponse";
    }
    void operationsOfTheirOwnService()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, target);
        QFETCH(QString, response);
        // The status is not compared; the name of the element in the body tells an answer from a
        // fault. A fault also counts as a message that was read correctly, so the check of ok
        // holds for both kinds of row.
        const kxsoap::SoapMessage m = kxsoap::readMessage(call(request, target).body);
        QVERIFY(m.ok);
        QCOMPARE(m.payload.localName(), response);
        // Neither the PTZ service's answer nor its namespace.
        QVERIFY(m.payload.namespaceURI() != QLatin1String("http://www.onvif.org/ver20/ptz/wsdl"));
    }

    // Makes a pull point and sends the synchronization request to the address that the camera
    // returned, which ties the two calls together. The media service has an operation of the same
    // name for profiles, used in madeProfile(), so the namespace of the answer is compared and not
    // only its name.
    void pullPointSynchronizes()
    {
        const kxsoap::SoapMessage created =
            kxsoap::readMessage(call("<tev:CreatePullPointSubscription/>", OnvifService::kEventsPath).body);
        // The camera returns a full address, while handle() wants only the path as it stands in a
        // request line. The path is therefore taken out, and for the calls below it is kept in its
        // encoded form.
        const QUrl address(kxsoap::textAt(created.payload, {"SubscriptionReference", "Address"}));
        QVERIFY(address.path().startsWith(QLatin1String(OnvifService::kSubscriptionPath)));
        const OnvifService::Reply r =
            call("<tev:SetSynchronizationPoint/>", address.path(QUrl::FullyEncoded).toUtf8());
        QCOMPARE(r.status, 200);
        const kxsoap::SoapMessage m = kxsoap::readMessage(r.body);
        QCOMPARE(m.payload.localName(), QStringLiteral("SetSynchronizationPointResponse"));
        QCOMPARE(m.payload.namespaceURI(), QStringLiteral("http://www.onvif.org/ver10/events/wsdl"));
        // Of a subscription the camera does not have: a fault, not a profile's answer.
        QCOMPARE(call("<tev:SetSynchronizationPoint/>", QByteArray(OnvifService::kSubscriptionPath) + "999")
                     .status,
                 400);
        // Ends the subscription, so that the shared service does not keep it for the tests that
        // follow.
        call("<wsnt:Unsubscribe/>", address.path(QUrl::FullyEncoded).toUtf8());
    }

    // Each row gives a codec and its rate in Hz, then the name expected from the first media
    // service and the one expected from the second. The codec goes through the table as an int and
    // is turned back into the enum when it is set. Both forms of G.711 share one name in the first
    // service, and only the second tells PCMU from PCMA.
    void audioTrackAnnounced_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("rtpName");
        QTest::newRow("u-law 8 kHz") << int(kxmedia::Codec::G711U) << 8000 << "G711"
                                     << "PCMU";
        QTest::newRow("A-law 8 kHz") << int(kxmedia::Codec::G711A) << 8000 << "G711"
                                     << "PCMA";
        QTest::newRow("AAC 16 kHz") << int(kxmedia::Codec::Aac) << 16000 << "AAC"
                                    << "MPEG4-GENERIC";
    }
    void audioTrackAnnounced()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(QString, encoding);
        QFETCH(QString, rtpName);
        // Switches the sound of channel 0 on or off with the row's codec and rate. Both calls set
        // all three values, so a row does not depend on what the one before it left.
        auto microphone = [&](bool on) {
            WorldControl::instance().modifyDevice("cam", [&](kxsim::Device &d) {
                d.channels[0].audio = on;
                d.channels[0].audioCodec = kxmedia::Codec(codec);
                d.channels[0].audioRate = rate;
            });
        };
        // Both answers are fetched while the microphone is on, and it is switched off again before
        // the first check, so a failing check cannot leave it on for later tests.
        microphone(true);
        const QByteArray body = call(QStringLiteral("<trt:GetProfiles/>")).body;
        const QByteArray body2 =
            call(QStringLiteral("<tr2:GetProfiles><tr2:Type>All</tr2:Type></tr2:GetProfiles>"),
                 OnvifService::kMedia2Path)
                .body;
        microphone(false);
        const QDomElement profile = kxsoap::child(kxsoap::readMessage(body).payload, "Profiles");
        // The two sound configurations do not stand together at the end: the source follows the
        // video source, the encoder follows the video encoder, and PTZ comes last.
        const QStringList order{"Name",
                                "VideoSourceConfiguration",
                                "AudioSourceConfiguration",
                                "VideoEncoderConfiguration",
                                "AudioEncoderConfiguration",
                                "PTZConfiguration"};
        QCOMPARE(inOrder(childNames(profile), order), order);
        const QStringList audio{"Name",       "UseCount",  "Encoding",      "Bitrate",
                                "SampleRate", "Multicast", "SessionTimeout"};
        // Compared without inOrder(), so the list has to match completely: an additional child
        // would fail here, where the other comparisons would pass over it.
        QCOMPARE(childNames(kxsoap::child(profile, "AudioEncoderConfiguration")), audio);
        QVector<kxsoap::MediaProfile> profiles;
        kxsoap::AnswerError error;
        // The same bytes go through the client's own reader, which shows that the simulated camera
        // and the client agree on where the encoding and the rate stand.
        QVERIFY2(kxsoap::parseProfiles(body, &profiles, &error), qPrintable(error.text));
        QCOMPARE(profiles.first().audioEncoding, encoding);
        // The table gives the rate in Hz and the profile in kHz: 16000 / 1000 = 16 for the AAC row
        // and 8 for the two others.
        QCOMPARE(profiles.first().audioSampleRateKHz, rate / 1000);
        // The second service collects a profile's configurations in one Configurations element and
        // uses shorter names for them. The request asks for the type All so that the answer
        // includes them.
        const QDomElement set =
            kxsoap::child(kxsoap::child(kxsoap::readMessage(body2).payload, "Profiles"), "Configurations");
        const QStringList order2{"VideoSource", "AudioSource", "VideoEncoder", "AudioEncoder", "PTZ"};
        QCOMPARE(inOrder(childNames(set), order2), order2);
        QCOMPARE(kxsoap::textAt(set, {"AudioEncoder", "Encoding"}), rtpName);
        QCOMPARE(kxsoap::textAt(set, {"AudioEncoder", "SampleRate"}), QString::number(rate / 1000));
        // Without the microphone nothing of sound is announced.
        QVERIFY(!call(QStringLiteral("<trt:GetProfiles/>")).body.contains("AudioEncoderConfiguration"));
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the code that moc
// generates for it has to be included here, after the full definition of the class.
KX_TEST(TstSimOnvifService)
#include "tst_sim_onvif_service.moc"
