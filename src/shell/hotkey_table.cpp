/*
 * Turns a key press into a position in a fixed list of key names, and holds the table of actions
 * that can be bound. hotkeyNames and hotkeyIndex share one numbering, function keys first and Ctrl
 * letters after, so a change to one has to be matched in the other.
 */
#include "hotkey_table.h"

namespace kxshell {

const QStringList &hotkeyNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (int i = 1; i <= 12; ++i)
            out << QStringLiteral("F%1").arg(i);
        for (char c = 'A'; c <= 'Z'; ++c)
            out << QStringLiteral("CTRL+%1").arg(QLatin1Char(c));
        return out;
    }();
    return names;
}

int hotkeyIndex(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is dropped so that it cannot spoil the exact comparison with Ctrl;
    // Ctrl+Shift+C still fails that comparison and gives -1.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    // Ctrl+C gives 12 + 2 = 14, and entry 14 of hotkeyNames is "CTRL+C".
    if (key >= Qt::Key_A && key <= Qt::Key_Z && mods == Qt::ControlModifier)
        return 12 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return key - Qt::Key_F1;
    return -1;
}

const QVector<HotkeyAction> &hotkeyActions()
{
    static const QVector<HotkeyAction> actions = {
        {AppSetting::HotkeyRecordType, Text::MaximizeWindow, true},
        {AppSetting::HotkeyOpenPreview, Text::OpenLiveView, false},
        {AppSetting::HotkeyOpenPlayBack, Text::OpenRemotePlayback, false},
        {AppSetting::HotkeyOpenSystem, Text::OpenLocalSettings, false},
        {AppSetting::HotkeyOpenEvent, Text::OpenAlarmPanel, true},
        {AppSetting::HotkeyOpenMoniton, Text::OpenTourSettings, false},
        {AppSetting::HotkeyOpenEquipment, Text::OpenDeviceManagement, false},
        {AppSetting::HotkeyLockScreen, Text::LockScreen, true},
        {AppSetting::HotkeySwitchUser, Text::SwitchUser_1542, false},
        {AppSetting::HotkeyAlarmSound, Text::AlarmSoundOnOff, true},
        {AppSetting::HotkeyLocalRecord, Text::LocalRecordingOnOff, false},
    };
    return actions;
}

}  // namespace kxshell
