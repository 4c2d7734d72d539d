#include "remoteconfig/web_write_file.h"

#include "device/dev_base.h"
#include "device/events/kx_receivers.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev_wrap.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QSaveFile>
#include <QTimer>

#include <cstring>
#include <functional>

namespace {

const int kImportAnswerEvent = QEvent::registerEventType();

Json::Value parseJson(const QByteArray &text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.constData(), text.constData() + text.size(), &value, &errors))
        return Json::Value();
    return value;
}

std::string compactJson(const Json::Value &value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

QString jsonText(const Json::Value &object, const char *key)
{
    const Json::Value &v = object.isObject() ? object[key] : Json::Value::nullSingleton();
    return v.isString() ? QString::fromStdString(v.asString()) : QString();
}

// The reply hook of the asynchronous import request (a device layer thread): the answer goes to
// the object by its receiver id, so a gone object never gets it.
void importReply(const char *answer, int32_t length, void *user)
{
    if (!user)
        return;
    const ReceiverId receiver = ReceiverId(reinterpret_cast<uintptr_t>(user));
    KxReceivers::post(receiver, new QDevDataEvent(kImportAnswerEvent, answer ? answer : "",
                                                  answer ? qMax(length, 0) : 0, nullptr));
}

// Hands the device answers it receives to a function (the receiver of one request).
class AnswerSink : public QObject {
public:
    AnswerSink(QObject *parent, std::function<void(QEvent *)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    // Posted by the device layer's threads (the answers of the requests it receives for).
    void customEvent(QEvent *event) override { m_handler(event); }

private:
    std::function<void(QEvent *)> m_handler;
};

bool isBase64Text(const QByteArray &content)
{
    if (content.isEmpty() || content.size() % 4 != 0)
        return false;
    for (char c : content) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '+' || c == '/' || c == '=';
        if (!ok)
            return false;
    }
    return bool(QByteArray::fromBase64Encoding(content, QByteArray::AbortOnBase64DecodingErrors));
}

}  // namespace

webWriteFile::webWriteFile(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    qRegisterMetaType<Json::Value>("CPPJSON");
    qRegisterMetaType<Json::Value>("Json::Value");
    connect(this, &webWriteFile::fileFishSig, this, &webWriteFile::fileFishSlot, Qt::QueuedConnection);
    connect(this, &webWriteFile::chFileFishSig, this, &webWriteFile::chFileFishSlot, Qt::QueuedConnection);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kRequestTimeoutMs);
    connect(m_timer, &QTimer::timeout, this, &webWriteFile::onTimeout);
}

webWriteFile::~webWriteFile()
{
    stopWorker();
}

bool webWriteFile::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

void webWriteFile::exportToFile(const Json::Value &request, int msgID, int code, devBase *device)
{
    if (msgID != kExportMessage)
        return;
    dropAnswerSink();
    m_exporting = true;
    m_exportCode = code;
    m_device = device;
    m_channels.clear();
    m_paths.clear();
    m_exportResult = Json::Value(Json::objectValue);
    m_exportResult["Failed"] = Json::Value(Json::arrayValue);
    m_exportResult["Success"] = Json::Value(Json::arrayValue);
    const Json::Value data = request.isObject() ? request["data"] : Json::Value();
    const Json::Value channels = data.isObject() ? data["Channel"] : Json::Value();
    const Json::Value names = data.isObject() ? data["fileName"] : Json::Value();
    const QString folder = jsonText(data, "filePath");
    if (channels.isArray()) {
        for (Json::ArrayIndex i = 0; i < channels.size(); ++i) {
            const int channel = channels[i].isInt() ? channels[i].asInt() : -1;
            QString path;
            // An empty folder exports nothing to a file; the channel is still asked.
            if (!folder.isEmpty()) {
                const QString name = names.isArray() && i < names.size() && names[i].isString()
                                         ? QString::fromStdString(names[i].asString())
                                         : QString();
                if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir() || !isPlainFileName(name)) {
                    qWarning() << "parameter export: refused path of channel" << channel;
                    m_exportResult["Failed"].append(channel);
                    continue;
                }
                path = QDir(folder).filePath(name);
            }
            m_channels << channel;
            m_paths << path;
        }
    }
    requestNextChannel();
}

