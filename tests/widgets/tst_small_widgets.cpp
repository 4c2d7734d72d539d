/*
 * Exercises several small widgets one at a time: the video surface, the switch, the playback check
 * box, the search box, the hover row of the table, and the save dialog. Most tests drive a widget
 * by a click, a key, a triggered action or an event sent directly, then count its signals with
 * QSignalSpy or read its state and pixels. The English texts are loaded once before all tests,
 * because the search box is compared with a text looked up by id. The dialog test answers through
 * a shared hook that has to be cleared afterwards.
 */
#include "kx_test.h"
#include "widget_test_support.h"

#include "widgets/kx_file_dialog.h"
#include "widgets/kx_switch_control.h"
#include "widgets/kx_table_model.h"
#include "widgets/kx_table_view.h"
#include "widgets/widget_playback_check_box.h"
#include "widgets/widget_search_box.h"
#include "widgets/widget_video.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// The smallest model the hover test can use: a flat table of 3 rows and 2 columns that ignores the
// parent index. The hoveredRow that the test reads comes from the base class.
class HoverModel : public KxTableModel {
public:
    int rowCount(const QModelIndex &) const override { return 3; }
    int columnCount(const QModelIndex &) const override { return 2; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // Row 2, column 1 shows 21; other roles get an invalid QVariant, which views take as no
        // value.
        return role == Qt::DisplayRole ? QVariant(i.row() * 10 + i.column()) : QVariant();
    }
};
}  // namespace

class TstSmallWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void videoSurface()
    {
        Widget_Video video;
        video.resize(64, 36);
        const QImage idle = video.grab().toImage();
        QCOMPARE(idle.pixelColor(32, 18), Widget_Video::backgroundColour());
        video.setRendering(true);
        // With no paint engine and WA_PaintOnScreen set, Qt does not paint the widget through its
        // backing store, so a renderer can draw on the surface directly.
        QVERIFY(video.paintEngine() == nullptr);
        QVERIFY(video.testAttribute(Qt::WA_PaintOnScreen));
        video.setRendering(false);
        // Shows that Qt's painting works again once rendering is off; the background colour could
        // not reach the grab otherwise.
        QCOMPARE(video.grab().toImage().pixelColor(10, 10), Widget_Video::backgroundColour());
    }

    void switchControl()
    {
        KXSwitchControl sw;
        QCOMPARE(sw.size(), QSize(50, 25));
        QSignalSpy changed(&sw, &KXSwitchControl::checkedChanged);
        sw.setChecked(false, true);  // same value: silent
        QCOMPARE(changed.count(), 0);
        sw.setChecked(true, false);  // new value, no notice
        QVERIFY(sw.isChecked());
        QCOMPARE(changed.count(), 0);
        // The silent call above left the switch on, so this press turns it off and the signal
        // carries false.
        QTest::mousePress(&sw, Qt::RightButton);  // any button flips it
        QVERIFY(!sw.isChecked());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toBool(), false);
        sw.setChecked(true, true);
        QCOMPARE(changed.count(), 2);
    }

    void switchDrawsTheStatePicture()
    {
        QTemporaryDir dir;
        // The pictures have the switch's own size of 50 x 25, so pixel (25, 12) is the middle of
        // either one.
        QImage off(50, 25, QImage::Format_ARGB32);
        off.fill(Qt::red);
        QImage on(50, 25, QImage::Format_ARGB32);
        on.fill(Qt::green);
        off.save(dir.filePath("off.png"));
        on.save(dir.filePath("on.png"));
        KXSwitchControl sw;
        sw.setImages(dir.filePath("off.png"), dir.filePath("on.png"));
        QCOMPARE(sw.grab().toImage().pixelColor(25, 12), QColor(Qt::red));
        // The picture has to follow the state even when the change is made without a notice.
        sw.setChecked(true, false);
        QCOMPARE(sw.grab().toImage().pixelColor(25, 12), QColor(Qt::green));
    }

    void playbackCheckBoxPlain()
    {
        Widget_Playback_CheckBox box;
        box.setup(QStringLiteral("Alarm"), Qt::red, false);
        QSignalSpy checked(&box, &Widget_Playback_CheckBox::checked);
        box.checkBox()->click();
        box.checkBox()->click();
        QCOMPARE(checked.count(), 2);
        QCOMPARE(checked.at(0).at(0).toBool(), true);
        QCOMPARE(checked.at(1).at(0).toBool(), false);
        QCOMPARE(box.label()->text(), QStringLiteral("Alarm"));
    }

    void playbackCheckBoxTristate_data()
    {
        QTest::addColumn<int>("startState");
        QTest::addColumn<int>("endState");
        QTest::addColumn<bool>("all");
        // A plain three-state QCheckBox steps from unchecked to partial to checked. Here a click
        // never lands on partial: unchecked goes straight to checked.
        QTest::newRow("partial becomes checked") << int(Qt::PartiallyChecked) << int(Qt::Checked) << true;
        QTest::newRow("unchecked to checked") << int(Qt::Unchecked) << int(Qt::Checked) << true;
        QTest::newRow("checked to unchecked") << int(Qt::Checked) << int(Qt::Unchecked) << false;
    }
    void playbackCheckBoxTristate()
    {
        QFETCH(int, startState);
        QFETCH(int, endState);
        QFETCH(bool, all);
        Widget_Playback_CheckBox box;
        box.setup(QStringLiteral("All"), Qt::blue, true);
        box.setCheckState(Qt::CheckState(startState));
        // A partial state does not count as checked.
        QCOMPARE(box.isChecked(), startState == Qt::Checked);
        // The spies are made after setCheckState, so they count only what the click sends.
        QSignalSpy checkAll(&box, &Widget_Playback_CheckBox::checkAll);
        QSignalSpy plain(&box, &Widget_Playback_CheckBox::checked);
        box.checkBox()->click();
        QCOMPARE(int(box.checkBox()->checkState()), endState);
        QCOMPARE(checkAll.count(), 1);
        QCOMPARE(checkAll.first().at(0).toBool(), all);
        // In three-state mode the click is reported through checkAll alone, so a receiver of
        // checked hears nothing.
        QCOMPARE(plain.count(), 0);
    }

    void searchBox()
    {
        Widget_SearchBox box;
        QSignalSpy search(&box, &Widget_SearchBox::searchRequest);
        // The caption is the field's real text, not a placeholder, so triggering the search at
        // once sends the caption itself.
        QCOMPARE(box.edit()->text(), textById(Text::Search));
        box.searchAction()->trigger();
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.first().at(0).toString(), textById(Text::Search));
        box.edit()->clear();
        box.searchAction()->trigger();
        // The count stays at 1: an empty field sends no request.
        QCOMPARE(search.count(), 1);
        box.edit()->setText(QStringLiteral("gate"));
        QTest::keyClick(box.edit(), Qt::Key_Return);  // Return does not search
        QCOMPARE(search.count(), 1);
    }

    void tableHover()
    {
        KxTableView view;
        HoverModel model;
        view.setModel(&model);
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int rowHeight = view.rowHeight(0);
        // Hover moves are sent directly: a moved cursor does not reach an offscreen window.
        auto hover = [&](const QPoint &at) {
            QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &move);
        };
        // With rows 30 pixels high this is y = 45, the middle of row 1, which covers 30 to 59. The
        // viewport starts below the header, so the header's height does not count.
        hover(QPoint(10, rowHeight + rowHeight / 2));
        QCOMPARE(model.hoveredRow, 1);
        QCOMPARE(view.hoveredRow, 1);
        // Below the last row the highlight stays.
        hover(QPoint(10, rowHeight * 3 + 30));
        QCOMPARE(model.hoveredRow, 1);
        // Entering the header clears it.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(view.horizontalHeader(), &enter);
        QCOMPARE(model.hoveredRow, -1);
        QCOMPARE(view.hoveredRow, -1);
        // Sets a row again so that the Leave event has something to clear.
        view.setHoveredRow(2);
        QCOMPARE(model.hoveredRow, 2);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&view, &leave);
        QCOMPARE(model.hoveredRow, -1);
    }

    void tableWithoutModelIgnoresHover()
    {
        KxTableView view;
        view.setHoveredRow(3);
        // -1 means no row; without a model the request for row 3 is dropped.
        QCOMPARE(view.hoveredRow, -1);
    }
    // Saving under a name typed without an extension gives the file the extension of the type
    // chosen in the dialog; a typed extension stays as typed.
    void savedNameTakesTheChosenTypesExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension, mp4") << "clip"
                                           << "*.mp4"
                                           << "clip.mp4";
        QTest::newRow("no extension, avi") << "clip"
                                           << "*.avi"
                                           << "clip.avi";
        QTest::newRow("typed extension") << "clip.avi"
                                         << "*.mp4"
                                         << "clip.avi";
    }
    void savedNameTakesTheChosenTypesExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, type);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        // The hook answers in place of a user while exec runs. It holds references to this test's
        // locals, so it must not stay set after the test returns.
        KXFileDialog::answerHook() = [&](QFileDialog *dialog) {
            dialog->selectNameFilter(type);
            dialog->selectFile(folder.filePath(typed));
            // accept is protected in QFileDialog but public in QDialog, hence the cast.
            static_cast<QDialog *>(dialog)->accept();
        };
        // Clears the hook even when a failed check returns early; otherwise a later dialog would
        // call it with dead references.
        const auto noHook = qScopeGuard([] { KXFileDialog::answerHook() = nullptr; });
        KXFileDialog dialog;
        dialog.directory = folder.path();
        dialog.acceptMode = QFileDialog::AcceptSave;
        // The first filter is neither of the types the rows choose, so a dialog that just took the
        // first one would fail.
        dialog.nameFilters =
            QStringList{QStringLiteral("*.rf"), QStringLiteral("*.mp4"), QStringLiteral("*.avi")};
        dialog.exec();
        QCOMPARE(dialog.selectedFile, folder.filePath(saved));
    }
};

KX_TEST(TstSmallWidgets)
#include "tst_small_widgets.moc"
