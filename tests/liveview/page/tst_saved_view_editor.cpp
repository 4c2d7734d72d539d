#include "kx_test.h"
#include "modal_answer.h"
#include "page_fixture.h"

#include "app/language_text_table.h"
#include "liveview/page/saved_view_tree.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "liveview/tools/cruise_task_dialog.h"
#include "liveview/tools/cruise_task_tree.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "liveview/tools/view_screen.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"
#include "widgets/widget_confirm_box.h"

#include <QLayout>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using namespace pagetest;

namespace savedvieweditortest {

// Runs the action on the view editor once it is the open modal dialog (the action then closes it).
inline void whenEditorOpens(std::function<void(AddCruiseTaskDialog *)> action)
{
    kxtest::whenModal<AddCruiseTaskDialog>([action](AddCruiseTaskDialog *editor) {
        if (editor)
            action(editor);
    });
}

// Answers the confirm box that the next click opens with yes.
inline void answerNextConfirmYes()
{
    kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
        if (box)
            QTest::mouseClick(box->yesButton(), Qt::LeftButton);
    });
}

// Drags the editor's tree row with that text onto a frame of its grid.
inline bool dropOnFrame(AddCruiseTaskDialog *editor, const QString &row, int frame)
{
    CruiseTaskTree *tree = editor->tree();
    const QModelIndex index = treetest::findRow(*tree->model(), row);
    tree->scrollTo(index);
    treedrag::Payload payload;
    if (!index.isValid() || !tree->dragPayloadAt(tree->visualRect(index).center(), &payload))
        return false;
    std::unique_ptr<QMimeData> mime(treedrag::makeMimeData(payload));
    KXViewScreen *screen = editor->viewScreen();
    screen->layout()->activate();
    return screen->takeTreeDrop(tree, mime.get(), screen->frames().at(frame)->geometry().center());
}

}  // namespace savedvieweditortest

using namespace savedvieweditortest;

class TstSavedViewEditor : public QObject, public LivePageFixture {
    Q_OBJECT

    previewtreelist *views() const { return m_page->viewList(); }
    QModelIndex row(const QString &name) const { return treetest::findRow(*views()->model(), name); }
    // Right-clicks the row (or empty space) as a person does, so that the menu acts on it.
    void pointAt(const QString &name)
    {
        const QModelIndex index = row(name);
        views()->scrollTo(index);
        views()->prepareMenu(index.isValid() ? views()->visualRect(index).center() : QPoint(5, 300));
    }
    // The page with its saved-view tab shown; the name dialog answers "Floor".
    void openPage()
    {
        LivePageFixture::openPage();
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnView"), Qt::LeftButton);
        views()->setNameAsker([](const QString &, KXChangeGroupName *dialog) {
            dialog->lineEdit()->setText("Floor");
            dialog->on_m_btnOk_clicked();
            return !dialog->enteredName().isEmpty();
        });
    }
    // Views live in groups below a top group: "Wing" in "Floor".
    void makeGroups()
    {
        if (row("Wing").isValid())
            return;
        pointAt("");
        views()->OnTriggeredNewGroup();
        pointAt("Floor");
        views()->setNameAsker([](const QString &, KXChangeGroupName *dialog) {
            dialog->lineEdit()->setText("Wing");
            dialog->on_m_btnOk_clicked();
            return true;
        });
        views()->OnTriggeredNewGroup();
        QVERIFY(row("Wing").isValid());
    }
    // The stored panes of a view: "pane:channel:stream" in pane order.
    QString storedPanes(const QString &view)
    {
        m_store->flush();
        return m_store
            ->value(
                QString("SELECT group_concat(p, ' ') FROM (SELECT VideoIndex || ':' || ChID || ':' || "
                        "ChStream AS p FROM TTreeChannel WHERE GroupID = (SELECT ID FROM TTreeGroup WHERE "
                        "Name = '%1' AND type = 0) ORDER BY VideoIndex)")
                    .arg(view))
            .toString();
    }

private slots:
    void initTestCase()
    {
        // Every text id reads "t<id>".
        QVERIFY(startServices({}, true));
    }

    void init() { openPage(); }

    void cleanup() { m_page.reset(); }

    void cleanupTestCase() { stopServices(); }

