/*
 * Builds a lens control panel in code and turns mouse events and box changes into signals. Mouse
 * events on the sliders and step buttons pass through eventFilter to sliderReleased or
 * stepButtonEvent, which move the slider and emit NewptzNormalCtrl. A mode box runs comboBoxSlot,
 * where the bound record decides which signal carries the modes. In the other direction,
 * updateButtonStatus and applyAfocusInfo write the device's state into the controls without
 * sending it back. Both directions share the enabled state, which setControlsDisabled and
 * setModeRowsDisabled set.
 */
#include "liveview/page/preview_ptz.h"

#include "app/resource_path.h"
#include "device/kx_dev_param_wrap.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The form's own name of a widget whose object name the style sheet takes over.
constexpr char kFormName[] = "formName";

QPushButton *stepButton(const char *name, const char *icon, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // The name is also stored as a property because the constructor later replaces the object name
    // with the shared style name.
    b->setProperty(kFormName, QString::fromLatin1(name));
    b->setIcon(QIcon(pngResourcePath(QString::fromLatin1(icon))));
    b->setIconSize(QSize(24, 24));
    b->setMinimumHeight(24);
    return b;
}

QComboBox *stepBox(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // These are only the texts shown; commands carry the index of the chosen entry.
    box->addItems({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("20")});
    box->setMinimumHeight(24);
    return box;
}

// A pointSize of 0 keeps the font the label gets by default.
QLabel *label(const QString &text, const char *name, QWidget *parent, int pointSize = 0)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (pointSize > 0) {
        QFont f = l->font();
        f.setPointSize(pointSize);
        l->setFont(f);
    }
    return l;
}

}  // namespace

previewPTZ::previewPTZ(QWidget *parent, bool showModes) : QWidget(parent)
{
    // The form must exist first: everything below uses the widget pointers it fills.
    buildForm();
    // The step buttons have no clicked connection; press, move and release reach the panel through
    // this filter alone.
    for (QObject *o : std::initializer_list<QObject *>{m_zoomSlider, m_focusSlider, m_zoomMinus, m_zoomPlus,
                                                       m_focusMinus, m_focusPlus})
        o->installEventFilter(this);
    // The rows are hidden, not left out, so the other methods can use the mode boxes without
    // checking for null.
    for (QWidget *w : std::initializer_list<QWidget *>{m_afMode, m_powerMode, m_tdnAf})
        w->setVisible(showModes);
    for (QLabel *l : qAsConst(m_modeLabels))
        l->setVisible(showModes);
    // The index of an entry is what gets sent and what applyAfocusInfo sets, so the order of these
    // texts must not change. The code also relies on AF index 0 (OFF) and 1 (MANUAL).
    m_afMode->addItems({tr("OFF"), tr("MANUAL"), tr("AUTO"), tr("SEMI")});
    m_powerMode->addItems({tr("OFF"), tr("SAVE POSI"), tr("WIDE")});
    m_tdnAf->addItems({tr("OFF"), tr("ON")});
    m_afMode->setCurrentIndex(3);
    m_powerMode->setCurrentIndex(2);
    m_tdnAf->setCurrentIndex(1);
    // Connected only now, so that filling the boxes sends nothing.
    for (QComboBox *box : {m_afMode, m_powerMode, m_tdnAf})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &previewPTZ::comboBoxSlot);
    // A value change only refreshes the tooltip. That is why code can move a slider, as
    // updateButtonStatus does, without a command going out.
    connect(m_zoomSlider, &QSlider::valueChanged, this, &previewPTZ::on_m_HSZoStep_valueChanged);
    connect(m_focusSlider, &QSlider::valueChanged, this, &previewPTZ::on_m_HSFoStep_valueChanged);
    // These three commands go out once per click with the flag true; no matching false follows on
    // release.
    connect(m_autoFocus, &QPushButton::clicked, this, [this] { emit NewptzNormalCtrl(AutoFocus, true, 50); });
    connect(m_restore, &QPushButton::clicked, this, [this] { emit NewptzNormalCtrl(Restore, true, 50); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { emit NewptzNormalCtrl(Refresh, true, 50); });
    // This must come after buildForm, which gives each button its own name first. From here on the
    // seven buttons share one object name and only the formName property tells them apart.
    for (QPushButton *b :
         {m_zoomMinus, m_zoomPlus, m_focusMinus, m_focusPlus, m_autoFocus, m_restore, m_refresh})
        b->setObjectName(QStringLiteral("tablebtn"));
}

