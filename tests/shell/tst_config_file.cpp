// The File tab's record kinds and alarm sounds in each edition and session mode: the edition whose own
// record files are LF files offers its kinds to a device-login session only, by the model of the
// device logged in to, and shows the alarm sounds that model reports; in account mode it offers none
// and Save stores LF. The edition is taken from its company name, as the client takes it.
#include "app_context_fixture.h"
#include "edition_guard.h"
#include "shell_test_support.h"

#include "shell/shell_hooks.h"
#include "shell/widget_config.h"
#include "shell/widget_config_file.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

#include <memory>

Q_DECLARE_METATYPE(kxshell::LoginDeviceModel)

namespace {

// The rows of a list as "text=data".
QStringList rowsOf(const QComboBox *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << QStringLiteral("%1=%2").arg(list->itemText(i)).arg(list->itemData(i).toInt());
    return rows;
}

kxshell::LoginDeviceModel model(bool ipc, bool modelFlag3, const QString &product)
{
    kxshell::LoginDeviceModel m;
    m.ipc = ipc;
    m.modelFlag3 = modelFlag3;
    m.productName = product;
    return m;
}

// Picks a row of a list as a person does: the list opened with a click, the row chosen with the keys.
void pickRow(QComboBox *list, const QString &text)
{
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->rect().center());
    QAbstractItemView *popup = list->view();
    QVERIFY(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000));
    const int row = list->findText(text);
    QVERIFY(row >= 0);
    QTest::keyClick(popup, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([popup] { return !popup->isVisible(); }, 5000));
    QCOMPARE(list->currentText(), text);
}

}  // namespace

