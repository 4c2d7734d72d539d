/*
 * Combines a check box, a colour swatch and a label, and reports user clicks in one of two ways
 * chosen by setup. A plain box emits checked with its new state; a tristate box emits checkAll and
 * uses the partial state for display only, since a click never leaves it there. State set from
 * code emits neither signal.
 */
#include "widget_playback_check_box.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

Widget_Playback_CheckBox::Widget_Playback_CheckBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Playback_CheckBox"));
    resize(180, 35);
    setMinimumSize(180, 25);
    setMaximumSize(16777215, 35);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_3"));
    outer->setSpacing(6);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *inner = new QHBoxLayout();
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("widget_2"));
    holder->setFixedSize(40, 18);
    auto *grid = new QGridLayout(holder);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_check = new QCheckBox(holder);
    m_check->setObjectName(QStringLiteral("HeadercheckBox"));
    m_check->setFixedSize(16, 16);
    m_swatch = new QFrame(holder);
    m_swatch->setObjectName(QStringLiteral("m_pColorWidget"));
    m_swatch->setMaximumSize(30, 16);
    m_swatch->setFrameShape(QFrame::StyledPanel);
    m_swatch->setFrameShadow(QFrame::Raised);
    m_swatch->setAutoFillBackground(true);
    row->addWidget(m_check);
    row->addWidget(m_swatch);
    grid->addLayout(row, 0, 0);
    inner->addWidget(holder);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumSize(125, 23);
    inner->addWidget(m_label);
    outer->addLayout(inner);
    // clicked fires for user clicks but not for setChecked or setCheckState, so a receiver may set
    // the state back without starting a loop.
    connect(m_check, &QCheckBox::clicked, this, &Widget_Playback_CheckBox::clickedResp);
}

void Widget_Playback_CheckBox::setup(const QString &text, const QColor &colour, bool tristate)
{
    m_tristate = tristate;
    m_label->setText(text);
    m_check->setTristate(tristate);
    // QColor::name() gives #rrggbb, so any transparency in the colour is dropped.
    m_swatch->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

bool Widget_Playback_CheckBox::isChecked() const
{
    // QCheckBox::isChecked() is also true for a partial tick; here only a full tick counts.
    if (m_tristate)
        return m_check->checkState() == Qt::Checked;
    return m_check->isChecked();
}

void Widget_Playback_CheckBox::setChecked(bool on)
{
    m_check->setChecked(on);
}

void Widget_Playback_CheckBox::setCheckState(Qt::CheckState state)
{
    m_check->setCheckState(state);
}

void Widget_Playback_CheckBox::clickedResp()
{
    const Qt::CheckState s = m_check->checkState();
    if (!m_tristate) {
        emit checked(s == Qt::Checked);
        return;
    }
    // Qt steps a tristate box from unchecked to partial to checked. A click on an unchecked box
    // thus lands on partial and is raised to checked here, with the box's own signals blocked
    // during the correction.
    if (s == Qt::PartiallyChecked) {
        {
            const QSignalBlocker blocker(m_check);
            m_check->setCheckState(Qt::Checked);
        }
        emit checkAll(true);
    } else {
        emit checkAll(s == Qt::Checked);
    }
}
