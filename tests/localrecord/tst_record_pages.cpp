#include "app_context_fixture.h"
#include "kx_test.h"
#include "disk_stand_in.h"
#include "store_test_fixture.h"
#include "widget_test_support.h"

#include "app/language_text_table.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "localrecord/kx_local_record_strategy.h"
#include "localrecord/recording/kx_local_disk.h"
#include "localrecord/recording/local_rec_models.h"
#include "localrecord/settings/local_record_pages.h"
#include "localrecord/settings/record_strategy_editor.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QFileDialog>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

namespace {

// Gives an empty string when no popup exists, so a test that expects a notice fails in its
// comparison instead of crashing on a null pointer.
QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    return popup ? popup->contentText() : QString();
}

}  // namespace

// The recording control page and the strategy editor as an operator uses them: the retention choice,
// the folder of a record disk, the add and delete of strategies.
class TstRecordPages : public QObject {
    Q_OBJECT

    // The notices of this test, gone with it (before the application object).
    Model_MsgHelper m_notices;
    // Held by pointer so that init can build them anew for each test and cleanup can end them in a
    // chosen order.
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<disktest::StandIns> m_disks;
    std::unique_ptr<localrecordscheduleModelMng> m_strategies;

private slots:
    // Has to happen here and not in init: Qt Test calls a data function before init, and
    // retentionChoice_data already looks up texts for its rows.
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        m_disks.reset(new disktest::StandIns);
        // Settings persist between tests, so a disk list saved earlier would otherwise be read
        // back by this one.
        Model_AppConfig::settings().remove(QStringLiteral("LocalRecordSaveMng"));
        m_strategies.reset(new localrecordscheduleModelMng);
        // The locator gets a bare pointer while m_strategies keeps ownership. The tests compare
        // the editor's strategies with this very object.
        Model_ServiceLocator::registerService(m_strategies.get());
    }

    void cleanup()
    {
        // Unregistered before the manager is destroyed, so that the locator never holds a pointer
        // to a deleted object.
        Model_ServiceLocator::registerService<localrecordscheduleModelMng>(nullptr);
        m_strategies.reset();
        // The hook set in changesTheFolder captures local variables by reference. It must not stay
        // callable after that function has returned, also when a failed check ended it early.
        KXFileDialog::answerHook() = {};
        m_disks.reset();
        Model_AppConfig::settings().remove(QStringLiteral("LocalRecordSaveMng"));
        kxLocalRecDiskModel::instance()->reload();
        m_store.reset();
    }

    // A stored choice that no item carries leaves the box without selection; a save then stores 0.
    void retentionChoice_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("seven days") << 7 << textById(Text::Keep7Days) << 7;
        QTest::newRow("never") << -1 << textById(Text::NeverDelete) << -1;
        QTest::newRow("no such choice") << 5 << QString() << 0;
    }
    void retentionChoice()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        m_disks->add(QStringLiteral("a"), 8192);
        kxLocalRecDiskModel::instance()->reload();
        Model_AppConfig::instance().writeSetting(AppSetting::LocalRecordOverwriteIndex, stored);
        // Built after the setting is written, because the selection it starts with is what the
        // next check reads.
        kxLocalRecManger page(kxtest::appContext(), LocalRecording::shared());
        QCOMPARE(page.retentionCombo()->currentText(), shown);
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QCOMPARE(Model_AppConfig::instance().readIntSetting(AppSetting::LocalRecordOverwriteIndex), saved);
        QCOMPARE(lastNotice(), textById(Text::TheRecordDisksAreSaved));
    }

    // The folder of a record disk: another folder on the same disk is taken (and reaches the settings
    // only with the next save); one on another disk is refused with text 1123; pressing the edit button
    // and releasing outside it opens nothing.
    void changesTheFolder()
    {
        const QString a = m_disks->add(QStringLiteral("a"), 8192);
        const QString b = m_disks->add(QStringLiteral("b"), 8192);
        QDir().mkpath(a + QStringLiteral("elsewhere"));
        kxLocalRecDiskModel *model = kxLocalRecDiskModel::instance();
        model->reload();
        kxLocalRecManger page(kxtest::appContext(), LocalRecording::shared());
        page.resize(1000, 500);
        page.show();
        // The click positions below come from the table's layout, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableView *table = page.diskTable();
        int dialogs = 0;
        QString answer = a + QStringLiteral("elsewhere");
        KXFileDialog::answerHook() = [&](QFileDialog *dialog) {
            ++dialogs;
            dialog->setDirectory(answer);
            // QFileDialog makes accept() protected while it is public in QDialog, hence the cast.
            // The call is virtual and still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        };
        // Column 3 holds the folder with its edit button. The rectangle is in viewport
        // coordinates, which is why the mouse events go to the viewport and not to the table.
        const QRect cell = table->visualRect(model->index(0, 3));
        const QPoint button = kxlocaldiskdelegate::buttonRect(cell).center();
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, button);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell.bottomRight() + QPoint(0, 30));
        QCOMPARE(dialogs, 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(dialogs, 1);
        // The answer was given without a closing slash; the model stores the path with one.
        QCOMPARE(model->rows().at(0).path, a + QStringLiteral("elsewhere/"));
        // The group was removed in init, so a missing size reads as 0: the changed folder is in
        // the model but nothing has been saved yet.
        QCOMPARE(Model_AppConfig::settings().value(QStringLiteral("LocalRecordSaveMng/size")).toInt(), 0);
        // A folder of the other disk.
        answer = b;
        // The hook reads answer by reference, so it now picks disk b without being set again. The
        // dialog opens a second time, but the row keeps its earlier folder.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(dialogs, 2);
        QCOMPARE(lastNotice(), textById(Text::ChooseAFolderOnTheSame));
        QCOMPARE(model->rows().at(0).path, a + QStringLiteral("elsewhere/"));
    }

    // Strategy names count on from the highest number; the eleventh is refused with text 554; deleting
    // the shown strategy shows the next one.
    void addsAndDeletesStrategies()
    {
        localrecordscheduleWidget editor(kxtest::appContext(), LocalRecording::shared());
        // The default strategy was made for the empty table.
        QCOMPARE(editor.strategyList()->count(), 1);
        QCOMPARE(editor.strategyList()->item(0)->text(), QStringLiteral("Plan-1"));
        // Adding to the manager directly does not go through the editor, so the list gets its item
        // by hand. Row n of the list must stay strategy n of the manager for the checks below.
        for (const QString &name : {QStringLiteral("Plan-2"), QStringLiteral("Plan-5")}) {
            QVERIFY(m_strategies->addStrategy(name));
            editor.strategyList()->addItem(name);
        }
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
        QCOMPARE(editor.strategyList()->count(), 4);
        // With 1, 2 and 5 taken the new number is 5 + 1 = 6, not the free 3 and not the count 4.
        QCOMPARE(editor.strategyList()->item(3)->text(), QStringLiteral("Plan-6"));
        QCOMPARE(editor.currentStrategy(), m_strategies->strategyAt(3));
        QCOMPARE(m_strategies->strategyAt(3)->Name, QStringLiteral("Plan-6"));
        // Relies on every click adding one row; the click after the loop is the one that meets the
        // limit.
        while (editor.strategyList()->count() < localrecordscheduleWidget::kMaxStrategies)
            QTest::mouseClick(editor.addButton(), Qt::LeftButton);
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
        QCOMPARE(editor.strategyList()->count(), localrecordscheduleWidget::kMaxStrategies);
        QCOMPARE(lastNotice(), textById(Text::NoMoreCanBeAddedThe));

        // Answers the delete question without a dialog; with 0 the deletion goes ahead.
        localrecordscheduleWidget::confirmHook() = [] { return 0; };
        editor.strategyList()->setCurrentRow(1);
        QTest::mouseClick(editor.strategyList()->viewport(), Qt::LeftButton, {},
                          editor.strategyList()->visualItemRect(editor.strategyList()->item(1)).center());
        // Fetched to prove that row 1 is the one shown. It is not used after the delete, which
        // removes this strategy.
        KXLocalRecordStrategy *second = m_strategies->strategyAt(1);
        QCOMPARE(editor.currentStrategy(), second);
        QTest::mouseClick(editor.deleteButton(), Qt::LeftButton);
        // Reset ahead of the checks on the result, since a failing QCOMPARE returns at once and
        // would skip it.
        localrecordscheduleWidget::confirmHook() = {};
        QCOMPARE(editor.strategyList()->count(), localrecordscheduleWidget::kMaxStrategies - 1);
        QCOMPARE(m_strategies->strategies().size(), localrecordscheduleWidget::kMaxStrategies - 1);
        QVERIFY(editor.currentStrategy() != nullptr);
    }

    // Clearing the grid and choosing another strategy leaves the cleared one as it was stored.
    void clearIsNotSaved()
    {
        localrecordscheduleWidget editor(kxtest::appContext(), LocalRecording::shared());
        // The editor has just created the default strategy in the empty table, so index 0 exists.
        KXLocalRecordStrategy *first = m_strategies->strategyAt(0);
        first->plan.fill(char(1));
        QVERIFY(m_strategies->addStrategy(QStringLiteral("Plan-2")));
        editor.strategyList()->addItem(QStringLiteral("Plan-2"));
        QListWidget *list = editor.strategyList();
        // The plan was filled behind the editor's back. Going to row 1 and back to row 0 makes the
        // grid load it again.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(editor.gridPlan(), QByteArray(KXLocalRecordStrategy::kPlanSize, char(1)));
        QTest::mouseClick(editor.clearButton(), Qt::LeftButton);
        QCOMPARE(editor.gridPlan(), QByteArray(KXLocalRecordStrategy::kPlanSize, '\0'));
        // Leaving the row is the moment when a cleared grid could be written into the strategy, so
        // the stored plan is compared after this click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(first->plan, QByteArray(KXLocalRecordStrategy::kPlanSize, char(1)));
    }
};

KX_TEST(TstRecordPages)
#include "tst_record_pages.moc"
