#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Edition-dependent looks of the dialog title bars and of the calendar's day cells. The texts are
// constants; the service locator keeps the process's instance, but the operations need no state.
class KXStyleSheet : public QObject {
public:
    explicit KXStyleSheet(QObject *parent = nullptr) : QObject(parent) {}

    // Key "SetStyle": the title bar's sheet by its kind; other keys or kinds leave it as it is.
    static void setTitleBarStyle(const QString &key, QWidget *titleBar);
    // Key "select_true": the day cell's sheet by style kind (an unknown kind clears the sheet).
    static void setButtonStyle(const QString &key, QWidget *button, int kind);

    // The texts themselves, a null string where nothing is to be set.
    static QString titleBarSheet(int kind);
    static QString dayCellSheet(int kind);
};
