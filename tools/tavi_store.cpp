// tavi-store: the recording store from the command line. Prints one JSON object per
// line; errors go to stderr as one sentence with a non-zero exit status.

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "base/program_version.h"
#include "store/basket_manager.h"
#include "store/store_check.h"
#include "store/store_layout.h"
#include "store/time_text.h"
#include "tools/usage_error.h"

using namespace tavi;

namespace {

const char* kUsage =
    "usage: tavi-store COMMAND ...\n"
    "       tavi-store --help | --version\n"
    "  info STORE                         days, file pairs, channels, first and last minute\n"
    "  latest STORE                       start time of the latest recorded day\n"
    "  month STORE YYYY-MM                days of the month that have a day map\n"
    "  day STORE YYYY-MM-DD               marked or filed minutes of one day\n"
    "  locate STORE TIME                  where play at TIME starts\n"
    "  neighbours STORE --file K --at TIME  file pairs after and before K in time\n"
    "  playable FILE                      quick test of a data file\n"
    "  check STORE                        every stretch that cannot be read, one line each,\n"
    "                                     then a summary; exit status 1 when any is found\n"
    "  read STORE (--at TIME | --file PATH) --ops OPS\n"
    "                                     OPS: comma list of next, nextkey, prevkey, close,\n"
    "                                     each optionally *N (next*12,prevkey*3)\n"
    "TIME is the recorder's wall clock, \"YYYY-MM-DD HH:MM:SS\" or \"YYYY-MM-DDTHH:MM:SS\";\n"
    "nothing else is read as a time.\n";

// Turns text that cannot be read as a time into a usage error, so callers get a usable value or do
// not continue.
DisplayTime ParseTimeArg(const std::string& text) {
    const auto t = ParseDisplayTime(text);
    if (!t) Fail(DisplayTimeError(text));
    return *t;
}

// form completes the sentence "... is not a ...", which lets the month and day commands share this
// function with their own wording.
DisplayTime ParseDateArg(const std::string& text, const char* form) {
    const auto t = ParseDisplayDate(text);
    if (!t) Fail("\"" + text + "\" is not a " + form + ".");
    return *t;
}

// Accepts a decimal number that fills the whole text and fits 32 bits. "12x" fails because parsing
// stops at the x, and "4294967296" because it is one above the limit. Empty text needs its own
// test: strtoull returns 0 for it with end at the terminator, which would otherwise pass.
std::uint32_t ParseNumber(const std::string& text, const char* what) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v > 0xFFFFFFFFull)
        Fail("\"" + text + "\" is not a valid " + what + ".");
    return std::uint32_t(v);
}

// Each check assumes the one before it: the folder must exist before it becomes the root, and the
// manager file is looked for under that root.
void OpenStore(CBasketManager& store, const std::string& folder) {
    if (!std::filesystem::is_directory(folder)) FailRun(folder + " is not a folder.");
    if (!store.SetRoot(folder)) FailRun("The folder path is longer than 255 characters.");
    if (!store.HasManagerFile()) FailRun(NotAStoreText(folder));
}

// The value after an option such as --at in args, or empty.
std::string Option(const std::vector<std::string>& args, const std::string& name) {
    // The first occurrence counts. An absent option gives an empty string, which the callers treat
    // as not given or reject while parsing; an option at the very end of the line is an error.
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return {};
    if (it + 1 == args.end()) Fail(name + " needs a value.");
    return *(it + 1);
}

// count includes the command word, so 3 means the command, the store and one more argument.
void Need(const std::vector<std::string>& args, std::size_t count) {
    if (args.size() < count) Fail("Missing arguments; run tavi-store --help.");
}

