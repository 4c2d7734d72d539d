/*
 * Checks the menu entry made of an icon button and a label, and the action that places it in a
 * QMenu. Enter and leave events are sent straight to the widget, so the hover checks do not depend
 * on where the real pointer is. The look of a disabled entry is judged from a menu on the screen,
 * under the application's style sheet.
 */
#include "kx_test.h"
#include "menu_entry_look.h"
#include "window_pixels.h"

#include "widgets/kx_style_sheet.h"
#include "widgets/kx_widget_action.h"

#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {
// Counts style refreshes: every unpolish is one.
class PolishCounter : public QProxyStyle {
public:
    int unpolished = 0;
    // A style sheet that selects on a property takes effect again only after the widget is
    // unpolished and polished, so counting this call counts the refreshes. The base class still
    // does the work.
    void unpolish(QWidget *w) override
    {
        ++unpolished;
        QProxyStyle::unpolish(w);
    }
};
}  // namespace

class TstWidgetAction : public QObject {
    Q_OBJECT

private slots:
    void hoverPropertyChangesOncePerCrossing()
    {
        // The style outlives the widget that uses it.
        PolishCounter counter;
        PolishCounter *style = &counter;
        KXWidgetActionWidget w;
        w.setStyle(style);
        // Counting starts once the style is in place, so only hover changes are seen: two enters
        // give 1, and two leaves bring it to 2.
        style->unpolished = 0;
        QCOMPARE(w.property("hover").toBool(), false);
        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&w, &enter);
        QApplication::sendEvent(&w, &enter);  // already true: no refresh
        QCOMPARE(w.property("hover").toBool(), true);
        QCOMPARE(style->unpolished, 1);
        QApplication::sendEvent(&w, &leave);
        QApplication::sendEvent(&w, &leave);
        QCOMPARE(w.property("hover").toBool(), false);
        QCOMPARE(style->unpolished, 2);
    }

    void itemSize()
    {
        KXWidgetActionWidget w;
        // The icon takes a square of the item's height, 40 by 40, and the label gets the rest: 200
        // - 40 = 160. Equal minimum and maximum sizes keep a layout from stretching it.
        w.setItemSize(QSize(200, 40));
        QCOMPARE(w.iconButton()->size(), QSize(40, 40));
        QCOMPARE(w.iconButton()->iconSize(), QSize(40, 40));
        QCOMPARE(w.textLabel()->minimumSize(), QSize(160, 40));
        QCOMPARE(w.textLabel()->maximumSize(), QSize(160, 40));
        QCOMPARE(w.objectName(), QStringLiteral("KXWidgetActionWidget"));
    }

    // In the application's style an entry that cannot be chosen is greyed on the screen and does
    // not light up under the pointer; the entry beside it keeps its dark text.
    void disabledEntryLooksDisabled()
    {
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        // Clears the skin on every way out, including the early return of a failed check.
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        QMenu menu;
        auto *open = new KXWidgetAction(&menu);
        auto *closed = new KXWidgetAction(&menu);
        for (KXWidgetAction *a : {open, closed}) {
            a->setItemSize(QSize(240, 40));
            a->setText(QStringLiteral("Snapshot"));
            menu.addAction(a);
        }
        closed->setEnabled(false);
        // popup() returns at once, whereas exec() would block until the menu closes and leave no
        // chance to look at it.
        menu.popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(kxtest::showsGreyedBeside(closed, open));
        QEvent enter(QEvent::Enter);
        // The event does reach the widget, so hover staying false shows that the disabled entry
        // itself refuses to light up.
        QApplication::sendEvent(closed->actionWidget(), &enter);
        QCOMPARE(closed->actionWidget()->property("hover").toBool(), false);
        menu.hide();
    }

    void buttonTriggersTheAction()
    {
        QMenu menu;
        auto *action = new KXWidgetAction(&menu);
        action->setText(QStringLiteral("Snapshot"));
        menu.addAction(action);
        QSignalSpy triggered(action, &QAction::triggered);
        // The button covers part of the entry and takes the click itself, so the action has to be
        // triggered from it, and exactly once.
        action->actionWidget()->iconButton()->click();
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(action->actionWidget()->textLabel()->text(), QStringLiteral("Snapshot"));
        QCOMPARE(action->defaultWidget(), action->actionWidget());
    }
};

KX_TEST(TstWidgetAction)
#include "tst_widget_action.moc"
