#pragma once

#include <QDateTime>
#include <QFrame>
#include <QString>

class QFormLayout;
class QLabel;
class QTimer;

// The machine's processor times as /proc/stat counts them, folded into the three figures the load
// is computed from: idle, kernel (idle included) and user time.
struct CpuTimes {
    quint64 idle = 0;
    quint64 kernel = 0;
    quint64 user = 0;

    // The "cpu" line of /proc/stat ("cpu user nice system idle iowait irq softirq steal ..."); false
    // when the text holds no readable line.
    static bool parse(const QByteArray &procStat, CpuTimes *out);
    static CpuTimes sample();
};

// The load bar: a blue background, a yellow share and a tick every tenth.
class myProgressBar1 : public QFrame {
public:
    explicit myProgressBar1(QWidget *parent = nullptr);
    double minimum = 0;
    double maximum = 100;
    double value = 0;
    QSize sizeHint() const override { return QSize(70, 8); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The panel shown while the pointer rests on the clock: who is logged in, and since when.
class KxCpuToolTip : public QFrame {
public:
    explicit KxCpuToolTip(QWidget *parent = nullptr);
    // The rows shown: who (caption and value), his kind (caption and value) and the login time.
    void setRows(const QString &firstCaption, const QString &firstValue, const QString &secondCaption,
                 const QString &secondValue, const QString &time);

private:
    QLabel *m_firstCaption;
    QLabel *m_secondCaption;
    QLabel *m_firstValue;
    QLabel *m_secondValue;
    QLabel *m_timeValue;
};

// The main window's clock, date and processor-load panel, refreshed every second.
class Widget_Cpu : public QFrame {
    Q_OBJECT
public:
    explicit Widget_Cpu(QWidget *parent = nullptr);

    bool isToolTipShown() const;
    quint64 load() const { return m_load; }
    QLabel *timeLabel() const { return m_pLbTime; }
    QLabel *dateLabel() const { return m_pLbDate; }
    myProgressBar1 *bar() const { return m_bar; }
    KxCpuToolTip *toolTipPanel() const { return m_toolTip; }

    // The load in percent between two samples; false when no processor time passed.
    static bool loadBetween(const CpuTimes &previous, const CpuTimes &current, quint64 *load);
    // The device of a device-login session, as the tool tip names it; set by the login.
    static void setLoginDevice(const QString &nameOrAddress, int deviceType, const QString &loginTime);
    static QString deviceKindName(int deviceType);

public slots:
    void xytimerUpDate();
    void cpuUpDate();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fillToolTip();

    QLabel *m_pLbTime;
    QLabel *m_pLbDate;
    QLabel *m_caption;
    myProgressBar1 *m_bar;
    KxCpuToolTip *m_toolTip;
    QTimer *m_timer;
    quint64 m_load = 0;
    CpuTimes m_previous;
};
