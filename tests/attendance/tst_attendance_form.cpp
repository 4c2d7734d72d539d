// The form pieces the attendance page and the repeat-visitor window share: the similarity field
// as a person types into it (0..100 only, an emptied field shows 0) and the table of results (whole
// rows, one at a time, never edited).
#include "kx_test.h"

#include "attendance/attendance_form.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

class TstAttendanceForm : public QObject {
    Q_OBJECT
private slots:
    void similarityTakesAPercentage_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a percentage") << QString() << "85" << 0 << "85";
        QTest::newRow("the whole") << QString() << "100" << 0 << "100";
        QTest::newRow("over the whole") << QString() << "101" << 0 << "10";
        QTest::newRow("a fourth digit") << QString() << "1000" << 0 << "100";
        QTest::newRow("letters") << QString() << "7a%" << 0 << "7";
        QTest::newRow("a sign") << QString() << "-5" << 0 << "5";
        QTest::newRow("emptied") << "70" << QString() << 2 << "0";
        QTest::newRow("emptied, then typed") << "70"
                                             << "9" << 2 << "9";
    }
    void similarityTakesAPercentage()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(QString, shown);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QLineEdit *edit = attendanceform::percentEdit(&window, "similarity", start, 60);
        layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        edit->end(false);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        if (!typed.isEmpty()) {
            // The 0 of an emptied field is typed over.
            if (edit->text() == QLatin1String("0"))
                edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        QCOMPARE(edit->text(), shown);
        QCOMPARE(edit->objectName(), QStringLiteral("similarity"));
    }

    void tableChoosesWholeRowsOneAtATime()
    {
        QStandardItemModel model(3, 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
        QTableView table;
        table.setModel(&model);
        attendanceform::rowTable(&table, 30);
        table.resize(400, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        auto cellCentre = [&](int r, int c) { return table.visualRect(model.index(r, c)).center(); };
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
        QCOMPARE(table.selectionModel()->selectedIndexes().size(), 3);
        QVERIFY(table.selectionModel()->isRowSelected(1, QModelIndex()));
        // A second row with Ctrl replaces the first: one row at a time.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(2, 0));
        QVERIFY(table.selectionModel()->isRowSelected(2, QModelIndex()));
        QVERIFY(!table.selectionModel()->isRowSelected(1, QModelIndex()));
        // A double click edits nothing, and the rows carry no numbers.
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
        QVERIFY(!table.findChild<QLineEdit *>());
        QCOMPARE(model.item(2, 0)->text(), QStringLiteral("2-0"));
        QVERIFY(!table.verticalHeader()->isVisible());
        QCOMPARE(table.rowHeight(0), 30);
    }
};

KX_TEST(TstAttendanceForm)
#include "tst_attendance_form.moc"
