// A camera whose SOAP side takes Digest but whose RTSP asks for the password by Basic only (the
// test's own RTSP server on 127.0.0.1 in the simulated camera's place): a person adds it, it logs
// in, and its channel opened live gets no stream. Nothing of the account is sent, and the person is
// told why: the pane says it where the picture would be, a notice says it, and the device list
// gives it as the camera's status.
#include "client_run.h"
#include "road_run_steps.h"
#include "device_table_widgets.h"

#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/widget_device_table.h"
#include "liveview/panes/video_pane.h"
#include "onvif_servers.h"
#include "widgets/model_msg_helper.h"

#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>

namespace onvifclearstreamroad {

constexpr int kRoadBoundMs = 240000;
const QString kCamera = QStringLiteral("Street camera");

// The camera's RTSP side: every request is answered with a Basic challenge; it keeps what it saw.
class BasicOnlyRtsp : public QObject {
public:
    BasicOnlyRtsp()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    QByteArray &buffer = m_buffers[s];
                    buffer += s->readAll();
                    int end;
                    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
                        const QByteArray head = buffer.left(end);
                        buffer.remove(0, end + 4);
                        ++requests;
                        if (head.toLower().contains("\nauthorization:"))
                            ++authorizations;
                        QByteArray cseq = "0";
                        for (const QByteArray &line : head.split('\n'))
                            if (line.toLower().startsWith("cseq:"))
                                cseq = line.mid(5).trimmed();
                        s->write("RTSP/1.0 401 Unauthorized\r\nCSeq: " + cseq +
                                 "\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n\r\n");
                    }
                });
            }
        });
    }
    int port() const { return m_server.serverPort(); }
    int requests = 0;
    int authorizations = 0;

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

QString refusedLive(MainWindow *window, roadtest::RunGuard &guard, int port)
{
    QString failure;
    KXPreview *page = roadtest::onvifCameraLive(window, guard, kCamera, port, &failure);
    if (!page)
        return failure;
    PreviewVideo *pane = roadtest::paneAt(page, 0);
    const QString reason = textById(Text::TheDeviceAsksForThePassword);
    guard.step(QStringLiteral("the refusal told"));
    if (!QTest::qWaitFor([&] { return pane->surface()->idleText().contains(reason); }, 40000))
        return QStringLiteral("the pane says \"%1\"").arg(pane->surface()->idleText());
    userstest::saveShot(page->grid(), QStringLiteral("live-pane-clear-password-refused.png"));
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    if (!popup || popup->contentText() != reason || popup->noticeKind() != NoticeKind::Error)
        return QStringLiteral("no error notice gave the reason");
    guard.step(QStringLiteral("the device list"));
    userstest::click(window->homePage()->tile(6));
    auto *devices = roadtest::findIn<widget_device_table>(window);
    QTableView *table = devices ? devicetable::tableView(devices) : nullptr;
    int row = -1;
    if (!table ||
        !QTest::qWaitFor([&] { return (row = devicetable::rowShowing(table, kCamera)) >= 0; }, 10000))
        return QStringLiteral("the camera has no row in the device list");
    const QString status = KXEquipmentDelegate::statusText(table->model()->index(row, 0));
    if (status != reason)
        return QStringLiteral("the device list gives the camera's status as \"%1\"").arg(status);
    return QString();
}

}  // namespace onvifclearstreamroad

class TstOnvifClearStreamRoad : public roadtest::OnvifRoadTest {
    Q_OBJECT
    std::unique_ptr<onvifclearstreamroad::BasicOnlyRtsp> m_rtsp;

private slots:
    void initTestCase()
    {
        roadtest::RoadTest::initTestCase();
        m_rtsp = std::make_unique<onvifclearstreamroad::BasicOnlyRtsp>();
        QVERIFY(m_rtsp->port() > 0);
        m_servers.nameStreamPort(QStringLiteral("onvif-cam"), m_rtsp->port());
        startOnvifServers();
    }

    void cleanupTestCase()
    {
        roadtest::OnvifRoadTest::cleanupTestCase();
        m_rtsp.reset();
    }

    void basicOnlyStreamIsRefusedWithItsReason()
    {
        KX_VERIFY_ROAD_RUN(
            runOnCamera(onvifclearstreamroad::kRoadBoundMs, &onvifclearstreamroad::refusedLive));
        QVERIFY(m_rtsp->requests > 0);
        QCOMPARE(m_rtsp->authorizations, 0);
    }
};

KX_TEST(TstOnvifClearStreamRoad)
#include "tst_onvif_clear_stream_road.moc"
