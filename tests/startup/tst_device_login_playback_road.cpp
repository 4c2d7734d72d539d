// Remote playback after a device login, as a person meets it: the login dialog's device page logs in
// to the shop recorder, the window offers the remote playback page beside the live, settings and web
// pages, its stream-choice search panel stands under the calendar, a ticked channel of today is
// searched and played (the screen shows its moving pictures; the calendar, closed to clicks meanwhile,
// keeps its light cells and readable days), and the speed bar plays it faster. The bar offers the
// fisheye window only in an edition with fisheye functions, taken from the company name at the start.
#include "playback/playback_support.h"
#include "client_run.h"
#include "edition_guard.h"
#include "readability_check.h"
#include "window_pixels.h"

#include "playback/widget_playback.h"
#include "playback/widget_playback_play_control.h"
#include "playback/widget_playback_search_config.h"
#include "playback/widget_playback_video.h"
#include "widgets/kx_calendar.h"
#include "widgets/ss_tool_button.h"

#include <QCheckBox>

void kx_shell_page_register_1();

namespace devloginplaybackroad {

constexpr int kRoadBoundMs = 200000;
// The shop recorder: a DVR whose device login asks for a stream choice when searching.
const QString kRecorderAddress = QStringLiteral("192.168.1.70");

// Whether the screen shows more than one colour in the pane and its picture changes.
bool screenShowsMovingPictures(Widget_Playback_Video *pane)
{
    const QImage first = kxtest::windowPixels(pane);
    if (first.isNull())
        return false;
    const QRgb corner = first.pixel(first.width() / 2, first.height() / 2);
    bool varied = false;
    for (int y = 0; y < first.height() && !varied; y += 7) {
        for (int x = 0; x < first.width() && !varied; x += 7)
            varied = first.pixel(x, y) != corner;
    }
    if (!varied)
        return false;
    return QTest::qWaitFor([&] { return kxtest::windowPixels(pane) != first; }, 15000);
}

// The ground and the day's colour of every cell of the calendar, as the screen shows them.
QList<readability::Colours> cellLooks(KxCalendar *calendar)
{
    QList<readability::Colours> looks;
    for (int i = 0; i < 42; ++i) {
        KxCalendarButton *cell = calendar->cell(i);
        looks << readability::dominantColours(
            kxtest::windowPixels(cell).convertToFormat(QImage::Format_RGB32), cell->rect());
    }
    return looks;
}

// While a pane plays the calendar takes no clicks; its cells keep the ground they had, and their
// days, in the grey of a control that takes no clicks, stay readable on it (3:1; an inactive
// control is not held to the 4.5:1 of a text). What is wrong, or empty.
QString calendarWhilePlaying(KxCalendar *calendar, const QList<readability::Colours> &enabled)
{
    if (calendar->isEnabled())
        return QStringLiteral("the calendar takes clicks while the pane plays");
    const QList<readability::Colours> disabled = cellLooks(calendar);
    for (int i = 0; i < 42; ++i) {
        KxCalendarButton *cell = calendar->cell(i);
        const readability::Colours &now = disabled.at(i);
        const QString day = cell->date.toString(Qt::ISODate);
        if (readability::contrast(now.background, enabled.at(i).background) > 1.2)
            return QStringLiteral("the cell of %1 turns from %2 to %3 while the pane plays")
                .arg(day, enabled.at(i).background.name(), now.background.name());
        const double measured = now.valid ? readability::contrast(now.text, now.background) : 1.0;
        if (measured < 3.0)
            return QStringLiteral("the day %1 reads at %2:1 (%3 on %4) while the pane plays")
                .arg(day)
                .arg(measured, 0, 'f', 1)
                .arg(now.text.name(), now.background.name());
    }
    return QString();
}

// The road on the playback page, in an edition with fisheye functions or without; what went wrong,
// or empty.
QString playBackOnTheRecorder(MainWindow *window, bool fisheyeEdition)
{
    auto *page =
        qobject_cast<Widget_Playback *>(roadtest::showPageOfTab(window, QStringLiteral("Remote_PlayBack")));
    if (!page)
        return QStringLiteral("the window offers no remote playback page");
    // The recorder's model has fisheye functions: the edition decides.
    if (page->button("m_pBtnFisheye")->isVisible() != fisheyeEdition)
        return fisheyeEdition ? QStringLiteral("the fisheye edition's bar offers no fisheye button")
                              : QStringLiteral("the bar offers a fisheye button in an edition without it");
    // The device asks for a stream choice: the search panel stands under the calendar, no pop-up.
    Widget_Playback_SearchConfig *panel = page->optionPanel();
    if (!panel || !panel->isVisible() || panel->isWindow() || page->searchConfigButton()->isVisible())
        return QStringLiteral("the stream-choice search panel is not under the calendar");
    if (panel->mapTo(page, QPoint(0, 0)).y() <= page->calendar()->mapTo(page, QPoint(0, 0)).y())
        return QStringLiteral("the search panel stands above the calendar");
    const QList<QCheckBox *> boxes = page->channelBoxes();
    if (boxes.size() != 4)
        return QStringLiteral("the page shows %1 channel boxes, not the recorder's 4").arg(boxes.size());
    // The channel names stand out from their ground.
    const QList<readability::Fault> faults =
        readability::check(boxes.first()->parentWidget(), QStringLiteral("channels"));
    if (!faults.isEmpty())
        return QStringLiteral("the channel boxes cannot be read: ") + faults.first().line();
    QTest::mouseClick(boxes.first(), Qt::LeftButton, {}, QPoint(8, boxes.first()->height() / 2));
    if (!boxes.first()->isChecked())
        return QStringLiteral("the first channel's box did not get ticked");
    KxCalendar *calendar = page->calendar();
    if (!QTest::qWaitFor([calendar] { return calendar->hasRecordMarks(); }, 15000))
        return QStringLiteral("the calendar marks no day with recordings");
    KxCalendarButton *today = nullptr;
    for (int i = 0; i < 42 && !today; ++i) {
        if (calendar->cell(i) && calendar->cell(i)->date == QDate::currentDate())
            today = calendar->cell(i);
    }
    if (!today)
        return QStringLiteral("the calendar does not show today");
    QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
    if (!QTest::qWaitFor([page] { return !page->waitingDialog(); }, 30000))
        return QStringLiteral("the day's search did not end");
    Widget_Playback_Video *pane = page->panes().value(0);
    if (!pane)
        return QStringLiteral("the page has no pane");
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
    const QList<readability::Colours> enabledLooks = cellLooks(calendar);
    userstest::click(page->button("m_pBtnPlay"));
    if (!QTest::qWaitFor([pane] { return pane->isPlaying() && !pane->timeText().isEmpty(); }, 30000))
        return QStringLiteral("the recording did not play");
    if (!screenShowsMovingPictures(pane))
        return QStringLiteral("the screen shows no moving pictures in the pane");
    const QString calendarLook = calendarWhilePlaying(calendar, enabledLooks);
    if (!calendarLook.isEmpty())
        return calendarLook;

    // The speed bar drops down under its button; a faster speed picked there plays the pane faster.
    userstest::click(page->button("m_pBtnPlayControl"));
    Widget_Playback_PlayControl *speeds = page->speedBar();
    if (!speeds || !QTest::qWaitFor([speeds] { return speeds->isVisible(); }, 5000))
        return QStringLiteral("the speed bar did not show");
    if (speeds->checkedSpeed() != pbpage::kSpeedNormal)
        return QStringLiteral("the speed bar shows speed %1 for a pane at normal speed")
            .arg(speeds->checkedSpeed());
    const int faster = pbpage::kSpeedNormal + 2;
    QWidget *speedButton = page->button("m_pBtnPlayControl");
    const QImage normalIcon = kxtest::windowPixels(speedButton);
    userstest::click(speeds->buttonOf(faster));
    if (speeds->isVisible())
        return QStringLiteral("the speed bar stayed open after a choice");
    if (pane->speedCode() != faster)
        return QStringLiteral("the pane plays at speed %1, not the %2 picked")
            .arg(pane->speedCode())
            .arg(faster);
    if (!pane->isPlaying() || !screenShowsMovingPictures(pane))
        return QStringLiteral("the pane stopped showing moving pictures at the faster speed");
    // The bar's button shows the speed picked.
    if (!QTest::qWaitFor([&] { return kxtest::windowPixels(speedButton) != normalIcon; }, 5000))
        return QStringLiteral("the speed button still shows the normal speed");
    const QString shots = qEnvironmentVariable("KX_SHOTS_OUT");
    if (!shots.isEmpty())
        kxtest::windowPixels(window).save(shots + QStringLiteral("/road-device-login-playback.png"), "PNG");
    userstest::click(page->button("m_pBtnStop"));
    return QString();
}

}  // namespace devloginplaybackroad

