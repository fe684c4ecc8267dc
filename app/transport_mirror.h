#pragma once
// The main window's mirror of the playback state. It decides which transport commands
// are taken and which transport button shows as marked. The engine's own state may
// differ from it for a while (a step ends in Paused, a trick mode runs out into
// AtEnd); only the commands and the start and end messages move it.

#include "playback/playback_state.h"

namespace tavi {

class CTransportMirror {
public:
    PlaybackState Value() const { return value_; }
    void Set(PlaybackState value) { value_ = value; }

    // Whether the transport command of this button is taken in the current state.
    bool Accepts(int buttonId) const;
    // The transport button that shows the current state.
    int MarkedButton() const { return MarkedButtonFor(value_); }
    static int MarkedButtonFor(PlaybackState mirror);

private:
    PlaybackState value_ = PlaybackState::Stopped;
};

}  // namespace tavi
