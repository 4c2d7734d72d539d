#include "webconfig/kx_web_view.h"

#include "webconfig/kx_web_conext.h"
#include "webconfig/web_messages.h"

#include "app/language_text_table.h"
#include "widgets/dialog_base.h"
#include "widgets/widget_confirm_box.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

using namespace webmsg;

namespace {

// A throw-away page that takes the address of a pop-up request and never shows anything.
class PopupCatcher : public QWebEnginePage {
public:
    explicit PopupCatcher(kxWebView *view) : QWebEnginePage(view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        m_view->openExternally(url);
        deleteLater();
        return false;
    }

private:
    kxWebView *m_view;
};

// The address as the question shows it: whole up to a length a person reads, else its start and end;
// it may break after the characters that part an address, so a long one wraps instead of running out
// of the dialog.
QString shownAddress(const QUrl &url)
{
    constexpr int kLongest = 180;
    QString text = url.toDisplayString();
    if (text.size() > kLongest)
        text = text.left(kLongest - 60) + QChar(0x2026) + text.right(59);
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : qAsConst(text)) {
        out += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('?') ||
            c == QLatin1Char('&') || c == QLatin1Char('=') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            out += QChar(0x200B);
    }
    return out;
}

// Asks whether the address may leave the program for the system's web browser.
bool askToOpen(const QUrl &url)
{
    auto *box = new Widget_ConfirmBox(textById(Text::ThisLinkOpensInYourSystems).arg(shownAddress(url)));
    // The address comes from the device's page: shown as plain text, never as markup.
    box->messageLabel()->setTextFormat(Qt::PlainText);
    box->setFixedSize(460, 170);
    box->yesButton()->setText(textById(Text::OpenInBrowser));
    Dialog_Base frame(box, textById(Text::OpenLink));
    frame.setObjectName(QStringLiteral("openLinkDialog"));
    frame.activateWindow();
    frame.raise();
    return frame.exec() == 0;
}

}  // namespace

kxWebView::kxWebView(QObject *parent) : QWebEnginePage(parent)
{
    m_conext = new kxWebConext(this);
    connect(m_conext, &kxWebConext::recvMsgJson, this, &kxWebView::getMsgFromWeb);
    connect(m_conext, &kxWebConext::recvMsg, this, &kxWebView::recvMsg);
    connect(this, &QWebEnginePage::loadStarted, this, &kxWebView::pageLoadStart);
    connect(this, &QWebEnginePage::loadFinished, this, &kxWebView::webLoadFinished);
}

WebLinkOpener::WebLinkOpener()
    : m_consent(askToOpen), m_browser([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

bool WebLinkOpener::openExternally(const QUrl &url) const
{
    // file:, custom handlers and anything else stay closed; web addresses only with consent.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return false;
    if (!m_consent || !m_consent(url))
        return false;
    return m_browser && m_browser(url);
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
