/*
 * Shows the clock, the date and the processor load, and a panel with session details while the
 * pointer is over the widget. A one-second timer drives both refreshes: one rewrites the labels,
 * the other samples /proc/stat, compares it with the sample kept from before and repaints the bar.
 * The panel's texts are gathered afresh at each pointer entry, from the current user or, in a
 * device login, from a record shared by the whole process that setLoginDevice fills.
 */
#include "widgets/widget_cpu.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "base/device_kind.h"
#include "database/kx_user.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace {

struct LoginDevice {
    QString name;
    int type = -1;
    QString loginTime;
};

// One record for the whole process, made on first use, so the login can fill it before a
// Widget_Cpu exists. No lock guards its fields: set and read it on the same thread.
LoginDevice &loginDevice()
{
    static LoginDevice d;
    return d;
}

}  // namespace

// Reads the aggregate line only: the exact match on "cpu" passes over "cpu0" and its like. For
// "cpu 100 0 50 800 50 0 0 0" it gives idle 850, user 100 and kernel 50 + 850 = 900, so kernel
// plus user is the full 1000. On false, out is left untouched.
bool CpuTimes::parse(const QByteArray &procStat, CpuTimes *out)
{
    for (const QByteArray &line : procStat.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // The name and the first four counters must be there, since the fourth is idle; later
        // columns that are absent count as 0.
        if (f.isEmpty() || f.at(0) != "cpu" || f.size() < 5)
            continue;
        quint64 v[8] = {};
        // Columns after the eighth are guest times, which Linux already includes in user and nice;
        // adding them would count them twice.
        for (int i = 1; i < f.size() && i <= 8; ++i) {
            bool ok = false;
            v[i - 1] = f.at(i).toULongLong(&ok);
            if (!ok)
                return false;
        }
        // user nice system idle iowait irq softirq steal
        out->idle = v[3] + v[4];
        out->user = v[0] + v[1];
        out->kernel = v[2] + v[5] + v[6] + v[7] + out->idle;
        return true;
    }
    return false;
}

// Gives all zeros when the file cannot be opened or parsed, which loadBetween then refuses against
// an earlier good sample. 4096 bytes are enough because the aggregate line comes first in
// /proc/stat.
CpuTimes CpuTimes::sample()
{
    CpuTimes t;
    QFile file(QStringLiteral("/proc/stat"));
    if (file.open(QIODevice::ReadOnly))
        parse(file.read(4096), &t);
    return t;
}

myProgressBar1::myProgressBar1(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("myProgressBar1"));
}

void myProgressBar1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 183, 250));
    p.drawRoundedRect(QRectF(0, 0, width(), height()), 0, 0);
    const QColor share(255, 210, 55);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, share);
    gradient.setColorAt(0.5, share);
    gradient.setColorAt(1, share);
    p.setBrush(gradient);
    // An empty range would divide by zero, so the share is then left out. With the default range
    // of 0 to 100, a width of 70 and a value of 50 fill 35 pixels.
    const double span = maximum - minimum;
    if (span > 0)
        p.drawRoundedRect(QRectF(0, 0, width() / span * value, height()), 0, 0);
    p.setPen(QPen(Qt::black, 0));
    // Below 10 pixels the step is 0 and the loop would never reach its end, hence the guard. The
    // line is drawn before the test, so the last tick falls on or past the right edge: width 75
    // gives step 7 and ticks from 7 to 77.
    const int step = width() / 10;
    if (step > 0) {
        for (int x = step;; x += step) {
            p.drawLine(x, 0, x, height());
            if (x >= width())
                break;
        }
    }
    p.restore();
}