void webWriteFile::requestNextChannel()
{
    while (!m_channels.isEmpty()) {
        const int channel = m_channels.first();
        if (channel >= 0 && m_device && m_device->sdkSession()) {
            Json::Value inner(Json::objectValue);
            inner["data"]["Channel"].append(channel);
            inner["msgType"] = "getIpcParam";
            inner["Async"] = m_exportResult["Failed"].empty() && m_exportResult["Success"].empty();
            Json::Value envelope(Json::objectValue);
            envelope["message"] = m_exportCode;
            envelope["type"] = 900;
            envelope["data"] = compactJson(inner);
            dropAnswerSink();
            m_answerSink = new AnswerSink(this, [this](QEvent *event) {
                auto *e = static_cast<QDevDataEvent *>(event);
                if (int(event->type()) == KxEventType::ParameterGet)
                    onExportAnswer(e->result, e->data ? QByteArray(e->data, e->length) : QByteArray());
            });
            kxDevWrap::instance()->sendMsg(m_device->kind(), m_device->sdkSession(), m_exportCode,
                                           QString::fromStdString(compactJson(envelope)), m_answerSink);
            m_timer->start();
            return;
        }
        // No channel number, or no device to ask.
        m_exportResult["Failed"].append(m_channels.takeFirst());
        m_paths.removeFirst();
    }
    m_timer->stop();
    m_exporting = false;
    emit fileFishSig(kExportMessage);
}

void webWriteFile::finishChannel(bool written)
{
    if (m_channels.isEmpty())
        return;
    const int channel = m_channels.takeFirst();
    const QString path = m_paths.takeFirst();
    if (written) {
        m_exportResult["Success"].append(channel);
        emit chFileFishSig(channel);
    } else if (!path.isEmpty()) {
        m_exportResult["Failed"].append(channel);
    }
    // Without a folder nothing is written: the channel goes into neither list.
}

bool webWriteFile::exportFileContent(const QByteArray &answer, QByteArray *content)
{
    const Json::Value root = parseJson(answer);
    const Json::Value data = root.isObject() ? root["data"] : Json::Value();
    if (!data.isObject() || !data["result"].isString() || data["result"].asString() != "success")
        return false;
    const Json::Value params = data["Param"];
    if (!params.isArray() || params.empty() || !params[0].isObject())
        return false;
    const Json::Value info = params[0]["Info"];
    if (data["InfoType"].isNull()) {
        if (!info.isArray() || info.size() > Json::ArrayIndex(kMaxBlockBytes))
            return false;
        content->resize(int(info.size()));
        for (Json::ArrayIndex i = 0; i < info.size(); ++i) {
            if (!info[i].isInt())
                return false;
            (*content)[int(i)] = char(info[i].asInt() & 0xff);
        }
        return true;
    }
    if (data["InfoType"].isString() && data["InfoType"].asString() == "base64") {
        if (!info.isString() || info.asString().size() > size_t(kMaxBlockBytes))
            return false;
        // As the device sent it, not decoded.
        *content = QByteArray::fromStdString(info.asString());
        return true;
    }
    return false;
}

void webWriteFile::onExportAnswer(int result, const QByteArray &answer)
{
    if (!m_exporting || m_channels.isEmpty())
        return;
    m_timer->stop();
    dropAnswerSink();
    const QString path = m_paths.first();
    if (result != 0) {
        m_exportResult["Failed"].append(m_channels.first());
        m_channels.removeFirst();
        m_paths.removeFirst();
        requestNextChannel();
        return;
    }
    bool written = false;
    if (!path.isEmpty()) {
        QByteArray content;
        // The answer is checked before the file is touched: a bad answer leaves an existing file.
        if (exportFileContent(answer, &content)) {
            QSaveFile file(path);
            written =
                file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
            qDebug() << "write path:" << path << "len:" << content.size() << (written ? "" : "failed");
        }
    }
    finishChannel(written);
    requestNextChannel();
}

Json::Value webWriteFile::importBlock(const QByteArray &content, bool *base64)
{
    const int zero = content.indexOf('\0');
    const QByteArray text = zero < 0 ? content : content.left(zero);
    *base64 = isBase64Text(text);
    if (*base64)
        return Json::Value(text.toStdString());
    Json::Value bytes(Json::arrayValue);
    for (char c : content)
        bytes.append(int(static_cast<signed char>(c)));
    return bytes;
}

