/*
 * Drives the picture grid as a user does, with real sizes, clicks and menu actions, and checks
 * paging, selection, thumbnails and the context menu. Window sizes come from gridSize, so a test
 * knows how many cells a page holds and where cellRect places them. Tests about layout use paths
 * that do not exist, since paging and selection need only the list. The thumbnail test writes real
 * files, checks makeThumbnail directly and then waits for the view's loader to finish the same
 * recordings.
 */
#include "kx_test.h"
#include "files_fixture.h"
#include "widget_test_support.h"

#include "files/page/kx_picture_view.h"
#include "files/page/thumbnail_loader.h"
#include "widgets/model_msg_helper.h"

#include <QAction>
#include <QDBusConnection>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// A grid of rows x columns cells exactly.
QSize gridSize(int rows, int columns)
{
    // Cells of 186 x 137 with a gap of 9 on both sides: 3 rows of 4 columns need 9 + 4 * 195 = 789
    // by 9 + 3 * 146 = 447 pixels.
    return QSize(9 + columns * (186 + 9), 9 + rows * (137 + 9));
}

// The number in a name is one more than its index, so files.at(0) starts with 1_0.
QStringList fakeFiles(int n)
{
    QStringList files;
    for (int i = 0; i < n; ++i)
        files << QStringLiteral("/nowhere/%1_0_Door_20240131100000.jpg").arg(i + 1);
    return files;
}

}  // namespace