// One day's marks and file references for all channels. Both buffers get their full size on
// construction because the load calls write through bare pointers; they start out zeroed, which
// reads as nothing marked and nothing filed.
struct DayMap {
    std::vector<std::uint8_t> masks = std::vector<std::uint8_t>(kDayMaskBytes);
    std::vector<std::uint8_t> slots = std::vector<std::uint8_t>(kDaySlotBytes);
    // All minutes of one channel lie together: channel 2, minute 10 is byte 2 * 1440 + 10 = 2890.
    std::uint8_t Mask(int ch, int m) const { return masks[std::size_t(ch) * kMinutesPerDay + m]; }
    // Uses the same order as Mask, scaled by the slot size. A slot holds two 32-bit values, the
    // file number followed by the index offset.
    DaySlot Slot(int ch, int m) const {
        const std::uint8_t* p =
            slots.data() + (std::size_t(ch) * kMinutesPerDay + m) * kDaySlotSize;
        return DaySlot{LoadU32(p), LoadU32(p + 4)};
    }
};

// Expects a day name of eight digits, so "20240507" becomes "2024-05-07". The parsed result is
// used without a test, so the name must be a real date.
DisplayTime DayStart(const std::string& name) {
    return *ParseDisplayDate(name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2));
}

// Gathers its figures from two sources: the day maps give the channels and the first and last
// minute, the folder listing gives the number of file pairs.
void Info(CBasketManager& store) {
    const std::vector<std::string> days = store.ListDays();
    std::vector<int> channels;
    std::string first, last;
    for (const std::string& name : days) {
        DayMap map;
        const DisplayTime midnight = DayStart(name);
        // A day whose marks cannot be loaded still appears in the list of days, but adds no
        // channel and no minute.
        if (!store.LoadDayMarks(midnight, map.masks.data())) continue;
        // Minutes form the outer loop so that time only moves forward within a day. The first mark
        // met is then the earliest and the last one met the latest, provided ListDays gives the
        // days in ascending order.
        for (int m = 0; m < kMinutesPerDay; ++m) {
            for (int ch = 0; ch < kStoreChannels; ++ch) {
                if (!map.Mask(ch, m)) continue;
                if (std::find(channels.begin(), channels.end(), ch) == channels.end())
                    channels.push_back(ch);
                // A mark is precise to the minute: minute 90 becomes midnight + 5400 seconds, or
                // 01:30:00.
                const std::string at = FormatDisplayTime(midnight + m * 60);
                if (first.empty()) first = at;
                last = at;
            }
        }
    }
    std::sort(channels.begin(), channels.end());
    int pairs = 0;
    std::error_code ec;
    // Uses the error-code forms, so a folder that cannot be listed ends the loop instead of
    // throwing, and the pairs counted so far stand. A data file counts only when its index file
    // exists too.
    for (std::filesystem::directory_iterator it(store.RootPath(), ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".bkt" &&
            std::filesystem::exists(CBasketManager::IndexPathFor(it->path().string())))
            ++pairs;
    std::vector<std::string> dayTexts;
    for (const std::string& name : days)
        dayTexts.push_back(name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2));
    JsonObject line;
    line.Add("days", dayTexts).Add("filePairs", pairs).Add("channels", channels);
    // first and last are set together, so testing one is enough. A store without any mark leaves
    // both keys out.
    if (!first.empty()) line.Add("first", first).Add("last", last);
    line.Print();
}

void Month(CBasketManager& store, const std::string& month) {
    // The first of the month completes the date: "2024-05" is parsed as "2024-05-01", so a month
    // such as 13 is refused by the date parser.
    const DisplayTime t = ParseDateArg(month + "-01", "month of the form YYYY-MM");
    std::uint8_t flags[31] = {};
    store.GetMonthDays(t, flags);
    std::vector<int> days;
    // Flag 0 is the first of the month, hence d + 1. There is room for 31 days, and in shorter
    // months the flags beyond the end start out as zero.
    for (int d = 0; d < 31; ++d)
        if (flags[d]) days.push_back(d + 1);
    JsonObject().Add("days", days).Print();
}

