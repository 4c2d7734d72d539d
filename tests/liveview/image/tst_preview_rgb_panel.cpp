#include "kx_test.h"

#include "liveview/image/preview_rgb_panel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

class TstPreviewRgbPanel : public QObject {
    Q_OBJECT
private slots:
    // Filling the panel moves every slider and number and reports nothing.
    void setValuesIsSilent()
    {
        PreviewRgbPanel panel;
        QSignalSpy changes(&panel, &PreviewRgbPanel::refreshRgbRequest);
        panel.setValues(10, 20, 30, 40, 50);
        QCOMPARE(changes.size(), 0);
        quint8 v[5] = {};
        panel.values(v[0], v[1], v[2], v[3], v[4]);
        QCOMPARE(QList<int>({v[0], v[1], v[2], v[3], v[4]}), QList<int>({10, 20, 30, 40, 50}));
        QCOMPARE(panel.spinBox(PreviewRgbPanel::Saturation)->value(), 40);
    }

    // A slider the user moves reports every change; typing a number reports nothing and leaves the
    // slider where it was.
    void slidersReportChanges()
    {
        PreviewRgbPanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy changes(&panel, &PreviewRgbPanel::refreshRgbRequest);
        QSlider *brightness = panel.slider(PreviewRgbPanel::Brightness);
        brightness->setFocus();
        QTest::keyClick(brightness, Qt::Key_Right);
        QTest::keyClick(brightness, Qt::Key_Right);
        QCOMPARE(changes.size(), 2);
        // A number typed into a box moves its slider once it is taken (Enter), and the panel stays.
        QSpinBox *contrast = panel.spinBox(PreviewRgbPanel::Contrast);
        QTest::mouseClick(contrast, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return contrast->hasFocus(); }, 5000));
        contrast->selectAll();
        QTest::keyClicks(contrast, QStringLiteral("99"));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(panel.slider(PreviewRgbPanel::Contrast)->value(), 0);
        QTest::keyClick(contrast, Qt::Key_Return);
        QCOMPARE(panel.slider(PreviewRgbPanel::Contrast)->value(), 99);
        QCOMPARE(changes.size(), 3);
        QVERIFY(panel.isVisible());
        QSignalSpy resets(&panel, &PreviewRgbPanel::resetRgbRequest);
        QTest::mouseClick(panel.defaultButton(), Qt::LeftButton);
        QCOMPARE(resets.size(), 1);
        // Sharpness and the apply button are never shown.
        QVERIFY(!panel.slider(PreviewRgbPanel::Sharpness)->isVisible());
        QVERIFY(!panel.applyButton()->isVisible());
    }
};

KX_TEST(TstPreviewRgbPanel)
#include "tst_preview_rgb_panel.moc"
