#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "app/model_app_config.h"
#include "app/text_ids.h"

namespace kxshell {

// The 38 key names a hotkey setting indexes: "F1".."F12" (0..11), "CTRL+A".."CTRL+Z" (12..37).
const QStringList &hotkeyNames();
// The index of a key press: Ctrl with exactly a letter, or a function key whatever the modifiers;
// -1 for every other key.
int hotkeyIndex(int key, Qt::KeyboardModifiers modifiers);

// One hotkey action: its setting and row text, in action order.
struct HotkeyAction {
    AppSetting setting;
    Text::Id rowText;
    bool deviceLogin;  // offered in device-login mode too
};
const QVector<HotkeyAction> &hotkeyActions();

}  // namespace kxshell
