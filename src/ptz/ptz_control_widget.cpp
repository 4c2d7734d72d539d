/*
 * Builds the panel and turns what the user does into signals. A preset button sends only a row and
 * a command; the table changes later, when onPresetSet or onPresetCleared is called. A filled
 * Dwell cell is what marks a row as set, and presetRows lists the same rows. Movement commands
 * carry the slider's value as speed, and the lens buttons go through eventFilter because they
 * report press and release separately. The AF mode box gates the other controls through
 * applyAfMode. The build methods must run before the connections, which use the pointers they
 * fill.
 */
#include "ptz/ptz_control_widget.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "ptz/ptz_push_button.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Data role of the Dwell cell that keeps the seconds as a number beside the displayed text: with 3
// seconds the text is "3s" and the stored value is 3, so presetDwell need not parse the text.
constexpr int kDwellRole = Qt::UserRole;

// A sprite button when the skin has the picture, else a small text button.
SSPushButton *spriteButton(const QString &sprite, int slice, const QString &fallback, Text::Id toolTip,
                           QWidget *parent)
{
    auto *button = new SSPushButton(parent);
    const QString path = pngResourcePath(sprite);
    // Loading the picture also catches a path that is found but cannot be read as an image; the
    // button then gets its fallback text instead of staying blank.
    if (!path.isEmpty() && !QPixmap(path).isNull()) {
        button->setSpriteStyle(path, 3, slice, 6, 0);
        button->setFixedSize(24, 24);
    } else {
        button->setText(fallback);
        button->setMinimumSize(24, 24);
    }
    button->setToolTip(textById(toolTip));
    return button;
}

QPushButton *lensButton(const QString &icon, Text::Id toolTip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setMinimumSize(36, 24);
    button->setMaximumHeight(24);
    // A picture that fails to load gives a null pixmap, and the name then decides the sign:
    // "preview/+Btn" ends with "+Btn" and shows "+", any other name shows "-".
    const QPixmap picture(pngResourcePath(icon));
    button->setIcon(QIcon(picture));
    // The sign as text only where the picture is missing: beside it, it read as a second, paler sign.
    if (picture.isNull())
        button->setText(icon.endsWith("+Btn") ? QStringLiteral("+") : QStringLiteral("-"));
    button->setObjectName(QStringLiteral("tablebtn"));
    // The skin's table buttons are 26 high (padding and a minimum height); a lens button is 24 high,
    // so its own sheet takes the vertical padding away. Otherwise the button grew past the row its
    // layout gave it and the iris row, the lowest, was cut by the lens area's edge.
    button->setStyleSheet(QStringLiteral("min-height: 0px; padding-top: 0px; padding-bottom: 0px;"));
    button->setToolTip(textById(toolTip));
    return button;
}

// The picture between the two lens buttons is a flat push button used as a label. It is not put
// into m_lensButtons, so it gets no event filter and a click on it sends nothing.
QPushButton *lensLabel(const QString &icon, QWidget *parent)
{
    auto *label = new QPushButton(parent);
    label->setMinimumSize(30, 24);
    label->setMaximumHeight(24);
    label->setIcon(QIcon(pngResourcePath(icon)));
    label->setStyleSheet(QStringLiteral("background-color: transparent;\nborder: none;"));
    return label;
}

}  // namespace

