// The main window's keyboard shortcuts. They run the window's commands, those of the
// skin buttons through the same checks as a click; the buttons themselves take no keyboard focus,
// so no key ever presses the button that was clicked last. Keys reach the player wherever the focus
// is in its window, the map's web view included (which would otherwise keep them for its page);
// only a text field keeps the keys it types.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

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
    // A child that takes the keys for itself (the web view) sees them before the
    // shortcuts do; the application's filter hands them to the player first.
    qApp->installEventFilter(this);
}

namespace {

bool TypesText(const QObject* o) {
    if (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QTextEdit*>(o) ||
        qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(o);
    return combo != nullptr && combo->isEditable();
}

}  // namespace

bool CTaviPlayDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return QDialog::eventFilter(watched, e);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys for this window, not for its dialogs, and never a text field's.
    if (widget == nullptr || widget == this || widget->window() != this || TypesText(widget))
        return QDialog::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    const KeyboardShortcut* shortcut = ShortcutForKey(key->key(), key->modifiers());
    if (shortcut == nullptr) return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::ShortcutOverride) {
        // Claimed so that the key press comes here rather than to the child's own use.
        e->accept();
        return true;
    }
    if (!key->isAutoRepeat() || shortcut->autoRepeat) OnShortcut(*shortcut);
    return true;
}

void CTaviPlayDlg::OnShortcut(const KeyboardShortcut& shortcut) {
    CommandArguments arguments;
    if (shortcut.argument > 0) arguments.push_back({shortcut.argument, {}});
    RunCommand(shortcut.command, arguments, CommandSource::Key);
}

CommandResult CTaviPlayDlg::Zoom(bool in) {
    // The keyboard zooms about the middle of what the tile shows.
    const int channel = playback_->SelectedChannel();
    playback_->AimZoom(channel, std::nullopt);
    if (in) {
        playback_->ZoomIn(channel);
    } else {
        playback_->ZoomOut(channel);
    }
    return CommandResult::Success();
}

CommandResult CTaviPlayDlg::Pan(int dx, int dy) {
    // A quarter of the zoomed part per press.
    playback_->Pan(playback_->SelectedChannel(), 0.25 * dx, 0.25 * dy);
    return CommandResult::Success();
}

void CTaviPlayDlg::ShowShortcutList() {
    if (!shortcutList_) shortcutList_ = new CShortcutListDlg(this);
    shortcutList_->show();
    shortcutList_->raise();
    shortcutList_->activateWindow();
}

}  // namespace tavi
