#pragma once
// The main window's keyboard shortcuts. Each runs one of the window's commands (the
// table of app/window_commands.cpp), through the same checks as its button when it has
// one; a few have no button of their own (pause/resume, six tiles, zoom, pan, the
// shortcut list).

#include <QKeyCombination>
#include <QString>

#include <span>

namespace tavi {

struct KeyboardShortcut {
    QKeyCombination keys;
    const char* command;  // a command of the window's table
    int argument;         // > 0: the command's one argument (a channel); 0: none
    bool autoRepeat;      // a held key repeats it
    const char* description;
};

std::span<const KeyboardShortcut> KeyboardShortcuts();

// The shortcut a key press stands for, or null. "+", "=" and "-" match with or without
// Shift (keyboards differ on where they put them); the keypad's keys count as the
// others.
const KeyboardShortcut* ShortcutForKey(int key, Qt::KeyboardModifiers modifiers);

// The keys that run this button's command, or a command that stands for it (Space
// for pause and play), as a tooltip shows them ("Shift+Right", "Space"); empty when
// none do.
QString ShortcutTextFor(int buttonId);
// One shortcut's keys in the same form.
QString KeysText(const KeyboardShortcut& shortcut);

}  // namespace tavi
