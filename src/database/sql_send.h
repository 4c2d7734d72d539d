#pragma once

#include "database/kx_data_base.h"

// Runs the statement on the SQL worker and waits (never call it on the SQL thread). True when it ran
// and succeeded; onSuccess then runs on the SQL thread with the query, positioned before its first row.
bool sendStatement(const SqlStatement &statement, const sqlCallback &onSuccess = sqlCallback());
// Hands the statement to the SQL worker without waiting or reporting.
void postStatement(const SqlStatement &statement);
