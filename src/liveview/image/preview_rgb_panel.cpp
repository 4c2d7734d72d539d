/*
 * Builds and runs a small pop-up in which a slider and a number box per image value mirror each
 * other. The slider holds the value: values() reads the sliders, and a change from either side
 * ends in the slider's valueChanged, which copies the number to the box and then emits
 * refreshRgbRequest. setValues goes round those signals, so filling the panel does not look like a
 * user's change. The requests carry no data; a receiver fetches the numbers through values().
 */
#include "liveview/image/preview_rgb_panel.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct RowInfo {
    const char *icon;
    const char *slider;
    const char *spin;
    const char *iconTip;
    const char *tip;
    const char *picture;
};
// Indexed by PreviewRgbPanel::Value, so the rows must stay in the order of that enum: entry 2 is
// Contrast there and here.
const RowInfo kRows[PreviewRgbPanel::ValueCount] = {
    {"mColorIconBtn", "mColorSlider", "mColorSpinBox", "Color", "Adjust color", "preview/Chroma"},
    {"mBrightnessIconBtn", "mBrightnessSlider", "mBrightnessSpinBox", "Brightness", "Adjust brightness",
     "preview/Brightness"},
    {"mContrastIconBtn", "mContrastSlider", "mContrastSpinBox", "Contrast", "Adjust contrast",
     "preview/contrast"},
    {"mSaturationIconBtn", "mSaturationSlider", "mSaturationSpinbox", "Saturation", "Adjust saturation",
     "preview/saturation"},
    {"mSharpnessIconBtn", "mSharpnessSlider", "mSharpnessSpinbox", "Sharpness", "Adjust sharpness",
     "preview/Brightness"}};

}  // namespace

PreviewRgbPanel::PreviewRgbPanel(QWidget *parent) : QFrame(parent)
{
    // The name is also the selector in the style sheet below; changing one without the other loses
    // the ground and the border.
    setObjectName(QStringLiteral("PreviewRgbPanel"));
    setWindowFlags(Qt::Popup);
    // The pop-up has the pane bar's dark ground, on which the skin's light texts read.
    setStyleSheet(
        QStringLiteral("QFrame#PreviewRgbPanel { background-color: #2b2c2e; border: 1px solid #4a4d52; }"
                       "QLabel#rgbInfoLabel { color: #e6e8ea; }"));
    resize(220, 200);
    auto *column = new QVBoxLayout(this);
    for (int v = 0; v < ValueCount; ++v) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        auto *icon = new QPushButton(this);
        m_icons[v] = icon;
        icon->setObjectName(QStringLiteral("rgbIconButton"));
        icon->setFixedSize(20, 20);
        icon->setToolTip(tr(kRows[v].iconTip));
        icon->setIcon(QIcon(pngResourcePath(QLatin1String(kRows[v].picture))));
        icon->setFlat(true);
        icon->setFocusPolicy(Qt::NoFocus);
        m_sliders[v] = new QSlider(Qt::Horizontal, this);
        m_sliders[v]->setObjectName(QStringLiteral("rgbSlider"));
        m_sliders[v]->setFixedHeight(20);
        // The range is that of quint8, so the casts in values() cut nothing off.
        m_sliders[v]->setRange(0, 255);
        m_sliders[v]->setToolTip(tr(kRows[v].tip));
        m_spins[v] = new QSpinBox(this);
        m_spins[v]->setObjectName(QString::fromLatin1(kRows[v].spin));
        m_spins[v]->setFixedSize(42, 20);
        m_spins[v]->setRange(0, 255);
        m_spins[v]->setToolTip(tr(kRows[v].tip));
        // The number shows its slider's value; a number typed in (taken at Enter or when the box
        // loses the focus) moves the slider, which reports it like a drag.
        m_spins[v]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_spins[v]->setKeyboardTracking(false);
        m_spins[v]->setFocusPolicy(Qt::ClickFocus);
        row->addWidget(icon);
        row->addWidget(m_sliders[v]);
        row->addWidget(m_spins[v]);
        column->addLayout(row);
        // These connections form a loop that ends by itself, as Qt emits valueChanged only for a
        // new value. A drag from 100 to 101 sets the box to 101, the box sets the slider to 101,
        // which it already has, and nothing more is sent. The box is connected before
        // refreshRgbRequest, so it already shows the new number when the owner hears of it.
        connect(m_sliders[v], &QSlider::valueChanged, m_spins[v], &QSpinBox::setValue);
        connect(m_sliders[v], &QSlider::valueChanged, this, &PreviewRgbPanel::refreshRgbRequest);
        connect(m_spins[v], qOverload<int>(&QSpinBox::valueChanged), m_sliders[v], &QSlider::setValue);
        // Sharpness starts hidden; setOffered with its bit (1 << 4 = 16) brings the row in.
        if (v == Sharpness) {
            icon->hide();
            m_sliders[v]->hide();
            m_spins[v]->hide();
        }
    }
    m_info = new QLabel(textById(Text::Ready), this);
    m_info->setObjectName(QStringLiteral("rgbInfoLabel"));
    m_info->setWordWrap(true);
    column->addWidget(m_info);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_apply = new QPushButton(textById(Text::Apply), this);
    m_apply->setFixedHeight(22);
    m_apply->setObjectName(QStringLiteral("pushbutton"));
    m_apply->hide();
    m_default = new QPushButton(textById(Text::Default), this);
    m_default->setFixedHeight(22);
    m_default->setToolTip(tr("Reset to the default configuration"));
    m_default->setObjectName(QStringLiteral("pushbutton"));
    buttons->addWidget(m_apply);
    buttons->addSpacing(20);
    buttons->addWidget(m_default);
    column->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, &PreviewRgbPanel::refreshRgbRequest);
    connect(m_default, &QPushButton::clicked, this, &PreviewRgbPanel::resetRgbRequest);
}

