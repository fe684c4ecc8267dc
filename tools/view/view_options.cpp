/*
 * Turns the command line into a ViewOptions and holds the usage text. The parser goes through the
 * words once from left to right: an option with a value also consumes the next word, and a word
 * that is no option is the store folder. An option given twice keeps its last value. Mistakes are
 * thrown as std::invalid_argument, with text meant for the user.
 */
#include "tools/view/view_options.h"

#include <cstdlib>
#include <stdexcept>

#include "playback/playback_state.h"

namespace tavi {

namespace {

double Number(const std::string& option, const std::string& text, double min, double max) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "12x" is refused at the x. Empty text needs its own test,
    // because strtod then stops at the terminator and returns 0, which would look like a number.
    if (text.empty() || *end != 0 || value < min || value > max) {
        throw std::invalid_argument(option + ": not a number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ": " + text);
    }
    return value;
}

}  // namespace

// The defaults and ranges in this text are written by hand, so a change to ViewOptions or to the
// checks in the parser has to be repeated here.
const char* ViewUsage() {
    return R"(Usage: tavi-view STORE [options]

Plays a recording store in a window through the playback engine and the video tiles,
as the player shows it. A double click on a tile shows that channel alone, a double
click on the single channel returns to six tiles, the wheel zooms the channel under
the pointer.

  --renderer auto|bitmap|opengl|none
                           auto: the OpenGL presenter when it starts on a real GPU,
                           else the bitmap path (default); bitmap: every tile draws
                           its own pictures; opengl: the presenter even on a
                           software rasteriser; none: the tiles take and count the
                           pictures and convert and draw none
  --format N               the presenter's first surface format to try: 0 YV12,
                           1 YUY2, 2 UYVY, 3 RGB32 (0)
  --size WxH               size of the playback area (1024x768)
  --layout 1|6             start with one channel or six tiles (6)
  --channel N              the channel for --layout 1, 1 to 6 (1)
  --from "YYYY-MM-DD HH:MM:SS"  start time (the store's latest recording)
  --seconds S              quit after S seconds of playback
  --warmup S               with --report: measure only after S seconds of playback
  --report                 print, per channel, pictures delivered and drawn per second
                           and in all, and the process's CPU seconds per second
  --quit-at-end            quit when the recording ends
  --commands               read commands from standard input, one a line: pause,
                           play, quit
  --help                   this text
  --version                the program's version
)";
}

ViewOptions ParseViewOptions(const std::vector<std::string>& args) {
    ViewOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on, so the loop does not see the value again; `a` still refers to the option
        // itself. The next word is taken whatever it looks like: `--seconds --report` fails as a
        // bad number.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + ": value missing");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--renderer") {
            const std::string& r = value();
            if (r != "auto" && r != "bitmap" && r != "opengl" && r != "none") {
                throw std::invalid_argument("--renderer: " + r);
            }
            // All three flags are set each time, so a later --renderer replaces an earlier one,
            // and auto clears them all.
            o.forceBitmap = r == "bitmap";
            o.forceOpenGl = r == "opengl";
            o.noVideo = r == "none";
        } else if (a == "--format") {
            o.firstFormat = int(Number(a, value(), 0, 3));
        } else if (a == "--size") {
            const std::string& s = value();
            const auto x = s.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--size: not WxH: " + s);
            // "800x600" splits at index 3 into 800 and 600.
            o.width = int(Number(a, s.substr(0, x), 64, 8192));
            o.height = int(Number(a, s.substr(x + 1), 64, 8192));
        } else if (a == "--layout") {
            o.layout = int(Number(a, value(), kLayoutSingle, kLayoutSix));
            // The range check alone would let 2 to 5 through.
            if (o.layout != kLayoutSingle && o.layout != kLayoutSix)
                throw std::invalid_argument("--layout: 1 or 6");
        } else if (a == "--channel") {
            // Typed from 1, stored from 0: channel 6 becomes 5.
            o.channel = int(Number(a, value(), 1, kPlayerChannels)) - 1;
        } else if (a == "--from") {
            const std::string& t = value();
            o.from = ParseDisplayTime(t);
            if (!o.from) throw std::invalid_argument("--from: " + DisplayTimeError(t));
        } else if (a == "--seconds") {
            // The upper limit also keeps the later conversion to milliseconds within an int: 1e6 s
            // is 1e9 ms.
            o.seconds = Number(a, value(), 0, 1e6);
        } else if (a == "--warmup") {
            o.warmup = Number(a, value(), 0, 1e6);
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--quit-at-end") {
            o.quitAtEnd = true;
        } else if (a == "--commands") {
            o.commands = true;
        } else if (!a.empty() && a[0] == '-') {
            // Reached only after the known names, so a mistyped option is not taken for the store.
            // A folder whose name starts with a dash has to be given as ./-name.
            throw std::invalid_argument("unknown option " + a);
        } else if (o.store.empty()) {
            o.store = a;
        } else {
            throw std::invalid_argument("more than one store: " + a);
        }
    }
    if (o.store.empty() && !o.help) throw std::invalid_argument("no store folder given");
    return o;
}

}  // namespace tavi