class TstConfigFile : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    std::unique_ptr<Widget_Config> m_page;
    std::unique_ptr<kxtest::EditionGuard> m_edition;
    QSettings &settings() { return Model_AppConfig::settings(); }

    // Opens the local settings page in the edition of the company and the session mode, the
    // device logged in to being of the model given, on its File tab.
    Widget_Config_File *openFileTab(const QString &company, bool deviceLogin,
                                    const kxshell::LoginDeviceModel &device = {})
    {
        Model_AppConfig::instance().applyBrand(company, QStringLiteral("1.0.0"), false, true);
        deviceLoginMode() = deviceLogin ? 1 : 0;
        kxshell::hooks().loginDeviceModel = [device] { return device; };
        m_page.reset(new Widget_Config(kxtest::appContext()));
        m_page->resize(835, 560);
        m_page->show();
        if (!QTest::qWaitForWindowExposed(m_page.get()))
            return nullptr;
        m_page->tabWidget()->setCurrentWidget(m_page->fileTab());
        return m_page->fileTab();
    }

    // The alarm sound rows a person sees, each only when its label, list and preview button show.
    QStringList shownSoundRows(Widget_Config_File *tab)
    {
        QStringList shown;
        const QList<QPair<QString, KxFileComboBox *>> rows{{"alarm input", tab->soundAlarmList()},
                                                           {"video exception", tab->soundVideoList()},
                                                           {"motion", tab->soundMotionList()},
                                                           {"person", tab->soundPersonList()}};
        for (const auto &row : rows) {
            auto *grid = qobject_cast<QGridLayout *>(row.second->parentWidget()->layout());
            int r = -1, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(grid->indexOf(row.second), &r, &c, &rs, &cs);
            int visible = 0;
            for (int col = 0; col < 3; ++col)
                visible += grid->itemAtPosition(r, col)->widget()->isVisible() ? 1 : 0;
            if (visible == 3)
                shown << row.first;
            else if (visible != 0)
                shown << row.first + QStringLiteral(" (in part)");
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        shelltest::setNames();
        m_edition = std::make_unique<kxtest::EditionGuard>();
    }
    void cleanupTestCase() { m_edition.reset(); }
    void init()
    {
        settings().clear();
        settings().sync();
    }
    void cleanup()
    {
        m_page.reset();
        deviceLoginMode() = 0;
        kxshell::hooks().loginDeviceModel = nullptr;
    }

    void recordKindsAndSoundsOfEachEdition_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("deviceLogin");
        QTest::addColumn<kxshell::LoginDeviceModel>("device");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("sounds");
        const QStringList rfKinds{"rf=0", "AVI=1", "mp4=2"};
        const QStringList threeSounds{"alarm input", "video exception", "motion"};
        QTest::newRow("shipped edition, account mode")
            << "quorvane" << false << model(false, false, "") << rfKinds << threeSounds;
        QTest::newRow("shipped edition, device login to a recorder of fewer kinds")
            << "quorvane" << true << model(false, true, "T607K3") << rfKinds << threeSounds;
        QTest::newRow("LF edition, account mode")
            << "Solvane" << false << model(false, false, "") << QStringList{} << threeSounds;
        QTest::newRow("LF edition, ordinary recorder")
            << "Solvane" << true << model(false, false, "KX-D5104") << QStringList{"LF=0", "AVI=1", "mp4=2"}
            << threeSounds;
        QTest::newRow("LF edition, camera")
            << "Solvane" << true << model(true, false, "KX-C4220P") << QStringList{"LF=0", "AVI=1", "mp4=2"}
            << QStringList{"alarm input", "motion"};
        QTest::newRow("LF edition, model class of fewer kinds")
            << "Solvane" << true << model(false, true, "KX-N2204") << QStringList{"LF=0", "mp4=2"}
            << QStringList{"alarm input", "motion"};
        QTest::newRow("LF edition, T607K3")
            << "Solvane" << true << model(false, false, "T607K3") << QStringList{"LF=0", "mp4=2"}
            << QStringList{"motion", "person"};
    }
    void recordKindsAndSoundsOfEachEdition()
    {
        QFETCH(QString, company);
        QFETCH(bool, deviceLogin);
        QFETCH(kxshell::LoginDeviceModel, device);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, sounds);
        Widget_Config_File *tab = openFileTab(company, deviceLogin, device);
        QVERIFY(tab && tab->isVisible());
        QCOMPARE(rowsOf(tab->recordTypeList()), kinds);
        QCOMPARE(shownSoundRows(tab), sounds);
    }

    // Account mode of the LF edition: no kind to choose, none current; Save and Default keep it so,
    // and Save stores LF whatever was stored before.
    void lfEditionAccountModeStoresLf()
    {
        settings().setValue("file/RecordType", 2);
        settings().setValue("file/MaxSize", 1);
        Widget_Config_File *tab = openFileTab(QStringLiteral("Solvane"), false);
        QVERIFY(tab);
        QCOMPARE(tab->recordTypeList()->count(), 0);
        QCOMPARE(tab->recordTypeList()->currentIndex(), -1);
        // The size list follows the stored kind.
        QCOMPARE(rowsOf(tab->sizeList()), (QStringList{"1G=0", "2G=1"}));
        QCOMPARE(tab->sizeList()->currentText(), QStringLiteral("2G"));
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        QCOMPARE(settings().value("file/RecordType").toInt(), 0);
        QCOMPARE(settings().value("file/MaxSize").toInt(), 1);
        QTest::mouseClick(m_page->defaultButton(), Qt::LeftButton);
        QCOMPARE(tab->recordTypeList()->currentIndex(), -1);
        settings().setValue("file/RecordType", 2);
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        QCOMPARE(settings().value("file/RecordType").toInt(), 0);
    }

    // A stored AVI on a device that records no AVI: no kind current, only 1G; a kind picked then
    // offers its sizes with 1G current, and Save stores it.
    void storedKindTheDeviceLacks()
    {
        settings().setValue("file/RecordType", 1);
        settings().setValue("file/MaxSize", 1);
        Widget_Config_File *tab =
            openFileTab(QStringLiteral("Solvane"), true, model(false, true, "KX-N2204"));
        QVERIFY(tab);
        QCOMPARE(tab->recordTypeList()->currentIndex(), -1);
        QCOMPARE(rowsOf(tab->sizeList()), QStringList{"1G=0"});
        QCOMPARE(tab->sizeList()->currentIndex(), -1);
        pickRow(tab->recordTypeList(), QStringLiteral("mp4"));
        QCOMPARE(rowsOf(tab->sizeList()), (QStringList{"1G=0", "2G=1"}));
        QCOMPARE(tab->sizeList()->currentText(), QStringLiteral("1G"));
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        QCOMPARE(settings().value("file/RecordType").toInt(), 2);
        QCOMPARE(settings().value("file/MaxSize").toInt(), 0);
    }
};

KX_TEST(TstConfigFile)
#include "tst_config_file.moc"
