// The lens panel of the live page: zoom and focus steps and positions, auto focus, restore and
// refresh, and the three lens modes (AF mode, power mode, day/night auto focus). It sends nothing
// itself: moves leave as NewptzNormalCtrl codes, mode changes as setPTZconSig (an IPC's parameter
// text) or setPTZJsonData (other devices). The bound parameter record reports the lens status; the
// page hands the device's lens modes in through applyAfocusInfo. GUI thread only.
#pragma once

#include "device/kx_dev_param_wrap.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class previewPTZ : public QWidget {
    Q_OBJECT
public:
    // Command codes of NewptzNormalCtrl.
    enum Code {
        Restore = 0,
        ZoomIn = 10,
        ZoomOut = 11,
        FocusNear = 12,
        FocusFar = 13,
        AutoFocus = 19,
        Refresh = 20,
        ZoomPosition = 21,
        FocusPosition = 22
    };

    // showModes: the edition offers the lens-mode rows; without it they stay hidden.
    explicit previewPTZ(QWidget *parent = nullptr, bool showModes = false);

    // Takes the device's record: its lens status drives the controls, its "autoFocus" ranges the
    // sliders. The record before is let go.
    void bindParamRecord(KXDevParamWrap *record);
    KXDevParamWrap *paramRecord() const { return m_record; }
    // The device's lens modes: an IPC's {"AFMode", "PowerMode", "TDNAFSwitch"}, another device's
    // channel entry {"FocusMode", "PowerMode", "TDNAF"}. Sends nothing back.
    void applyAfocusInfo(const QJsonObject &modes);
    void setAfModeDisabled(bool disabled);
    // Every control follows disabled; the AF box is disabled exactly when afBoxEnabled is false.
    void setControlsDisabled(bool disabled, bool afBoxEnabled);
    void setModeRowsDisabled(bool disabled);
    QPushButton *refreshButton() const { return m_refresh; }

signals:
    void NewptzNormalCtrl(int Type, bool flag, int Speed);
    void setPTZconSig(const QString &parem);
    void setPTZJsonData(int AFMode, int PowerMode, int TDNAF);

public slots:
    void comboBoxSlot(int index);
    void updateButtonStatus(const QJsonObject &AutoFocus);
    void on_m_HSZoStep_valueChanged(int value);
    void on_m_HSFoStep_valueChanged(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    QWidget *buildStepGroup(const QString &title, const char *labelName, const char *rowName,
                            const char *boxName, const char *sliderRowName, const char *minusName,
                            const char *sliderName, const char *plusName);
    QWidget *buildModeGrid();
    QWidget *buildCommandColumn();
    // A step button press, move or release: moves its slider by the step and sends its code.
    void stepButtonEvent(QObject *button, bool flag);
    // A slider release: the slider jumps to the pointer and sends its position.
    void sliderReleased(QSlider *slider, int x);
    static void setSliderValue(QSlider *slider, int value);

    QPointer<KXDevParamWrap> m_record;
    QLabel *m_title = nullptr;
    QComboBox *m_zoomStep = nullptr;
    QComboBox *m_focusStep = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QSlider *m_focusSlider = nullptr;
    QPushButton *m_zoomMinus = nullptr;
    QPushButton *m_zoomPlus = nullptr;
    QPushButton *m_focusMinus = nullptr;
    QPushButton *m_focusPlus = nullptr;
    QList<QLabel *> m_modeLabels;
    QComboBox *m_afMode = nullptr;
    QComboBox *m_powerMode = nullptr;
    QComboBox *m_tdnAf = nullptr;
    QPushButton *m_autoFocus = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_refresh = nullptr;
};