void PreviewRgbPanel::values(quint8 &colour, quint8 &brightness, quint8 &contrast, quint8 &saturation,
                             quint8 &sharpness) const
{
    colour = quint8(m_sliders[Colour]->value());
    brightness = quint8(m_sliders[Brightness]->value());
    contrast = quint8(m_sliders[Contrast]->value());
    saturation = quint8(m_sliders[Saturation]->value());
    sharpness = quint8(m_sliders[Sharpness]->value());
}

void PreviewRgbPanel::setValues(quint8 colour, quint8 brightness, quint8 contrast, quint8 saturation,
                                quint8 sharpness)
{
    const quint8 given[ValueCount] = {colour, brightness, contrast, saturation, sharpness};
    for (int v = 0; v < ValueCount; ++v) {
        // Both widgets are muted, since a change in either would reach the other. With the link
        // cut, the box has to be set by hand as well. The earlier block state is put back rather
        // than plain false, so a caller's own block survives.
        const bool blocked = m_sliders[v]->blockSignals(true);
        const bool spinBlocked = m_spins[v]->blockSignals(true);
        m_sliders[v]->setValue(given[v]);
        m_spins[v]->setValue(given[v]);
        m_spins[v]->blockSignals(spinBlocked);
        m_sliders[v]->blockSignals(blocked);
    }
}

// Bit v stands for Value v: 0x0F shows colour to saturation and hides sharpness, 0x1F shows all
// five. A hidden slider keeps its number, and values() still returns it.
void PreviewRgbPanel::setOffered(int valueBits)
{
    m_offered = valueBits;
    for (int v = 0; v < ValueCount; ++v) {
        const bool shown = valueBits & (1 << v);
        m_icons[v]->setVisible(shown);
        m_sliders[v]->setVisible(shown);
        m_spins[v]->setVisible(shown);
    }
    // The pop-up takes the size its visible rows need.
    adjustSize();
}

void PreviewRgbPanel::setRowsEnabled(bool enabled)
{
    for (QSlider *slider : m_sliders)
        slider->setEnabled(enabled);
    m_default->setEnabled(enabled);
}

void PreviewRgbPanel::setInfo(const QString &text)
{
    m_info->setText(text);
}

void PreviewRgbPanel::keyPressEvent(QKeyEvent *event)
{
    // Enter ends the typing of a number (its box takes it); it does not reach the pop-up's owner.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Other keys keep Qt's handling, in which Escape closes a window of type Qt::Popup.
    QFrame::keyPressEvent(event);
}
