/*
 * Numbers the buttons in runs, so that the tests at the end can recognise a group by its first and
 * last id.
 */
#pragma once
// Control ids of the main window's buttons.

namespace tavi {

enum ControlId : int {
    kIdOpenFolder = 1000,
    kIdCalendarSearch = 1001,
    kIdChangeLayout = 1002,
    kIdChannel1 = 1003,  // 1003..1008: channels 1..6
    kIdChannel6 = 1008,
    kIdReversePlay = 1009,
    kIdForwardPlay = 1010,
    kIdStepBackward = 1011,
    kIdStepForward = 1012,
    kIdPause = 1013,
    kIdStop = 1014,
    kIdFastBackward = 1015,
    kIdSlowBackward = 1016,
    kIdSlowForward = 1017,
    kIdFastForward = 1018,
    kIdFullWindow = 1020,
    kIdMinimise = 1021,
    kIdMaximise = 1022,
    kIdExit = 1023,
    kIdExport = 1060,
    kIdImageCapture = 1066,
    kIdFileBackup = 1074,
};

// Needs the channel ids to stay consecutive: 1005 lies within 1003 to 1008 and is channel 3.
inline constexpr bool IsChannelButton(int id) { return id >= kIdChannel1 && id <= kIdChannel6; }
// The range 1009 to 1018 includes pause and stop; an id added inside it would count as transport
// as well.
inline constexpr bool IsTransportButton(int id) {
    return id >= kIdReversePlay && id <= kIdFastForward;
}

}  // namespace tavi
