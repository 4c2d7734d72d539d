/*
 * Constructors only: each record type hands its optional parent to QObject and keeps its header
 * defaults.
 */
#include "logs/kx_log_base_class.h"

KXLogBaseClass::KXLogBaseClass(QObject *parent) : QObject(parent) {}

KXOperationLog::KXOperationLog(QObject *parent) : KXLogBaseClass(parent) {}

KXSystemLog::KXSystemLog(QObject *parent) : KXLogBaseClass(parent) {}

KXAlarmLog::KXAlarmLog(QObject *parent) : KXLogBaseClass(parent) {}
