#pragma once

#include <QEvent>
#include <QtGlobal>

#include <memory>

class QObject;

// Record-index results of local playback. The event owns the poster's data until the receiver
// takes it (take<T>()); data that is never delivered or never taken is freed with the event.
class QLocalPbDataEvent : public QEvent {
public:
    template <class T>
    QLocalPbDataEvent(int type, std::unique_ptr<T> owned, qint64 value, QObject *object)
        : QEvent(QEvent::Type(type)),
          object(object),
          data(owned.get()),
          value(value),
          m_owned(owned.release(), [](void *p) { delete static_cast<T *>(p); })
    {
    }

    // Hands the data over to the caller; data stays readable until the caller frees it.
    template <class T>
    std::unique_ptr<T> take()
    {
        return std::unique_ptr<T>(static_cast<T *>(m_owned.release()));
    }

    QObject *object = nullptr;
    // The poster's data (read in place, or taken over with take()).
    void *data = nullptr;
    // The poster's key for the data.
    qint64 value = 0;

private:
    Q_DISABLE_COPY(QLocalPbDataEvent)
    std::unique_ptr<void, void (*)(void *)> m_owned;
};