class TstPictureView : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void pagesFollowTheListAndTheLayout_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageCells");
        QTest::newRow("25 files in 3 x 4") << 25 << gridSize(3, 4) << 3 << 1;
        QTest::newRow("12 files in 3 x 4") << 12 << gridSize(3, 4) << 1 << 12;
        // 398 pixels hold one column only, as two need 399. Two rows of one cell make 2 files a
        // page, so 7 files give 4 pages with one file on the last.
        QTest::newRow("one pixel short of a column") << 7 << gridSize(2, 2) - QSize(1, 0) << 4 << 1;
    }
    void pagesFollowTheListAndTheLayout()
    {
        QFETCH(int, files);
        QFETCH(QSize, size);
        QFETCH(int, pages);
        QFETCH(int, lastPageCells);
        KXPictureView view;
        // The spy is attached before the view is sized and filled, so it also holds the page count
        // sent by setPictures; last() needs at least one signal.
        QSignalSpy counts(&view, &KXPictureView::pageCountChanged);
        view.resize(size);
        view.show();
        view.setPictures(fakeFiles(files));
        QCOMPARE(view.pageCount(), pages);
        QCOMPARE(counts.last().at(0).toInt(), pages);
        QCOMPARE(view.currentPage(), 0);
        // A page past the end is clamped to the last one, while a negative page becomes -1, which
        // means no page.
        view.setCurPage(pages + 5);
        QCOMPARE(view.currentPage(), pages - 1);
        QCOMPARE(view.pageFiles().size(), lastPageCells);
        view.setCurPage(-7);
        QCOMPARE(view.currentPage(), -1);
        view.setCurPage(0);
        view.clearPictures();
        QCOMPARE(view.pageCount(), 0);
        QCOMPARE(view.currentPage(), -1);
        QCOMPARE(counts.last().at(0).toInt(), 0);
    }

    void aGridSmallerThanOneCellShowsNothing()
    {
        KXPictureView view;
        // One column needs 9 + 186 + 9 = 204 pixels. At 150 there are no columns, so there is no
        // page either, although three files are set and the height would do for two rows.
        view.resize(150, 400);
        view.show();
        view.setPictures(fakeFiles(3));
        QCOMPARE(view.columns(), 0);
        QCOMPARE(view.pageCount(), 0);
        QCOMPARE(view.currentPage(), -1);
    }

    void selectionByClickCtrlClickAndBand()
    {
        KXPictureView view;
        view.resize(gridSize(2, 3));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QStringList files = fakeFiles(6);
        view.setPictures(files);
        QSignalSpy clicked(&view, &KXPictureView::mouseClicked);
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.cellRect(1).center());
        QCOMPARE(view.selectedFiles(), QStringList{files.at(1)});
        QCOMPARE(clicked.last().at(0).toString(), files.at(1));
        // In a grid three columns wide, index 4 is the second cell of the second row. Ctrl toggles
        // one cell and leaves the others: it adds 4 here and takes 1 away below.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(4).center());
        QCOMPARE(view.selectedFiles(), (QStringList{files.at(1), files.at(4)}));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(1).center());
        QCOMPARE(view.selectedFiles(), QStringList{files.at(4)});
        // A press between the cells keeps the selection.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(view.selectedFiles(), QStringList{files.at(4)});
        // A band from the first cell's middle to the second row's second cell takes four cells.
        QTest::mousePress(&view, Qt::LeftButton, {}, view.cellRect(0).center());
        // The move names no button as its cause but the left one as held, as in a real drag.
        // sendEvent delivers it at once, before the release.
        QMouseEvent drag(QEvent::MouseMove, view.cellRect(4).center(), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&view, &drag);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, view.cellRect(4).center());
        // The band spans columns 0 and 1 of both rows, that is cells 0, 1, 3 and 4. The earlier
        // selection of 4 adds nothing to the count.
        QCOMPARE(view.selection().size(), 4);
        QVERIFY(view.selection().contains(3) && view.selection().contains(4));
        // A double click names its cell's file.
        QSignalSpy doubled(&view, &KXPictureView::mouseDoubleClicked);
        QTest::mouseDClick(&view, Qt::LeftButton, {}, view.cellRect(5).center());
        QCOMPARE(doubled.last().at(0).toString(), files.at(5));
        // A resize that changes the columns drops the selection.
        view.resize(gridSize(2, 2));
        QVERIFY(view.selection().isEmpty());
    }

    void removingDropsOnlyTheFirstOccurrence()
    {
        KXPictureView view;
        view.resize(gridSize(1, 2));
        view.show();
        const QString twice = QStringLiteral("/nowhere/1_0_A_20240131100000.jpg");
        view.setPictures({twice, QStringLiteral("/nowhere/2_0_B_20240131100000.jpg"), twice});
        QCOMPARE(view.pageCount(), 2);
        view.setCurPage(1);
        // The list is A, B, A with two files a page, and page 1 shows the second A. Removing A
        // once leaves B, A, which fit on one page, so the current page must fall back from 1 to 0.
        view.removePictures({twice});
        QCOMPARE(view.pictures().size(), 2);
        QCOMPARE(view.pictures().last(), twice);
        QCOMPARE(view.pageCount(), 1);
        QCOMPARE(view.currentPage(), 0);
    }

    // Thumbnails come from another thread: a picture from itself, a recording from its first
    // decoded picture (a cover beside it wins), a broken file from nothing.
    void thumbnailsArriveOffTheGuiThread()
    {
        const QString picture = m_dir.filePath("1_0_Door_20240131100000.png");
        const QString recording = m_dir.filePath("1_1_Door_20240131100000.rf");
        const QString covered = m_dir.filePath("1_1_Door_20240131100100.rf");
        const QString broken = m_dir.filePath("1_1_Door_20240131100200.rf");
        QVERIFY(filestest::writePicture(picture, Qt::red));
        QVERIFY(filestest::writeRecordFile(recording, QDateTime::currentDateTimeUtc(), 1));
        QVERIFY(filestest::writeRecordFile(covered, QDateTime::currentDateTimeUtc(), 1));
        // The cover has the recording's name with a picture suffix; that shared name is what ties
        // the two together.
        QVERIFY(filestest::writePicture(m_dir.filePath("1_1_Door_20240131100100.png"), Qt::blue));
        QFile junk(broken);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(30000, 'j'));
        junk.close();

        const QImage fromPicture = makeThumbnail(picture, false, KXPictureView::kThumbnailSize);
        QCOMPARE(fromPicture.size(), KXPictureView::kThumbnailSize);
        // Sampled near the lower right corner, because the test pictures are white at the upper
        // left.
        QCOMPARE(fromPicture.pixelColor(180, 130), QColor(Qt::red));
        const QImage fromVideo = makeThumbnail(recording, true, KXPictureView::kThumbnailSize);
        QCOMPARE(fromVideo.size(), KXPictureView::kThumbnailSize);
        // The exact colours of a decoded picture are not fixed here, so the check only rules out a
        // flat grey or black image: some pixel must have colour, or two distant ones must differ.
        QVERIFY(!fromVideo.allGray() || fromVideo.pixel(10, 10) != fromVideo.pixel(180, 130));
        QCOMPARE(makeThumbnail(covered, true, KXPictureView::kThumbnailSize).pixelColor(180, 130),
                 QColor(Qt::blue));
        QVERIFY(makeThumbnail(broken, true, KXPictureView::kThumbnailSize).isNull());

        KXPictureView view;
        view.resize(gridSize(1, 3));
        view.show();
        // The media type is set before the files, so that the loader takes them for recordings
        // from the start.
        view.setMediaType(1);
        view.setPictures({recording, covered, broken});
        // The page counts as loaded even though one of its files gives no thumbnail; a failed file
        // must not keep it waiting.
        QVERIFY(QTest::qWaitFor([&] { return view.pageLoaded(); }, 30000));
        bool known = false;
        QVERIFY(!view.loader()->cached(recording, &known).isNull());
        // A null image alone could also mean that the file was not tried yet. The known flag tells
        // the two apart, and && makes sure that cached() has set it before it is read.
        QVERIFY(view.loader()->cached(broken, &known).isNull() && known);
    }

    // Show in folder asks the desktop's file manager over its bus with the file's URL; a name the
    // desktop could mistake for options stays one URL argument. Without a bus, the folder opens.
    void showInFolderGoesThroughTheDesktop()
    {
        const QString odd = m_dir.filePath("-x,y/2_0_Door_20240131100000.png");
        QVERIFY(filestest::writePicture(odd, Qt::green));
        // The hooks are shared by the whole program, so they are saved here and put back at the
        // end. The replacement captures a local variable by reference and must not outlive this
        // test.
        const auto savedOpen = Widget_Popup::openUrlHook();
        const auto savedBus = Widget_Popup::fileManagerBusHook();
        QUrl opened;
        Widget_Popup::openUrlHook() = [&](const QUrl &url) {
            opened = url;
            return true;
        };
        // No connection of this name was ever opened, so the returned one is not connected and the
        // view has to fall back to opening the folder.
        Widget_Popup::fileManagerBusHook() = [] { return QDBusConnection(QStringLiteral("no-bus")); };
        KXPictureView view;
        view.resize(gridSize(1, 1));
        view.show();
        view.setPictures({odd});
        // The action works on the selection, so the cell is clicked first.
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.cellRect(0).center());
        view.showInFolderAction()->trigger();
        QCOMPARE(opened, QUrl::fromLocalFile(m_dir.filePath("-x,y")));
        Widget_Popup::openUrlHook() = savedOpen;
        Widget_Popup::fileManagerBusHook() = savedBus;
    }

    void theMenuOpensOnlyOverASelection()
    {
        KXPictureView view;
        view.resize(gridSize(1, 2));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setPictures(fakeFiles(2));
        // The point lies in the 9-pixel margin before the first cell, and nothing is selected yet.
        QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(2, 2));
        QVERIFY(!view.contextMenu()->isVisible());
        // A right click on a cell selects it, and the menu acts on it.
        QTest::mouseClick(&view, Qt::RightButton, {}, view.cellRect(1).center());
        QVERIFY(QTest::qWaitFor([&] { return view.contextMenu()->isVisible(); }, 5000));
        QCOMPARE(view.selectedFiles(), QStringList{fakeFiles(2).at(1)});
        // The delete action only has to report the wish through the signal, once for one trigger.
        QSignalSpy deletes(&view, &KXPictureView::ActionDelFileTrigger);
        view.deleteAction()->trigger();
        QCOMPARE(deletes.count(), 1);
        view.contextMenu()->hide();
    }
};

KX_TEST(TstPictureView)
#include "tst_picture_view.moc"
