#include "kx_style_sheet.h"

#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "widgets/dialog_title_bar.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QTextStream>
#include <QWidget>

namespace {

// The colours one edition changes; null keeps the default.
struct EditionLook {
    EditionFlag flag;
    const char *title;      // title-bar background of kinds 0 and 2
    const char *alert;      // title-bar background of kinds 1 and 3
    const char *titleText;  // title-bar text
    const char *hover;      // hover background of the day cells of kinds 0 and 1
    const char *selected;   // background of the selected day
    const char *dayText;    // text of the weekdays
    QRgb mark;              // calendar mark
};

// Contrast of the default colours with their texts. The title bar's blue, rgb(15,76,178), carries its
// white title at 7.8:1 (black would read at 2.7:1). The selected day's lighter blue, rgb(36,113,163),
// carries its white digits at 5.3:1, also while the calendar takes no clicks (black digits would read
// at 4.0:1 on it, and not at all on the editions' darker grounds). The alert red, rgb(196,38,38),
// carries its white title at 5.7:1.
const EditionLook kDefaultLook = {
    EditionFlag::Count, "rgb(15,76,178)", "rgb(196, 38, 38)", "white", "rgb(172, 203, 219)",
    "rgb(36,113,163)",  "black",          qRgb(255, 85, 0)};

// In this order the first flag that is set wins.
const EditionLook kEditionLooks[] = {
    {EditionFlag::GreenSchemeA, "rgb(0, 180, 80)", nullptr, nullptr, "rgb(178, 230, 200)", "rgb(0, 180, 80)",
     nullptr, qRgb(0, 180, 80)},
    {EditionFlag::GreenSchemeB, "rgb(0, 180, 80)", nullptr, nullptr, "rgb(178, 230, 200)", "rgb(0, 180, 80)",
     nullptr, qRgb(0, 180, 80)},
    {EditionFlag::WhiteText, "rgb(22, 39, 47)", nullptr, "rgb(245, 247, 248)", "rgb(190, 204, 212)",
     "rgb(22, 39, 47)", nullptr, qRgb(22, 39, 47)},
    {EditionFlag::OrangeFrame, "rgb(255, 109, 0)", nullptr, nullptr, "rgb(255, 214, 181)", "rgb(255, 109, 0)",
     nullptr, qRgb(255, 109, 0)},
    {EditionFlag::DarkRed, "rgb(139, 0, 0)", "rgb(90, 0, 0)", nullptr, "rgb(230, 190, 190)", "rgb(139, 0, 0)",
     nullptr, qRgb(139, 0, 0)},
    {EditionFlag::LightTheme, "rgb(240, 242, 245)", nullptr, "rgb(51, 51, 51)", "rgb(220, 226, 232)",
     "rgb(74, 74, 74)", "rgb(74, 74, 74)", qRgb(74, 74, 74)},
};

// Editions whose dialog title bars show no icon.
const EditionFlag kHiddenTitleIcon[] = {EditionFlag::CaptionHidingA, EditionFlag::CaptionHidingB};

const EditionLook *editionLook(const Model_AppConfig &edition)
{
    for (const EditionLook &look : kEditionLooks) {
        if (edition.editionFlag(look.flag))
            return &look;
    }
    return nullptr;
}

// The edition's colour where it has one, else the default.
QString colour(const EditionLook *look, const char *EditionLook::*field)
{
    const char *value = look && look->*field ? look->*field : kDefaultLook.*field;
    return QLatin1String(value);
}

}  // namespace

QString KXStyleSheet::titleBarSheet(int kind)
{
    return titleBarSheet(kind, Model_AppConfig::instance());
}

