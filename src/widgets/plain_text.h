// Names and texts from outside (device lists, devices, files) shown as they are written. Qt takes
// text that looks like markup (Qt::mightBeRichText) for rich text in tool tips and in labels left at
// Qt::AutoText: a crafted channel name could then lay out a table of any size (a tool tip of a
// gigabyte that freezes the window) or show pictures and links of its own. The program writes no
// markup of its own but in the few labels that say Qt::RichText explicitly and escape what they
// embed, so one guard on the application covers every view:
// - a label still at Qt::AutoText when it is polished becomes Qt::PlainText;
// - a tool tip about to be shown (a widget's, an item's of a view or header, a menu action's, a
//   tab's) whose text would be taken for markup is shown escaped, reading as written.
// Tool tips shown directly with QToolTip::showText pass their text through toolTip().
#pragma once

#include <QString>

namespace plaintext {

// The text as a tool tip shows it as written: text Qt would take for markup is escaped into rich
// text that reads like the plain one (line breaks kept); any other text is returned unchanged.
QString toolTip(const QString &text);

// Installs the guard on the running application, once (later calls do nothing). GUI thread.
void installGuard();

}  // namespace plaintext
