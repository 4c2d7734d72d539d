/*
 * Checks the PTZ panel and its disc from outside: real mouse events, direct slot calls and
 * property changes go in, and emitted signals, widget state or pixels read back from the window
 * are compared. Most tests build their own PTZControlWidget on the one Model_AppConfig instance,
 * so an edition or brand is chosen before the panel is constructed. Two things outlive a panel and
 * are put back around the tests: the application style sheet, cleared by a scope guard, and the
 * disc's auto scan toggle, reset before each test. Tests that click or read pixels first wait
 * until the window is exposed.
 */
#include "edition_guard.h"
#include "kx_test.h"
#include "widget_test_support.h"
#include "window_pixels.h"

#include "app/model_app_config.h"
#include "ptz/ptz_control_widget.h"
#include "ptz/ptz_push_button.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kxxp_combo_box.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

class TstPtzPanel : public QObject {
    Q_OBJECT

    // The request a signal spy saw last, as "a/b/c".
    static QString last(const QSignalSpy &spy)
    {
        // QSignalSpy::last() must not be called on an empty list, so a missing signal gives a null
        // string and the caller's QCOMPARE fails with a readable message.
        if (spy.isEmpty())
            return QString();
        // QVariant turns a bool into "true" or "false", so the arguments (1, true, 50) become
        // "1/true/50".
        QStringList parts;
        for (const QVariant &v : spy.last())
            parts << v.toString();
        return parts.join('/');
    }

private slots:
    // Qt Test calls init before every test function and every data row. The toggle is shared by
    // the whole process, so without this reset the first centre click in discPressAndRelease could
    // report false instead of true.
    void init() { PTZPushButton::resetAutoScanToggle(); }

