#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

// Record-index results of local playback. The data pointer is handed over, not copied: the receiver
// takes it and the poster must not touch it after posting.
class QLocalPbDataEvent : public QEvent {
public:
    QLocalPbDataEvent(int type, void *data, qint64 value, QObject *object)
        : QEvent(QEvent::Type(type)), object(object), data(data), value(value)
    {
    }

    QObject *object = nullptr;
    void *data = nullptr;
    // The poster's key for the data.
    qint64 value = 0;

private:
    Q_DISABLE_COPY(QLocalPbDataEvent)
};
