// Builds a database of N devices (each with its own group under the top group) x M channels, loads
// the tree model from it as start-up does, then filters it by text through the proxy the pages use
// and walks what a view would show. Prints the time of each step.
//
//   bench_tree [--devices N] [--channels N] [--rounds N]

#include "database/data_base_wrap.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The path is relative to the directory of the executable, so the program must sit two levels
// below the directory that holds stage. applicationDirPath needs the application object, so main
// creates that first.
QString shippedDatabase()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../stage/default.db");
}

// Adds the rows to a database that already has its tables and group 1. IDs are handed out in
// sequence: with 2 devices of 3 channels, groups 2 and 3 are added, channels 1 to 3 go to group 2
// and 4 to 6 to group 3. The first failing statement ends both loops through ok and skips COMMIT.
bool fill(const QString &path, int devices, int channels)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        // The connection and the query live in this inner scope because Qt wants no object to use
        // a connection when removeDatabase is called on it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        auto exec = [&q](const QString &text, const QVariantList &values) {
            q.prepare(text);
            for (const QVariant &value : values)
                q.addBindValue(value);
            if (!q.exec()) {
                std::fprintf(stderr, "fill failed: %s\n", qPrintable(q.lastError().text()));
                return false;
            }
            return true;
        };
        // One transaction covers all inserts. Without it SQLite would commit each row on its own,
        // which is slow for the 17,000 rows of the default size.
        ok = exec(QStringLiteral("BEGIN"), {});
        qint64 channel = 0;
        for (int d = 1; ok && d <= devices; ++d) {
            const qint64 group = d + 1;
            ok = exec(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(?, ?, 1)"),
                      {group, QStringLiteral("Device %1").arg(d, 4, 10, QLatin1Char('0'))});
            for (int c = 0; ok && c < channels; ++c) {
                ++channel;
                // The stored channel number counts from 0 while the name counts from 1, so "Camera
                // 3-1" has NO 0.
                ok = exec(QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) "
                                         "VALUES(?, ?, ?, ?, ?)"),
                          {channel, QStringLiteral("Camera %1-%2").arg(d).arg(c + 1), group, d, c});
            }
        }
        ok = ok && exec(QStringLiteral("COMMIT"), {});
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Rows a fully expanded view would show.
int visibleRows(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    int rows = 0;
    // The parent itself is not counted: a top row with 16 leaf children gives 1 + 16 = 17. A row
    // without children ends the recursion.
    for (int row = 0; row < model.rowCount(parent); ++row)
        rows += 1 + visibleRows(model, model.index(row, 0, parent));
    return rows;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"devices", "devices", "n", "1000"},
                       {"channels", "channels per device", "n", "16"},
                       {"rounds", "filter rounds", "n", "5"}});
    parser.addHelpOption();
    parser.process(app);
    const int devices = parser.value("devices").toInt();
    const int channels = parser.value("channels").toInt();
    // At least one round is needed, since the median and maximum below index into lists that hold
    // one time per round. Text that is not a number converts to 0 and so becomes 1 here.
    const int rounds = qMax(1, parser.value("rounds").toInt());
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tree.db"));
    if (!QFile::copy(shippedDatabase(), path) || !fill(path, devices, channels)) {
        std::fprintf(stderr, "cannot build the database from %s\n", qPrintable(shippedDatabase()));
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Declared after the temporary directory and before the model, so on return the model goes
    // first, then this object, then the database file. setInstance gets a plain pointer; ownership
    // stays here.
    auto wrap = std::make_unique<DataBaseWrap>(path, 3600 * 1000);
    DataBaseWrap::setInstance(wrap.get());

    kxTreeModel model;
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    bool loaded = false;
    // Both the signal and the timer end the loop, so the flag is what tells a finished load from a
    // time-out.
    QObject::connect(&model, &kxTreeModel::databaseLoaded, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    model.loadFromDatabase();
    loop.exec();
    if (!loaded) {
        std::fprintf(stderr, "load timed out\n");
        return 1;
    }
    // restart returns the elapsed time and starts again at once, so the read and build times join
    // without a gap.
    const qint64 readMs = timer.restart();
    model.rebuildTree();
    const qint64 buildMs = timer.restart();
    out << QStringLiteral("tree of %1 devices x %2 channels (%3 items)\n")
               .arg(devices)
               .arg(channels)
               .arg(model.channelMap().size() + model.allGroups().size());
    out << QStringLiteral("  read groups and channels (SQL thread + items)  %1 ms\n").arg(readMs, 6);
    out << QStringLiteral("  build the tree                                 %1 ms\n").arg(buildMs, 6);

    kxTreeModelProxy proxy(true);
    proxy.setSourceModel(&model);
    proxy.setMode(1);
    QTreeView view;
    view.setModel(&proxy);
    // At the default size "Camera 512-" occurs in the 16 channel names of one device and "-16" in
    // the last channel of each device. "device 07" differs in case from the generated "Device
    // 0700", and "nothing" occurs in no generated name.
    const QStringList texts{QStringLiteral("Camera 512-"), QStringLiteral("device 07"), QStringLiteral("-16"),
                            QStringLiteral("nothing"), QString()};
    for (const QString &text : texts) {
        QList<qint64> filterMs;
        QList<qint64> expandMs;
        int shown = 0;
        for (int round = 0; round < rounds; ++round) {
            // Drops the time spent on sorting and printing the previous text. The view is already
            // attached to the proxy, so its reaction to changed rows counts as filter time.
            timer.restart();
            proxy.setSearchRegExp(kxTreeModelProxy::searchPattern(text));
            proxy.refreshFilter();
            shown = visibleRows(proxy);
            filterMs << timer.restart();
            view.expandAll();
            expandMs << timer.restart();
        }
        // Sorting puts the median in the middle and the maximum last. For 5 rounds the median is
        // index 2; for 4 it is also index 2, the upper of the two middle values.
        std::sort(filterMs.begin(), filterMs.end());
        std::sort(expandMs.begin(), expandMs.end());
        out << QStringLiteral(
                   "  filter \"%1\": %2 rows shown, filter median %3 ms (max %4), view expandAll "
                   "median %5 ms\n")
                   .arg(text)
                   .arg(shown)
                   .arg(filterMs.at(filterMs.size() / 2))
                   .arg(filterMs.last())
                   .arg(expandMs.at(expandMs.size() / 2));
    }
    wrap->quitThread();
    return 0;
}