void webWriteFile::importFromFile(const Json::Value &request, int msgID, int code, devBase *device,
                                  bool base64)
{
    Q_UNUSED(code)
    Q_UNUSED(base64)
    if (msgID != kImportMessage)
        return;
    stopImportRequest();
    const Json::Value data = request.isObject() ? request["data"] : Json::Value();
    const QString path = jsonText(data, "filePath");
    const QString name = jsonText(data, "fileName");
    const Json::Value channels = data.isObject() ? data["ChArr"] : Json::Value();
    m_importResult = Json::Value(Json::objectValue);
    m_importResult["Status"] = Json::Value(Json::arrayValue);
    if (channels.isArray()) {
        for (Json::ArrayIndex i = 0; i < channels.size(); ++i)
            m_importResult["Status"].append(-1);
    }
    const auto refuse = [this](const char *error) {
        Json::Value root(Json::objectValue);
        root["Error"] = error;
        emit sendResultSig(kImportMessage, root);
    };
    if (path.isEmpty() || name.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo(path).isFile())
        return refuse("the file can not be read");
    QFile file(path);
    if (file.size() <= 0 || file.size() > kMaxBlockBytes)
        return refuse("the file is not a parameter file");
    if (!file.open(QIODevice::ReadOnly))
        return refuse("the file can not be read");
    const QByteArray content = file.readAll();
    if (content.size() != file.size())
        return refuse("the file can not be read");
    Json::Value message(Json::objectValue);
    bool asBase64 = false;
    message["data"]["Info"] = importBlock(content, &asBase64);
    message["data"]["Channel"] = Json::Value(Json::arrayValue);
    if (channels.isArray()) {
        for (const Json::Value &c : channels)
            message["data"]["Channel"].append(c.isInt() ? c.asInt() : -1);
    }
    if (asBase64)
        message["data"]["InfoType"] = "base64";
    message["msgType"] = "setIpcParam";
    message["Async"] = true;
    m_device = device;
    m_importing = true;
    const std::string text = compactJson(message);
    if (m_device) {
        AsyncParamRequest r;
        r.json = text.c_str();
        r.length = int32_t(text.size());
        r.replyCallback = reinterpret_cast<void (*)()>(&importReply);
        r.user = reinterpret_cast<void *>(uintptr_t(KxReceivers::idOf(this)));
        m_importHandle = m_device->asyncQueryParamJson(r);
    }
    if (!m_importHandle) {
        emit fileFishSig(kImportMessage);
        return;
    }
    m_timer->start();
}

void webWriteFile::onImportAnswer(const QByteArray &answer)
{
    if (!m_importing)
        return;
    const Json::Value root = parseJson(answer);
    if (root.isObject() && !(root["result"].isString() && root["result"].asString() == "failed") &&
        root["data"].isObject() && root["data"]["result"].isString() &&
        root["data"]["result"].asString() == "success")
        m_importResult = root["data"];
    emit fileFishSig(kImportMessage);
}

void webWriteFile::stopImportRequest()
{
    if (m_importHandle && m_device)
        m_device->asyncStopParamJson(m_importHandle);
    m_importHandle = 0;
}

void webWriteFile::onTimeout()
{
    if (m_importing)
        emit fileFishSig(kImportMessage);
    if (m_exporting && !m_channels.isEmpty()) {
        // The device did not answer in time (or logged out): this channel failed.
        dropAnswerSink();
        m_exportResult["Failed"].append(m_channels.takeFirst());
        m_paths.removeFirst();
        requestNextChannel();
    }
}

void webWriteFile::stopWorker()
{
    m_timer->stop();
    dropAnswerSink();
    m_exporting = false;
    m_channels.clear();
    m_paths.clear();
    stopImportRequest();
    m_importing = false;
}

void webWriteFile::chFileFishSlot(int ch)
{
    Json::Value root(Json::objectValue);
    root["Exporting"].append(ch);
    emit sendResultSig(kExportMessage, root);
}

void webWriteFile::fileFishSlot(int msgID)
{
    if (msgID == kExportMessage) {
        emit sendResultSig(kExportMessage, m_exportResult);
    } else if (msgID == kImportMessage) {
        if (!m_importing)
            return;
        m_timer->stop();
        m_importing = false;
        const Json::Value result = m_importResult;
        stopImportRequest();
        m_importResult = Json::Value();
        emit sendResultSig(kImportMessage, result);
    }
}

// The device layer's reply thread posts the answer of the import request (importReply).
void webWriteFile::customEvent(QEvent *event)
{
    const int type = int(event->type());
    auto *e = static_cast<QDevDataEvent *>(event);
    if (type == kImportAnswerEvent) {
        onImportAnswer(e->data ? QByteArray(e->data, e->length) : QByteArray());
    }
}

void webWriteFile::dropAnswerSink()
{
    if (!m_answerSink)
        return;
    if (kxDevWrap *relay = kxDevWrap::existing())
        relay->removeReceiver(m_answerSink);
    m_answerSink->deleteLater();
    m_answerSink = nullptr;
}
