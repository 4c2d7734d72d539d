// The lens panel on its own: step buttons and sliders send their codes, the mode boxes enable and
// disable the controls and leave as the device's message form, and the device's answers never go
// back out.
#include "kx_test.h"

#include "device/kx_dev_param_wrap.h"
#include "liveview/page/preview_ptz.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

namespace {

template <typename T>
T *formWidget(QWidget *root, const char *name)
{
    for (T *w : root->findChildren<T *>()) {
        if (w->objectName() == QLatin1String(name) ||
            w->property("formName").toString() == QLatin1String(name))
            return w;
    }
    return nullptr;
}

using Sent = QList<QVariantList>;

Sent sent(const QSignalSpy &spy)
{
    Sent out;
    for (const QList<QVariant> &args : spy)
        out << QVariantList{args.at(0).toInt(), args.at(1).toBool(), args.at(2).toInt()};
    return out;
}

}  // namespace

class TstLensPanel : public QObject {
    Q_OBJECT
    std::unique_ptr<previewPTZ> m_panel;
    std::unique_ptr<KXDevParamWrap> m_record;

    QComboBox *box(const char *name) const { return formWidget<QComboBox>(m_panel.get(), name); }
    QSlider *slider(const char *name) const { return formWidget<QSlider>(m_panel.get(), name); }
    QPushButton *button(const char *name) const { return formWidget<QPushButton>(m_panel.get(), name); }
    // Enabled state of every control, in a fixed order, as a word the tests compare.
    QString enabledMap() const
    {
        QString map;
        for (const char *name :
             {"m_HSZoStep", "m_HSFoStep", "m_pBtnZoStepAdd", "m_CBxZoStepNum", "m_pBtnAutoFocus", "label_4",
              "m_comboBoxAFMode", "m_comboBoxPowerMode", "m_comboBoxTDNAF"}) {
            QWidget *w = formWidget<QWidget>(m_panel.get(), name);
            map += w && w->isEnabled() ? '1' : '0';
        }
        return map;
    }
    // A record of a device of the given type whose lens reports the given ranges.
    void bind(int deviceType, const QJsonObject &lens = QJsonObject())
    {
        m_record.reset(new KXDevParamWrap);
        m_record->init(DeviceType(deviceType), QJsonObject{{"autoFocus", lens}}, DeviceKind::Own);
        m_panel->bindParamRecord(m_record.get());
    }

private slots:
    void init()
    {
        m_panel.reset(new previewPTZ(nullptr, true));
        m_panel->resize(400, 500);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    void cleanup()
    {
        m_panel.reset();
        m_record.reset();
    }

    // The panel starts at the edition's defaults and sends nothing while it is built; the mode rows
    // are hidden unless the edition offers them.
    void startsQuiet()
    {
        QCOMPARE(box("m_comboBoxAFMode")->currentText(), QString("SEMI"));
        QCOMPARE(box("m_comboBoxPowerMode")->currentText(), QString("WIDE"));
        QCOMPARE(box("m_comboBoxTDNAF")->currentText(), QString("ON"));
        QCOMPARE(slider("m_HSZoStep")->value(), 50);
        QCOMPARE(button("m_pBtnZoStepAdd")->objectName(), QString("tablebtn"));
        previewPTZ plain(nullptr, false);
        plain.show();
        QVERIFY(!formWidget<QComboBox>(&plain, "m_comboBoxAFMode")->isVisible());
        QVERIFY(!formWidget<QLabel>(&plain, "label_4")->isVisible());
        QVERIFY(formWidget<QSlider>(&plain, "m_HSZoStep")->isVisible());
    }

    // One click of a step button sends a start and a stop with the step box's index and moves its
    // slider by that index twice.
    void stepButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("stepBox");
        QTest::addColumn<int>("stepIndex");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("moved");
        QTest::newRow("zoom in by 20") << "m_pBtnZoStepAdd"
                                       << "m_CBxZoStepNum" << 2 << "m_HSZoStep" << 10 << 4;
        QTest::newRow("zoom out by 5") << "m_pBtnZoStepRe"
                                       << "m_CBxZoStepNum" << 1 << "m_HSZoStep" << 11 << -2;
        QTest::newRow("focus near by 1") << "m_pBtnFoStepRe"
                                         << "m_CBxFoStepNum" << 0 << "m_HSFoStep" << 12 << 0;
        QTest::newRow("focus far by 20") << "m_pBtnFoStepAdd"
                                         << "m_CBxFoStepNum" << 2 << "m_HSFoStep" << 13 << 4;
    }
    void stepButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, stepBox);
        QFETCH(int, stepIndex);
        QFETCH(QString, slider);
        QFETCH(int, code);
        QFETCH(int, moved);
        box(stepBox.toLatin1())->setCurrentIndex(stepIndex);
        QSlider *s = this->slider(slider.toLatin1());
        const int before = s->value();
        QSignalSpy spy(m_panel.get(), &previewPTZ::NewptzNormalCtrl);
        QTest::mouseClick(this->button(button.toLatin1()), Qt::LeftButton);
        QCOMPARE(sent(spy), Sent({{code, true, stepIndex}, {code, false, stepIndex}}));
        QCOMPARE(s->value() - before, moved);
        QCOMPARE(s->toolTip(), QString::number(s->value()));
    }

    // Releasing the pointer on a slider moves it to that point and sends the position once.
    void sliderClickSendsPosition_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<double>("at");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("position");
        QTest::newRow("focus middle") << "m_HSFoStep" << 0.5 << 22 << 50;
        QTest::newRow("zoom quarter") << "m_HSZoStep" << 0.25 << 21 << 25;
    }
    void sliderClickSendsPosition()
    {
        QFETCH(QString, slider);
        QFETCH(double, at);
        QFETCH(int, code);
        QFETCH(int, position);
        QSlider *s = this->slider(slider.toLatin1());
        // A width the positions divide evenly.
        s->setFixedWidth(200);
        QVERIFY(QTest::qWaitFor([s] { return s->width() == 200; }, 5000));
        QSignalSpy spy(m_panel.get(), &previewPTZ::NewptzNormalCtrl);
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(int(200 * at), s->height() / 2));
        QCOMPARE(sent(spy), Sent({{code, false, position}}));
        QCOMPARE(s->value(), position);
    }

    // The three command buttons each send their code once.
    void commandButtons()
    {
        QSignalSpy spy(m_panel.get(), &previewPTZ::NewptzNormalCtrl);
        for (const char *name : {"m_pBtnAutoFocus", "m_pBtnRestore", "m_pBtnRefresh"})
            QTest::mouseClick(button(name), Qt::LeftButton);
        QCOMPARE(sent(spy), Sent({{19, true, 50}, {0, true, 50}, {20, true, 50}}));
    }

    // Choosing a mode sets what may be used: OFF stops everything but the AF box, MANUAL only the
    // day/night box.
    void modeChoiceEnablesControls_data()
    {
        QTest::addColumn<int>("af");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("OFF") << 0 << "000000100";
        QTest::newRow("MANUAL") << 1 << "111111110";
        QTest::newRow("AUTO") << 2 << "111111111";
    }
    void modeChoiceEnablesControls()
    {
        QFETCH(int, af);
        QFETCH(QString, enabled);
        box("m_comboBoxAFMode")->setCurrentIndex(af);
        QCOMPARE(enabledMap(), enabled);
    }

    // While the lens focuses by itself nothing may be used (the day/night box stays usable in
    // MANUAL); its status sets sliders and step boxes.
    void lensStatusDrivesControls()
    {
        bind(4);
        emit m_record->updatePTZIpcStat(QJsonObject{{"curZoomValue", 30},
                                                    {"curFocusValue", 70},
                                                    {"autoFocusState", 1},
                                                    {"zoomStep", 2},
                                                    {"focusStep", 1}});
        QCOMPARE(enabledMap(), QString("000000000"));
        QCOMPARE(slider("m_HSZoStep")->value(), 30);
        QCOMPARE(slider("m_HSFoStep")->value(), 70);
        QCOMPARE(box("m_CBxZoStepNum")->currentIndex(), 2);
        QCOMPARE(box("m_CBxFoStepNum")->currentIndex(), 1);
        emit m_record->updatePTZIpcStat(QJsonObject{{"autoFocusState", 0}});
        QCOMPARE(enabledMap(), QString("111111111"));
        const QSignalBlocker quiet(box("m_comboBoxAFMode"));
        box("m_comboBoxAFMode")->setCurrentIndex(1);
        emit m_record->updatePTZIpcStat(QJsonObject{{"autoFocusState", 1}});
        QCOMPARE(enabledMap(), QString("000000001"));
    }

    // A mode change leaves as a camera's parameter text or as a recorder's three values; without a
    // bound device it goes nowhere.
    void modeChangeForm()
    {
        QSignalSpy text(m_panel.get(), &previewPTZ::setPTZconSig);
        QSignalSpy values(m_panel.get(), &previewPTZ::setPTZJsonData);
        box("m_comboBoxPowerMode")->setCurrentIndex(1);
        QCOMPARE(text.size() + values.size(), 0);

        bind(4);
        box("m_comboBoxAFMode")->setCurrentIndex(2);
        QCOMPARE(text.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(text.at(0).at(0).toString().toUtf8()).object(),
                 QJsonObject({{"AFMode", 2}, {"PowerMode", 1}, {"TDNAFSwitch", 1}}));
        bind(3);
        box("m_comboBoxTDNAF")->setCurrentIndex(0);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.at(0), QVariantList({2, 1, 0}));
    }

    // The device's modes show in the boxes without going back out; OFF disables the mode rows. A
    // camera and a recorder name them differently.
    void answersAreNotSentBack_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("rowsEnabled");
        QTest::newRow("camera") << 4 << QJsonObject{{"AFMode", 1}, {"PowerMode", 0}, {"TDNAFSwitch", 0}}
                                << "100" << true;
        QTest::newRow("recorder") << 3 << QJsonObject{{"FocusMode", 2}, {"PowerMode", 1}, {"TDNAF", 1}}
                                  << "211" << true;
        QTest::newRow("no entry") << 3 << QJsonObject() << "000" << false;
    }
    void answersAreNotSentBack()
    {
        QFETCH(int, deviceType);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, shown);
        QFETCH(bool, rowsEnabled);
        bind(deviceType);
        QSignalSpy text(m_panel.get(), &previewPTZ::setPTZconSig);
        QSignalSpy values(m_panel.get(), &previewPTZ::setPTZJsonData);
        m_panel->applyAfocusInfo(answer);
        QCOMPARE(QString("%1%2%3")
                     .arg(box("m_comboBoxAFMode")->currentIndex())
                     .arg(box("m_comboBoxPowerMode")->currentIndex())
                     .arg(box("m_comboBoxTDNAF")->currentIndex()),
                 shown);
        QCOMPARE(box("m_comboBoxPowerMode")->isEnabled(), rowsEnabled);
        QCOMPARE(text.size() + values.size(), 0);
    }

    // The device's lens ranges bound the sliders; a device that reports none keeps 0 to 100.
    void bindingTakesRanges()
    {
        bind(4, QJsonObject{{"mixZoomPosition", 10},
                            {"maxZoomPosition", 200},
                            {"mixFocusPosition", 5},
                            {"maxFocusPosition", 60}});
        QCOMPARE(slider("m_HSZoStep")->minimum(), 10);
        QCOMPARE(slider("m_HSZoStep")->maximum(), 200);
        QCOMPARE(slider("m_HSFoStep")->minimum(), 5);
        QCOMPARE(slider("m_HSFoStep")->maximum(), 60);
        previewPTZ other(nullptr, true);
        KXDevParamWrap none;
        none.init(DeviceType::Ipc, QJsonObject(), DeviceKind::Own);
        other.bindParamRecord(&none);
        QCOMPARE(formWidget<QSlider>(&other, "m_HSZoStep")->maximum(), 100);
        // The record before no longer drives the panel.
        KXDevParamWrap *first = m_record.release();
        bind(4);
        emit first->updatePTZIpcStat(QJsonObject{{"curZoomValue", 77}});
        QVERIFY(slider("m_HSZoStep")->value() != 77);
        delete first;
    }
};

KX_TEST(TstLensPanel)
#include "tst_lens_panel.moc"