void previewPTZ::buildForm()
{
    setMinimumSize(240, 0);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    grid->addLayout(column, 0, 0);
    m_title = label(tr("PTZ Setting"), "m_LabPTZSetting", this, 12);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setSizeIncrement(0, 24);
    column->addWidget(m_title);
    // Zoom must be built before focus, because buildStepGroup takes its first call for zoom and
    // the next for focus.
    column->addWidget(buildStepGroup(tr("ZOOM"), "m_LabZOOM", "horizontalLayout_12", "m_CBxZoStepNum",
                                     "horizontalLayout_13", "m_pBtnZoStepRe", "m_HSZoStep",
                                     "m_pBtnZoStepAdd"));
    column->addWidget(buildStepGroup(tr("FOCUS"), "m_LabFOCUS", "horizontalLayout_14", "m_CBxFoStepNum",
                                     "horizontalLayout_15", "m_pBtnFoStepRe", "m_HSFoStep",
                                     "m_pBtnFoStepAdd"));
    column->addWidget(buildModeGrid());
    column->addWidget(buildCommandColumn());
    // The expanding spacer takes the spare height and keeps the groups at the top.
    column->addItem(new QSpacerItem(20, 396, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Builds one group of label, step box and slider between two buttons, and stores the widgets in
// the zoom or the focus members. While m_zoomStep is null the call is taken as the zoom one.
QWidget *previewPTZ::buildStepGroup(const QString &title, const char *labelName, const char *rowName,
                                    const char *boxName, const char *sliderRowName, const char *minusName,
                                    const char *sliderName, const char *plusName)
{
    auto *group = new QWidget(this);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label(title, labelName, group));
    auto *stepRow = new QHBoxLayout;
    stepRow->setObjectName(QString::fromLatin1(rowName));
    // The label name is picked by the same null test, so this line has to run before m_zoomStep is
    // filled below: the first call gives m_LabZoStep, the second m_LabFoStep.
    stepRow->addWidget(label(tr("Step"), m_zoomStep ? "m_LabFoStep" : "m_LabZoStep", group, 10));
    stepRow->addItem(new QSpacerItem(150, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QComboBox *box = stepBox(boxName, group);
    stepRow->addWidget(box);
    column->addLayout(stepRow);
    auto *sliderRow = new QHBoxLayout;
    sliderRow->setObjectName(QString::fromLatin1(sliderRowName));
    QPushButton *minus = stepButton(minusName, "preview/-Btn", group);
    auto *slider = new QSlider(Qt::Horizontal, group);
    slider->setObjectName(QString::fromLatin1(sliderName));
    // This range and middle value hold until bindParamRecord finds a range in the device's login
    // result.
    slider->setRange(0, 100);
    slider->setValue(50);
    QPushButton *plus = stepButton(plusName, "preview/+Btn", group);
    sliderRow->addWidget(minus);
    sliderRow->addWidget(slider);
    sliderRow->addWidget(plus);
    if (!m_zoomStep) {
        m_zoomStep = box;
        m_zoomSlider = slider;
        m_zoomMinus = minus;
        m_zoomPlus = plus;
    } else {
        sliderRow->setSpacing(6);
        m_focusStep = box;
        m_focusSlider = slider;
        m_focusMinus = minus;
        m_focusPlus = plus;
    }
    column->addLayout(sliderRow);
    return group;
}

QWidget *previewPTZ::buildModeGrid()
{
    auto *holder = new QWidget(this);
    auto *grid = new QGridLayout(holder);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    const char *labelNames[] = {"label_4", "label_5", "label_6"};
    const QString texts[] = {tr("AF Mode"), tr("Power Mode"), tr("TDN AF")};
    const char *boxNames[] = {"m_comboBoxAFMode", "m_comboBoxPowerMode", "m_comboBoxTDNAF"};
    // The row number ties label, text, box name and member together, so the four arrays must keep
    // the same order.
    QComboBox **boxes[] = {&m_afMode, &m_powerMode, &m_tdnAf};
    for (int row = 0; row < 3; ++row) {
        QLabel *l = label(texts[row], labelNames[row], holder);
        // The labels are kept so that they can be hidden and disabled along with their boxes.
        m_modeLabels << l;
        *boxes[row] = new QComboBox(holder);
        (*boxes[row])->setObjectName(QString::fromLatin1(boxNames[row]));
        grid->addWidget(l, row, 0);
        grid->addWidget(*boxes[row], row, 1);
    }
    return holder;
}

QWidget *previewPTZ::buildCommandColumn()
{
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto make = [holder](const QString &text, const char *name) {
        auto *b = new QPushButton(text, holder);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty(kFormName, QString::fromLatin1(name));
        b->setMinimumSize(101, 32);
        return b;
    };
    m_autoFocus = make(tr("AutoFocus"), "m_pBtnAutoFocus");
    m_restore = make(tr("Restore"), "m_pBtnRestore");
    m_restore->setMaximumHeight(32);
    m_refresh = make(tr("Refresh"), "m_pBtnRefresh");
    column->addWidget(m_autoFocus);
    column->addWidget(m_restore);
    column->addWidget(m_refresh);
    // Equal expanding spacers on both sides keep the buttons centred.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(column);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return holder;
}

// Null is allowed and just unbinds: the sliders keep their last ranges, and mode changes are no
// longer sent.
void previewPTZ::bindParamRecord(KXDevParamWrap *record)
{
    // Without this the former device's status would go on moving the controls. If that record was
    // already deleted, the QPointer is null and Qt has dropped the connection itself.
    if (m_record)
        disconnect(m_record, &KXDevParamWrap::updatePTZIpcStat, this, &previewPTZ::updateButtonStatus);
    m_record = record;
    if (!record)
        return;
    connect(record, &KXDevParamWrap::updatePTZIpcStat, this, &previewPTZ::updateButtonStatus);
    // A missing object or key reads as 0, so a device without these entries yields 0 and 0, which
    // fails the max > min tests below.
    const QJsonObject lens = record->loginResult().value(QStringLiteral("autoFocus")).toObject();
    // A device that reports no range keeps the sliders' own.
    const int zoomMin = lens.value(QStringLiteral("mixZoomPosition")).toInt();
    const int zoomMax = lens.value(QStringLiteral("maxZoomPosition")).toInt();
    const int focusMin = lens.value(QStringLiteral("mixFocusPosition")).toInt();
    const int focusMax = lens.value(QStringLiteral("maxFocusPosition")).toInt();
    if (zoomMax > zoomMin)
        m_zoomSlider->setRange(zoomMin, zoomMax);
    // Setting a range also pulls the present value into it: a slider at 50 given the range 100 to
    // 2000 moves to 100.
    if (focusMax > focusMin)
        m_focusSlider->setRange(focusMin, focusMax);
}

// Watches the sliders and step buttons before they handle the event themselves. Each path ends in
// the base class, which does not swallow the event, so pressing and dragging still look and work
// as usual.
bool previewPTZ::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto *slider = qobject_cast<QSlider *>(watched);
    if (slider && !slider->isEnabled())
        return QWidget::eventFilter(watched, event);
    // The flag is true for press and move and false for release, and it goes out with a step
    // button's command.
    const bool flag = type != QEvent::MouseButtonRelease;
    if (slider) {
        // A slider sends nothing while it is dragged; only the release yields a position.
        if (!flag)
            sliderReleased(slider, static_cast<QMouseEvent *>(event)->pos().x());
    } else {
        stepButtonEvent(watched, flag);
    }
    return QWidget::eventFilter(watched, event);
}

void previewPTZ::stepButtonEvent(QObject *button, bool flag)
{
    // Whatever is not a zoom button counts as a focus button, so only the four step buttons may be
    // passed in.
    const bool zoom = button == m_zoomMinus || button == m_zoomPlus;
    const bool up = button == m_zoomPlus || button == m_focusPlus;
    // The step is the box's index (0, 1 or 2), not the number it shows.
    const int step = (zoom ? m_zoomStep : m_focusStep)->currentIndex();
    QSlider *slider = zoom ? m_zoomSlider : m_focusSlider;
    // With index 1 chosen and the slider at 50, a press on zoom minus moves it to 49 and emits
    // ZoomOut, true, 1. Index 0 leaves the slider in place but still sends the command.
    setSliderValue(slider, slider->value() + (up ? step : -step));
    const int code = zoom ? (up ? ZoomIn : ZoomOut) : (up ? FocusFar : FocusNear);
    emit NewptzNormalCtrl(code, flag, step);
}

// Maps the pointer's x linearly onto the slider's range and cuts off the fraction: x 50 on a
// slider 200 wide with range 0 to 100 gives 25.
void previewPTZ::sliderReleased(QSlider *slider, int x)
{
    // At least 1, so that the division below never meets a width of zero.
    const int width = qMax(1, slider->width());
    const int position =
        slider->minimum() + int(double(x) / double(width) * double(slider->maximum() - slider->minimum()));
    if (position != slider->value())
        setSliderValue(slider, position);
    // The command goes out even when the slider already stood there. The third argument holds the
    // position here, not a step.
    emit NewptzNormalCtrl(slider == m_zoomSlider ? ZoomPosition : FocusPosition, false, position);
}

void previewPTZ::setSliderValue(QSlider *slider, int value)
{
    slider->setValue(value);
    // The value is read back because the slider clamps it: 120 in a range of 0 to 100 shows as
    // 100.
    slider->setToolTip(QString::number(slider->value()));
}

// Keeps the tooltip right for moves that bypass setSliderValue, such as dragging or a status
// report.
void previewPTZ::on_m_HSZoStep_valueChanged(int value)
{
    m_zoomSlider->setToolTip(QString::number(value));
}

void previewPTZ::on_m_HSFoStep_valueChanged(int value)
{
    m_focusSlider->setToolTip(QString::number(value));
}

// Takes over the lens state the record reports. A key that is missing reads as 0, so the matching
// control goes to 0 or as near as its range allows.
void previewPTZ::updateButtonStatus(const QJsonObject &AutoFocus)
{
    const int zoom = AutoFocus.value(QStringLiteral("curZoomValue")).toInt();
    const int focus = AutoFocus.value(QStringLiteral("curFocusValue")).toInt();
    const int running = AutoFocus.value(QStringLiteral("autoFocusState")).toInt();
    const int zoomStep = AutoFocus.value(QStringLiteral("zoomStep")).toInt();
    const int focusStep = AutoFocus.value(QStringLiteral("focusStep")).toInt();
    // While auto focus runs, the AF box is locked along with the rest; any other state frees it
    // again.
    if (running == 1)
        setControlsDisabled(true, false);
    else
        setControlsDisabled(false, true);
    m_zoomSlider->setValue(zoom);
    m_focusSlider->setValue(focus);
    // The step fields are box indexes, not the numbers shown: 2 selects "20".
    m_zoomStep->setCurrentIndex(zoomStep);
    m_focusStep->setCurrentIndex(focusStep);
    qDebug() << "curZoomValue: " << zoom << "  curFocusValue:" << focus << "  autoFocusState:" << running
             << " curzoomStep: " << zoomStep << " curFocusStep:" << focusStep;
}

// One slot serves the three boxes, so the index passed in is ignored and all three are read; each
// change sends the complete set.
void previewPTZ::comboBoxSlot(int)
{
    const int af = m_afMode->currentIndex();
    const int power = m_powerMode->currentIndex();
    const int tdn = m_tdnAf->currentIndex();
    // AF OFF disables the controls but leaves the AF box usable, as it is the way back out of that
    // state.
    setControlsDisabled(af == 0, true);
    // Without a record the controls still follow the choice, but nothing is sent, since the kind
    // of device decides the signal.
    if (!m_record)
        return;
    if (m_record->isIPC()) {
        // Switching AF to MANUAL from the starting choices gives AFMode 1, PowerMode 2 and
        // TDNAFSwitch 1.
        const QJsonObject modes{{"AFMode", af}, {"PowerMode", power}, {"TDNAFSwitch", tdn}};
        emit setPTZconSig(QString::fromUtf8(QJsonDocument(modes).toJson(QJsonDocument::Indented)));
    } else {
        emit setPTZJsonData(af, power, tdn);
    }
}

void previewPTZ::setControlsDisabled(bool disabled, bool afBoxEnabled)
{
    // The AF box is missing from this list because it follows afBoxEnabled alone.
    for (QWidget *w : std::initializer_list<QWidget *>{m_zoomSlider, m_focusSlider, m_zoomMinus, m_zoomPlus,
                                                       m_focusMinus, m_focusPlus, m_zoomStep, m_focusStep,
                                                       m_autoFocus, m_restore, m_refresh})
        w->setDisabled(disabled);
    setModeRowsDisabled(disabled);
    m_afMode->setDisabled(!afBoxEnabled);
}

// Reads the current AF index, so a caller that changes the AF mode must set the box before
// calling. The AF box itself is not touched.
void previewPTZ::setModeRowsDisabled(bool disabled)
{
    for (QLabel *l : qAsConst(m_modeLabels))
        l->setDisabled(disabled);
    m_powerMode->setDisabled(disabled);
    // Manual focus has no day/night refocus: the box works the other way round then.
    m_tdnAf->setDisabled(m_afMode->currentIndex() == 1 ? !disabled : disabled);
}

// Holds only until the next setControlsDisabled, which sets the AF box anew.
void previewPTZ::setAfModeDisabled(bool disabled)
{
    m_afMode->setDisabled(disabled);
}

void previewPTZ::applyAfocusInfo(const QJsonObject &modes)
{
    // The record tells which key names the object uses, so bindParamRecord must come first;
    // without a record the modes are dropped.
    if (!m_record)
        return;
    const bool ipc = m_record->isIPC();
    const int af = modes.value(ipc ? QStringLiteral("AFMode") : QStringLiteral("FocusMode")).toInt();
    const int power = modes.value(QStringLiteral("PowerMode")).toInt();
    const int tdn = modes.value(ipc ? QStringLiteral("TDNAFSwitch") : QStringLiteral("TDNAF")).toInt();
    for (auto pair : {qMakePair(m_afMode, af), qMakePair(m_powerMode, power), qMakePair(m_tdnAf, tdn)}) {
        // Blocking keeps comboBoxSlot from sending the device's own modes back to it. The former
        // blocking state is put back afterwards, not simply cleared.
        const bool blocked = pair.first->blockSignals(true);
        pair.first->setCurrentIndex(pair.second);
        pair.first->blockSignals(blocked);
    }
    // The blocked signals also skipped comboBoxSlot's enabling, so the mode rows are set here,
    // after the AF box has its new index.
    setModeRowsDisabled(af == 0);
}