KxCpuToolTip::KxCpuToolTip(QWidget *parent) : QFrame(parent, Qt::ToolTip)
{
    // A window of its own takes the tool-tip palette's ground: its own ground and text colours keep it
    // readable under any skin.
    setObjectName(QStringLiteral("cpuToolTip"));
    setStyleSheet(
        QStringLiteral("QFrame#cpuToolTip { background-color: #2b2f33; border: 1px solid #5a6066; }"
                       "QLabel { color: #eeeeee; background: transparent; }"));
    auto *form = new QFormLayout(this);
    form->setSpacing(5);
    form->setContentsMargins(5, 5, 5, 5);
    m_firstCaption = new QLabel(this);
    m_firstCaption->setObjectName(QStringLiteral("firstCaption"));
    m_firstValue = new QLabel(this);
    m_firstValue->setObjectName(QStringLiteral("firstValue"));
    m_secondCaption = new QLabel(this);
    m_secondCaption->setObjectName(QStringLiteral("secondCaption"));
    m_secondValue = new QLabel(this);
    m_secondValue->setObjectName(QStringLiteral("secondValue"));
    m_timeValue = new QLabel(this);
    m_timeValue->setObjectName(QStringLiteral("time"));
    auto *timeCaption = new QLabel(textById(Text::LoginTime), this);
    timeCaption->setStyleSheet(QStringLiteral("font-size:11px;"));
    m_timeValue->setStyleSheet(QStringLiteral("font-size:11px;"));
    form->addRow(m_firstCaption, m_firstValue);
    form->addRow(m_secondCaption, m_secondValue);
    form->addRow(timeCaption, m_timeValue);
    m_secondCaption->hide();
    m_secondValue->hide();
}

void KxCpuToolTip::setRows(const QString &firstCaption, const QString &firstValue,
                           const QString &secondCaption, const QString &secondValue, const QString &time)
{
    m_firstCaption->setText(firstCaption);
    m_firstValue->setText(firstValue);
    m_secondCaption->setText(secondCaption);
    m_secondValue->setText(secondValue);
    m_timeValue->setText(time);
}

Widget_Cpu::Widget_Cpu(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_Cpu"));
    resize(220, 38);
    setMinimumSize(220, 38);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(4);
    outer->setContentsMargins(0, 3, 3, 3);
    auto *inner = new QHBoxLayout;
    inner->setObjectName(QStringLiteral("horizontalLayout"));
    inner->setSpacing(5);
    outer->addLayout(inner);
    const QFont font(QStringLiteral("Arial"), 10, QFont::Normal);
    m_pLbTime = new QLabel(this);
    m_pLbTime->setObjectName(QStringLiteral("m_pLbTime"));
    m_pLbTime->setMinimumSize(50, 17);
    m_pLbTime->setFont(font);
    m_pLbTime->setAlignment(Qt::AlignCenter);
    m_pLbDate = new QLabel(this);
    m_pLbDate->setObjectName(QStringLiteral("m_pLbDate"));
    m_pLbDate->setFont(font);
    // Wide enough for the whole date in the font the desktop gives.
    m_pLbDate->setFixedSize(
        qMax(76, m_pLbDate->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 4), 17);
    m_pLbDate->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_pLbTime);
    inner->addWidget(m_pLbDate);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Cpu_label"));
    m_caption->setFont(font);
    outer->addWidget(m_caption);
    outer->addSpacing(3);
    m_bar = new myProgressBar1(this);
    // The fixed policy holds the bar at its size hint of 70 by 8.
    m_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    outer->addWidget(m_bar);
    // Fills the labels at once; otherwise they would stay blank until the first tick.
    xytimerUpDate();
    m_toolTip = new KxCpuToolTip(this);
    // The baseline for the first tick: a load figure needs two samples, so the bar stays at 0 for
    // the first second.
    m_previous = CpuTimes::sample();
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &Widget_Cpu::xytimerUpDate);
    connect(m_timer, &QTimer::timeout, this, &Widget_Cpu::cpuUpDate);
    m_timer->start();
    m_caption->setText(textById(Text::CPU));
}

void Widget_Cpu::xytimerUpDate()
{
    // Both labels come from one reading of the clock, so time and date agree even at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    m_pLbTime->setText(now.toString(QStringLiteral("hh:mm:ss")));
    m_pLbDate->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
}

