#include "kx_test.h"
#include "modal_answer.h"
#include "page_fixture.h"

#include "liveview/panes/custom_screen.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "liveview/tools/custom_layout_editor.h"
#include "liveview/tools/layout_menu.h"
#include "widgets/kx_style_sheet.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

using namespace pagetest;

namespace {

// The camera of the page tests beside a recorder of six channels (tree ids 21 to 26).
QByteArray sixChannelWorld()
{
    QByteArray channels;
    for (char c = 'A'; c <= 'F'; ++c) {
        channels += QByteArray(channels.isEmpty() ? "" : ",") + R"({"name": ")" + c +
                    R"(", "sub": {"width": 160, "height": 120, "fps": 10}})";
    }
    return QByteArray(R"({"connectTimeoutMs": 200, "devices": [
    {"id": "cam1", "type": "ipc", "address": "10.9.2.10", "port": 9000, "name": "Dome",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Dome", "main": {"width": 320, "height": 240, "fps": 10},
                   "sub": {"width": 160, "height": 120, "fps": 10}}]},
    {"id": "nvr1", "type": "nvr", "address": "10.9.2.20", "port": 9000, "name": "Recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [)") +
           channels + "]}]}";
}

bool sixChannelTree(storetest::TempStore &store)
{
    QList<treetest::ChannelRow> rows{{kCameraChannel, "Cam", kCameraGroup, 1, 0}};
    for (int i = 0; i < 6; ++i)
        rows << treetest::ChannelRow{21 + i, QString(QChar('A' + i)), kRecorderGroup, 2, i};
    return treetest::insertRows(store, {{kCameraGroup, "Dome", 1}, {kRecorderGroup, "Recorder", 1}}, rows);
}

}  // namespace

class TstLiveCustomLayout : public QObject, public LivePageFixture {
    Q_OBJECT

    KXVideoScreen *grid() const { return m_page->grid(); }
    PreviewVideoFrame *frame(int i) const { return grid()->frames().at(i); }
    QList<PreviewVideoFrame *> visibleFrames() const
    {
        QList<PreviewVideoFrame *> shown;
        for (PreviewVideoFrame *f : grid()->frames()) {
            if (f->isVisible())
                shown << f;
        }
        return shown;
    }
    QToolButton *layoutButton() const { return m_page->findChild<QToolButton *>("m_pBtnLayout"); }

    static void clearLayouts()
    {
        qDeleteAll(customScreenList());
        customScreenList().clear();
        QFile::remove(customLayoutsPath());
    }

    // In the chooser's editor: adds a 3 x 3 layout named "Hall" and merges its top row, which leaves
    // seven panes; the editor's picture goes to editorShot when one is named. The editor is closed
    // with its frame's close button.
    void drawSevenPanes(const QString &editorShot)
    {
        QTest::mouseClick(layoutButton(), Qt::LeftButton);
        KXVideoScreenLayoutMenu *menu = m_page->layoutMenu();
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        QVERIFY(menu->editButton()->isVisible());
        auto done = std::make_shared<bool>(false);
        kxtest::whenModal<kxcustomcutwidget>([done, editorShot](kxcustomcutwidget *editor) {
            if (!editor)
                return;
            kxtest::whenModal<KXAddCustomLayout>([](KXAddCustomLayout *ask) {
                if (!ask)
                    return;
                QTest::keyClicks(ask->nameEdit(), "Hall");
                QTest::mouseClick(ask->okButton(), Qt::LeftButton);
            });
            QTest::mouseClick(editor->addButton(), Qt::LeftButton);
            kxCustomScreen *canvas = editor->canvas();
            const QPoint from = canvas->cellRect(0, 0).center();
            const QPoint to = canvas->cellRect(0, 2).center();
            QTest::mousePress(canvas, Qt::LeftButton, {}, from);
            QTest::mouseMove(canvas, to);
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
            QTest::mouseClick(editor->mergeButton(), Qt::LeftButton);
            if (!editorShot.isEmpty()) {
                // A selection drawn over the merged layout, as the editor shows it while in use.
                const QPoint a = canvas->cellRect(1, 0).center();
                const QPoint b = canvas->cellRect(2, 1).center();
                QTest::mousePress(canvas, Qt::LeftButton, {}, a);
                QTest::mouseMove(canvas, b);
                QTest::mouseRelease(canvas, Qt::LeftButton, {}, b);
                editor->window()->grab().save(editorShot);
            }
            *done = editor->layoutList()->count() == 1;
            editor->window()->close();
        });
        QTest::mouseClick(menu->editButton(), Qt::LeftButton);
        QVERIFY(*done);
        QVERIFY(!menu->isVisible());
    }

