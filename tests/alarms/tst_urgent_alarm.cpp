// The urgent alarm dialog as the operator meets it: the red bar, its list and how entries go.
#include "kx_test.h"

#include "alarms/urgent/alarm_list_dialog.h"
#include "alarms/urgent/dialog_alarm.h"
#include "alarms/urgent/dialog_alarm_bar.h"
#include "app/language_text_table.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace urgenttest {

UrgentAlarmEntry entry(const QString &source, const QString &kind, const QString &detail = QString())
{
    return {QStringLiteral("2026-12-14 10:00:00"), source, kind, detail};
}

QStringList keys(const QList<UrgentAlarmEntry> &entries)
{
    QStringList out;
    for (const UrgentAlarmEntry &e : entries)
        out << e.source + '/' + e.kind + '/' + e.detail;
    return out;
}

// What the modal list showed, row by row ("number|kind|source|time|detail").
struct ListSeen {
    QStringList rows;
    QStringList heads;
    QString title;
    int openDialogs = 0;
    bool ended = false;
};

// Once the modal list shows, records it, runs during (may add entries) and ends it with end.
void whenListShows(ListSeen &seen, std::function<void()> during, std::function<void(Dialog_Base *)> end)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, &seen, during, end] {
        auto *frame = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        auto *list = frame ? qobject_cast<AlarmListDialog *>(frame->contentWidget()) : nullptr;
        if (!list || !frame->isVisible()) {
            if (++*tries > 500)
                poll->deleteLater();
            return;
        }
        poll->deleteLater();
        seen.title = frame->windowTitle();
        seen.openDialogs = Dialog_Base::openDialogCount;
        QStandardItemModel *model = list->model();
        for (int c = 0; c < model->columnCount(); ++c)
            seen.heads << model->horizontalHeaderItem(c)->text();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->item(r, c)->text();
            seen.rows << cells.join('|');
        }
        if (during)
            during();
        seen.ended = true;
        end(frame);
    });
    poll->start();
}

void clickClose(Dialog_Base *frame)
{
    QTest::mouseClick(frame->titleBar()->closeButton(), Qt::LeftButton);
}

void pressEscape(Dialog_Base *frame)
{
    QTest::keyClick(frame, Qt::Key_Escape);
}

}  // namespace urgenttest

using namespace urgenttest;

class TstUrgentAlarm : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    Dialog_Alarm *m_dialog = nullptr;

    void pressBar(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_dialog->bar(), button, Qt::NoModifier, QPoint(40, 10));
        QCoreApplication::processEvents();
    }
    // Presses the bar and waits until the list it opens has ended.
    bool openList(ListSeen &seen)
    {
        pressBar();
        return QTest::qWaitFor([&] { return seen.ended && !QApplication::activeModalWidget(); }, 10000);
    }

