// The remote playback page's search options in the relay edition, as its person opens them: the
// client started in that edition, the Lobby NVR added, the page opened from its home tile and the
// options from the page's search-config button.
#include "client_run.h"
#include "edition_guard.h"
#include "playback_fixture.h"
#include "window_pixels.h"

#include "app/model_app_config.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_search_config.h"
#include "widgets/widget_playback_check_box.h"

#include <QCheckBox>
#include <QFrame>
#include <QRadioButton>

#include <memory>

void kx_shell_page_register_1();

namespace relayplaybackroad {

const QString kRecorder = QStringLiteral("Lobby NVR");
const QString kRelayEdition = QStringLiteral("Velmora");

// Whether the screen shows the box's colour swatch in its colour.
bool swatchOnTheScreen(Widget_Playback_CheckBox *box, const QColor &colour)
{
    QFrame *swatch = box->swatch();
    QWidget *window = swatch->window();
    const QImage seen = kxtest::windowPixels(window);
    const QPoint centre = swatch->mapTo(window, swatch->rect().center());
    return swatch->isVisible() && seen.rect().contains(centre) &&
           seen.pixelColor(centre).rgb() == colour.rgb();
}

// A click on the box's check box as a person gives it.
void clickBox(Widget_Playback_CheckBox *box)
{
    QCheckBox *check = box->checkBox();
    QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center());
}

}  // namespace relayplaybackroad

class TstRelayPlaybackRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;
    std::unique_ptr<kxtest::EditionGuard> m_edition;

private slots:
    void initTestCase()
    {
        m_edition.reset(new kxtest::EditionGuard);
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_edition.reset();
        roadtest::deleteMessageHelpers();
    }

    // The panel has the sub stream chosen, its button shown once a device's login allows the choice;
    // without a login device the SD card box is shown and not counted: it may be checked or not
    // without changing the all box, which follows the other boxes.
    void searchOptionsOfTheRelayEdition()
    {
        companyName() = relayplaybackroad::kRelayEdition;
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QVERIFY(Model_AppConfig::instance().editionFlag(EditionFlag::Relay));
        roadtest::answerWizardAndLogin();
        bool opened = false;
        bool subShown = false, subChosen = false, mainChosen = true;
        bool sdShown = false;
        bool sdUnchecked = false, sdCheckedAgain = false;
        int allAtStart = -1, allWithoutSd = -1, allWithSdAgain = -1, allWithoutNormal = -1, allAgain = -1;
        roadtest::RunGuard guard(roadtest::kRunBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            window->resize(1500, 960);
            [&] {
                guard.step(QStringLiteral("adding the recorder"));
                QVERIFY(roadtest::addDeviceFromHome(window, relayplaybackroad::kRecorder,
                                                    QStringLiteral("192.168.1.64")));
                QVERIFY(QTest::qWaitFor([] { return roadtest::deviceOnline(relayplaybackroad::kRecorder); },
                                        60000));

                guard.step(QStringLiteral("the search options of the remote playback page"));
                auto *page = roadtest::openFromHome<Widget_Playback>(window, 1, 30000);
                QVERIFY(page);
                pbtest::click(page->searchConfigButton());
                auto *panel = qobject_cast<Widget_Playback_Option *>(page->optionPanel());
                QVERIFY(panel);
                opened = QTest::qWaitFor([panel] { return panel->isVisible(); }, 10000);
                QVERIFY(opened);
                auto *main = panel->findChild<QRadioButton *>(QStringLiteral("m_pCbMainStreamType"));
                QVERIFY(main);
                subShown = panel->subStreamButton()->isVisible();
                subChosen = panel->subStreamButton()->isChecked();
                mainChosen = main->isChecked();
                Widget_Playback_CheckBox *sd = panel->typeBox("m_pChkSDWidget");
                sdShown = QTest::qWaitFor(
                    [sd] { return relayplaybackroad::swatchOnTheScreen(sd, QColor(158, 51, 255)); }, 10000);
                Widget_Playback_CheckBox *all = panel->typeBox("m_pChkAllWidget");
                allAtStart = all->checkBox()->checkState();
                relayplaybackroad::clickBox(sd);
                sdUnchecked = !sd->isChecked();
                allWithoutSd = all->checkBox()->checkState();
                relayplaybackroad::clickBox(sd);
                sdCheckedAgain = sd->isChecked();
                allWithSdAgain = all->checkBox()->checkState();
                Widget_Playback_CheckBox *normal = panel->typeBox("m_pChkNormalWidget");
                relayplaybackroad::clickBox(normal);
                allWithoutNormal = all->checkBox()->checkState();
                relayplaybackroad::clickBox(normal);
                allAgain = all->checkBox()->checkState();
                panel->hide();
            }();
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        const int result = roadtest::runSessionWith([] { kx_shell_page_register_1(); });
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY(opened);
        QVERIFY(subShown);
        QVERIFY(subChosen);
        QVERIFY(!mainChosen);
        QVERIFY(sdShown);
        QCOMPARE(allAtStart, int(Qt::Checked));
        QVERIFY(sdUnchecked);
        QCOMPARE(allWithoutSd, int(Qt::Checked));
        QVERIFY(sdCheckedAgain);
        QCOMPARE(allWithSdAgain, int(Qt::Checked));
        QCOMPARE(allWithoutNormal, int(Qt::PartiallyChecked));
        QCOMPARE(allAgain, int(Qt::Checked));
    }
};

KX_TEST(TstRelayPlaybackRoad)
#include "tst_relay_playback_road.moc"