PTZControlWidget::PTZControlWidget(const Model_AppConfig &config, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_pPtzControl"));
    setMinimumWidth(240);
    // The panel's own ground: dark grey in the white-text edition, light grey in the light one
    // (the live page's ground follows other editions); the others take the skin's.
    QColor ground;
    // WhiteText is tested first and wins if both flags are set. With neither flag the colour stays
    // invalid, and that is what selects the palette branch below.
    if (config.editionFlag(EditionFlag::WhiteText))
        ground = QColor(119, 119, 119);
    else if (config.editionFlag(EditionFlag::LightTheme))
        ground = QColor(185, 185, 185);
    if (ground.isValid()) {
        KXStyleSheet::showEditionGround(this, ground);
    } else {
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(245, 247, 248)));
        setPalette(look);
    }

    auto *grid = new QGridLayout(this);
    auto *discRow = new QHBoxLayout;
    discRow->setSpacing(0);
    m_disc = new PTZPushButton(this);
    m_disc->setObjectName(QStringLiteral("PtzDisc"));
    m_disc->setFixedSize(144, 144);
    m_disc->setSpriteStyle(pngResourcePath(QStringLiteral("preview/PTZ_disc")), 144);
    discRow->addStretch();
    discRow->addWidget(m_disc);
    discRow->addStretch();
    grid->addLayout(discRow, 0, 0);
    // These two calls create the slider, the mode boxes, the preset buttons and the table, so they
    // must come before the connections below, which would otherwise be given null pointers.
    grid->addWidget(buildLensArea(config), 1, 0);
    grid->addWidget(buildPresetArea(), 2, 0);
    grid->setRowStretch(2, 1);

    // Connections last: the initial values above send nothing.
    connect(m_minus, &QToolButton::clicked, this, [this] { m_slider->setValue(m_slider->value() - 1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { m_slider->setValue(m_slider->value() + 1); });
    // The disc's zone codes 1 to 9 are passed on unchanged as the command type. They share that
    // parameter with the Code values 0 and 10 to 18, so new codes on either side must not overlap.
    connect(m_disc, &PTZPushButton::posPtzCurise, this, [this](int code, bool start) {
        int speed = 0;
        if (speedInRange(&speed))
            emit ptzNormalCtrl(code, start, speed);
    });
    connect(m_restore, &QPushButton::clicked, this,
            [this] { emit ptzNormalCtrl(Restore, true, m_slider->value()); });
    connect(m_set, &QPushButton::clicked, this, &PTZControlWidget::presetSite);
    connect(m_clear, &QPushButton::clicked, this, &PTZControlWidget::presetClear);
    connect(m_call, &QPushButton::clicked, this, &PTZControlWidget::presetCall);
    connect(m_play, &QPushButton::clicked, this, &PTZControlWidget::CurisePlay);
    connect(m_stop, &QPushButton::clicked, this, &PTZControlWidget::CuriseStop);
    // The three boxes share one slot, which reads all of them again, so it does not matter which
    // one changed. QOverload picks the int form of the signal where the class has several.
    for (KXXPComboBox *box : {m_afMode, m_powerMode, m_tdnAf})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PTZControlWidget::comboBoxSlot);
    // The filters need m_slider and m_lensButtons filled. The slider is watched so that it follows
    // the mouse position, the lens buttons so that a command can start on press and stop on
    // release.
    m_slider->installEventFilter(this);
    for (QPushButton *b : m_lensButtons)
        b->installEventFilter(this);
}

PTZControlWidget::~PTZControlWidget() = default;

