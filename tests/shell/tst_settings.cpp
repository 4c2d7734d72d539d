// The local settings page as the operator uses it: Save writes, a bad value writes nothing, the
// hotkey editor and its conflicts. The page is the one of the edition that offers the start with the
// desktop session, picked by its company name as the client picks it.
#include "app_context_fixture.h"
#include "edition_guard.h"
#include "shell_test_support.h"

#include "app/language_text_table.h"
#include "shell/shell_services.h"
#include "shell/widget_config.h"
#include "shell/widget_config_file.h"
#include "shell/widget_config_general.h"
#include "shell/widget_config_hotkey.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>

#include <memory>

// Drives a real settings page with simulated mouse and keyboard input and checks what ends up in
// the settings store, the autostart entry and the last notice. The brand is applied once for the
// whole run, while the store is emptied, the entry deleted and a new page built before each test.
// Cleaning comes before building, so the page cannot pick up values that an earlier test saved.
// The tests then edit fields through the helpers, press Save or Default, and compare stored values
// with what was typed.
class TstSettings : public QObject {
    Q_OBJECT

    // Owned here so the notice window goes before the application does.
    Model_MsgHelper m_notices;
    std::unique_ptr<Widget_Config> m_page;
    // Created before applyBrand changes the process-wide configuration and released after the last
    // test.
    std::unique_ptr<kxtest::EditionGuard> m_edition;
    QSettings &settings() { return Model_AppConfig::settings(); }

    // Replaces the disk field's text by key events, so the text meets the same input handling as
    // an operator's typing, which setText would bypass. Delete does the emptying, so an empty text
    // leaves the field empty.
    void typeDisk(const QString &text)
    {
        QLineEdit *field = m_page->fileTab()->diskField();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // Double-clicks the key cell of a row and presses a key in its editor.
    void pressHotkey(int row, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTableView *view = m_page->hotkeyTab()->tableView();
        // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to
        // the table itself.
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // The editor may be registered with the view for this index or merely be a child of the
        // viewport; both places are searched.
        QWidget *editor = view->indexWidget(view->model()->index(row, 1));
        if (!editor)
            editor = view->viewport()->findChild<HotkeyLineEdit *>();
        QVERIFY(editor);
        QTest::keyClick(editor, key, modifiers);
        // Escape comes after the key, so what keyCell reads next is the value that outlasts
        // leaving the editor.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    // Reads the key text from the model, column 1, so the result does not depend on what is
    // painted or on an open editor.
    QString keyCell(int row) const
    {
        QAbstractItemModel *model = m_page->hotkeyTab()->tableView()->model();
        return model->data(model->index(row, 1)).toString();
    }

private slots:
    void initTestCase()
    {
        shelltest::setNames();
        m_edition = std::make_unique<kxtest::EditionGuard>();
        Model_AppConfig::instance().applyBrand(QStringLiteral("Halvery"), QStringLiteral("1.0.0"), false,
                                               true);
    }
    void cleanupTestCase() { m_edition.reset(); }
    void init()
    {
        // The page must start from an empty store: badDiskValueWritesNothing expects no key at all
        // after a refused Save, so a leftover key would fail it.
        settings().clear();
        settings().sync();
        // The autostart entry is a file outside the settings, so clearing those does not remove
        // it.
        QFile::remove(kxshell::autostartEntryPath(QCoreApplication::applicationName()));
        m_page.reset(new Widget_Config(kxtest::appContext()));
        m_page->resize(835, 560);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // Drops notices raised so far, so that lastNotice in a test reports only what the test
        // itself caused.
        shelltest::clearNotice();
    }
    void cleanup() { m_page.reset(); }

    void tabsInOrder()
    {
        QTabWidget *tabs = m_page->tabWidget();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), textById(Text::General));
        QCOMPARE(tabs->tabText(1), textById(Text::File));
        QCOMPARE(tabs->tabText(2), textById(Text::Hotkeys));
    }

