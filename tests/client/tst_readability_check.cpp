/*
 * Shows small windows with a known fault, or with that fault put right, and asks the readability
 * check what it finds in them. A data function ending in _data lists the rows; its test builds the
 * window, waits until it is exposed, runs readability::check or checkPainted, turns the faults
 * into text lines with problemsOf and searches them for the words of one problem. The verdict must
 * equal the row's flag, so a false alarm fails a test just as a missed fault does. The windows are
 * built anew for each row; only the notice test touches shared state, the application's style
 * sheet and the notice helper, and it puts back what it changed before its final verdicts.
 */
#include "kx_test.h"
#include "readability_check.h"

#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTreeView>

// A strip that paints its own text, as a time scale or a progress bar does.
class PaintedStrip : public QWidget {
public:
    // Being given at construction, the two colours are the exact ones paintEvent uses; no style
    // sheet or palette takes part.
    PaintedStrip(const QColor &ground, const QColor &ink) : m_ground(ground), m_ink(ink) {}
    void setInk(const QColor &ink)
    {
        // update() only asks for a later repaint. While the window's updates are disabled nothing
        // is drawn, so the strip keeps its old ink on the screen although m_ink has changed;
        // readsWhatTheScreenShows depends on that.
        m_ink = ink;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_ground);
        // A fixed pixel size keeps the digits within the 10 px high text boxes, whatever font size
        // the platform or a skin sets.
        QFont small = font();
        small.setPixelSize(10);
        p.setFont(small);
        p.setPen(m_ink);
        // Draws one time every 60 px and stops before a box would reach the right edge. At a width
        // of 260 the boxes start at 10, 70, 130 and 190, as 190 + 31 = 221 still fits and 250 + 31
        // = 281 does not. The boxes cover y 12 to 21, so callers measure the band from y 11 to 23.
        for (int x = 10; x + 31 < width(); x += 60)
            p.drawText(QRect(x, 12, 31, 10), Qt::AlignCenter, QStringLiteral("12:30"));
    }

private:
    QColor m_ground;
    // Changes through setInk, while the ground stays as constructed.
    QColor m_ink;
};

// A delegate that paints its cells' text in its own colour, whatever the model and palette say.
class OwnColourDelegate : public QStyledItemDelegate {
public:
    // A view does not take ownership of the delegate set on it, so the parent is what deletes this
    // object.
    explicit OwnColourDelegate(const QColor &ink, QObject *parent) : QStyledItemDelegate(parent), m_ink(ink)
    {
    }
    // Replaces the base painting entirely: the option's palette and state are ignored, and the
    // model supplies only the text. The colours on the screen can therefore be learned from the
    // picture alone.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, QColor(0x4d, 0x86, 0xe6));
        painter->setPen(m_ink);
        painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    }

private:
    QColor m_ink;
};

// The readability check itself, on small windows whose faults are known: a tree whose narrow view
// cuts a long name at its edge, a pale label on a light ground, a painted text too pale or too dark
// for its ground, and the same windows made right.
class TstReadabilityCheck : public QObject {
    Q_OBJECT

    static QStringList problemsOf(const QList<readability::Fault> &faults)
    {
        // Joins the widget and the problem of each fault with a space. The tests search the whole
        // line, so an object name given here must not contain a word that a test filters for, such
        // as "contrast" or "covered".
        QStringList problems;
        for (const readability::Fault &fault : faults)
            problems << fault.widget + QLatin1Char(' ') + fault.problem;
        return problems;
    }

private slots:
    // Qt Test finds this function by its name, the test's name plus _data, and runs the test once
    // for each row. QFETCH looks columns up by name, so a column and its fetched variable must
    // agree in name and type.
    void treeCutByViewEdge_data()
    {
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<bool>("cut");
        QTest::newRow("narrow view, the name runs under its edge") << 110 << true;
        QTest::newRow("wide view, the name shows whole") << 420 << false;
    }