QWidget *PTZControlWidget::buildLensArea(const Model_AppConfig &config)
{
    auto *area = new QWidget(this);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    m_minus = new QToolButton(area);
    m_plus = new QToolButton(area);
    m_minus->setText(QStringLiteral("-"));
    m_plus->setText(QStringLiteral("+"));
    m_minus->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/Speed-"))));
    m_plus->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/Speed+"))));
    m_minus->setObjectName(QStringLiteral("toolSlider"));
    m_plus->setObjectName(QStringLiteral("toolSlider"));
    m_slider = new QSlider(Qt::Horizontal, area);
    m_slider->setObjectName(QStringLiteral("ptzhorizontalSlider"));
    m_slider->setMinimumSize(118, 24);
    m_slider->setRange(0, 100);
    m_slider->setValue(50);
    grid->addWidget(m_minus, 0, 0);
    grid->addWidget(m_slider, 0, 1);
    grid->addWidget(m_plus, 0, 2);

    auto *lens = new QGridLayout;
    // Rows: zoom, focus, iris; the left button lowers, the right one raises.
    const struct {
        int minusCode, plusCode;
        Text::Id minusTip, plusTip;
        const char *label;
    } rows[3] = {{ZoomOut, ZoomIn, Text::ZoomOut, Text::ZoomIn, "preview/Zoom"},
                 {FocusNear, FocusFar, Text::FocusNear, Text::FocusFar, "preview/Focus"},
                 {IrisClose, IrisOpen, Text::IrisClose, Text::IrisOpen, "preview/Iris"}};
    for (int r = 0; r < 3; ++r) {
        QPushButton *minus = lensButton(QStringLiteral("preview/-Btn"), rows[r].minusTip, area);
        QPushButton *plus = lensButton(QStringLiteral("preview/+Btn"), rows[r].plusTip, area);
        // The command code travels with the button as a property that eventFilter reads, so one
        // filter serves all six buttons. In the focus row the left button carries 12 and the right
        // one 13.
        minus->setProperty("ptzCode", rows[r].minusCode);
        plus->setProperty("ptzCode", rows[r].plusCode);
        m_lensButtons << minus << plus;
        lens->addWidget(minus, r, 0);
        lens->addWidget(lensLabel(QString::fromLatin1(rows[r].label), area), r, 1);
        lens->addWidget(plus, r, 2);
    }
    auto *modes = new QGridLayout;
    m_restore = new QPushButton(QStringLiteral("restore"), area);
    m_restore->setToolTip(QStringLiteral("restore"));
    m_restore->setObjectName(QStringLiteral("tablebtn"));
    modes->addWidget(m_restore, 0, 0, 1, 2);
    m_afMode = new KXXPComboBox(area);
    m_powerMode = new KXXPComboBox(area);
    m_tdnAf = new KXXPComboBox(area);
    const QStringList afItems{"OFF", "MANUAL", "AUTO", "SEMI"};
    const QStringList powerItems{"OFF", "SAVE POSI", "WIDE"};
    const QStringList tdnItems{"OFF", "ON"};
    const QList<QPair<KXXPComboBox *, QStringList>> boxes{
        {m_afMode, afItems}, {m_powerMode, powerItems}, {m_tdnAf, tdnItems}};
    const QStringList labels{"AF Mode", "Power Mode", "TDN AF"};
    // The lens mode rows and the lens restore belong to the edition that sells motorised lenses.
    const bool lensModes = config.editionFlag(EditionFlag::LensModes);
    // Grid row 0 holds the restore button across both columns, so box i goes to row i + 1. The
    // boxes are filled and kept even when lensModes is false; they are only hidden.
    for (int i = 0; i < boxes.size(); ++i) {
        // An item's position is also the number that comboBoxSlot sends and setLensParams
        // receives. Reordering or inserting texts would change the meaning of those numbers:
        // "MANUAL" is 1 because it stands second in its list.
        for (int k = 0; k < boxes[i].second.size(); ++k)
            boxes[i].first->addItem(boxes[i].second.at(k), k);
        auto *label = new QLabel(labels.at(i), area);
        m_labels << label;
        modes->addWidget(label, i + 1, 0);
        modes->addWidget(boxes[i].first, i + 1, 1);
        label->setVisible(lensModes);
        boxes[i].first->setVisible(lensModes);
    }
    m_restore->setVisible(lensModes);
    // Start values are SEMI, WIDE and ON. The change signals are not connected yet, so neither
    // filling the boxes nor these calls reach comboBoxSlot.
    m_afMode->setCurrentIndex(3);
    m_powerMode->setCurrentIndex(2);
    m_tdnAf->setCurrentIndex(1);
    grid->addLayout(lens, 1, 1);
    // The mode rows take the panel's whole width, so "SAVE POSI" shows whole beside its label.
    modes->setColumnStretch(1, 1);
    grid->addLayout(modes, 2, 0, 1, 3);
    return area;
}

