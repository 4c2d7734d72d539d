/*
 * Hosts a device's configuration page in a web view and translates between page messages and
 * device calls. A device must be set before the login page can be opened; the finished load sends
 * the page its start data, and only then can streams start. Parameter requests become asynchronous
 * device calls whose answers return as events and leave as MainType/SubType messages, while
 * pictures go through the local server and only their times through the channel. Link states and
 * device reports are held back until the page's login is complete. Callers may rely on the device
 * pointer only after the usability check, which most entry points make first.
 */
#include "webconfig/kx_web_page.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/opengl_on_demand.h"
#include "app/resource_path.h"
#include "device/dev_base.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_receivers.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/events/q_pic_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "device/kx_dev_wrap.h"
#include "device/vendor_switch.h"
#include "face/requests/face_operate_obj.h"
#include "remoteconfig/kx_web_server.h"
#include "remoteconfig/web_write_file.h"
#include "shell/main_window.h"
#include "users/rights_guard.h"
#include "webconfig/kx_web_conext.h"
#include "webconfig/kx_web_view.h"
#include "webconfig/web_client_def.h"
#include "webconfig/web_device_reports.h"
#include "webconfig/web_messages.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QWebChannel>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

using namespace webmsg;

namespace {

constexpr int kLoginTimeoutMs = 120000;
constexpr int kStreamTickMs = 500;
constexpr int kIdleTickAfterMs = 400;
constexpr int kExportParamMessage = 161121;
// 2 MiB, allocated for the duration of one device info request.
constexpr int kDeviceInfoBufferSize = 0x200000;

constexpr int kSubLoginAnswer = 101;

// A failed parse returns a null value, just as the text "null" does, so a caller that must tell
// the two apart has to pass ok.
Json::Value parseJson(const QByteArray &bytes, bool *ok = nullptr)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value out;
    std::string errors;
    const bool parsed = reader->parse(bytes.constData(), bytes.constData() + bytes.size(), &out, &errors);
    if (ok)
        *ok = parsed;
    return parsed ? out : Json::Value();
}

std::string compact(const Json::Value &v)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, v);
}

QString stringOf(const Json::Value &v)
{
    return v.isString() ? QString::fromStdString(v.asString()) : QString();
}

// Null and non-integral values give 0, which makes a page request without optType a read. A real
// with a whole value, such as 2.0, counts as integral.
int intOf(const Json::Value &v)
{
    return v.isIntegral() ? int(v.asInt64()) : 0;
}

// The screen the page is shown on: its owner window's, else that of the window it is opened from
// (the device table's), else the one under the pointer.
QScreen *showingScreen(QWidget *owner)
{
    if (owner && owner->window()->screen())
        return owner->window()->screen();
    if (QWidget *active = QApplication::activeWindow())
        return active->screen();
    if (QScreen *under = QGuiApplication::screenAt(QCursor::pos()))
        return under;
    return QGuiApplication::primaryScreen();
}

QString indented(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

}  // namespace

