#pragma once

// Crash reports left by earlier runs of the program (the crash writer puts them into the data folder
// as "<program name>_YYYY_MM_DD_hh_mm_ss.dmp"), so that the next start can tell the person.

#include <QString>
#include <QStringList>

namespace crashreports {

// The reports of the program named base in folder written after the report named lastSeen (a file
// name; "" for every report), oldest first, as file names. Other files are not reports.
QStringList reportsAfter(const QString &folder, const QString &base, const QString &lastSeen);

// The full paths of the reports written since the program last looked (data folder, program base
// name), oldest first; the newest is remembered as seen in the settings, so each is told once.
QStringList takeNewReports();

}  // namespace crashreports
