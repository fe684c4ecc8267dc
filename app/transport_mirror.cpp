/*
 * Answers from the mirrored state alone which transport commands are taken, by the command table,
 * and which button is marked, by a fixed switch.
 */
#include "app/transport_mirror.h"

#include "app/control_ids.h"
#include "app/transport_commands.h"

namespace tavi {

bool CTransportMirror::Accepts(int id) const {
    const TransportCommand* command = FindTransportCommand(id);
    return command && command->accepts(value_);
}

int CTransportMirror::MarkedButtonFor(PlaybackState mirror) {
    using enum PlaybackState;
    switch (mirror) {
    case Play: return kIdForwardPlay;
    case ReversePlay: return kIdReversePlay;
    case StepForward: return kIdStepForward;
    case StepBackward: return kIdStepBackward;
    case FastForward: return kIdFastForward;
    case FastBackward: return kIdFastBackward;
    case SlowForward: return kIdSlowForward;
    case SlowBackward: return kIdSlowBackward;
    case Paused: return kIdPause;
    // Stopped and AtEnd both come here, so a trick mode that ran out marks Stop.
    default: return kIdStop;
    }
}

}  // namespace tavi
