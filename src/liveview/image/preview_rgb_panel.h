// The image adjustment pop-up of a live pane: one slider and one number per image value (colour,
// brightness, contrast, saturation; sharpness only where its owner says the device has it), 0 to 255,
// and a "default" button; a number typed into a box moves its slider. It talks to no device: its owner fills
// it with the pane's values and hears when they change or when the defaults are asked for.
#pragma once

#include <QFrame>
#include <QPointer>

class PreviewVideoFrame;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

class PreviewRgbPanel : public QFrame {
    Q_OBJECT
public:
    enum Value { Colour = 0, Brightness, Contrast, Saturation, Sharpness, ValueCount };

    explicit PreviewRgbPanel(QWidget *parent = nullptr);

    void values(quint8 &colour, quint8 &brightness, quint8 &contrast, quint8 &saturation,
                quint8 &sharpness) const;
    // Shows the values without reporting a change.
    void setValues(quint8 colour, quint8 brightness, quint8 contrast, quint8 saturation, quint8 sharpness);

    QSlider *slider(Value v) const { return m_sliders[v]; }
    QSpinBox *spinBox(Value v) const { return m_spins[v]; }
    QPushButton *defaultButton() const { return m_default; }
    QPushButton *applyButton() const { return m_apply; }
    QLabel *infoLabel() const { return m_info; }

    // Shows the rows of the values the device has (one bit per Value) and hides the others.
    void setOffered(int valueBits);
    bool isOffered(Value v) const { return m_offered & (1 << v); }
    // While the device's values are not in, the sliders and "default" take nothing.
    void setRowsEnabled(bool enabled);
    void setInfo(const QString &text);

    // The pane frame the panel serves; set and read by its owner.
    QPointer<PreviewVideoFrame> frame;

signals:
    void refreshRgbRequest();
    void resetRgbRequest();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSlider *m_sliders[ValueCount] = {};
    QSpinBox *m_spins[ValueCount] = {};
    QPushButton *m_icons[ValueCount] = {};
    QLabel *m_info = nullptr;
    int m_offered = 0;
    QPushButton *m_apply = nullptr;
    QPushButton *m_default = nullptr;
};
