// Turns a downloaded record file into the .mp4 or .avi the record-format setting asks for, through
// the device layer's conversion job, and removes the record file once the target is complete. The
// job reports from its own thread; the reports reach this object on the GUI thread.
#pragma once

#include "vendors/vendor_records.h"

#include <QObject>
#include <QPointer>

class devBase;

class RecordConversion : public QObject {
    Q_OBJECT
public:
    explicit RecordConversion(QObject *parent = nullptr);
    ~RecordConversion() override;

    // Whether a download to this path goes through a record file first (.mp4 and .avi targets).
    static bool wanted(const QString &target);
    // The record file a download to this target is written to before the conversion.
    static QString recordPathFor(const QString &target);

    bool start(devBase *device, const QString &source, const QString &target);
    // Stops a running conversion; the job removes its unfinished target.
    void stop();
    bool isRunning() const { return bool(m_job); }

signals:
    void progress(int percent);
    void finished(bool ok);

protected:
    // The conversion job's reports, posted from its worker thread.
    void customEvent(QEvent *event) override;

private:
    static void report(const char *text, void *user);
    void release();

    QPointer<devBase> m_device;
    VendorJob m_job;
    QString m_source;
};
