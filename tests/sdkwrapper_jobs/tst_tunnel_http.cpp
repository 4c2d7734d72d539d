#include "kx_test.h"

#include "jobs_fixture.h"
#include "sdkwrapper/p2p_tunnel.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace jobtest;

namespace tunneltest {

// A one-connection HTTP server on 127.0.0.1 that keeps the request it got.
class TunnelTestServer {
public:
    TunnelTestServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_fd, 1);
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TunnelTestServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    QByteArray request() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_request;
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            QByteArray got;
            char buf[1024];
            for (int i = 0; i < 20; ++i) {
                pollfd c{client, POLLIN, 0};
                if (::poll(&c, 1, 50) <= 0) {
                    if (got.contains("\r\n\r\n"))
                        break;
                    continue;
                }
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                got.append(buf, int(n));
            }
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_request = got;
            }
            const char reply[] =
                "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n{\"answer\": \"id exchange\"}";
            ::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    QByteArray m_request;
};

struct HttpAnswer {
    std::mutex lock;
    std::vector<std::string> texts;
    std::vector<int> statuses;
    static void collect(const char *text, void *context, int status, int length)
    {
        auto *a = static_cast<HttpAnswer *>(context);
        std::lock_guard<std::mutex> hold(a->lock);
        a->texts.push_back(std::string(text, size_t(length)));
        a->statuses.push_back(status);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return texts.size();
    }
};

std::string tunnelRequest(const char *address, const char *type)
{
    Json::Value v(Json::objectValue);
    v["ip or id"] = address;
    v["media port"] = 9000;
    v["p2p type"] = type;
    v["ddns id server addr"] = "";
    return kxwrap::write_json(v);
}

std::string httpRequest(const char *method, const std::string &url, const char *body = nullptr)
{
    Json::Value v(Json::objectValue);
    v["http_method"] = method;
    v["url"] = url;
    if (body)
        v["post_data"] = body;
    return kxwrap::write_json(v);
}

}  // namespace tunneltest

using namespace tunneltest;

class TstTunnelHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadWorld(); }
    void init() { kxsim::WorldControl::instance().clearFailures(); }

    void p2pTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("ip") << "ip" << 0;
        QTest::newRow("IP upper case") << "IP" << 0;
        QTest::newRow("id") << "id" << 1;
        QTest::newRow("ID upper case") << "ID" << 0;
        QTest::newRow("tutk") << "tutk" << 2;
        QTest::newRow("taspo") << "taspo" << 4;
        QTest::newRow("shangyun v2") << "shangyun v2" << 9;
        QTest::newRow("besnoga") << "besnoga" << 12;
        QTest::newRow("wofa") << "wofa" << 21;
        QTest::newRow("ddns") << "ddns" << 23;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("VZJ is no tunnel type") << "VZJ" << 0;
    }
    void p2pTypes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(p2p_tunnel::p2pTypeCode(text.toStdString()), code);
    }

    void tunnelStatusTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << R"({"status":"connecting"})";
        QTest::newRow("2") << 2 << R"({"status":"close"})";
        QTest::newRow("4") << 4 << R"({"status":"close"})";
        QTest::newRow("101") << 101 << R"({"port":8080,"status":"success"})";
        QTest::newRow("1") << 1 << R"({"status":""})";
    }
    void tunnelStatusTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        const Json::Value v = parse(p2p_tunnel::statusText(status, 8080));
        QCOMPARE(QString::fromStdString(Json::writeString(builder, v)), expected);
    }

    void httpMethods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("flag");
        QTest::newRow("get") << "get" << 0;
        QTest::newRow("GET") << "GET" << 0;
        QTest::newRow("Get") << "Get" << 0;
        QTest::newRow("post") << "post" << 1;
        QTest::newRow("empty") << "" << 1;
    }
    void httpMethods()
    {
        QFETCH(QString, method);
        QFETCH(int, flag);
        QCOMPARE(int(kx_wrapper_http_client::methodFlag(method.toStdString())), flag);
    }

    // The tunnel opens a real local port to the device's web page; the HTTP client reads it.
    void tunnelThenHttpThroughIt()
    {
        LogCapture log;
        TextSink status;
        const std::string request = tunnelRequest(kP2pId, "id");
        base_instance *tunnel = create_p2p_tunnel(request.c_str(), &TextSink::collect, &status);
        QVERIFY(tunnel);
        QVERIFY(status.waitFor([](const std::vector<std::string> &t) {
            return !t.empty() && parse(t.back())["status"].asString() == "success";
        }));
        QCOMPARE(parse(status.texts()[0])["status"].asString(), std::string("connecting"));
        const int port = parse(status.texts().back())["port"].asInt();
        QVERIFY(port > 0);
        QVERIFY(log.contains(QStringLiteral("[KXJOB0000001] call <p2p_tunnel start> result:success")));

        HttpAnswer answer;
        const std::string get = httpRequest("GET", "http://127.0.0.1:" + std::to_string(port) + "/");
        wrapper_http_record record;
        record.json = get.c_str();
        record.callback = &HttpAnswer::collect;
        record.context = &answer;
        base_instance *client = wrapper_create_http_client(&record);
        QVERIFY(client);
        QVERIFY(QTest::qWaitFor([&] { return answer.count() == 1; }, 5000));
        {
            std::lock_guard<std::mutex> hold(answer.lock);
            QVERIFY(QByteArray::fromStdString(answer.texts[0]).contains("Porch camera"));
            QCOMPARE(answer.statuses[0], 200);
        }
        QCOMPARE(wrapper_destroy_instance(client), 0);
        QCOMPARE(wrapper_destroy_instance(tunnel), 0);
        QVERIFY(log.contains(QStringLiteral("call <p2p_tunnel stop> result:success")));
        QVERIFY(log.contains(QStringLiteral("[] call <kx_wrapper_http_client stop> result:success")));
        const size_t seen = status.count();
        QTest::qWait(50);
        QCOMPARE(status.count(), seen);
    }

    void methodOnTheWire_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("body");
        QTest::addColumn<QByteArray>("firstWord");
        QTest::newRow("GET selects GET") << "GET" << false << QByteArray("GET");
        QTest::newRow("get") << "get" << false << QByteArray("GET");
        QTest::newRow("post with body") << "post" << true << QByteArray("POST");
    }
    void methodOnTheWire()
    {
        QFETCH(QString, method);
        QFETCH(bool, body);
        QFETCH(QByteArray, firstWord);
        TunnelTestServer server;
        HttpAnswer answer;
        const std::string json =
            httpRequest(method.toUtf8().constData(),
                        "http://127.0.0.1:" + std::to_string(server.port()) + "/exchange?id=1",
                        body ? R"({"id": "KX1"})" : nullptr);
        wrapper_http_record record;
        record.json = json.c_str();
        record.callback = &HttpAnswer::collect;
        record.context = &answer;
        base_instance *client = wrapper_create_http_client(&record);
        QVERIFY(client);
        QVERIFY(QTest::qWaitFor([&] { return answer.count() == 1; }, 5000));
        const QByteArray got = server.request();
        QVERIFY2(got.startsWith(firstWord + " /exchange?id=1 "), got.constData());
        QCOMPARE(got.contains("{\"id\": \"KX1\"}"), body);
        {
            std::lock_guard<std::mutex> hold(answer.lock);
            QCOMPARE(QByteArray::fromStdString(answer.texts[0]), QByteArray("{\"answer\": \"id exchange\"}"));
        }
        wrapper_destroy_instance(client);
    }

    void refusedStarts()
    {
        TextSink status;
        QVERIFY(!create_p2p_tunnel("{", &TextSink::collect, &status));
        kxsim::WorldControl::instance().failNext(kxsim::Call::Tunnel, 0);
        const std::string request = tunnelRequest(kP2pId, "id");
        QVERIFY(!create_p2p_tunnel(request.c_str(), &TextSink::collect, &status));

        HttpAnswer answer;
        wrapper_http_record record;
        record.callback = &HttpAnswer::collect;
        record.context = &answer;
        record.json = "not json";
        QVERIFY(!wrapper_create_http_client(&record));
        QVERIFY(!wrapper_create_http_client(nullptr));
        const std::string get = httpRequest("get", "http://127.0.0.1:9/");
        record.json = get.c_str();
        kxsim::WorldControl::instance().failNext(kxsim::Call::Http, 0);
        QVERIFY(!wrapper_create_http_client(&record));
    }

    void unknownDeviceClosesTheTunnel()
    {
        TextSink status;
        const std::string request = tunnelRequest("KXNOBODY0000", "id");
        base_instance *tunnel = create_p2p_tunnel(request.c_str(), &TextSink::collect, &status);
        QVERIFY(tunnel);
        QVERIFY(status.waitFor([](const std::vector<std::string> &t) {
            return !t.empty() && parse(t.back())["status"].asString() == "close";
        }));
        wrapper_destroy_instance(tunnel);
    }
};

KX_TEST(TstTunnelHttp)
#include "tst_tunnel_http.moc"
