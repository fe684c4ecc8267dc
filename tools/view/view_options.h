#pragma once
// Command line of tavi-view.

#include <optional>
#include <string>
#include <vector>

#include "store/display_time.h"

namespace tavi {

struct ViewOptions {
    std::string store;
    bool forceBitmap = false;
    bool forceOpenGl = false;
    bool noVideo = false;  // --renderer none: the tiles count the pictures, draw none
    int firstFormat = 0;
    int width = 1024;
    int height = 768;
    int layout = 6;
    int channel = 0;
    std::optional<DisplayTime> from;  // default: the store's latest start
    double seconds = 0;               // quit after this much playback; 0: run on
    double warmup = 0;                // seconds of playback before the measurement
    bool report = false;              // print pictures per second and CPU use at the end
    bool quitAtEnd = false;
    bool commands = false;  // read pause, play and quit lines from stdin
    bool help = false;
};

// Throws std::invalid_argument with a readable reason.
ViewOptions ParseViewOptions(const std::vector<std::string>& args);
const char* ViewUsage();

}  // namespace tavi
