#include "webconfig/kx_web_view.h"

#include "webconfig/kx_web_conext.h"
#include "webconfig/web_messages.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

using namespace webmsg;

namespace {

// A throw-away page that takes the address of a pop-up request and never shows anything.
class PopupCatcher : public QWebEnginePage {
public:
    explicit PopupCatcher(QObject *parent) : QWebEnginePage(parent) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        kxWebView::openExternally(url);
        deleteLater();
        return false;
    }
};

}  // namespace

kxWebView::kxWebView(QObject *parent) : QWebEnginePage(parent)
{
    m_conext = new kxWebConext(this);
    connect(m_conext, &kxWebConext::recvMsgJson, this, &kxWebView::getMsgFromWeb);
    connect(m_conext, &kxWebConext::recvMsg, this, &kxWebView::recvMsg);
    connect(this, &QWebEnginePage::loadStarted, this, &kxWebView::pageLoadStart);
    connect(this, &QWebEnginePage::loadFinished, this, &kxWebView::webLoadFinished);
}

std::function<bool(const QUrl &)> &kxWebView::externalOpener()
{
    static std::function<bool(const QUrl &)> opener = [](const QUrl &url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

std::function<bool(const QUrl &)> &kxWebView::openConsent()
{
    static std::function<bool(const QUrl &)> consent = [](const QUrl &url) {
        return QMessageBox::question(nullptr, QString(), url.toDisplayString()) == QMessageBox::Yes;
    };
    return consent;
}

bool kxWebView::openExternally(const QUrl &url)
{
    // file:, custom handlers and anything else stay closed; web addresses only with consent.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return false;
    if (!openConsent() || !openConsent()(url))
        return false;
    return externalOpener() && externalOpener()(url);
}

void kxWebView::webLoadFinished(bool ok)
{
    m_loadFinished = ok;
}

void kxWebView::getMsgFromWeb(QJsonObject val)
{
    const QJsonValue id = val.value(QStringLiteral("msgID"));
    const int msgId = id.isDouble() ? id.toInt() : 0;
    switch (msgId) {
        case kMsgPageReady:
            if (m_loadFinished)
                emit pageLoadFinished(true);
            break;
        case kMsgLogin:
            emit sendLoginRsp(true);
            break;
        case kMsgCloseVideo:
            emit closeVideo();
            break;
        case kMsgOpenUrl: {
            const QJsonValue url = val.value(QStringLiteral("Url"));
            if (!url.isNull())
                emit openNewUrl(url.toString());
            break;
        }
        case kMsgUpgrade:
        case kMsgRemoteTest:
        case kMsgBackupChooser:
        case kMsgExcel:
        case kMsgSimpleCommand:
        case kMsgDirectQuery:
        case kMsgChannelFile:
            emit remoteTestSig(val);
            break;
        case kMsgAutoUpgrade:
            emit upgradeWebReq();
            break;
        case kMsgFace:
            emit faceWebSig(val);
            break;
        default:
            break;
    }
}

void kxWebView::sendMsg(const Json::Value &msg)
{
    if (m_conext)
        m_conext->sendToWeb(msg);
}

void kxWebView::sendJsonMsg(const QJsonObject &msg)
{
    if (m_conext)
        m_conext->sendJson(msg);
}

void kxWebView::triggerAction(WebAction action, bool checked)
{
    // The live picture stream ends before the page goes away.
    if (action == QWebEnginePage::Reload)
        emit closeVideo();
    QWebEnginePage::triggerAction(action, checked);
}

bool kxWebView::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    if (url.scheme() == QLatin1String("qrc"))
        return true;
    openExternally(url);
    return false;
}

QWebEnginePage *kxWebView::createWindow(WebWindowType)
{
    return new PopupCatcher(this);
}