bool Widget_Cpu::loadBetween(const CpuTimes &previous, const CpuTimes &current, quint64 *load)
{
    // A failed read (all zero) or counters that went backwards give no figure.
    if (current.idle < previous.idle || current.kernel < previous.kernel || current.user < previous.user)
        return false;
    const quint64 idle = current.idle - previous.idle;
    const quint64 kernel = current.kernel - previous.kernel;
    const quint64 user = current.user - previous.user;
    // No counter moved between the samples; going on would divide by zero.
    if (kernel == 0 && user == 0)
        return false;
    // With differences of idle 60, kernel 80 and user 20 the total is 100 and the load (100 - 60)
    // * 100 / 100 = 40. The integer division rounds down.
    const quint64 total = kernel + user;
    // Kernel time includes idle time; a damaged sample must still not give a figure above 100.
    *load = idle > total ? 0 : (total - idle) * 100 / total;
    return true;
}

void Widget_Cpu::cpuUpDate()
{
    const CpuTimes current = CpuTimes::sample();
    quint64 load = 0;
    // The old baseline and the last figure stay in place, so after a failed read the next good
    // sample is measured over the longer gap.
    if (!loadBetween(m_previous, current, &load))
        return;
    m_previous = current;
    m_load = load;
    // The bar's value is a plain field that triggers no repaint, so update() has to follow.
    m_bar->value = double(load);
    m_bar->update();
}

bool Widget_Cpu::isToolTipShown() const
{
    return !m_toolTip->isHidden();
}

// Takes effect at the next pointer entry; a panel already on screen keeps its old rows.
void Widget_Cpu::setLoginDevice(const QString &nameOrAddress, int deviceType, const QString &loginTime)
{
    loginDevice() = {nameOrAddress, deviceType, loginTime};
}

QString Widget_Cpu::deviceKindName(int deviceType)
{
    switch (DeviceType(deviceType)) {
        case DeviceType::Dvr:
            return QStringLiteral("DVR");
        case DeviceType::Mvr:
            return QStringLiteral("MVR");
        case DeviceType::Intel:
            return QStringLiteral("INTEL");
        case DeviceType::Nvr:
            return QStringLiteral("NVR");
        case DeviceType::Ipc:
            return QStringLiteral("IPC");
        case DeviceType::HybridDvr:
            return QStringLiteral("HDVR");
        default:
            return QStringLiteral("Unknow");
    }
}

void Widget_Cpu::fillToolTip()
{
    // In a device login the rows name the device; otherwise they name the current user.
    if (deviceLoginMode() != 0) {
        const LoginDevice &d = loginDevice();
        m_toolTip->setRows(textById(Text::DeviceAddress) + QStringLiteral(":"), d.name,
                           textById(Text::DeviceType), deviceKindName(d.type), d.loginTime);
        return;
    }
    // There may be no current user: the name and time are then empty, and type -1 selects the
    // unknown kind.
    const KXUser *user = Model_ServiceLocator::currentUser();
    const int type = user ? user->Type : -1;
    m_toolTip->setRows(textById(Text::UserName) + QStringLiteral(":"), user ? user->Name : QString(),
                       textById(Text::UserType),
                       textById(type == 0   ? Text::Administrator
                                : type == 1 ? Text::OrdinaryUser
                                            : Text::Unknown),
                       user ? user->LastLoginTime : QString());
}

void Widget_Cpu::enterEvent(QEvent *event)
{
    // The texts go in first, because the size hint used for the panel's height depends on them.
    fillToolTip();
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    // The panel hangs below the widget, overlapping it by 5 pixels: for a 220 by 38 widget at
    // (100, 50) it starts at (95, 83) and is 225 wide.
    m_toolTip->setGeometry(corner.x() - 5, corner.y() + height() - 5, width() + 5,
                           m_toolTip->sizeHint().height());
    m_toolTip->show();
    QFrame::enterEvent(event);
}

void Widget_Cpu::leaveEvent(QEvent *event)
{
    m_toolTip->hide();
    QFrame::leaveEvent(event);
}
