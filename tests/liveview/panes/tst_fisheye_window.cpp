#include "kx_test.h"
#include "pane_fixture.h"
#include "readability_check.h"
#include "widget_test_support.h"

#include "liveview/panes/fisheye_widget.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_widget_action.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "fisheye_view.h"

#include <functional>

using namespace panetest;

namespace fisheyetest {

// Mean absolute difference of two pictures of one size, over every fourth pixel of every fourth row.
double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1e9;
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height(); y += 4) {
        for (int x = 0; x < a.width(); x += 4) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
            ++n;
        }
    }
    return n ? sum / n : 0;
}

}  // namespace fisheyetest

class TstFisheyeWindow : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    World m_world;
    QTemporaryDir m_files;
    std::unique_ptr<QWidget> m_window;
    KXVideoScreen *m_grid = nullptr;

    LiveChannel *hall() { return m_world.channelsOf(m_world.device("10.9.1.40")).value(0); }
    PreviewVideo *pane() { return m_grid->frames().at(0)->pane(); }

    // Opens the fisheye window as the operator does, with a right click on the pane and a click on
    // the menu's "Fisheye" entry, and runs `inside` while it is up; the window is closed afterwards as
    // the operator closes it.
    bool withFisheyeWindow(const std::function<void(FisheyeWidget *)> &inside)
    {
        QMenu *menu = openPaneMenu();
        auto *entry = dynamic_cast<KXWidgetAction *>(fisheyeEntry());
        if (!menu || !entry || !entry->isVisible() || !entry->isEnabled() ||
            menu->actionGeometry(entry).isEmpty()) {
            closeMenu(menu);
            return false;
        }
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            FisheyeWidget *window = nullptr;
            const bool found = QTest::qWaitFor(
                [&] {
                    QWidget *modal = QApplication::activeModalWidget();
                    window = modal ? modal->findChild<FisheyeWidget *>() : nullptr;
                    return window != nullptr;
                },
                10000);
            if (found && window) {
                inside(window);
                ran = true;
            }
            if (auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        // The click goes to the menu's window where the entry stands: whatever the window shows
        // there takes it.
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        return ran;
    }
    QAction *fisheyeEntry()
    {
        for (QAction *a : m_grid->contextMenu()->actions()) {
            auto *w = dynamic_cast<KXWidgetAction *>(a);
            if (w && w->actionWidget()->textLabel()->text() == textById(Text::Fisheye))
                return a;
        }
        return nullptr;
    }
    // Right-clicks the pane: the grid shows its menu there. Null when no menu comes up.
    QMenu *openPaneMenu()
    {
        QWidget *frame = m_grid->frames().at(0);
        QTest::mouseClick(frame, Qt::LeftButton, {}, frame->rect().center());
        QTest::mouseClick(frame, Qt::RightButton, {}, frame->rect().center());
        QMenu *menu = m_grid->contextMenu();
        return QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
    }
    // Closes a shown menu with Escape, as the operator leaves it.
    static void closeMenu(QMenu *menu)
    {
        if (!menu || !menu->isVisible())
            return;
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
    }

private slots:
    void initTestCase()
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        deviceLoginMode() = 0;
        loadNumberedTexts(m_files.path());
        useAdministrator();
        QVERIFY(startWorld(m_world, {"10.9.1.40", "10.9.1.10"}));
    }

    void init()
    {
        m_window.reset(new QWidget);
        auto *column = new QVBoxLayout(m_window.get());
        auto *stack = new QStackedWidget(m_window.get());
        column->addWidget(stack);
        m_grid = new KXVideoScreen(panetest::context(), panetest::layouts(), stack);
        stack->addWidget(m_grid);
        m_grid->setScreenLayout(KXVideoScreenLayoutManager::instance()->layoutAt(1));
        m_window->resize(640, 480);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_grid->openChannel(hall());
        QImage seen;
        QVERIFY(waitForMovingVideo(pane(), &seen));
    }

    void cleanup()
    {
        m_grid->stopAllPreview();
        m_window.reset();
    }

    // The window plays the channel; a combination reaches the player, which answers it and shows the
    // dewarped view; closing gives the pane its stream back.
    void modeChangeDewarpsThePicture()
    {
        const bool ran = withFisheyeWindow([this](FisheyeWidget *window) {
            QVERIFY(window->streamId() != 0);
            QCOMPARE(window->findChild<QLabel *>("m_pLabInfo")->text(), hall()->name());
            // What the screen shows: the X server's pixels of the window, the player's own window
            // in it included.
            QImage circle;
            QVERIFY(waitForMovingVideo(window->videoArea(), &circle, QImage(), 15000, &screenShot));
            QAbstractButton *fourViews = window->findChild<QAbstractButton *>("m_pBtnCeil5");
            QAbstractButton *plain = window->findChild<QAbstractButton *>("m_pBtnCeil1");
            QTest::mouseClick(fourViews, Qt::LeftButton, {}, fourViews->rect().center());
            QCOMPARE(window->lastModeAnswer(), 0);
            QImage views;
            QVERIFY(waitForMovingVideo(window->videoArea(), &views, circle, 15000, &screenShot));
            // The form is the player's four-view form of the circle: two pictures painted back to
            // back, one in each form, show one picture. A new picture may come between them on a
            // busy machine, so the pair is taken again until it holds (bounded in time).
            double lastDifference = -1;
            const bool dewarped = QTest::qWaitFor(
                [&] {
                    QTest::mouseClick(fourViews, Qt::LeftButton, {}, fourViews->rect().center());
                    views = paintedShot(window->videoArea());
                    QTest::mouseClick(plain, Qt::LeftButton, {}, plain->rect().center());
                    QImage expected = paintedShot(window->videoArea());
                    const double fromCircle = fisheyetest::difference(views, expected);
                    kxplay::FisheyeView().apply(expected, FISHEYE_CEIL_4PTZ);
                    lastDifference = fisheyetest::difference(views, expected);
                    return lastDifference < 1.0 && fromCircle > 1.0;
                },
                60000);
            QVERIFY2(dewarped, qPrintable(QString("difference %1").arg(lastDifference)));
            // The panorama with three views, as the operator sees it.
            QAbstractButton *panorama = window->findChild<QAbstractButton *>("m_pBtnCeil9");
            QTest::mouseClick(panorama, Qt::LeftButton, {}, panorama->rect().center());
            QCOMPARE(window->lastModeAnswer(), 0);
            QImage seen = screenShot(window->videoArea());
            QVERIFY(waitForMovingVideo(window->videoArea(), &seen, seen, 15000, &screenShot));
        });
        QVERIFY(ran);
        QCOMPARE(pane()->fisheyeState().mounting, 0);
        QCOMPARE(pane()->fisheyeState().combination[0], 8);
        QVERIFY(QTest::qWaitFor([this] { return pane()->isPlaying(); }, 10000));
        QImage back;
        QVERIFY(waitForMovingVideo(pane(), &back));
    }

    // On the client's skin, with the picture moving and a combination chosen, every text and button
    // of the window stands out from what is behind it and fits.
    void windowIsReadableOnTheSkin()
    {
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        auto plainSkin = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        QStringList unreadable;
        const bool ran = withFisheyeWindow([&](FisheyeWidget *window) {
            QImage circle;
            QVERIFY(waitForMovingVideo(window->videoArea(), &circle));
            QAbstractButton *fourViews = window->findChild<QAbstractButton *>("m_pBtnCeil5");
            QTest::mouseClick(fourViews, Qt::LeftButton, {}, fourViews->rect().center());
            QImage views;
            QVERIFY(waitForMovingVideo(window->videoArea(), &views, circle));
            for (const readability::Fault &fault : readability::check(window->window(), "Live_Fisheye"))
                unreadable << fault.line();
        });
        QVERIFY(ran);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join('\n')));
    }

    // The pictures of docs/ as the screen shows them: run with KX_SHOTS_OUT=<folder> to write them
    // (English texts; the panorama on the plain style, four views on the client's skin).
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("KX_SHOTS_OUT");
        if (folder.isEmpty())
            QSKIP("KX_SHOTS_OUT names no folder");
        widgettest::loadEnglishTexts();
        // The grid's menu takes its texts when it is made.
        cleanup();
        init();
        const auto take = [&](const char *button, const QString &name) {
            const bool ran = withFisheyeWindow([&](FisheyeWidget *window) {
                QImage seen;
                QVERIFY(waitForMovingVideo(window->videoArea(), &seen, QImage(), 15000, &screenShot));
                auto *mode = window->findChild<QAbstractButton *>(button);
                QTest::mouseClick(mode, Qt::LeftButton, {}, mode->rect().center());
                QVERIFY(waitForMovingVideo(window->videoArea(), &seen, seen, 15000, &screenShot));
                QVERIFY(screenShot(window->window()).save(QDir(folder).filePath(name)));
            });
            QVERIFY(ran);
        };
        take("m_pBtnCeil9", QStringLiteral("fisheye-window.png"));
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        auto plainSkin = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        take("m_pBtnCeil5", QStringLiteral("dialog-Live_Fisheye.png"));
    }

    // Reopening restores the last combination: the selector sends it once, before any click.
    void reopeningRestoresTheMode()
    {
        pane()->fisheyeState() = FisheyeModeState{1, {0, 4, 0, 0}};
        const bool ran = withFisheyeWindow([](FisheyeWidget *window) {
            QCOMPARE(window->lastModeAnswer(), 0);
            QVERIFY(window->modeSelector()->findChild<QAbstractButton *>("m_pBtnWall5")->isChecked());
            QCOMPARE(window->modeSelector()->pages()->currentIndex(), 1);
        });
        QVERIFY(ran);
        QCOMPARE(pane()->fisheyeState().mounting, 1);
        QCOMPARE(pane()->fisheyeState().combination[1], 4);
    }

    // Mouse actions on the picture reach the player as messages with the point as a fraction of the
    // video area; a release or a wheel turn reports the last point pressed or moved to.
    void mouseActionsGoToThePlayer()
    {
        QList<QJsonObject> sent;
        const bool ran = withFisheyeWindow([&sent](FisheyeWidget *window) {
            QSignalSpy spy(window, &FisheyeWidget::mouseMessageSent);
            QWidget *video = window->videoArea();
            const QSize size = video->size();
            QWheelEvent wheel(QPointF(10, 10), video->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(video, &wheel);
            const QPoint a(size.width() / 4, size.height() / 2);
            const QPoint b(size.width() / 2, size.height() / 2);
            QTest::mousePress(video, Qt::LeftButton, {}, a);
            QMouseEvent move(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(video, &move);
            QTest::mouseRelease(video, Qt::LeftButton, {}, QPoint(size.width() - 1, 0));
            for (const QList<QVariant> &args : spy)
                sent << QJsonDocument::fromJson(args.at(0).toByteArray()).object();
        });
        QVERIFY(ran);
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent[0].value("mouse flag").toString(), QString("mouse wheel"));
        QCOMPARE(sent[0].value("mouse delta").toInt(), -120);
        QCOMPARE(sent[0].value("mouse x").toDouble(), 0.0);
        QCOMPARE(sent[0].value("mouse y").toDouble(), 0.0);
        QCOMPARE(sent[1].value("mouse flag").toString(), QString("mouse lbutton down"));
        QVERIFY(qAbs(sent[1].value("mouse x").toDouble() - 0.25) < 0.01);
        QCOMPARE(sent[2].value("mouse flag").toString(), QString("mouse move"));
        QVERIFY(qAbs(sent[2].value("mouse x").toDouble() - 0.5) < 0.01);
        // The release is reported at the last move point, not where the button came up.
        QCOMPARE(sent[3].value("mouse flag").toString(), QString("mouse lbutton up"));
        QVERIFY(qAbs(sent[3].value("mouse x").toDouble() - 0.5) < 0.01);
        QVERIFY(qAbs(sent[3].value("mouse y").toDouble() - 0.5) < 0.01);
        QVERIFY(!sent[3].contains("mouse delta"));
    }

    // Sound toggles with its button; a channel that is no fisheye offers no fisheye entry.
    void soundAndEntry()
    {
        const bool ran = withFisheyeWindow([](FisheyeWidget *window) {
            auto *sound = window->findChild<QAbstractButton *>("m_pBtnSound");
            QTest::mouseClick(sound, Qt::LeftButton, {}, sound->rect().center());
            QVERIFY(window->isSoundOn());
            QTest::mouseClick(sound, Qt::LeftButton, {}, sound->rect().center());
            QVERIFY(!window->isSoundOn());
        });
        QVERIFY(ran);
        m_grid->stopAllPreview();
        m_grid->openChannel(m_world.channelsOf(m_world.device("10.9.1.10")).value(0));
        QMenu *menu = openPaneMenu();
        QVERIFY(menu);
        QVERIFY(!fisheyeEntry()->isVisible());
        QVERIFY(menu->actionGeometry(fisheyeEntry()).isEmpty());
        closeMenu(menu);
    }
};

KX_TEST(TstFisheyeWindow)
#include "tst_fisheye_window.moc"
