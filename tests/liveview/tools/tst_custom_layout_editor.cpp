#include "kx_test.h"
#include "modal_answer.h"
#include "store_test_fixture.h"

#include "app/model_app_config.h"
#include "liveview/panes/custom_screen.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/tools/custom_layout_editor.h"
#include "liveview/tools/layout_menu.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

namespace {

void clearList()
{
    qDeleteAll(customScreenList());
    customScreenList().clear();
}

// Drags over the canvas from the centre of one cell to the centre of another, as a person does.
void dragCells(kxCustomScreen *canvas, int row0, int col0, int row1, int col1)
{
    const QPoint from = canvas->cellRect(row0, col0).center();
    const QPoint to = canvas->cellRect(row1, col1).center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
}

// A record as the file would give it: a plain grid of n x n cells.
kxCustomScreen *plainRecord(const QString &name, int n)
{
    auto *record = new kxCustomScreen;
    record->resizePicture();
    record->loadLayout({}, name, n, n, {});
    return record;
}

// Answers the next name question with a name (or cancels with an empty one).
void answerName(const QString &name)
{
    kxtest::whenModal<KXAddCustomLayout>([name](KXAddCustomLayout *ask) {
        if (!ask)
            return;
        if (name.isEmpty()) {
            QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
            return;
        }
        QTest::keyClicks(ask->nameEdit(), name);
        QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    });
}

QByteArray readLayoutFile()
{
    QFile f(customLayoutsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TstCustomLayoutEditor : public QObject {
    Q_OBJECT

    QTemporaryDir m_texts;

private slots:
    void initTestCase() { storetest::loadNumberedTexts(m_texts.path()); }
    void init()
    {
        clearList();
        QFile::remove(customLayoutsPath());
    }
    void cleanupTestCase() { clearList(); }

    // A block dragged in any direction becomes one pane: its top-left cell spans it, the others are
    // covered, and the file's merge names its first and last cell.
    void dragAndMerge_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("down right") << QPoint(0, 0) << QPoint(1, 2);
        QTest::newRow("up left") << QPoint(1, 2) << QPoint(0, 0);
        QTest::newRow("up right") << QPoint(1, 0) << QPoint(0, 2);
        QTest::newRow("down left") << QPoint(0, 2) << QPoint(1, 0);
    }
    void dragAndMerge()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        customScreenList() << plainRecord("A", 3);
        kxcustomcutwidget editor;
        kxCustomScreen *canvas = editor.canvas();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        dragCells(canvas, from.x(), from.y(), to.x(), to.y());
        QVERIFY(canvas->hasSelection());
        QTest::mouseClick(editor.mergeButton(), Qt::LeftButton);
        QVERIFY(!canvas->hasSelection());
        const QList<CustomScreenCell> &cells = canvas->cells();
        QCOMPARE(cells.at(0).value, 1);
        QCOMPARE(cells.at(0).rowSpan, 2);
        QCOMPARE(cells.at(0).columnSpan, 3);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(cells.at(i).value, 0);
        for (int i = 6; i <= 8; ++i)
            QCOMPARE(cells.at(i).value, 1);
        QCOMPARE(canvas->merges().size(), 1);
        QCOMPARE(canvas->merges().at(0).SelRect_left_top, 0);
        QCOMPARE(canvas->merges().at(0).SelRect_right_bottom, 5);
        // The record takes the edit when the editor commits it; the grid builds four panes from it.
        editor.commitCurrentLayout();
        KXVideoScreenLayout layout(3, 3, nullptr);
        layout.setCustomCells(customScreenList().at(0)->cells(), 3, 3);
        QCOMPARE(int(layout.paneCount()), 4);
    }

    // Merging over a merged block dissolves all of the old block, also its cells outside the new one;
    // unmerging where no block is changes nothing but clears the selection.
    void overlapDissolvesTheOldBlock()
    {
        kxcustomcutwidget editor;
        kxCustomScreen *canvas = editor.canvas();
        canvas->resetGrid(1);  // 4 x 4
        canvas->selectCells(0, 0, 1, 1);
        canvas->mergeSelection();
        canvas->selectCells(1, 1, 2, 2);
        canvas->mergeSelection();
        const QList<CustomScreenCell> &cells = canvas->cells();
        for (int i : {0, 1, 4})
            QCOMPARE(cells.at(i).value, 1);
        QCOMPARE(cells.at(0).rowSpan, 1);
        QCOMPARE(cells.at(5).value, 1);
        QCOMPARE(cells.at(5).rowSpan, 2);
        QCOMPARE(cells.at(5).columnSpan, 2);
        QCOMPARE(canvas->merges().size(), 1);
        QCOMPARE(canvas->merges().at(0).SelRect_left_top, 5);
        QCOMPARE(canvas->merges().at(0).SelRect_right_bottom, 10);

        canvas->selectCells(3, 3, 3, 3);
        canvas->unmergeSelection();
        QVERIFY(!canvas->hasSelection());
        QCOMPARE(canvas->merges().size(), 1);
        canvas->selectCells(2, 2, 3, 3);
        canvas->unmergeSelection();
        QVERIFY(canvas->merges().isEmpty());
        QCOMPARE(cells.at(5).rowSpan, 1);
        QCOMPARE(cells.at(10).value, 1);
    }

    // With no custom layout the editor offers only adding; an added layout starts as a plain grid of
    // the chosen size and enables editing. Names keep four characters, and empty or taken names are
    // refused with a tip.
    void addFromEmpty()
    {
        kxcustomcutwidget editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.layoutList()->count(), 0);
        for (QWidget *w : std::initializer_list<QWidget *>{editor.mergeButton(), editor.unmergeButton(),
                                                           editor.deleteButton(), editor.canvas()})
            QVERIFY(!w->isEnabled());
        QVERIFY(editor.addButton()->isEnabled());
        int rows = 0;
        int cols = 0;
        editor.canvas()->gridSize(rows, cols);
        QCOMPARE(rows, 3);

        editor.gridBox()->setCurrentIndex(2);  // 5*5
        answerName("Lobby");
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
        QCOMPARE(customScreenList().size(), 1);
        QCOMPARE(customScreenList().at(0)->name(), QString("Lobb"));
        QCOMPARE(editor.nameEdit()->text(), QString("Lobb"));
        customScreenList().at(0)->gridSize(rows, cols);
        QCOMPARE(rows, 5);
        QCOMPARE(cols, 5);
        QVERIFY(editor.mergeButton()->isEnabled());
        QVERIFY(editor.canvas()->isEnabled());

        // Empty, then the same name: the question stays open with a tip; then cancelled.
        std::shared_ptr<QStringList> tips = std::make_shared<QStringList>();
        kxtest::whenModal<KXAddCustomLayout>([tips](KXAddCustomLayout *ask) {
            if (!ask)
                return;
            QTest::mouseClick(ask->okButton(), Qt::LeftButton);
            *tips << QToolTip::text();
            QTest::keyClicks(ask->nameEdit(), "Lobb");
            QTest::mouseClick(ask->okButton(), Qt::LeftButton);
            *tips << QToolTip::text();
            *tips << (ask->isVisible() ? "open" : "closed");
            QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
        QCOMPARE(tips->size(), 3);
        QCOMPARE(tips->at(0), storetest::t(1292));
        QCOMPARE(tips->at(1), storetest::t(1293));
        QCOMPARE(tips->at(2), QString("open"));
        QCOMPARE(customScreenList().size(), 1);
    }

    // Five layouts disable adding; deleting one (confirmed) enables it again, and a cancelled
    // question deletes nothing.
    void fiveLayoutsAndDelete()
    {
        for (int k = 0; k < 5; ++k)
            customScreenList() << plainRecord(QString("L%1").arg(k), 3 + k);
        kxcustomcutwidget editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.layoutList()->count(), 5);
        QVERIFY(!editor.addButton()->isEnabled());
        QCOMPARE(editor.gridBox()->currentIndex(), 0);

        editor.layoutList()->setCurrentRow(2);
        QCOMPARE(editor.gridBox()->currentIndex(), 2);
        kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
            if (box)
                QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(editor.deleteButton(), Qt::LeftButton);
        QCOMPARE(customScreenList().size(), 5);

        kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
            if (box)
                QTest::mouseClick(box->yesButton(), Qt::LeftButton);
        });
        QTest::mouseClick(editor.deleteButton(), Qt::LeftButton);
        QCOMPARE(customScreenList().size(), 4);
        QCOMPARE(editor.layoutList()->count(), 4);
        QVERIFY(editor.addButton()->isEnabled());
        QStringList names;
        for (const kxCustomScreen *r : customScreenList())
            names << r->name();
        QCOMPARE(names, QStringList({"L0", "L1", "L3", "L4"}));
        // The canvas shows the layout now current, not the deleted one.
        QCOMPARE(editor.nameEdit()->text(), customScreenList().at(editor.layoutList()->currentRow())->name());
    }

    // Edits survive moving to another layout and back; a new base grid drops the merged blocks, and
    // the file written after the editor closes holds none for that layout.
    void editsSurviveSwitchingAndGridChange()
    {
        customScreenList() << plainRecord("A", 3) << plainRecord("B", 4);
        kxcustomcutwidget editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        kxCustomScreen *canvas = editor.canvas();
        dragCells(canvas, 0, 0, 1, 1);
        QTest::mouseClick(editor.mergeButton(), Qt::LeftButton);
        editor.layoutList()->setCurrentRow(1);
        QCOMPARE(editor.nameEdit()->text(), QString("B"));
        QVERIFY(canvas->merges().isEmpty());
        editor.layoutList()->setCurrentRow(0);
        QCOMPARE(canvas->merges().size(), 1);
        QCOMPARE(canvas->cells().at(0).rowSpan, 2);

        editor.gridBox()->setCurrentIndex(3);  // 6*6
        QVERIFY(canvas->merges().isEmpty());
        editor.commitCurrentLayout();
        QVERIFY(saveCustomLayouts());
        const QByteArray file = readLayoutFile();
        QVERIFY(file.contains("name=\"A\" row=\"6\" colum=\"6\"") || file.contains("colum=\"6\""));
        QVERIFY(!file.contains("elementSelScreen"));
        // The file reads back as it was written.
        clearList();
        QVERIFY(loadCustomLayouts());
        QCOMPARE(customScreenList().size(), 2);
        int rows = 0;
        int cols = 0;
        customScreenList().at(0)->gridSize(rows, cols);
        QCOMPARE(rows, 6);
    }

    // A short custom layout name shows whole on its button in the application's style: the button
    // is as wide as it asks to be, so its text is not cut in the middle.
    void shortCustomNamesShowWhole()
    {
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        customScreenList() << plainRecord("Gate", 3) << plainRecord("Hall", 4) << plainRecord("Door", 5)
                           << plainRecord("Yard", 3) << plainRecord("Dock", 4);
        KXVideoScreenLayoutMenu menu(*Model_MsgHelper::instance(), KXVideoScreenLayoutManager::instance());
        menu.limitLayouts(128);
        menu.showCustomLayouts();
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        for (int index = 21; index < 26; ++index) {
            QToolButton *button = menu.buttonOf(index);
            QVERIFY(button->isVisible());
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3 in %4 x %5 at %6")
                                    .arg(button->text())
                                    .arg(button->width())
                                    .arg(button->sizeHint().width())
                                    .arg(menu.width())
                                    .arg(menu.height())
                                    .arg(button->x())));
        }
    }

    // The chooser's "Edit" (shown with the custom buttons) runs the editor and writes the file when it
    // closes, even without changes; the custom buttons show the layouts' names.
    void chooserEditWritesTheFile()
    {
        customScreenList() << plainRecord("A", 3) << plainRecord("B", 4) << plainRecord("C", 5);
        KXVideoScreenLayoutMenu menu(*Model_MsgHelper::instance(), KXVideoScreenLayoutManager::instance());
        QVERIFY(!menu.editButton()->isVisibleTo(&menu));
        menu.limitLayouts(128);
        menu.showCustomLayouts();
        QVERIFY(menu.editButton()->isVisibleTo(&menu));
        QCOMPARE(menu.buttonOf(22)->text(), QString("B"));
        QCOMPARE(menu.buttonOf(22)->toolTip(), QString("B"));
        QVERIFY(!menu.buttonOf(24)->isVisibleTo(&menu));
        menu.show();
        kxtest::whenModal<kxcustomcutwidget>([](kxcustomcutwidget *editor) {
            if (editor)
                editor->window()->close();
        });
        QVERIFY(!QFile::exists(customLayoutsPath()));
        QTest::mouseClick(menu.editButton(), Qt::LeftButton);
        QVERIFY(!menu.isVisible());
        QVERIFY(readLayoutFile().contains("name=\"C\""));
    }
};

KX_TEST(TstCustomLayoutEditor)
#include "tst_custom_layout_editor.moc"