    // Picks the custom layout in the chooser and drops a channel on each of its seven panes.
    void pickAndFill(const QString &chooserShot)
    {
        QTest::mouseClick(layoutButton(), Qt::LeftButton);
        KXVideoScreenLayoutMenu *menu = m_page->layoutMenu();
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        QToolButton *custom = menu->buttonOf(21);
        QVERIFY(custom->isVisible());
        QCOMPARE(custom->text(), QString("Hall"));
        if (!chooserShot.isEmpty()) {
            // The pop-up over the page, as it shows (at its window opacity).
            QPixmap shot = m_page->grab();
            {
                QPainter painter(&shot);
                painter.setOpacity(menu->windowOpacity());
                painter.drawPixmap(m_page->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
            }
            QVERIFY(shot.save(chooserShot));
        }
        QTest::mouseClick(custom, Qt::LeftButton);
        QCOMPARE(m_page->currentLayoutIndex(), 21);
        QList<PreviewVideoFrame *> shown = visibleFrames();
        QCOMPARE(shown.size(), 7);
        // The merged top row is one wide pane over the other six.
        QVERIFY(shown.at(0)->width() > 2 * shown.at(1)->width());
        const qint64 channels[] = {kCameraChannel, 21, 22, 23, 24, 25, 26};
        for (int i = 0; i < 7; ++i) {
            const QPoint at = shown.at(i)->mapTo(grid(), shown.at(i)->rect().center());
            grid()->openDroppedItems(KXVideoScreen::kChannelItem, {channels[i]}, at);
        }
        QCOMPARE(m_page->currentLayoutIndex(), 21);
        for (int i = 0; i < 7; ++i) {
            QVERIFY2(shown.at(i)->channel(), qPrintable(QString("pane %1 has no channel").arg(i)));
            QVERIFY2(waitForMovingVideo(shown.at(i)), qPrintable(QString("pane %1").arg(i)));
        }
    }

private slots:
    void initTestCase()
    {
        m_world = sixChannelWorld();
        m_fillTree = sixChannelTree;
        QVERIFY(startServices());
    }

    void init()
    {
        clearLayouts();
        openPage();
    }

    void cleanup()
    {
        m_page.reset();
        clearLayouts();
    }

    void cleanupTestCase() { stopServices(); }

    // A seven-pane layout drawn in the editor is stored in the layout file, offered by the chooser and
    // plays a channel in each of its panes.
    void drawnLayoutPlaysSevenPanes()
    {
        drawSevenPanes(QString());
        QFile file(customLayoutsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("name=\"Hall\""));
        QVERIFY(text.contains("SelRect_left_top=\"0\""));
        QVERIFY(text.contains("SelRect_right_bottom=\"2\""));
        pickAndFill(QString());
        // A later session reads the same layout back.
        qDeleteAll(customScreenList());
        customScreenList().clear();
        QVERIFY(loadCustomLayouts());
        QCOMPARE(int(KXVideoScreenLayoutManager::instance()->layoutAt(21)->paneCount()), 7);
    }

    // The pictures of docs/: run with KX_LIVE_SHOTS=<folder> to write them.
    void screenshots()
    {
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("KX_LIVE_SHOTS names no folder");
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        openPage();
        drawSevenPanes(QDir(folder).filePath("layout-editor.png"));
        pickAndFill(QDir(folder).filePath("layout-chooser.png"));
    }
};

KX_TEST(TstLiveCustomLayout)
#include "tst_live_custom_layout.moc"
