#pragma once

#include <QFontMetrics>
#include <QStringList>

#include <QColor>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

class KXEmapObject;
class KXEditEmapWidget;
class alarm_modelitem;

// One alarm icon of a map object. While its timer runs it shows its alarm type's icon and a blank
// picture in turn, 500 ms each.
class KXLabelForAlarm : public QLabel {
    Q_OBJECT
public:
    explicit KXLabelForAlarm(QWidget *parent = nullptr);

    void setBlinking(bool on);
    bool isBlinking() const { return m_timer.isActive(); }
    int alarmType = -1;
    // The icon of an alarm type, "" for a type without one.
    static QString alarmIconPath(int type);
    QString alarmIconPath() const { return alarmIconPath(alarmType); }

private:
    void blink();

    QTimer m_timer;
};

// An object on a map (a camera or a hot region): its icon, its label and a column of alarm icons.
// It draws and keeps its display state; the canvas selects, moves and edits it.
class Widget_emap_Object : public QWidget {
    Q_OBJECT
public:
    Widget_emap_Object(KXEmapObject *record, KXEditEmapWidget *canvas);
    ~Widget_emap_Object() override;

    KXEmapObject *record() const { return m_record; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &colour);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &colour);
    void setPicType(int type);
    void refreshToolTip();

    void showAlarm(const alarm_modelitem *alarm);
    void hideAlarmLabels();
    void clearAlarms();
    // The label that shows an alarm type, or null for a type without one.
    KXLabelForAlarm *alarmLabel(int type) const;
    QWidget *iconArea() const { return m_iconArea; }
    // The name's lines as drawn under the object: the whole name, wrapped on at most two lines of
    // the given width (only a name longer than that is shortened at the end of the second line).
    static QStringList nameLines(const QString &name, const QFontMetrics &metrics, int width);
    QStringList shownLines() const;
    // Where the name is drawn, in the widget.
    QRect nameRect() const;
    static constexpr int kWidth = 130;
    static constexpr int kNameTop = 78;

signals:
    void eMapObjectPress();
    void eMapObjectDBPress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintIconArea();
    void fitHeight();
    QList<KXLabelForAlarm *> labels() const;

    bool m_selected = false;
    KXEmapObject *m_record;
    KXEditEmapWidget *m_canvas;
    QWidget *m_iconArea;
    KXLabelForAlarm *m_motion;
    KXLabelForAlarm *m_inputIO;
    KXLabelForAlarm *m_covered;
    KXLabelForAlarm *m_PIR;
    KXLabelForAlarm *m_intelligent;
    QString m_name;
    QColor m_textColor;
    QColor m_backgroundColor;
};
