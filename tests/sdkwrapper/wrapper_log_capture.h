// Capture of the wrapper's log lines, shared by the wrapper test areas.
#pragma once

#include <QString>
#include <QStringList>

namespace wraptest {

// Installs a log sink while at least one capture lives and keeps every line from the first one's start.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    QStringList lines() const;
    bool contains(const QString &part) const;
};

}  // namespace wraptest
