#pragma once

#include <QWidget>

// Three coloured segments that rate a password while it is typed: none, weak, medium or strong.
class Widget_CipherStrength : public QWidget {
    Q_OBJECT
public:
    enum Level { None = 0, Weak = 1, Medium = 2, Strong = 3 };

    explicit Widget_CipherStrength(QWidget *parent = nullptr);

    static Level rate(const QString &text);
    Level level() const { return m_level; }
    QWidget *segment(int i) const { return m_segments[i]; }

public slots:
    void onPasswordEditTextChange(QString text);

private:
    QWidget *m_segments[3];
    Level m_level = None;
};
