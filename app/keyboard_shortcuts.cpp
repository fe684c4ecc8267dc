/*
 * Holds the table of keyboard shortcuts and answers questions from it. ShortcutForKey finds the
 * row for a key press, and ShortcutTextFor goes the other way, from a button to the keys that run
 * its command. Both read the same table, so a changed row alters the key's effect and the button's
 * text together. The table is constant, so the pointers and the span handed out stay valid while
 * the program runs.
 */
#include "app/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "app/window_command.h"

namespace tavi {
namespace {

constexpr QKeyCombination Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return QKeyCombination(mods, key);
}

// Each key and modifier pair may appear once, since the lookup stops at the first match. A command
// may have several rows, and their order is the order of the keys in a button's text.
const KeyboardShortcut kShortcuts[] = {
    {Key(Qt::Key_Space), "pause-resume", 0, false, "Pause, or play on when paused"},
    {Key(Qt::Key_Right), "step-forward", 0, true, "Step forward"},
    {Key(Qt::Key_Left), "step-backward", 0, true, "Step backward"},
    {Key(Qt::Key_Right, Qt::ShiftModifier), "fast-forward", 0, false, "Fast forward"},
    {Key(Qt::Key_Left, Qt::ShiftModifier), "fast-backward", 0, false, "Fast backward"},
    {Key(Qt::Key_Right, Qt::ControlModifier), "slow-forward", 0, false, "Slow forward"},
    {Key(Qt::Key_Left, Qt::ControlModifier), "slow-backward", 0, false, "Slow backward"},
    {Key(Qt::Key_R), "reverse", 0, false, "Reverse play"},
    {Key(Qt::Key_S), "stop", 0, false, "Stop"},
    {Key(Qt::Key_1), "select-channel", 1, false, "Channel 1 alone"},
    {Key(Qt::Key_2), "select-channel", 2, false, "Channel 2 alone"},
    {Key(Qt::Key_3), "select-channel", 3, false, "Channel 3 alone"},
    {Key(Qt::Key_4), "select-channel", 4, false, "Channel 4 alone"},
    {Key(Qt::Key_5), "select-channel", 5, false, "Channel 5 alone"},
    {Key(Qt::Key_6), "select-channel", 6, false, "Channel 6 alone"},
    {Key(Qt::Key_0), "six-tiles", 0, false, "Six tiles"},
    {Key(Qt::Key_Tab), "six-tiles", 0, false, "Six tiles"},
    {Key(Qt::Key_O, Qt::ControlModifier), "open-folder", 0, false, "Open a recording folder"},
    {Key(Qt::Key_C), "calendar-search", 0, false, "Calendar search"},
    // The export has no visible button; this key reaches it.
    {Key(Qt::Key_E, Qt::ControlModifier), "export", 0, false, "Export clips"},
    {Key(Qt::Key_P), "capture", 0, false, "Image capture"},
    {Key(Qt::Key_F), "full-window", 0, false, "Full-window arrangement on or off"},
    {Key(Qt::Key_Plus), "zoom-in", 0, true, "Zoom in on the selected channel"},
    {Key(Qt::Key_Equal), "zoom-in", 0, true, "Zoom in on the selected channel"},
    {Key(Qt::Key_Minus), "zoom-out", 0, true, "Zoom out of the selected channel"},
    {Key(Qt::Key_Left, Qt::AltModifier), "pan-left", 0, true, "Move the zoomed picture left"},
    {Key(Qt::Key_Right, Qt::AltModifier), "pan-right", 0, true, "Move the zoomed picture right"},
    {Key(Qt::Key_Up, Qt::AltModifier), "pan-up", 0, true, "Move the zoomed picture up"},
    {Key(Qt::Key_Down, Qt::AltModifier), "pan-down", 0, true, "Move the zoomed picture down"},
    {Key(Qt::Key_F1), "shortcut-list", 0, false, "This list of shortcuts"},
    {Key(Qt::Key_Escape), "close", 0, false, "Close the player"},
};

// Commands without a button of their own, shown on the tooltip of a button whose
// command they run: Space pauses and plays, 0 comes back from one channel, Esc closes
// as Exit does.
struct StandsFor {
    std::string_view key;
    std::string_view button;
};
// A command may be paired with several buttons: Space is listed for both pause and play.
constexpr StandsFor kStandsFor[] = {{"pause-resume", "pause"},
                                    {"pause-resume", "play"},
                                    {"six-tiles", "layout"},
                                    {"close", "quit"}};

// When the commands are the same, the arguments decide: key 3 belongs to the select-channel button
// with argument 3 and to no other. The pairs above are tried just when the commands differ, and
// they ignore the argument.
bool Runs(const KeyboardShortcut& s, const ButtonCommand& button) {
    if (s.command == std::string_view(button.command)) return s.argument == button.argument;
    return std::any_of(std::begin(kStandsFor), std::end(kStandsFor), [&](const StandsFor& r) {
        return r.key == s.command && r.button == button.command;
    });
}

}  // namespace

std::span<const KeyboardShortcut> KeyboardShortcuts() { return kShortcuts; }

// Returns null when no row fits. Modifiers outside the four kept here are dropped, so a digit on
// the keypad works like the one in the main row.
const KeyboardShortcut* ShortcutForKey(int key, Qt::KeyboardModifiers modifiers) {
    Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Many layouts need Shift to type a plus, while the zoom rows have no modifier. Ctrl and Alt
    // are kept, so Ctrl with plus finds nothing.
    if (key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus)
        mods &= ~Qt::ShiftModifier;
    // Shift+Tab arrives as Backtab.
    if (key == Qt::Key_Backtab) return nullptr;
    // Modifiers must match exactly: Left steps backward, Ctrl+Left plays slowly backward, and
    // Ctrl+Shift+Left has no row.
    for (const KeyboardShortcut& s : kShortcuts) {
        if (s.keys.key() == key && s.keys.keyboardModifiers() == mods) return &s;
    }
    return nullptr;
}

QString KeysText(const KeyboardShortcut& shortcut) {
    return QKeySequence(shortcut.keys).toString(QKeySequence::NativeText);
}

// Empty for an unknown button or one without a key. A button with the command layout gets the keys
// 0 and Tab, joined by a comma.
QString ShortcutTextFor(int buttonId) {
    const ButtonCommand* button = CommandOfButton(buttonId);
    if (!button) return {};
    QStringList keys;
    for (const KeyboardShortcut& s : kShortcuts)
        if (Runs(s, *button)) keys << KeysText(s);
    return keys.join(QStringLiteral(", "));
}

}  // namespace tavi
