#pragma once
// The main window's transport commands as one table: for each button, the window
// states in which it is taken, the state the window then shows, and what the engine
// is told.

#include "app/playback_control.h"
#include "playback/playback_state.h"

namespace tavi {

struct TransportCommand {
    int buttonId;
    // Whether the command is taken while the window's mirror shows this state.
    bool (*accepts)(PlaybackState mirror);
    // The state the mirror takes when the command is taken.
    PlaybackState next;
    void (*tellEngine)(IPlaybackControl& playback);
};

// The row of a transport button; null for any other id.
const TransportCommand* FindTransportCommand(int buttonId);

}  // namespace tavi