QWidget *PTZControlWidget::buildPresetArea()
{
    m_presetArea = new QWidget(this);
    m_presetArea->setObjectName(QStringLiteral("ptzWidget"));
    m_presetArea->setMinimumWidth(240);
    auto *column = new QVBoxLayout(m_presetArea);
    column->setContentsMargins(0, 6, 12, 3);

    auto *presetRow = new QHBoxLayout;
    auto *label = new QLabel(textById(Text::Preset), m_presetArea);
    m_labels << label;
    m_set =
        spriteButton(QStringLiteral("preview/Add"), 20, QStringLiteral("+"), Text::SetPreset, m_presetArea);
    m_clear = spriteButton(QStringLiteral("Equipmentmanagement/delete"), 20, QStringLiteral("x"),
                           Text::ClearPreset, m_presetArea);
    m_call = spriteButton(QStringLiteral("preview/action_forward"), 48, QStringLiteral(">"), Text::CallPreset,
                          m_presetArea);
    m_set->setObjectName(QStringLiteral("m_preset_set"));
    m_clear->setObjectName(QStringLiteral("m_preset_delete"));
    m_call->setObjectName(QStringLiteral("m_preset_call"));
    presetRow->addWidget(label);
    presetRow->addStretch();
    presetRow->addWidget(m_set);
    presetRow->addWidget(m_clear);
    presetRow->addWidget(m_call);

    auto *intervalRow = new QHBoxLayout;
    auto *intervalLabel = new QLabel(textById(Text::Interval), m_presetArea);
    m_labels << intervalLabel;
    m_interval = new QSpinBox(m_presetArea);
    m_interval->setObjectName(QStringLiteral("PTZ_Intervals"));
    m_interval->setMinimumWidth(50);
    m_interval->setRange(1, 255);
    m_interval->setValue(3);
    m_intervalRange = new QLabel(textById(Text::T1255S), m_presetArea);
    m_labels << m_intervalRange;
    intervalRow->addWidget(intervalLabel);
    intervalRow->addStretch();
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(m_intervalRange);

    auto *tourRow = new QHBoxLayout;
    auto *tourLabel = new QLabel(textById(Text::Tour_879), m_presetArea);
    tourLabel->setObjectName(QStringLiteral("ptzWidget_label"));
    m_play = spriteButton(QStringLiteral("preview/CruisePlay"), 48, QStringLiteral(">>"), Text::StartTour,
                          m_presetArea);
    m_stop =
        spriteButton(QStringLiteral("preview/stop"), 48, QStringLiteral("[]"), Text::StopTour, m_presetArea);
    m_play->setObjectName(QStringLiteral("m_patrol_play"));
    m_stop->setObjectName(QStringLiteral("m_patrol_stop"));
    // Play is enabled and stop disabled until setCruiseRunning(true) swaps them; the click
    // handlers do not touch either button.
    m_stop->setEnabled(false);
    tourRow->addWidget(tourLabel);
    tourRow->addStretch();
    tourRow->addWidget(m_play);
    tourRow->addWidget(m_stop);

    column->addLayout(presetRow);
    column->addLayout(intervalRow);
    column->addLayout(tourRow);
    // Needs m_presetArea, which becomes the table's parent, and fills m_table for the next line.
    buildPresetTable();
    column->addWidget(m_table, 1);
    return m_presetArea;
}

void PTZControlWidget::buildPresetTable()
{
    m_table = new QTableWidget(kPresetCount, 3, m_presetArea);
    m_table->setObjectName(QStringLiteral("swiftWidget"));
    m_table->setMinimumWidth(200);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalHeaderLabels({textById(Text::No), textById(Text::Dwell), textById(Text::Status)});
    // Each column at least as wide as its title, so "No." and "Dwell" show whole in any font.
    const int widths[] = {30, 40, 115};
    // The 16 added pixels leave room around the title. In the first column a title 20 pixels wide
    // gives 36, while one of 10 gives 26 and the minimum of 30 applies.
    for (int column = 0; column < 3; ++column) {
        const QString title = m_table->horizontalHeaderItem(column)->text();
        m_table->setColumnWidth(
            column,
            qMax(widths[column], m_table->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16));
    }
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each cell gets an item, even an empty one, because presetClear, onPresetSet and
    // onPresetCleared use item(row, 1) without a null check. Rows count from 0 but show the preset
    // number from 1, padded to two digits: row 0 reads "01", row 99 reads "100".
    for (int row = 0; row < kPresetCount; ++row) {
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(
                column == 0 ? QStringLiteral("%1").arg(row + 1, 2, 10, QChar('0')) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(row, column, item);
        }
    }
    // Gives the table a current row from the start, since the preset buttons act on currentRow and
    // would do nothing with -1.
    m_table->setCurrentCell(0, 0);
    m_table->selectRow(0);
}

void PTZControlWidget::hidePresetArea()
{
    m_presetArea->hide();
}

// Takes the row, which is one less than the preset number: row 31 is preset 32 and may be set,
// rows 32 and 33 are refused, row 34 is preset 35 and may be set again. A row of -1 or above 254
// is refused too.
bool PTZControlWidget::presetSettable(int row)
{
    // Presets 33, 34 and 92 to 99 are the devices' own function presets.
    return (row >= 0 && row <= 31) || (row >= 34 && row <= 90) || (row >= 99 && row <= 254);
}

