#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One selectable log type: the code the tables filter on and its display name.
struct LogTypeEntry {
    int code = 0;
    QString name;
};

// The log kinds of the log page and the facade's search.
namespace LogKind {
constexpr int Alarm = 0;
constexpr int Operation = 1;
constexpr int System = 2;
}  // namespace LogKind

// The type codes of every log kind with their display names, in the order of the log page's type
// selector. Position 0 of each list is the kind's all-types code, which the queries treat as no type
// condition. Used on the GUI thread only.
class KXLogTypeInfo : public QObject {
    Q_OBJECT
public:
    static constexpr int kAllAlarmTypes = 20;
    static constexpr int kAllOperationTypes = 13;
    static constexpr int kAllSystemTypes = 8;

    // Names are fetched now, in the loaded language; the four extended alarm types are listed only
    // for editions that have them.
    explicit KXLogTypeInfo(bool extendedAlarmTypes, QObject *parent = nullptr);

    // The process-wide table, built on first use from the configuration's edition flag.
    static KXLogTypeInfo *instance();

    // The list of a kind, or an empty one for any other value.
    const QList<LogTypeEntry> &types(int kind) const;

    QList<LogTypeEntry> alarmTypes;
    QList<LogTypeEntry> operationTypes;
    QList<LogTypeEntry> systemTypes;
};
