#include "app/transport_mirror.h"

#include "app/control_ids.h"

namespace tavi {

bool CTransportMirror::Accepts(int id) const {
    const int m = int(value_);
    const int stopped = int(PlaybackState::Stopped);
    switch (id) {
    // Forward play never starts a stopped playback: that is the open and drop paths' job.
    case kIdForwardPlay: return m >= 2 && m != stopped;
    case kIdPause: return m > 0 && m != stopped;
    case kIdReversePlay:
    case kIdStepBackward:
    case kIdStepForward:
    case kIdStop:
    case kIdFastBackward:
    case kIdSlowBackward:
    case kIdSlowForward:
    case kIdFastForward: return m > 0;
    default: return false;
    }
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
    default: return kIdStop;
    }
}

}  // namespace tavi
