// The attendance page as a person uses it, against a simulated AI recorder whose two channels saw
// twelve persons of two face groups come and go over the last twelve days: ticking the channels,
// choosing both groups, searching a month, reading every attendance state in the table, the day
// time lines, the detail dialog, playing a snapshot's recording (only with the playback right) and
// the workbook export read back by an independent reader.
#include "kx_test.h"
#include "modal_answer.h"
#include "tree_test_support.h"
#include "devicemgmt_fixture.h"
#include "widget_test_support.h"
#include "attendance_world.h"

#include "app/model_service_locator.h"
#include "attendance/attendance_cards.h"
#include "attendance/face_option.h"
#include "attendance/kx_attendance.h"
#include "attendance/kx_attendance_detail.h"
#include "attendance/kx_attendance_table_delegate.h"
#include "attendance/kx_attendance_timeline.h"
#include "attendance/sel_attendance_pic_dialog.h"
#include "device/device_iteminfo.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_hooks.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cur_user_right.h"
#include "users/device_channel_source.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

constexpr qint64 kFirstFaceId = 1001;
const QDate kToday = QDateTime::currentDateTimeUtc().date();

}  // namespace

namespace {

using attendancetest::World;

QSet<int> statusesShown(QTableView *view)
{
    QSet<int> seen;
    QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 4; c < m->columnCount(); ++c)
            if (!view->isColumnHidden(c)) {
                const QVariant v = m->index(r, c).data(KXAttendanceTableModel::DayStatusRole);
                if (v.isValid())
                    seen.insert(v.toInt());
            }
    return seen;
}

}  // namespace

class TstAttendancePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        widgettest::loadEnglishTexts();
        m_world.reset(new World);
        QVERIFY(m_world->start());
    }
    void cleanupTestCase()
    {
        m_page.reset();
        m_world.reset();
    }

    // Ticks the device's channels, chooses both groups and searches the month up to today.
    void searchesAMonth()
    {
        m_world->logInAsAdmin();
        m_page.reset(new KXAttendance);
        KXAttendance &page = *m_page;
        page.resize(1400, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        // Nothing chosen yet: the search says what is missing.
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Choose persons first."));

        QVERIFY(attendancetest::tickRow(page.treeView(), QStringLiteral("Office")).isValid());
        QTRY_COMPARE_WITH_TIMEOUT(page.currentDevice(), m_world->device, 10000);
        QCOMPARE(m_world->tree->attendanceSelection().size(), 2);
        QCOMPARE(page.findChild<QLabel *>("m_pWidDevName")->text(), QStringLiteral("Office AI"));
        QTRY_VERIFY_WITH_TIMEOUT(m_world->device->faceGroupsLoaded, 20000);

        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
        QListWidget *groups = page.groupList();
        QTRY_VERIFY_WITH_TIMEOUT(groups->isVisible(), 10000);
        // "All", Staff and Visitors: strangers are nobody's attendance.
        QCOMPARE(groups->count(), 3);
        QCOMPARE(groups->item(2)->text(), QStringLiteral("Visitors"));
        // A click on a group's name ticks it, a second one unticks it.
        const QPoint name = groups->visualItemRect(groups->item(2)).center();
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, name);
        QCOMPARE(groups->item(2)->checkState(), Qt::Checked);
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, name);
        QCOMPARE(groups->item(2)->checkState(), Qt::Unchecked);
        groups->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(groups->item(1)->checkState(), Qt::Checked);
        QTRY_COMPARE_WITH_TIMEOUT(page.cards()->cardCount(), 6, 20000);
        QCOMPARE(page.findChild<QLabel *>("m_pLabPage")->text(), QStringLiteral("/2"));
        groups->parentWidget()->hide();

        // A card ticked alone searches that person only; all six search the page.
        auto *checkAll = page.findChild<QCheckBox *>("m_pCheckAll");
        QTest::mouseClick(checkAll, Qt::LeftButton);
        QVERIFY(page.cards()->cardBox(5)->isChecked());

        // A range of more than 31 days is refused before anything is sent.
        page.options()->setRange(kToday.addDays(-40), kToday);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(),
                 QStringLiteral(
                     "The date range is not valid: choose at most 31 days, the end not before the start."));
        QVERIFY(!page.isSearching());

        page.options()->setRange(kToday.addDays(-30), kToday);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(page.isSearching());
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 60000);

        const QJsonObject data = page.lastSearchRequest().value("data").toObject();
        QCOMPARE(data.value("StartTime").toString(),
                 kToday.addDays(-30).toString("yyyy-MM-dd") + " 00:00:00");
        QCOMPARE(data.value("EndTime").toString(), kToday.toString("yyyy-MM-dd") + " 23:59:59");
        QCOMPARE(data.value("Chn").toArray(), (QJsonArray{0, 1}));
        QCOMPARE(data.value("count").toInt(), 6);
        QCOMPARE(data.value("Similarity").toInt(), 70);

        QTableView *table = page.tableView();
        QCOMPARE(table->model()->rowCount(), 6);
        QCOMPARE(table->model()->columnCount(), 31 + 7);
        // Every date header fits its column.
        QFont bold = table->horizontalHeader()->font();
        bold.setBold(true);
        for (int c = 4; c < 4 + 31; ++c)
            QVERIFY(QFontMetrics(bold).horizontalAdvance(
                        table->model()->headerData(c, Qt::Horizontal).toString()) <
                    table->columnWidth(c) - 4);
        // The persons' 64-bit ids found their snapshots: every state the world made is shown.
        QCOMPARE(statusesShown(table), (QSet<int>{Normal, Late, LeaveEarly, LateAndLeaveEarly, Absence}));
        QVERIFY(!page.snapshots().isEmpty());
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("Anna Berg 1"));
        QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("Staff"));
        // Days before the world's twelve are absences on working days.
        const int absent = table->model()->index(0, 37).data().toInt();
        QVERIFY(absent >= 10);

        // A row click draws the person's days; the screenshot shows the results.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(2, 1)).center());
        KXAttendanceTimeLine *line = page.chart()->timeLine();
        QTRY_COMPARE_WITH_TIMEOUT(line->personId(), kFirstFaceId + 2, 10000);
        QVERIFY(!line->records(kToday.addDays(-1)).isEmpty() ||
                !line->records(kToday.addDays(-2)).isEmpty() || !line->records(kToday.addDays(-3)).isEmpty());
        attendancetest::saveShot(&page, "attendance.png");
    }

    // A snapshot in the time line plays its recording for a user with the playback right only.
    void playsASnapshotsRecording()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        KXAttendanceTimeLine *line = page.chart()->timeLine();
        QDate day;
        KXAttendanceObj::HumanType record;
        for (int back = 0; back < 12 && !day.isValid(); ++back) {
            const QList<KXAttendanceObj::HumanType> list = line->records(kToday.addDays(-back));
            if (!list.isEmpty()) {
                day = kToday.addDays(-back);
                record = list.first();
            }
        }
        QVERIFY(day.isValid());
        page.chart()->scrollArea()->ensureVisible(0, line->markRect(day, record).center().y());
        QWidget *timeLineShot = page.chart();
        attendancetest::saveShot(timeLineShot, "attendance-day-timeline.png");
        // The hours stay in view above the days, however far they are scrolled.
        KXAttendanceHourScale *scale = page.chart()->hourScale();
        QScrollBar *bar = page.chart()->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(scale->isVisible());
        QVERIFY(scale->geometry().bottom() < page.chart()->scrollArea()->geometry().top());
        QVERIFY(scale->xOfHour(0) >= 0 && scale->xOfHour(24) <= scale->width());
        bar->setValue(0);

        // Without a logged-in user's right nothing plays.
        KXCurUserRight::setCurrentUser(nullptr);
        QTest::mouseClick(line, Qt::LeftButton, {}, line->markRect(day, record).center());
        QCOMPARE(attendancetest::noticeText(),
                 QStringLiteral("You do not have the playback right for this channel."));
        QVERIFY(!page.playerWindow());

        m_world->logInAsAdmin();
        QTest::mouseClick(line, Qt::LeftButton, {}, line->markRect(day, record).center());
        QTRY_VERIFY_WITH_TIMEOUT(page.playerWindow() && page.playerWindow()->isVisible(), 30000);
        page.playerWindow()->close();
    }

    // The details button opens the person's days; each day shows only its own appearances.
    void showsTheDetails()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QTableView *table = page.tableView();
        const QRect button =
            KXAttendanceTableDelegate::buttonRect(table->visualRect(table->model()->index(2, 3)));
        QStringList seen;
        kxtest::whenModal<KXAttendanceDetail>([&seen](KXAttendanceDetail *detail) {
            if (!detail)
                return;
            QComboBox *dates = detail->dateBox();
            // The first working day with two appearances, then a day without any.
            for (int i = dates->count() - 1; i >= 0; --i) {
                dates->setCurrentIndex(i);
                if (detail->table()->rowCount() >= 2)
                    break;
            }
            seen << detail->onTimeLabel()->text() << detail->offTimeLabel()->text();
            for (int i = 0; i < dates->count(); ++i) {
                dates->setCurrentIndex(i);
                if (detail->table()->rowCount() == 0)
                    break;
            }
            seen << detail->onTimeLabel()->text() << detail->onStateLabel()->text();
            // Every header of the day's table is read whole.
            QHeaderView *header = detail->table()->horizontalHeader();
            for (int c = 0; c < detail->table()->columnCount(); ++c) {
                const QString text = detail->table()->horizontalHeaderItem(c)->text();
                QVERIFY2(header->sectionSize(c) > header->fontMetrics().horizontalAdvance(text) + 8,
                         qPrintable(text));
            }
            attendancetest::saveShot(detail->window(), "attendance-detail.png");
            qobject_cast<Dialog_Base *>(detail->window())->reject();
        });
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
        QCOMPARE(seen.size(), 4);
        QVERIFY(!seen.at(0).isEmpty());
        QVERIFY(!seen.at(1).isEmpty());
        // The day without appearances shows no time left from the day before.
        QCOMPARE(seen.at(2), QString());
        QVERIFY(seen.at(3) == QStringLiteral("Absence") || seen.at(3) == QStringLiteral("Normal"));
    }

    // The export writes the table as the reader sees it.
    void exportsTheTable()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QTemporaryDir dir;
        const QString chosen = dir.filePath("march.team");
        KXFileDialog::answerHook() = [chosen](QFileDialog *dialog) {
            dialog->selectFile(chosen);
            static_cast<QDialog *>(dialog)->accept();
        };
        // The options changed after the search do not change what is exported.
        page.options()->setRange(kToday.addDays(-2), kToday);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnExport"), Qt::LeftButton);
        KXFileDialog::answerHook() = nullptr;
        const QString path = chosen + ".xlsx";
        QVERIFY(QFile::exists(path));
        QProcess python;
        const QString script = QStringLiteral(
            "import json,sys,openpyxl\n"
            "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
            "print(json.dumps([[c.value for c in r] for r in ws.iter_rows()]))\n");
        const QString interpreter = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                                      : QStringLiteral("python3");
        python.start(interpreter, {QStringLiteral("-c"), script, path});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QAbstractItemModel *m = page.tableView()->model();
        QCOMPARE(rows.size(), m->rowCount() + 1);
        QCOMPARE(rows.at(0).toArray().size(), 31 + 6);
        QCOMPARE(rows.at(0).toArray().at(3).toString(), kToday.addDays(-30).toString("yyyy-MM-dd"));
        for (int r = 0; r < m->rowCount(); ++r) {
            const QJsonArray row = rows.at(r + 1).toArray();
            QCOMPARE(row.at(1).toString(), m->index(r, 1).data().toString());
            QCOMPARE(QString::number(row.at(36).toDouble()), m->index(r, 37).data().toString());
        }
    }

    // Single persons picked across groups become the cards; a face cleared in the strip is not
    // handed over, and Cancel hands over nothing.
    void picksSinglePersons()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        page.findChild<QComboBox *>("m_pComBoxGroup")->setCurrentIndex(1);
        QStringList picked;
        kxtest::whenModal<SelAttendancePicDialog>([&picked](SelAttendancePicDialog *picker) {
            if (!picker)
                return;
            QListWidget *grid = picker->faceGrid();
            QListWidget *strip = picker->strip();
            // Staff and Visitors: no strangers' group.
            QCOMPARE(picker->groupList()->count(), 2);
            QVERIFY(QTest::qWaitFor([grid] { return grid->count() == 7; }, 20000));
            QCOMPARE(picker->pageLabel()->text(), QStringLiteral("/1"));
            // The name filter hides every other face.
            const QString name = grid->item(3)->text().section(QLatin1Char('\n'), 0, 0);
            picker->nameEdit()->setText(name);
            int visible = 0;
            for (int i = 0; i < grid->count(); ++i)
                visible += !grid->item(i)->isHidden();
            QCOMPARE(visible, 1);
            picker->nameEdit()->clear();
            grid->item(0)->setCheckState(Qt::Checked);
            grid->item(2)->setCheckState(Qt::Checked);
            QCOMPARE(strip->count(), 2);
            picker->groupList()->setCurrentRow(1);
            QVERIFY(QTest::qWaitFor([grid] { return grid->count() == 5; }, 20000));
            grid->item(4)->setCheckState(Qt::Checked);
            QCOMPARE(strip->count(), 3);
            // Cleared in the strip: no longer picked, and unticked in the grid when shown again.
            strip->item(0)->setCheckState(Qt::Unchecked);
            QCOMPARE(strip->count(), 2);
            picker->groupList()->setCurrentRow(0);
            QVERIFY(QTest::qWaitFor([grid, picker] { return grid->count() == 7 && !picker->isWaiting(); },
                                    20000));
            QCOMPARE(grid->item(0)->checkState(), Qt::Unchecked);
            QCOMPARE(grid->item(2)->checkState(), Qt::Checked);
            for (const QJsonObject &f : picker->selectedFaces())
                picked << f.value("Name").toString();
            attendancetest::saveShot(picker->window(), "attendance-person-picker.png");
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
        QCOMPARE(picked.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(page.cards()->cardCount(), 2, 20000);
        QList<QJsonObject> cards = page.cards()->collectFaces(false);
        QCOMPARE(cards.at(0).value("Name").toString(), picked.at(0));
        QCOMPARE(cards.at(1).value("Name").toString(), picked.at(1));

        kxtest::whenModal<SelAttendancePicDialog>([](SelAttendancePicDialog *picker) {
            if (!picker)
                return;
            QListWidget *grid = picker->faceGrid();
            QVERIFY(QTest::qWaitFor([grid] { return grid->count() == 7; }, 20000));
            grid->item(1)->setCheckState(Qt::Checked);
            QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
        QCOMPARE(page.cards()->cardCount(), 2);
        page.findChild<QComboBox *>("m_pComBoxGroup")->setCurrentIndex(0);
    }

private:
    std::unique_ptr<World> m_world;
    std::unique_ptr<KXAttendance> m_page;
};

KX_TEST(TstAttendancePage)
#include "tst_attendance_page.moc"
