// The web page behind the configuration page's view: owns the bridge object, keeps the browser
// inside the program's own resources and routes the page's command messages to the page object.
#pragma once

#include <QJsonObject>
#include <QWebEnginePage>

#include <functional>

class kxWebConext;

namespace Json {
class Value;
}

class kxWebView : public QWebEnginePage {
    Q_OBJECT
public:
    explicit kxWebView(QObject *parent = nullptr);

    kxWebConext *conext() const { return m_conext; }
    bool loadFinishedFlag() const { return m_loadFinished; }

    void sendMsg(const Json::Value &msg);
    void sendJsonMsg(const QJsonObject &msg);

    // Where a web address the page asks for goes once the user agreed (the system browser by
    // default; tests replace it). Only http and https addresses ever reach it.
    static std::function<bool(const QUrl &)> &externalOpener();
    // Asks the user whether the address may open in the system browser (tests replace it).
    static std::function<bool(const QUrl &)> &openConsent();
    // Opens an http or https address in the system browser with the user's consent; any other
    // address opens nowhere. True when it was handed on.
    static bool openExternally(const QUrl &url);

signals:
    void pageLoadStart();
    void pageLoadFinished(bool ok);
    void sendLoginRsp(bool bweb);
    void closeVideo();
    void remoteTestSig(QJsonObject val);
    void faceWebSig(QJsonObject val);
    void recvMsg(QString msg);
    void openNewUrl(QString url);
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
};
