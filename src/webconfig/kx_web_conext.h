// The one object the configuration web page and the program talk through: the page calls its slots
// over the web channel, the program answers through its signals. Nothing else of the program is
// visible to page script.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace Json {
class Value;
}

class kxWebConext : public QObject {
    Q_OBJECT
public:
    explicit kxWebConext(QObject *parent = nullptr);

    // Event message (MainType form), written compactly; an empty text is never emitted.
    void sendToWeb(const Json::Value &msg);
    // Envelope message (msgID form), written as an indented document.
    void sendJson(const QJsonObject &msg);

    QString lastText() const { return m_lastText; }
    QJsonObject lastObject() const { return m_lastObject; }

signals:
    // Declared for the page; never emitted.
    void sendToWebDataEncode(QString msg);
    void sendToWebData(QString msg);
    // A parameter message of the page, decoded.
    void recvMsg(QString msg);
    void sendJsonToWeb(QString val);
    // A command message of the page, parsed (an empty object when it was not a JSON object).
    void recvMsgJson(QJsonObject val);

public slots:
    // Base64 of a parameter message's UTF-8 text.
    void recvFromWebEncode(QString msg);
    void recvMsgFromWeb(QString msg);
    void recvJsonData(QString val);

private:
    QString m_lastText;
    QJsonObject m_lastObject;
};
