#include "crash_reports.h"

#include "app/model_app_config.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace crashreports {

QStringList reportsAfter(const QString &folder, const QString &base, const QString &lastSeen)
{
    // The stamp is of fixed width, so the name order is the time order.
    const QRegularExpression name(QStringLiteral("^%1_\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.dmp$")
                                      .arg(QRegularExpression::escape(base)));
    QStringList found;
    const QStringList files =
        QDir(folder).entryList({base + QStringLiteral("_*.dmp")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        if (name.match(file).hasMatch() && file > lastSeen)
            found << file;
    }
    return found;
}

QStringList takeNewReports()
{
    // The newest report the person was told of (its file name).
    static const QString seenKey = QStringLiteral("crash/lastReport");
    QSettings &settings = Model_AppConfig::settings();
    const QString folder = Model_AppConfig::dataFolder();
    const QStringList names = reportsAfter(folder, appBaseName(), settings.value(seenKey).toString());
    if (names.isEmpty())
        return {};
    settings.setValue(seenKey, names.last());
    settings.sync();
    QStringList paths;
    for (const QString &file : names)
        paths << QDir(folder).filePath(file);
    return paths;
}

}  // namespace crashreports
