/*
 * Tests the combo boxes and the item delegate through the events a user would cause: presses on
 * rows, remove buttons and file pickers. Both the confirm box and the file dialog block their
 * caller, so each test installs its answer first and triggers the dialog afterwards. The answers
 * record what they saw in local variables, which the test compares once the triggering call has
 * returned. The file dialog's hook is shared by the whole process and is therefore reset after
 * each test.
 */
#include "kx_test.h"
#include "modal_answer.h"
#include "widget_test_support.h"

#include "widgets/kx_combo_box.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kx_item_delegate.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardItemModel>

class TstComboBoxes : public QObject {
    Q_OBJECT

    static KXComboBoxItem *row(KXComboBox &box, int i)
    {
        // The row's widget is attached to the list item. The cast gives null for a row without a
        // KXComboBoxItem, and callers use the result unchecked, so the index must exist.
        return qobject_cast<KXComboBoxItem *>(box.list()->itemWidget(box.list()->item(i)));
    }

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }
    // Qt Test calls this after each test function, even a failed one. The hooks capture locals by
    // reference, so one left in place would reach variables that are gone.
    void cleanup() { KXFileDialog::answerHook() = nullptr; }

    void plainComboLook()
    {
        KXXPComboBox box;
        QVERIFY(qobject_cast<QListView *>(box.view()));
        // A palette keeps a separate colour for each group, so each of the three is checked.
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(box.palette().color(g, QPalette::HighlightedText), QColor(Qt::black));
    }

    void removableRows_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("yes removes") << QStringLiteral("yes") << true;
        QTest::newRow("cancel keeps") << QStringLiteral("cancel") << false;
        QTest::newRow("escape keeps") << QStringLiteral("escape") << false;
    }
    void removableRows()
    {
        QFETCH(QString, answer);
        QFETCH(bool, removed);
        KXComboBox box;
        box.setEditable(true);
        box.addRemovableItem(QStringLiteral("first"), 7);
        // This row and the next share id 9 on purpose, to show which of two equal ids a removal or
        // lookup picks.
        box.addRemovableItem(QStringLiteral("second"), 9);
        box.addRemovableItem(QStringLiteral("twin"), 9);
        // The removal asks in the confirm box; the test answers it as a person does.
        int asked = 0;
        QString question;
        kxtest::whenModal<Widget_ConfirmBox>([&](Widget_ConfirmBox *confirm) {
            // With no box to answer, asked stays 0 and the check after the click fails instead of
            // a null pointer being used.
            if (!confirm)
                return;
            ++asked;
            question = confirm->messageLabel()->text();
            if (answer == QLatin1String("yes"))
                QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
            else if (answer == QLatin1String("cancel"))
                QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
            else
                QTest::keyClick(confirm, Qt::Key_Escape);
        });
        QSignalSpy removals(&box, &KXComboBox::removeItemReq);
        int countAtSignal = -1;
        // Takes the row count while the signal is being delivered, which tells whether the row is
        // removed before or after it.
        connect(&box, &KXComboBox::removeItemReq, &box, [&] { countAtSignal = box.list()->count(); });
        // Returns once the confirm box is closed, so the outcome can be compared on the following
        // lines.
        row(box, 1)->removeButton()->click();
        QCOMPARE(asked, 1);
        QCOMPARE(question, textById(Text::RemoveThisEntryFromTheList));
        QCOMPARE(removals.count(), removed ? 1 : 0);
        QCOMPARE(box.list()->count(), removed ? 2 : 3);
        if (removed) {
            // The signal carries the id given to addRemovableItem, not the row number, which is 1
            // here.
            QCOMPARE(removals.first().at(0).toLongLong(), 9);
            QCOMPARE(countAtSignal, 3);  // told before the row goes
            // The upper of the two rows with id 9 went; the twin is still there.
            QCOMPARE(box.itemText(9), QStringLiteral("twin"));
        } else {
            // Lookup goes by id and the upper match wins: with nothing removed, id 9 gives
            // "second" and not "twin".
            QCOMPARE(box.itemText(9), QStringLiteral("second"));
        }
    }

    void showingRows()
    {
        KXComboBox box;
        box.setEditable(true);
        box.addRemovableItem(QStringLiteral("alpha"), 1);
        box.addRemovableItem(QStringLiteral("beta"), 2);
        box.addRemovableItem(QStringLiteral("beta twin"), 2);
        QTest::mousePress(row(box, 1), Qt::LeftButton);
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("beta"));
        box.SlotShowItem(99);  // unknown id: row 0, empty text
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.currentText(), QString());
        QCOMPARE(box.itemText(99), QString());
        // Takes a row and not an id: 1 selects "beta" in row 1, although "alpha" is the entry with
        // id 1.
        box.setCurrentItem(1);
        QCOMPARE(box.currentText(), QStringLiteral("beta"));
        // Row -1 drops the selection but leaves the text in the edit field as it was.
        box.setCurrentItem(-1);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.currentText(), QStringLiteral("beta"));
    }

    void setCurrentItemOnAFixedBoxOnlySelects()
    {
        KXComboBox box;
        box.addRemovableItem(QStringLiteral("alpha"), 1);
        box.addRemovableItem(QStringLiteral("beta"), 2);
        box.setCurrentItem(1);
        QCOMPARE(box.currentIndex(), 1);
        // Selecting by row must not turn a fixed box into an editable one.
        QVERIFY(!box.isEditable());
    }

    void filePicker()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("sub"));
        QFile(dir.filePath("sub/a.wav")).open(QIODevice::WriteOnly);
        // The hook refers to this variable, so changing it later changes how the next dialog is
        // answered; empty means cancel.
        QString pick = dir.filePath("sub/a.wav");
        int runs = 0;
        QString startedIn;
        KXFileDialog::answerHook() = [&](QFileDialog *d) {
            ++runs;
            startedIn = d->directory().absolutePath();
            if (pick.isEmpty()) {
                d->reject();
                return;
            }
            d->selectFile(pick);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(d)->accept();
        };
        KxFileComboBox box;
        box.setDirectory(dir.path());
        QSignalSpy changed(&box, &KxFileComboBox::currentTextChanged);

        QTest::mousePress(&box, Qt::RightButton);  // right click: nothing at all
        QCOMPARE(runs, 0);

        QTest::mousePress(&box, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(startedIn, QDir(dir.path()).absolutePath());
        QCOMPARE(box.currentText(), dir.filePath("sub/a.wav"));
        // The start folder moves from the one set above to the folder of the picked file, here
        // "sub".
        QCOMPARE(box.directory(), QFileInfo(dir.filePath("sub")).absoluteFilePath());
        QCOMPARE(changed.count(), 1);

        QTest::mousePress(&box, Qt::LeftButton);  // the same pick again: two equal entries
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0), box.itemText(1));

        pick.clear();  // cancel
        QTest::mousePress(&box, Qt::LeftButton);
        QCOMPARE(box.count(), 2);
        // The first pick had brought the count to 1, so the repeated pick and the cancelled run
        // together add one signal.
        QCOMPARE(changed.count(), 2);
    }

    void folderPickBecomesTheStartFolder()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("clips"));
        KXFileDialog::answerHook() = [&](QFileDialog *d) {
            d->selectFile(dir.filePath("clips"));
            static_cast<QDialog *>(d)->accept();
        };
        KxFileComboBox box;
        box.setFileMode(QFileDialog::Directory);
        box.setDirectory(dir.path());
        QTest::mousePress(&box, Qt::LeftButton);
        // In directory mode the picked folder itself becomes the start folder, where a file pick
        // uses the folder that holds the file.
        QCOMPARE(box.directory(), dir.filePath("clips"));
    }

    void delegateDecoration_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("hasIcon");
        // The sizes 12 x 10 and 7 x 9 differ from the 16 x 16 set in the option later, so it shows
        // whether the delegate takes over the picture's own size.
        QPixmap pixmap(12, 10);
        pixmap.fill(Qt::blue);
        QImage image(7, 9, QImage::Format_ARGB32);
        image.fill(Qt::green);
        QTest::newRow("colour") << QVariant(QColor(Qt::red)) << true;
        QTest::newRow("pixmap") << QVariant(pixmap) << true;
        QTest::newRow("image") << QVariant(image) << true;
        QTest::newRow("string only marks the feature") << QVariant(QStringLiteral("x")) << false;
    }
    void delegateDecoration()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, hasIcon);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), value, KxItemDelegate::kDecorationRole);
        KxItemDelegate delegate;
        QStyleOptionViewItem option;
        option.decorationSize = QSize(16, 16);
        delegate.initStyleOption(&option, model.index(0, 0));
        // The flag is set even for the string row, whose icon stays null, so the flag alone does
        // not prove that there is a picture.
        QVERIFY(option.features & QStyleOptionViewItem::HasDecoration);
        QCOMPARE(!option.icon.isNull(), hasIcon);
        if (value.userType() == QMetaType::QColor) {
            // A colour becomes a swatch at the option's decoration size; one pixel near its middle
            // stands for the filling.
            const QImage drawn = option.icon.pixmap(16, 16).toImage();
            QCOMPARE(drawn.size(), QSize(16, 16));
            QCOMPARE(drawn.pixelColor(8, 8), QColor(Qt::red));
        }
        if (value.userType() == QMetaType::QImage)
            QCOMPARE(option.decorationSize, QSize(7, 9));
        if (value.userType() == QMetaType::QPixmap)
            QCOMPARE(option.decorationSize, QSize(12, 10));
    }

    void delegateWithoutValueAddsNothing()
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QStringLiteral("text"));
        KxItemDelegate delegate;
        QStyleOptionViewItem option;
        delegate.initStyleOption(&option, model.index(0, 0));
        // The model holds plain text but nothing in the decoration role, so the flag must stay
        // unset.
        QVERIFY(!(option.features & QStyleOptionViewItem::HasDecoration));
    }
};

KX_TEST(TstComboBoxes)
#include "tst_combo_boxes.moc"
