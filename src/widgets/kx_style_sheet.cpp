#include "kx_style_sheet.h"

#include "widgets/dialog_title_bar.h"

#include <QWidget>

QString KXStyleSheet::titleBarSheet(int kind)
{
    switch (kind) {
        case 0:
            return QStringLiteral("background: rgb(15,76,178);color: white;");
        case 1:
            return QStringLiteral("background: rgb(228, 51, 51);font-size:20px;color: white;");
        case 2:
            return QStringLiteral("background: rgb(15,76,178);color: white;");
        case 3:
            return QStringLiteral("background: rgb(228, 51, 51);color: white;");
        default:
            return QString();
    }
}

QString KXStyleSheet::dayCellSheet(int kind)
{
    switch (kind) {
        case 0:
            return QStringLiteral(
                "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
                "QPushButton:hover{background-color: rgb(172, 203, 219);}"
                "QPushButton:disabled{color:rgb(129,120,137)}");
        case 1:
            return QStringLiteral(
                "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}"
                "QPushButton:hover{background-color: rgb(172, 203, 219);}"
                "QPushButton:disabled{color:rgb(129,120,137)}");
        case 2:
            return QStringLiteral(
                "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: "
                "rgb(59,146,201);"
                "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}");
        case 3:
            return QStringLiteral(
                "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(129,120,137);}"
                "QPushButton:disabled{color:rgb(129,120,137)}");
        default:
            return QString(QLatin1String(""));
    }
}

void KXStyleSheet::setTitleBarStyle(const QString &key, QWidget *titleBar)
{
    if (!titleBar || key != QLatin1String("SetStyle"))
        return;
    auto *bar = qobject_cast<Dialog_TitleBar *>(titleBar);
    if (!bar)
        return;
    const QString sheet = titleBarSheet(bar->titleType());
    if (!sheet.isNull())
        bar->setStyleSheet(sheet);
}

void KXStyleSheet::setButtonStyle(const QString &key, QWidget *button, int kind)
{
    if (!button || key != QLatin1String("select_true"))
        return;
    button->setStyleSheet(dayCellSheet(kind));
}