using namespace devloginplaybackroad;
using namespace roadtest;

class TstDeviceLoginPlaybackRoad : public RoadTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RoadTest::initTestCase();
        // Today's recordings are drawn whole, whatever the hour the test runs (the simulated devices'
        // clock stands at the day's end in the tests).
        pbpage::stopRecordingClockAt(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    }

    void recorderPlaysBackAfterDeviceLogin_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("fisheyeEdition");
        QTest::newRow("the maker's own edition") << "quorvane" << false;
        QTest::newRow("an edition with fisheye functions") << "Tarrow" << true;
    }
    void recorderPlaysBackAfterDeviceLogin()
    {
        QFETCH(QString, company);
        QFETCH(bool, fisheyeEdition);
        // The brand names the settings file too: later classes of this process, and the client runs
        // they start, find theirs under the company they would have had alone.
        kxtest::EditionGuard edition;
        companyName() = company;
        QVERIFY(roadtest::prepareProcess(m_paths, false));
        QCOMPARE(Model_AppConfig::instance().fisheyeEnabled, fisheyeEdition);
        RunGuard guard(devloginplaybackroad::kRoadBoundMs);
        guard.step(QStringLiteral("the login dialog's device page"));
        answerDeviceLogin(kRecorderAddress);
        QString failure = QStringLiteral("the main window did not show");
        QStringList pages;
        whenReady([] { return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isVisible(); },
                  [&] {
                      MainWindow *window = MainWindow::firstMainWindow();
                      TitleBar *bar = window->titleBar();
                      for (int i = 0; i < bar->tabCount(); ++i) {
                          if (auto *page = qobject_cast<QWidget *>(bar->tabData(i).value<QObject *>()))
                              pages << page->objectName();
                      }
                      guard.step(QStringLiteral("remote playback"));
                      failure = playBackOnTheRecorder(window, fisheyeEdition);
                      guard.step(QStringLiteral("quitting"));
                      quitThroughTitleBar(window);
                  });
        const int result = runSessionWith([] { kx_shell_page_register_1(); });
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The title bar places each new tab by its own rule: the live page stays first.
        QCOMPARE(pages.value(0), QStringLiteral("Mainview"));
        pages.sort();
        QCOMPARE(pages, (QStringList{"Mainview", "Remote_PlayBack", "Remote_Setting", "System_Config"}));
    }
};

KX_TEST(TstDeviceLoginPlaybackRoad)
#include "tst_device_login_playback_road.moc"