// Prints one line per minute and channel, in order of time and then channel. Unlike Info it needs
// the slots as well as the marks, and fails when the pair cannot be loaded.
void Day(CBasketManager& store, const std::string& date) {
    const DisplayTime t = ParseDateArg(date, "day of the form YYYY-MM-DD");
    DayMap map;
    if (!store.LoadDay(t, map.masks.data(), map.slots.data()))
        FailRun("There is no complete day map for " + date + ".");
    for (int m = 0; m < kMinutesPerDay; ++m) {
        for (int ch = 0; ch < kStoreChannels; ++ch) {
            const DaySlot slot = map.Slot(ch, m);
            // Either sign is enough: a minute with a mark but no file, or a file but no mark, is
            // printed, so disagreement between the two tables stays visible. File number 0 means
            // no file.
            if (!map.Mask(ch, m) && !slot.fileNumber) continue;
            JsonObject()
                .Add("minute", m)
                .Add("time", FormatMinuteOfDay(m))
                .Add("channel", ch)
                .Add("mask", int(map.Mask(ch, m)))
                .Add("file", slot.fileNumber)
                .Add("offset", slot.indexOffset)
                .Print();
        }
    }
}

// Prints the outcome of one read. After a failed read the descriptor is left out, but the store's
// position is printed either way, so the output shows where the failure left it.
void PrintRead(const char* op, bool ok, const FrameDescriptor& d, const CBasketManager& store) {
    JsonObject line;
    line.Add("op", op).Add("ok", ok);
    if (ok) {
        // The descriptor carries a separate buffer for each kind, and only the one matching kind
        // belongs to this frame. The checksum below covers its first d.size bytes.
        const std::uint8_t* payload = d.kind == kVideoFrame ? d.videoData : d.audioData;
        JsonObject side;
        side.Add("gpsValid", int(d.sideData.gpsValid))
            .Add("speed", d.sideData.speed)
            .Add("latitude", d.sideData.latitude)
            .Add("longitude", d.sideData.longitude)
            .Add("heading", d.sideData.heading)
            .Add("accelX", d.sideData.accelX)
            .Add("accelY", d.sideData.accelY)
            .Add("accelZ", d.sideData.accelZ);
        // "time" is the display time, while "stored" takes the time zone bias off again to show
        // the seconds as the file holds them.
        line.Add("kind", d.kind == kVideoFrame ? "video" : "audio")
            .Add("channel", d.channel)
            .Add("time", FormatDisplayTime(d.seconds, d.milliseconds))
            .Add("stored", d.seconds - TimeZoneBias())
            .Add("size", d.size)
            .Add("width", d.width)
            .Add("height", d.height)
            .Add("frameType", d.frameType)
            .Add("eventFlags", d.eventFlags)
            .Add("caption", d.caption)
            .Add("enabledMask", d.enabledMask)
            .Add("signalMask", d.signalMask)
            .Add("voltage", d.voltage)
            .AddObject("side", side)
            .Add("crc32", std::uint32_t(crc32(0, payload, uInt(d.size))));
    }
    line.Add("fileNumber", store.FileNumber())
        .Add("entryIndex", store.EntryIndex())
        .Add("entryCount", store.EntryCount())
        .Add("position", store.Position())
        .Print();
}

