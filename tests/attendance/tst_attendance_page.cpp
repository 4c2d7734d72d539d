// The attendance page as a person uses it, against a simulated AI recorder whose two channels saw
// twelve persons of two face groups come and go over the last twelve days: ticking the channels,
// choosing both groups, searching a month, reading every attendance state in the table, the day
// time lines, the detail dialog, playing a snapshot's recording (only with the playback right) and
// the workbook export read back by an independent reader.
#include "app_context_fixture.h"
#include "kx_test.h"
#include "modal_answer.h"
#include "tree_test_support.h"
#include "devicemgmt_fixture.h"
#include "widget_test_support.h"
#include "window_pixels.h"
#include "widgets/widget_video.h"
#include "attendance_world.h"

#include "app/model_service_locator.h"
#include "attendance/attendance_cards.h"
#include "attendance/face_option.h"
#include "attendance/kx_attendance.h"
#include "face/strip/kx_face_playback_widget.h"
#include "device/kx_dev.h"
#include "playback/fisheye/widget_playback_fisheye.h"
#include "playback/widget_playback_video.h"
#include "widgets/kx_volume_widget.h"
#include "attendance/kx_attendance_detail.h"
#include "attendance/kx_attendance_table_delegate.h"
#include "attendance/kx_attendance_timeline.h"
#include "widgets/ss_tool_button.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/widgets/kx_face_image_widget.h"
#include "widgets/kx_date_time_edit.h"
#include "attendance/sel_attendance_pic_dialog.h"
#include "face/requests/face_operate_obj.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_view.h"
#include "tree/tree_hooks.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cur_user_right.h"
#include "users/device_channel_source.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/kx_style_sheet.h"
#include "app/resource_path.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"
#include "sim_world.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

constexpr qint64 kFirstFaceId = 1001;
// The person's calendar day, which is the simulated devices' day too, in any time zone.
const QDate kToday = QDate::currentDate();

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

// The rows of a tree model at every level.
int allRows(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    int rows = 0;
    for (int r = 0; r < model->rowCount(parent); ++r)
        rows += 1 + allRows(model, model->index(r, 0, parent));
    return rows;
}

}  // namespace