kxWebPage::kxWebPage(Model_AppConfig &config, Model_MsgHelper &notices, QWidget *owner)
    : QWidget(owner), m_owner(owner), m_config(config), m_notices(notices)
{
    // The browser engine takes these flags from the environment when it starts, so they have to be
    // in place before the first view is created below. Flags already set are kept and a flag is
    // not added twice; trimmed() drops the leading space that appears when the variable was empty.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu")) {
        flags = (flags + " --disable-gpu").trimmed();
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    // The browser refuses to start as root with its sandbox (it would end the process): as root
    // it runs without one, as every Chromium-based program must.
    if (::geteuid() == 0 && !flags.contains("--no-sandbox")) {
        flags += " --no-sandbox";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    qDebug() << "get chromiumFlags1:" << flags;

    if (objectName().isEmpty())
        setObjectName(QStringLiteral("kxWebPage"));
    resize(655, 484);
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    setWindowTitle(QStringLiteral("Form"));

    // The elapsed times in the load and login log lines count from here, so they include loading
    // OpenGL and creating the view.
    m_created.start();
    // The view draws through OpenGL, which the session leaves unloaded until now.
    kxgl::enableOpenGL();
    m_view = new kxWebView(this);
    m_webView = new QWebEngineView(this);
    // The page is never created narrower than 1024. With 1920 pixels available, 1920 - 1024 = 896
    // is above 300 and the width becomes 1620; with 1280 the difference is 256 and it stays 1024.
    // The height does not depend on the screen.
    int width = 1024;
    const int height = 768;
    if (deviceLoginMode() == 0) {
        if (QScreen *screen = showingScreen(owner)) {
            const int available = screen->availableGeometry().width();
            if (available - 1024 > 300)
                width = available - 300;
        }
    }
    m_webView->resize(width, height);
    // The width may shrink 60 below the initial one, for example from 1620 to 1560; the height may
    // not go below its initial value.
    m_webView->setMinimumSize(width - 60, height);
    m_webView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_grid->addWidget(m_webView, 0, 0);
    m_webView->setPage(m_view);
    // Our pages need nothing outside the resources but the picture server on this machine.
    QWebEngineSettings *settings = m_view->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    // Page script finds the object under the registered name, so the string must match the one the
    // page uses. The object is registered before the channel is attached to the page.
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("kxWebConext"), m_view->conext());
    m_view->setWebChannel(m_channel);

    m_loginTimer = new QTimer(this);
    m_loginTimer->setInterval(kLoginTimeoutMs);
    connect(m_loginTimer, &QTimer::timeout, this, &kxWebPage::onLoginTimeout);

    connect(m_view, &kxWebView::recvMsg, this, &kxWebPage::recvFromWeb);
    connect(m_view, &kxWebView::pageLoadStart, this, &kxWebPage::pageLoadStart);
    connect(m_view, &kxWebView::pageLoadFinished, this, &kxWebPage::pageLoadFinished);
    connect(m_view, &kxWebView::sendLoginRsp, this, &kxWebPage::LoginRspToWeb);
    connect(m_view, &kxWebView::closeVideo, this, &kxWebPage::stopStream);
    connect(m_view, &kxWebView::remoteTestSig, this, &kxWebPage::remoteTest);
    connect(m_view, &kxWebView::faceWebSig, this, &kxWebPage::faceWebReq);
    connect(m_view, &kxWebView::upgradeWebReq, this, &kxWebPage::upgradeWebRsp);
    // Queued, so the slot runs from the event loop and not inside the emitting call; the slot
    // takes over the event and deletes it.
    connect(this, &kxWebPage::sendSyncJson, this, &kxWebPage::sendSyncJsonRsp, Qt::QueuedConnection);

    // The live picture comes from our own server on the loopback address, to a caller with its token.
    m_server = new kxWebServer(this);
    m_files = new webWriteFile(this);
    connect(m_files, &webWriteFile::sendResultSig, this, &kxWebPage::writeFileSlot);

    // When this picture is not found m_idlePicture stays null, and sendImageTick then sends
    // nothing.
    const QString idle = pngResourcePath(QStringLiteral("file/black"));
    if (!idle.isEmpty())
        m_idlePicture.load(idle);
}

kxWebPage::~kxWebPage()
{
    // The query and the stream are ended first because both steps still go through the device and
    // the feed. The waiting dialog is not handed this page when it is created, so it has to be
    // closed here explicitly.
    stopDirectQuery();
    stopStream();
    if (kxDevWrap *relay = kxDevWrap::existing())
        relay->removeReceiver(this);
    KxReceivers::withdraw(this);
    closeWaitingDialog();
}

// Types up to 3, including the 0 used when the device has no capabilities yet, open the page as
// 40; a type such as 7 is passed as it is.
QString kxWebPage::entryUrl(int uiType)
{
    return QStringLiteral("qrc:/www/res/login.html?UiType=%1").arg(uiType <= 3 ? 40 : uiType);
}

void kxWebPage::setLoginTimeoutMs(int ms)
{
    m_loginTimer->setInterval(ms);
}

// Has to hold before m_item->device() is dereferenced: there is an item, its login succeeded and
// it has a device object. A link that drops can end this at any time, so it is asked again for
// each request instead of being remembered.
bool kxWebPage::deviceUsable() const
{
    return m_item && m_item->loginState == DeviceIteminfo::Success && m_item->device();
}

DeviceIteminfo *kxWebPage::device() const
{
    return m_item;
}

void kxWebPage::setDevice(DeviceIteminfo *item)
{
    // Null is ignored, so a page that has a device cannot be set back to none, and setting the
    // same device again neither replaces the feed nor repeats the connections.
    if (!item || item == m_item)
        return;
    m_item = item;
    // A feed is bound to one device, so a new device needs a new feed; deleting the old one also
    // removes its connections.
    delete m_feed;
    m_feed = new kxWebPictureFeed(m_server, item, this);
    // The page decides whether a stream starts (page loaded, channel of the device); the feed only
    // carries the pictures.
    disconnect(m_server, &kxWebServer::startStream, m_feed, nullptr);
    // The server outlives the feeds. Without the unique connection, a second device would make
    // each stream request call startStream twice.
    connect(m_server, &kxWebServer::startStream, this, &kxWebPage::startStream, Qt::UniqueConnection);
    // The page shows under the picture the time of the frame it shows, not the time it was sent.
    connect(m_feed, &kxWebPictureFeed::pictureSent, this, [this](qint64 timeUs) {
        // Restarts the clock that keeps sendImageTick quiet while pictures flow. This happens even
        // for a picture whose time is 0 or below, which is not reported to the page.
        m_lastPicture.start();
        if (timeUs > 0)
            sendPictureTime(timeUs);
    });
    connect(item, &DeviceIteminfo::webConnectstatus, this, &kxWebPage::connectStatus);
    connect(item, &DeviceIteminfo::AlarmRptSgl, this, &kxWebPage::AlarmRpt);
    connect(item, &DeviceIteminfo::faceLinkStatus, this, &kxWebPage::faceLinkStatusRsp);
    connect(item, &DeviceIteminfo::faceWebParam, this, &kxWebPage::faceWebParamRsp);
}

