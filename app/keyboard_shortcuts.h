#pragma once
// The main window's keyboard shortcuts. Most run a skin button's command, through the
// same checks as a click; a few have no button of their own (pause/resume, six tiles,
// zoom, the shortcut list).

#include <QKeyCombination>
#include <QString>

#include <span>

namespace tavi {

enum class ShortcutAction {
    Command,      // the command of button `commandId`
    PauseResume,  // pause while playing, forward play while paused
    SixTiles,     // back to six tiles (nothing when six are shown)
    ZoomIn,       // one zoom step of the selected channel
    ZoomOut,
    ShortcutList,  // the list of these shortcuts
    PanLeft,       // move the zoomed picture of the selected channel
    PanRight,
    PanUp,
    PanDown,
    Close,  // close the player, as the Exit button
};

struct KeyboardShortcut {
    QKeyCombination keys;
    ShortcutAction action;
    int commandId;    // for ShortcutAction::Command, else 0
    bool autoRepeat;  // a held key repeats it
    const char* description;
};

std::span<const KeyboardShortcut> KeyboardShortcuts();

// The shortcut a key press stands for, or null. "+", "=" and "-" match with or without
// Shift (keyboards differ on where they put them); the keypad's keys count as the
// others.
const KeyboardShortcut* ShortcutForKey(int key, Qt::KeyboardModifiers modifiers);

// The keys that run this button's command, as a tooltip shows them ("Shift+Right",
// "Space"); empty when none do.
QString ShortcutTextFor(int commandId);
// One shortcut's keys in the same form.
QString KeysText(const KeyboardShortcut& shortcut);

}  // namespace tavi
