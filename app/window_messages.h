#pragma once
// Messages posted to the main window (WM_USER + n).

namespace tavi {

inline constexpr unsigned WM_SIDE_DATA = 0x400 + 200;
inline constexpr unsigned WM_EVENT_FLAGS = 0x400 + 210;
inline constexpr unsigned WM_SEEK_RECORDED_MINUTE = 0x400 + 211;
inline constexpr unsigned WM_PLAYBACK_STARTED = 0x400 + 500;
inline constexpr unsigned WM_PLAYBACK_ENDED = 0x400 + 501;
inline constexpr unsigned WM_SELECT_CHANNEL = 0x400 + 510;

}  // namespace tavi