void kxWebPage::openLoginPage(int kind, const QString &vendor, const QString &language)
{
    // Returns only after the waiting dialog has closed, because exec() below runs its own event
    // loop, in which the page load and the login answer are handled. The opened flag turns a
    // second call into a no-op; only the login time-out clears it, so the page can be opened again
    // after a time-out but not after a successful login.
    if (m_loginPageOpened || !m_item)
        return;
    m_relayKind = kind;
    m_language = language;
    m_clientType = KXWebClientDef::getClientType(vendor);
    m_loginPageOpened = true;
    int uiType = m_item->capabilities() ? m_item->capabilities()->uiType() : 0;
    m_view->load(QUrl(entryUrl(uiType)));
    if (m_waiting)
        return;
    m_waiting = new WaitingDialog(nullptr, 1);
    m_waiting->startMovie();
    m_waiting->activateWindow();
    m_waiting->raise();
    m_loginTimer->start();
    // closeWaitingDialog sets m_waiting to null while exec() is still running, so the dialog is
    // run through a separate pointer that follows its lifetime.
    QPointer<WaitingDialog> waiting = m_waiting;
    waiting->exec();
    // The dialog was closed by the login answer or the time-out, which also deleted it.
}

void kxWebPage::closeWaitingDialog()
{
    if (!m_waiting)
        return;
    // The member is cleared before the dialog is touched, so a call that comes in while done()
    // runs returns at the check above.
    WaitingDialog *w = m_waiting;
    m_waiting = nullptr;
    w->stopMovie();
    w->done(0);
    // The dialog's exec() may still be on the call stack at this point, so it cannot be deleted
    // directly.
    w->deleteLater();
    m_loginTimer->stop();
}

void kxWebPage::onLoginTimeout()
{
    // Lets openLoginPage load the page again after the time-out. The notice is shown only if a
    // dialog was still waiting, and after that dialog is gone.
    m_loginPageOpened = false;
    if (m_waiting) {
        closeWaitingDialog();
        m_notices.showNoticeOf(Text::TheDeviceDidNotAnswerThe_987);
    }
    // The timer is not single-shot and would fire again. closeWaitingDialog stops it too, but only
    // when there was a dialog.
    m_loginTimer->stop();
}

void kxWebPage::pageLoadStart()
{
    qDebug() << "start pageLoadStart  time:" << m_created.elapsed() / 1000
             << "curtime:" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

void kxWebPage::sendEnvelope(int msgId, const QJsonObject &data)
{
    // The payload travels as JSON text inside a JSON string, so the page has to parse twice: first
    // the envelope for msgID, then the text in data.
    m_view->sendJsonMsg(
        QJsonObject{{QStringLiteral("msgID"), msgId}, {QStringLiteral("data"), indented(data)}});
}

void kxWebPage::pageLoadFinished(bool)
{
    qDebug() << "start pageLoadFinished  time:" << m_created.elapsed() / 1000
             << "curtime:" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))
             << "client type:" << m_clientType;
    // The owner window's page area; a page without one (the device table's) reports 0 x 0.
    const auto *ownerWindow = qobject_cast<const MainWindow *>(m_owner.data());
    // The cast gives null both for a missing owner and for an owner of another window class.
    const QSize pageArea = ownerWindow ? ownerWindow->webPageSize() : QSize(0, 0);
    // version and logo both carry the client type that openLoginPage derived from the vendor.
    QJsonObject data{{QStringLiteral("defaultLg"), m_language},
                     {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                     {QStringLiteral("port"), m_server->listenPort()},
                     {QStringLiteral("streamPath"), m_server->streamPathPattern()},
                     {QStringLiteral("version"), m_clientType},
                     {QStringLiteral("logo"), m_clientType},
                     {QStringLiteral("width"), pageArea.width()},
                     {QStringLiteral("height"), pageArea.height()}};
    if (m_item) {
        // The page gets the user name only: the device password never reaches page script, which
        // renders device data. The program holds the device's session and answers for it.
        data.insert(QStringLiteral("user"), m_item->User);
        data.insert(QStringLiteral("logintype"), m_item->isP2PConnection() ? 1 : 0);
        if (m_item->capabilities())
            data.insert(QStringLiteral("UiType"), m_item->capabilities()->uiType());
    }
    sendEnvelope(0, data);
    qDebug() << "pageLoadFinished: msgID 0, keys:" << data.keys() << "page area:" << pageArea;
    // The face link may have come up before the page could receive messages, so its last known
    // state is repeated here.
    if (m_item && !m_item->lastFaceLinkStatus.isEmpty())
        faceLinkStatusRsp(m_item->lastFaceLinkStatus);
    // Until this is set startStream drops requests and does not keep them for later. It comes
    // after the start message, so the page has the port and stream path before a stream can run.
    m_pageLoaded = true;
}

