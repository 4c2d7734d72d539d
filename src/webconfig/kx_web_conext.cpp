/*
 * Carries text between page script and the program: the slots take what the page sends, decode it
 * where needed and emit it onward, and the send methods serialise a message and emit it for the
 * page. Parameter and event texts are kept in m_lastText whichever way they went, envelopes in
 * m_lastObject.
 */
#include "webconfig/kx_web_conext.h"

#include "base/base64.h"

#include <json/json.h>

#include <QJsonDocument>
#include <QMetaType>

kxWebConext::kxWebConext(QObject *parent) : QObject(parent)
{
    // A queued connection can copy the argument of recvMsgJson only once its type is registered.
    qRegisterMetaType<QJsonObject>("QJsonObject");
}

void kxWebConext::recvMsgFromWeb(QString msg)
{
    m_lastText = msg;
    emit recvMsg(msg);
}

void kxWebConext::recvFromWebEncode(QString msg)
{
    const QByteArray bytes = msg.toUtf8();
    bool ok = false;
    const std::string text = kxbase::base64DecodeTolerant(bytes.constData(), size_t(bytes.size()), &ok);
    // A text that does not decode is dropped here; one that is not JSON is dropped by the receiver.
    if (!ok || text.empty())
        return;
    m_lastText = QString::fromUtf8(text.data(), int(text.size()));
    emit recvMsg(m_lastText);
}

void kxWebConext::recvJsonData(QString val)
{
    const QJsonDocument doc = QJsonDocument::fromJson(val.toUtf8());
    emit recvMsgJson(doc.isObject() ? doc.object() : QJsonObject());
}

void kxWebConext::sendToWeb(const Json::Value &msg)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    const std::string text = Json::writeString(builder, msg) + "\n";
    // The newline alone gives size 1, so only a message longer than that goes out.
    if (text.size() <= 1)
        return;
    m_lastText = QString::fromUtf8(text.data(), int(text.size()));
    emit sendToWebData(m_lastText);
}

void kxWebConext::sendJson(const QJsonObject &msg)
{
    m_lastObject = msg;
    emit sendJsonToWeb(QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Indented)));
}
