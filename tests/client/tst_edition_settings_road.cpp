// The General tab of the local settings as a person of each edition meets it, the edition taken from
// the installation's company name as the client takes it at its start: the shipped edition offers
// neither the start with the desktop session nor the choice of the live stream; the alarm-station
// edition offers the start, the edition that names channels from the device has no switches for the
// names or for resuming the live view, and the edition with the stream choice saves it, so that a
// channel opened from the live tree afterwards plays the stream chosen.
#include "kx_test.h"
#include "client_run.h"
#include "edition_guard.h"
#include "road_guard.h"
#include "whole_client_run.h"

#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/widget_config.h"
#include "shell/widget_config_general.h"
#include "world_control.h"

#include <QCheckBox>
#include <QRadioButton>

namespace editionsettingsroad {

constexpr int kRunBoundMs = 240000;
const QString kRecorder = QStringLiteral("Lobby NVR");
const QString kRecorderId = QStringLiteral("nvr-lobby");

// The General tab's switches a person sees, by object name.
QStringList shownSwitches(Widget_Config_General *general)
{
    QStringList shown;
    for (const char *name : {"statuecheckBox", "autoLivecheckBox", "streamcheckBox", "substreamCheckBox",
                             "SynccheckBox", "AutostartcheckBox", "m_pRadioBtnMain", "m_pRadioBtnSub"}) {
        auto *w = general->findChild<QWidget *>(QLatin1String(name));
        if (w && w->isVisible())
            shown << QLatin1String(name);
    }
    return shown;
}

// The last stream of the recorder's first channel the world was asked for (0 main, 1 sub), -1 none.
int lastStreamAsked()
{
    int stream = -1;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(QStringLiteral("preview")))
        if (e.device == kRecorderId && e.detail.value("channel").toInt() == 0)
            stream = e.detail.value("stream").toInt();
    return stream;
}

// Chooses the main stream on the General tab and saves; then the recorder's first channel opened from
// the live tree. What went wrong, or empty.
QString chooseMainAndOpenLive(MainWindow *window, Widget_Config *settings)
{
    QRadioButton *main = settings->generalTab()->findChild<QRadioButton *>(QStringLiteral("m_pRadioBtnMain"));
    if (!main ||
        !settings->generalTab()->findChild<QRadioButton *>(QStringLiteral("m_pRadioBtnSub"))->isChecked())
        return QStringLiteral("the tab does not show the sub stream as the stored choice");
    userstest::click(main);
    userstest::click(settings->saveButton());
    if (Model_AppConfig::settings().value(QStringLiteral("gen/liveDefaultStream")).toInt() != 0)
        return QStringLiteral("the main stream was not saved");
    if (!roadtest::addDeviceFromHome(window, kRecorder, QStringLiteral("192.168.1.64")) ||
        !QTest::qWaitFor([] { return roadtest::deviceOnline(kRecorder); }, 60000))
        return QStringLiteral("the recorder did not log in");
    KXPreview *live = roadtest::showLivePage(window);
    if (!live || !roadtest::openFirstChannel(live, kRecorder))
        return QStringLiteral("the recorder's first channel did not open from the tree");
    if (lastStreamAsked() != 0)
        return QStringLiteral("the channel opened on stream %1, not the main stream chosen")
            .arg(lastStreamAsked());
    return QString();
}

}  // namespace editionsettingsroad

class TstEditionSettingsRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;
    QString m_company;

private slots:
    void initTestCase()
    {
        m_company = companyName();
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        companyName() = m_company;
        roadtest::deleteMessageHelpers();
    }

    void generalTabOfEachEdition_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("streamChoice");
        QTest::newRow("shipped") << QStringLiteral("quorvane")
                                 << QStringList{"statuecheckBox", "SynccheckBox"} << false;
        QTest::newRow("start with the session")
            << QStringLiteral("Halvery") << QStringList{"statuecheckBox", "SynccheckBox", "AutostartcheckBox"}
            << false;
        QTest::newRow("names from the device") << QStringLiteral("Isenwald") << QStringList{} << false;
        QTest::newRow("stream choice")
            << QStringLiteral("Kestrow")
            << QStringList{"statuecheckBox", "SynccheckBox", "m_pRadioBtnMain", "m_pRadioBtnSub"} << true;
    }
    void generalTabOfEachEdition()
    {
        QFETCH(QString, company);
        QFETCH(QStringList, shown);
        QFETCH(bool, streamChoice);
        kxtest::EditionGuard edition;
        companyName() = company;
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // Each edition's installation is a first one: its settings live under its company name.
        roadtest::answerWizardAndLogin();
        QStringList seen;
        QString failure = QStringLiteral("not reached");
        roadtest::RunGuard guard(editionsettingsroad::kRunBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        const int result = roadpages::runWholeClient(guard, [&](MainWindow *window) {
            failure = [&]() -> QString {
                guard.step(QStringLiteral("the General tab"));
                auto *settings = roadtest::openFromHome<Widget_Config>(window, 11);
                if (!settings)
                    return QStringLiteral("the local settings did not open");
                seen = editionsettingsroad::shownSwitches(settings->generalTab());
                if (!streamChoice)
                    return QString();
                guard.step(QStringLiteral("the main stream chosen, a channel opened live"));
                return editionsettingsroad::chooseMainAndOpenLive(window, settings);
            }();
        });
        QCOMPARE(result, 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(seen, shown);
    }
};

KX_TEST(TstEditionSettingsRoad)
#include "tst_edition_settings_road.moc"
