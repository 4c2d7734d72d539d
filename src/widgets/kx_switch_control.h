/*
 * Declares a widget that holds one boolean, starting unchecked, and two picture paths, and
 * overrides mouse presses and painting; checkedChanged carries the new state and setChecked's
 * notify flag defaults to true.
 */
#pragma once

#include <QWidget>

// An on/off switch drawn from two pictures.
class KXSwitchControl : public QWidget {
    Q_OBJECT
public:
    explicit KXSwitchControl(QWidget *parent = nullptr);

    bool isChecked() const { return m_checked; }
    void setChecked(bool value, bool notify = true);
    void setImages(const QString &uncheckedPath, const QString &checkedPath);

signals:
    void checkedChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_checked = false;
    QString m_uncheckedPath;
    QString m_checkedPath;
};