// Opens the store at a time or on a file, then runs the listed operations one after another on
// that one store object. Each read continues from the position the previous one left.
void Read(CBasketManager& store, const std::vector<std::string>& args) {
    const std::string at = Option(args, "--at"), file = Option(args, "--file"),
                      ops = Option(args, "--ops");
    // The two are equal when both options are missing or both are given, and either case is
    // refused.
    if (at.empty() == file.empty()) Fail("read needs exactly one of --at TIME and --file PATH.");

    bool opened;
    if (!at.empty()) {
        OpenStore(store, args[1]);
        // The store is opened before the time is parsed, so a wrong folder is reported ahead of a
        // malformed time.
        opened = store.OpenAt(ParseTimeArg(at));
    } else {
        // A data file may be read without a store folder; neighbours then come from
        // the store folder when one is given.
        if (!std::filesystem::is_directory(args[1]) || !store.SetRoot(args[1]))
            FailRun(args[1] + " is not a folder.");
        opened = store.OpenFile(file);
    }
    // A failed open is printed and not treated as an error; the operations still run and report
    // their own results.
    JsonObject().Add("open", opened).Print();

    // The descriptor only points at these buffers, so they must be as large as the biggest payload
    // and outlive every read. The reads share them, which is why each result is printed before the
    // next read starts.
    static std::vector<std::uint8_t> video(kVideoPayloadCapacity), audio(kAudioPayloadCapacity);
    FrameDescriptor d;
    d.videoData = video.data();
    d.audioData = audio.data();
    // Each entry fills the same descriptor d and tells whether it succeeded. Supporting another
    // read operation takes one more line here.
    const std::map<std::string, std::function<bool()>> reads = {
        {"next", [&] { return store.ReadNext(d); }},
        {"nextkey", [&] { return store.ReadNextKey(d); }},
        {"prevkey", [&] { return store.ReadPrevKey(d); }},
    };
    std::size_t start = 0;
    // Splits at commas. "next*12,prevkey*3" (17 characters) gives pieces at 0 and 8, then start
    // becomes 18 and the loop ends. A trailing comma leaves an empty operation, which is reported
    // as unknown, while an empty list runs nothing.
    while (start <= ops.size() && !ops.empty()) {
        std::size_t end = ops.find(',', start);
        if (end == std::string::npos) end = ops.size();
        std::string op = ops.substr(start, end - start);
        std::uint32_t repeat = 1;
        // "prevkey*3" is cut into the name "prevkey" and the count 3. The count is read before
        // resize removes it from op. A count of 0 performs no read.
        if (const auto star = op.find('*'); star != std::string::npos) {
            repeat = ParseNumber(op.substr(star + 1), "repeat count");
            op.resize(star);
        }
        // Closing happens once whatever the repeat count says.
        if (op == "close") {
            store.Close();
            JsonObject().Add("op", "close").Add("ok", true).Print();
        } else if (const auto read = reads.find(op); read != reads.end()) {
            // PrintRead takes d by reference, and the read is evaluated as one of its arguments,
            // so d is already filled when the printing begins.
            for (std::uint32_t i = 0; i < repeat; ++i)
                PrintRead(read->first.c_str(), read->second(), d, store);
        } else {
            // Names are checked only when their turn comes, so the results of earlier operations
            // have been printed by then.
            Fail("Unknown operation \"" + op + "\"; use next, nextkey, prevkey or close.");
        }
        start = end + 1;
    }
}

