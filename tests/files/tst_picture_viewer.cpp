/*
 * Shows written test pictures in the picture window and reads the label's pixmap back to check
 * pixels. The first tests cover loading: which path is kept, how the picture is fitted and what a
 * refused file leaves behind. The last one sends wheel events straight to the label and follows
 * the zoom factor between its two limits.
 */
#include "kx_test.h"
#include "files_fixture.h"
#include "widget_test_support.h"

#include "files/page/widget_menu_open_picture.h"
#include "widgets/dialog_base.h"
#include "widgets/kxxp_combo_box.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QWheelEvent>

class TstPictureViewer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns a copy of what the label shows; a label without a picture gives a null image.
    static QImage shown(Widget_Menu_OpenPicture *viewer)
    {
        return viewer->pictureLabel()->pixmap(Qt::ReturnByValue).toImage();
    }

    // The angle delta is in eighths of a degree, so 120 is one notch of a common wheel; a negative
    // delta zooms out.
    static void wheel(QWidget *w, const QPoint &at, int delta)
    {
        QWheelEvent event(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    }

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void showsPicturesStretchedAndKeepsOnlyTheNewestPath()
    {
        const QString wide = m_dir.filePath("a/wide.PNG");
        const QString other = m_dir.filePath("b/other.bmp");
        QVERIFY(filestest::writePicture(wide, Qt::blue, 1600, 900));
        QVERIFY(filestest::writePicture(other, Qt::red, 200, 100));
        Widget_Menu_OpenPicture viewer;
        viewer.addPictures(wide);
        // The capital suffix counts; the picture is stretched over 800 x 600, not letterboxed.
        QCOMPARE(shown(&viewer).size(), QSize(800, 600));
        // Letterboxed, 1600 x 900 would fill only 800 x 450, and row 590 would lie below it.
        QCOMPARE(shown(&viewer).pixelColor(790, 590), QColor(Qt::blue));
        QCOMPARE(shown(&viewer).pixelColor(10, 10), QColor(Qt::white));
        viewer.addPictures(other);
        QCOMPARE(viewer.chooser()->count(), 1);
        QCOMPARE(viewer.chooser()->itemText(0), other);
        QCOMPARE(viewer.chooser()->directory(), m_dir.filePath("b"));
        QCOMPARE(shown(&viewer).pixelColor(790, 590), QColor(Qt::red));
    }

    void aFileThatIsNoPictureEmptiesTheView()
    {
        const QString gif = m_dir.filePath("c/anim.gif");
        QVERIFY(filestest::writePicture(m_dir.filePath("c/p.png"), Qt::green));
        // The copy still holds PNG data, so it is the suffix that turns it away.
        QFile::copy(m_dir.filePath("c/p.png"), gif);
        Widget_Menu_OpenPicture viewer;
        viewer.addPictures(m_dir.filePath("c/p.png"));
        viewer.addPictures(gif);
        // The path of the good picture shown before is gone too.
        QCOMPARE(viewer.chooser()->count(), 0);
        QVERIFY(shown(&viewer).isNull());
    }

    void theWheelZoomsAroundTheMouseAndADoubleClickShowsAll()
    {
        const QString path = m_dir.filePath("d/zoom.png");
        QVERIFY(filestest::writePicture(path, Qt::darkGreen, 800, 600));
        auto *viewer = new Widget_Menu_OpenPicture;
        Dialog_Base frame(viewer, textById(Text::AlarmSnapshot), nullptr, false, 0);
        viewer->addPictures(path);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QLabel *label = viewer->pictureLabel();
        // Three notches over the white quarter's centre enlarge it; that point stays white.
        for (int i = 0; i < 3; ++i)
            wheel(label, QPoint(200, 150), 120);
        QVERIFY(viewer->zoomFactor() > 1.9);
        // The visible width shrinks as the zoom grows: at 1.96 it is 800 / 1.96 = 408.
        QVERIFY(viewer->shownArea().width() < 410);
        // The upper left 400 x 300 are white, and (200, 150) is their centre. Zooming around
        // another point would move the white part away from here.
        QCOMPARE(shown(viewer).pixelColor(200, 150), QColor(Qt::white));
        QCOMPARE(shown(viewer).pixelColor(790, 590), QColor(Qt::darkGreen));
        // Never smaller than the whole picture, never more than the limit.
        for (int i = 0; i < 30; ++i)
            wheel(label, QPoint(400, 300), 120);
        QCOMPARE(viewer->zoomFactor(), Widget_Menu_OpenPicture::kMaxZoom);
        // The double click is far from the last wheel position, as its place does not matter for
        // the reset.
        QTest::mouseDClick(label, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(viewer->zoomFactor(), 1.0);
        for (int i = 0; i < 3; ++i)
            wheel(label, QPoint(400, 300), -120);
        QCOMPARE(viewer->zoomFactor(), 1.0);
    }
};

KX_TEST(TstPictureViewer)
#include "tst_picture_viewer.moc"
