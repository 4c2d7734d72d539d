// The repeat-visitor window as a person uses it, against the simulated AI recorder of the
// attendance tests whose library ids lie beyond a double's exact range: ticking the recorder,
// searching twelve days with and without a minimum interval and by face group, paging and sorting
// the visitors, a visitor's appearances, a stranger added to the face library and the pictures of
// the ticked visitors exported.
#include "app_context_fixture.h"
#include "kx_test.h"
#include "window_pixels.h"
#include "world_control.h"
#include "modal_answer.h"
#include <QTimer>
#include "tree_test_support.h"
#include "devicemgmt_fixture.h"
#include "widget_test_support.h"
#include "attendance_world.h"

#include "attendance/kx_repeat_visitors.h"
#include "attendance/kx_repeat_visitors_detail.h"
#include "widgets/kxxp_combo_box.h"
#include "attendance/kx_repeat_visitors_table_model.h"
#include "attendance/repeat_visitor_search.h"
#include "face/requests/face_operate_obj.h"
#include "face/library/kx_export_face_pic_dlg.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/library/kx_pic_sel_widget.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_pic_cards.h"
#include "face/widgets/kx_attributes_widget.h"
#include "face/widgets/kx_repeat_sel_snaped_face_pic_dialog.h"
#include "face/widgets/sel_channel_widget.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/widget_confirm_box.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "device/device_iteminfo.h"
#include "widgets/model_msg_helper.h"
#include "sim_world.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

// A small picture as the device sends it.
QString pngBase64()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace

namespace repeattest {

// Library ids from 2^53 + 1 on: a double would merge neighbours.
constexpr qint64 kBigFirstId = 9007199254740993LL;

QByteArray bigIdWorld()
{
    QByteArray json = attendancetest::worldJson();
    json.replace("\"firstId\": 1001", "\"firstId\": 9007199254740993");
    return json;
}

int countSum(const QList<RepeatVisitorRecord> &records)
{
    int sum = 0;
    for (const RepeatVisitorRecord &r : records)
        sum += r.count;
    return sum;
}

}  // namespace repeattest

// Face groups of a device: id and name.
using GroupNames = QList<QPair<qint64, QString>>;

class TstRepeatVisitors : public QObject {
    Q_OBJECT
    std::unique_ptr<attendancetest::World> m_world;
    std::unique_ptr<KXRepeatVisitors> m_window;
    int m_plainSum = 0;

    bool searchAndWait()
    {
        QTest::mouseClick(m_window->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        return kxtest::runUntil([this] { return !m_window->isSearching(); }, 120000);
    }

private slots:
    void initTestCase()
    {
        widgettest::loadEnglishTexts();
        m_world.reset(new attendancetest::World);
        QVERIFY(m_world->start(repeattest::bigIdWorld()));
    }
    void cleanupTestCase()
    {
        m_window.reset();
        m_world.reset();
    }

    // The device's filter says which matches count; a match it says nothing about counts.
    void countsTheFilterMatches_data()
    {
        QTest::addColumn<QJsonArray>("matched");
        QTest::addColumn<QJsonArray>("counting");
        QTest::addColumn<QList<qint64>>("counted");
        QTest::newRow("all") << QJsonArray{5, 7, 9} << QJsonArray{1, 1, 1} << QList<qint64>{5, 7, 9};
        QTest::newRow("none counts") << QJsonArray{5, 7} << QJsonArray{0, 0} << QList<qint64>{};
        QTest::newRow("middle dropped") << QJsonArray{5, 7, 9} << QJsonArray{1, 0, 1} << QList<qint64>{5, 9};
        QTest::newRow("short counting") << QJsonArray{5, 7} << QJsonArray{0} << QList<qint64>{7};
        QTest::newRow("64-bit") << QJsonArray{9007199254740993.0} << QJsonArray{1}
                                << QList<qint64>{9007199254740992LL};
    }
    void countsTheFilterMatches()
    {
        QFETCH(QJsonArray, matched);
        QFETCH(QJsonArray, counting);
        QFETCH(QList<qint64>, counted);
        QCOMPARE(RepeatVisitorSearch::countedMatches(matched, counting), counted);
    }

    // Group search: an appearance counts at the last counted one plus the interval, not a second
    // earlier; persons keep the order they were first seen in.
    void countsGroupAppearances_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<QList<qint64>>("uuidsOfFace7");
        QTest::newRow("no interval counts all") << 0 << QList<qint64>{1, 3, 4, 5};
        QTest::newRow("exactly the interval") << 60 << QList<qint64>{1, 4, 5};
        QTest::newRow("one second more") << 61 << QList<qint64>{1, 5};
    }
    void countsGroupAppearances()
    {
        QFETCH(int, interval);
        QFETCH(QList<qint64>, uuidsOfFace7);
        const QList<RepeatVisitorSearch::GroupSnap> snaps{{1, 7, 1000}, {2, 8, 1005}, {3, 7, 1030},
                                                          {4, 7, 1060}, {5, 7, 1121}, {6, 8, 1006}};
        QMap<qint64, QList<qint64>> byFace;
        const QList<qint64> order = RepeatVisitorSearch::groupAppearances(snaps, interval, &byFace);
        QCOMPARE(order, (QList<qint64>{7, 8}));
        QCOMPARE(byFace.value(7), uuidsOfFace7);
        QCOMPARE(byFace.value(8).first(), qint64(2));
        // Listed newest first, as devices do: the same appearances count.
        QList<RepeatVisitorSearch::GroupSnap> newestFirst = snaps;
        std::reverse(newestFirst.begin(), newestFirst.end());
        QMap<qint64, QList<qint64>> again;
        QCOMPARE(RepeatVisitorSearch::groupAppearances(newestFirst, interval, &again), order);
        QCOMPARE(again, byFace);
    }

