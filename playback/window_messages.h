#pragma once
// Numbers of the messages exchanged between the engine, outside senders and the main
// window. The engine posts the side-data, event, start and end messages; the other two
// come only from outside the player.

#include <cstdint>

namespace tavi {

inline constexpr std::uint32_t WM_USER = 0x400;

// wParam 0; the payload is the owned copy of the record's side-data block.
inline constexpr std::uint32_t WM_SIDE_DATA = WM_USER + 200;
// wParam: the new event word of the recording.
inline constexpr std::uint32_t WM_EVENT_FLAGS = WM_USER + 210;
// wParam: a display time; lParam 1 searches forwards, anything else backwards.
inline constexpr std::uint32_t WM_SEEK_RECORDED_MINUTE = WM_USER + 211;
// wParam 0: playback has started (posted by the controller).
inline constexpr std::uint32_t WM_PLAYBACK_STARTED = WM_USER + 500;
// wParam 0: the play thread has ended (its last act).
inline constexpr std::uint32_t WM_PLAYBACK_ENDED = WM_USER + 501;
// wParam 0; the payload (MessageSink::PostGap) says what reading passed over on a
// damaged card: the times, the file pair and what is wrong with it.
inline constexpr std::uint32_t WM_PLAYBACK_SKIPPED = WM_USER + 502;
// wParam: channel 0..5 to show alone.
inline constexpr std::uint32_t WM_SELECT_CHANNEL = WM_USER + 510;

// "WM_SIDE_DATA", ...; null for a number that is none of the above.
inline const char* WindowMessageName(std::uint32_t message) {
    switch (message) {
    case WM_SIDE_DATA: return "WM_SIDE_DATA";
    case WM_EVENT_FLAGS: return "WM_EVENT_FLAGS";
    case WM_SEEK_RECORDED_MINUTE: return "WM_SEEK_RECORDED_MINUTE";
    case WM_PLAYBACK_STARTED: return "WM_PLAYBACK_STARTED";
    case WM_PLAYBACK_ENDED: return "WM_PLAYBACK_ENDED";
    case WM_PLAYBACK_SKIPPED: return "WM_PLAYBACK_SKIPPED";
    case WM_SELECT_CHANNEL: return "WM_SELECT_CHANNEL";
    default: return nullptr;
    }
}

}  // namespace tavi
