#include "kx_test.h"

#include "widgets/model_msg_helper.h"
#include "widgets/plain_text.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace plaintexttest {

// Shows the tool tip of a point of a widget as Qt does (a help event); the text shown, or empty.
QString toolTipAt(QWidget *widget, const QPoint &at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

// What a person reads in a rich text.
QString readAs(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

}  // namespace plaintexttest

using namespace plaintexttest;

// Names and texts from outside that look like markup are shown as written wherever the client
// shows them: labels, notices, and the tool tips of widgets, item views, headers, menus and tabs.
class TstPlainText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { plaintext::installGuard(); }

    void shownAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("bold") << QStringLiteral("<b>Lobby</b>");
        QTest::newRow("huge table") << QStringLiteral(
            "<table><tr><td width=2147483647 height=2147483647>Gate</td></tr></table>");
        QTest::newRow("picture and link")
            << QStringLiteral("<img src=\"/etc/x.png\"><a href=\"http://x\">Hall</a>");
        QTest::newRow("entity and lines") << QStringLiteral("<i>A &amp; B</i>\nsecond line");
    }
    void shownAsWritten()
    {
        QFETCH(QString, text);
        QVERIFY(Qt::mightBeRichText(text));
        QWidget window;
        window.resize(500, 400);
        auto *label = new QLabel(text, &window);
        label->setGeometry(0, 0, 400, 30);
        auto *tipped = new QLabel(QStringLiteral("tip"), &window);
        tipped->setGeometry(0, 40, 100, 30);
        tipped->setToolTip(text);
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("row")));
        model.item(0, 0)->setToolTip(text);
        model.setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("head")));
        model.horizontalHeaderItem(0)->setToolTip(text);
        auto *table = new QTableView(&window);
        table->setModel(&model);
        table->setGeometry(0, 80, 300, 120);
        auto *tabs = new QTabBar(&window);
        tabs->addTab(QStringLiteral("tab"));
        tabs->setTabToolTip(0, text);
        tabs->setGeometry(0, 220, 200, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The label keeps its text and lays it out as plain text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);
        // Every tool tip reads as the text itself.
        const QString expected = plaintext::toolTip(text);
        QVERIFY(expected != text);
        QCOMPARE(toolTipAt(tipped, QPoint(10, 10)), expected);
        const QModelIndex cell = model.index(0, 0);
        QCOMPARE(toolTipAt(table->viewport(), table->visualRect(cell).center()), expected);
        QCOMPARE(toolTipAt(table->horizontalHeader()->viewport(), QPoint(10, 5)), expected);
        QCOMPARE(toolTipAt(tabs, tabs->tabRect(0).center()), expected);
        QCOMPARE(readAs(expected), text);
        QCOMPARE(readAs(plaintext::toolTip(text)), text);

        QMenu menu;
        menu.setToolTipsVisible(true);
        QAction *action = menu.addAction(QStringLiteral("entry"));
        action->setToolTip(text);
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(toolTipAt(&menu, menu.actionGeometry(action).center()), expected);
        menu.hide();
    }

    // Text that does not look like markup is left as it is, and the program's own rich labels keep
    // the format they asked for.
    void plainTextAndOwnMarkupUnchanged()
    {
        QCOMPARE(plaintext::toolTip(QStringLiteral("Lobby NVR\nOnline")),
                 QStringLiteral("Lobby NVR\nOnline"));
        QWidget window;
        auto *rich = new QLabel(&window);
        rich->setTextFormat(Qt::RichText);
        rich->setText(QStringLiteral("<a href=\"#reset\">Forgot</a>"));
        auto *tipped = new QLabel(QStringLiteral("tip"), &window);
        tipped->setToolTip(QStringLiteral("Lobby NVR"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(rich->textFormat(), Qt::RichText);
        QCOMPARE(toolTipAt(tipped, QPoint(5, 5)), QStringLiteral("Lobby NVR"));
    }

    // A notice naming a device shows the name as written.
    void noticeShowsNamesAsWritten()
    {
        const QString name = QStringLiteral("<b>Lobby</b><img src=\"x.png\">");
        Widget_Popup popup(nullptr, 0, false, 0);
        QVERIFY(popup.setContent(name, 0));
        const auto labels = popup.findChildren<QLabel *>();
        const auto shown =
            std::find_if(labels.begin(), labels.end(), [&](const QLabel *l) { return l->text() == name; });
        QVERIFY(shown != labels.end());
        QCOMPARE((*shown)->textFormat(), Qt::PlainText);
    }
};

KX_TEST(TstPlainText)
#include "tst_plain_text.moc"
