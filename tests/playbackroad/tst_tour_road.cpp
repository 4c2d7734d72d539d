// The README's short tour on the default simulated world, as a new user takes it at the first start:
// the Lobby NVR added on the device page, its channels opened from the live page's tree and shown four
// at a time, four of them played back together from today's recordings, and the operation log that
// tells of both. The README's pictures of the live view, the remote playback page and the log page
// come from here (KX_SHOTS_OUT=docs), so they show the world the README's table lists.
#include "client_run.h"
#include "edition_guard.h"
#include "log_page_widgets.h"
#include "operation_log_steps.h"
#include "playback_fixture.h"
#include "window_pixels.h"

#include "logs/kx_log_base_class.h"
#include "logs/kx_log_type_info.h"
#include "logs/page/kx_local_logs_model.h"
#include "logs/page/kx_log_page.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/tools/layout_menu.h"
#include "playback/widget_playback_search_config.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

void kx_shell_page_register_1();
void kx_shell_page_register_3();

namespace tourroad {

const QString kRecorder = QStringLiteral("Lobby NVR");

// The window as the X server holds it (the panes' video is drawn straight into it).
void saveWindowShot(QWidget *w, const QString &name)
{
    QVERIFY(
        kxtest::windowPixels(w->window()).save(kxtest::screenshotFolder() + QLatin1Char('/') + name, "PNG"));
}

// The steps of the tour. Each returns what went wrong, or an empty text.
class Tour {
public:
    Tour(MainWindow *window, roadtest::RunGuard *guard) : m_window(window), m_guard(guard) {}

    QString run()
    {
        const std::function<QString()> steps[] = {
            [this] { return addRecorder(); },
            [this] { return liveView(); },
            [this] { return playback(); },
            [this] { return operationLog(); },
        };
        for (const auto &step : steps) {
            const QString failure = step();
            if (!failure.isEmpty())
                return failure;
        }
        return QString();
    }

private:
    MainWindow *m_window;
    roadtest::RunGuard *m_guard;

    QString addRecorder()
    {
        m_guard->step(QStringLiteral("adding the recorder"));
        if (!roadtest::addDeviceFromHome(m_window, kRecorder, QStringLiteral("192.168.1.64")))
            return QStringLiteral("the device page did not open");
        if (!QTest::qWaitFor([] { return roadtest::deviceOnline(kRecorder); }, 30000))
            return QStringLiteral("the recorder did not log in");
        // The channels reach the tree a moment after the login.
        if (!QTest::qWaitFor([] { return roadtest::channelsOf(kRecorder).size() == 8; }, 30000))
            return QStringLiteral("the recorder's channels are not in the tree");
        return QString();
    }

