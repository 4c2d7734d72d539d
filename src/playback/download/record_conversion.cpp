/*
 * Runs one conversion job at a time and turns its text reports into Qt signals. start() hands the
 * device a JSON request and a callback, report() passes the job's text on as an event, and
 * customEvent() reads it on this object's thread. The job handle is the only running state:
 * release() drops it, and reports that come in afterwards are ignored.
 */
#include "playback/download/record_conversion.h"

#include "device/dev_base.h"
#include "device/events/kx_receivers.h"
#include "device/events/q_dev_data_event.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Registered once on first use, so report() and customEvent() agree on the type; initialising a
// local static is thread-safe.
int conversionEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

}  // namespace

RecordConversion::RecordConversion(QObject *parent) : QObject(parent) {}

RecordConversion::~RecordConversion()
{
    stop();
}

// Ignores case, so "clip.MP4" is wanted, while "clip.rf" is not.
bool RecordConversion::wanted(const QString &target)
{
    const QString suffix = QFileInfo(target).suffix().toLower();
    return suffix == QLatin1String("mp4") || suffix == QLatin1String("avi");
}

// Drops only the last suffix: "/rec/a.b.mp4" becomes "/rec/a.b.rf".
QString RecordConversion::recordPathFor(const QString &target)
{
    const QFileInfo info(target);
    return QDir::toNativeSeparators(info.path() + QLatin1Char('/') + info.completeBaseName() +
                                    QStringLiteral(".rf"));
}

// The job's user pointer is this object's receiver id: a report after this object is gone is dropped.
void RecordConversion::report(const char *text, void *user)
{
    const auto id = ReceiverId(quintptr(user));
    KxReceivers::post(id, new QDevDataEvent(conversionEventType(), text, nullptr));
}

bool RecordConversion::start(devBase *device, const QString &source, const QString &target)
{
    stop();
    if (!device)
        return false;
    const QJsonObject request{{"source file", QDir::toNativeSeparators(source)},
                              {"target file", QDir::toNativeSeparators(target)}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const ReceiverId id = KxReceivers::idOf(this);
    m_job = device->startConvertFile(json.constData(), &RecordConversion::report,
                                     reinterpret_cast<void *>(quintptr(id)));
    // No signal is sent for a job that did not start; the caller has to act on the false.
    if (!m_job)
        return false;
    m_device = device;
    m_source = source;
    return true;
}

void RecordConversion::release()
{
    // m_device turns null when the device is deleted; then only the handle is forgotten. A second
    // call does nothing.
    if (m_job && m_device)
        m_device->destroyInstance(m_job);
    m_job = VendorJob();
    m_device = nullptr;
}

void RecordConversion::stop()
{
    release();
}

void RecordConversion::customEvent(QEvent *event)
{
    if (int(event->type()) != conversionEventType() || !m_job)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
    // 0 to 99 is progress and 100 is success; a missing or non-numeric value becomes -1 and ends
    // the job as failed.
    const int percent = answer.value(QLatin1String("progress")).toInt(-1);
    if (percent >= 0 && percent < 100) {
        emit progress(percent);
        return;
    }
    // The job is closed before its source file is deleted, and isRunning() is already false for
    // whoever handles finished().
    release();
    // The record file stays when the conversion failed: the recording is not lost.
    if (percent == 100)
        QFile::remove(m_source);
    emit finished(percent == 100);
}