    // Under the skin, as the client shows it, the panel fills its background with its edition's grey:
    // dark in the white-text editions, light in the light one; the other editions keep the skin's
    // ground. The screen shows it where no control lies. The edition is chosen as the client chooses
    // it at start: by the installation's company name.
    void backgroundFollowsTheEdition_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QColor>("ground");
        const QColor skin(0x2b, 0x2e, 0x32);
        QTest::newRow("shipped edition") << "quorvane" << skin;
        QTest::newRow("white text") << "Fennick" << QColor(119, 119, 119);
        QTest::newRow("white text, pro") << "Fennick Pro" << QColor(119, 119, 119);
        QTest::newRow("light theme") << "Tarrow" << QColor(185, 185, 185);
        QTest::newRow("dark red keeps the skin's") << "Rosk" << skin;
        QTest::newRow("green scheme keeps the skin's") << "Pellam" << skin;
        QTest::newRow("unknown name: as shipped") << "Nobody" << skin;
    }
    void backgroundFollowsTheEdition()
    {
        QFETCH(QString, company);
        QFETCH(QColor, ground);
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        // The guard runs on an early return from a failed check too, so the style doesn't leak
        // into later tests. Locals die in reverse order: the panel goes first, then the edition
        // guard, and the style is cleared last.
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        kxtest::EditionGuard edition;
        Model_AppConfig::instance().applyBrand(company, QStringLiteral("1.0.0"), false, true);
        PTZControlWidget panel(Model_AppConfig::instance());
        panel.resize(260, 500);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // An x of -1 means that no bare point has been found yet. Both loops test it, so the scan
        // over a 4-pixel grid ends at the first point where childAt finds no visible child.
        QPoint bare(-1, -1);
        for (int y = 0; y < panel.height() && bare.x() < 0; y += 4) {
            for (int x = 0; x < panel.width() && bare.x() < 0; x += 4) {
                if (!panel.childAt(x, y))
                    bare = QPoint(x, y);
            }
        }
        // If controls covered the whole grid there would be no background to sample, and the pixel
        // read below would use (-1, -1).
        QVERIFY(bare.x() >= 0);
        QColor seen;
        // Exposure doesn't promise that the final colours are already on the screen, so the pixel
        // is read again until it matches exactly or 5 seconds pass.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         seen = kxtest::windowPixels(&panel).pixelColor(bare);
                         return seen == ground;
                     },
                     5000),
                 qPrintable(seen.name()));
    }

    // With the application's style a disabled panel looks disabled on the screen: its labels are
    // dimmer and its disc lies under a grey veil.
    void disabledPanelLooksDisabled()
    {
        widgettest::loadEnglishTexts();
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        PTZControlWidget panel(Model_AppConfig::instance());
        panel.resize(260, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Takes the first label that is visible and has text, because a hidden or empty one would
        // have no bright strokes to measure.
        QLabel *label = nullptr;
        for (QLabel *l : panel.findChildren<QLabel *>())
            if (!label && l->isVisible() && !l->text().isEmpty())
                label = l;
        QVERIFY(label);
        auto *disc = panel.findChild<PTZPushButton *>(QStringLiteral("PtzDisc"));
        QVERIFY(disc);
        // Returns the highest grey value (0 to 255) in the widget's part of the window. For a
        // label that is its text, so dimmer text lowers the result even if the background stays
        // the same.
        const auto brightest = [](QWidget *w) {
            const QImage seen = kxtest::windowPixels(w);
            int best = 0;
            for (int y = 0; y < seen.height(); ++y)
                for (int x = 0; x < seen.width(); ++x)
                    best = qMax(best, qGray(seen.pixel(x, y)));
            return best;
        };
        // The lit state has to be on the screen before the disc's baseline is taken and the panel
        // is disabled. The gap between 180 here and 150 below keeps a small rendering difference
        // from passing as dimming.
        QVERIFY(QTest::qWaitFor([&] { return brightest(label) > 180; }, 5000));
        const int discLit = brightest(disc);
        panel.setEnabled(false);
        QVERIFY(QTest::qWaitFor([&] { return brightest(label) < 150; }, 5000));
        // The disc is judged against its own lit value rather than a fixed one: with a baseline of
        // 200 it must fall below 160.
        QVERIFY(QTest::qWaitFor([&] { return brightest(disc) < discLit - 40; }, 5000));
    }

    // Zones of the 144-pixel disc: the ring lies between q > 2209 and q < 5184.
    void discZones_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<int>("zone");
        QTest::newRow("centre") << 5.0 << 5.0 << 5;
        QTest::newRow("right") << 60.0 << 5.0 << 3;
        QTest::newRow("up") << 0.0 << -50.0 << 1;
        QTest::newRow("up right") << 50.0 << -50.0 << 2;
        QTest::newRow("down left") << -45.0 << 45.0 << 7;
        QTest::newRow("left") << -60.0 << 0.0 << 8;
        QTest::newRow("down") << 0.0 << 60.0 << 6;
        // Still inside the disc but in no zone: 30 squared is 900, short of the ring's 2209.
        QTest::newRow("inner gap") << 30.0 << 0.0 << 0;
        // 70 squared plus 30 squared is 5800, beyond 5184, so the point is outside the ring
        // although its x alone is within the radius of 72.
        QTest::newRow("outside") << 70.0 << 30.0 << 0;
    }
    void discZones()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(int, zone);
        // The rows give offsets from the centre, which is (72, 72) here. Since y grows downwards,
        // "up" has a negative dy.
        QCOMPARE(PTZPushButton::zoneAt(72 + dx, 72 + dy, 144, 144), zone);
    }

    // A press starts a move and its release stops it wherever the pointer is; the centre toggles auto
    // scan over every disc of the process and its release says nothing.
    void discPressAndRelease()
    {
        PTZControlWidget panel(Model_AppConfig::instance());
        PTZControlWidget other(Model_AppConfig::instance());
        panel.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy moves(&panel, &PTZControlWidget::ptzNormalCtrl);
        QSignalSpy otherMoves(&other, &PTZControlWidget::ptzNormalCtrl);
        PTZPushButton *disc = panel.disc();
        // (72, 22) is 50 pixels above the centre, which is zone 1.
        QTest::mousePress(disc, Qt::LeftButton, {}, QPoint(72, 22));
        QCOMPARE(last(moves), QString("1/true/50"));
        QCOMPARE(disc->shownCell(), 1);
        // The release lands on the centre, yet the stop must name zone 1, the zone that was
        // pressed, or the device would keep moving.
        QTest::mouseRelease(disc, Qt::LeftButton, {}, QPoint(72, 72));
        QCOMPARE(last(moves), QString("1/false/50"));
        QCOMPARE(disc->shownCell(), 0);
        QTest::mouseClick(disc, Qt::LeftButton, {}, QPoint(72, 72));
        QCOMPARE(last(moves), QString("5/true/50"));
        // Three signals: the ring press, its release and the centre press. The centre's release
        // adds none.
        QCOMPARE(moves.size(), 3);
        // This disc has not been clicked before, but the first disc already switched the shared
        // toggle on, so this click reports false.
        QTest::mouseClick(other.disc(), Qt::LeftButton, {}, QPoint(74, 70));
        QCOMPARE(last(otherMoves), QString("5/false/50"));
        // A press in the gap between centre and ring does nothing.
        QTest::mouseClick(disc, Qt::LeftButton, {}, QPoint(102, 72));
        // (102, 72) is 30 pixels right of the centre, in the gap, so the count stays where it was.
        QCOMPARE(moves.size(), 3);
    }

    // A 720 by 288 image holds five columns and two rows of 144-pixel cells. Each slice lists the
    // margins to cut off as top, right, bottom, left. Cell 5 starts the second row: top 144, right
    // 720 - 144 = 576, bottom 0, left 0. Cell 0 has the same right margin but leaves 144 below it.
    void spriteCellsAreCutRowMajor()
    {
        QTemporaryDir dir;
        QPixmap sprite(720, 288);
        sprite.fill(Qt::gray);
        const QString path = dir.filePath("disc.png");
        QVERIFY(sprite.save(path));
        PTZPushButton disc;
        disc.setSpriteStyle(path, 144);
        QCOMPARE(disc.cellSlices().size(), 10);
        QCOMPARE(disc.cellSlices().at(5), QString("144 576 0 0"));
        QCOMPARE(disc.cellSlices().at(0), QString("0 576 144 0"));
    }

    // Presets 33, 34 and 92 to 99 are the devices' own; setting one sends nothing.
    void reservedPresetsAreNotSet_data()
    {
        // Table rows count from 0 and presets from 1, so preset 33 sits in row 32.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("sent");
        QTest::newRow("preset 1") << 0 << true;
        QTest::newRow("preset 33") << 32 << false;
        QTest::newRow("preset 34") << 33 << false;
        QTest::newRow("preset 35") << 34 << true;
        QTest::newRow("preset 92") << 91 << false;
        QTest::newRow("preset 99") << 98 << false;
        QTest::newRow("preset 100") << 99 << true;
        QTest::newRow("preset 255") << 254 << true;
    }
    void reservedPresetsAreNotSet()
    {
        QFETCH(int, row);
        QFETCH(bool, sent);
        PTZControlWidget panel(Model_AppConfig::instance());
        QSignalSpy requests(&panel, &PTZControlWidget::ptzPresetCtrlReq);
        // The box value travels as the request's last argument: row 34 gives "34/16/7".
        panel.intervalBox()->setValue(7);
        panel.presetTable()->setCurrentCell(row, 0);
        panel.presetSite();
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(last(requests), QString("%1/16/7").arg(row));
    }

    // A marked preset keeps its first time; clearing walks a copy of the marks in ascending order.
    void marksAndClears()
    {
        PTZControlWidget panel(Model_AppConfig::instance());
        QSignalSpy requests(&panel, &PTZControlWidget::ptzPresetCtrlReq);
        panel.intervalBox()->setValue(4);
        panel.onPresetSet(4);
        panel.intervalBox()->setValue(9);
        panel.onPresetSet(1);
        // Row 4 is marked again while the box reads 9. It must neither appear twice in presetRows
        // nor lose its 4 seconds.
        panel.onPresetSet(4);
        QCOMPARE(panel.presetRows, QVector<int>({1, 4}));
        QCOMPARE(panel.presetTable()->item(4, 1)->text(), QString("4s"));
        QCOMPARE(panel.presetDwell(1), 9);
        // Plays the device's confirmation. Sender and receiver share a thread, so the slot runs
        // inside the emit and changes presetRows while clearMarkedPresets is still looping;
        // walking the live list could skip a row.
        connect(&panel, &PTZControlWidget::ptzPresetCtrlReq, &panel,
                [&panel](int row, int, int) { panel.onPresetCleared(row); });
        panel.clearMarkedPresets();
        QCOMPARE(requests.size(), 2);
        // Each clear request carries the preset's own dwell, 9 for row 1 and 4 for row 4, not
        // whatever the box shows.
        QCOMPARE(requests.at(0), QVariantList({1, 17, 9}));
        QCOMPARE(requests.at(1), QVariantList({4, 17, 4}));
        QVERIFY(panel.presetRows.isEmpty());
        QVERIFY(panel.presetTable()->item(4, 1)->text().isEmpty());
    }

    // Tour start takes preset 1's dwell (0 when it is not set).
    void tourStartTakesFirstPresetDwell()
    {
        PTZControlWidget panel(Model_AppConfig::instance());
        QSignalSpy tours(&panel, &PTZControlWidget::ptzCruiseCtrl);
        panel.CurisePlay();
        QCOMPARE(last(tours), QString("0/true/50"));
        // The box value alone doesn't count; onPresetSet(0) stores it as the dwell of preset 1,
        // and the next tour start then sends 6.
        panel.intervalBox()->setValue(6);
        panel.onPresetSet(0);
        panel.CurisePlay();
        QCOMPARE(last(tours), QString("6/true/50"));
        panel.setCruiseRunning(true);
        QVERIFY(!panel.findChild<QWidget *>("m_patrol_play")->isEnabled());
        QVERIFY(panel.findChild<QWidget *>("m_patrol_stop")->isEnabled());
    }

    // Lens buttons send only while the controls are active: press starts, release stops.
    void lensButtonsNeedActiveControls()
    {
        PTZControlWidget panel(Model_AppConfig::instance());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy moves(&panel, &PTZControlWidget::ptzNormalCtrl);
        QPushButton *zoomIn = nullptr;
        // A button without the ptzCode property yields an invalid variant, which toInt turns into
        // 0, so it can't match ZoomIn, whose code is 10.
        for (QPushButton *b : panel.findChildren<QPushButton *>()) {
            if (b->property("ptzCode").toInt() == PTZControlWidget::ZoomIn)
                zoomIn = b;
        }
        QVERIFY(zoomIn);
        QTest::mouseClick(zoomIn, Qt::LeftButton);
        // controlsActive is still false on a fresh panel, so neither the press nor the release
        // gets through.
        QCOMPARE(moves.size(), 0);
        panel.controlsActive = true;
        panel.speedSlider()->setValue(30);
        QTest::mouseClick(zoomIn, Qt::LeftButton);
        QCOMPARE(moves.size(), 2);
        QCOMPARE(moves.at(0), QVariantList({10, true, 30}));
        QCOMPARE(moves.at(1), QVariantList({10, false, 30}));
    }

    // The lens mode rows and the lens restore show only in the edition with motorised lenses; there a
    // person who turns AF off finds the steering disabled and the mode sent.
    void lensModeRowsFollowTheEdition_data()
    {
        QTest::addColumn<bool>("lensEdition");
        QTest::newRow("default edition") << false;
        QTest::newRow("lens edition") << true;
    }
    void lensModeRowsFollowTheEdition()
    {
        QFETCH(bool, lensEdition);
        kxtest::EditionGuard edition;
        Model_AppConfig::instance().setEditionFlag(EditionFlag::LensModes, lensEdition);
        PTZControlWidget panel(Model_AppConfig::instance());
        panel.resize(panel.minimumWidth(), 830);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QList<KXXPComboBox *> boxes = panel.findChildren<KXXPComboBox *>();
        // The three boxes exist in both editions; only their visibility differs, which is checked
        // further down.
        QCOMPARE(boxes.size(), 3);
        // At the panel's narrowest every mode name shows whole (text, arrow and padding).
        for (KXXPComboBox *box : boxes) {
            // Hidden boxes are not laid out, so their widths would say nothing.
            if (!lensEdition)
                break;
            for (int i = 0; i < box->count(); ++i)
                QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->itemText(i)) + 30,
                         qPrintable(box->itemText(i)));
        }
        QStringList shownLabels;
        for (QLabel *label : panel.findChildren<QLabel *>()) {
            if (label->isVisible())
                shownLabels << label->text();
        }
        QPushButton *restore = nullptr;
        // findChildren returns hidden widgets as well, so the button is found in the default
        // edition and can be checked for being invisible.
        for (QPushButton *b : panel.findChildren<QPushButton *>()) {
            if (b->text() == QLatin1String("restore"))
                restore = b;
        }
        QVERIFY(restore);
        QCOMPARE(restore->isVisible(), lensEdition);
        for (const char *text : {"AF Mode", "Power Mode", "TDN AF"})
            QCOMPARE(shownLabels.contains(QLatin1String(text)), lensEdition);
        for (KXXPComboBox *box : boxes)
            QCOMPARE(box->isVisible(), lensEdition);
        if (!lensEdition)
            return;
        // The AF mode box is the one that starts at "SEMI".
        KXXPComboBox *afMode = nullptr;
        for (KXXPComboBox *box : boxes) {
            if (box->currentText() == QLatin1String("SEMI"))
                afMode = box;
        }
        QVERIFY(afMode);
        QSignalSpy modes(&panel, &PTZControlWidget::setPTZJsonData);
        afMode->setCurrentIndex(0);
        QCOMPARE(modes.size(), 1);
        QCOMPARE(modes.last(), QVariantList({0, 2, 1}));
        QVERIFY(!panel.controlsActive);
        QVERIFY(!panel.speedSlider()->isEnabled());
        // The mode box has to stay usable while the steering is off, since choosing index 1 in it
        // is what brings the steering back.
        QVERIFY(afMode->isEnabled());
        afMode->setCurrentIndex(1);
        QVERIFY(panel.controlsActive);
        QVERIFY(panel.speedSlider()->isEnabled());
        // Getting the steering back must not unlock a box that reads "ON".
        for (KXXPComboBox *box : boxes) {
            if (box->currentText() == QLatin1String("ON"))
                QVERIFY(!box->isEnabled());
        }
    }
};

KX_TEST(TstPtzPanel)
#include "tst_ptz_panel.moc"