// Refreshes what other methods depend on: the channel count limits startStream, and the count,
// device type and alarm flag steer the report conversion in AlarmRpt. Count and type are updated
// before the text is read, so they are new even when the text fails and false is returned; the
// stored info and the alarm flag then keep their previous values.
bool kxWebPage::loadDeviceInfo()
{
    if (!deviceUsable())
        return false;
    devBase *dev = m_item->device();
    int first = 0;
    int second = 0;
    dev->getDeviceInfoFlags(first, second);
    m_channelCount = first;
    m_deviceType = DeviceType(dev->getDeviceType());
    QByteArray buffer(kDeviceInfoBufferSize, '\0');
    if (!dev->getDeviceInfoText(buffer.data(), buffer.size()))
        return false;
    bool ok = false;
    // The constructor taking only a pointer stops at the first zero byte, so the parser sees the
    // text and not the rest of the 2 MiB buffer.
    const Json::Value info = parseJson(QByteArray(buffer.constData()), &ok);
    if (!ok)
        return false;
    m_deviceInfo = info;
    // A missing GetAlarmChns reads as null and gives false. The convertibility test comes first
    // because asBool() throws on a string, array or object.
    m_alarmChannels = m_deviceInfo.isObject() &&
                      m_deviceInfo["GetAlarmChns"].isConvertibleTo(Json::booleanValue) &&
                      m_deviceInfo["GetAlarmChns"].asBool();
    return true;
}

// Sends the login answer with freshly read device info. With bweb true it also completes the
// login: reports are let through, the current channel and device status are requested and the
// waiting dialog closes. If the info cannot be read nothing is sent, and the dialog stays until a
// later success or the time-out.
void kxWebPage::LoginRspToWeb(bool bweb)
{
    qDebug() << "$$$$start LoginRspToWeb  time:" << m_created.elapsed() / 1000
             << "curtime:" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    if (!loadDeviceInfo())
        return;
    qDebug() << "web login$$$$$$$";
    sendMsgToWeb(kMainLink, kSubLoginAnswer, m_deviceInfo, 0);
    if (!bweb)
        return;
    // Set after the login answer has been sent, so the page receives that answer before any link
    // state or report.
    m_webLoggedIn = true;
    if (kxDevWrap *relay = kxDevWrap::instance()) {
        void *session = m_item->device()->sdkSession();
        relay->sendSimpleMsg(m_relayKind, session, 0, webreports::kChannelStatus, this);
        relay->sendSimpleMsg(m_relayKind, session, 0, webreports::kDeviceStatus, this);
    }
    closeWaitingDialog();
}

void kxWebPage::connectStatus(int type)
{
    // Maps link states to the SubType the page expects: state 5 goes out as 104, for example,
    // while state 4 has no entry and is only logged. Success is handled separately and runs the
    // whole login answer again, so a reconnect also refreshes the device info.
    static const QMap<int, int> kSubTypes{{2, 2},   {3, 3},   {5, 104},  {6, 106},  {7, 107},
                                          {8, 108}, {9, 110}, {10, 111}, {11, 112}, {12, 113}};
    if (type == DeviceIteminfo::Success) {
        LoginRspToWeb(true);
        return;
    }
    if (!kSubTypes.contains(type)) {
        qDebug() << "web unprocess link state:" << type;
        return;
    }
    if (m_webLoggedIn)
        sendMsgToWeb(kMainLink, kSubTypes.value(type), Json::Value(), 0);
}

void kxWebPage::SendChangeSize(int width, int height)
{
    Json::Value data(Json::objectValue);
    data["width"] = width;
    data["height"] = height;
    data["Code"] = 0;
    sendMsgToWeb(kMainSize, 0, data, 0);
}

void kxWebPage::setStreamSuspended(bool suspended)
{
    // Resuming uses the channel and type that startStream last stored. A channel it refused as out
    // of range never replaces the stored one.
    if (suspended)
        stopStream();
    else
        startStream(m_streamChannel, m_streamType);
}

