// What the main window remembers between runs: see window_settings.h.

#include <QGuiApplication>
#include <QScreen>

#include "app/control_ids.h"
#include "app/tavi_play_dlg.h"
#include "app/window_settings.h"

namespace tavi {

void CTaviPlayDlg::RestoreSettings() {
    const WindowSettings saved = WindowSettings::Read();
    lastFolder_ = saved.lastFolder;
    if (saved.geometry) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        // PlaceOnScreens may find no place, and the window then keeps the geometry it has.
        if (const std::optional<QRect> placed =
                PlaceOnScreens(*saved.geometry, screens, minimumSize()))
            setGeometry(*placed);
    }
    // OnFullWindow takes no target state, so it is called only when the saved state differs from
    // the present one.
    if (saved.fullWindow != fullWindow_) OnFullWindow();
    if (saved.singleChannel) ShowChannelAlone(saved.channel, kIdChannel1 + saved.channel);
    // Maximising follows setGeometry, so the restored place is already set as the one to go back
    // to.
    if (saved.maximised && !maximised_) OnMaximise();
}

void CTaviPlayDlg::SaveSettings() const {
    WindowSettings s;
    s.lastFolder = lastFolder_;
    // A maximised window is remembered by the place it goes back to.
    const QRect normal = maximised_ || isMaximized() ? normalGeometry() : geometry();
    // An invalid rectangle leaves the geometry unset.
    if (normal.isValid()) s.geometry = normal;
    s.maximised = maximised_;
    s.singleChannel = singleView_;
    s.channel = selectedChannel_;
    s.fullWindow = fullWindow_;
    s.Write();
}

}  // namespace tavi