// The text decides whether the row is set and the role gives the number. A row outside the table
// has no item and yields 0 like an unset one.
int PTZControlWidget::presetDwell(int row) const
{
    QTableWidgetItem *item = m_table->item(row, 1);
    return item && !item->text().isEmpty() ? item->data(kDwellRole).toInt() : 0;
}

// Sends the request without marking the row; the mark appears when onPresetSet is called. With no
// current row, -1 fails presetSettable and nothing is sent.
void PTZControlWidget::presetSite()
{
    const int row = m_table->currentRow();
    if (presetSettable(row))
        emit ptzPresetCtrlReq(row, PresetSet, m_interval->value());
}

// Unlike setting, calling is allowed for the function presets as well, so only a missing current
// row is refused. The time is sent as 0 because a call has no dwell.
void PTZControlWidget::presetCall()
{
    const int row = m_table->currentRow();
    if (row >= 0)
        emit ptzPresetCtrlReq(row, PresetCall, 0);
}

void PTZControlWidget::presetClear()
{
    // The row is tested first because item(-1, 1) would be null. An unset row returns before the
    // question is asked.
    const int row = m_table->currentRow();
    if (row < 0 || m_table->item(row, 1)->text().isEmpty())
        return;
    auto *box = new Widget_ConfirmBox(textById(Text::DeleteThisPreset));
    Dialog_Base dialog(box, textById(Text::Delete_58), nullptr, true, 0);
    // exec runs its own event loop until the dialog closes; the row was read beforehand, so the
    // request concerns the row the user was asked about. It is sent only on a result of 0.
    dialog.activateWindow();
    if (dialog.exec() == 0)
        emit ptzPresetCtrlReq(row, PresetClear, presetDwell(row));
}

// Does nothing for a row that is already marked: the stored dwell stays and presetRows gets no
// second entry. The dwell is taken from the interval box as it stands at this call.
void PTZControlWidget::onPresetSet(int row)
{
    if (row < 0 || row >= kPresetCount || !m_table->item(row, 1)->text().isEmpty())
        return;
    const int dwell = m_interval->value();
    m_table->item(row, 1)->setText(QStringLiteral("%1s").arg(dwell));
    m_table->item(row, 1)->setData(kDwellRole, dwell);
    m_table->item(row, 2)->setText(textById(Text::Set));
    presetRows.append(row);
    // Appending breaks the ascending order whenever a lower row is set later, and
    // clearMarkedPresets relies on that order: after rows 5 and 2 the list must read 2, 5.
    std::sort(presetRows.begin(), presetRows.end());
}

// Emptying the text is what makes the row count as unset; the role and presetRows are cleared with
// it so that the three stay in step. An unset row is left alone.
void PTZControlWidget::onPresetCleared(int row)
{
    if (row < 0 || row >= kPresetCount || m_table->item(row, 1)->text().isEmpty())
        return;
    m_table->item(row, 1)->setText(QString());
    m_table->item(row, 1)->setData(kDwellRole, QVariant());
    m_table->item(row, 2)->setText(QString());
    presetRows.removeAll(row);
}

void PTZControlWidget::clearMarkedPresets()
{
    // Iterates over a copy because a directly connected receiver may call onPresetCleared during
    // the emit, which removes entries from presetRows. The marks themselves are not removed here.
    const QVector<int> rows = presetRows;
    for (int row : rows)
        emit ptzPresetCtrlReq(row, PresetClear, presetDwell(row));
}

void PTZControlWidget::forgetMarkedPresets()
{
    // A copy is needed because onPresetCleared removes the row from presetRows on each pass.
    const QVector<int> rows = presetRows;
    for (int row : rows)
        onPresetCleared(row);
}

// Stores the slider's value through the pointer and tells whether it may be sent; on false the
// callers send no command.
bool PTZControlWidget::speedInRange(int *speed) const
{
    *speed = m_slider->value();
    return *speed >= 0 && *speed <= 100;
}

void PTZControlWidget::CurisePlay()
{
    int speed = 0;
    if (speedInRange(&speed))
        emit ptzCruiseCtrl(presetDwell(0), true, speed);
}

void PTZControlWidget::CuriseStop()
{
    int speed = 0;
    if (speedInRange(&speed))
        emit ptzCruiseCtrl(presetDwell(qMax(0, m_table->currentRow())), false, speed);
}

