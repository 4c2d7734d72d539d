#pragma once

#include <QString>

// The database knows no language file: the start-up's loading of the texts hands it the lookup of the
// language table, and the tables name what they show through it. Until then every text is "".
using DatabaseTextLookup = QString (*)(int id);
void setDatabaseTextLookup(DatabaseTextLookup lookup);
QString databaseText(int id);
