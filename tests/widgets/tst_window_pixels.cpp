// What a test reads of its own window: the window's pixels as the X server holds them, native
// children included, even where another window lies over it on the screen.
#include "kx_test.h"
#include "window_pixels.h"

#include "widgets/window_picture.h"

#include <QScreen>
#include <QWidget>

namespace {

void fill(QWidget &w, const QColor &colour)
{
    w.setAutoFillBackground(true);
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, colour);
    w.setPalette(palette);
}

}  // namespace

class tst_window_pixels : public QObject {
    Q_OBJECT
private slots:
    void readsItsOwnWindowUnderAnother()
    {
        if (!kxtest::windowPixelsKept())
            QSKIP("the display keeps no pictures of windows");
        QWidget below;
        fill(below, Qt::red);
        below.setGeometry(100, 100, 200, 150);
        auto *child = new QWidget(&below);
        child->setAttribute(Qt::WA_NativeWindow);
        fill(*child, Qt::green);
        child->setGeometry(20, 30, 60, 40);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        QWidget over;
        fill(over, Qt::blue);
        over.setGeometry(below.geometry());
        over.show();
        QVERIFY(QTest::qWaitForWindowExposed(&over));
        // The screen shows the window on top.
        QTRY_COMPARE(below.screen()->grabWindow(below.winId(), 150, 100, 1, 1).toImage().pixel(0, 0),
                     qRgb(0, 0, 255));
        // The window's own pixels: its background, and the native child where it lies.
        const QImage own = kxtest::windowPixels(&below);
        QCOMPARE(own.size(), below.size());
        QCOMPARE(own.pixel(150, 100), qRgb(255, 0, 0));
        QCOMPARE(own.pixel(25, 35), qRgb(0, 255, 0));
        const QImage ofChild = kxtest::windowPixels(child);
        QCOMPARE(ofChild.size(), child->size());
        QCOMPARE(ofChild.pixel(0, 0), qRgb(0, 255, 0));
        QCOMPARE(ofChild.pixel(59, 39), qRgb(0, 255, 0));
        // A window shown later over the first is kept too.
        QCOMPARE(kxtest::windowPixels(&over).pixel(100, 75), qRgb(0, 0, 255));
        // The client's own grab of a part of its window (a playback pane's area capture) reads the
        // window's pixels too, not the window over it, the native child's where it lies.
        const QImage part = windowpicture::grab(&below, QRect(10, 20, 100, 60)).toImage();
        QCOMPARE(part.size(), QSize(100, 60));
        QCOMPARE(part.pixel(5, 5), qRgb(255, 0, 0));
        QCOMPARE(part.pixel(30, 30), qRgb(0, 255, 0));
        QCOMPARE(part.pixel(90, 50), qRgb(255, 0, 0));
    }
};

KX_TEST(tst_window_pixels)
#include "tst_window_pixels.moc"
