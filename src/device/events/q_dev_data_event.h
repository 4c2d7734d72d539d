#pragma once

#include "device/events/kx_receivers.h"

#include <QEvent>
#include <QString>

class QObject;

// Result of a device request, carried from an SDK or relay thread to a GUI object. The event owns a
// copy of the payload, so the poster may reuse its buffer as soon as the constructor returns.
class QDevDataEvent : public QEvent {
public:
    // Value form: request-specific number and result code, text copied by the text rule.
    QDevDataEvent(int type, int value, int result, const char *text, void *context);
    // Named form: the message name (Latin-1) and its text; value 0, result -1.
    QDevDataEvent(int type, const char *name, const char *text, void *context);
    // Binary form: count bytes, which may hold zeros; no upper limit; value 0, result -1.
    QDevDataEvent(int type, const char *bytes, int count, void *context);
    // Text form: value 0, result -1.
    QDevDataEvent(int type, const char *text, void *context);
    ~QDevDataEvent() override;

    // Payload followed by two zero bytes, or null when there is none.
    char *data = nullptr;
    QString name;
    void *context = nullptr;
    int length = 0;
    int value = 0;
    int result = -1;
    // The local playback that reported a status (postLocalPlayStatus), 0 for other events: a status
    // still queued when its playback stopped names a playback the receiver no longer has.
    quint64 session = 0;
    // The relay request the answer belongs to (kxDevWrap's number), 0 for other events.
    quint64 request = 0;

private:
    Q_DISABLE_COPY(QDevDataEvent)
    // Text rule: up to the first zero byte, at most kMaxEventPayload bytes.
    void copyText(const char *text);
};

// Text form of QDevDataEvent, posted to the receiver while it is registered (nothing otherwise).
void postRequestEvent(int type, const char *text, ReceiverId receiver, void *context);
// Value form with result 0, posted to the receiver while it is registered (nothing otherwise).
void postValueEvent(int type, int value, const char *text, ReceiverId receiver, void *context);
