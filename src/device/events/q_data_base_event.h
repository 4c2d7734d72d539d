#pragma once

#include <QEvent>
#include <QString>

class QObject;

// Result of a table operation run on the SQL worker, for the model that asked for it.
class QDataBaseEvent : public QEvent {
public:
    // Sub-codes the table classes use.
    enum Op { Update = 1, Delete = 2, Select = 3, Insert = 4 };

    QDataBaseEvent(int type, int op, bool success, QObject *receiver)
        : QEvent(QEvent::Type(type)), receiver(receiver), success(success), op(op)
    {
    }
    QDataBaseEvent(int type, int op, bool success, const QString &text, QObject *receiver)
        : QEvent(QEvent::Type(type)), text(text), receiver(receiver), success(success), op(op)
    {
    }

    QString text;
    QObject *receiver = nullptr;
    bool success = false;
    int op = 0;

private:
    Q_DISABLE_COPY(QDataBaseEvent)
};
