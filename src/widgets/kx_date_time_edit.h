#pragma once

#include <QDateTime>
#include <QDateTimeEdit>
#include <QFrame>

class KxCalendar;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimeEdit;

// The date-time editor's popup: month calendar, the 48 half-hours of a day and a time field.
class KxDateTimeEditPopup : public QFrame {
    Q_OBJECT
public:
    explicit KxDateTimeEditPopup(QWidget *parent = nullptr);

    void setDateOnly(bool dateOnly);
    QDateTime hiddenAt() const { return m_hiddenAt; }

    KxCalendar *calendar() const { return m_calendar; }
    QListWidget *hourList() const { return m_hours; }
    QTimeEdit *timeField() const { return m_time; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *titleLabel() const { return m_title; }
    QFrame *timeFrame() const { return m_frame; }

    // Size of popup and frame for a screen: enlarged only on screens whose height is a multiple
    // of 1080 above 1080.
    static QSize scaledSize(const QSize &size, const QSize &screen);
    static int scaledFrameHeight(int frameHeight, const QSize &screen);

signals:
    void currentDateTimeChanged(QDateTime datetime);

public slots:
    void currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void yesResponse();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QDateTime m_hiddenAt;
    bool m_dateOnly = false;
    KxCalendar *m_calendar;
    QLabel *m_title;
    QListWidget *m_hours;
    QTimeEdit *m_time;
    QFrame *m_frame;
    QPushButton *m_ok;
};

// A date-time field whose right end opens the calendar popup.
class KxDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit KxDateTimeEdit(QWidget *parent = nullptr);
    ~KxDateTimeEdit() override;

    void setDateOnly(bool dateOnly);
    KxDateTimeEditPopup *popup() const { return m_popup; }

    // Where the popup opens for an editor at globalTopLeft of that size on a screen of that size.
    static QPoint popupPosition(const QPoint &globalTopLeft, const QSize &editorSize, const QSize &screen);

signals:
    void dateChangeEvent(QDateTime endTime);

public slots:
    void currentDateTimeChanged(QDateTime datetime);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_dateOnly = false;
    KxDateTimeEditPopup *m_popup;
};