// One line per damaged stretch, then the summary; 1 when anything is damaged.
int Check(const std::string& folder) {
    // CheckStore opens the folder by itself, so this command does not go through OpenStore. A
    // report with an error means the check could not be done, which is kept apart from damage that
    // was found.
    const StoreCheckReport report = CheckStore(folder);
    if (!report.error.empty()) FailRun(report.error);
    // Writes null for an unknown time, so every damage line has the same keys.
    const auto time = [](JsonObject& line, const char* key, const std::optional<DisplayTime>& t) {
        if (t)
            line.Add(key, FormatDisplayTime(*t));
        else
            line.AddNull(key);
    };
    std::uint64_t unreadable = 0;
    for (const DamagedStretch& d : report.damage) {
        JsonObject line;
        line.Add("file", d.file).Add("from_offset", d.fromOffset).Add("to_offset", d.toOffset);
        time(line, "from", d.from);
        time(line, "to", d.to);
        line.Add("problem", d.problem).Print();
        // A stretch from 4096 to 6144 adds 2048 bytes. One whose end lies before its start adds 0;
        // without the max, the conversion to unsigned would turn it into a huge number.
        unreadable += std::uint64_t(std::max<std::int64_t>(0, d.toOffset - d.fromOffset));
    }
    // The sentence is for people; the same figures follow as separate keys, so scripts need not
    // take it apart.
    const std::string summary =
        report.Clean()
            ? "clean: " + std::to_string(report.pairs) + " file pairs and " +
                  std::to_string(report.dayMaps) + " day maps can be read"
            : std::to_string(report.damage.size()) + " damaged stretches (" +
                  std::to_string(unreadable) + " bytes) in " + std::to_string(report.damagedPairs) +
                  " of " + std::to_string(report.pairs) + " file pairs and " +
                  std::to_string(report.damagedDayMaps) + " of " + std::to_string(report.dayMaps) +
                  " day maps";
    JsonObject()
        .Add("summary", summary)
        .Add("clean", report.Clean())
        .Add("pairs", report.pairs)
        .Add("day_maps", report.dayMaps)
        .Add("damaged", report.damage.size())
        .Add("unreadable_bytes", unreadable)
        .Print();
    // Damage sets the exit status without an exception, because the complete report has already
    // been printed.
    return report.Clean() ? 0 : kExitFailed;
}

// Sorts the commands by what they need. playable takes a bare file, check and read open the store
// in their own way, and the rest share the OpenStore call below.
int Run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : 0;
    }
    if (args[0] == "--version") return PrintVersion("tavi-store");
    const std::string& command = args[0];
    CBasketManager store;
    if (command == "playable") {
        Need(args, 2);
        JsonObject().Add("playable", CBasketManager::IsPlayableFile(args[1])).Print();
        return 0;
    }
    // From here on every command needs at least a folder, so args[1] may be used without another
    // test.
    Need(args, 2);
    if (command == "check") return Check(args[1]);
    if (command == "read") {
        Read(store, args);
        return 0;
    }
    // An unknown command is noticed only after this, so a wrong folder is reported first.
    OpenStore(store, args[1]);
    if (command == "info") {
        Info(store);
    } else if (command == "latest") {
        const DisplayTime t = store.LatestStartTime();
        // A start time of 0 means that there is no recorded day.
        if (t == 0) FailRun("The store has no recorded day.");
        JsonObject().Add("time", FormatDisplayTime(t)).Print();
    } else if (command == "month") {
        Need(args, 3);
        Month(store, args[2]);
    } else if (command == "day") {
        Need(args, 3);
        Day(store, args[2]);
    } else if (command == "locate") {
        Need(args, 3);
        // LocateStart hands its result back through these two, and they are printed only when it
        // succeeds. Finding nothing is an answer, not an error, so the exit status stays 0.
        std::uint32_t n = 0, offset = 0;
        if (store.LocateStart(ParseTimeArg(args[2]), n, offset))
            JsonObject().Add("ok", true).Add("file", n).Add("offset", offset).Print();
        else
            JsonObject().Add("ok", false).Print();
    } else if (command == "neighbours") {
        // A missing option arrives as empty text and is turned down by the parser, so no separate
        // test is needed.
        const std::uint32_t k = ParseNumber(Option(args, "--file"), "file number");
        const DisplayTime t = ParseTimeArg(Option(args, "--at"));
        JsonObject()
            .Add("next", store.FindNextNumber(k, t))
            .Add("prev", store.FindPrevNumber(k, t))
            .Print();
    } else {
        Fail("Unknown command \"" + command + "\"; run tavi-store --help.");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Run returns the status of ordinary outcomes, including damage found by check. Exceptions
    // carry the rest, with one status for usage mistakes and another for runs that failed.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tavi-store: %s\n", e.message.c_str());
        return kExitUsage;
    } catch (const RunError& e) {
        std::fprintf(stderr, "tavi-store: %s\n", e.message.c_str());
        return kExitFailed;
    }
}