    // A tree sized to its contents draws a wide column; the view's edge must not hide its end.
    void treeCutByViewEdge()
    {
        QFETCH(int, viewWidth);
        QFETCH(bool, cut);
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { background: #ffffff; color: #202428; }"));
        auto *layout = new QHBoxLayout(&window);
        auto *tree = new QTreeView(&window);
        tree->setObjectName(QStringLiteral("narrowTree"));
        tree->setHeaderHidden(true);
        // Without this the last section, here the sole one, would be stretched to fit the view,
        // and its width would no longer tell the width of the content.
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->setFixedWidth(viewWidth);
        QStandardItemModel model;
        // The long name sits in a child row, whose indentation pushes its end further to the
        // right; expandAll below is what makes it visible.
        auto *device = new QStandardItem(QStringLiteral("Reception AI NVR"));
        device->appendRow(new QStandardItem(QStringLiteral("IP CH1_Reception AI NVR of the east wing")));
        model.appendRow(device);
        // The view does not own the model. It lives on the stack and must last until the check has
        // run, as in the other tests with a model.
        tree->setModel(&model);
        tree->expandAll();
        layout->addWidget(tree);
        // The 40 px beyond the fixed width of the tree leave room for the layout's margins, so the
        // window itself does not squeeze the view.
        window.resize(viewWidth + 40, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The column gets its width from its contents in a later layout pass, so the test waits
        // for it. More than 150 px proves that the name overruns the 110 px view, and in the wide
        // row that the column really grew before no fault is expected.
        QVERIFY(QTest::qWaitFor([tree] { return tree->header()->sectionSize(0) > 150; }, 5000));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("tree")));
        const bool found = problems.filter(QStringLiteral("by the view's edge")).size() > 0;
        QVERIFY2(found == cut, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void paleTextOnLightGround_data()
    {
        // By the WCAG luminance formula the pale ink has a contrast of about 1.7:1 against the
        // window's #f5f7f8, the dark one about 8:1. Both lie far from any usual limit, so
        // smoothing of the letters' edges does not decide the result.
        QTest::addColumn<QString>("ink");
        QTest::addColumn<bool>("fault");
        QTest::newRow("pale blue on white") << QStringLiteral("#9fc3d6") << true;
        QTest::newRow("dark blue on white") << QStringLiteral("#1b4f7a") << false;
    }

    // The contrast is measured on the rendered picture, whatever the label's palette says.
    void paleTextOnLightGround()
    {
        QFETCH(QString, ink);
        QFETCH(bool, fault);
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { background: #f5f7f8; }"));
        auto *layout = new QHBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Information"), &window);
        label->setObjectName(QStringLiteral("tabLabel"));
        // The label's own sheet sets the ink alone; the ground still comes from the window's rule
        // for QWidget.
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ink));
        layout->addWidget(label);
        window.resize(200, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("label")));
        const bool found = problems.filter(QStringLiteral("contrast")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void readsWhatTheScreenShows_data()
    {
        // The two inks swap places between the rows: shownInk is on the screen when the check
        // runs, paintedInk is what a fresh rendering would use. The expected fault follows
        // shownInk, so a check that rendered the widgets anew would fail both rows.
        QTest::addColumn<QString>("shownInk");
        QTest::addColumn<QString>("paintedInk");
        QTest::addColumn<bool>("fault");
        QTest::newRow("pale on the screen, dark when painted") << "#d8e2e8"
                                                               << "#1b4f7a" << true;
        QTest::newRow("dark on the screen, pale when painted") << "#1b4f7a"
                                                               << "#d8e2e8" << false;
    }

    // The contrast is that of the pixels the screen holds: a window that has not drawn its change
    // yet is read as it stands, not as Qt would paint it now.
    void readsWhatTheScreenShows()
    {
        QFETCH(QString, shownInk);
        QFETCH(QString, paintedInk);
        QFETCH(bool, fault);
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { background: #f5f7f8; }"));
        auto *layout = new QHBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Information"), &window);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(shownInk));
        layout->addWidget(label);
        // The ground equals the window's #f5f7f8 (245, 247, 248), so the label and the strip pose
        // the same contrast question to the two entry points, check and checkPainted.
        auto *strip = new PaintedStrip(QColor(245, 247, 248), QColor(shownInk));
        strip->setMinimumSize(260, 30);
        layout->addWidget(strip);
        window.resize(480, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Looks for a single pixel of exactly the given ink, as found inside a letter's stroke;
        // smoothed edge pixels have mixed colours and do not match. QColor::name() gives "#rrggbb"
        // in lower case, so the inks in the rows must be written that way too.
        const auto shows = [&](const QString &ink) {
            const QImage seen = kxtest::windowPixels(label);
            for (int y = 0; y < seen.height(); ++y)
                for (int x = 0; x < seen.width(); ++x)
                    if (seen.pixelColor(x, y).name() == ink)
                        return true;
            return false;
        };
        // An exposed window may not have drawn its text yet. Freezing it before the first ink is
        // visible would leave nothing to measure.
        QVERIFY(QTest::qWaitFor([&] { return shows(shownInk); }, 5000));
        // Must come before the two ink changes. Disabling updates on the window also holds for its
        // children, so neither the new style sheet nor setInk reaches the screen.
        window.setUpdatesEnabled(false);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(paintedInk));
        strip->setInk(QColor(paintedInk));
        // Confirms the precondition of both verdicts below: the new ink is set but not shown.
        QVERIFY(!shows(paintedInk));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("label")));
        QVERIFY2(bool(problems.filter(QStringLiteral("contrast")).size()) == fault,
                 qPrintable(problems.join(QLatin1Char('\n'))));
        const QStringList painted = problemsOf(readability::checkPainted(
            strip, QStringLiteral("strip"), QStringLiteral("times"), QRect(0, 11, strip->width(), 13)));
        QVERIFY2(bool(painted.filter(QStringLiteral("contrast")).size()) == fault,
                 qPrintable(painted.join(QLatin1Char('\n'))));
        window.setUpdatesEnabled(true);
    }

    void indicatorStandsOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("fault");
        // The box is filled with the same white as the ground around it, so only its 1 px border
        // can make it stand out. #f2f2f2 reaches about 1.1:1 against white, #5a6b7c about 5.5:1.
        // The %1 takes the class whose indicator is styled.
        const QString faint = QStringLiteral(
            "%1::indicator { width: 13px; height: 13px; border: 1px solid #f2f2f2; "
            "background: #ffffff; }");
        const QString clear = QStringLiteral(
            "%1::indicator { width: 13px; height: 13px; border: 1px solid #5a6b7c; "
            "background: #ffffff; }");
        // The plain "check" literal fits the QString column because Qt Test converts a const char
        // * to a QString when it is streamed into a row.
        QTest::newRow("check box: near-white box on white") << "check" << faint.arg("QCheckBox") << true;
        QTest::newRow("check box: dark grey box on white") << "check" << clear.arg("QCheckBox") << false;
        QTest::newRow("radio button: near-white dot on white")
            << "radio" << faint.arg("QRadioButton") << true;
        QTest::newRow("radio button: dark grey dot on white")
            << "radio" << clear.arg("QRadioButton") << false;
        QTest::newRow("tree item: near-white box on white") << "tree" << faint.arg("QTreeView") << true;
        QTest::newRow("tree item: dark grey box on white") << "tree" << clear.arg("QTreeView") << false;
    }