void PTZControlWidget::setCruiseRunning(bool running)
{
    m_play->setEnabled(!running);
    m_stop->setEnabled(running);
}

void PTZControlWidget::setCruiseIntervalRange(bool ipc)
{
    if (!ipc)
        return;
    m_interval->setMinimum(1);
    m_intervalRange->setText(QStringLiteral("(1~255)S"));
}

// Mode 0 disables the other controls, mode 1 only the TDN AF box, and other values enable
// everything. The AF mode box itself is not touched, so the user can leave mode 0 again.
void PTZControlWidget::applyAfMode(int afMode)
{
    if (afMode == 0) {
        setControlsDisabled(true);
    } else {
        // Must come before the TDN AF line, because it enables that box along with the rest.
        setControlsDisabled(false);
        if (afMode == 1)
            m_tdnAf->setEnabled(false);
    }
}

// Applies the gating first and then sends the state of all three boxes together, whichever one
// changed.
void PTZControlWidget::comboBoxSlot(int)
{
    const int a = m_afMode->currentIndex();
    applyAfMode(a);
    emit setPTZJsonData(a, m_powerMode->currentIndex(), m_tdnAf->currentIndex());
}

// Shows reported values without sending them back: with signals blocked, comboBoxSlot does not
// run, so applyAfMode has to be called by hand at the end. A missing or non-numeric field reads as
// 0, which for FocusMode disables the controls.
void PTZControlWidget::setLensParams(const QJsonObject &json)
{
    const int focus = json.value(QStringLiteral("FocusMode")).toInt();
    for (auto pair : {qMakePair(m_afMode, focus), qMakePair(m_powerMode, json.value("PowerMode").toInt()),
                      qMakePair(m_tdnAf, json.value("TDNAF").toInt())}) {
        // Restores the earlier blocking state instead of plain false, so a box that was already
        // blocked stays blocked.
        const bool blocked = pair.first->blockSignals(true);
        pair.first->setCurrentIndex(pair.second);
        pair.first->blockSignals(blocked);
    }
    applyAfMode(focus);
}

// Separate from setControlsDisabled, which leaves this box out.
void PTZControlWidget::setAfModeDisabled(bool disabled)
{
    m_afMode->setDisabled(disabled);
}

void PTZControlWidget::setControlsDisabled(bool disabled)
{
    // An event filter still sees mouse events of a disabled widget, so greying the lens buttons is
    // not enough; this flag makes eventFilter ignore them. It starts false, so the filter sends
    // nothing until the controls are first enabled.
    controlsActive = !disabled;
    QList<QWidget *> widgets{m_disc,       m_minus,   m_plus,      m_slider,
                             m_presetArea, m_restore, m_powerMode, m_tdnAf};
    for (QLabel *l : m_labels)
        widgets << l;
    for (QPushButton *b : m_lensButtons)
        widgets << b;
    // Disabling m_presetArea takes its buttons and table with it. Enabling it again does not
    // enable a child that was disabled on its own, so the play and stop buttons keep the state
    // given by setCruiseRunning.
    for (QWidget *w : widgets)
        w->setDisabled(disabled);
}

bool PTZControlWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!controlsActive)
        return QWidget::eventFilter(watched, event);
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (watched == m_slider && (release || event->type() == QEvent::MouseMove)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Maps the mouse position to the range in proportion to the width: at x = 30 on a slider
        // 118 wide, 30 / 118 * 100 is 25.4, cut to 25. qMax prevents a division by zero, and
        // setValue clamps positions outside the slider.
        const int value = m_slider->minimum() + int(double(mouse->pos().x()) / qMax(1, m_slider->width()) *
                                                    (m_slider->maximum() - m_slider->minimum()));
        if (value != m_slider->sliderPosition())
            m_slider->setValue(value);
    }
    // Gives null for the slider, so only the lens buttons pass the next test. The press state
    // becomes the flag: true starts the movement, false on release ends it.
    auto *button = qobject_cast<QPushButton *>(watched);
    if (button && m_lensButtons.contains(button) && (press || release)) {
        int speed = 0;
        if (speedInRange(&speed))
            emit ptzNormalCtrl(button->property("ptzCode").toInt(), press, speed);
    }
    // Passes the event on after the command is sent, so the button still draws itself pressed and
    // the slider still handles its own mouse input.
    return QWidget::eventFilter(watched, event);
}