class TstAttendancePage : public QObject {
    Q_OBJECT
private slots:
    // What a tile shows and does by its type: which bars show, and whether a left press ticks it.
    void tilesFollowTheirType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<bool>("similarity");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("pressTicks");
        QTest::newRow("0 attendance") << 0 << false << true << true << true;
        QTest::newRow("1 view") << 1 << true << true << true << false;
        QTest::newRow("2 channel only") << 2 << true << false << true << true;
        QTest::newRow("3 no bottom") << 3 << false << true << true << true;
        QTest::newRow("4 view") << 4 << true << true << true << false;
        QTest::newRow("5 no box") << 5 << true << true << false << true;
    }
    void tilesFollowTheirType()
    {
        QFETCH(int, type);
        QFETCH(bool, bottom);
        QFETCH(bool, similarity);
        QFETCH(bool, box);
        QFETCH(bool, pressTicks);
        QWidget host;
        auto *tile = new kxAttendanceFaceImageWidget(QByteArray(), type, &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(tile->bottomBar()->isVisible(), bottom);
        QCOMPARE(tile->similarityLabel()->isVisible(), bottom && similarity);
        QCOMPARE(tile->checkBox()->isVisible(), box);
        QSignalSpy clicks(tile, &kxAttendanceFaceImageWidget::picIsClick);
        QSignalSpy done(tile, &kxAttendanceFaceImageWidget::LeftbtnClicked);
        QSignalSpy states(tile, &kxAttendanceFaceImageWidget::sendChkStatus);
        QTest::mousePress(tile->pictureWidget(), Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(done.count(), 0);
        QVERIFY(tile->property("pressed").toBool());
        QCOMPARE(tile->isChecked(), pressTicks);
        QCOMPARE(states.count(), pressTicks ? 1 : 0);
        QTest::mouseRelease(tile->pictureWidget(), Qt::LeftButton);
        QCOMPARE(done.count(), 1);
        QVERIFY(!tile->property("pressed").toBool());
        // A right click does nothing.
        QTest::mouseClick(tile->pictureWidget(), Qt::RightButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(tile->isChecked(), pressTicks);
        // The pointer over the tile gives it the hover look until it leaves.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(tile, &enter);
        QVERIFY(tile->property("hover").toBool());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tile, &leave);
        QVERIFY(!tile->property("hover").toBool());
    }

    // The grid numbers its tiles, keeps the initial ticks quiet, and hands back what is ticked.
    void gridKeepsTheChosenFaces()
    {
        kxAttendanceCompareWidget grid;
        grid.show();
        QSignalSpy selected(&grid, &kxAttendanceCompareWidget::picSelReq);
        QSignalSpy finished(&grid, &kxAttendanceCompareWidget::addPicFinish);
        grid.setFaces({QJsonObject{{"Id", 1}, {"Name", "A"}},
                       QJsonObject{{"Id", 2}, {"Name", "B"}, {"bSelOnUi", true}},
                       QJsonObject{{"Id", 3}, {"Name", "C"}, {"Image1", "not a picture"}}});
        QCOMPARE(grid.cardCount(), 3);
        QStringList captions;
        for (int i = 0; i < 3; ++i)
            captions << grid.card(i)->captionLabel()->text();
        QCOMPARE(captions, (QStringList{"1", "2", "3"}));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toInt(), 0);
        QCOMPARE(finished.count(), 1);
        QVERIFY(grid.cardBox(1)->isChecked());
        QCOMPARE(grid.collectFaces(true).size(), 1);
        QCOMPARE(grid.collectFaces(true).first().value("Name").toString(), QStringLiteral("B"));
        QCOMPARE(grid.collectFaces(false).size(), 3);
        grid.setAllChecked(false);
        QVERIFY(grid.allChecked());
        QVERIFY(grid.collectFaces(true).isEmpty());
        QVERIFY(grid.takeChecked().isEmpty());
        QCOMPARE(grid.cardCount(), 3);
        grid.cardBox(2)->setChecked(true);
        const QList<QJsonObject> taken = grid.takeChecked();
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().value("Name").toString(), QStringLiteral("C"));
        QCOMPARE(grid.cardCount(), 2);
        QVERIFY(!grid.allChecked());
    }

    // The details button: a release inside it opens the row, whatever was pressed; a press is left
    // to the view; the pointer over it, and only over it, gives the hover look.
    void detailButtonOpensOnRelease_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("state");
        const QPoint inside(32, 14);
        const QPoint outside(3, 14);
        QTest::newRow("press inside") << int(QEvent::MouseButtonPress) << inside << 3 << false << false << 1;
        QTest::newRow("release inside")
            << int(QEvent::MouseButtonRelease) << inside << 3 << true << true << -1;
        QTest::newRow("release outside")
            << int(QEvent::MouseButtonRelease) << outside << 3 << true << false << -1;
        QTest::newRow("move inside") << int(QEvent::MouseMove) << inside << 3 << true << false << 0;
        QTest::newRow("move off the button") << int(QEvent::MouseMove) << outside << 3 << true << false << -1;
        QTest::newRow("release in a day cell")
            << int(QEvent::MouseButtonRelease) << inside << 4 << false << false << -1;
    }
    void detailButtonOpensOnRelease()
    {
        QFETCH(int, type);
        QFETCH(QPoint, at);
        QFETCH(int, column);
        QFETCH(bool, consumed);
        QFETCH(bool, opens);
        QFETCH(int, state);
        QStandardItemModel model(3, 8);
        KXAttendanceTableDelegate delegate;
        QSignalSpy open(&delegate, &KXAttendanceTableDelegate::openDetail);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 64, 28);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(QEvent::Type(type), at, button,
                          button == Qt::NoButton ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCOMPARE(delegate.editorEvent(&event, &model, option, model.index(2, column)), consumed);
        QCOMPARE(open.count(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(open.first().first().toInt(), 2);
        QCOMPARE(delegate.mouseState(), state);
    }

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
        m_page.reset(new KXAttendance(kxtest::appContext(nullptr, m_world->tree.get())));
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
        QCOMPARE(page.findChild<KXFaceDevBtn *>("m_pWidDevName")->text(), QStringLiteral("Office AI"));
        QCOMPARE(page.findChild<QLabel *>("m_pLabSimilarity")->text(), textById(Text::Similarity_796));
        QCOMPARE(page.findChild<QLabel *>("m_pLabPercent")->text(), QStringLiteral("%"));
        QCOMPARE(page.findChild<QLabel *>("On_Duty_Time")->text(), textById(Text::OnDuty));
        QCOMPARE(page.findChild<QLabel *>("Off_Duty_Time")->text(), textById(Text::OffDuty));
        // Groups or single persons: the pages' combo box, two plain items.
        auto *mode = page.findChild<KXXPComboBox *>("m_pComBoxGroup");
        QVERIFY(mode);
        QVERIFY(mode->minimumWidth() >= 90 && mode->minimumHeight() >= 25);
        QCOMPARE(mode->count(), 2);
        QCOMPARE(mode->itemText(0), QStringLiteral("Face group"));
        QCOMPARE(mode->itemText(1), QStringLiteral("Person"));
        for (int i = 0; i < 2; ++i)
            QVERIFY(mode->itemIcon(i).isNull() && !mode->itemData(i).isValid());
        // The legend names the table's four marks, each beside a picture at least 50 x 50.
        QStringList legend;
        for (const char *name : {"Normal", "Late", "LeaveEarly", "Absence"}) {
            auto *icon = page.findChild<QLabel *>(QStringLiteral("MyIcon") + QLatin1String(name));
            QVERIFY2(icon && icon->isVisible(), name);
            QVERIFY(icon->width() >= 50 && icon->height() >= 50);
            legend << page.findChild<QLabel *>(QStringLiteral("m_pLab") + QLatin1String(name))->text();
        }
        QCOMPARE(legend, (QStringList{"Normal", "Late", "Leave early", "Absence"}));
        QVERIFY(!page.findChild<QLabel *>("legendIcon"));
        // The options open at the left edge of the result side, their bottom level with the button's.
        auto *timeButton = page.findChild<QAbstractButton *>("m_pBtnPopUpTime");
        QTest::mouseClick(timeButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page.options()->isVisible(), 10000);
        QCOMPARE(page.options()->geometry().left(),
                 page.findChild<QFrame *>("frame_2")->mapToGlobal(QPoint(0, 0)).x());
        QCOMPARE(page.options()->geometry().bottom(),
                 timeButton->mapToGlobal(QPoint(0, timeButton->height())).y() - 1);
        page.options()->hide();
        // The filter box's magnifier filters the tree; Return does not.
        auto *filter = page.findChild<QLineEdit *>("m_FilterEdit");
        QCOMPARE(filter->actions().size(), 1);
        QVERIFY(!filter->actions().first()->icon().isNull());
        QVERIFY(qobject_cast<KxTreeView *>(page.treeView()));
        const int treeRows = allRows(page.treeView()->model());
        QVERIFY(treeRows > 1);
        filter->setText(QStringLiteral("no such name"));
        QTest::keyClick(filter, Qt::Key_Return);
        QCOMPARE(allRows(page.treeView()->model()), treeRows);
        filter->actions().first()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(allRows(page.treeView()->model()) < treeRows, 10000);
        filter->clear();
        filter->actions().first()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(allRows(page.treeView()->model()), treeRows, 10000);
        // The chooser shows its picture, no placeholder text.
        auto *chooser = page.findChild<QPushButton *>("m_pBtnSelGroup");
        QVERIFY(chooser->text().isEmpty() && !chooser->icon().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(m_world->device->faceGroupsLoaded, 20000);

        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
        QListWidget *groups = page.groupList();
        QTRY_VERIFY_WITH_TIMEOUT(groups->isVisible(), 10000);
        // "All", Staff and Visitors: strangers are nobody's attendance.
        QCOMPARE(groups->count(), 3);
        QCOMPARE(groups->item(2)->text(), QStringLiteral("Visitors"));
        // A group added on the device shows after the refresh button, unticked, and the list says so.
        QVERIFY(kxsim::WorldControl::instance().modifyDevice(QStringLiteral("nvr-att"), [](kxsim::Device &d) {
            kxsim::FaceGroup guests;
            guests.id = 3;
            guests.name = QStringLiteral("Guests");
            d.faces.groups.append(guests);
        }));
        groups->item(2)->setCheckState(Qt::Checked);
        QTest::mouseClick(page.groupRefreshButton(), Qt::LeftButton);
        QCOMPARE(page.groupStatusLabel()->text(), QStringLiteral("Refreshing the groups..."));
        QTRY_COMPARE_WITH_TIMEOUT(page.groupStatusLabel()->text(),
                                  QStringLiteral("The groups are refreshed."), 20000);
        QCOMPARE(groups->count(), 4);
        QCOMPARE(groups->item(3)->text(), QStringLiteral("Guests"));
        for (int r = 0; r < groups->count(); ++r)
            QCOMPARE(groups->item(r)->checkState(), Qt::Unchecked);
        // Shown in its pop-up (which another window on a shared display may close meanwhile).
        QVERIFY(page.groupStatusLabel()->isVisibleTo(page.groupStatusLabel()->window()));
        // Taken away on the device, the group leaves the list at the next refresh.
        QVERIFY(kxsim::WorldControl::instance().modifyDevice(
            QStringLiteral("nvr-att"), [](kxsim::Device &d) { d.faces.groups.removeLast(); }));
        QTest::mouseClick(page.groupRefreshButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(groups->count(), 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(page.groupStatusLabel()->text(),
                                  QStringLiteral("The groups are refreshed."), 20000);
        // The next opening starts without the old message.
        groups->parentWidget()->hide();
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(groups->isVisible(), 10000);
        QVERIFY(page.groupStatusLabel()->text().isEmpty());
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
        // One tile unticked: the select-all box shows some; its click ticks them all again.
        QTest::mouseClick(page.cards()->card(5)->pictureWidget(), Qt::LeftButton);
        QCOMPARE(checkAll->checkState(), Qt::PartiallyChecked);
        QTest::mouseClick(checkAll, Qt::LeftButton);
        QCOMPARE(checkAll->checkState(), Qt::Checked);
        QVERIFY(page.cards()->cardBox(5)->isChecked());
        QVERIFY(page.findChild<QAbstractButton *>("m_pBtnDeleteSel")->isEnabled());

        // A range of more than 31 days is refused before anything is sent.
        page.options()->setRange(kToday.addDays(-40), kToday);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(),
                 QStringLiteral(
                     "The date range is not valid: choose at most 31 days, the end not before the start."));
        QVERIFY(!page.isSearching());

        // A device chosen leaves the table without its grid until a search fills it.
        QTableView *table = page.tableView();
        QVERIFY(!table->showGrid());
        QVERIFY(table->alternatingRowColors());
        QCOMPARE(table->focusPolicy(), Qt::NoFocus);
        page.options()->setRange(kToday.addDays(-30), kToday);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(page.isSearching());
        QVERIFY(table->showGrid());
        // While the search runs the searched persons stay: paging and a second search do nothing.
        auto *next = page.findChild<QAbstractButton *>("m_pBtnNext");
        QVERIFY(next && next->isVisible());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(page.findChild<QLineEdit *>("m_pLinePage")->text(), QStringLiteral("1"));
        const QJsonObject searchSent = page.lastSearchRequest();
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(page.lastSearchRequest(), searchSent);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 60000);
        QCOMPARE(page.cards()->cardCount(), 6);
        QVERIFY(page.cards()->cardBox(5)->isChecked());

        const QJsonObject data = page.lastSearchRequest().value("data").toObject();
        QCOMPARE(data.value("StartTime").toString(),
                 kToday.addDays(-30).toString("yyyy-MM-dd") + " 00:00:00");
        QCOMPARE(data.value("EndTime").toString(), kToday.toString("yyyy-MM-dd") + " 23:59:59");
        QCOMPARE(data.value("Chn").toArray(), (QJsonArray{0, 1}));
        QCOMPARE(data.value("count").toInt(), 6);
        QCOMPARE(data.value("Similarity").toInt(), 70);

        QCOMPARE(table->model()->rowCount(), 6);
        QCOMPARE(table->model()->columnCount(), 31 + 7);
        // Every date header fits its column.
        QFont bold = table->horizontalHeader()->font();
        bold.setBold(true);
        QVERIFY(table->columnWidth(3) >= 50);
        QVERIFY(QFontMetrics(bold).horizontalAdvance(
                    table->model()->headerData(3, Qt::Horizontal).toString()) < table->columnWidth(3) - 4);
        for (int c = 4; c < 4 + 31; ++c)
            QVERIFY(QFontMetrics(bold).horizontalAdvance(
                        table->model()->headerData(c, Qt::Horizontal).toString()) <
                    table->columnWidth(c) - 4);
        // The persons' 64-bit ids found their snapshots: every state the world made is shown.
        QCOMPARE(statusesShown(table), (QSet<int>{Normal, Late, LeaveEarly, LateAndLeaveEarly, Absence}));
        // A day both late and left early shows both marks side by side: leaving early left, late right.
        QModelIndex both;
        for (int r = 0; r < table->model()->rowCount() && !both.isValid(); ++r)
            for (int c = 4; c < 4 + 31 && !both.isValid(); ++c)
                if (table->model()->index(r, c).data(KXAttendanceTableModel::DayStatusRole).toInt() ==
                    LateAndLeaveEarly)
                    both = table->model()->index(r, c);
        QVERIFY(both.isValid());
        table->scrollTo(both);
        const QRect cell = table->visualRect(both);
        const QImage shot = table->viewport()->grab().toImage();
        // Each icon's ring, below its sign, 10 pixels either side of the cell's middle.
        const QPoint ring = KXAttendanceTableDelegate::buttonRect(cell).center() + QPoint(0, 8);
        QCOMPARE(shot.pixelColor(ring - QPoint(10, 0)), KXAttendanceTableDelegate::statusColor(LeaveEarly));
        QCOMPARE(shot.pixelColor(ring + QPoint(10, 0)), KXAttendanceTableDelegate::statusColor(Late));
        table->scrollTo(table->model()->index(0, 0));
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
        QCOMPARE(page.chart()->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!line->records(kToday.addDays(-1)).isEmpty() ||
                !line->records(kToday.addDays(-2)).isEmpty() || !line->records(kToday.addDays(-3)).isEmpty());
        // The screenshot in the client's own skin, which also gives the legend its pictures.
        // (The main window's page stack gives the skin's dark ground; the page here has none.)
        const QString plainSheet = qApp->styleSheet();
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        const QPalette plainPalette = page.palette();
        QPalette ground = plainPalette;
        ground.setColor(QPalette::Window, QColor(0x2b, 0x2e, 0x32));
        page.setPalette(ground);
        page.setAutoFillBackground(true);
        attendancetest::saveShot(&page, "attendance-month.png");
        page.setAutoFillBackground(false);
        page.setPalette(plainPalette);
        qApp->setStyleSheet(plainSheet);
        darkSkinApplied() = false;
    }

    // A device that refuses a request of the search outright ("status": "fail") ends it at once
    // with its notice; a failure of another page's request leaves a running search alone.
    void aRefusedSearchSaysSo_data()
    {
        QTest::addColumn<int>("refused");
        QTest::newRow("the search") << 1;
        QTest::newRow("the first batch of snapshots") << 2;
    }
    void aRefusedSearchSaysSo()
    {
        QFETCH(int, refused);
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QVERIFY(!page.isSearching());
        if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
            popup->setContent(QString(), 0);
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        // The refusal of a request that is not the page's reaches the device item only.
        emit m_world->device->AttendanceSearchFail(
            QJsonObject{{"msgType", "AI_addFaces"},
                        {"status", "fail"},
                        {"data", QJsonObject{{"MsgId", "Face_Config_ZIV"}}}});
        QVERIFY(attendancetest::noticeText().isEmpty());
        // The search is the next face request, the first batch of snapshots the one after.
        wc.failNext(kxsim::Call::FaceParam, refused);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 50000);
        // Well before the page would give up waiting (60 s).
        QVERIFY2(clock.elapsed() < 50000, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(attendancetest::noticeText(), textById(Text::TheMonthSearchCouldNotBe),
                                  10000);
        QVERIFY(page.findChild<QPushButton *>("m_pBtnSearch")->isEnabled());
        wc.clearFailures();

        // Searched again, the month is back for the tests that follow, with the third person's days.
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 60000);
        QTableView *table = page.tableView();
        QCOMPARE(table->model()->rowCount(), 6);
        QVERIFY(!table->isColumnHidden(4 + 30));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(2, 1)).center());
        QTRY_COMPARE_WITH_TIMEOUT(page.chart()->timeLine()->personId(), kFirstFaceId + 2, 10000);
    }

    // The day time line: zoomed and moved by its buttons, the axis following; a press on a date's
    // line picks the date and the release over an appearance plays it from the time under the
    // mouse, for a user with the playback right only.
    void playsASnapshotsRecording()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        KXAttendanceScroll *chart = page.chart();
        KXAttendanceTimeLine *line = chart->timeLine();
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
        // The whole day in twelve divisions of two hours, the duty times labelled on their lines.
        QCOMPARE(chart->axisLabels().first(), QStringLiteral("00:00"));
        QCOMPARE(chart->axisLabels().at(6), QStringLiteral("12:00"));
        line->repaint();
        QVERIFY(line->onDutyMark().x() > 0 && line->offDutyMark().x() > line->onDutyMark().x());
        // Before any zoom the earlier and later buttons have nowhere to go.
        QTest::mouseClick(chart->laterButton(), Qt::LeftButton);
        QCOMPARE(line->viewStart(), QTime(0, 0));
        // Two steps finer: six hours of half-hour divisions; later moves half an hour on.
        QTest::mouseClick(chart->zoomFinerButton(), Qt::LeftButton);
        QTest::mouseClick(chart->zoomFinerButton(), Qt::LeftButton);
        QCOMPARE(line->zoomLevel(), 2);
        QCOMPARE(chart->axisLabels().last(), QStringLiteral("06:00"));
        for (int i = 0; i < 15; ++i)
            QTest::mouseClick(chart->laterButton(), Qt::LeftButton);
        QCOMPARE(line->viewStart(), QTime(7, 30));
        QCOMPARE(chart->axisLabels().first(), QStringLiteral("07:30"));
        QCOMPARE(chart->axisLabels().at(2), QStringLiteral("08:30"));
        QTest::mouseClick(chart->earlierButton(), Qt::LeftButton);
        QCOMPARE(line->viewStart(), QTime(7, 0));
        // The on-duty line stands where its label says: 08:30 at three divisions.
        line->repaint();
        QCOMPARE(line->onDutyMark().x(), KXAttendanceTimeLine::kLabelWidth + 3 * line->divisionWidth());
        attendancetest::saveShot(chart, "attendance-day-timeline-zoomed.png");
        // Back to the whole day.
        QTest::mouseClick(chart->zoomCoarserButton(), Qt::LeftButton);
        QTest::mouseClick(chart->zoomCoarserButton(), Qt::LeftButton);
        QCOMPARE(line->zoomLevel(), 0);
        QCOMPARE(chart->axisLabels().first(), QStringLiteral("00:00"));

        const QRect bar = line->markRect(day, record);
        QVERIFY(!bar.isEmpty());
        chart->scrollArea()->ensureVisible(0, bar.center().y());
        attendancetest::saveShot(chart, "attendance-day-timeline.png");
        // The bar is red when the whole appearance lies inside the duty hours, else green.
        const bool inside = record.startTime >= m_page->chart()->timeLine()->onDutyTime() &&
                            record.endTime <= m_page->chart()->timeLine()->offDutyTime();
        const QColor shown = line->grab().toImage().pixelColor(bar.center());
        QVERIFY2(inside ? shown.red() > 150 && shown.green() < 100 : shown.green() > 120 && shown.red() < 100,
                 qPrintable(shown.name()));

        // A press on the date's line, released over the bar: the appearance plays from that time.
        QList<KXAttendanceObj::HumanType> played;
        QMetaObject::Connection spy =
            connect(line, &KXAttendanceTimeLine::readyPlay, this,
                    [&played](const KXAttendanceObj::HumanType &h) { played << h; });
        // Just left of the bar's start: the time lies a little before the appearance began.
        const QPoint at(bar.left() - 1, bar.top() + 5);
        // Without a logged-in user's right nothing plays.
        KXCurUserRight::setCurrentUser(nullptr);
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        QVERIFY(line->dateSelected());
        QCOMPARE(line->selectedDate(), day);
        QCOMPARE(played.size(), 1);
        QCOMPARE(played.first().startDateTime.date(), day);
        QVERIFY(qAbs(played.first().startDateTime.secsTo(record.startDateTime)) <= 2 * 60 * 2);
        QCOMPARE(played.first().endDateTime, record.endDateTime);
        QCOMPARE(attendancetest::noticeText(),
                 QStringLiteral("You do not have the playback right for this channel."));
        KXFacePlaybackWidget *player = page.player();
        QVERIFY(!player->isPlaying() && !player->isSearching());

        m_world->logInAsAdmin();
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        // The small player beside the time lines plays it, from the clicked time to the appearance's end.
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 30000);
        QVERIFY(player->isVisible());
        QVERIFY(!page.playerWindow());
        QCOMPARE(player->m_attendStartTime.time(), played.last().startDateTime.time());
        QCOMPARE(player->m_attendEndTime.time(), record.endDateTime.time());
        // While it plays, neither a search nor another person's time lines start.
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Stop the playback first."));
        QVERIFY(!page.isSearching());
        QTableView *table = page.tableView();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 1)).center());
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Stop the playback first."));
        QCOMPARE(line->personId(), kFirstFaceId + 2);
        // The picture of the page shows the recording, once its first pictures are there.
        (void)QTest::qWaitFor(
            [player] {
                const QImage shown = kxtest::windowPixels(player->videoSurface());
                return !shown.isNull() && shown.pixel(shown.width() / 2, shown.height() / 4) != qRgb(0, 0, 0);
            },
            10000);
        attendancetest::saveShot(&page, "attendance-playing.png");
        // The small player gets a few seconds into the span, so that where it stands differs from
        // the span's start.
        const QDateTime spanStart = player->m_attendStartTime;
        QDateTime standsAt;
        QVERIFY(QTest::qWaitFor(
            [&] {
                char buffer[64] = {};
                if (m_world->device->device()->getPlayedTimeText(player->session(), buffer, 64) < 0)
                    return false;
                standsAt =
                    QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                return standsAt.isValid() && spanStart.time().secsTo(standsAt.time()) >= 4;
            },
            30000));
        // Its full-screen button opens the record window on the whole span, goes to where the small
        // player stood, and stops the small one.
        QTest::mouseClick(player->fullScreenButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page.playerWindow() && page.playerWindow()->isVisible(), 30000);
        QVERIFY(!player->isPlaying());
        QCOMPARE(page.playerWindow()->windowTitle(), textById(Text::Playback));
        auto *large = page.playerWindow()->findChild<Widget_Playback_Fisheye *>("m_pFullScreenPlayer");
        QVERIFY(large);
        QCOMPARE(large->size(), QSize(1027, 768));
        // The record window's own control bar, one-row time line and volume.
        for (const char *name : {"playBtn", "stopBtn", "slowBtn", "fastBtn", "captureBtn", "soundBtn"})
            QVERIFY2(large->button(name) && large->button(name)->isVisible(), name);
        QVERIFY(large->timeLine()->isVisible());
        QVERIFY(large->findChild<KxVolumeWidget *>());
        QTRY_VERIFY_WITH_TIMEOUT(large->pane()->isPlaying(), 30000);
        // The screen shows the recording move in it (the X server's pixels of the window).
        QVERIFY(attendancetest::videoMovesOnScreen(large->pane()->videoSurface()));
        // The whole span was searched: the recording is there from the span's start on.
        QVERIFY(large->timeLine()->hasRecordAt(0, spanStart.time().addSecs(1)));
        // And it plays from where the small player stood, not from the span's start.
        const QTime pointer = large->timeLine()->pointerTime(0);
        QVERIFY2(standsAt.time().secsTo(pointer) >= -1 && standsAt.time().secsTo(pointer) < 120,
                 qPrintable(pointer.toString() + " / " + standsAt.time().toString()));
        attendancetest::saveShot(page.playerWindow(), "attendance-record-window.png");
        page.playerWindow()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page.playerWindow(), 10000);
        // The right taken away: neither the small player's own Play nor the full-screen button
        // starts the last span again.
        KXCurUserRight::setCurrentUser(nullptr);
        player->OnPlayBtnClick();
        QVERIFY(!player->isSearching() && !player->isPlaying());
        QCOMPARE(attendancetest::noticeText(),
                 QStringLiteral("You do not have the playback right for this channel."));
        QTest::mouseClick(player->fullScreenButton(), Qt::LeftButton);
        QVERIFY(!page.playerWindow());
        m_world->logInAsAdmin();
        // A press between two dates' lines picks none, and a release then plays nothing.
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(at.x(), line->rowTop(0) + 16));
        QVERIFY(!line->dateSelected());
        QCOMPARE(played.size(), 2);
        disconnect(spy);
    }

    // A snapshot of a channel the device tree no longer holds still plays in the small player, its
    // right judged by its device and number; without the right the person is told why nothing
    // plays. The record window, which searches by the tree's channel, says why it does not open.
    void playsAChannelTheTreeDoesNotHold_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("deviceGrants");
        QTest::addColumn<bool>("plays");
        QTest::addColumn<QString>("notice");
        const QString refused = QStringLiteral("You do not have the playback right for this channel.");
        QTest::newRow("the device grants it")
            << true << true << true
            << QStringLiteral(
                   "This channel is no longer in the device list; its recording cannot be opened full "
                   "screen.");
        QTest::newRow("the device does not grant it") << true << false << false << refused;
        QTest::newRow("nobody logged in") << false << true << false << refused;
    }
    void playsAChannelTheTreeDoesNotHold()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, deviceGrants);
        QFETCH(bool, plays);
        QFETCH(QString, notice);
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        KXFacePlaybackWidget *player = page.player();
        if (player->isPlaying() || player->isSearching())
            player->OnStopBtnClick();
        if (loggedIn)
            m_world->logInAsAdmin();
        else
            KXCurUserRight::setCurrentUser(nullptr);
        // Channel 3: not in the tree, as a channel removed since the search; the device's login
        // answer says whether its account may play it back.
        const int gone = 3;
        DeviceIteminfo *device = m_world->device;
        const QJsonObject loginInfo = device->loginInfo;
        device->loginInfo.insert(QStringLiteral("UserPlayBack"), 1);
        device->loginInfo.insert(QStringLiteral("PlayBackChannel"), deviceGrants ? 0xf : 0x3);
        auto restore = qScopeGuard([this, player, device, loginInfo] {
            if (player->isPlaying() || player->isSearching())
                player->OnStopBtnClick();
            device->loginInfo = loginInfo;
            m_world->logInAsAdmin();
        });
        QVERIFY(page.treeView()->model());
        const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
        QCOMPARE(page.playRecord(gone, start, start.addSecs(60)), plays);
        // Refused: the small player is left alone. Allowed: it was handed the span (the device
        // itself then answers whether it holds a recording there).
        if (!plays)
            QVERIFY(!player->isPlaying() && !player->isSearching());
        if (plays) {
            QCOMPARE(player->m_attendStartTime, start);
            page.OnFullScreenRsp();
            QVERIFY(!page.playerWindow());
        }
        QCOMPARE(attendancetest::noticeText(), notice);
    }

    // The details button opens the person's information, then the duty page: each day shows only its
    // own appearances, stepped through by the previous and next buttons or chosen by date.
    void showsTheDetails()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QTableView *table = page.tableView();
        const QRect button =
            KXAttendanceTableDelegate::buttonRect(table->visualRect(table->model()->index(2, 3)));
        bool checked = false;
        kxtest::whenModal<KXAttendanceDetail>([&checked](KXAttendanceDetail *detail) {
            if (!detail)
                return;
            // Closed whatever the checks find, so that a failure does not leave the dialog open.
            auto close = qScopeGuard([detail] { qobject_cast<Dialog_Base *>(detail->window())->reject(); });
            // The information page first: the person's library fields and head picture.
            QCOMPARE(detail->pages()->currentIndex(), 0);
            QCOMPARE(detail->field("m_pLineName")->text(), QStringLiteral("Clara Berg 3"));
            QCOMPARE(detail->field("m_pLineGroup")->text(), QStringLiteral("Staff"));
            QCOMPARE(detail->field("m_pLineAge")->text(), QStringLiteral("22"));
            QCOMPARE(detail->field("m_pLineSex")->text(), QStringLiteral("Male"));
            QCOMPARE(detail->field("m_pLineIDCode")->text(), QStringLiteral("4100002"));
            QVERIFY(detail->facePicture()->hasPicture());
            attendancetest::saveShot(detail->window(), "attendance-detail-info.png");

            QTest::mouseClick(detail->dutyTab(), Qt::LeftButton);
            QCOMPARE(detail->pages()->currentIndex(), 1);
            // The first day: previous goes nowhere.
            QCOMPARE(detail->dayIndex(), 0);
            QTest::mouseClick(detail->prevDayButton(), Qt::LeftButton);
            QCOMPARE(detail->dayIndex(), 0);
            // Forward to the first day with two appearances or more.
            const int last = int(attendanceTableModel()->dates().size()) - 1;
            while (detail->table()->rowCount() < 2 && detail->dayIndex() < last)
                QTest::mouseClick(detail->nextDayButton(), Qt::LeftButton);
            QVERIFY(detail->table()->rowCount() >= 2);
            QCOMPARE(detail->dateEdit()->date(), detail->shownDate());
            QVERIFY(!detail->onTimeField()->text().isEmpty());
            QVERIFY(!detail->offTimeField()->text().isEmpty());
            QVERIFY(detail->onPicture()->hasPicture());
            QVERIFY(detail->offPicture()->hasPicture());
            const int onState = KXAttendanceDetail::iconState(detail->onStateIcon());
            QVERIFY(onState == Normal || onState == Late);
            QCOMPARE(detail->onStateField()->text(),
                     onState == Late ? QStringLiteral("Late") : QStringLiteral("Normal"));
            // The arrival is the time of the first row.
            QCOMPARE(detail->table()->item(0, KXAttendanceDetail::StartColumn)->text().right(8),
                     detail->onTimeField()->text());
            QCOMPARE(detail->table()->item(0, KXAttendanceDetail::ChannelColumn)->text().isEmpty(), false);
            // Ticking every row ticks the header box; unticking one leaves it partly ticked; a click
            // on a partly ticked box ticks all.
            QTableWidget *rows = detail->table();
            for (int r = 0; r < rows->rowCount(); ++r)
                rows->item(r, KXAttendanceDetail::TickColumn)->setCheckState(Qt::Checked);
            QCOMPARE(detail->headerCheckBox()->checkState(), Qt::Checked);
            rows->item(0, KXAttendanceDetail::TickColumn)->setCheckState(Qt::Unchecked);
            QCOMPARE(detail->headerCheckBox()->checkState(), Qt::PartiallyChecked);
            QTest::mouseClick(detail->headerCheckBox(), Qt::LeftButton);
            QCOMPARE(detail->tickedRows().size(), rows->rowCount());
            QTest::mouseClick(detail->headerCheckBox(), Qt::LeftButton);
            QCOMPARE(detail->tickedRows().size(), 0);
            // Every header and time of the day's table is read whole.
            QHeaderView *header = rows->horizontalHeader();
            for (int c : {KXAttendanceDetail::StartColumn, KXAttendanceDetail::EndColumn})
                QVERIFY(header->sectionSize(c) >
                        rows->fontMetrics().horizontalAdvance(rows->item(0, c)->text()) + 8);
            for (int c = 1; c < rows->columnCount(); ++c) {
                const QString text = rows->horizontalHeaderItem(c)->text();
                QVERIFY2(header->sectionSize(c) > header->fontMetrics().horizontalAdvance(text) + 8,
                         qPrintable(text));
            }
            attendancetest::saveShot(detail->window(), "attendance-detail.png");

            // A day without appearances: no time or picture left from the day before.
            const QDate shown = detail->shownDate();
            for (int i = 0; i <= last; ++i) {
                detail->dateEdit()->setDate(attendanceTableModel()->dates().at(i));
                if (detail->table()->rowCount() == 0)
                    break;
            }
            QCOMPARE(detail->table()->rowCount(), 0);
            QCOMPARE(detail->onTimeField()->text(), QString());
            QCOMPARE(detail->offTimeField()->text(), QString());
            QVERIFY(!detail->onPicture()->hasPicture());
            const bool rest = attendanceTableModel()->restDays().contains(detail->shownDate().dayOfWeek());
            QCOMPARE(detail->onStateField()->text(),
                     rest ? QStringLiteral("Normal") : QStringLiteral("Absence"));
            QCOMPARE(KXAttendanceDetail::iconState(detail->offStateIcon()),
                     rest ? int(Normal) : int(Absence));
            // A date outside the search is refused and the day stays.
            const QDate before = detail->shownDate();
            detail->dateEdit()->setDate(attendanceTableModel()->dates().first().addDays(-3));
            QCOMPARE(
                attendancetest::noticeText(),
                QStringLiteral(
                    "The date range is not valid: choose at most 31 days, the end not before the start."));
            QCOMPARE(detail->shownDate(), before);
            QCOMPARE(detail->dateEdit()->date(), before);
            Q_UNUSED(shown);
            checked = true;
        });
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
        QVERIFY(checked);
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

    // The refresh takes the duty times; with a person's days shown an off-duty time before the
    // on-duty time is refused with its own message and the time line keeps its marks.
    void refreshesTheDutyTimes_data()
    {
        QTest::addColumn<QTime>("on");
        QTest::addColumn<QTime>("off");
        QTest::addColumn<bool>("taken");
        QTest::newRow("equal") << QTime(9, 0) << QTime(9, 0) << true;
        QTest::newRow("off before on") << QTime(17, 30) << QTime(8, 30) << false;
        QTest::newRow("usual") << QTime(8, 30) << QTime(17, 30) << true;
    }
    void refreshesTheDutyTimes()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QFETCH(QTime, on);
        QFETCH(QTime, off);
        QFETCH(bool, taken);
        KXAttendanceTimeLine *line = page.chart()->timeLine();
        QVERIFY(!line->isEmpty());
        const QTime onBefore = line->onDutyTime();
        const QTime offBefore = line->offDutyTime();
        page.findChild<QTimeEdit *>("OnTime")->setTime(on);
        page.findChild<QTimeEdit *>("OffTime")->setTime(off);
        if (QWidget *shown = Model_MsgHelper::instance()->popup())
            shown->hide();
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnRefresh"), Qt::LeftButton);
        QCOMPARE(attendanceTableModel()->onDutyTime(), on);
        QCOMPARE(attendanceTableModel()->offDutyTime(), off);
        const QString refused = QStringLiteral("The end time is earlier than the start time.");
        if (taken) {
            QWidget *shown = Model_MsgHelper::instance()->popup();
            QVERIFY(!shown || !shown->isVisible() || attendancetest::noticeText() != refused);
            QCOMPARE(line->onDutyTime(), on);
            QCOMPARE(line->offDutyTime(), off);
        } else {
            QCOMPARE(attendancetest::noticeText(), refused);
            QCOMPARE(line->onDutyTime(), onBefore);
            QCOMPARE(line->offDutyTime(), offBefore);
        }
    }

    // A search judges by the duty times the refresh button took last: a time changed in the boxes
    // without a refresh does not count yet.
    void searchesWithTheRefreshedDutyTimes()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        if (page.isPlaying())
            page.player()->OnStopBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isPlaying(), 10000);
        auto *onTime = page.findChild<QTimeEdit *>("OnTime");
        auto *offTime = page.findChild<QTimeEdit *>("OffTime");
        auto *search = page.findChild<QPushButton *>("m_pBtnSearch");
        QVERIFY(page.cards()->checkedCount() > 0);
        auto leftEarly = [&page] {
            int n = 0;
            QAbstractItemModel *m = page.tableView()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 4; c < 4 + int(attendanceTableModel()->dates().size()); ++c) {
                    const int status = m->index(r, c).data(KXAttendanceTableModel::DayStatusRole).toInt();
                    n += status == LeaveEarly || status == LateAndLeaveEarly;
                }
            return n;
        };
        auto searchOnce = [&] {
            QTest::mouseClick(search, Qt::LeftButton);
            QVERIFY(page.isSearching());
            QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 60000);
        };
        // The month up to today: the world's twelve days lie in it, with working days whatever the
        // day (a range of the last three days holds none on a Monday).
        page.options()->setRange(kToday.addDays(-30), kToday);
        onTime->setTime(QTime(8, 30));
        offTime->setTime(QTime(17, 30));
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnRefresh"), Qt::LeftButton);
        searchOnce();
        const int usual = leftEarly();
        QCOMPARE(attendanceTableModel()->offDutyTime(), QTime(17, 30));

        // Changed in the box only: the search keeps 17:30.
        offTime->setTime(QTime(23, 0));
        searchOnce();
        QCOMPARE(attendanceTableModel()->offDutyTime(), QTime(17, 30));
        QCOMPARE(leftEarly(), usual);

        // Refreshed: from now on 23:00, and everybody who was seen left before it.
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnRefresh"), Qt::LeftButton);
        searchOnce();
        QCOMPARE(attendanceTableModel()->offDutyTime(), QTime(23, 0));
        QVERIFY2(leftEarly() > usual, qPrintable(QStringLiteral("%1 %2").arg(leftEarly()).arg(usual)));

        offTime->setTime(QTime(17, 30));
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnRefresh"), Qt::LeftButton);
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
            bool titled = false;
            for (QLabel *l : picker->window()->findChildren<QLabel *>())
                titled = titled || l->text() == QLatin1String("Choose persons");
            QVERIFY(titled);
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
        // The picked records themselves: shown at once, the device is not asked for them.
        QCOMPARE(page.cards()->cardCount(), 2);
        QVERIFY(page.isPersonMode());
        QVERIFY(!page.isWaiting());
        const int groupRows = page.groupList()->count();
        QVERIFY(groupRows > 0);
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

        // A ticked card deleted leaves the choice and the results; the other card stays.
        auto *remove = page.findChild<QAbstractButton *>("m_pBtnDeleteSel");
        QVERIFY(!remove->isEnabled());
        const qint64 gone = page.cards()->collectFaces(false).at(0).value("Id").toVariant().toLongLong();
        const bool inTable = attendanceTableModel()->attendance(gone) != nullptr;
        const int rows = page.tableView()->model()->rowCount();
        // A press on the tile's picture ticks it as its box does.
        QLabel *picture = page.cards()->card(0)->findChildren<QLabel *>().value(0);
        QVERIFY(picture);
        QTest::mouseClick(picture, Qt::LeftButton);
        QVERIFY(page.cards()->cardBox(0)->isChecked());
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page.cards()->cardCount(), 1, 20000);
        QCOMPARE(page.cards()->collectFaces(false).at(0).value("Name").toString(), picked.at(1));
        QCOMPARE(page.tableView()->model()->rowCount(), rows - (inTable ? 1 : 0));
        QVERIFY(!attendanceTableModel()->attendance(gone));
        QCOMPARE(page.findChild<QLabel *>("m_pLabPage")->text(), QStringLiteral("/1"));
        // The last one too: no cards, no pager.
        QTest::mouseClick(page.cards()->cardBox(0), Qt::LeftButton);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(page.cards()->cardCount(), 0);
        QVERIFY(page.findChild<QLabel *>("m_pLabPage")->isHidden());
        // Persons picked one by one leave the group list and its ticks as they were.
        QCOMPARE(page.groupList()->count(), groupRows);
        page.findChild<QComboBox *>("m_pComBoxGroup")->setCurrentIndex(0);
    }

    // A device without face groups: the group list is refused (1296), the person picker is not.
    void choosesByModeWithoutGroups_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pickerOpens");
        QTest::addColumn<QString>("notice");
        QTest::newRow("group") << 0 << false << QStringLiteral("The device has no face service.");
        QTest::newRow("person") << 1 << true << QString();
    }
    void choosesByModeWithoutGroups()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QFETCH(int, mode);
        QFETCH(bool, pickerOpens);
        QFETCH(QString, notice);
        DeviceIteminfo *device = page.currentDevice();
        QVERIFY(device);
        const auto groups = device->faceGroups;
        auto restore = qScopeGuard([device, groups] { device->faceGroups = groups; });
        device->faceGroups.clear();
        page.groupPopup()->hide();
        page.findChild<QComboBox *>("m_pComBoxGroup")->setCurrentIndex(mode);
        bool opened = false;
        kxtest::whenModal<SelAttendancePicDialog>([&opened](SelAttendancePicDialog *picker) {
            if (!picker)
                return;
            opened = true;
            QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
        QCOMPARE(opened, pickerOpens);
        if (!notice.isEmpty())
            QCOMPARE(attendancetest::noticeText(), notice);
        QVERIFY(!page.groupPopup()->isVisible());
        page.findChild<QComboBox *>("m_pComBoxGroup")->setCurrentIndex(0);
    }

    // An open pop-up stays at the result frame's left edge when the page's columns change under it
    // (a channel name that arrives widens the tree's column).
    void popupsFollowTheResultsEdge_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("group list") << QStringLiteral("m_pBtnSelGroup");
        QTest::newRow("options") << QStringLiteral("m_pBtnPopUpTime");
    }
    void popupsFollowTheResultsEdge()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QFETCH(QString, button);
        QTRY_VERIFY_WITH_TIMEOUT(m_world->device->faceGroupsLoaded, 20000);
        QWidget *popup = button == QLatin1String("m_pBtnSelGroup") ? page.groupPopup()
                                                                   : static_cast<QWidget *>(page.options());
        QWidget *choice = page.findChild<QWidget *>(QStringLiteral("frame_3"));
        QWidget *results = page.findChild<QWidget *>(QStringLiteral("frame_2"));
        QVERIFY(choice && results);
        QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 10000);
        QCOMPARE(popup->x(), results->mapToGlobal(QPoint()).x());
        const QSize least = choice->minimumSize(), most = choice->maximumSize();
        auto restore = qScopeGuard([=] {
            popup->hide();
            choice->setMinimumSize(least);
            choice->setMaximumSize(most);
        });
        const int before = results->x();
        choice->setFixedWidth(choice->width() > 300 ? choice->width() - 50 : choice->width() + 50);
        QTRY_VERIFY_WITH_TIMEOUT(results->x() != before, 5000);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->x(), results->mapToGlobal(QPoint()).x());
    }

    // Ticking a group name asks for every group of that name; the person waits for the answer.
    void matchesGroupsByName()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        auto rename = [this, &page](const QString &name) {
            QVERIFY(kxsim::WorldControl::instance().modifyDevice(
                QStringLiteral("nvr-att"), [name](kxsim::Device &d) {
                    for (kxsim::FaceGroup &g : d.faces.groups)
                        if (g.id == 2)
                            g.name = name;
                }));
            QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(page.groupList()->isVisible(), 10000);
            QTest::mouseClick(page.groupRefreshButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(page.groupStatusLabel()->text(),
                                      QStringLiteral("The groups are refreshed."), 20000);
        };
        rename(QStringLiteral("Staff"));
        QListWidget *groups = page.groupList();
        QCOMPARE(groups->count(), 3);
        QCOMPARE(groups->item(1)->text(), QStringLiteral("Staff"));
        QCOMPARE(groups->item(2)->text(), QStringLiteral("Staff"));
        auto *search = page.findChild<QPushButton *>("m_pBtnSearch");
        groups->item(1)->setCheckState(Qt::Checked);
        // Waiting for the ids: no search and no other choice meanwhile, and the person is told why.
        QVERIFY(page.isWaiting());
        QTest::mouseClick(search, Qt::LeftButton);
        QVERIFY(!page.isSearching());
        QCOMPARE(attendancetest::noticeText(), textById(Text::PleaseWaitUntilTheSearchOr));
        // Both groups' twelve persons: the second page holds six.
        QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QLabel *>("m_pLabPage")->text(), QStringLiteral("/2"),
                                  20000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isWaiting(), 20000);
        QVERIFY(search->isEnabled());
        QTest::mouseClick(page.findChild<QToolButton *>("m_pBtnLast"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page.cards()->cardCount(), 6, 20000);
        QVERIFY(!page.isPersonMode());
        groups->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(page.cards()->cardCount(), 0);
        rename(QStringLiteral("Visitors"));
        QCOMPARE(groups->item(2)->text(), QStringLiteral("Visitors"));
        groups->parentWidget()->hide();
    }

    // A face reply that reports a failure keeps the cards shown and says the search cannot start.
    void keepsTheCardsOnAFailedReply_data()
    {
        QTest::addColumn<QString>("msgType");
        QTest::newRow("ids of the groups") << QStringLiteral("AI_getAddedFacesId");
        QTest::newRow("records of a page") << QStringLiteral("AI_getAddedFacesById");
    }
    void keepsTheCardsOnAFailedReply()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QFETCH(QString, msgType);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page.groupList()->isVisible(), 10000);
        page.groupList()->item(1)->setCheckState(Qt::Checked);
        QTRY_COMPARE_WITH_TIMEOUT(page.cards()->cardCount(), 6, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isWaiting(), 20000);
        const QList<QJsonObject> before = page.cards()->collectFaces(false);
        FaceOperateObj *face = FaceOperateObj::forDevice(page.currentDevice());
        QVERIFY(face);
        emit face->faceReply(
            QJsonObject{{"msgType", msgType},
                        {"data", QJsonObject{{"MsgId", "Add_GroupPic_ZIV"}, {"Result", QJsonArray{5}}}}},
            &page);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("The month search could not be started."));
        QCOMPARE(page.cards()->collectFaces(false), before);
        QCOMPARE(page.findChild<QLabel *>("m_pLabPage")->text(), QStringLiteral("/2"));
        QVERIFY(page.findChild<QPushButton *>("m_pBtnSearch")->isEnabled());
        page.groupList()->item(1)->setCheckState(Qt::Unchecked);
        page.groupList()->parentWidget()->hide();
    }

    // While a search runs (or the cards load) a change of the choice does nothing, and the person
    // is told to wait instead of seeing nothing happen.
    void refusesWhileBusy_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("duringSearch");
        QTest::newRow("a second search") << "search" << true;
        QTest::newRow("the next card page") << "next" << true;
        QTest::newRow("a group unticked") << "group" << true;
        QTest::newRow("deleting the ticked cards") << "delete" << true;
        QTest::newRow("choosing persons") << "choose" << true;
        QTest::newRow("a search while a card page loads") << "search" << false;
        QTest::newRow("exporting a half-filled table") << "export" << true;
        QTest::newRow("new duty times") << "refresh" << true;
    }
    void refusesWhileBusy()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QFETCH(QString, action);
        QFETCH(bool, duringSearch);
        QListWidget *groups = page.groupList();
        auto *search = page.findChild<QPushButton *>("m_pBtnSearch");
        auto *linePage = page.findChild<QLineEdit *>("m_pLinePage");
        // The channels and a group chosen, the first page's cards all ticked.
        readyToSearch(page);
        if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
            popup->setContent(QString(), 0);

        if (duringSearch) {
            QTest::mouseClick(search, Qt::LeftButton);
            QVERIFY(page.isSearching());
        } else {
            QTest::mouseClick(page.findChild<QToolButton *>("m_pBtnNext"), Qt::LeftButton);
            QVERIFY(page.isWaiting() && !page.isSearching());
        }
        const QJsonObject sent = page.lastSearchRequest();
        const QString shownPage = linePage->text();
        const Qt::CheckState groupState = groups->item(1)->checkState();
        if (action == QLatin1String("search")) {
            QTest::mouseClick(search, Qt::LeftButton);
            QCOMPARE(page.isSearching(), duringSearch);
            QCOMPARE(page.lastSearchRequest(), sent);
        } else if (action == QLatin1String("next")) {
            QTest::mouseClick(page.findChild<QToolButton *>("m_pBtnNext"), Qt::LeftButton);
            QCOMPARE(linePage->text(), shownPage);
        } else if (action == QLatin1String("group")) {
            groups->item(1)->setCheckState(groupState == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            QCOMPARE(groups->item(1)->checkState(), groupState);
            QCOMPARE(page.cards()->cardCount(), 6);
        } else if (action == QLatin1String("delete")) {
            QTest::mouseClick(page.findChild<QAbstractButton *>("m_pBtnDeleteSel"), Qt::LeftButton);
            QCOMPARE(page.cards()->cardCount(), 6);
        } else if (action == QLatin1String("choose")) {
            QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
            QVERIFY(!groups->isVisible());
        } else if (action == QLatin1String("export")) {
            // Refused before the save dialog would open.
            QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnExport"), Qt::LeftButton);
        } else if (action == QLatin1String("refresh")) {
            auto *onTime = page.findChild<QTimeEdit *>("OnTime");
            onTime->setTime(QTime(10, 15));
            QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnRefresh"), Qt::LeftButton);
            QCOMPARE(attendanceTableModel()->onDutyTime(), QTime(8, 30));
            onTime->setTime(QTime(8, 30));
        }
        QCOMPARE(attendancetest::noticeText(), textById(Text::PleaseWaitUntilTheSearchOr));
        QCOMPARE(Model_MsgHelper::instance()->popup()->noticeKind(), NoticeKind::Warning);
        // What was refused comes to no harm: the search ends with the ticked persons' rows.
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching() && !page.isWaiting(), 60000);
        if (duringSearch)
            QCOMPARE(page.tableView()->model()->rowCount(), 6);
        QCOMPARE(groups->item(1)->checkState(), groupState);
    }

    // Another device chosen in the tree while the small player plays a record of the first: the
    // player stops, and the played span goes with it, so full screen opens nothing of the first
    // device's record on the other device (nor, back on the first, an old span). Last: a device
    // change empties the page's results.
    void choosingAnotherDeviceStopsThePlayer()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        m_world->logInAsAdmin();
        KXFacePlaybackWidget *player = page.player();
        if (player->isPlaying() || player->isSearching())
            player->OnStopBtnClick();
        // The month searched: every person of the world was seen in its twelve days, whatever the
        // day; the first row whose time line holds a record gives the record to play.
        readyToSearch(page);
        page.options()->setRange(kToday.addDays(-30), kToday);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(page.isSearching());
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 60000);
        QTableView *table = page.tableView();
        KXAttendanceTimeLine *line = page.chart()->timeLine();
        KXAttendanceObj::HumanType record;
        for (int row = 0; row < table->model()->rowCount() && record.isPlaceholder(); ++row) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(row, 1)).center());
            QTRY_COMPARE_WITH_TIMEOUT(line->personId(), attendanceTableModel()->personAtRow(row), 10000);
            for (const QDate &day : attendanceTableModel()->dates())
                for (const KXAttendanceObj::HumanType &h : line->records(day))
                    if (!h.isPlaceholder() && record.isPlaceholder())
                        record = h;
        }
        QVERIFY(!record.isPlaceholder());
        QVERIFY(page.playRecord(record.channel, record.startDateTime, record.endDateTime));
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 30000);

        DeviceIteminfo other(false);
        other.ID = m_world->device->ID + 100;
        other.Name = QStringLiteral("Lobby");
        emit m_world->tree->UpdataAttendance(&other);
        QCOMPARE(page.currentDevice(), &other);
        QVERIFY(!player->isPlaying() && !player->isSearching());
        // What the player's full-screen button asks for.
        page.OnFullScreenRsp();
        QVERIFY(!page.playerWindow());

        emit m_world->tree->UpdataAttendance(m_world->device);
        QCOMPARE(page.currentDevice(), m_world->device);
        page.OnFullScreenRsp();
        QVERIFY(!page.playerWindow());
        QVERIFY(!player->isPlaying() && !player->isSearching());
    }

    // Every report of the tree takes the cards away; the group list and a running search end only
    // when the device reported has another name (an edited device is a new object of the same name).
    void followsTheDeviceByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("another");
        QTest::newRow("the same device again") << QStringLiteral("Office AI") << false;
        QTest::newRow("a device of another name") << QStringLiteral("Lobby AI") << true;
    }
    void followsTheDeviceByName()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QFETCH(QString, name);
        QFETCH(bool, another);
        readyToSearch(page);
        if (page.groupList()->count() == 0) {
            QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(page.groupList()->isVisible(), 10000);
            page.groupList()->parentWidget()->hide();
        }
        QVERIFY(page.groupList()->count() > 0);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(page.isSearching());
        if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
            popup->setContent(QString(), 0);

        DeviceIteminfo *device = m_world->device;
        const QString own = device->Name;
        device->Name = name;
        emit m_world->tree->UpdataAttendance(device);
        QCOMPARE(page.findChild<KXFaceDevBtn *>("m_pWidDevName")->text(), name);
        QCOMPARE(page.cards()->cardCount(), 0);
        QCOMPARE(page.findChild<QCheckBox *>("m_pCheckAll")->checkState(), Qt::Unchecked);
        QVERIFY(!page.findChild<QToolButton *>("m_pBtnNext")->isVisible());
        QVERIFY(!page.findChild<QLineEdit *>("m_pLinePage")->isVisible());
        QCOMPARE(page.groupList()->count() == 0, another);
        QCOMPARE(page.isSearching(), !another);
        if (another) {
            QCOMPARE(attendancetest::noticeText(), textById(Text::TheSearchWasStoppedAnotherDevice));
            QCOMPARE(Model_MsgHelper::instance()->popup()->noticeKind(), NoticeKind::Warning);
        }
        device->Name = own;
        emit m_world->tree->UpdataAttendance(device);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 60000);
        if (!another) {
            // The same device's search went on with its persons.
            QTRY_COMPARE_WITH_TIMEOUT(attendanceTableModel()->attendanceCount(), 6, 60000);
            QCOMPARE(page.tableView()->model()->rowCount(), 6);
        }
        // Nothing of a search sent meanwhile: no card is left to search.
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Choose persons first."));
    }

    // What a search asks of the device, or why it asks nothing.
    void searchEdgeCases_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("notice");
        // The "Similarity" sent, -1 when the request has none.
        QTest::addColumn<int>("similarity");
        QTest::newRow("no card ticked") << "untick cards" << textById(Text::TickThePersonsToSearchFor) << 0;
        QTest::newRow("every channel unticked")
            << "untick channels" << textById(Text::ChooseAtLeastOneChannel) << 0;
        QTest::newRow("a device whose web API answered") << "web api" << QString() << -1;
        QTest::newRow("an emptied similarity box") << "empty similarity" << QString() << 0;
    }
    void searchEdgeCases()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        QFETCH(QString, setup);
        QFETCH(QString, notice);
        QFETCH(int, similarity);
        readyToSearch(page);
        auto *similarityBox = page.findChild<QLineEdit *>("m_pEditSimilarity");
        auto restore = qScopeGuard([&] {
            m_world->device->webApiReachable = false;
            similarityBox->setText(QStringLiteral("70"));
        });
        if (setup == QLatin1String("untick cards")) {
            QTest::mouseClick(page.findChild<QCheckBox *>("m_pCheckAll"), Qt::LeftButton);
            QCOMPARE(page.cards()->checkedCount(), 0);
        } else if (setup == QLatin1String("untick channels")) {
            QVERIFY(attendancetest::tickRow(page.treeView(), QStringLiteral("Office")).isValid());
            QTRY_VERIFY_WITH_TIMEOUT(m_world->tree->attendanceSelection().isEmpty(), 10000);
            // The device tab goes, the cards stay.
            QVERIFY(!page.findChild<KXFaceDevBtn *>("m_pWidDevName")->isVisible());
            QCOMPARE(page.cards()->cardCount(), 6);
        } else if (setup == QLatin1String("web api")) {
            m_world->device->webApiReachable = true;
        } else if (setup == QLatin1String("empty similarity")) {
            similarityBox->clear();
            QCOMPARE(similarityBox->text(), QStringLiteral("0"));
        }
        if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
            popup->setContent(QString(), 0);
        const QJsonObject before = page.lastSearchRequest();
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        if (!notice.isEmpty()) {
            QCOMPARE(attendancetest::noticeText(), notice);
            QVERIFY(!page.isSearching());
            QCOMPARE(page.lastSearchRequest(), before);
            return;
        }
        QVERIFY(page.isSearching());
        const QJsonObject data = page.lastSearchRequest().value("data").toObject();
        QCOMPARE(data.contains("Similarity"), similarity >= 0);
        if (similarity >= 0)
            QCOMPARE(data.value("Similarity").toInt(-1), similarity);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 60000);
    }

    // The search waits once, 60 s for the whole of it; the time-out ends the wait only: the replies
    // that come later still fill the table and every person still gets a row of records.
    void theTimeOutEndsOnlyTheWait()
    {
        QVERIFY(m_page);
        KXAttendance &page = *m_page;
        readyToSearch(page);
        auto *timer = page.findChild<QTimer *>("m_pSearchTimer");
        QVERIFY(timer);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(page.isSearching());
        QVERIFY(timer->isActive());
        timer->start(0);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(attendanceTableModel()->attendanceCount(), 6, 60000);
        QVERIFY(attendanceTableModel()->personsWithoutRecords().isEmpty());
        QVERIFY(statusesShown(page.tableView()).contains(Normal));
    }

    // The table model outlives a closed page: a page opened again shows no persons of the last
    // search and no old date headers.
    void aReopenedPageStartsEmpty()
    {
        QVERIFY(m_page);
        QVERIFY(attendanceTableModel()->rowCount() > 0);
        m_page.reset();
        m_page.reset(new KXAttendance(kxtest::appContext(nullptr, m_world->tree.get())));
        QTableView *table = m_page->tableView();
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(table->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Late"));
        QCOMPARE(table->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Absence"));
        QVERIFY(table->model()->headerData(7, Qt::Horizontal).toString().isEmpty());
        QVERIFY(!table->isColumnHidden(6) && table->isColumnHidden(7));
        QVERIFY(attendanceTableModel()->dates().isEmpty());
    }

private:
    // The device's channels ticked, both groups chosen and the first page's six cards all ticked.
    void readyToSearch(KXAttendance &page)
    {
        if (page.isPlaying())
            page.player()->OnStopBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isPlaying() && !page.isSearching(), 60000);
        if (m_world->tree->attendanceSelection().isEmpty()) {
            QVERIFY(attendancetest::tickRow(page.treeView(), QStringLiteral("Office")).isValid());
            QTRY_COMPARE_WITH_TIMEOUT(m_world->tree->attendanceSelection().size(), 2, 10000);
        }
        QListWidget *groups = page.groupList();
        if (page.cards()->cardCount() == 0) {
            page.findChild<KXXPComboBox *>("m_pComBoxGroup")->setCurrentIndex(0);
            QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSelGroup"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(groups->isVisible(), 10000);
            // Ticked again (a tick kept from before asks for nothing).
            groups->item(0)->setCheckState(Qt::Unchecked);
            groups->item(0)->setCheckState(Qt::Checked);
            QTRY_COMPARE_WITH_TIMEOUT(page.cards()->cardCount(), 6, 20000);
            groups->parentWidget()->hide();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!page.isWaiting(), 20000);
        auto *checkAll = page.findChild<QCheckBox *>("m_pCheckAll");
        if (checkAll->checkState() != Qt::Checked)
            QTest::mouseClick(checkAll, Qt::LeftButton);
        QCOMPARE(page.cards()->checkedCount(), 6);
    }

    std::unique_ptr<World> m_world;
    std::unique_ptr<KXAttendance> m_page;
};

KX_TEST(TstAttendancePage)
#include "tst_attendance_page.moc"