    void saveWritesEverything()
    {
        Widget_Config_General *general = m_page->generalTab();
        general->logKeepingList()->setCurrentIndex(2);
        QVERIFY(general->autoStart()->isVisible());
        // A check box reacts only to clicks on its indicator or label. A point near the left edge
        // hits it even when the widget is stretched wide, where the centre could miss.
        QTest::mouseClick(general->autoStart(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        m_page->tabWidget()->setCurrentIndex(1);
        typeDisk("800");
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        QCOMPARE(settings().value("gen/logkeepingtime").toInt(), 2);
        QCOMPARE(settings().value("file/DiskFree").toInt(), 800);
        QCOMPARE(settings().value("gen/autostart").toBool(), true);
        // No hotkey was edited here, yet Save stores the hotkeys too, as integer indexes and not
        // as key names.
        QCOMPARE(settings().value("hotkey/LocalRecord").toInt(), 29);
        QCOMPARE(shelltest::lastNotice(), textById(Text::SavedSuccessfully));
        // Start at log-in: an XDG autostart entry whose Exec is the quoted program path.
        QFile entry(kxshell::autostartEntryPath(QCoreApplication::applicationName()));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\""));
        entry.close();
        // Switching it off removes the entry.
        QTest::mouseClick(general->autoStart(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        // The second click turned the box from on to off. The QFile still knows its name after
        // close, so the same path is checked.
        QVERIFY(!QFile::exists(entry.fileName()));
    }

    void badDiskValueWritesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        // One below the limit: 499 is refused, while the test's second Save shows that 500 passes.
        QTest::newRow("below the minimum") << "499";
        QTest::newRow("not a number") << "abc";
        QTest::newRow("empty") << "";
    }
    void badDiskValueWritesNothing()
    {
        QFETCH(QString, typed);
        // A valid change on another tab, made first so that a partly executed Save would leave a
        // trace in the store.
        m_page->generalTab()->logKeepingList()->setCurrentIndex(1);
        m_page->tabWidget()->setCurrentIndex(1);
        typeDisk(typed);
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        // Not even the valid log keeping choice was stored, so the disk value is checked before
        // anything is written.
        QVERIFY(settings().allKeys().isEmpty());
        // The refused text is replaced by 500, which is why the next Save succeeds without further
        // typing.
        QCOMPARE(m_page->fileTab()->diskField()->text(), QString("500"));
        QVERIFY(shelltest::lastNotice().isEmpty());
        // 500 itself is accepted.
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        QCOMPARE(settings().value("file/DiskFree").toInt(), 500);
        // The choice made before the refused Save is still on the page and is stored now.
        QCOMPARE(settings().value("gen/logkeepingtime").toInt(), 1);
    }

    void hotkeyEditorTurnsKeysIntoIndexes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << "CTRL+R";
        // Shift is dropped with a function key: the cell shows F5, not a combination.
        QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "F5";
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << "F12";
        // Rows marked as ignored expect F2, the key that row 0 shows before the press.
        QTest::newRow("Ctrl+Shift+R ignored")
            << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::ShiftModifier) << "F2";
        QTest::newRow("plain letter ignored") << int(Qt::Key_A) << 0 << "F2";
        QTest::newRow("backspace ignored") << int(Qt::Key_Backspace) << 0 << "F2";
    }
    void hotkeyEditorTurnsKeysIntoIndexes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        m_page->tabWidget()->setCurrentIndex(2);
        // Confirms the starting key; without it an ignored press could not be told from one that
        // happened to set F2.
        QCOMPARE(keyCell(0), QString("F2"));
        pressHotkey(0, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(keyCell(0), shown);
    }

    void hotkeyConflictKeepsHotkeysAndAutostart()
    {
        m_page->generalTab()->logKeepingList()->setCurrentIndex(2);
        m_page->tabWidget()->setCurrentIndex(2);
        // "Open Local Settings" gets F9, which "Lock Screen" keeps.
        pressHotkey(3, Qt::Key_F9, Qt::NoModifier);
        QCOMPARE(keyCell(3), QString("F9"));
        QTest::mouseClick(m_page->generalTab()->autoStart(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        QCOMPARE(shelltest::lastNotice(), QString("F9 ") + textById(Text::IsUsedByMoreThanOne));
        // A conflict does not undo the whole Save: the log keeping choice is stored, while the
        // hotkeys and the autostart entry stay as they were.
        QCOMPARE(settings().value("gen/logkeepingtime").toInt(), 2);
        QVERIFY(!settings().contains("hotkey/OpenSystem"));
        QVERIFY(!QFile::exists(kxshell::autostartEntryPath(QCoreApplication::applicationName())));
        // Default on the hotkey tab puts the default keys back; Save then writes them.
        QTest::mouseClick(m_page->defaultButton(), Qt::LeftButton);
        QCOMPARE(keyCell(3), QString("F5"));
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        // Row 3 shows F5 again and is stored as index 4.
        QCOMPARE(settings().value("hotkey/OpenSystem").toInt(), 4);
        QCOMPARE(shelltest::lastNotice(), textById(Text::SavedSuccessfully));
    }
};

KX_TEST(TstSettings)
#include "tst_settings.moc"
