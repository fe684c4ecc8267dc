#pragma once
// The timed command list of tavi-play: "wait 2000,pause,step-forward,seek 2026-03-01
// 10:05:00,play,stop". Each command is what the main window would do for the button of
// the same name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/display_time.h"

namespace tavi {

struct PlayCommand {
    enum class Kind {
        Wait,  // value: milliseconds
        Pause,
        Play,
        Reverse,
        StepForward,
        StepBackward,
        FastForward,
        FastBackward,
        SlowForward,
        SlowBackward,
        Seek,  // value: display time
        Stop,
        Layout,   // value: 1 or 6
        Channel,  // value: channel 0..5 (written 1..6, as the buttons say)
        Capture,
    };
    Kind kind;
    std::int64_t value = 0;

    bool operator==(const PlayCommand&) const = default;
};

struct ParsedCommands {
    std::vector<PlayCommand> commands;
    std::string error;  // empty when the whole list was understood
};

// Parses a comma-separated list. Blanks around commands are ignored; an empty list
// gives no commands.
ParsedCommands ParsePlayCommands(std::string_view list);

}  // namespace tavi