void kxWebPage::releaseDeviceSessions()
{
    // An id of 0 means that no session is open. Each id is cleared once released, so a repeated
    // call does not release it twice.
    if (!deviceUsable())
        return;
    devBase *dev = m_item->device();
    if (m_remoteTestId) {
        dev->releaseRemoteTest(m_remoteTestId);
        m_remoteTestId = 0;
    }
    if (m_upgradeId) {
        dev->stopUpgrade(m_upgradeId);
        m_upgradeId = 0;
    }
    stopStream();
}

void kxWebPage::stopDirectQuery()
{
    // The id is kept when the device is not usable, because the query can be stopped only through
    // the device.
    if (m_directQueryId && deviceUsable()) {
        m_item->device()->asyncStopParamJson(m_directQueryId);
        m_directQueryId = 0;
    }
}

void kxWebPage::sendMsgToWeb(int mainType, int subType, const Json::Value &data, int page)
{
    // Only the main types listed in the switch are sent; any other returns without a message.
    // Direct query and face messages are not among them, so their senders build the message
    // themselves. The page argument matters only for kMainParam, where it tells the page which
    // request is being answered.
    Json::Value msg(Json::objectValue);
    msg["MainType"] = Json::UInt(mainType);
    msg["SubType"] = Json::UInt(subType);
    switch (mainType) {
        case kMainLink:
            // Of the link messages only the login answer has Data; the other states are told by
            // their SubType alone.
            if (subType == kSubLoginAnswer) {
                Json::Value d(Json::objectValue);
                d["LoginRsp"] = data;
                d["EncodePWD"] = "EncodePassword";
                msg["Data"] = d;
            }
            break;
        case kMainReport:
        case kMainUpgrade:
        case kMainRemoteTest:
        case kMainChooser:
        case kMainChannelFile:
        case kMainExcel:
        case kMainSize:
            msg["Data"] = data;
            break;
        case kMainParam: {
            Json::Value d(Json::objectValue);
            d["ParamData"] = data;
            d["Page"] = page;
            msg["Data"] = d;
            break;
        }
        default:
            return;
    }
    qDebug() << "sendmsgtoweb m:" << mainType << "s:" << subType << "page:" << page;
    m_view->sendMsg(msg);
}

void kxWebPage::sendParamError(int message)
{
    // The text "err" takes the place of the parameter data, and Page names the request that
    // failed: a failed message 161121 is answered with Page 161121.
    Json::Value msg(Json::objectValue);
    msg["MainType"] = Json::UInt(kMainParam);
    msg["SubType"] = 0u;
    Json::Value d(Json::objectValue);
    d["ParamData"] = "err";
    d["Page"] = message;
    msg["Data"] = d;
    m_view->sendMsg(msg);
}

// ---- parameter relay ------------------------------------------------------------------------------

void kxWebPage::recvFromWeb(QString msg)
{
    // optType 0 reads a parameter and 1 writes one; other values are dropped without an answer.
    // The device is only asked here: its answer arrives later in customEvent as ParameterGet or
    // ParameterSet.
    const QByteArray bytes = msg.toUtf8();
    bool ok = false;
    Json::Value request = parseJson(bytes, &ok);
    if (!ok || !request.isObject() || !deviceUsable())
        return;
    // A missing key reads as null, which is accepted and becomes 0. Other types are refused before
    // the conversion, since intOf would turn a message given as the string "12" into request 0.
    const Json::Value &messageValue = request["message"];
    const Json::Value &optValue = request["optType"];
    if ((!messageValue.isNull() && !messageValue.isIntegral()) ||
        (!optValue.isNull() && !optValue.isIntegral()))
        return;
    const int message = intOf(messageValue);
    const int optType = intOf(optValue);
    devBase *dev = m_item->device();
    if (optType == 0) {
        QString text;
        if (!saveFileRequest(message, request, text)) {
            sendParamError(message);
            return;
        }
        // text is filled only for an export request; every other read is forwarded exactly as the
        // page wrote it.
        dev->queryParamAsync(text.isEmpty() ? msg : text, message, this);
    } else if (optType == 1) {
        // The data of a write is itself a string holding the settings text, so an object placed
        // there directly is not accepted.
        const Json::Value &data = request["data"];
        if (!data.isString())
            return;
        // The page is open for whoever opened it; a change needs the device right of the user
        // logged in now (a user switch may have come in between). The page is told its save was
        // refused, and why: the device was asked nothing.
        if (!userrights::check(userrights::Feature::Devices)) {
            Json::Value refused(Json::objectValue);
            refused["result"] = 0;
            refused["Error"] = "no right";
            sendMsgToWeb(kMainParam, 1, refused, message);
            return;
        }
        // Page text is Unicode and the converters read UTF-8: no Latin-1 step in between.
        dev->setParamAsync(msg, QString::fromStdString(data.asString()), message, this);
    }
}

