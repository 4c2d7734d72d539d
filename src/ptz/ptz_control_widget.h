// The PTZ panel beside the live grid: the direction disc, the speed slider, zoom, focus and iris
// buttons, the lens mode boxes, a table of 255 presets with set, clear and call and a dwell time per
// preset, and tour start and stop. It sends nothing itself: every action leaves as a signal with a
// command code, and its owner reports back through onPresetSet, onPresetCleared, setCruiseRunning and
// setLensParams. GUI thread only.
#pragma once

#include <QJsonObject>
#include <QVector>
#include <QWidget>

class KXXPComboBox;
class Model_AppConfig;
class PTZPushButton;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QToolButton;
class SSPushButton;

class PTZControlWidget : public QWidget {
    Q_OBJECT
public:
    // Command codes of ptzNormalCtrl and ptzPresetCtrlReq.
    enum Code {
        Restore = 0,
        ZoomIn = 10,
        ZoomOut = 11,
        FocusNear = 12,
        FocusFar = 13,
        IrisOpen = 14,
        IrisClose = 15,
        PresetSet = 16,
        PresetClear = 17,
        PresetCall = 18
    };
    static constexpr int kPresetCount = 255;

    // The edition (colour scheme, lens modes) comes from the configuration given.
    explicit PTZControlWidget(const Model_AppConfig &config, QWidget *parent = nullptr);
    ~PTZControlWidget() override;

    QTableWidget *presetTable() const { return m_table; }
    void hidePresetArea();
    void onPresetSet(int row);
    void onPresetCleared(int row);
    // Emits a clear request for every marked preset, in ascending row order.
    void clearMarkedPresets();
    // Forgets every mark without sending anything (the panel now serves another channel).
    void forgetMarkedPresets();
    void setLensParams(const QJsonObject &json);
    void setAfModeDisabled(bool disabled);
    void setControlsDisabled(bool disabled);
    void setCruiseIntervalRange(bool ipc);
    void setCruiseRunning(bool running);
    // The dwell seconds stored with a set preset, 0 when the row is not set.
    int presetDwell(int row) const;
    static bool presetSettable(int row);

    // Rows marked as set, ascending, each once.
    QVector<int> presetRows;
    bool controlsActive = false;

    PTZPushButton *disc() const { return m_disc; }
    QSlider *speedSlider() const { return m_slider; }
    QSpinBox *intervalBox() const { return m_interval; }

signals:
    void ptzNormalCtrl(int Type, bool flag, int Speed);
    void ptzPresetCtrlReq(int Row, int Type, int Time);
    void ptzCruiseCtrl(int Intervals, bool flag, int Speed);
    void setPTZconSig(const QString &param);
    void setPTZJsonData(int AFMode, int PowerMode, int TDNAF);

public slots:
    void presetSite();
    void presetCall();
    void presetClear();
    void CurisePlay();
    void CuriseStop();
    void comboBoxSlot(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildLensArea(const Model_AppConfig &config);
    QWidget *buildPresetArea();
    void buildPresetTable();
    void applyAfMode(int afMode);
    bool speedInRange(int *speed) const;

    PTZPushButton *m_disc = nullptr;
    QSlider *m_slider = nullptr;
    QToolButton *m_minus = nullptr;
    QToolButton *m_plus = nullptr;
    QList<QPushButton *> m_lensButtons;
    QPushButton *m_restore = nullptr;
    QList<QLabel *> m_labels;
    KXXPComboBox *m_afMode = nullptr;
    KXXPComboBox *m_powerMode = nullptr;
    KXXPComboBox *m_tdnAf = nullptr;
    QWidget *m_presetArea = nullptr;
    QSpinBox *m_interval = nullptr;
    QLabel *m_intervalRange = nullptr;
    SSPushButton *m_set = nullptr;
    SSPushButton *m_clear = nullptr;
    SSPushButton *m_call = nullptr;
    SSPushButton *m_play = nullptr;
    SSPushButton *m_stop = nullptr;
    QTableWidget *m_table = nullptr;
};
