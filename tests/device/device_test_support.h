// Receivers of the device layer tests: a GUI object that keeps every result event it is given.
#pragma once

#include "device/events/q_alaram_event.h"
#include "device/events/q_dev_data_event.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTest>

namespace devtest {

struct SeenEvent {
    int type = 0;
    QByteArray payload;
    QString name;
    int value = 0;
    int result = 0;
    void *context = nullptr;
    bool hasData = false;
};

class EventSink : public QObject {
public:
    QList<SeenEvent> seen;

    int count(int type) const
    {
        int n = 0;
        for (const SeenEvent &e : seen)
            n += e.type == type ? 1 : 0;
        return n;
    }
    QList<SeenEvent> ofType(int type) const
    {
        QList<SeenEvent> out;
        for (const SeenEvent &e : seen) {
            if (e.type == type)
                out << e;
        }
        return out;
    }
    // The "status" texts of the events of a type.
    QStringList statuses(int type) const
    {
        QStringList out;
        for (const SeenEvent &e : ofType(type))
            out << QJsonDocument::fromJson(e.payload).object().value("status").toString();
        return out;
    }
    bool waitStatus(int type, const QString &status, int timeoutMs = 8000)
    {
        return QTest::qWaitFor([&] { return statuses(type).contains(status); }, timeoutMs);
    }
    bool waitCount(int type, int n, int timeoutMs = 8000)
    {
        return QTest::qWaitFor([&] { return count(type) >= n; }, timeoutMs);
    }

protected:
    void customEvent(QEvent *event) override
    {
        SeenEvent s;
        s.type = int(event->type());
        if (s.type == 1007) {
            auto *a = static_cast<QAlaramEvent *>(event);
            s.value = a->code;
            s.payload = QByteArray(a->data, a->length);
            s.context = a->context;
            s.hasData = true;
        } else {
            auto *e = static_cast<QDevDataEvent *>(event);
            s.payload = e->data ? QByteArray(e->data, e->length) : QByteArray();
            s.hasData = e->data != nullptr;
            s.name = e->name;
            s.value = e->value;
            s.result = e->result;
            s.context = e->context;
        }
        seen << s;
    }
};

}  // namespace devtest