bool kxWebPage::saveFileRequest(int message, Json::Value &request, QString &text)
{
    // There are three outcomes. True with text left empty means the request goes out unchanged,
    // true with text set means the rewritten request replaces it, and false means the data was
    // unreadable or the user chose no file; the caller answers false with sendParamError.
    if (message != kExportParamMessage)
        return true;
    bool ok = false;
    // data is JSON text within the JSON request, so it needs a parse of its own and is written
    // back as a string below. A data value that is not a string becomes empty text, which fails to
    // parse.
    Json::Value data = parseJson(
        QByteArray::fromStdString(request["data"].isString() ? request["data"].asString() : std::string()),
        &ok);
    if (!ok || !data.isObject())
        return false;
    KXFileDialog dialog;
    dialog.acceptMode = QFileDialog::AcceptSave;
    dialog.fileMode = QFileDialog::AnyFile;
    dialog.directory = stringOf(data["filePath"]);
    dialog.exec();
    const QString file = dialog.selectedFiles.isEmpty() ? QString() : dialog.selectedFiles.first();
    if (file.isEmpty())
        return false;
    // The device layer writes the file the user named here; page script named only the folder.
    m_chosen.addFile(file);
    // Only the bare name goes into the request: for /data/out.csv the device layer is given
    // out.csv, while the full path is kept in m_chosen.
    data["fileName"] = QFileInfo(file).fileName().toStdString();
    request["data"] = compact(data);
    text = QString::fromStdString(compact(request));
    return true;
}

// The device layer's threads post the answers of the parameter, command, test, upgrade and direct
// query requests.
void kxWebPage::showEvent(QShowEvent *event)
{
    // In a window made before OpenGL was wanted (the main window's remote-setting tab) the view's
    // pictures cannot be shown: the page takes a native window of its own that can, and leaves its
    // parents and the pages beside it as they are.
    QWidget *top = window();
    // The handle is null as long as the top window has no native window. Once the page has its
    // own, internalWinId() is no longer 0 and later show events skip this block.
    QWindow *handle = top->windowHandle();
    if (top != this && !internalWinId() && handle && !handle->supportsOpenGL()) {
        // This attribute applies to the whole application, so its old value is saved and put back
        // once the page's window exists.
        const bool siblings = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_NativeWindow);
        // Creates the native window now, while the attributes set above are in force; created
        // later, it would be made after the application attribute had been restored.
        winId();
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblings);
    }
    QWidget::showEvent(event);
}

void kxWebPage::customEvent(QEvent *event)
{
    // The type is checked before the cast below, because only these event types are treated as
    // QDevDataEvent here.
    const int type = int(event->type());
    // Results of the page's simple commands reach no page message.
    if (type != KxEventType::ParameterGet && type != KxEventType::ParameterSet &&
        type != KxEventType::RemoteTest && type != KxEventType::UpgradeProgress &&
        type != KxEventType::WebDirectQuery)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    // An event without data gives empty text, which does not parse as JSON, so each case below
    // handles it like any other unreadable answer.
    const QByteArray text = e->data ? QByteArray(e->data) : QByteArray();
    switch (type) {
        case KxEventType::ParameterGet: {
            // The device refusing its account the page is answered as the pages answer it, so the
            // page can say so instead of a device that did not answer.
            if (e->result == kDevNoRight) {
                sendMsgToWeb(kMainParam, 0, Json::Value("no_right"), e->value);
                return;
            }
            if (e->result != 0) {
                sendParamError(e->value);
                return;
            }
            bool ok = false;
            // An answer that is JSON reaches the page as a value, so {"a":1} arrives as an object.
            // Any other text takes the path below and arrives as a string.
            const Json::Value parsed = parseJson(text, &ok);
            if (ok) {
                sendMsgToWeb(kMainParam, 0, parsed, e->value);
                return;
            }
            Json::Value msg(Json::objectValue);
            msg["MainType"] = Json::UInt(kMainParam);
            msg["SubType"] = 0u;
            Json::Value d(Json::objectValue);
            // Going through QString replaces bytes that are not valid UTF-8, so the message as a
            // whole remains valid text.
            d["ParamData"] = QString::fromUtf8(text).toStdString();
            d["Page"] = e->value;
            msg["Data"] = d;
            m_view->sendMsg(msg);
            return;
        }
        case KxEventType::ParameterSet: {
            Json::Value result(Json::objectValue);
            // The page counts the other way round from the device: device result 0 is success and
            // becomes 1, anything else becomes 0.
            result["result"] = e->result == 0 ? 1 : 0;
            // A refusal of the device's own account reads otherwise than a setting it did not take.
            if (e->result == kDevNoRight)
                result["Error"] = "device no right";
            sendMsgToWeb(kMainParam, 1, result, e->value);
            return;
        }
        case KxEventType::RemoteTest: {
            bool ok = false;
            const Json::Value parsed = parseJson(text, &ok);
            // Here the event's value becomes the SubType, not the Page as for parameters. A test
            // result that does not parse is dropped.
            if (ok)
                sendMsgToWeb(kMainRemoteTest, e->value, parsed, 0);
            return;
        }
        case KxEventType::UpgradeProgress: {
            bool ok = false;
            Json::Value parsed = parseJson(text, &ok);
            // Code can be added only to an object, so progress of any other form is not passed on.
            if (!ok || !parsed.isObject())
                return;
            parsed["Code"] = 0;
            sendMsgToWeb(kMainUpgrade, 38, parsed, 0);
            return;
        }
        case KxEventType::WebDirectQuery:
            // An answer of length 0 sends nothing to the page. One that has text but does not
            // parse is still sent, with Data null.
            if (e->length == 0)
                return;
            {
                Json::Value msg(Json::objectValue);
                msg["MainType"] = Json::UInt(kMainDirectQuery);
                msg["SubType"] = 0u;
                msg["Data"] = parseJson(text);
                m_view->sendMsg(msg);
                qDebug() << "get log time:" << m_directQueryTime.elapsed() / 1000.0;
            }
            return;
        default:
            return;
    }
}

