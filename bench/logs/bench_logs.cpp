// Fills the system log of a fresh database with N rows spread over the days before a fixed day,
// then searches it from the log page as a person does (the Search button, the waiting dialog, the
// first page of the table) for one day and for the whole span. Prints the time from the click to
// the first page shown, the rows found and the process's peak memory. Then backs the whole span's
// result up as a workbook from the Backup button: the time to the end, the longest time the GUI
// thread did not serve its event loop meanwhile, and the memory the backup added at its highest.
//
//   bench_logs [--rows N] [--days N] [--no-backup]

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "database/data_base_wrap.h"
#include "database/kx_user.h"
#include "logs/kx_log.h"
#include "logs/page/kx_local_logs_model.h"
#include "logs/page/kx_log_page.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"
#include "widgets/kxxp_combo_box.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <memory>

namespace {

const QDateTime kLast(QDate(2026, 3, 31), QTime(23, 59, 59));

QString stageDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../stage");
}

bool fill(const QString &path, int rows, int days)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("BEGIN")) &&
             q.exec(
                 QStringLiteral("INSERT INTO TUser(ID, Name, Type, ParentUserID) VALUES(1, 'admin', 0, 0)"));
        ok = ok && q.prepare(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, "
                                            "Comment) VALUES(1, ?, ?, ?, '')"));
        const qint64 span = qint64(days) * 86400;
        for (int i = 0; ok && i < rows; ++i) {
            const QDateTime at = kLast.addSecs(-(span * i) / rows);
            const int type = 1 + i % 6;
            q.addBindValue(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            q.addBindValue(type);
            q.addBindValue(type);
            ok = q.exec();
        }
        if (!ok)
            std::fprintf(stderr, "fill failed: %s\n", qPrintable(q.lastError().text()));
        ok = ok && q.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The backup of the page's result from its button to its end.
// The page keeps its widgets private: the bench finds them by object name, as the tests do.
template <typename T>
T *named(KXLogPage &page, const char *objectName)
{
    T *widget = page.findChild<T *>(QString::fromLatin1(objectName));
    Q_ASSERT(widget);
    return widget;
}

void backup(KXLogPage &page, const QString &folder)
{
    const QString chosen = folder + QStringLiteral("/backup");
    KXFileDialog::answerHook() = [chosen](QFileDialog *d) {
        d->selectFile(chosen);
        static_cast<QDialog *>(d)->accept();
    };
    bool done = false;
    bool ok = false;
    QObject::connect(&page, &KXLogPage::backupFinished, [&](bool result) {
        done = true;
        ok = result;
    });
    const long before = statusKiB("VmRSS:");
    long highest = before;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, sinceTick.restart());
        highest = qMax(highest, statusKiB("VmRSS:"));
    });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticker.start();
    named<QPushButton>(page, "m_pBtnBackup")->click();
    longestGap = qMax(longestGap, sinceTick.restart());
    while (!done && timer.elapsed() < 1800000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ticker.stop();
    KXFileDialog::answerHook() = nullptr;
    std::printf(
        "backup of %d rows: %s after %lld ms, %.1f MB file, GUI thread's longest stall %lld ms, "
        "memory at most %ld MiB above the %ld MiB before it\n",
        page.model()->rowTotal(), ok ? "written" : "FAILED", timer.elapsed(),
        QFileInfo(chosen + QStringLiteral(".xlsx")).size() / 1e6, longestGap, (highest - before) / 1024,
        before / 1024);
}

// One search from the button to the first page; the rows found.
int search(KXLogPage &page, const QDateTime &begin, const QDateTime &end, qint64 *ms)
{
    named<KxDateTimeEdit>(page, "m_pDateStart")->setDateTime(begin);
    named<KxDateTimeEdit>(page, "m_pDateEnd")->setDateTime(end);
    QElapsedTimer timer;
    timer.start();
    // The click returns once the rows are in and the first page is shown (or the 30 s limit passed).
    named<QPushButton>(page, "m_pBtnSearch")->click();
    QCoreApplication::processEvents();
    *ms = timer.elapsed();
    return page.model()->rowTotal();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("log rows"), QStringLiteral("n"),
                                  QStringLiteral("1000000"));
    QCommandLineOption daysOption(QStringLiteral("days"), QStringLiteral("days they span"),
                                  QStringLiteral("n"), QStringLiteral("30"));
    QCommandLineOption noBackupOption(QStringLiteral("no-backup"), QStringLiteral("no backup of the result"));
    parser.addOption(rowsOption);
    parser.addOption(daysOption);
    parser.addOption(noBackupOption);
    parser.addHelpOption();
    parser.process(app);
    const int rows = parser.value(rowsOption).toInt();
    const int days = qMax(1, parser.value(daysOption).toInt());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!QFile::copy(stageDir() + QStringLiteral("/default.db"), path)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(stageDir()));
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    loadLanguageTable(stageDir() + QStringLiteral("/Language/ENU.xml"));
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!fill(path, rows, days))
        return 1;
    std::printf("filled %d system log rows over %d days in %lld ms\n", rows, days, fillTimer.elapsed());

    auto wrap = std::make_unique<DataBaseWrap>(path, 3600 * 1000);
    DataBaseWrap::setInstance(wrap.get());
    KXUser admin;
    admin.ID = 1;
    admin.Type = 0;
    admin.Name = QStringLiteral("admin");
    Model_ServiceLocator::setCurrentUser(&admin);
    {
        // The page over the process's notices and log and the bench's SQL worker; no device tree.
        const AppContext context(Model_AppConfig::instance(), *Model_MsgHelper::instance(),
                                 *KXLog::instance(), wrap.get());
        KXLogPage page(context, nullptr);
        page.resize(1280, 720);
        page.show();
        named<KXXPComboBox>(page, "m_pComMainType")->setCurrentIndex(2);
        named<KXXPComboBox>(page, "m_pComSubType")->addItems(QStringList());
        const QDate lastDay = kLast.date();
        struct Case {
            const char *name;
            QDateTime begin;
        } cases[] = {{"one day", QDateTime(lastDay, QTime(0, 0))},
                     {"the whole span", QDateTime(lastDay.addDays(-days), QTime(0, 0))}};
        for (const Case &c : cases) {
            qint64 ms = 0;
            const int found = search(page, c.begin, kLast, &ms);
            std::printf("%-15s %8d rows found, first page of %d shown after %lld ms (page count %d)\n",
                        c.name, found, named<QTableView>(page, "m_pTableLog")->model()->rowCount(), ms,
                        page.pageCount());
            std::fflush(stdout);
        }
        if (!parser.isSet(noBackupOption))
            backup(page, dir.path());
        QElapsedTimer closing;
        closing.start();
        page.model()->setRows({});
        std::printf("rows freed in %lld ms\n", closing.elapsed());
    }
    std::printf("peak memory %ld MiB\n", peakKiB() / 1024);
    Model_ServiceLocator::setCurrentUser(nullptr);
    wrap->quitThread();
    // The notice of a large result goes before the application object does.
    qDeleteAll(app.findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly));
    return 0;
}
