// The PTZ panel at the window size a person picks in the title bar's view menu: after "1920 x 1080"
// the live page's PTZ tab shows every lens row whole on the screen, the iris row at the bottom
// included.
#include "client_run.h"
#include "road_run_steps.h"

#include "ptz/ptz_control_widget.h"
#include "window_pixels.h"

#include <QMenu>
#include <QPushButton>

namespace ptzroad {

constexpr int kRoadBoundMs = 180000;

// The title bar's view button: the tool button that opens the size menu.
QAbstractButton *viewButton(TitleBar *bar)
{
    for (QAbstractButton *b : bar->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && b->toolTip() == textById(Text::View))
            return b;
    }
    return nullptr;
}

// How many of the button's rows, from the top, the screen shows as the button draws itself (the
// middle half of each row, clear of the rounded corners).
int rowsShownAsDrawn(QWidget *window, QPushButton *button)
{
    const QImage seen = kxtest::windowPixels(window);
    const QImage own = button->grab().toImage();
    const QPoint at = button->mapTo(window, QPoint(0, 0));
    const qreal scale = own.width() / qreal(button->width());
    for (int y = 0; y < button->height(); ++y) {
        for (int x = button->width() / 4; x < button->width() * 3 / 4; ++x) {
            const QPoint screen = at + QPoint(x, y);
            if (!seen.rect().contains(screen))
                return y;
            const QRgb a = seen.pixel(screen);
            const QRgb b = own.pixel(int(x * scale), int(y * scale));
            if (qAbs(qRed(a) - qRed(b)) > 24 || qAbs(qGreen(a) - qGreen(b)) > 24 ||
                qAbs(qBlue(a) - qBlue(b)) > 24)
                return y;
        }
    }
    return button->height();
}

QString lookAtTheIrisRow(MainWindow *window, roadtest::RunGuard &guard)
{
    guard.step(QStringLiteral("1920 x 1080 from the view menu"));
    QAbstractButton *view = viewButton(window->titleBar());
    if (!view)
        return QStringLiteral("no view button in the title bar");
    userstest::click(view);
    QMenu *menu = window->titleBar()->sizeMenu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return QStringLiteral("the view menu did not open");
    QAction *size = window->titleBar()->sizeActions().value(2);
    if (!size || size->text() != textById(Text::T19201080))
        return QStringLiteral("no 1920 x 1080 entry");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(size).center());
    if (!QTest::qWaitFor([window] { return window->size() == QSize(1920, 1080); }, 5000))
        return QStringLiteral("the window is %1 x %2").arg(window->width()).arg(window->height());

    guard.step(QStringLiteral("the PTZ tab"));
    KXPreview *page = roadtest::showLivePage(window);
    if (!page)
        return QStringLiteral("no live page");
    auto *tab = page->findChild<QPushButton *>(QStringLiteral("m_pBtnPTZ"));
    if (!tab)
        return QStringLiteral("no PTZ tab");
    userstest::click(tab);
    PTZControlWidget *panel = page->ptzControl();
    if (!QTest::qWaitFor([panel] { return panel->isVisible(); }, 5000))
        return QStringLiteral("the PTZ panel is not shown");

    guard.step(QStringLiteral("reading the lens rows on the screen"));
    QList<QPushButton *> lens;
    for (QPushButton *b : panel->findChildren<QPushButton *>()) {
        if (b->isVisible() && b->property("ptzCode").isValid())
            lens << b;
    }
    if (lens.size() != 6)
        return QStringLiteral("%1 lens buttons shown, not 6").arg(lens.size());
    // The screen shows the upper half of every button once it has drawn the tab; then each button must
    // show whole, its lowest row included.
    const bool drawn = QTest::qWaitFor(
        [&] {
            for (QPushButton *b : lens) {
                if (rowsShownAsDrawn(window, b) < b->height() / 2)
                    return false;
            }
            return true;
        },
        10000);
    if (!drawn)
        return QStringLiteral("the screen does not show the lens buttons");
    QString cut;
    (void)QTest::qWaitFor(
        [&] {
            cut.clear();
            for (QPushButton *b : lens) {
                const int rows = rowsShownAsDrawn(window, b);
                if (rows < b->height())
                    cut += QStringLiteral(
                               "lens button %1 shows %2 of its %3 rows (its area %4 high, %5 wanted); ")
                               .arg(b->property("ptzCode").toInt())
                               .arg(rows)
                               .arg(b->height())
                               .arg(b->parentWidget()->height())
                               .arg(b->parentWidget()->sizeHint().height());
            }
            return cut.isEmpty();
        },
        3000);
    userstest::saveShot(window, QStringLiteral("page-Mainview-PTZ.png"));
    return cut;
}

}  // namespace ptzroad

class TstPtzPanelRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    void irisRowShowsWholeAt1920x1080()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        KX_VERIFY_ROAD_RUN(roadtest::runRoad(ptzroad::kRoadBoundMs, &ptzroad::lookAtTheIrisRow));
    }
};

KX_TEST(TstPtzPanelRoad)
#include "tst_ptz_panel_road.moc"
