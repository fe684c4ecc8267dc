/*
 * Turns the argument list of tavi-export into a request in two stages. One pass over the arguments
 * converts each value as it meets it, and the checks that need several options together follow
 * after the loop. Any mistake goes through Fail, which does not return, so the code after such a
 * call may assume good input. Channels and sound tracks are counted from 1 on the command line and
 * from 0 in the request.
 */
#include "tools/export/export_options.h"

#include <cstdlib>

#include "tools/usage_error.h"

namespace tavi {

namespace {

// The result is dereferenced without another test because Fail leaves the function when the text
// is no valid time.
DisplayTime ParseTime(const std::string& option, const std::string& text) {
    const auto t = ParseDisplayTime(text);
    if (!t) Fail(option + ": " + DisplayTimeError(text));
    return *t;
}

// The whole text must be a number: strtol stops at the first character it cannot use, so "12x"
// leaves end on the x and is refused. Empty text needs its own test, since it would otherwise read
// as 0. A number too large for long is clamped by strtol and then fails the range test.
int ParseNumber(const std::string& option, const std::string& text, int min, int max) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || value < min || value > max)
        Fail(option + ": \"" + text + "\" is not a number from " + std::to_string(min) + " to " +
             std::to_string(max) + ".");
    return int(value);
}

// "1,3,5", "1-4" or "all": channels as the screen numbers them, returned 0-based.
std::vector<int> ParseChannels(const std::string& text) {
    // "all" counts only as the entire text; in "1,all" it is parsed as a number and refused.
    if (text == "all") return AllPlayerChannels();
    std::vector<int> channels;
    std::size_t start = 0;
    // The <= matters for a trailing comma: "1," leaves start equal to the size, and one more turn
    // finds an empty item, which ParseNumber refuses.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // "2-4" is split into 2 and 4 and adds 1, 2, 3. A missing end, as in "2-", is an empty
        // number and fails. Order and repeats are kept as typed: "3,1,3" gives 2, 0, 2.
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            channels.push_back(ParseNumber("--channels", item, 1, kPlayerChannels) - 1);
        } else {
            const int first = ParseNumber("--channels", item.substr(0, dash), 1, kPlayerChannels);
            const int last = ParseNumber("--channels", item.substr(dash + 1), 1, kPlayerChannels);
            if (last < first) Fail("--channels: \"" + item + "\" runs backwards.");
            for (int c = first; c <= last; ++c) channels.push_back(c - 1);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return channels;
}

}  // namespace

// Printed for --help and after a usage error. The ranges and defaults are plain text here, so a
// change to the parser or to the request's defaults has to be repeated in it.
const char* ExportUsage() {
    return "usage: tavi-export STORE --from TIME --to TIME [--channels LIST] [--audio N|none]\n"
           "                   [--container mp4|mkv] --out DIR [--force] [--quiet]\n"
           "       tavi-export --help | --version\n"
           "\n"
           "Writes the pictures of the chosen channels between --from (inclusive) and --to\n"
           "(exclusive) as clip files without re-encoding, the drive as telemetry.gpx, every\n"
           "side-data block and event word as telemetry.csv, and manifest.json and SHA256SUMS\n"
           "over every file written (check them with: cd DIR && sha256sum -c SHA256SUMS).\n"
           "\n"
           "  --from, --to TIME   the recorder's clock, \"YYYY-MM-DD HH:MM:SS\" (or with a T)\n"
           "  --channels LIST     channels 1 to 6 as on screen: \"1,3\", \"2-4\" or \"all\" (all)\n"
           "  --audio N|none      sound track 1 to 9 to include, or none (1)\n"
           "  --container C       mp4: sound as AAC (default); mkv: sound as recorded (mu-law)\n"
           "  --out DIR           output folder; created when missing\n"
           "  --force             write into a folder that is not empty (same names are replaced)\n"
           "  --quiet             no progress on standard error\n"
           "\n"
           "Progress goes to standard error, a JSON summary to standard output. The exit status\n"
           "is 0 only when every file was written and verified, 1 when the export failed and 2\n"
           "when the command line is wrong.\n";
}

// Options may come in any order, and a repeated option replaces its earlier value.
ExportCommandLine ParseExportCommandLine(const std::vector<std::string>& args) {
    ExportCommandLine line;
    bool haveFrom = false, haveTo = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i onto it, so the loop's own step then
        // passes it. Call it only once per option. The name in a stays valid because it refers to
        // the element, not to i.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Fail(a + " needs a value.");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            line.help = true;
        } else if (a == "--version") {
            line.version = true;
        } else if (a == "--from") {
            line.request.from = ParseTime(a, value());
            // The flag records that the option was given, whatever time it holds.
            haveFrom = true;
        } else if (a == "--to") {
            line.request.to = ParseTime(a, value());
            haveTo = true;
        } else if (a == "--channels") {
            line.request.channels = ParseChannels(value());
        } else if (a == "--audio") {
            // Track "1" is stored as 0, and "none" clears the optional.
            const std::string& v = value();
            if (v == "none")
                line.request.audioTrack.reset();
            else
                line.request.audioTrack = ParseNumber(a, v, 1, 9) - 1;
        } else if (a == "--container") {
            const auto c = ParseContainer(value());
            if (!c) Fail("--container: choose mp4 or mkv.");
            line.request.container = *c;
        } else if (a == "--out") {
            line.request.outFolder = value();
        } else if (a == "--force") {
            line.request.force = true;
        } else if (a == "--quiet") {
            line.quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            // This test follows all known options, so whatever still starts with a dash is unknown
            // and cannot be taken for the store folder.
            Fail("unknown option " + a + ".");
        } else if (line.request.storeFolder.empty()) {
            line.request.storeFolder = a;
        } else {
            Fail("only one store folder may be given (\"" + a + "\" is extra).");
        }
    }
    // Help and version need no other arguments, so they return before the checks for required
    // ones. A malformed argument has already failed in the loop.
    if (line.help || line.version) return line;
    if (line.request.storeFolder.empty()) Fail("no store folder was given.");
    if (!haveFrom || !haveTo) Fail("both --from and --to are needed.");
    // Equal times are refused too: --to is exclusive, so the span would be empty.
    if (line.request.to <= line.request.from) Fail("--to must come after --from.");
    if (line.request.outFolder.empty()) Fail("--out is needed.");
    return line;
}

}  // namespace tavi