void kxWebPage::sendSyncJsonRsp(QDevDataEvent *e)
{
    // Direct query answers are posted to the page as events; this slot hands any that arrive as a
    // signal to the same handler and releases them.
    if (!e)
        return;
    if (int(e->type()) == KxEventType::WebDirectQuery)
        customEvent(e);
    delete e;
}

void kxWebPage::directQueryReply(const char *data, int32_t length, void *user)
{
    // user carries a receiver id packed into a pointer, not the address of a page. The callback
    // therefore never touches a page object and only posts the answer under that id.
    const auto receiver = ReceiverId(reinterpret_cast<uintptr_t>(user));
    KxReceivers::post(receiver, new QDevDataEvent(KxEventType::WebDirectQuery, data, length, nullptr));
}

// ---- device reports, face requests ------------------------------------------------------------------

void kxWebPage::AlarmRpt(quint16 type, const char *data, int size)
{
    if (type != webreports::kChannelAlarm && type != webreports::kDeviceStatus &&
        type != webreports::kChannelStatus)
        return;
    // Copied by size and not up to a zero byte, since a report may contain zero bytes. A null or
    // empty report is still converted, as empty input.
    const QByteArray report = data && size > 0 ? QByteArray(data, size) : QByteArray();
    Json::Value out;
    if (type == webreports::kChannelAlarm)
        out = webreports::channelAlarmToJson(report, m_alarmChannels, m_deviceType);
    else if (type == webreports::kDeviceStatus)
        out = webreports::devStatusToJson(report, m_deviceType);
    else
        out = webreports::chnStatusToJson(report, m_channelCount);
    // Reports that arrive before the login is complete are dropped and not queued; LoginRspToWeb
    // asks for the current status at that point.
    if (m_webLoggedIn)
        sendMsgToWeb(kMainReport, type, out, 0);
}

void kxWebPage::faceWebReq(QJsonObject val)
{
    const QJsonValue d = val.value(QStringLiteral("Data"));
    if (!d.isObject() || !m_item)
        return;
    const QJsonObject data = d.toObject();
    if (!data.value(QStringLiteral("data")).isObject())
        return;
    QJsonValue type = data.value(QStringLiteral("msgType"));
    // The page may give the type as text or as a number: 12 becomes "12", and a missing type
    // becomes "0".
    const QString msgType = type.isString() ? type.toString() : QString::number(type.toDouble());
    // The page sends on the device's face session itself: the face right, as every face page.
    if (FaceOperateObj::changesFaces(msgType, data) && !userrights::check(userrights::Feature::Face))
        return;
    // Only the type and the inner data object are forwarded; other members of the page's message
    // stay behind.
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("msgType"), msgType},
                                  {QStringLiteral("data"), data.value(QStringLiteral("data"))}})
            .toJson(QJsonDocument::Compact);
    m_item->sendFaceParamJson(text.constData(), text.size());
}

void kxWebPage::faceWebParamRsp(QEvent *event)
{
    if (!event)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    bool ok = false;
    // A reply that is not JSON is dropped, and the page hears nothing of it.
    const Json::Value parsed = parseJson(e->data ? QByteArray(e->data) : QByteArray(), &ok);
    if (!ok)
        return;
    Json::Value msg(Json::objectValue);
    msg["MainType"] = Json::UInt(kMainFaceReply);
    msg["SubType"] = 0u;
    msg["Data"] = parsed;
    m_view->sendMsg(msg);
}

