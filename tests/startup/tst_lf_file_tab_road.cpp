// The File tab of the local settings as a person of the edition whose own recordings are LF files
// meets it, the edition taken from the installation's company name as the client takes it at its
// start. Logged in with an account, the tab offers no record kind and Save stores LF, whatever was
// stored before. Logged in to a device through the login dialog's Device Login, it offers "LF", "AVI"
// and "mp4", without "AVI" for the model class of fewer kinds and for the T607K3, and the alarm sounds
// of the alarms that device reports. The shipped edition keeps "rf" in both modes.
#include "client_run.h"
#include "edition_guard.h"
#include "window_pixels.h"

#include "shell/widget_config.h"
#include "shell/widget_config_file.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>

namespace lffiletabroad {

constexpr int kFileTabBoundMs = 200000;

// The rows of the record-kind list a person sees: the list opened with a click, read, closed with
// Escape. An empty list opens nothing.
QStringList kindsShown(QComboBox *list, QString *failure)
{
    QStringList rows;
    if (list->count() == 0)
        return rows;
    userstest::click(list);
    QAbstractItemView *popup = list->view();
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); }, 10000)) {
        *failure = QStringLiteral("the record kinds did not open");
        return rows;
    }
    for (int i = 0; i < popup->model()->rowCount(); ++i) {
        const QModelIndex index = popup->model()->index(i, 0);
        if (popup->visualRect(index).intersects(popup->viewport()->rect()))
            rows << index.data().toString();
    }
    QTest::keyClick(popup, Qt::Key_Escape);
    if (!QTest::qWaitFor([popup] { return !popup->isVisible(); }, 10000))
        *failure = QStringLiteral("the record kinds did not close");
    return rows;
}

// The alarm sound rows a person sees, by their label; a row shown in part is named so.
QStringList soundRowsShown(Widget_Config_File *tab)
{
    QStringList shown;
    auto *grid = qobject_cast<QGridLayout *>(tab->soundMotionList()->parentWidget()->layout());
    for (int r = 0; grid && r < grid->rowCount(); ++r) {
        QLayoutItem *label = grid->itemAtPosition(r, 0);
        if (!label)
            continue;
        int visible = 0;
        for (int c = 0; c < 3; ++c)
            visible +=
                grid->itemAtPosition(r, c) && grid->itemAtPosition(r, c)->widget()->isVisible() ? 1 : 0;
        const QString name = qobject_cast<QLabel *>(label->widget())->text();
        if (visible == 3)
            shown << name;
        else if (visible != 0)
            shown << name + QStringLiteral(" (in part)");
    }
    return shown;
}

// The File tab brought to the front with a click on its tab.
Widget_Config_File *showFileTab(Widget_Config *settings)
{
    QTabWidget *tabs = settings->tabWidget();
    const int index = tabs->indexOf(settings->fileTab());
    if (index < 0)
        return nullptr;
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    Widget_Config_File *tab = settings->fileTab();
    return QTest::qWaitFor([tab] { return tab->isVisible(); }, 10000) ? tab : nullptr;
}

// Whether the screen comes to hold the widget as it draws itself (all but a few of its pixels): a
// widget that paints its own ground, such as a list, since a grab leaves out the ground a window
// gives its children.
bool shownAsDrawn(QWidget *widget)
{
    return QTest::qWaitFor(
        [widget] {
            const QImage shown = kxtest::windowPixels(widget).convertToFormat(QImage::Format_RGB32);
            const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (shown.isNull() || shown.size() != drawn.size())
                return false;
            qint64 differ = 0;
            for (int y = 0; y < shown.height(); ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
                const auto *b = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    differ += a[x] != b[x] ? 1 : 0;
            }
            return differ * 50 < qint64(shown.width()) * shown.height();
        },
        15000);
}

// Whether the screen shows the File tab: its record-kind list and its motion sound list, there in
// every case, as they draw themselves.
bool fileTabOnScreen(Widget_Config_File *tab)
{
    return shownAsDrawn(tab->recordTypeList()) && shownAsDrawn(tab->soundMotionList());
}

// The File tab shown with a click, the record kinds and alarm sound rows read as a person sees
// them, and the screen seen to show the tab; what failed, empty when all held.
QString readFileTab(Widget_Config *settings, Widget_Config_File **shownTab, QStringList *kinds,
                    QStringList *sounds)
{
    Widget_Config_File *tab = showFileTab(settings);
    *shownTab = tab;
    if (!tab)
        return QStringLiteral("the File tab did not show");
    QString open;
    *kinds = kindsShown(tab->recordTypeList(), &open);
    if (!open.isEmpty())
        return open;
    *sounds = soundRowsShown(tab);
    if (!fileTabOnScreen(tab))
        return QStringLiteral("the screen does not show the File tab");
    return QString();
}

// The stored record kind as the settings file on the disk holds it, or -1 without one.
int storedRecordKind()
{
    QSettings file(Model_AppConfig::settings().fileName(), QSettings::IniFormat);
    return file.value(QStringLiteral("file/RecordType"), -1).toInt();
}

}  // namespace lffiletabroad

