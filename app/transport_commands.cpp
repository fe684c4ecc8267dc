#include "app/transport_commands.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "app/control_ids.h"

namespace tavi {
namespace {

using enum PlaybackState;

// Anything but a trick mode that ran out of key frames; a stopped window counts.
bool NotRunOut(PlaybackState m) { return m != AtEnd; }

// Playing in any mode, or paused. The modes that move the pictures are taken only
// then: after Stop nothing plays, so they would light a button and move nothing, and
// forward play would then be taken too.
bool Underway(PlaybackState m) { return m != AtEnd && m != Stopped; }

// Forward play never starts a stopped playback (that is the open and drop paths' job)
// and is not taken while playing forwards already.
bool InAnotherMode(PlaybackState m) { return Underway(m) && m != Play; }

// The play thread reports its end itself; the buttons follow that message.
const std::array<TransportCommand, 10> kCommands{{
    {kIdReversePlay, Underway, ReversePlay, [](IPlaybackControl& p) { p.SetState(ReversePlay); }},
    {kIdForwardPlay, InAnotherMode, Play, [](IPlaybackControl& p) { p.SetState(Play); }},
    {kIdStepBackward, Underway, StepBackward, [](IPlaybackControl& p) { p.Step(StepBackward); }},
    {kIdStepForward, Underway, StepForward, [](IPlaybackControl& p) { p.Step(StepForward); }},
    {kIdPause, Underway, Paused, [](IPlaybackControl& p) { p.Pause(); }},
    {kIdStop, NotRunOut, Stopped, [](IPlaybackControl& p) { p.Stop(); }},
    {kIdFastBackward, Underway, FastBackward,
     [](IPlaybackControl& p) { p.SetTrickState(FastBackward); }},
    {kIdSlowBackward, Underway, SlowBackward,
     [](IPlaybackControl& p) { p.SetTrickState(SlowBackward); }},
    {kIdSlowForward, Underway, SlowForward,
     [](IPlaybackControl& p) { p.SetTrickState(SlowForward); }},
    {kIdFastForward, Underway, FastForward,
     [](IPlaybackControl& p) { p.SetTrickState(FastForward); }},
}};

}  // namespace

const TransportCommand* FindTransportCommand(int buttonId) {
    const auto row =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [buttonId](const TransportCommand& c) { return c.buttonId == buttonId; });
    return row == std::end(kCommands) ? nullptr : &*row;
}

}  // namespace tavi