    // A view made in the editor is stored in its group, comes back after a reload and opens in the grid;
    // altering it renames it and replaces its panes.
    void newViewThenAlter()
    {
        makeGroups();
        pointAt("Wing");
        QAction *newView = views()->menu()->actions().at(0);
        QCOMPARE(newView->text(), storetest::t(1369));
        QVERIFY(newView->isEnabled());
        bool dropped = false;
        bool timeShown = true;
        whenEditorOpens([&](AddCruiseTaskDialog *editor) {
            timeShown = editor->timeEdit()->isVisible();
            editor->nameEdit()->setText("Gate");
            dropped = dropOnFrame(editor, "C", 0) && dropOnFrame(editor, "Recorder", 0);
            editor->switchScreenLayout(1);
            QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        });
        newView->trigger();
        QVERIFY(dropped);
        QVERIFY(!timeShown);
        QVERIFY(row("Gate").isValid());
        QCOMPARE(row("Gate").parent(), row("Wing"));
        // The recorder's channels fill the free panes after C.
        QCOMPARE(storedPanes("Gate"), QString("0:23:0 1:21:0 2:22:0 3:24:0"));

        // After a reload the editor shows the stored view.
        openPage();
        QVERIFY(row("Gate").isValid());
        pointAt("Gate");
        QVERIFY(!views()->menu()->actions().at(0)->isEnabled());
        QString shownName;
        int shownChannels = 0;
        whenEditorOpens([&](AddCruiseTaskDialog *editor) {
            shownName = editor->nameEdit()->text();
            shownChannels = editor->viewScreen()->channelMap().size();
            editor->viewScreen()->OnUnbindAllClick();
            dropOnFrame(editor, "Cam", 2);
            editor->viewScreen()->setCurrentFrame(editor->viewScreen()->frames().at(2));
            editor->viewScreen()->OnSubStreamClick();
            editor->nameEdit()->setText("Door");
            QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        });
        views()->OnTriggeredAlter();
        QCOMPARE(shownName, QString("Gate"));
        QCOMPARE(shownChannels, 4);
        QVERIFY(!row("Gate").isValid());
        QVERIFY(row("Door").isValid());
        QCOMPARE(storedPanes("Door"), QString("2:11:1"));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TTreeGroup WHERE Name = 'Gate'").toInt(), 0);
        // The old name is free again, the new one taken.
        QStringList names;
        for (const SavedViewName &n : views()->treeModel()->names)
            names << n.name;
        QVERIFY(!names.contains("Gate"));
        QVERIFY(names.contains("Door"));

        // The view opens in the live grid.
        const QPoint at = views()->visualRect(row("Door")).center();
        QTest::mouseClick(views()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(views()->viewport(), Qt::LeftButton, {}, at);
        PreviewVideoFrame *pane = m_page->grid()->frames().at(2);
        QVERIFY(QTest::qWaitFor([pane] { return pane->channel() != nullptr; }, 10000));
        QCOMPARE(pane->channel()->id(), qint64(11));
    }

    // A view editor in group mode refuses a name another item has; a store the database refuses is
    // shown, rolled back, and keeps the editor open with what was entered.
    void refusedNamesAndFailedStores()
    {
        makeGroups();
        pointAt("Wing");
        QString usedNotice;
        QString failedNotice;
        bool stillOpen = false;
        QVERIFY(
            m_store->exec({"CREATE TRIGGER refuse BEFORE INSERT ON TTreeChannel BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END"}));
        whenEditorOpens([&](AddCruiseTaskDialog *editor) {
            editor->nameEdit()->setText("Floor");
            QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
            usedNotice = lastNotice();
            editor->nameEdit()->setText("Broken");
            dropOnFrame(editor, "A", 0);
            QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
            failedNotice = lastNotice();
            stillOpen = QApplication::activeModalWidget() != nullptr;
            // Cancel now asks; yes closes.
            answerNextConfirmYes();
            QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        });
        views()->OnTriggeredNew();
        QVERIFY(m_store->exec({"DROP TRIGGER refuse"}));
        QCOMPARE(usedNotice, storetest::t(1373));
        QCOMPARE(failedNotice, storetest::t(2103));
        QVERIFY(stillOpen);
        QVERIFY(!row("Broken").isValid());
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TTreeGroup WHERE Name = 'Broken'").toInt(), 0);
        for (const SavedViewName &n : views()->treeModel()->names)
            QVERIFY(n.name != "Broken");
    }

    // The picture of docs/: run with KX_LIVE_SHOTS=<folder> to write it.
    void screenshot()
    {
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("KX_LIVE_SHOTS names no folder");
        openPage();
        makeGroups();
        pointAt("Wing");
        bool saved = false;
        whenEditorOpens([&](AddCruiseTaskDialog *editor) {
            editor->nameEdit()->setText("Lobby");
            dropOnFrame(editor, "Recorder", 0);
            editor->switchScreenLayout(2);
            dropOnFrame(editor, "Cam", 4);
            editor->tree()->expandAll();
            QTest::qWait(200);
            saved = editor->window()->grab().save(QDir(folder).filePath("view-editor.png"));
            answerNextConfirmYes();
            QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        });
        views()->OnTriggeredNew();
        QVERIFY(saved);
    }
};

KX_TEST(TstSavedViewEditor)
#include "tst_saved_view_editor.moc"
