#include "users/device_login_backend.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "params/param_dispatch.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {

struct Registry {
    QMutex mutex;
    QHash<quintptr, QPointer<WrapperDeviceLogin>> live;
    quintptr next = 1;
};

Registry &registry()
{
    static Registry r;
    return r;
}

const char *const kStatusTexts[] = {"connecting",
                                    "success",
                                    "close",
                                    "unknown error",
                                    "user logined",
                                    "user or password error",
                                    "user no right",
                                    "ip filter",
                                    "max user",
                                    "user disabled",
                                    "force change password",
                                    "force close brower",
                                    "forbidden ip",
                                    "p2p mode",
                                    "relay mode"};

QString envelope(int type)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"data", QString()}, {"type", type}, {"message", 505}}).toJson());
}

}  // namespace

int DeviceLoginBackend::statusCode(const QString &statusText)
{
    for (int i = 0; i < int(sizeof kStatusTexts / sizeof *kStatusTexts); ++i) {
        if (statusText == QLatin1String(kStatusTexts[i]))
            return i;
    }
    return -1;
}

bool DeviceLoginBackend::isDefaultPassword(const QString &password)
{
    const Model_AppConfig *c = Model_ServiceLocator::appConfig();
    if (password == QLatin1String("47194719") && c->editionFlag(EditionFlag::Relay))
        return true;
    return password.isEmpty() &&
           (c->editionFlag(EditionFlag::CaptionHidingA) || c->editionFlag(EditionFlag::CaptionHidingB));
}

WrapperDeviceLogin::WrapperDeviceLogin(QObject *parent) : DeviceLoginBackend(parent)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    m_id = r.next++;
    r.live.insert(m_id, this);
}

WrapperDeviceLogin::~WrapperDeviceLogin()
{
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        r.live.remove(m_id);
    }
    logout();
}

QString WrapperDeviceLogin::p2pTypeText(int index)
{
    switch (index) {
        case 0:
            return QStringLiteral("ip");
        case 1:
            return QStringLiteral("id");
        case 2:
            return QStringLiteral("tutk");
        case 4:
            return QStringLiteral("taspo");
        default:
            return QStringLiteral("vv");
    }
}

void WrapperDeviceLogin::login(const Params &params)
{
    logout();
    m_params = params;
    m_wasOnline = false;
    m_session = wrapper_create_connection();
    QJsonObject request{{"ip or id", params.p2pId.isEmpty() ? params.address : params.p2pId},
                        {"media port", params.port},
                        {"user", params.user},
                        {"password", params.password},
                        {"p2p type", p2pTypeText(params.p2pType)},
                        {"oem type", "default"}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    wrapper_login_record record;
    record.session = m_session;
    record.json = json.constData();
    record.status_callback = &WrapperDeviceLogin::statusCallback;
    record.context = reinterpret_cast<void *>(m_id);
    if (wrapper_login(&record) != kWrapperOk)
        QMetaObject::invokeMethod(
            this, [this] { onStatus(QStringLiteral("unknown error")); }, Qt::QueuedConnection);
}

void WrapperDeviceLogin::logout()
{
    if (!m_session)
        return;
    connection *session = m_session;
    m_session = nullptr;
    m_loginInfo = QJsonObject();
    // Ends the session's callbacks before it returns.
    wrapper_destroy_connection(session);
}

void WrapperDeviceLogin::statusCallback(const char *text, void *context)
{
    if (!text)
        return;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray(text)).object();
    const QString status = json.value(QStringLiteral("status")).toString();
    const quintptr id = reinterpret_cast<quintptr>(context);
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    QPointer<WrapperDeviceLogin> target = r.live.value(id);
    if (!target)
        return;
    QMetaObject::invokeMethod(
        target.data(),
        [target, status] {
            if (target)
                target->onStatus(status);
        },
        Qt::QueuedConnection);
}

void WrapperDeviceLogin::onStatus(const QString &status)
{
    const int code = statusCode(status);
    if (code < 0 || !m_session)
        return;
    if (code == 1) {
        char buffer[64 * 1024];
        if (wrapper_get_device_info(m_session, buffer, int(sizeof buffer)) == kWrapperOk)
            m_loginInfo = QJsonDocument::fromJson(QByteArray(buffer)).object();
        const bool admin = m_loginInfo.value(QStringLiteral("ISAdmin")).toInt() != 0;
        if (deviceLoginMode() != 0 && admin && isDefaultPassword(m_params.password)) {
            emit devLoginCancel();
            return;
        }
        m_wasOnline = true;
        emit sendConnectStatus(1, false, m_params.p2pType);
        return;
    }
    emit sendConnectStatus(code, m_wasOnline, m_params.p2pType);
}

void WrapperDeviceLogin::readUsers()
{
    char buffer[256 * 1024];
    const QByteArray request = envelope(1000).toUtf8();
    if (!m_session ||
        wrapper_param_request(m_session, request.constData(), buffer, int(sizeof buffer)) != kWrapperOk) {
        emit usersWritten(-1);
        return;
    }
    emit usersRead(QJsonDocument::fromJson(QByteArray(buffer)).array());
}

void WrapperDeviceLogin::writeUsers(const QJsonArray &users)
{
    const QByteArray header = envelope(2000).toUtf8();
    const QByteArray data = QJsonDocument(users).toJson();
    const int result = m_session ? wrapper_param_set(m_session, header.constData(), data.constData()) : -1;
    emit usersWritten(result);
}
