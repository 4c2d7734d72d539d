#include "kx_test.h"
#include "readability_check.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTreeView>

// A strip that paints its own text, as a time scale or a progress bar does.
class PaintedStrip : public QWidget {
public:
    PaintedStrip(const QColor &ground, const QColor &ink) : m_ground(ground), m_ink(ink) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_ground);
        QFont small = font();
        small.setPixelSize(10);
        p.setFont(small);
        p.setPen(m_ink);
        for (int x = 10; x + 31 < width(); x += 60)
            p.drawText(QRect(x, 12, 31, 10), Qt::AlignCenter, QStringLiteral("12:30"));
    }

private:
    QColor m_ground;
    QColor m_ink;
};

// The readability check itself, on small windows whose faults are known: a tree whose narrow view
// cuts a long name at its edge, a pale label on a light ground, a painted text too pale or too dark
// for its ground, and the same windows made right.
class TstReadabilityCheck : public QObject {
    Q_OBJECT

    static QStringList problemsOf(const QList<readability::Fault> &faults)
    {
        QStringList problems;
        for (const readability::Fault &fault : faults)
            problems << fault.widget + QLatin1Char(' ') + fault.problem;
        return problems;
    }

private slots:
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
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->setFixedWidth(viewWidth);
        QStandardItemModel model;
        auto *device = new QStandardItem(QStringLiteral("Reception AI NVR"));
        device->appendRow(new QStandardItem(QStringLiteral("IP CH1_Reception AI NVR of the east wing")));
        model.appendRow(device);
        tree->setModel(&model);
        tree->expandAll();
        layout->addWidget(tree);
        window.resize(viewWidth + 40, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitFor([tree] { return tree->header()->sectionSize(0) > 150; }, 5000));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("tree")));
        const bool found = problems.filter(QStringLiteral("by the view's edge")).size() > 0;
        QVERIFY2(found == cut, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void paleTextOnLightGround_data()
    {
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
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ink));
        layout->addWidget(label);
        window.resize(200, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("label")));
        const bool found = problems.filter(QStringLiteral("contrast")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void lightPanelOnDarkPage_data()
    {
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
        window.setStyleSheet(
            QStringLiteral("QWidget#page { background: %1; } QFrame#results { background: %2; }")
                .arg(page, panel));
        auto *layout = new QHBoxLayout(&window);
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
        QVERIFY2(light.size() == (fault ? 1 : 0), qPrintable(problems.join(QLatin1Char('\n'))));
        if (fault)
            QVERIFY2(light.first().startsWith(QStringLiteral("QFrame#results")), qPrintable(light.first()));
    }

    void buttonBeyondScrollViewport_data()
    {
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
        auto *content = new QWidget;
        content->setFixedSize(600, 100);
        auto *box = new QCheckBox(QStringLiteral("Ch1"), content);
        box->setGeometry(170, 10, 60, 20);
        area->setWidget(content);
        area->setFixedWidth(200);
        layout->addWidget(area);
        window.resize(260, 160);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel *over = nullptr;
        if (scrollTo < 0) {
            box->move(20, 10);
            over = new QLabel(QStringLiteral("over"), content);
            over->setGeometry(10, 5, 100, 30);
            over->show();
        }
        QApplication::processEvents();
        const QStringList problems = problemsOf(readability::check(&window, QStringLiteral("cards")));
        QVERIFY2(!problems.filter(QStringLiteral("covered")).isEmpty() == covered,
                 qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void progressPercentage_data()
    {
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
        button->setFixedSize(width, 26);
        layout->addWidget(button);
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
        const QStringList problems = problemsOf(readability::checkPainted(
            &strip, QStringLiteral("strip"), QStringLiteral("times"), QRect(0, 11, strip.width(), 13)));
        const bool found = problems.filter(QStringLiteral("contrast")).size() > 0;
        QVERIFY2(found == fault, qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

KX_TEST(TstReadabilityCheck)
#include "tst_readability_check.moc"