private slots:
    // Real words: the list's heads are read as the operator reads them.
    void initTestCase() { widgettest::loadEnglishTexts(); }
    void init()
    {
        m_window.reset(new QWidget);
        m_window->resize(800, 600);
        m_dialog = new Dialog_Alarm(QStringLiteral("Device log alarm"), m_window.get());
        setUrgentAlarmDialog(m_dialog);
        m_window->show();
        m_dialog->hide();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void barLooksLikeAnUrgentAlarm()
    {
        QCOMPARE(m_dialog->size(), QSize(252, 32));
        QCOMPARE(m_dialog->bar()->objectName(), QString("m_pTitleBar"));
        QCOMPARE(m_dialog->bar()->text(), QString("Device log alarm"));
        QVERIFY(m_dialog->bar()->styleSheet().contains("#c62828"));
        QVERIFY(m_dialog->isHidden());
    }

    void equalSourceAndKindReplace_data()
    {
        QTest::addColumn<QStringList>("added");  // "source/kind/detail"
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("three disk alarms of one recorder: the newest, at the end")
            << QStringList{"nvr/disk/1", "cam/disk/x", "nvr/disk/2", "nvr/disk/3"}
            << QStringList{"cam/disk/x", "nvr/disk/3"};
        QTest::newRow("two recorders keep their order of arrival")
            << QStringList{"nvr1/disk/a", "nvr2/disk/b"} << QStringList{"nvr1/disk/a", "nvr2/disk/b"};
        QTest::newRow("same device, other kind")
            << QStringList{"nvr/disk/a", "nvr/p2p/b"} << QStringList{"nvr/disk/a", "nvr/p2p/b"};
        QTest::newRow("comparison is case-sensitive")
            << QStringList{"NVR/disk/a", "nvr/disk/b"} << QStringList{"NVR/disk/a", "nvr/disk/b"};
    }
    void equalSourceAndKindReplace()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, kept);
        for (const QString &a : added) {
            const QStringList p = a.split('/');
            m_dialog->addAlarmEntry(entry(p.at(0), p.at(1), p.at(2)));
        }
        QCOMPARE(keys(m_dialog->entries()), kept);
        QVERIFY(m_dialog->isHidden());  // adding does not show the bar
    }

    void showUrgentAlarmNeedsTheDialog()
    {
        QVERIFY(showUrgentAlarm(entry("nvr", "disk")));
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->entries().size(), 1);
        m_window.reset();
        QVERIFY(!urgentAlarmDialog());
        QVERIFY(!showUrgentAlarm(entry("nvr", "disk")));
    }

    void barListsTheEntriesAndCloseDismissesThem()
    {
        showUrgentAlarm(entry("nvr1", "disk", "HddSN: A No disk"));
        showUrgentAlarm(entry("nvr2", "disk", "HddSN: B Disk full"));
        ListSeen seen;
        whenListShows(seen, nullptr, clickClose);
        QVERIFY(openList(seen));
        QCOMPARE(seen.rows, QStringList({"1|disk|nvr1|2026-12-14 10:00:00|HddSN: A No disk",
                                         "2|disk|nvr2|2026-12-14 10:00:00|HddSN: B Disk full"}));
        QCOMPARE(seen.title, QString("Urgent alarms"));
        // Each column is headed by what it holds: the device the condition concerns and its description.
        QCOMPARE(seen.heads, QStringList({"No.", "Alarm type", "Device", "Time", "Description"}));
        QVERIFY(seen.openDialogs >= 1);  // no alarm pop-up video while the list is open
        QVERIFY(m_dialog->entries().isEmpty());
        QVERIFY(m_dialog->isHidden());
        // The next urgent alarm shows only itself.
        showUrgentAlarm(entry("nvr3", "disk"));
        ListSeen next;
        whenListShows(next, nullptr, clickClose);
        QVERIFY(openList(next));
        QCOMPARE(next.rows.size(), 1);
        QVERIFY(next.rows.first().startsWith("1|disk|nvr3|"));
    }

    void escapeKeepsTheEntries()
    {
        showUrgentAlarm(entry("nvr1", "disk"));
        showUrgentAlarm(entry("nvr2", "disk"));
        ListSeen seen;
        whenListShows(seen, nullptr, pressEscape);
        QVERIFY(openList(seen));
        QCOMPARE(seen.rows.size(), 2);
        QCOMPARE(m_dialog->entries().size(), 2);
        QVERIFY(m_dialog->isHidden());
    }

    void entriesAddedWhileTheListIsOpenStay()
    {
        showUrgentAlarm(entry("nvr1", "disk"));
        ListSeen seen;
        whenListShows(
            seen, [this] { showUrgentAlarm(entry("nvr2", "disk")); }, clickClose);
        QVERIFY(openList(seen));
        QCOMPARE(seen.rows.size(), 1);
        QCOMPARE(keys(m_dialog->entries()), QStringList({"nvr2/disk/"}));
        QVERIFY(m_dialog->isVisible());
    }

    // A condition that came again while the list was open replaced its shown entry: the newer one was
    // not seen and stays, beside one of another device that came after it.
    void aReplacementWhileTheListIsOpenStays()
    {
        showUrgentAlarm(entry("nvr1", "disk", "HddSN: A No disk"));
        showUrgentAlarm(entry("nvr2", "disk", "HddSN: B No disk"));
        ListSeen seen;
        whenListShows(
            seen,
            [this] {
                showUrgentAlarm(entry("nvr1", "disk", "HddSN: A Disk full"));
                showUrgentAlarm(entry("nvr3", "disk"));
            },
            clickClose);
        QVERIFY(openList(seen));
        QCOMPARE(seen.rows.size(), 2);
        QCOMPARE(keys(m_dialog->entries()), QStringList({"nvr1/disk/HddSN: A Disk full", "nvr3/disk/"}));
        QVERIFY(m_dialog->isVisible());
    }

    void barCloseButtonDismissesWithoutList()
    {
        showUrgentAlarm(entry("nvr1", "disk"));
        QTest::mouseClick(m_dialog->bar()->closeButton(), Qt::LeftButton);
        QVERIFY(m_dialog->entries().isEmpty());
        QVERIFY(m_dialog->isHidden());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void rightClickDoesNothing()
    {
        showUrgentAlarm(entry("nvr1", "disk"));
        pressBar(Qt::RightButton);
        QVERIFY(m_dialog->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_dialog->entries().size(), 1);
    }

    void dialogDeletedWhileTheListIsOpen()
    {
        showUrgentAlarm(entry("nvr1", "disk"));
        ListSeen seen;
        whenListShows(
            seen, [this] { m_window.reset(); }, clickClose);
        QVERIFY(openList(seen));
        QCOMPARE(seen.rows.size(), 1);
        QVERIFY(!urgentAlarmDialog());
    }
};

KX_TEST(TstUrgentAlarm)
#include "tst_urgent_alarm.moc"