QString KXStyleSheet::titleBarSheet(int kind, const Model_AppConfig &edition)
{
    const EditionLook *look = editionLook(edition);
    const QString text = colour(look, &EditionLook::titleText);
    switch (kind) {
        case 0:
        case 2:
            return QStringLiteral("background: %1;color: %2;").arg(colour(look, &EditionLook::title), text);
        case 1:
            return QStringLiteral("background: %1;font-size:20px;color: %2;")
                .arg(colour(look, &EditionLook::alert), text);
        case 3:
            return QStringLiteral("background: %1;color: %2;").arg(colour(look, &EditionLook::alert), text);
        default:
            return QString();
    }
}

QString KXStyleSheet::dayCellSheet(int kind)
{
    return dayCellSheet(kind, Model_AppConfig::instance());
}

QString KXStyleSheet::dayCellSheet(int kind, const Model_AppConfig &edition)
{
    const EditionLook *look = editionLook(edition);
    const QString hover = colour(look, &EditionLook::hover);
    switch (kind) {
        case 0:
            return QStringLiteral(
                       "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:%1;}"
                       "QPushButton:hover{background-color: %2;}"
                       "QPushButton:disabled{color:rgb(88,82,94)}")
                .arg(colour(look, &EditionLook::dayText), hover);
        case 1:
            return QStringLiteral(
                       "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(196,0,0);}"
                       "QPushButton:hover{background-color: %1;}"
                       "QPushButton:disabled{color:rgb(88,82,94)}")
                .arg(hover);
        case 2:
            return QStringLiteral(
                       "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: "
                       "%1;"
                       "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(255,255,255)}")
                .arg(colour(look, &EditionLook::selected));
        case 3:
            return QStringLiteral(
                "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(105,98,112);}"
                "QPushButton:disabled{color:rgb(88,82,94)}");
        default:
            return QString(QLatin1String(""));
    }
}

QString KXStyleSheet::frameTitleSheet(int kind, const Model_AppConfig &edition)
{
    return editionLook(edition) ? titleBarSheet(kind, edition) : QString();
}

bool KXStyleSheet::hidesTitleIcon(const Model_AppConfig &edition)
{
    for (EditionFlag flag : kHiddenTitleIcon) {
        if (edition.editionFlag(flag))
            return true;
    }
    return false;
}

QColor KXStyleSheet::calendarMarkColour(const Model_AppConfig &edition)
{
    const EditionLook *look = editionLook(edition);
    return QColor(look ? look->mark : kDefaultLook.mark);
}

bool KXStyleSheet::applyApplicationStyleSheet()
{
    const QString sheetName = QStringLiteral("Quorvane_gray1");
    QFile styleFile(resourcePath(sheetName, kResourceQss));
    if (!qApp || !styleFile.open(QIODevice::ReadOnly))
        return false;
    QTextStream styleStream(&styleFile);
    qApp->setStyleSheet(styleStream.readAll());
    darkSkinApplied() = true;
    return true;
}

QColor KXStyleSheet::schemeBackground(const Model_AppConfig &edition)
{
    if (edition.editionFlag(EditionFlag::DarkRed))
        return QColor(119, 119, 119);
    if (edition.editionFlag(EditionFlag::LightTheme))
        return QColor(185, 185, 185);
    return QColor(245, 247, 248);
}

void KXStyleSheet::fillSchemeBackground(QWidget *widget, const Model_AppConfig &edition)
{
    if (!widget)
        return;
    if (edition.editionFlag(EditionFlag::DarkRed) || edition.editionFlag(EditionFlag::LightTheme)) {
        showEditionGround(widget, schemeBackground(edition));
        return;
    }
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(schemeBackground(edition)));
    widget->setPalette(pal);
}

void KXStyleSheet::showEditionGround(QWidget *widget, const QColor &ground)
{
    if (!widget || !ground.isValid())
        return;
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(ground));
    widget->setPalette(pal);
    // A widget's own rule is preferred to the application's whatever their selectors; the class
    // selector keeps it off the widget's children.
    widget->setStyleSheet(QStringLiteral(".%1 { background-color: %2; }")
                              .arg(QString::fromLatin1(widget->metaObject()->className()), ground.name()));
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
