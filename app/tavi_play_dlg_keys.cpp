// The main window's keyboard shortcuts. They run the skin buttons' commands through
// the same checks as a click; the buttons themselves take no keyboard focus, so no key
// ever presses the button that was clicked last.

#include <QShortcut>

#include "app/control_ids.h"
#include "app/keyboard_shortcuts.h"
#include "app/playback_control.h"
#include "app/shortcut_list_dlg.h"
#include "app/tavi_play_dlg.h"

namespace tavi {

void CTaviPlayDlg::CreateShortcuts() {
    for (const KeyboardShortcut& s : KeyboardShortcuts()) {
        auto* shortcut = new QShortcut(QKeySequence(s.keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(s.autoRepeat);
        connect(shortcut, &QShortcut::activated, this, [this, &s] { OnShortcut(s); });
    }
}

void CTaviPlayDlg::OnShortcut(const KeyboardShortcut& shortcut) {
    using enum PlaybackState;
    switch (shortcut.action) {
    case ShortcutAction::Command: OnCommand(shortcut.commandId); break;
    case ShortcutAction::PauseResume: {
        // After a step the buttons still show the step while the engine waits paused.
        const bool paused = mirror_.Value() == Paused || playback_->State() == Paused;
        OnCommand(paused ? kIdForwardPlay : kIdPause);
        break;
    }
    case ShortcutAction::SixTiles:
        if (singleView_) OnCommand(kIdChangeLayout);
        break;
    case ShortcutAction::ZoomIn: playback_->ZoomIn(playback_->SelectedChannel()); break;
    case ShortcutAction::ZoomOut: playback_->ZoomOut(playback_->SelectedChannel()); break;
    case ShortcutAction::ShortcutList: ShowShortcutList(); break;
    }
}

void CTaviPlayDlg::ShowShortcutList() {
    if (!shortcutList_) shortcutList_ = new CShortcutListDlg(this);
    shortcutList_->show();
    shortcutList_->raise();
    shortcutList_->activateWindow();
}

}  // namespace tavi
