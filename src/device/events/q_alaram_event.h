#pragma once

#include <QEvent>

// A binary alarm record of a device, copied off the SDK thread for the device item on the GUI thread.
class QAlaramEvent : public QEvent {
public:
    // Copies at most kMaxEventPayload bytes; a null record or a negative count copies nothing.
    QAlaramEvent(int type, int code, const char *bytes, int count, void *context);
    ~QAlaramEvent() override;

    int code = 0;
    // The copied record followed by two zero bytes.
    char *data = nullptr;
    int length = 0;
    // The device object that reported the alarm.
    void *context = nullptr;

private:
    Q_DISABLE_COPY(QAlaramEvent)
};
