/*
 * Turns the argument list into a StorePlan plus a few run flags, and holds the usage text that
 * describes the options. ParseMkstoreOptions walks the arguments once, looks each one up in a
 * table of handlers, and lets the handler take its value and write straight into the plan. The
 * small parsers check form and range and report through Fail, so a bad value surfaces as
 * std::invalid_argument whose message starts with the option's name. Settings that depend on
 * several options, such as the key frame interval and the daily schedule, are settled only after
 * the last argument has been read.
 */
#include "tools/mkstore/mkstore_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>

#include "store/display_time.h"
#include "tools/storewriter/drive_simulator.h"

namespace tavi {

namespace {

[[noreturn]] void Fail(const std::string& option, const std::string& why) {
    throw std::invalid_argument(option + ": " + why);
}

// Both bounds are inclusive, and callers rely on them when they narrow the result to int or a
// 32-bit type. Base 0 lets strtoll read the prefix: 0x20 is 32, and a leading 0 means octal, so
// 010 is 8.
long long ParseInteger(const std::string& option, const std::string& text, long long min,
                       long long max) {
    char* end = nullptr;
    // strtoll sets errno only on failure, so a stale ERANGE from an earlier call would reject a
    // good number without this reset.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    // Empty text needs its own test, because strtoll then leaves end on the terminating zero, just
    // as a fully read number does. Trailing characters, as in "12x", leave end on the x.
    if (text.empty() || *end != 0 || errno == ERANGE) Fail(option, "not a number: " + text);
    if (value < min || value > max)
        Fail(option, text + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return value;
}

// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", the one parser of written times.
CalendarTime ParseWallClock(const std::string& option, const std::string& text) {
    const std::optional<CalendarTime> c = ParseCalendarTime(text);
    if (!c)
        Fail(option,
             "not a valid wall-clock time (" + std::string(kDisplayTimeForms) + "): " + text);
    return *c;
}

// "YYYY-MM-DD".
CalendarTime ParseDay(const std::string& option, const std::string& text) {
    const std::optional<DisplayTime> t = ParseDisplayDate(text);
    if (!t) Fail(option, "not a day (YYYY-MM-DD): " + text);
    return *ToCalendar(*t);
}

// The text is cut at the first x, so "640x360" gives 640 and 360. A hexadecimal width cannot be
// written here: "0x280x360" yields the width "0", which is below the minimum of 2.
std::pair<int, int> ParseSize(const std::string& option, const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) Fail(option, "not a size (WxH): " + text);
    return {int(ParseInteger(option, text.substr(0, x), 2, 8192)),
            int(ParseInteger(option, text.substr(x + 1), 2, 8192))};
}

// Splits "A<sep>B" at the last sep; B empty when sep is absent.
std::pair<std::string, std::string> SplitLast(const std::string& text, char sep) {
    const auto at = text.rfind(sep);
    if (at == std::string::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

// Cuts at the first sep, so the second part may hold further ones: "3:640x480:all" gives "3" and
// "640x480:all". "3" and "3:" both give an empty second part, which callers treat as a value left
// out.
std::pair<std::string, std::string> SplitFirst(const std::string& text, char sep) {
    const auto at = text.find(sep);
    if (at == std::string::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

// "TIME+SECONDS".
std::pair<CalendarTime, int> ParseSpan(const std::string& option, const std::string& text) {
    // "2026-03-01 09:00:00+120" becomes the time and "120". A missing plus sign and a trailing one
    // both leave seconds empty, so the one test below catches both.
    const auto [time, seconds] = SplitLast(text, '+');
    if (seconds.empty()) Fail(option, "expected TIME+SECONDS, got " + text);
    return {ParseWallClock(option, time), int(ParseInteger(option, seconds, 1, 0x7FFFFFFF))};
}

// Accepts the whole unsigned 32-bit range except 0. The upper bound is a long long constant
// because the check happens before the value is narrowed.
std::uint32_t ParseFileNumber(const std::string& option, const std::string& text) {
    return std::uint32_t(ParseInteger(option, text, 1, 0xFFFFFFFFll));
}

}  // namespace

// The route names come from DriveSimulator, so that part of the text follows the simulator. The
// defaults in parentheses are plain text: changing one in the code, such as the 2 days set in
// ParseMkstoreOptions, means changing it here as well.
std::string MkstoreUsage() {
    std::string routes;
    for (const auto& r : DriveSimulator::RouteNames()) routes += (routes.empty() ? "" : ", ") + r;
    return R"(Usage: tavi-mkstore OUTDIR [options]

Writes a recording store (bktmgr.udf, NNNNNNNN.bkt/.idx file pairs, rdb/YYYYMMDD
day maps) into OUTDIR. OUTDIR must be missing, empty or a store this tool made,
unless --force is given. Times are the recorder's wall clock, "YYYY-MM-DD HH:MM:SS"
(or "YYYY-MM-DDTHH:MM:SS").

Pictures and files
  --channels N             camera channels, 1 to 9 (6)
  --size WxH               picture size, even numbers (640x360)
  --fps N                  frames per second (15)
  --gop N                  frames from one key frame to the next (the frame rate)
  --file-seconds N         seconds of recording per file pair (60)
  --first-file N           number of the first file pair (1)
  --filler                 filler bytes instead of H.264 pictures (fast)
  --threads N              encoder threads (one per core)

Recordings (by default two recordings a day, in the morning and the afternoon)
  --first-day YYYY-MM-DD   first recorded day (2026-03-01)
  --days N                 recorded days (2)
  --day-seconds N          seconds recorded per day (240)
  --recording TIME+SECONDS a recording of its own; repeat for more (replaces the
                           daily schedule)

Contents
  --audio-tracks N         mu-law audio tracks, 0 to 9 (2)
  --no-audio               same as --audio-tracks 0
  --no-side-data           no GPS, speed and acceleration blocks on key frames
  --route NAME             GPS route: )" +
           routes + R"( (harbour)
  --gps-fix-seconds N      seconds without a GPS fix at the start (5)
  --no-triggers            no trigger-input and tacho bits
  --captions A,B,...       channel captions (CAM1, CAM2, ...)
  --no-demo-events         none of the automatic emergency and shock minutes, lost
                           signal and disabled channel
  --event BITS@TIME+SECONDS     extra event bits, e.g. 0x20@"2026-03-01 09:01:00"+30
  --signal-loss CH@TIME+SECONDS camera CH (0-based) loses its signal
  --disable CH@TIME+SECONDS     channel CH is switched off
  --size-change CH@TIME=WxH     channel CH changes its picture size

Faults
  --missing-index N        file pair N has no index file
  --truncate N[:BYTES]     cut data file N at BYTES, or inside its middle record
  --bad-magic N[:RECORD]   give record RECORD (0-based; middle one) of file N a bad magic
  --overlong-video N[:SIZE]  a video payload of SIZE (524289) bytes in file pair N
  --overlong-audio N[:SIZE]  an audio payload of SIZE (16385) bytes in file pair N
  --claimed-size N[:WxH[:all]]  a video record of file pair N whose headers claim
                           WxH (32767x32767) while its payload keeps its own size;
                           with :all every video record of the pair claims it
  --empty-key N            a key frame of file pair N with a payload of 0 bytes
  --day-map-length YYYYMMDD[:BYTES]  write that day map with BYTES (168479) bytes
  --bad-day-names          add day-folder entries that are not days
  --unmarked-header N      data file N's header marks no channel
  --fifo-day-map YYYYMMDD  put a FIFO (named pipe) in place of that day map
  --fifo-index N           put a FIFO in place of index file N
  --fifo-data N            put a FIFO in place of data file N

Other
  --force                  write even into a folder that holds other files; store
                           files already there are replaced
  --quiet                  no progress and no summary
  --help                   this text
  --version                the program's version

Examples
  tavi-mkstore build/demo-store
  tavi-mkstore /tmp/bench --size 1280x720 --fps 30 --days 1 --day-seconds 600
  tavi-mkstore /tmp/broken --filler --days 1 --day-seconds 120 --truncate 2 --bad-day-names
)";
}

// When an option that sets a single value is repeated, the last use wins, so "--audio-tracks 3
// --no-audio" ends with 0 tracks. Options that describe a recording, event, outage, size change or
// numbered fault append an entry each time.
MkstoreOptions ParseMkstoreOptions(const std::vector<std::string>& args) {
    MkstoreOptions o;
    StorePlan& s = o.plan;
    s.payload = PayloadMode::H264;
    // Records that --gop was used, since the interval alone cannot tell a typed value from a
    // default.
    bool gopGiven = false;
    bool demoEvents = true;
    // The first day, day count and seconds per day feed only the generated schedule; they have no
    // effect once a --recording is given.
    CalendarTime firstDay{2026, 3, 1, 0, 0, 0};
    int days = 2;
    int daySeconds = 240;

    std::size_t i = 0;
    // Moves the shared index onto the value, so the main loop does not see it as an argument of
    // its own. A handler must call this exactly once per value, as a second call would swallow the
    // next argument. Whatever follows is taken as the value, even text that starts with a dash.
    const auto value = [&](const std::string& option) -> std::string {
        if (i + 1 >= args.size()) Fail(option, "needs a value");
        return args[++i];
    };
    using Handler = std::function<void(const std::string&)>;
    // The handlers capture the locals above by reference, so the table must not outlive this call.
    // A handler without a call to value() is a plain switch. An option added here also needs its
    // line in MkstoreUsage.
    const std::map<std::string, Handler> handlers = {
        {"--channels", [&](const auto& n) { s.channels = int(ParseInteger(n, value(n), 1, 9)); }},
        {"--size", [&](const auto& n) { std::tie(s.width, s.height) = ParseSize(n, value(n)); }},
        {"--fps",
         [&](const auto& n) { s.framesPerSecond = int(ParseInteger(n, value(n), 1, 120)); }},
        {"--gop",
         [&](const auto& n) {
             s.keyFrameInterval = int(ParseInteger(n, value(n), 1, 100000));
             gopGiven = true;
         }},
        {"--file-seconds",
         [&](const auto& n) { s.fileSeconds = int(ParseInteger(n, value(n), 1, 86400)); }},
        {"--first-file", [&](const auto& n) { s.firstFileNumber = ParseFileNumber(n, value(n)); }},
        {"--filler", [&](const auto&) { s.payload = PayloadMode::Filler; }},
        {"--threads", [&](const auto& n) { s.threads = int(ParseInteger(n, value(n), 1, 64)); }},
        {"--first-day", [&](const auto& n) { firstDay = ParseDay(n, value(n)); }},
        {"--days", [&](const auto& n) { days = int(ParseInteger(n, value(n), 1, 3660)); }},
        {"--day-seconds",
         [&](const auto& n) { daySeconds = int(ParseInteger(n, value(n), 2, 86400)); }},
        {"--recording",
         [&](const auto& n) {
             const auto [start, seconds] = ParseSpan(n, value(n));
             s.recordings.push_back({start, seconds});
         }},
        {"--audio-tracks",
         [&](const auto& n) { s.audioTracks = int(ParseInteger(n, value(n), 0, 9)); }},
        {"--no-audio", [&](const auto&) { s.audioTracks = 0; }},
        {"--no-side-data", [&](const auto&) { s.sideData = false; }},
        {"--route", [&](const auto& n) { s.route = value(n); }},
        {"--gps-fix-seconds",
         [&](const auto& n) { s.gpsFixSeconds = int(ParseInteger(n, value(n), 0, 0x7FFFFFFF)); }},
        {"--no-triggers", [&](const auto&) { s.triggerInputs = false; }},
        {"--captions",
         [&](const auto& n) {
             const std::string list = value(n);
             // A second --captions replaces the earlier list instead of extending it.
             s.captions.clear();
             // For "CAM1,Rear" the first pass finds the comma at 4 and takes 4 characters; the
             // second starts at 5, finds no comma, and substr cuts the huge count down to the
             // rest. Empty items are kept, so "A,,B" gives three captions with the middle one
             // empty, and the position decides which caption is which.
             for (std::size_t from = 0;;) {
                 const auto comma = list.find(',', from);
                 const std::string caption = list.substr(from, comma - from);
                 if (caption.size() > 15)
                     Fail(n, "a caption holds at most 15 characters: " + caption);
                 s.captions.push_back(caption);
                 if (comma == std::string::npos) break;
                 from = comma + 1;
             }
         }},
        {"--no-demo-events", [&](const auto&) { demoEvents = false; }},
        {"--event",
         [&](const auto& n) {
             // 0x20@2026-03-01 09:01:00+30 splits into the bits "0x20", read as 32, and a span of
             // 30 seconds. Without an @ the span is empty and ParseSpan rejects it. A bit mask of
             // 0 is refused too.
             const auto [bits, span] = SplitFirst(value(n), '@');
             const auto [start, seconds] = ParseSpan(n, span);
             s.events.push_back(
                 {std::uint32_t(ParseInteger(n, bits, 1, 0xFFFFFFFFll)), start, seconds, 0x1FF});
         }},
        {"--signal-loss",
         [&](const auto& n) {
             const auto [channel, span] = SplitFirst(value(n), '@');
             const auto [start, seconds] = ParseSpan(n, span);
             // --signal-loss and --disable share the outages list; the last field tells them
             // apart, false for a lost signal and true for a channel switched off. Channels are
             // numbered from 0 here, so 8 is the highest accepted.
             s.outages.push_back({int(ParseInteger(n, channel, 0, 8)), start, seconds, false});
         }},
        {"--disable",
         [&](const auto& n) {
             const auto [channel, span] = SplitFirst(value(n), '@');
             const auto [start, seconds] = ParseSpan(n, span);
             s.outages.push_back({int(ParseInteger(n, channel, 0, 8)), start, seconds, true});
         }},
        {"--size-change",
         [&](const auto& n) {
             // "2@2026-03-01 09:00:30=320x240" is cut at the @ and then at the last equals sign,
             // giving channel, time and size. If the equals sign is missing, the size is empty and
             // ParseSize reports it.
             const auto [channel, rest] = SplitFirst(value(n), '@');
             const auto [time, size] = SplitLast(rest, '=');
             const auto [w, h] = ParseSize(n, size);
             s.sizeChanges.push_back(
                 {int(ParseInteger(n, channel, 0, 8)), ParseWallClock(n, time), w, h});
         }},
        {"--missing-index",
         [&](const auto& n) { s.faults.missingIndex.push_back(ParseFileNumber(n, value(n))); }},
        {"--truncate",
         [&](const auto& n) {
             const auto [file, bytes] = SplitFirst(value(n), ':');
             StoreFaults::Truncation t{ParseFileNumber(n, file), {}};
             // Without BYTES the length keeps its initial value, which by the usage text stands
             // for a cut inside the middle record. An explicit 0 is accepted as a length.
             if (!bytes.empty()) t.length = std::uint64_t(ParseInteger(n, bytes, 0, 0xFFFFFFFFll));
             s.faults.truncations.push_back(t);
         }},
        {"--bad-magic",
         [&](const auto& n) {
             const auto [file, record] = SplitFirst(value(n), ':');
             StoreFaults::BadMagic b{ParseFileNumber(n, file), {}};
             // Records count from 0, so 0 is a real choice here; leaving RECORD out keeps the
             // initial value instead.
             if (!record.empty()) b.record = std::size_t(ParseInteger(n, record, 0, 0x7FFFFFFF));
             s.faults.badMagic.push_back(b);
         }},
        {"--overlong-video",
         [&](const auto& n) {
             const auto [file, size] = SplitFirst(value(n), ':');
             // A size of 0 marks one that was left out. It cannot clash with a typed size, because
             // those start at 524289. The flag before it is false for video and true for audio.
             s.faults.overlong.push_back(
                 {ParseFileNumber(n, file), false,
                  size.empty() ? 0u : std::uint32_t(ParseInteger(n, size, 524289, 0x7FFFFFFF))});
         }},
        {"--overlong-audio",
         [&](const auto& n) {
             const auto [file, size] = SplitFirst(value(n), ':');
             s.faults.overlong.push_back(
                 {ParseFileNumber(n, file), true,
                  size.empty() ? 0u : std::uint32_t(ParseInteger(n, size, 16385, 0x7FFFFFFF))});
         }},
        {"--claimed-size",
         [&](const auto& n) {
             const auto [file, size] = SplitFirst(value(n), ':');
             StoreFaults::ClaimedSize c{ParseFileNumber(n, file)};
             // "640x480:all" splits into dimensions and scope. ":all" leaves the dimensions empty,
             // so "3::all" keeps the struct's own default size and applies it to every video
             // record.
             auto [dimensions, scope] = SplitFirst(size, ':');
             if (!scope.empty()) {
                 if (scope != "all") Fail(n, "expected N[:WxH[:all]], got " + size);
                 c.everyRecord = true;
             }
             if (!dimensions.empty()) {
                 const auto x = dimensions.find('x');
                 if (x == std::string::npos) Fail(n, "not a size (WxH): " + dimensions);
                 // Parsed here and not with ParseSize, whose range of 2 to 8192 would refuse the
                 // sizes this fault is meant to claim, such as 32767 or 0.
                 c.width = int(ParseInteger(n, dimensions.substr(0, x), 0, 32767));
                 c.height = int(ParseInteger(n, dimensions.substr(x + 1), 0, 32767));
             }
             s.faults.claimedSizes.push_back(c);
         }},
        {"--empty-key",
         [&](const auto& n) { s.faults.emptyKeyFrames.push_back(ParseFileNumber(n, value(n))); }},
        {"--day-map-length",
         [&](const auto& n) {
             const auto [day, bytes] = SplitFirst(value(n), ':');
             if (day.size() != 8) Fail(n, "expected YYYYMMDD, got " + day);
             const int date = int(ParseInteger(n, day, 0, 99999999));
             // The eight digits are taken apart by division: 20260301 gives 20260301 / 10000 =
             // 2026, then 202603 % 100 = 3, and 20260301 % 100 = 1. Without BYTES the map is one
             // byte shorter than kDayMapSize.
             StoreFaults::DayMapLength d{date / 10000, date / 100 % 100, date % 100,
                                         kDayMapSize - 1};
             if (!bytes.empty()) d.length = std::size_t(ParseInteger(n, bytes, 0, 100000000));
             s.faults.dayMapLengths.push_back(d);
         }},
        {"--bad-day-names", [&](const auto&) { s.faults.badDayNames = true; }},
        {"--unmarked-header",
         [&](const auto& n) { s.faults.unmarkedHeaders.push_back(ParseFileNumber(n, value(n))); }},
        {"--fifo-day-map",
         [&](const auto& n) {
             const std::string day = value(n);
             if (day.size() != 8) Fail(n, "expected YYYYMMDD, got " + day);
             // The day stays one number here, such as 20260301, unlike the year, month and day
             // that --day-map-length stores.
             s.faults.fifoDayMaps.push_back(int(ParseInteger(n, day, 0, 99999999)));
         }},
        {"--fifo-index",
         [&](const auto& n) { s.faults.fifoIndexFiles.push_back(ParseFileNumber(n, value(n))); }},
        {"--fifo-data",
         [&](const auto& n) { s.faults.fifoDataFiles.push_back(ParseFileNumber(n, value(n))); }},
        {"--force", [&](const auto&) { o.force = true; }},
        {"--quiet", [&](const auto&) { o.quiet = true; }},
        {"--help", [&](const auto&) { o.help = true; }},
        {"-h", [&](const auto&) { o.help = true; }},
    };

    // The handlers advance this same index through value(), so each pass starts at the next unread
    // argument.
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Names must match exactly, so "--size=640x360" is not split and ends up as an unknown
        // option.
        const auto it = handlers.find(arg);
        if (it != handlers.end()) {
            // arg was bound before the handler moves the index, so it still names the option in
            // error messages after the value has been taken.
            it->second(arg);
        } else if (arg.rfind('-', 0) == 0) {
            Fail(arg, "unknown option (see --help)");
        } else if (o.outputFolder.empty()) {
            o.outputFolder = arg;
        } else {
            Fail(arg, "only one output folder can be given");
        }
    }
    // Help returns before an output folder is demanded. The whole line has been read by then, so a
    // bad option beside --help still throws, and the returned plan has no generated schedule.
    if (o.help) return o;
    if (o.outputFolder.empty()) throw std::invalid_argument("no output folder given (see --help)");

    // Done after the loop so that --fps counts wherever it stands: "--fps 30" alone gives an
    // interval of 30, while "--gop 10 --fps 30" keeps 10.
    if (!gopGiven) s.keyFrameInterval = s.framesPerSecond;
    if (s.recordings.empty()) s.recordings = DemoSchedule(firstDay, days, daySeconds);
    // Runs last because it is handed the whole plan, which must have its recordings by then.
    // Events given by hand do not switch the demo events off; only --no-demo-events does.
    if (demoEvents) AddDemoEvents(s);
    return o;
}

}  // namespace tavi