void kxWebPage::faceLinkStatusRsp(QJsonObject val)
{
    Json::Value msg(Json::objectValue);
    msg["MainType"] = Json::UInt(kMainFaceLink);
    msg["SubType"] = 0u;
    // Only the exact text "success" gives true; a missing or different status gives false.
    // Indexing the still null Data turns it into an object.
    msg["Data"]["ConStatus"] = val.value(QStringLiteral("status")).toString() == QLatin1String("success");
    m_view->sendMsg(msg);
}

void kxWebPage::upgradeWebRsp()
{
    // Without a device or the device right the request ends here, and the page gets no answer.
    if (m_item && userrights::check(userrights::Feature::Devices))
        m_item->startFtpUpgrade();
}

// ---- live picture -----------------------------------------------------------------------------------

quint64 kxWebPage::streamSession() const
{
    // 0 stands for no running stream, which is also how stopStream reads the feed's session.
    return m_feed ? m_feed->session() : 0;
}

void kxWebPage::startStream(int channel, int type)
{
    qDebug() << "kxWebPage::startStream"
             << "ch: " << channel << "type: " << type << "m_streamCH:" << m_streamChannel
             << "m_totalChs:" << m_channelCount;
    if (!m_pageLoaded)
        return;
    // The running stream ends before the new request is checked, so a request for an unusable
    // device or a wrong channel also leaves the page without a picture.
    stopStream();
    if (!deviceUsable() || !m_feed) {
        qDebug() << "return:";
        return;
    }
    // Channels count from 0: with 4 channels, 0 to 3 are valid. Before the device info has been
    // loaded there may be no valid channel at all.
    if (channel < 0 || channel >= m_channelCount)
        return;
    m_streamChannel = channel;
    // The two adjustments are order dependent: a channel without PTZ permission is forced to type
    // 1, but the product check after it can set the type back to 0 and has the last word.
    if (KXDevParamWrap *wrap = m_item->capabilities()) {
        if (!wrap->channelPtzAllowed(channel))
            type = 1;
        if (m_config.editionFlag(EditionFlag::Relay) && wrap->productName() == QLatin1String("T607K3"))
            type = 0;
    }
    // Stored after the adjustments, so resuming a suspended stream starts from the type really
    // used and not from the one requested.
    m_streamType = type;
    qDebug() << "kxWebPage::startStream"
             << "continue";
    m_feed->start(channel, type);
    // Started together with the stream, so a stream that never delivers a picture is also noticed
    // by sendImageTick.
    m_lastPicture.start();
    // Created on the first stream and reused afterwards, so the tick is connected only once.
    if (!m_streamTimer) {
        m_streamTimer = new QTimer(this);
        m_streamTimer->setInterval(500);
        connect(m_streamTimer, &QTimer::timeout, this, &kxWebPage::sendImageTick);
    }
    m_streamTimer->start();
}

void kxWebPage::stopStream()
{
    // May be called with nothing running, as startStream and the destructor do; the feed is
    // stopped only if it has a session.
    if (m_feed && m_feed->session()) {
        m_feed->stop();
        qDebug() << "close video";
    }
    // Clears the picture held by the server, so the last frame of the old stream is not left there
    // when another channel starts.
    if (m_server)
        m_server->lastPicture = QPixmap();
    if (m_streamTimer)
        m_streamTimer->stop();
}

void kxWebPage::sendPictureTime(qint64 timestamp)
{
    // The time is sent as a string of digits and not as a JSON number, so the page has to convert
    // it before calculating with it.
    sendEnvelope(kEnvPicture, QJsonObject{{QStringLiteral("timestamp"), QString::number(timestamp)}});
}

// Runs every 500 ms during a stream. If the last picture went out 100 ms ago nothing is sent; if
// it was 450 ms ago, the current time is sent in place of a frame time. Without an idle picture
// these ticks send nothing.
void kxWebPage::sendImageTick()
{
    // No picture for a while: the page still learns that the stream is alive.
    if (m_idlePicture.isNull() || (m_lastPicture.isValid() && m_lastPicture.elapsed() <= 400))
        return;
    // The time as the pictures' times count it: microseconds since the epoch, whatever the zone.
    sendPictureTime(QDateTime::currentMSecsSinceEpoch() * 1000);
}

void kxWebPage::writeFileSlot(int type, const Json::Value &root)
{
    // The result's type becomes the SubType, and the page reads the result itself from Data.
    sendMsgToWeb(kMainChannelFile, type, root, 0);
}
