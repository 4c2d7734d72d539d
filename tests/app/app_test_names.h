#pragma once

#include "app/model_app_config.h"

#include <QDir>

// The process-wide names every app test uses, so that the shared settings object (created on first
// use) points into the test run's temporary home whichever test class runs first.
inline void setAppTestNames()
{
    companyName() = QStringLiteral("kxtest");
    appBaseName() = QStringLiteral("KxTest");
    settingsAppName() = QStringLiteral("KxTest/kxtest");
    statusConfigName() = QStringLiteral("KxTest/statusConfig");
}
