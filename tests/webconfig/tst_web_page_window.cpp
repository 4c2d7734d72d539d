#include "kx_test.h"
#include "window_pixels.h"

#include "app/model_app_config.h"
#include "app/opengl_on_demand.h"
#include "webconfig/kx_web_page.h"
#include "widgets/model_msg_helper.h"

#include <QLabel>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

// The session loads no OpenGL until a web page is opened: windows made before that have none, and
// a page placed into one of them later still shows its view.
class TstWebPageWindow : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;

private slots:
    void initTestCase() { kxtest::useSoftwareWebEngine(); }

    void aPageInAWindowMadeWithoutOpenGLShowsItsView()
    {
        if (kxgl::openGLEnabled())
            QSKIP("an earlier class of this process opened a web page");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *beside = new QLabel(QStringLiteral("The page beside"), &window);
        layout->addWidget(beside);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
        QOpenGLContext *shared = QOpenGLContext::globalShareContext();
        QVERIFY(!shared || !shared->isValid());

        auto *page = new kxWebPage(Model_AppConfig::instance(), m_notices, &window);
        QVERIFY(kxgl::openGLEnabled());
        QVERIFY(!shared || shared->isValid());
        layout->addWidget(page, 1);
        // A plain page of one colour in the page's view (the page's own opens only its resources).
        page->view()->setPage(new QWebEnginePage(page->view()));
        QSignalSpy loaded(page->view(), &QWebEngineView::loadFinished);
        page->view()->setHtml(
            QStringLiteral("<html><body style='margin:0;background:#c81e1e'><h1 "
                           "style='color:#ffffff'>Settings</h1></body></html>"));
        page->show();
        QVERIFY(loaded.wait(30000) || loaded.count() > 0);

        // The page has a window of its own that can show the view; the window it lies in and
        // the page beside it stay as they were made.
        QVERIFY(page->internalWinId() != 0);
        QVERIFY(page->windowHandle());
        QCOMPARE(page->windowHandle()->surfaceType(), QSurface::RasterGLSurface);
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
        QCOMPARE(beside->internalWinId(), WId(0));

        // The view's picture reaches the screen: the page's red background in the view's middle.
        QColor middle;
        const bool shown = QTest::qWaitFor(
            [&] {
                const QImage image = kxtest::windowPixels(page->view());
                if (image.isNull())
                    return false;
                middle = image.pixelColor(image.width() / 2, image.height() * 3 / 4);
                return middle == QColor(0xc8, 0x1e, 0x1e);
            },
            20000);
        QVERIFY2(shown, qPrintable(middle.name()));
    }
};

KX_TEST(TstWebPageWindow)
#include "tst_web_page_window.moc"
