#include "liveview/image/preview_rgb_panel.h"

#include "app/language_text_table.h"

#include <QHBoxLayout>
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
};
const RowInfo kRows[PreviewRgbPanel::ValueCount] = {
    {"mColorIconBtn", "mColorSlider", "mColorSpinBox", "Color", "Adjust color"},
    {"mBrightnessIconBtn", "mBrightnessSlider", "mBrightnessSpinBox", "Brightness", "Adjust brightness"},
    {"mContrastIconBtn", "mContrastSlider", "mContrastSpinBox", "Contrast", "Adjust contrast"},
    {"mSaturationIconBtn", "mSaturationSlider", "mSaturationSpinbox", "Saturation", "Adjust saturation"},
    {"mSharpnessIconBtn", "mSharpnessSlider", "mSharpnessSpinbox", "Saturation", "Adjust saturation"}};

}  // namespace

PreviewRgbPanel::PreviewRgbPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PreviewRgbPanel"));
    setWindowFlags(Qt::Popup);
    resize(220, 200);
    auto *column = new QVBoxLayout(this);
    for (int v = 0; v < ValueCount; ++v) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        auto *icon = new QPushButton(this);
        icon->setObjectName(QStringLiteral("rgbIconButton"));
        icon->setFixedSize(20, 20);
        icon->setToolTip(tr(kRows[v].iconTip));
        m_sliders[v] = new QSlider(Qt::Horizontal, this);
        m_sliders[v]->setObjectName(QStringLiteral("rgbSlider"));
        m_sliders[v]->setFixedHeight(20);
        m_sliders[v]->setRange(0, 255);
        m_sliders[v]->setToolTip(tr(kRows[v].tip));
        m_spins[v] = new QSpinBox(this);
        m_spins[v]->setObjectName(QString::fromLatin1(kRows[v].spin));
        m_spins[v]->setFixedSize(42, 20);
        m_spins[v]->setRange(0, 255);
        m_spins[v]->setToolTip(tr(kRows[v].tip));
        row->addWidget(icon);
        row->addWidget(m_sliders[v]);
        row->addWidget(m_spins[v]);
        column->addLayout(row);
        connect(m_sliders[v], &QSlider::valueChanged, this, &PreviewRgbPanel::refreshRgbRequest);
        if (v == Sharpness) {
            icon->hide();
            m_sliders[v]->hide();
            m_spins[v]->hide();
        }
    }
    auto *info = new QLabel(textById(Text::Ready), this);
    info->setObjectName(QStringLiteral("rgbInfoLabel"));
    column->addWidget(info);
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
        const bool blocked = m_sliders[v]->blockSignals(true);
        m_sliders[v]->setValue(given[v]);
        m_sliders[v]->blockSignals(blocked);
        m_spins[v]->setValue(given[v]);
    }
}