    // Equal keys keep the order the visitors were found in; the default lists the most frequent first.
    void sortsVisitors_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QList<qint64>>("order");
        QTest::newRow("time ascending") << int(KXRepeatVisitors::TimeAscending) << QList<qint64>{3, 1, 2, 4};
        QTest::newRow("time descending")
            << int(KXRepeatVisitors::TimeDescending) << QList<qint64>{2, 4, 1, 3};
        QTest::newRow("count ascending")
            << int(KXRepeatVisitors::CountAscending) << QList<qint64>{2, 3, 1, 4};
        QTest::newRow("count descending")
            << int(KXRepeatVisitors::CountDescending) << QList<qint64>{1, 4, 2, 3};
    }
    void sortsVisitors()
    {
        QFETCH(int, rule);
        QFETCH(QList<qint64>, order);
        const QDateTime t0(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        QList<RepeatVisitorRecord> records;
        for (int i = 0; i < 4; ++i)
            records << RepeatVisitorRecord();
        const int counts[] = {5, 1, 1, 5};
        const int minutes[] = {10, 20, 0, 20};
        for (int i = 0; i < 4; ++i) {
            records[i].uuid = i + 1;
            records[i].count = counts[i];
            records[i].startTime = t0.addSecs(minutes[i] * 60);
        }
        QList<const RepeatVisitorRecord *> list;
        for (const RepeatVisitorRecord &r : records)
            list << &r;
        KXRepeatVisitors::sortVisitors(list, rule);
        QList<qint64> got;
        for (const RepeatVisitorRecord *r : list)
            got << r->uuid;
        QCOMPARE(got, order);
    }

    // Exported pictures keep the chosen name up to its last dot, and never replace a file.
    void namesExportedPictures_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("plain") << "faces.jpg" << QStringList{} << QStringList{"faces.jpg", "faces_1.jpg"};
        QTest::newRow("dots in the name") << "visitors.2026.05.jpg" << QStringList{}
                                          << QStringList{"visitors.2026.05.jpg", "visitors.2026.05_1.jpg"};
        QTest::newRow("name in use") << "faces.png" << QStringList{"faces.png", "faces_2.png"}
                                     << QStringList{"faces_1.png", "faces_3.png"};
    }
    void namesExportedPictures()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        for (const QString &name : existing) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList names;
        for (const QString &path : KXExportFacePicDlg::exportFileNames(dir.filePath(chosen), 2))
            names << QFileInfo(path).fileName();
        QCOMPARE(names, files);
    }

    // The group chooser offers the device's groups by id, without the strangers' ones; OK gives the
    // group shown, Cancel gives -1; both end the hosting dialog with 1.
    void choosesAGroup_data()
    {
        QTest::addColumn<GroupNames>("groups");
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("result");
        QTest::addColumn<qint64>("groupId");
        const GroupNames mixed{{1, "Staff"}, {2, "Stranger"}, {4, "Anyone"}, {12, "Visitors"}};
        const GroupNames twins{{3, "Staff"}, {7, "Staff"}};
        QTest::newRow("ok second") << mixed << 1 << true << QStringList{"[G1]Staff", "[G12]Visitors"} << 1
                                   << qint64(12);
        QTest::newRow("same names kept apart")
            << twins << 1 << true << QStringList{"[G3]Staff", "[G7]Staff"} << 1 << qint64(7);
        // Group 0 is a real group: offered, and OK gives its id.
        const GroupNames withZero{{0, "Front desk"}, {1, "Staff"}, {2, "Stranger"}, {4, "Anyone"}};
        QTest::newRow("group 0 chosen")
            << withZero << 0 << true << QStringList{"[G0]Front desk", "[G1]Staff"} << 1 << qint64(0);
        QTest::newRow("cancel") << mixed << 0 << false << QStringList{"[G1]Staff", "[G12]Visitors"} << -1
                                << qint64(1);
    }
    void choosesAGroup()
    {
        QFETCH(GroupNames, groups);
        QFETCH(int, pick);
        QFETCH(bool, ok);
        QFETCH(QStringList, items);
        QFETCH(int, result);
        QFETCH(qint64, groupId);
        DeviceIteminfo device(false);
        for (const auto &g : groups)
            device.faceGroups.insert(g.first,
                                     QJsonObject{{"Id", double(g.first)}, {"Name", g.second}, {"Policy", 2}});
        auto *chooser = new KXRepeatVisitorsAddGroupDialog(&device);
        Dialog_Base frame(chooser, QStringLiteral("Group"));
        QStringList shown;
        for (int i = 0; i < chooser->groupBox()->count(); ++i)
            shown << chooser->groupBox()->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(chooser->result(), -1);
        // Two centred rows: OK under the label, Cancel under the combo; every text whole.
        QCOMPARE(chooser->okButton(), chooser->findChild<QPushButton *>("m_pBtnOk"));
        QVERIFY(qobject_cast<KXXPComboBox *>(chooser->groupBox()));
        QCOMPARE(chooser->size(), QSize(300, 128));
        QCOMPARE(chooser->minimumWidth(), 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto *label = chooser->findChild<QLabel *>("m_pLabGroup");
        QVERIFY(label);
        QCOMPARE(label->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(chooser->okButton()->geometry().center().x(), label->geometry().center().x());
        QVERIFY(chooser->okButton()->y() > label->geometry().bottom());
        QCOMPARE(chooser->cancelButton()->geometry().center().x(),
                 chooser->groupBox()->geometry().center().x());
        QVERIFY(chooser->cancelButton()->y() > chooser->groupBox()->geometry().bottom());
        QVERIFY(chooser->okButton()->width() >= 75 && chooser->okButton()->height() >= 25);
        // The rows stand in the middle: as much room left of the label as right of the combo.
        QVERIFY(qAbs(label->x() - (chooser->width() - chooser->groupBox()->geometry().right())) <= 2);
        QVERIFY(chooser->groupBox()->width() >=
                chooser->groupBox()->fontMetrics().horizontalAdvance(items.last()) + 20);
        if (QTest::currentDataTag() == QLatin1String("ok second"))
            attendancetest::saveShot(&frame, "repeat-visitors-group-dialog.png");
        chooser->groupBox()->setCurrentIndex(pick);
        QTimer::singleShot(0, chooser, [chooser, ok] {
            QTest::mouseClick(ok ? chooser->okButton() : chooser->cancelButton(), Qt::LeftButton);
        });
        QCOMPARE(frame.exec(), 1);
        QCOMPARE(chooser->result(), result);
        QCOMPARE(chooser->groupId(), groupId);
    }

    // A stranger joins only a group that is there: without one, OK cannot be pressed; group 0 is a group.
    void offersOnlyExistingGroups()
    {
        KXRepeatVisitorsAddGroupDialog none(nullptr);
        QVERIFY(!none.okButton()->isEnabled());
        QCOMPARE(none.groupId(), qint64(-1));
        RepeatVisitorRecord stranger;
        stranger.faceId = -1;
        KXRepeatVisitorsDetailInfomation detail(*Model_MsgHelper::instance());
        detail.openInfoPage(&stranger, m_world->device);
        QVERIFY(detail.addButton()->isVisibleTo(&detail));
        detail.startAdding(-1);
        QVERIFY(!detail.isAdding());
        QCOMPARE(detail.pages()->currentIndex(), 0);
        // Group 0 is joined like any other: the request carries it.
        detail.startAdding(0);
        QVERIFY(detail.isAdding());
        QTest::mouseClick(detail.saveButton(), Qt::LeftButton);
        const QJsonObject sent = detail.lastRequest()
                                     .value(QStringLiteral("data"))
                                     .toObject()
                                     .value(QStringLiteral("FaceInfo"))
                                     .toArray()
                                     .at(0)
                                     .toObject();
        QVERIFY(sent.contains(QStringLiteral("GrpId")));
        QCOMPARE(FaceOperateObj::idValue(sent.value(QStringLiteral("GrpId"))), qint64(0));
    }

    // The appearance table: channel label from "Chn" (Ch1 when missing), UTC times, numbers from 1.
    void fillsTheAppearanceTable()
    {
        KXRepeatVisitorsTableModel model;
        model.loadSnapshots({QJsonObject{{"UUId", 12}, {"Chn", 2}, {"StartTime", 0}, {"EndTime", 75}},
                             QJsonObject{{"UUId", 11}, {"StartTime", 1767225600}, {"EndTime", 1767225610}}});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toInt(), 1);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Ch3"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("1970-01-01 00:00:00"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("1970-01-01 00:01:15"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Ch1"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("2026-01-01 00:00:00"));
        QVERIFY(!model.index(0, 4).data().isValid());
        QCOMPARE(model.rowOf(11), 1);
        model.loadSnapshots({});
        QCOMPARE(model.rowCount(), 0);
    }

    // Ticking the recorder and searching twelve days finds the twelve persons, named through their
    // 64-bit ids, and the six strangers; every snapshot of the range counts once.
    void searchesTwelveDays()
    {
        m_world->logInAsAdmin();
        m_window.reset(new KXRepeatVisitors(kxtest::appContext(nullptr, m_world->tree.get())));
        KXRepeatVisitors &w = *m_window;
        w.resize(1300, 860);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Nothing ticked: the search says what is missing.
        QTest::mouseClick(w.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Choose at least one channel."));

        QVERIFY(attendancetest::tickRow(w.treeView(), QStringLiteral("Office")).isValid());
        QTRY_COMPARE_WITH_TIMEOUT(w.selectedDevice(), m_world->device, 10000);
        QCOMPARE(m_world->tree->repeatVisitorSelection().size(), 2);

        const QDate today = QDate::currentDate();
        // The end before the start is refused before anything is sent.
        w.startEdit()->setDateTime(QDateTime(today, QTime(0, 0)));
        w.endEdit()->setDateTime(QDateTime(today.addDays(-1), QTime(0, 0)));
        QTest::mouseClick(w.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(!w.isSearching());
        QVERIFY(attendancetest::noticeText().startsWith(QStringLiteral("The date range is not valid")));

        w.startEdit()->setDateTime(QDateTime(today.addDays(-13), QTime(0, 0)));
        w.endEdit()->setDateTime(QDateTime(today, QTime(23, 59, 59)));
        // While the device groups the snapshots, each visitor found shows at once with its picture.
        QList<int> shownWhileSearching;
        bool picturedWhileSearching = false;
        QMetaObject::Connection watch = connect(w.search(), &RepeatVisitorSearch::progress, this, [&] {
            if (!w.isSearching())
                return;
            shownWhileSearching << w.grid()->count();
            if (w.grid()->count() > 0 && !w.grid()->item(w.grid()->count() - 1)->icon().isNull())
                picturedWhileSearching = true;
        });
        QVERIFY(searchAndWait());
        disconnect(watch);
        QVERIFY(shownWhileSearching.size() >= 2);
        QCOMPARE(shownWhileSearching.first(), 1);
        QVERIFY(shownWhileSearching.at(1) >= 2);
        QVERIFY(picturedWhileSearching);
        const QList<RepeatVisitorRecord> &records = w.search()->records();
        QCOMPARE(records.size(), 18);
        int strangers = 0;
        QSet<qint64> persons;
        for (const RepeatVisitorRecord &r : records) {
            QVERIFY(r.count >= 1);
            QCOMPARE(r.count, r.uuids.size());
            QVERIFY(!r.snapshot.isEmpty());
            QVERIFY(r.startTime.isValid());
            if (r.isStranger()) {
                ++strangers;
                QVERIFY(r.person.isEmpty());
            } else {
                // The person's own record came back under its exact id.
                QVERIFY2(r.faceId >= repeattest::kBigFirstId && r.faceId < repeattest::kBigFirstId + 12,
                         qPrintable(QString::number(r.faceId)));
                QCOMPARE(FaceOperateObj::idValue(r.person.value("Id")), r.faceId);
                QVERIFY(!r.person.value("Name").toString().isEmpty());
                persons.insert(r.faceId);
            }
        }
        QCOMPARE(strangers, 6);
        QCOMPARE(persons.size(), 12);
        m_plainSum = repeattest::countSum(records);
        QVERIFY(m_plainSum > 100);
        QCOMPARE(w.search()->total(), m_plainSum);

        // 18 visitors fit one page; the most frequent come first.
        QListWidget *grid = w.grid();
        QCOMPARE(grid->count(), 18);
        QCOMPARE(w.findChild<QLabel *>("m_pLabPage")->text(), QStringLiteral("/1"));
        const QList<const RepeatVisitorRecord *> shown = w.shownVisitors();
        QVERIFY(shown.first()->count >= shown.last()->count);
        QVERIFY(
            grid->item(0)->text().contains(QStringLiteral("Appeared times: %1").arg(shown.first()->count)));
        bool strangerCard = false;
        for (int i = 0; i < grid->count(); ++i)
            strangerCard = strangerCard || grid->item(i)->text().startsWith(QStringLiteral("Stranger\n"));
        QVERIFY(strangerCard);
        QVERIFY(w.findChild<QPushButton *>("m_pBtnSearch")->isEnabled());

        // A minimum above every stranger's visits leaves the persons only; 0 is refused.
        auto *minimum = w.findChild<QLineEdit *>("m_pLineOccurrences");
        int maxStranger = 0;
        for (const RepeatVisitorRecord &r : records)
            if (r.isStranger())
                maxStranger = std::max(maxStranger, r.count);
        minimum->setText(QString::number(maxStranger + 1));
        for (const RepeatVisitorRecord *r : w.shownVisitors())
            QVERIFY(!r->isStranger());
        minimum->setText(QStringLiteral("0"));
        QCOMPARE(minimum->text(), QString::number(maxStranger + 1));
        minimum->setText(QString());
        QCOMPARE(minimum->text(), QStringLiteral("1"));
        QCOMPARE(grid->count(), 18);
    }

    // A minimum interval of a minute counts the strangers snapped twice within half a minute once.
    void countsOnceWithinTheInterval()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        w.findChild<QLineEdit *>("m_pLineInterval")->setText(QStringLiteral("60"));
        QVERIFY(searchAndWait());
        QCOMPARE(w.search()->records().size(), 18);
        QCOMPARE(repeattest::countSum(w.search()->records()), m_plainSum - 2);
        w.findChild<QLineEdit *>("m_pLineInterval")->setText(QString());
        QCOMPARE(w.findChild<QLineEdit *>("m_pLineInterval")->text(), QStringLiteral("0"));
    }

    // By face group: only the group's persons, each with as many appearances as the plain search
    // found, and the group ids sent as 64-bit face ids.
    void searchesByGroup()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        QVERIFY(searchAndWait());
        QMap<qint64, int> plain;
        for (const RepeatVisitorRecord &r : w.search()->records())
            plain.insert(r.faceId, r.count);
        QTRY_VERIFY_WITH_TIMEOUT(m_world->device->faceGroupsLoaded, 20000);
        QTest::mouseClick(w.findChild<QPushButton *>("m_pBtnGroup"), Qt::LeftButton);
        QListWidget *groups = w.groupList();
        QTRY_VERIFY_WITH_TIMEOUT(groups->isVisible(), 10000);
        QCOMPARE(groups->count(), 3);
        QCOMPARE(groups->item(1)->text(), QStringLiteral("Staff"));
        groups->item(1)->setCheckState(Qt::Checked);
        groups->parentWidget()->hide();
        QVERIFY(searchAndWait());
        QVERIFY(w.search()->wasGroupSearch());
        const QList<RepeatVisitorRecord> &records = w.search()->records();
        QCOMPARE(records.size(), 7);
        for (const RepeatVisitorRecord &r : records) {
            QVERIFY(r.faceId >= repeattest::kBigFirstId && r.faceId < repeattest::kBigFirstId + 7);
            QCOMPARE(r.count, plain.value(r.faceId));
            QVERIFY(!r.person.value("Name").toString().isEmpty());
        }
        groups->item(1)->setCheckState(Qt::Unchecked);
    }

    // On a maximised window the group pop-up opens over the appearance table's lower left corner: its
    // left edge at the table's left, its bottom at the table's bottom, on the screen. The test opens
    // a window of its own, so it holds when run alone.
    void groupPopupStaysOnTheScreen()
    {
        m_world->logInAsAdmin();
        const bool wasTicked = !m_world->tree->repeatVisitorSelection().isEmpty();
        // A window closed clears the tree's ticks, which are shared: the ticks of the class's window
        // come back as they were.
        const auto tickedAgain = qScopeGuard([&] {
            for (int click = 0; wasTicked && m_window && click < 3 &&
                                (m_window->selectedDevice() != m_world->device ||
                                 m_world->tree->repeatVisitorSelection().size() != 2);
                 ++click)
                attendancetest::tickRow(m_window->treeView(), QStringLiteral("Office"));
        });
        KXRepeatVisitors w(kxtest::appContext(nullptr, m_world->tree.get()));
        w.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect room = w.screen()->availableGeometry();
        // The test's X server runs no window manager to honour the request: the window takes the
        // screen's free area as a window manager gives a maximised window.
        if (!QTest::qWaitFor([&] { return w.frameGeometry().height() >= room.height() - 40; }, 2000))
            w.setGeometry(room);
        QTRY_VERIFY_WITH_TIMEOUT(w.frameGeometry().height() >= room.height() - 40, 5000);
        // The recorder ticked in this window.
        for (int click = 0; click < 3 && (w.selectedDevice() != m_world->device ||
                                          m_world->tree->repeatVisitorSelection().size() != 2);
             ++click)
            QVERIFY(attendancetest::tickRow(w.treeView(), QStringLiteral("Office")).isValid());
        QTRY_COMPARE_WITH_TIMEOUT(w.selectedDevice(), m_world->device, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_world->device->faceGroupsLoaded, 20000);
        auto *button = w.findChild<QPushButton *>("m_pBtnGroup");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget *popup = w.groupList()->parentWidget();
        QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QTableView *table = w.appearanceTable();
        const QRect tableOnScreen(table->mapToGlobal(QPoint(0, 0)), table->size());
        const QRect seen = popup->frameGeometry();
        const QString where = QStringLiteral("pop-up %1,%2 %3x%4, table %5,%6 %7x%8, screen %9x%10")
                                  .arg(seen.x())
                                  .arg(seen.y())
                                  .arg(seen.width())
                                  .arg(seen.height())
                                  .arg(tableOnScreen.x())
                                  .arg(tableOnScreen.y())
                                  .arg(tableOnScreen.width())
                                  .arg(tableOnScreen.height())
                                  .arg(room.width())
                                  .arg(room.height());
        QVERIFY2(room.contains(seen), qPrintable(where));
        QVERIFY2(seen.left() == tableOnScreen.left(), qPrintable(where));
        QVERIFY2(seen.bottom() == tableOnScreen.bottom(), qPrintable(where));
        // The X server shows the list's rows drawn in the pop-up (a ground and row texts, not one colour).
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage shown = kxtest::windowPixels(popup);
                QSet<QRgb> colours;
                for (int y = 0; y < shown.height(); y += 2)
                    for (int x = 0; x < shown.width(); x += 2)
                        colours.insert(shown.pixel(x, y));
                return colours.size() > 3;
            },
            5000));
        popup->hide();
    }

    // Another channel of the same device ticked or unticked in the tree keeps the face groups the
    // pop-up shows ticked: the next search is still by group.
    void keepsTheTickedGroupsOverATreeChange()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        QTRY_VERIFY_WITH_TIMEOUT(m_world->device->faceGroupsLoaded, 20000);
        QTest::mouseClick(w.findChild<QPushButton *>("m_pBtnGroup"), Qt::LeftButton);
        QListWidget *groups = w.groupList();
        QTRY_VERIFY_WITH_TIMEOUT(groups->isVisible(), 10000);
        groups->item(1)->setCheckState(Qt::Checked);
        groups->parentWidget()->hide();
        QVERIFY(attendancetest::tickRow(w.treeView(), QStringLiteral("Hall")).isValid());
        QVERIFY(attendancetest::tickRow(w.treeView(), QStringLiteral("Hall")).isValid());
        QCOMPARE(w.selectedDevice(), m_world->device);
        QCOMPARE(m_world->tree->repeatVisitorSelection().size(), 2);
        QCOMPARE(groups->item(1)->checkState(), Qt::Checked);
        QVERIFY(searchAndWait());
        QVERIFY(w.search()->wasGroupSearch());
        groups->item(1)->setCheckState(Qt::Unchecked);
    }

    // A click on a card lists the visitor's appearances; a press on a play button alone plays nothing.
    // A device whose feature-id list is shorter than its snapshot list: the search ends there, saying
    // why, and the inputs come back.
    void endsWhenTheDeviceListsDiffer()
    {
        QVERIFY(m_window);
        auto lose = [](int n) {
            return kxsim::WorldControl::instance().modifyDevice(
                QStringLiteral("nvr-att"), [n](kxsim::Device &d) { d.faces.snapshots.lostFeatureIds = n; });
        };
        QVERIFY(lose(1));
        const bool ended = searchAndWait();
        QVERIFY(lose(0));
        QVERIFY(ended);
        QCOMPARE(attendancetest::noticeText(),
                 QStringLiteral("The device gave snapshot and feature lists of different lengths: the search "
                                "cannot go on."));
        QVERIFY(m_window->findChild<QPushButton *>("m_pBtnSearch")->isEnabled());
    }

    // The attribute pop-up beside its button narrows the snapshots searched to the ticked kinds.
    void filtersByFaceAttributes()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        QVERIFY(searchAndWait());
        const int all = w.search()->total();
        QVERIFY(all > 0);
        QTest::mouseClick(w.findChild<QPushButton *>("m_pBtnAttributes"), Qt::LeftButton);
        KXAttributesWidget *popup = w.attributesPopup();
        QVERIFY(popup->isVisible());
        QCheckBox *first = popup->rowBoxes(0).value(0);
        QVERIFY(first);
        first->click();
        popup->hide();
        QVERIFY(searchAndWait());
        const int narrowed = w.search()->total();
        first->click();
        QVERIFY(narrowed > 0);
        QVERIFY2(narrowed < all, qPrintable(QStringLiteral("%1 of %2").arg(narrowed).arg(all)));
    }

    void listsAVisitorsAppearances()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        QVERIFY(searchAndWait());
        QListWidget *grid = w.grid();
        QVERIFY(grid->count() > 0);
        const RepeatVisitorRecord *first = w.search()->record(w.cardUuid(0));
        QVERIFY(first && first->count > 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0)).center());
        QTableView *table = w.appearanceTable();
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), first->count, 20000);
        QVERIFY(table->model()->index(0, 1).data().toString().startsWith(QStringLiteral("Ch")));
        QCOMPARE(table->model()->index(first->count - 1, 0).data().toInt(), first->count);
        attendancetest::saveShot(&w, "repeat-visitors.png");

        // The play button plays on its release, only with the playback right.
        const QRect play = KXRepeatVisitorsTableDelegate::buttonRect(
            table->visualRect(table->model()->index(0, KXRepeatVisitorsTableModel::kPlayColumn)));
        KXFacePlaybackWidget *player = w.player();
        KXCurUserRight::setCurrentUser(nullptr);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, play.center());
        QVERIFY(!player->isPlaying() && !player->isSearching());
        m_world->logInAsAdmin();
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, play.center());
        QVERIFY(!player->isPlaying() && !player->isSearching());
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, play.center());
        // The small player beside the table plays the appearance, from its start.
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 30000);
        QVERIFY(player->isVisible());
        QCOMPARE(w.playedUuid(), first->uuids.value(0));
        QCOMPARE(player->spanBegin().time(),
                 static_cast<const KXRepeatVisitorsTableModel *>(table->model())->row(0)->start.time());
        // While it plays, no other visitor is listed and no search starts.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1)).center());
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Stop the playback first."));
        QCOMPARE(table->model()->rowCount(), first->count);
        QTest::mouseClick(player->stopButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 10000);
    }

    // A click on another visitor before the first one's appearances came: the table lists the
    // second visitor's, though the device answers the first click first.
    void aLateAnswerFillsNoOtherVisitorsRows()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        QListWidget *grid = w.grid();
        QVERIFY(grid->count() > 1);
        // The least frequent visitor comes last: all its appearances come in one answer.
        const int last = grid->count() - 1;
        const RepeatVisitorRecord *second = w.search()->record(w.cardUuid(last));
        QVERIFY(second && second->count > 0 && second->count <= RepeatVisitorSearch::kSnapshotBatch);
        const QSet<qint64> secondUuids(second->uuids.cbegin(), second->uuids.cend());
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        wc.holdAnswers(kxsim::Call::FaceParam, 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0)).center());
        QTRY_COMPARE_WITH_TIMEOUT(wc.heldAnswers(kxsim::Call::FaceParam), 1, 20000);
        grid->scrollToItem(grid->item(last));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(last)).center());
        QTRY_COMPARE_WITH_TIMEOUT(wc.heldAnswers(kxsim::Call::FaceParam), 2, 20000);
        QCOMPARE(wc.releaseAnswers(kxsim::Call::FaceParam), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isSearching(), 20000);
        auto *rows = static_cast<const KXRepeatVisitorsTableModel *>(w.appearanceTable()->model());
        QCOMPARE(rows->rowCount(), second->count);
        for (int i = 0; i < rows->rowCount(); ++i)
            QVERIFY(secondUuids.contains(rows->row(i)->uuid));
        // The first visitor's appearances again, as the next case expects them.
        const RepeatVisitorRecord *first = w.search()->record(w.cardUuid(0));
        grid->scrollToItem(grid->item(0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0)).center());
        QTRY_COMPARE_WITH_TIMEOUT(rows->rowCount(), first->count, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isSearching(), 20000);
    }

    // A double click on a visitor shows the snapshot of each of its appearances, 30 to a page, by
    // time; a click on one plays it; the ticked ones are exported; Exit goes back to the page of
    // visitors it came from. The info mark of a card opens the visitor's details, nothing else.
    void showsAVisitorsSnapshots()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        QListWidget *grid = w.grid();
        QVERIFY(grid->count() > 1);
        const RepeatVisitorRecord *first = w.search()->record(w.cardUuid(0));
        QVERIFY(first);
        QTableView *table = w.appearanceTable();
        QCOMPARE(table->model()->rowCount(), first->count);
        const QString gridPages = w.pageLabel()->text();

        // A double click: the press and release of its first click, then the second.
        const QPoint at = grid->visualItemRect(grid->item(0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(w.isDetailShown());
        QCOMPARE(w.views()->currentIndex(), 1);
        QVERIFY(w.exitButton()->isVisible());
        QVERIFY(!w.findChild<QLineEdit *>("m_pLineOccurrences")->isEnabled());
        QVERIFY(!w.findChild<QComboBox *>("m_pComboBox")->isEnabled());
        QCOMPARE(w.pageLabel()->text(), QStringLiteral("/%1").arg((first->count + 29) / 30));
        QListWidget *detail = w.detailGrid();
        QTRY_COMPARE_WITH_TIMEOUT(detail->count(), std::min(first->count, 30), 20000);
        // By time, each with its time and channel.
        const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\nCh[12]$"));
        for (int i = 0; i < detail->count(); ++i)
            QVERIFY2(shape.match(detail->item(i)->text()).hasMatch(), qPrintable(detail->item(i)->text()));
        for (int i = 1; i < detail->count(); ++i)
            QVERIFY(detail->item(i - 1)->text() <= detail->item(i)->text());
        attendancetest::saveShot(&w, "repeat-visitors-detail.png");

        // A snapshot of the appearances listed plays in the small player.
        const qint64 picked = detail->item(detail->count() - 1)->data(Qt::UserRole + 1).toLongLong();
        QTest::mouseClick(detail->viewport(), Qt::LeftButton, {},
                          detail->visualItemRect(detail->item(detail->count() - 1)).center());
        QCOMPARE(w.playedUuid(), picked);
        QTRY_VERIFY_WITH_TIMEOUT(w.player()->isPlaying(), 30000);
        QTest::mouseClick(w.player()->stopButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.player()->isPlaying(), 10000);

        auto *exportButton = w.findChild<QToolButton *>("compareOPBtn");
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Tick at least one result first."));
        detail->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(w.findChild<QCheckBox *>("m_pCheckAll")->checkState(),
                 detail->count() == 1 ? Qt::Checked : Qt::PartiallyChecked);
        QTemporaryDir dir;
        int saved = -1;
        QString title;
        kxtest::whenModal<KXExportFacePicDlg>([&](KXExportFacePicDlg *dialog) {
            if (!dialog)
                return;
            // Framed as every export of pictures is.
            if (auto *frame = qobject_cast<Dialog_Base *>(dialog->window()))
                title = frame->titleBar()->title();
            dialog->setExportPath(dir.filePath("snapshot.jpg"));
            QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
            (void)QTest::qWaitFor([dialog] { return dialog->savedCount() == 1; }, 30000);
            saved = dialog->savedCount();
        });
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(saved, 1, 40000);
        QCOMPARE(title, QStringLiteral("Export pictures"));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(dir.path()).entryList(QDir::Files).size(), 1, 20000);

        QTest::mouseClick(w.exitButton(), Qt::LeftButton);
        QVERIFY(!w.isDetailShown());
        QCOMPARE(w.views()->currentIndex(), 0);
        QVERIFY(!w.exitButton()->isVisible());
        QCOMPARE(w.pageLabel()->text(), gridPages);
        QCOMPARE(grid->count() > 1, true);

        // The info mark: the visitor's details, and no listing of its appearances.
        const RepeatVisitorRecord *second = w.search()->record(w.cardUuid(1));
        QVERIFY(second);
        QString shownName;
        kxtest::whenModal<KXRepeatVisitorsDetailInfomation>([&](KXRepeatVisitorsDetailInfomation *d) {
            if (!d)
                return;
            shownName = d->snapIdLine()->text();
            d->closeDialogSlot();
        });
        const QRect mark = KXRepeatVisitors::infoMarkRect(grid->visualItemRect(grid->item(1)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, mark.center());
        QTRY_VERIFY_WITH_TIMEOUT(!shownName.isEmpty(), 20000);
        QCOMPARE(table->model()->rowCount(), first->count);
    }

    // A stranger joins the Staff group with a name; its card then shows the name.
    void addsAStrangerToTheLibrary()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        qint64 stranger = 0;
        for (const RepeatVisitorRecord &r : w.search()->records())
            if (r.isStranger() && !stranger)
                stranger = r.uuid;
        QVERIFY(stranger);
        bool saved = false;
        QString snapId;
        kxtest::whenModal<KXRepeatVisitorsDetailInfomation>([&](KXRepeatVisitorsDetailInfomation *detail) {
            if (!detail)
                return;
            snapId = detail->snapIdLine()->text();
            QVERIFY(detail->addButton()->isVisible());
            kxtest::whenModal<KXRepeatVisitorsAddGroupDialog>([](KXRepeatVisitorsAddGroupDialog *chooser) {
                if (!chooser)
                    return;
                // The strangers' own group is not offered.
                QCOMPARE(chooser->groupBox()->count(), 2);
                QCOMPARE(chooser->groupBox()->itemText(0), QStringLiteral("[G1]Staff"));
                QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
            });
            QTest::mouseClick(detail->addButton(), Qt::LeftButton);
            QVERIFY(detail->isAdding());
            QCOMPARE(detail->pages()->currentIndex(), 1);
            // The frame grows with the page: nothing of it is cut.
            QCOMPARE(detail->size(), QSize(800, 550));
            QCOMPARE(detail->window()->width(), 800);
            QTest::keyClicks(detail->editName(), QStringLiteral("Walk-in Wendy"));
            QTest::keyClicks(detail->editAge(), QStringLiteral("3x1"));
            QCOMPARE(detail->editAge()->text(), QStringLiteral("31"));
            attendancetest::saveShot(detail->window(), "repeat-visitors-person.png");
            QTest::mouseClick(detail->saveButton(), Qt::LeftButton);
            saved = true;
        });
        w.OnOpenInfoPageReq(stranger);
        QVERIFY(saved);
        QVERIFY(!snapId.isEmpty());
        const RepeatVisitorRecord *r = w.search()->record(stranger);
        QVERIFY(r);
        QVERIFY(r->faceId > repeattest::kBigFirstId);
        QCOMPARE(r->person.value("Name").toString(), QStringLiteral("Walk-in Wendy"));
        QCOMPARE(FaceOperateObj::idValue(r->person.value("GrpId")), qint64(1));
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("The person was added to the face library."));
        bool shown = false;
        for (int i = 0; i < w.grid()->count(); ++i)
            shown = shown || w.grid()->item(i)->text().startsWith(QStringLiteral("Walk-in Wendy\n"));
        QVERIFY(shown);
    }

    // The tabs of a library person switch between the Details page (900 x 750) and the Edit page
    // (800 x 600); a stranger's dialog has no Edit tab and keeps its 440 x 750.
    void switchesBetweenDetailsAndEdit()
    {
        QVERIFY(m_window);
        RepeatVisitorRecord person, stranger;
        for (const RepeatVisitorRecord &r : m_window->search()->records()) {
            if (r.isStranger() && stranger.uuid == 0)
                stranger = r;
            if (!r.isStranger() && r.faceId > 0 && person.uuid == 0)
                person = r;
        }
        QVERIFY(person.uuid && stranger.uuid);
        KXRepeatVisitorsDetailInfomation detail(*Model_MsgHelper::instance());
        detail.openInfoPage(&stranger, m_world->device);
        detail.show();
        QCOMPARE(detail.size(), QSize(440, 750));
        QVERIFY(!detail.editTab()->isVisible());
        QCOMPARE(detail.alarmLine()->text(), QStringLiteral("Allow"));
        detail.OnEditPageClick();
        QCOMPARE(detail.size(), QSize(440, 750));

        detail.openInfoPage(&person, m_world->device);
        QCOMPARE(detail.size(), QSize(900, 750));
        QVERIFY(detail.editTab()->isVisible());
        QTest::mouseClick(detail.editTab(), Qt::LeftButton);
        QCOMPARE(detail.pages()->currentIndex(), 1);
        QCOMPARE(detail.size(), QSize(800, 600));
        QTest::mouseClick(detail.detailTab(), Qt::LeftButton);
        QCOMPARE(detail.pages()->currentIndex(), 0);
        QCOMPARE(detail.size(), QSize(900, 750));
    }

    // A library person's record is shown on both pages; the Edit page changes it on the device with
    // its head picture and further pictures. A record the device refuses keeps the visitor's person.
    void changesALibraryPerson_data()
    {
        QTest::addColumn<bool>("knownGroup");
        QTest::addColumn<QString>("notice");
        QTest::newRow("accepted") << true << QStringLiteral("Saved.");
        QTest::newRow("unknown group") << false << QStringLiteral("The device refused to change the face.");
    }
    void changesALibraryPerson()
    {
        QFETCH(bool, knownGroup);
        QFETCH(QString, notice);
        QVERIFY(m_window);
        RepeatVisitorRecord person;
        for (const RepeatVisitorRecord &r : m_window->search()->records())
            if (!r.isStranger() && r.faceId > 0 && person.uuid == 0)
                person = r;
        QVERIFY(person.uuid);
        if (!knownGroup)
            person.person.insert("GrpId", 777);
        const QString name = person.person.value("Name").toString();
        QVERIFY(!name.isEmpty());
        KXRepeatVisitorsDetailInfomation detail(*Model_MsgHelper::instance());
        detail.openInfoPage(&person, m_world->device);
        detail.show();
        QCOMPARE(detail.nameLine()->text(), name);
        QCOMPARE(detail.editName()->text(), name);
        QCOMPARE(detail.groupLine()->text().isEmpty(), !knownGroup);
        QCOMPARE(detail.scoreLine()->text(), QString::number(person.snapshot.value("Score").toInt()));
        QVERIFY(detail.scoreLine()->text().toInt() >= 60);
        QCOMPARE(detail.alarmLine()->text(), QStringLiteral("Allow"));
        // The further pictures: none shown until the device answered, then the add card.
        QTRY_VERIFY_WITH_TIMEOUT(detail.editStrip()->mode() == kxPicSelwidget::Editable, 20000);
        QCOMPARE(detail.detailStrip()->mode(), int(kxPicSelwidget::ViewOnly));
        const QString face = person.snapshot.value("FaceImage").toString();
        QVERIFY(!face.isEmpty());
        QTest::mouseClick(detail.editTab(), Qt::LeftButton);
        if (knownGroup) {
            const int before = detail.detailStrip()->pictureCount();
            kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
                if (box)
                    QTest::mouseClick(box->yesButton(), Qt::LeftButton);
            });
            detail.editStrip()->addPictures({face});
            QTRY_COMPARE_WITH_TIMEOUT(detail.detailStrip()->pictureCount(), before + 1, 20000);
        }
        detail.editName()->clear();
        QTest::keyClicks(detail.editName(), QStringLiteral("Renamed Rita"));
        QTest::keyClicks(detail.editLine("Job"), QStringLiteral("Porter"));
        detail.setHeadPicture(face);
        if (knownGroup)
            attendancetest::saveShot(&detail, "repeat-visitors-person-edit.png");
        QTest::mouseClick(detail.saveButton(), Qt::LeftButton);
        const QJsonObject sent =
            detail.lastRequest().value("data").toObject().value("FaceInfo").toArray().at(0).toObject();
        QCOMPARE(detail.lastRequest().value("msgType").toString(), QStringLiteral("AI_modifyFaces"));
        for (const char *key : {"GrpId", "Chn", "Id", "Image1"})
            QVERIFY2(sent.contains(key), key);
        QCOMPARE(sent.value("Image1").toString(), face);
        QCOMPARE(sent.value("Job").toString(), QStringLiteral("Porter"));
        QTRY_COMPARE_WITH_TIMEOUT(attendancetest::noticeText(), notice, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(detail.saveButton()->isEnabled(), 20000);
        QCOMPARE(person.person.value("Name").toString(), knownGroup ? QStringLiteral("Renamed Rita") : name);
        QCOMPARE(detail.nameLine()->text(), knownGroup ? QStringLiteral("Renamed Rita") : name);
        if (knownGroup) {
            QCOMPARE(detail.detailLine("Job")->text(), QStringLiteral("Porter"));
            detail.OnDetailPageClick();
            attendancetest::saveShot(&detail, "repeat-visitors-person-details.png");
        }
    }

    // The snapped-face picker searches the device's snapshots of the person shown at its top, ten to a
    // page; checked results become further compare faces of the next search; without a face checked
    // it finds everyone of the range; the range steps by the span chosen.
    void searchesAPersonsSnapshots()
    {
        // The library person seen most often.
        const RepeatVisitorRecord *person = nullptr;
        for (const RepeatVisitorRecord &r : m_window->search()->records())
            if (!r.isStranger() && r.faceId > 0 && (!person || r.count > person->count))
                person = &r;
        QVERIFY(person);
        KXRepeatSelSnapedFacePicDialog picker(m_world->device);
        picker.m_nMode = 2;
        picker.setPerson(person->person);
        picker.show();
        QCOMPARE(picker.headStrip()->cardCount(), 1);
        QCOMPARE(picker.headStrip()->checkedCount(), 1);
        QCOMPARE(picker.similarityLine()->text(), QStringLiteral("70"));
        const QDate today = QDate::currentDate();
        picker.startEdit()->setDateTime(QDateTime(today.addDays(-13), QTime(0, 0)));
        picker.endEdit()->setDateTime(QDateTime(today, QTime(23, 59, 59)));
        auto search = [&picker] {
            QTest::mouseClick(picker.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
            return QTest::qWaitFor([&picker] { return !picker.isWaiting(); }, 30000);
        };
        QVERIFY(search());
        const int found = picker.resultCount();
        QVERIFY(found > 10);
        const int pages = (found + 9) / 10;
        QCOMPARE(picker.pageLabel()->text(), QStringLiteral("/%1").arg(pages));
        QCOMPARE(picker.resultGrid()->cardCount(), 10);
        const QString name = person->person.value("Name").toString();
        for (const QJsonObject &r : picker.resultGrid()->records()) {
            QCOMPARE(r.value("Name").toString(), name);
            QVERIFY(r.value("Similarity").toInt() >= 70);
        }
        attendancetest::saveShot(&picker, "snapped-face-picker.png");

        // Paging: the last page holds the rest; a typed page out of range is refused.
        QTest::mouseClick(picker.findChild<QToolButton *>("m_pBtnLast"), Qt::LeftButton);
        QCOMPARE(picker.pageLine()->text(), QString::number(pages));
        QCOMPARE(picker.resultGrid()->cardCount(), found - 10 * (pages - 1));
        QTest::mouseClick(picker.findChild<QToolButton *>("m_pBtnNext"), Qt::LeftButton);
        QCOMPARE(picker.pageLine()->text(), QString::number(pages));
        picker.pageLine()->setText(QString::number(pages + 1));
        QTest::keyClick(picker.pageLine(), Qt::Key_Return);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Enter a page number from 1 on."));
        QTest::mouseClick(picker.findChild<QToolButton *>("m_pBtnFirst"), Qt::LeftButton);
        QCOMPARE(picker.pageLine()->text(), QStringLiteral("1"));

        // Mode 2: clicks tick results one by one; two ticked widen the search by two compare faces.
        QTest::mouseClick(picker.resultGrid()->card(0), Qt::LeftButton);
        QTest::mouseClick(picker.resultGrid()->card(1), Qt::LeftButton);
        QCOMPARE(picker.resultGrid()->checkedCount(), 2);
        QCOMPARE(picker.selectAllBox()->checkState(), Qt::PartiallyChecked);
        QVERIFY(search());
        QCOMPARE(picker.headStrip()->cardCount(), 3);
        QCOMPARE(picker.headStrip()->checkedCount(), 3);
        QCOMPARE(picker.resultCount(), found);

        // Without a face checked the search is not by person: everyone of the range.
        QTest::mouseClick(picker.selectAllHeadBox(), Qt::LeftButton, {},
                          QPoint(8, picker.selectAllHeadBox()->height() / 2));
        QCOMPARE(picker.headStrip()->checkedCount(), 0);
        picker.similarityLine()->clear();
        QCOMPARE(picker.similarityLine()->text(), QStringLiteral("0"));
        QVERIFY(search());
        QVERIFY(picker.resultCount() > found);

        // Deleting the checked faces leaves the rest, unticked.
        picker.headStrip()->card(0)->setChecked(true);
        QTest::mouseClick(picker.findChild<QPushButton *>("m_pBtnDelete"), Qt::LeftButton);
        QCOMPARE(picker.headStrip()->cardCount(), 2);
        QCOMPARE(picker.selectAllHeadBox()->checkState(), Qt::Unchecked);

        // The span steps the range; nothing there is said.
        picker.startEdit()->setDateTime(QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
        picker.endEdit()->setDateTime(QDateTime(QDate(2024, 5, 10), QTime(23, 59, 59)));
        picker.spanBox()->setCurrentIndex(6);
        QTest::mouseClick(picker.findChild<QToolButton *>("m_pBtnNextDay"), Qt::LeftButton);
        QCOMPARE(picker.startEdit()->dateTime(), QDateTime(QDate(2024, 5, 11), QTime(0, 0)));
        QCOMPARE(picker.endEdit()->dateTime(), QDateTime(QDate(2024, 5, 17), QTime(23, 59, 59)));
        QTRY_VERIFY_WITH_TIMEOUT(!picker.isWaiting(), 30000);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("The device holds no faces."));
        QCOMPARE(picker.pageLabel()->text(), QStringLiteral("/0"));
        QTest::mouseClick(picker.findChild<QToolButton *>("m_pBtnPrevDay"), Qt::LeftButton);
        QCOMPARE(picker.startEdit()->dateTime(), QDateTime(QDate(2024, 5, 4), QTime(0, 0)));
        QCOMPARE(picker.endEdit()->dateTime(), QDateTime(QDate(2024, 5, 10), QTime(23, 59, 59)));
        QTRY_VERIFY_WITH_TIMEOUT(!picker.isWaiting(), 30000);

        // No channel: said, nothing asked.
        picker.channelPopup()->setCheckedChannels({});
        QTest::mouseClick(picker.findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Choose at least one channel."));
        QVERIFY(!picker.isWaiting());
    }

    // Modify under the Edit page's head picture: a snapshot of the person found by the snapped-face
    // picker, where a click picks one result alone, becomes the head picture sent with the next Save;
    // Cancel changes nothing.
    void changesTheHeadPictureFromASnapshot_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("picked") << false;
        QTest::newRow("cancelled") << true;
    }
    void changesTheHeadPictureFromASnapshot()
    {
        QFETCH(bool, cancel);
        RepeatVisitorRecord person, stranger;
        for (const RepeatVisitorRecord &r : m_window->search()->records()) {
            if (!r.isStranger() && r.faceId > 0 && r.count > person.count)
                person = r;
            if (r.isStranger() && stranger.uuid == 0)
                stranger = r;
        }
        QVERIFY(person.uuid && stranger.uuid);
        // A head picture unlike the person's snapshots, so that the one picked shows.
        const QString before = stranger.snapshot.value("FaceImage").toString();
        QVERIFY(!before.isEmpty());
        person.person.insert("Image1", before);
        KXRepeatVisitorsDetailInfomation detail(*Model_MsgHelper::instance());
        detail.openInfoPage(&person, m_world->device);
        detail.show();
        QTest::mouseClick(detail.editTab(), Qt::LeftButton);
        QString picked;
        int heads = -1, checked = -1;
        kxtest::whenModal<AddOptionDialog>([&](AddOptionDialog *chooser) {
            if (!chooser)
                return;
            kxtest::whenModal<KXRepeatSelSnapedFacePicDialog>([&](KXRepeatSelSnapedFacePicDialog *picker) {
                if (!picker)
                    return;
                heads = picker->headStrip()->cardCount();
                QVERIFY(!picker->selectAllBox()->isVisible());
                picker->startEdit()->setDateTime(QDateTime(QDate::currentDate().addDays(-13), QTime(0, 0)));
                QTest::mouseClick(picker->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
                (void)QTest::qWaitFor([picker] { return !picker->isWaiting() && picker->resultCount() > 2; },
                                      30000);
                // A click picks that result alone.
                QTest::mouseClick(picker->resultGrid()->card(0), Qt::LeftButton);
                QTest::mouseClick(picker->resultGrid()->card(2), Qt::LeftButton);
                checked = picker->resultGrid()->checkedCount();
                picked = picker->resultGrid()->records(true).value(0).value("FaceImage").toString();
                QTest::mouseClick(picker->findChild<QPushButton *>(cancel ? "m_pBtnCancel" : "m_pBtnOk"),
                                  Qt::LeftButton);
            });
            QTest::mouseClick(chooser->capturedButton(), Qt::LeftButton);
        });
        QTest::mouseClick(detail.changeHeadButton(), Qt::LeftButton);
        QCOMPARE(heads, 1);
        QCOMPARE(checked, 1);
        QVERIFY(!picked.isEmpty());
        QVERIFY(picked != before);
        // Cancelled, the head picture stays; picked, it is the person's until saved with the record.
        QCOMPARE(person.person.value("Image1").toString(), cancel ? before : picked);
        if (cancel)
            return;
        QTest::mouseClick(detail.saveButton(), Qt::LeftButton);
        const QJsonObject sent =
            detail.lastRequest().value("data").toObject().value("FaceInfo").toArray().at(0).toObject();
        QCOMPARE(sent.value("Image1").toString(), picked);
        QCOMPARE(FaceOperateObj::idValue(sent.value("Id")), person.faceId);
        QTRY_COMPARE_WITH_TIMEOUT(attendancetest::noticeText(), QStringLiteral("Saved."), 20000);
    }

    // The ticked visitors' pictures, every appearance, are written as files; none ticked is refused.
    void exportsTheTickedVisitorsPictures()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        auto *exportButton = w.findChild<QToolButton *>("compareOPBtn");
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QCOMPARE(attendancetest::noticeText(), QStringLiteral("Tick the visitors whose pictures to export."));
        QListWidget *grid = w.grid();
        grid->item(0)->setCheckState(Qt::Checked);
        grid->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(w.findChild<QCheckBox *>("m_pCheckAll")->checkState(), Qt::PartiallyChecked);
        const int expected =
            w.search()->record(w.cardUuid(0))->count + w.search()->record(w.cardUuid(1))->count;
        QTemporaryDir dir;
        int saved = -1;
        QString title;
        kxtest::whenModal<KXExportFacePicDlg>(
            [&](KXExportFacePicDlg *dialog) {
                if (!dialog)
                    return;
                if (auto *frame = qobject_cast<Dialog_Base *>(dialog->window()))
                    title = frame->titleBar()->title();
                dialog->setExportPath(dir.filePath("visitor.jpg"));
                QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
                (void)QTest::qWaitFor([dialog, expected] { return dialog->savedCount() == expected; }, 60000);
                saved = dialog->savedCount();
            },
            60000);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(saved, expected, 90000);
        QCOMPARE(title, QStringLiteral("Export pictures"));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(dir.path()).entryList(QDir::Files).size(), expected, 30000);
    }

    // A batch of the export's pictures that fails: the pictures that came are exported and the end
    // says some are missing; with none come, the person is told nothing could be fetched.
    void reportsPicturesThatDidNotArrive_data()
    {
        QTest::addColumn<bool>("oneArrived");
        QTest::newRow("a batch failed after one picture") << true;
        QTest::newRow("the first batch failed") << false;
    }
    void reportsPicturesThatDidNotArrive()
    {
        QVERIFY(m_window);
        KXRepeatVisitors &w = *m_window;
        QFETCH(bool, oneArrived);
        QListWidget *grid = w.grid();
        grid->item(0)->setCheckState(Qt::Checked);
        FaceOperateObj *face = FaceOperateObj::forDevice(w.search()->device());
        QVERIFY(face);
        int downloads = 0;
        const QMetaObject::Connection counter = connect(
            face, &FaceOperateObj::faceReply, this, [&downloads](const QJsonObject &reply, QObject *) {
                if (reply.value("data").toObject().value("MsgId").toString() ==
                    QLatin1String("On_ReadyDownLoad_ZIV"))
                    ++downloads;
            });
        auto disconnectCounter = qScopeGuard([counter] { disconnect(counter); });
        QJsonArray arrived;
        if (oneArrived)
            arrived.append(QJsonObject{{"UUId", 1}, {"FaceImage", pngBase64()}});
        QTemporaryDir dir;
        bool shown = false;
        int saved = -1;
        if (oneArrived)
            kxtest::whenModal<KXExportFacePicDlg>(
                [&](KXExportFacePicDlg *dialog) {
                    if (!dialog)
                        return;
                    shown = true;
                    dialog->setExportPath(dir.filePath("visitor.jpg"));
                    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
                    (void)QTest::qWaitFor([dialog] { return dialog->progressBar()->value() == 100; }, 30000);
                    saved = dialog->savedCount();
                },
                30000);
        auto *exportButton = w.findChild<QToolButton *>("compareOPBtn");
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        wc.holdAnswers(kxsim::Call::FaceParam, 1);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(wc.heldAnswers(kxsim::Call::FaceParam), 1, 20000);
        // The device's answer to the first batch: a failure, with or without one picture (the
        // device's own answer is held back and comes later).
        const QString tag = QStringLiteral("On_ReadyDownLoad_ZIV#%1").arg(FaceOperateObj::lastSerial());
        face->ParseJsonData(QJsonObject{{"msgType", "AI_getSnapedFacesById"},
                                        {"data", QJsonObject{{"MsgId", tag},
                                                             {"Result", QJsonArray{5}},
                                                             {"SnapedFaceInfo", arrived}}}},
                            w.search()->device());
        if (oneArrived) {
            QVERIFY(shown);
            QCOMPARE(saved, 1);
            QTRY_COMPARE_WITH_TIMEOUT(attendancetest::noticeText(),
                                      textById(Text::SomePicturesCouldNotBeExported), 20000);
        } else {
            QVERIFY(!shown);
            QCOMPARE(attendancetest::noticeText(), textById(Text::ThePicturesCouldNotBeFetched));
        }
        // The device's own answer comes later and is not taken for another export: a request sent
        // after it is answered after it.
        QCOMPARE(downloads, 1);
        QCOMPARE(wc.releaseAnswers(kxsim::Call::FaceParam), 1);
        QObject fence;
        QSignalSpy fenced(face, &FaceOperateObj::faceReply);
        QVERIFY(face->requestGroupConfig(w.search()->device(), &fence));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(fenced.cbegin(), fenced.cend(),
                                             [&fence](const QList<QVariant> &args) {
                                                 return args.at(1).value<QObject *>() == &fence;
                                             }),
                                 30000);
        QCOMPARE(downloads, 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), oneArrived ? 1 : 0);
    }

    // The export's progress and the notice that ends it.
    void endsTheExportWithItsNotice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("undecodable");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("notice");
        QTest::newRow("three pictures saved") << "faces.jpg" << 0 << 0 << QString();
        QTest::newRow("a name without a suffix")
            << "faces" << 0 << 0 << textById(Text::NoPictureCouldBeExported);
        QTest::newRow("one picture undecodable")
            << "faces.jpg" << 1 << 0 << textById(Text::SomePicturesCouldNotBeExported);
        QTest::newRow("pictures that never arrived")
            << "faces.jpg" << 0 << 2 << textById(Text::SomePicturesCouldNotBeExported);
    }
    void endsTheExportWithItsNotice()
    {
        QFETCH(QString, name);
        QFETCH(int, undecodable);
        QFETCH(int, missing);
        QFETCH(QString, notice);
        QList<QJsonObject> records;
        for (int i = 0; i < 3; ++i)
            records << QJsonObject{
                {"FaceImage", i < undecodable ? QStringLiteral("bm90IGEgcGljdHVyZQ==") : pngBase64()}};
        auto dialog = std::make_unique<KXExportFacePicDlg>(records);
        QCOMPARE(dialog->size(), QSize(288, 100));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Form"));
        dialog->setMissingCount(missing);
        QList<int> progress;
        connect(dialog->progressBar(), &QProgressBar::valueChanged, this,
                [&progress](int v) { progress << v; });
        QSignalSpy done(dialog.get(), &Widget_DialogBase::doneRequest);
        QTemporaryDir dir;
        if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
            popup->setContent(QString(), 0);
        dialog->setExportPath(dir.filePath(name));
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 30000);
        QCOMPARE(progress, (QList<int>{33, 66, 100}));
        const int written = int(QDir(dir.path()).entryList(QDir::Files).size());
        if (notice.isEmpty()) {
            QCOMPARE(written, 3);
            QVERIFY2(attendancetest::noticeText().contains(QStringLiteral("faces.jpg")),
                     qPrintable(attendancetest::noticeText()));
        } else {
            QCOMPARE(attendancetest::noticeText(), notice);
            QCOMPARE(written, 3 - undecodable - (name.contains('.') ? 0 : 3));
        }
    }

    // Closing the window stops the device's search.
    void stopsTheSearchOnClose()
    {
        QVERIFY(m_window);
        m_window.reset();
        QVERIFY(m_world->tree->repeatVisitorSelection().isEmpty());
    }

    // While a search finds more visitors than a page holds, the page shown stays the one the
    // person is on; the page count grows.
    void staysOnItsPageWhileSearching()
    {
        m_world.reset();
        m_world.reset(new attendancetest::World);
        QByteArray json = repeattest::bigIdWorld();
        json.replace("\"strangers\": {\"count\": 6}", "\"strangers\": {\"count\": 40}");
        QVERIFY(m_world->start(json));
        m_world->logInAsAdmin();
        m_window.reset(new KXRepeatVisitors(kxtest::appContext(nullptr, m_world->tree.get())));
        KXRepeatVisitors &w = *m_window;
        w.resize(1300, 860);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(attendancetest::tickRow(w.treeView(), QStringLiteral("Office")).isValid());
        QTRY_COMPARE_WITH_TIMEOUT(w.selectedDevice(), m_world->device, 10000);
        const QDate today = QDate::currentDate();
        w.startEdit()->setDateTime(QDateTime(today.addDays(-13), QTime(0, 0)));
        w.endEdit()->setDateTime(QDateTime(today, QTime(23, 59, 59)));
        QStringList pagesWhileSearching;
        int mostPages = 0;
        const QMetaObject::Connection watch = connect(w.search(), &RepeatVisitorSearch::progress, this, [&] {
            pagesWhileSearching << w.pageLine()->text();
            mostPages = std::max(mostPages, w.pageLabel()->text().mid(1).toInt());
        });
        QVERIFY(searchAndWait());
        disconnect(watch);
        QVERIFY(w.search()->records().size() > KXRepeatVisitors::kPerPage);
        QCOMPARE(mostPages, 2);
        QCOMPARE(QSet<QString>(pagesWhileSearching.cbegin(), pagesWhileSearching.cend()),
                 QSet<QString>{QStringLiteral("1")});
        QCOMPARE(w.pageLine()->text(), QStringLiteral("1"));
        m_window.reset();
    }
};

KX_TEST(TstRepeatVisitors)
#include "tst_repeat_visitors.moc"
