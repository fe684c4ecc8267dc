#pragma once
// What the player remembers between runs, in the settings store under the program's
// key (on Linux: $XDG_CONFIG_HOME/TaviPlayer/TaviPlayer.conf): the last opened folder,
// the window's place, size and maximised state, the layout with the selected channel,
// and the full-window arrangement. A value that is missing or cannot be read gives its
// default, without a message.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace tavi {

struct WindowSettings {
    QString lastFolder;             // empty: none yet
    std::optional<QRect> geometry;  // the window's frame-less rectangle on the desktop
    bool maximised = false;
    bool singleChannel = false;  // one channel fills the playback area
    int channel = 0;             // 0..5, shown alone when singleChannel
    bool fullWindow = false;

    static WindowSettings Read();
    void Write() const;
};

// The saved rectangle moved (and shrunk where needed) onto the screens present: onto
// the screen it overlaps most, or the first screen when it overlaps none. Never smaller
// than `least`. Empty when there is no screen.
std::optional<QRect> PlaceOnScreens(const QRect& saved, const QList<QRect>& screens,
                                    const QSize& least);

}  // namespace tavi
