#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class Model_AppConfig;
class QWidget;

// Edition-dependent looks of the dialog title bars and of the calendar's day cells. The texts are
// built from the edition's colours: the first edition flag that is set, in a fixed order, chooses
// them; with none set the default colours apply. The start-up registers the process's instance with
// the service locator, but the operations need no state.
class KXStyleSheet : public QObject {
public:
    explicit KXStyleSheet(QObject *parent = nullptr) : QObject(parent) {}

    // Key "SetStyle": the title bar's sheet by its kind; other keys or kinds leave it as it is.
    static void setTitleBarStyle(const QString &key, QWidget *titleBar);
    // Key "select_true": the day cell's sheet by style kind (an unknown kind clears the sheet).
    static void setButtonStyle(const QString &key, QWidget *button, int kind);

    // The texts themselves for the process's edition (or the given one), a null string where nothing
    // is to be set.
    static QString titleBarSheet(int kind);
    static QString titleBarSheet(int kind, const Model_AppConfig &edition);
    static QString dayCellSheet(int kind);
    static QString dayCellSheet(int kind, const Model_AppConfig &edition);

    // The title bar of a framed dialog in an edition with its own colours (background and text), or a
    // null string for the default look.
    static QString frameTitleSheet(int kind, const Model_AppConfig &edition);
    // Whether the edition hides the icon of the dialog title bars.
    static bool hidesTitleIcon(const Model_AppConfig &edition);
    // The colour of the calendar's marks (days with recordings).
    static QColor calendarMarkColour(const Model_AppConfig &edition);
    // The window colour of a page or panel that fills its background by the edition's colour
    // scheme: dark grey with the dark scheme, else light grey with the light-grey one, else the
    // default near-white.
    static QColor schemeBackground(const Model_AppConfig &edition);
    // Gives the application the skin's style sheet; false when the resource is missing.
    static bool applyApplicationStyleSheet();
    // Fills the widget's background (window role, every colour group) with that colour; in an
    // edition with a scheme of its own that colour shows under the skin too (showEditionGround).
    static void fillSchemeBackground(QWidget *widget, const Model_AppConfig &edition);
    // Gives a page or panel its edition's own ground on the screen: the palette's window colour,
    // filled, and a rule of the widget's own for its class, which wins over the skin's ground for
    // the page (the skin's rules would otherwise paint over the palette). An invalid colour leaves
    // the widget to the skin.
    static void showEditionGround(QWidget *widget, const QColor &ground);
};