    // The device's menu in the tree opens every channel; the layout chooser shows four panes, the
    // recorder's first four channels, each playing its own picture.
    QString liveView()
    {
        m_guard->step(QStringLiteral("the live view"));
        KXPreview *live = roadtest::showLivePage(m_window);
        if (!live)
            return QStringLiteral("the live page did not open");
        PreviewTree *tree = live->groupTree();
        const QModelIndex channel = roadtest::firstChannelRow(tree, kRecorder);
        if (!channel.isValid())
            return QStringLiteral("the recorder's channels are not in the live page's tree");
        const QModelIndex device = channel.parent();
        tree->scrollTo(device);
        const QPoint at = tree->visualRect(device).center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &menuEvent);
        QMenu *menu = tree->deviceMenu();
        QAction *openAll = tree->deviceAction(PreviewTree::OpenAll);
        if (!menu->isVisible() || !openAll->isVisible() || !openAll->isEnabled())
            return QStringLiteral("the recorder's menu offers no Open all");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(openAll).center());
        if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000))
            return QStringLiteral("the recorder's menu stayed open");
        auto *layouts = live->findChild<QToolButton *>(QStringLiteral("m_pBtnLayout"));
        if (!layouts)
            return QStringLiteral("the live page has no layout button");
        userstest::click(layouts);
        if (!QTest::qWaitFor([live] { return live->layoutMenu()->isVisible(); }, 5000))
            return QStringLiteral("the layout chooser did not open");
        userstest::click(live->layoutMenu()->buttonOf(1));
        const auto shown = [&] {
            for (int i = 0; i < 4; ++i) {
                PreviewVideo *pane = roadtest::paneAt(live, i);
                LiveChannel *c = pane ? pane->channel() : nullptr;
                if (!c || !pane->isVisible() || c->device() != roadtest::deviceNamed(kRecorder) ||
                    c->channelNo() != i || !pane->isPlaying())
                    return false;
            }
            return !roadtest::paneAt(live, 4) || !roadtest::paneAt(live, 4)->isVisible();
        };
        if (!QTest::qWaitFor(shown, 30000))
            return QStringLiteral("the four panes do not play the recorder's channels 1 to 4");
        QList<QImage> pictures;
        for (int i = 0; i < 4; ++i) {
            QImage seen;
            if (!panetest::waitForMovingVideo(roadtest::paneAt(live, i), &seen, QImage(), 30000))
                return QStringLiteral("the picture of pane %1 does not move").arg(i + 1);
            pictures << panetest::shot(roadtest::paneAt(live, i));
            if (pictures.indexOf(pictures.last()) != i)
                return QStringLiteral("pane %1 shows the picture of another pane").arg(i + 1);
        }
        saveWindowShot(m_window, QStringLiteral("live-page-4.png"));
        return QString();
    }

    // The recorder's first four channels ticked on the remote playback page, today picked on the
    // calendar, and the four played together.
    QString playback()
    {
        m_guard->step(QStringLiteral("the remote playback page"));
        userstest::click(m_window->titleBar()->tabAt(0));
        userstest::click(m_window->homePage()->tile(1));
        auto *page = qobject_cast<Widget_Playback *>(m_window->findPage(QStringLiteral("Remote_PlayBack")));
        if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000))
            return QStringLiteral("the remote playback page did not open");
        page->channelTree()->expandAll();
        const QList<kxChannelData *> channels = roadtest::channelsOf(kRecorder);
        for (int i = 0; i < 4; ++i) {
            if (!pbtest::tickChannel(page->channelTree(), channels.at(i)))
                return QStringLiteral("channel %1 could not be ticked").arg(i + 1);
        }
        KxCalendar *calendar = page->calendar();
        if (!QTest::qWaitFor([calendar] { return calendar->hasRecordMarks(); }, 20000))
            return QStringLiteral("the calendar marks no day");
        KxCalendarButton *today = pbtest::dayCell(calendar, QDate::currentDate());
        if (!today || !today->recordMark)
            return QStringLiteral("today is not marked");
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        if (!QTest::qWaitFor([page] { return !page->waitingDialog(); }, 30000))
            return QStringLiteral("the day's search did not end");
        // Synchronous play, switched on in the search options.
        pbtest::click(page->searchConfigButton());
        auto *options = qobject_cast<Widget_Playback_Option *>(page->optionPanel());
        if (!options || !options->isVisible())
            return QStringLiteral("the search option panel did not open");
        if (!options->syncSwitch()->isChecked())
            QTest::mouseClick(options->syncSwitch(), Qt::LeftButton, {},
                              options->syncSwitch()->rect().center());
        options->hide();
        if (!page->isSyncMode())
            return QStringLiteral("synchronous play is not on");
        pbtest::click(page->button("m_pBtnPlay"));
        const QList<Widget_Playback_Video *> panes = page->panes().mid(0, 4);
        const bool playing = QTest::qWaitFor(
            [&] {
                return std::all_of(panes.cbegin(), panes.cend(), [](Widget_Playback_Video *p) {
                    return p->isPlaying() && pbtest::shownTime(p).isValid();
                });
            },
            20000);
        if (!playing)
            return QStringLiteral("the four panes do not play");
        for (Widget_Playback_Video *p : panes) {
            if (!pbtest::waitForMovingPane(p))
                return QStringLiteral("the picture of window %1 does not move").arg(p->windowIndex() + 1);
        }
        if (!QTest::qWaitFor(
                [&] { return pbtest::shownSpread(panes) >= 0 && pbtest::shownSpread(panes) <= 1; }, 10000))
            return QStringLiteral("the four panes do not show one time");
        saveWindowShot(m_window, QStringLiteral("playback-page.png"));
        pbtest::click(page->button("m_pBtnStop"));
        if (!QTest::qWaitFor([&] { return !panes.first()->isPlaying(); }, 5000))
            return QStringLiteral("stop left the panes playing");
        return QString();
    }

    // Today's operation log on the log page holds the live view and the playback of the tour.
    QString operationLog()
    {
        m_guard->step(QStringLiteral("the operation log"));
        userstest::click(m_window->titleBar()->tabAt(0));
        userstest::click(m_window->homePage()->tile(3));
        auto *logs = roadtest::findIn<KXLogPage>(m_window);
        if (!logs || !QTest::qWaitFor([logs] { return logs->isVisible(); }, 10000))
            return QStringLiteral("the log page did not open");
        const QString chosen = logpage::chooseOperationLog(logs);
        if (!chosen.isEmpty())
            return chosen;
        // The rows of the last moments reach the log with the database's next batch: the search is
        // repeated until they are there.
        QStringList seen;
        const auto search = [&] {
            userstest::click(logpage::searchButton(logs));
            if (!QTest::qWaitFor([logs] { return logs->model()->rowTotal() > 0 && !logs->waitDialog(); },
                                 30000))
                return false;
            seen.clear();
            bool live = false;
            bool stopped = false;
            for (int i = 0; i < logs->model()->rowTotal(); ++i) {
                const KXLogBaseClass *row = logs->model()->rowAt(i);
                seen << row->typeName + QLatin1Char('|') + row->content;
                live |= row->typeName == textById(Text::LiveView_741) &&
                        row->content.endsWith(textById(Text::LiveViewOpened));
                stopped |= row->typeName == textById(Text::RemotePlayback_216) &&
                           row->content.endsWith(textById(Text::RemotePlaybackStopped));
            }
            return live && stopped;
        };
        if (!QTest::qWaitFor(search, 30000))
            return QStringLiteral("the operation log lacks the live view or the playback: %1")
                .arg(seen.join(QLatin1String("; ")));
        logpage::channelTree(logs)->expandAll();
        QTest::qWait(100);
        saveWindowShot(m_window, QStringLiteral("log-page.png"));
        return QString();
    }
};

}  // namespace tourroad

class TstTourRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;
    std::unique_ptr<kxtest::EditionGuard> m_edition;

private slots:
    void initTestCase()
    {
        // The client's own edition, whatever an earlier class of this program chose.
        m_edition.reset(new kxtest::EditionGuard);
        companyName() = QStringLiteral("quorvane");
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_edition.reset();
        roadtest::deleteMessageHelpers();
    }

    void theReadmesTour()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure;
        roadtest::RunGuard guard(240000);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            window->resize(1500, 960);
            failure = tourroad::Tour(window, &guard).run();
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        const int result = roadtest::runSessionWith([] {
            kx_shell_page_register_1();
            kx_shell_page_register_3();
        });
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

KX_TEST(TstTourRoad)
#include "tst_tour_road.moc"
