// The picture values of a simulated ONVIF camera on the network (its values on 0..100), set from the
// live pane's picture panel as a person does: a dragged slider changes that value alone on the
// camera, the untouched ones keep what the camera had (never sent back through the panel's bytes),
// and a number typed into a box is taken at Enter with the panel still open.
#include "client_run.h"
#include "road_run_steps.h"
#include "picture_panel_steps.h"

#include "liveview/image/preview_rgb_panel.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "onvif_servers.h"
#include "world_control.h"

#include <QJsonObject>
#include <QSlider>
#include <QSpinBox>

namespace onvifpictureroad {

constexpr int kRoadBoundMs = 240000;
const QString kCamera = QStringLiteral("Street camera");

// Reads the journal afresh on each call, so the list grows as sets arrive and its size serves as
// the counter that waitSets polls.
QList<QJsonObject> imagingSets()
{
    QList<QJsonObject> sets;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(QStringLiteral("imaging")))
        sets << e.detail;
    return sets;
}

// The four values for a failure message; a key absent from the set reads as 0 here.
QString describe(const QJsonObject &o)
{
    return QStringLiteral("brightness %1, contrast %2, saturation %3, sharpness %4")
        .arg(o.value("brightness").toDouble())
        .arg(o.value("contrast").toDouble())
        .arg(o.value("saturation").toDouble())
        .arg(o.value("sharpness").toDouble());
}

// The camera's last values set, once `count` sets have come.
bool waitSets(int count, QJsonObject *last)
{
    // The count is a minimum: when more sets have come, the caller gets the newest one. On a
    // timeout *last is left as it was.
    if (!QTest::qWaitFor([count] { return imagingSets().size() >= count; }, 20000))
        return false;
    *last = imagingSets().last();
    return true;
}

// Returns an empty string on success, otherwise what went wrong. The brightness step must come
// first, since the contrast check expects that brightness still to be held.
QString setFromPanel(MainWindow *window, roadtest::RunGuard &guard, int port)
{
    QString failure;
    KXPreview *page = roadtest::onvifCameraLive(window, guard, kCamera, port, &failure);
    if (!page)
        return failure;
    KXVideoScreen *grid = page->grid();
    guard.step(QStringLiteral("the picture panel"));
    if (!picturepanel::overFirstPane(grid))
        return QStringLiteral("the pane's bar did not show");
    if (!picturepanel::open(grid))
        return QStringLiteral("the camera's picture values did not load");
    PreviewRgbPanel *panel = grid->controlBarManager()->rgbPanel();
    QSlider *brightness = panel->slider(PreviewRgbPanel::Brightness);
    // Empties the journal so that the first set counted below comes from the slider.
    kxsim::WorldControl::instance().clearJournal();

    guard.step(QStringLiteral("a dragged brightness slider"));
    QTest::mouseClick(brightness, Qt::LeftButton, {},
                      QPoint(brightness->width() * 3 / 4, brightness->height() / 2));
    QJsonObject set;
    if (!waitSets(1, &set))
        return QStringLiteral("the moved brightness did not reach the camera");
    // The slider's 0..255 scaled to the camera's 0..100: 191 gives about 74.90. One slider step is
    // about 0.39, so the 0.01 tolerance still tells neighbouring positions apart. The untouched
    // values are compared with exactly 50, which no byte can give (127 is about 49.80, 128 about
    // 50.20), so a value sent back through the panel's bytes fails here.
    const double wanted = brightness->value() * 100.0 / 255.0;
    if (qAbs(set.value("brightness").toDouble() - wanted) > 0.01 || set.value("contrast").toDouble() != 50 ||
        set.value("saturation").toDouble() != 50 || set.value("sharpness").toDouble() != 50)
        return QStringLiteral("after the brightness slider (%1 of 255) the camera holds %2")
            .arg(brightness->value())
            .arg(describe(set));

    guard.step(QStringLiteral("a number typed into the contrast box"));
    QSpinBox *contrast = panel->spinBox(PreviewRgbPanel::Contrast);
    // The brightness sets stay in the journal, so the typed contrast is awaited as one entry
    // beyond this count.
    const int before = imagingSets().size();
    QTest::mouseClick(contrast, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return contrast->hasFocus(); }, 5000))
        return QStringLiteral("the contrast box took no focus");
    // With the old number selected, the typed digits replace it instead of being inserted into it.
    contrast->selectAll();
    QTest::keyClicks(contrast, QStringLiteral("204"));
    QTest::keyClick(contrast, Qt::Key_Return);
    // Checked straight after Enter, before the wait for the camera, so a panel that closes on
    // Enter is reported as such.
    if (!panel->isVisible())
        return QStringLiteral("the panel closed when a number was typed in");
    if (!waitSets(before + 1, &set))
        return QStringLiteral("the typed contrast did not reach the camera");
    // 204 * 100 / 255 is exactly 80, so the contrast needs no tolerance; the brightness must still
    // be the slider's.
    if (set.value("contrast").toDouble() != 80 || qAbs(set.value("brightness").toDouble() - wanted) > 0.01 ||
        set.value("saturation").toDouble() != 50 || set.value("sharpness").toDouble() != 50)
        return QStringLiteral("after 204 typed for the contrast the camera holds %1").arg(describe(set));
    panel->hide();
    return QString();
}

}  // namespace onvifpictureroad

class TstOnvifPictureRoad : public roadtest::OnvifRoadTest {
    Q_OBJECT

private slots:
    void untouchedValuesKeepTheCamerasOwn()
    {
        KX_VERIFY_ROAD_RUN(runOnCamera(onvifpictureroad::kRoadBoundMs, &onvifpictureroad::setFromPanel));
    }
};

KX_TEST(TstOnvifPictureRoad)
#include "tst_onvif_picture_road.moc"
