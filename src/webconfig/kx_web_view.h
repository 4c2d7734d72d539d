// The web page behind the configuration page's view: owns the bridge object, keeps the browser
// inside the program's own resources and routes the page's command messages to the page object.
#pragma once

#include <QJsonObject>
#include <QWebEnginePage>

#include <functional>
#include <utility>

class kxWebConext;

namespace Json {
class Value;
}

// Opens the web addresses a device's page asks for outside the program: only http and https
// addresses with a host, and only once the person agreed. By default the client's own question asks
// and the system browser opens; whoever holds the page may put other steps in (tests do, so that no
// browser starts).
class WebLinkOpener {
public:
    using Step = std::function<bool(const QUrl &)>;
    WebLinkOpener();

    void setConsent(Step consent) { m_consent = std::move(consent); }
    void setBrowser(Step browser) { m_browser = std::move(browser); }
    // True when the address was handed on.
    bool openExternally(const QUrl &url) const;

private:
    Step m_consent;
    Step m_browser;
};

class kxWebView : public QWebEnginePage {
    Q_OBJECT
public:
    explicit kxWebView(QObject *parent = nullptr);

    kxWebConext *conext() const { return m_conext; }
    bool loadFinishedFlag() const { return m_loadFinished; }

    void sendMsg(const Json::Value &msg);
    void sendJsonMsg(const QJsonObject &msg);

    // Where the web addresses the page asks for go (see WebLinkOpener).
    WebLinkOpener &linkOpener() { return m_links; }
    // Opens an http or https address in the system browser with the user's consent; any other
    // address opens nowhere. True when it was handed on.
    bool openExternally(const QUrl &url) const { return m_links.openExternally(url); }

signals:
    void pageLoadStart();
    void pageLoadFinished(bool ok);
    void sendLoginRsp(bool bweb);
    void closeVideo();
    void remoteTestSig(QJsonObject val);
    void faceWebSig(QJsonObject val);
    void recvMsg(QString msg);
    void upgradeWebReq();

public slots:
    void webLoadFinished(bool ok);
    void getMsgFromWeb(QJsonObject val);

public:
    void triggerAction(WebAction action, bool checked = false) override;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // Pop-up windows the page asks for: an address is treated like a link, no window opens.
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    kxWebConext *m_conext = nullptr;
    bool m_loadFinished = false;
    WebLinkOpener m_links;
};
