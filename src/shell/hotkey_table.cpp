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
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z && mods == Qt::ControlModifier)
        return 12 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return key - Qt::Key_F1;
    return -1;
}

const QVector<HotkeyAction> &hotkeyActions()
{
    static const QVector<HotkeyAction> actions = {
        {AppSetting::HotkeyRecordType, 1534, true},     {AppSetting::HotkeyOpenPreview, 1535, false},
        {AppSetting::HotkeyOpenPlayBack, 1536, false},  {AppSetting::HotkeyOpenSystem, 1537, false},
        {AppSetting::HotkeyOpenEvent, 1538, true},      {AppSetting::HotkeyOpenMoniton, 1539, false},
        {AppSetting::HotkeyOpenEquipment, 1540, false}, {AppSetting::HotkeyLockScreen, 1541, true},
        {AppSetting::HotkeySwitchUser, 1542, false},    {AppSetting::HotkeyAlarmSound, 1543, true},
        {AppSetting::HotkeyLocalRecord, 1544, false},
    };
    return actions;
}

}  // namespace kxshell