using namespace roadtest;

class TstLfFileTabRoad : public RoadTest {
    Q_OBJECT

private slots:
    void accountMode_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<int>("saved");
        // A kind stored before (mp4) is kept where it is offered; the LF edition stores LF.
        QTest::newRow("LF edition") << "Solvane" << QStringList{} << 0;
        QTest::newRow("shipped edition") << "quorvane" << QStringList{"rf", "AVI", "mp4"} << 2;
    }
    void accountMode()
    {
        QFETCH(QString, company);
        QFETCH(QStringList, kinds);
        QFETCH(int, saved);
        kxtest::EditionGuard edition;
        companyName() = company;
        QVERIFY(prepareProcess(m_paths, true));
        Model_AppConfig::settings().setValue(QStringLiteral("file/RecordType"), 2);
        Model_AppConfig::sync();
        answerWizardAndLogin();
        QString failure = QStringLiteral("not reached");
        QStringList shown;
        int current = -2;
        int stored = -2;
        RunGuard guard(lffiletabroad::kFileTabBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            failure = [&]() -> QString {
                guard.step(QStringLiteral("the File tab"));
                auto *settings = openFromHome<Widget_Config>(window, 11);
                if (!settings)
                    return QStringLiteral("the local settings did not open");
                Widget_Config_File *tab = nullptr;
                QStringList sounds;
                const QString read = lffiletabroad::readFileTab(settings, &tab, &shown, &sounds);
                if (!read.isEmpty())
                    return read;
                current = tab->recordTypeList()->currentIndex();
                if (company == QLatin1String("Solvane"))
                    userstest::saveShot(window, QStringLiteral("page-System_Config-1-lf-account.png"));
                guard.step(QStringLiteral("Save"));
                userstest::click(settings->saveButton());
                stored = lffiletabroad::storedRecordKind();
                return QString();
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(shown, kinds);
        // No kind current in an empty list; the stored mp4 otherwise.
        QCOMPARE(current, kinds.isEmpty() ? -1 : 2);
        QCOMPARE(stored, saved);
    }

    void deviceLogin_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("sounds");
        const QString alarmInput = QStringLiteral("Alarm Input:");
        const QString videoException = QStringLiteral("Video Exception:");
        const QString motion = QStringLiteral("Motion Detection:");
        const QString person = QStringLiteral("Person Detection:");
        const QStringList threeSounds{alarmInput, videoException, motion};
        QTest::newRow("LF edition, ordinary recorder")
            << "Solvane"
            << "192.168.1.70" << QStringList{"LF", "AVI", "mp4"} << threeSounds;
        QTest::newRow("LF edition, camera")
            << "Solvane"
            << "192.168.1.65" << QStringList{"LF", "AVI", "mp4"} << QStringList{alarmInput, motion};
        QTest::newRow("LF edition, recorder of the model class of fewer kinds")
            << "Solvane"
            << "192.168.1.74" << QStringList{"LF", "mp4"} << QStringList{alarmInput, motion};
        QTest::newRow("LF edition, T607K3")
            << "Solvane"
            << "192.168.1.76" << QStringList{"LF", "mp4"} << QStringList{motion, person};
        QTest::newRow("shipped edition, recorder of the model class of fewer kinds")
            << "quorvane"
            << "192.168.1.74" << QStringList{"rf", "AVI", "mp4"} << threeSounds;
    }
    void deviceLogin()
    {
        QFETCH(QString, company);
        QFETCH(QString, address);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, sounds);
        kxtest::EditionGuard edition;
        companyName() = company;
        QVERIFY(prepareProcess(m_paths, false));
        RunGuard guard(lffiletabroad::kFileTabBoundMs);
        guard.step(QStringLiteral("the login dialog's device page"));
        answerDeviceLogin(address);
        QString failure = QStringLiteral("the main window did not show");
        QStringList shown;
        QStringList soundsShown;
        whenReady(
            [] { return MainWindow::firstMainWindow() && MainWindow::firstMainWindow()->isVisible(); },
            [&] {
                MainWindow *window = MainWindow::firstMainWindow();
                failure = [&]() -> QString {
                    guard.step(QStringLiteral("the File tab"));
                    auto *settings =
                        qobject_cast<Widget_Config *>(showPageOfTab(window, QStringLiteral("System_Config")));
                    if (!settings)
                        return QStringLiteral("the window offers no local settings");
                    Widget_Config_File *tab = nullptr;
                    const QString read = lffiletabroad::readFileTab(settings, &tab, &shown, &soundsShown);
                    if (!read.isEmpty())
                        return read;
                    if (company == QLatin1String("Solvane") && address == QLatin1String("192.168.1.76"))
                        userstest::saveShot(window,
                                            QStringLiteral("page-System_Config-1-lf-device-login.png"));
                    return QString();
                }();
                guard.step(QStringLiteral("quitting"));
                quitThroughTitleBar(window);
            });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(shown, kinds);
        QCOMPARE(soundsShown, sounds);
    }
};

KX_TEST(TstLfFileTabRoad)
#include "tst_lf_file_tab_road.moc"
