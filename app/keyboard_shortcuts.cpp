#include "app/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QStringList>

#include "app/control_ids.h"

namespace tavi {
namespace {

using enum ShortcutAction;

constexpr QKeyCombination Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return QKeyCombination(mods, key);
}

const KeyboardShortcut kShortcuts[] = {
    {Key(Qt::Key_Space), PauseResume, 0, false, "Pause, or play on when paused"},
    {Key(Qt::Key_Right), Command, kIdStepForward, true, "Step forward"},
    {Key(Qt::Key_Left), Command, kIdStepBackward, true, "Step backward"},
    {Key(Qt::Key_Right, Qt::ShiftModifier), Command, kIdFastForward, false, "Fast forward"},
    {Key(Qt::Key_Left, Qt::ShiftModifier), Command, kIdFastBackward, false, "Fast backward"},
    {Key(Qt::Key_Right, Qt::ControlModifier), Command, kIdSlowForward, false, "Slow forward"},
    {Key(Qt::Key_Left, Qt::ControlModifier), Command, kIdSlowBackward, false, "Slow backward"},
    {Key(Qt::Key_R), Command, kIdReversePlay, false, "Reverse play"},
    {Key(Qt::Key_S), Command, kIdStop, false, "Stop"},
    {Key(Qt::Key_1), Command, kIdChannel1, false, "Channel 1 alone"},
    {Key(Qt::Key_2), Command, kIdChannel1 + 1, false, "Channel 2 alone"},
    {Key(Qt::Key_3), Command, kIdChannel1 + 2, false, "Channel 3 alone"},
    {Key(Qt::Key_4), Command, kIdChannel1 + 3, false, "Channel 4 alone"},
    {Key(Qt::Key_5), Command, kIdChannel1 + 4, false, "Channel 5 alone"},
    {Key(Qt::Key_6), Command, kIdChannel6, false, "Channel 6 alone"},
    {Key(Qt::Key_0), SixTiles, 0, false, "Six tiles"},
    {Key(Qt::Key_Tab), SixTiles, 0, false, "Six tiles"},
    {Key(Qt::Key_O, Qt::ControlModifier), Command, kIdOpenFolder, false, "Open a recording folder"},
    {Key(Qt::Key_C), Command, kIdCalendarSearch, false, "Calendar search"},
    // The export has no visible button; this key reaches it.
    {Key(Qt::Key_E, Qt::ControlModifier), Command, kIdExport, false, "Export clips"},
    {Key(Qt::Key_P), Command, kIdImageCapture, false, "Image capture"},
    {Key(Qt::Key_F), Command, kIdFullWindow, false, "Full-window arrangement on or off"},
    {Key(Qt::Key_Plus), ZoomIn, 0, true, "Zoom in on the selected channel"},
    {Key(Qt::Key_Equal), ZoomIn, 0, true, "Zoom in on the selected channel"},
    {Key(Qt::Key_Minus), ZoomOut, 0, true, "Zoom out of the selected channel"},
    {Key(Qt::Key_Left, Qt::AltModifier), PanLeft, 0, true, "Move the zoomed picture left"},
    {Key(Qt::Key_Right, Qt::AltModifier), PanRight, 0, true, "Move the zoomed picture right"},
    {Key(Qt::Key_Up, Qt::AltModifier), PanUp, 0, true, "Move the zoomed picture up"},
    {Key(Qt::Key_Down, Qt::AltModifier), PanDown, 0, true, "Move the zoomed picture down"},
    {Key(Qt::Key_F1), ShortcutList, 0, false, "This list of shortcuts"},
    {Key(Qt::Key_Escape), Close, 0, false, "Close the player"},
};

}  // namespace

std::span<const KeyboardShortcut> KeyboardShortcuts() { return kShortcuts; }

const KeyboardShortcut* ShortcutForKey(int key, Qt::KeyboardModifiers modifiers) {
    Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus)
        mods &= ~Qt::ShiftModifier;
    // Shift+Tab arrives as Backtab.
    if (key == Qt::Key_Backtab) return nullptr;
    for (const KeyboardShortcut& s : kShortcuts) {
        if (s.keys.key() == key && s.keys.keyboardModifiers() == mods) return &s;
    }
    return nullptr;
}

QString KeysText(const KeyboardShortcut& shortcut) {
    return QKeySequence(shortcut.keys).toString(QKeySequence::NativeText);
}

QString ShortcutTextFor(int commandId) {
    QStringList keys;
    for (const KeyboardShortcut& s : kShortcuts) {
        const bool runs =
            s.commandId == commandId ||
            (s.action == PauseResume && (commandId == kIdPause || commandId == kIdForwardPlay)) ||
            (s.action == SixTiles && commandId == kIdChangeLayout) ||
            (s.action == Close && commandId == kIdExit);
        if (runs) keys << KeysText(s);
    }
    return keys.join(QStringLiteral(", "));
}

}  // namespace tavi