    // A check box's box, a radio button's dot and a tree item's check box are measured as drawn
    // against the ground around them, whatever their captions' contrast.
    void indicatorStandsOut()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sheet);
        QFETCH(bool, fault);
        QWidget window;
        // The row's sheet is appended to a common one that gives the captions dark ink on white,
        // so their text raises no contrast fault of its own.
        window.setStyleSheet(QStringLiteral("QWidget { background: #ffffff; color: #202020; } ") + sheet);
        auto *layout = new QHBoxLayout(&window);
        // Used by the tree kind only, but declared out here so that it outlives the branch and is
        // still alive when the window is checked.
        QStandardItemModel model;
        if (kind == QLatin1String("check")) {
            layout->addWidget(new QCheckBox(QStringLiteral("Channel 1"), &window));
        } else if (kind == QLatin1String("radio")) {
            layout->addWidget(new QRadioButton(QStringLiteral("Person"), &window));
        } else {
            auto *item = new QStandardItem(QStringLiteral("Channel 1"));
            // The item delegate draws a box only for an item that has a check state.
            item->setCheckable(true);
            item->setCheckState(Qt::Unchecked);
            model.appendRow(item);
            auto *tree = new QTreeView(&window);
            tree->setHeaderHidden(true);
            tree->setModel(&model);
            layout->addWidget(tree);
        }
        window.resize(240, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("indicator")));
        // The longer phrase keeps a contrast fault of an ordinary text from counting as one of the
        // indicator.
        const bool found = problems.filter(QStringLiteral("indicator contrast")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void unnamedNode_data()
    {
        // The first two rows differ only in the icon and expect the same fault, so the icon can
        // neither excuse a missing name nor cause the fault.
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fault");
        QTest::newRow("no icon, no name") << false << QString() << true;
        QTest::newRow("an icon, no name") << true << QString() << true;
        QTest::newRow("an icon and a name") << true << QStringLiteral("Lobby NVR") << false;
    }

    // A node holding rows must show a name; its icon alone does not say which device it is.
    void unnamedNode()
    {
        QFETCH(bool, icon);
        QFETCH(QString, name);
        QFETCH(bool, fault);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        QStandardItemModel model;
        auto *node = new QStandardItem(name);
        if (icon) {
            QPixmap dot(16, 16);
            dot.fill(Qt::darkBlue);
            node->setIcon(QIcon(dot));
        }
        // The child is what makes this a node holding rows. It has a name of its own, so it cannot
        // be the unnamed one.
        node->appendRow(new QStandardItem(QStringLiteral("Channel 1")));
        model.appendRow(node);
        auto *tree = new QTreeView(&window);
        tree->setHeaderHidden(true);
        tree->setModel(&model);
        tree->expandAll();
        layout->addWidget(tree);
        window.resize(240, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("tree")));
        const bool found = problems.filter(QStringLiteral("unnamed")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void delegatePaintedCell_data()
    {
        // The rows wrap their values in QColor because Qt::white alone is a Qt::GlobalColor, which
        // does not match the column's type. Against the delegate's ground the near-black ink
        // reaches about 5.3:1, so the two rows hold the check's limit between 3.6 and 5.3.
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<bool>("fault");
        // The model and the palette say dark text on white; the delegate paints on #4d86e6.
        QTest::newRow("white on mid blue, about 3.6:1") << QColor(Qt::white) << true;
        QTest::newRow("near-black on mid blue") << QColor(0x10, 0x10, 0x10) << false;
    }

    // A cell its delegate paints is measured as drawn, not from the model's colours.
    void delegatePaintedCell()
    {
        QFETCH(QColor, ink);
        QFETCH(bool, fault);
        QWidget window;
        window.setStyleSheet(QStringLiteral("QTableView { background: #ffffff; color: #000000; }"));
        auto *layout = new QHBoxLayout(&window);
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("Delete")));
        auto *table = new QTableView(&window);
        table->setModel(&model);
        // The table is passed as the parent so that the delegate is deleted with it.
        table->setItemDelegate(new OwnColourDelegate(ink, table));
        // Wide enough for "Delete", so that the cell is judged by its colours and not by a text
        // that does not fit.
        table->setColumnWidth(0, 120);
        layout->addWidget(table);
        window.resize(240, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("table")));
        // Naming the cell leaves out faults of other texts in the table, such as its headers.
        const bool found = problems.filter(QStringLiteral("[cell 0] contrast")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void lightPanelOnDarkPage_data()
    {
        // The third row uses the same light panel as the first and expects no fault: it is the
        // panel's difference from a dark page that counts, not its lightness.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("fault");
        QTest::newRow("platform grey area on the dark skin")
            << QStringLiteral("#efefef") << QStringLiteral("#2b2e32") << true;
        QTest::newRow("the tables' dark ground")
            << QStringLiteral("#232629") << QStringLiteral("#2b2e32") << false;
        QTest::newRow("light area on a light page")
            << QStringLiteral("#efefef") << QStringLiteral("#f5f7f8") << false;
    }

    // A result area without a text in it left light on the dark skin is found on the picture.
    void lightPanelOnDarkPage()
    {
        QFETCH(QString, panel);
        QFETCH(QString, page);
        QFETCH(bool, fault);
        QWidget window;
        window.setObjectName(QStringLiteral("page"));
        // The placeholders are in the order page, panel, the reverse of the columns. The selectors
        // match by object name, so other widgets in the window get no ground from this sheet.
        window.setStyleSheet(
            QStringLiteral("QWidget#page { background: %1; } QFrame#results { background: %2; }")
                .arg(page, panel));
        auto *layout = new QHBoxLayout(&window);
        // An empty column of 160 px through which the page's own ground shows, giving the check
        // something to compare the panel with. The results frame takes the remaining width by its
        // stretch factor.
        auto *side = new QWidget(&window);
        side->setFixedWidth(160);
        layout->addWidget(side);
        auto *results = new QFrame(&window);
        results->setObjectName(QStringLiteral("results"));
        layout->addWidget(results, 1);
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("search")));
        const QStringList light = problems.filter(QStringLiteral("light panel"));
        // Exactly one fault is expected in the faulty row, so neither the page nor the side column
        // may be reported and the panel may not be reported twice.
        QVERIFY2(light.size() == (fault ? 1 : 0), qPrintable(problems.join(QLatin1Char('\n'))));
        if (fault)
            QVERIFY2(light.first().startsWith(QStringLiteral("QFrame#results")), qPrintable(light.first()));
    }

    void buttonBeyondScrollViewport_data()
    {
        // Only the sign of this value is used: 0 leaves the check box at the edge of the viewport,
        // a negative value moves it into view and lays a label over it.
        QTest::addColumn<int>("scrollTo");
        QTest::addColumn<bool>("covered");
        QTest::newRow("scrolled half out: reached by scrolling") << 0 << false;
        QTest::newRow("a sibling lies over it") << -1 << true;
    }

    // A check box of a card half under the scroll area's edge is not covered; one under another widget
    // of the window is.
    void buttonBeyondScrollViewport()
    {
        QFETCH(int, scrollTo);
        QFETCH(bool, covered);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *area = new QScrollArea(&window);
        // Created without a parent because setWidget hands it to the scroll area, which then owns
        // it.
        auto *content = new QWidget;
        content->setFixedSize(600, 100);
        auto *box = new QCheckBox(QStringLiteral("Ch1"), content);
        // The box spans x 170 to 229 while the scroll area is 200 px wide, so about half of it
        // lies beyond the edge.
        box->setGeometry(170, 10, 60, 20);
        area->setWidget(content);
        area->setFixedWidth(200);
        layout->addWidget(area);
        window.resize(260, 160);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel *over = nullptr;
        if (scrollTo < 0) {
            // Takes the box away from the edge, so that the label is the only thing that can hide
            // it. The label spans x 10 to 109 and y 5 to 34 and encloses the box at x 20 to 79 and
            // y 10 to 29.
            box->move(20, 10);
            over = new QLabel(QStringLiteral("over"), content);
            over->setGeometry(10, 5, 100, 30);
            // A child added to a window already shown stays hidden until it is shown itself. As
            // the later sibling it lies above the check box.
            over->show();
        }
        // Lets the move and the new label take effect before the window is read.
        QApplication::processEvents();
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("cards")));
        QVERIFY2(!problems.filter(QStringLiteral("covered")).isEmpty() == covered,
                 qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void progressPercentage_data()
    {
        // The grey percentage has about 2.2:1 against its bar, the light one about 13:1.
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("fault");
        QTest::newRow("grey percentage on a grey bar")
            << QStringLiteral("QProgressBar { background: #3a3f44; color: #6c737a; border: 0; }") << true;
        QTest::newRow("light percentage on a dark bar")
            << QStringLiteral("QProgressBar { background: #1f2327; color: #e6e9ec; border: 0; }") << false;
    }

    // A progress bar's percentage is a text like any other.
    void progressPercentage()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, fault);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *bar = new QProgressBar(&window);
        bar->setObjectName(QStringLiteral("importProgress"));
        bar->setRange(0, 100);
        // A fresh bar stands below its minimum and has no text, so this call is what makes "0%"
        // appear. At 0 no filled part is drawn either, and the whole text lies on the bar's
        // ground.
        bar->setValue(0);
        bar->setAlignment(Qt::AlignCenter);
        bar->setStyleSheet(sheet);
        layout->addWidget(bar);
        window.resize(240, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("bar")));
        const bool found = problems.filter(QStringLiteral("contrast")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void buttonPaddingCutsText_data()
    {
        // Padding and border take 2 x 10 + 2 x 1 = 22 px of the width, which leaves 3 px for the
        // text in the first row and 22 px in the second.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("25 px with 10 px padding a side: \"...\" shows as \".\"") << 25 << true;
        QTest::newRow("44 px: the three dots whole") << 44 << false;
    }

    // A style sheet's padding takes room from a button's text, though its frame looks wide enough.
    void buttonPaddingCutsText()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        QWidget window;
        window.setStyleSheet(
            QStringLiteral("QWidget { background: #2b2e32; }"
                           "QPushButton { color: #ffffff; background: #22703a; "
                           "border: 1px solid #3fb55e; padding: 3px 10px; }"));
        auto *layout = new QHBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("..."), &window);
        button->setObjectName(QStringLiteral("folderButton"));
        // The fixed size overrides the size hint, which would otherwise make the button wide
        // enough for its text.
        button->setFixedSize(width, 26);
        layout->addWidget(button);
        // Takes up the spare width so that the button stays at the left instead of being centred
        // in its cell.
        layout->addStretch();
        window.resize(120, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("button")));
        const bool found = problems.filter(QStringLiteral("cut:")).size() > 0;
        QVERIFY2(found == cut, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void paintedText_data()
    {
        // In contrast the rows come to about 3.5:1 and 7.7:1 on the light scale, and 3.4:1 for
        // black and 6.1:1 for white on the dark bar. The last row is 1:1: no ink can be told from
        // the ground, and the check must report that rather than pass it as an area without text.
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<bool>("fault");
        QTest::newRow("pale grey times on a light scale")
            << QColor(245, 247, 248) << QColor(120, 134, 142) << true;
        QTest::newRow("dark grey times on a light scale")
            << QColor(245, 247, 248) << QColor(68, 80, 88) << false;
        QTest::newRow("black percentage on a dark bar") << QColor(34, 112, 58) << QColor(Qt::black) << true;
        QTest::newRow("white percentage on a dark bar") << QColor(34, 112, 58) << QColor(Qt::white) << false;
        QTest::newRow("text in the ground's own colour")
            << QColor(245, 247, 248) << QColor(245, 247, 248) << true;
    }

    // Text a widget paints itself is measured on the rendered widget, in the area it is drawn in.
    void paintedText()
    {
        QFETCH(QColor, ground);
        QFETCH(QColor, ink);
        QFETCH(bool, fault);
        PaintedStrip strip(ground, ink);
        strip.setObjectName(QStringLiteral("scale"));
        strip.resize(260, 30);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        // The measured band, y 11 to 23, encloses the text boxes at y 12 to 21 with a little
        // ground around them, which the ink is compared with.
        const QStringList problems = problemsOf(readability::checkPainted(
            &strip, QStringLiteral("strip"), QStringLiteral("times"), QRect(0, 11, strip.width(), 13)));
        const bool found = problems.filter(QStringLiteral("contrast")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void headingInLowerCase_data()
    {
        // The last row makes sure that a short title with a full stop is accepted as long as it
        // starts with a capital.
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fault");
        QTest::newRow("capital") << QStringLiteral("Group") << false;
        QTest::newRow("lower case") << QStringLiteral("group") << true;
        QTest::newRow("number sign") << QStringLiteral("No.") << false;
    }
    // A column's title that starts in lower case is a wrong text (a raw key, a word of another place).
    void headingInLowerCase()
    {
        QFETCH(QString, title);
        QFETCH(bool, fault);
        QStandardItemModel model(2, 2);
        // The first title is always a proper one, so a fault can come only from the title of the
        // row. The cells stay empty and add no texts.
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), title});
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *view = new QTableView(&window);
        view->setModel(&model);
        layout->addWidget(view);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("table")));
        const bool found = problems.filter(QStringLiteral("lower case")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The notices of the three kinds, as the program shows them, read on their own windows: each
    // text and title stands out from its ground.
    void noticesOfEveryKind_data()
    {
        // The kind travels as an int and is cast back in the test, so the column needs no metatype
        // for NoticeKind.
        QTest::addColumn<int>("kind");
        QTest::newRow("success") << int(NoticeKind::Success);
        QTest::newRow("warning") << int(NoticeKind::Warning);
        QTest::newRow("error") << int(NoticeKind::Error);
    }
    void noticesOfEveryKind()
    {
        QFETCH(int, kind);
        // The skin as main applies it.
        QFile qss(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        // Applies to the whole application, so it has to be taken off again before the next row or
        // test.
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
        Model_MsgHelper *notices = Model_MsgHelper::instance();
        notices->showNotice(QStringLiteral("The settings could not be saved."), NoticeKind(kind));
        Widget_Popup *popup = notices->popup();
        // Stops here if no popup was made, before it is read through the pointer.
        QVERIFY(popup && QTest::qWaitForWindowExposed(popup));
        const QStringList problems = problemsOf(readability::check(popup, QStringLiteral("notice")));
        // The check sees a notice's text: the pale red an error once had fails it.
        auto *text = popup->findChild<QLabel *>(QStringLiteral("noticeText"));
        QVERIFY(text);
        // The popup belongs to the shared helper, so the label's own sheet is kept and put back
        // after the trial with the pale ink.
        const QString kept = text->styleSheet();
        text->setStyleSheet(QStringLiteral("color:#E43333;"));
        // The counter-test: without it, a check that overlooked the popup's text would return an
        // empty list and pass as if the notice were readable.
        const QStringList pale = problemsOf(readability::check(popup, QStringLiteral("notice")));
        text->setStyleSheet(kept);
        popup->hide();
        // The skin is removed before the two verdicts below because QVERIFY2 returns from the
        // function when it fails, and the tests that follow would then run under it.
        qApp->setStyleSheet(QString());
        QVERIFY2(problems.filter(QStringLiteral("contrast")).isEmpty(),
                 qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY2(!pale.filter(QStringLiteral("contrast")).isEmpty(),
                 qPrintable(pale.join(QLatin1Char('\n'))));
    }
};

// The .moc include that follows is needed because the class with Q_OBJECT is defined in a source
// file and not in a header.
KX_TEST(TstReadabilityCheck)
#include "tst_readability_check.moc"
