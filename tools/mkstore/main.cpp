// tavi-mkstore: writes recording stores for tests, benchmarks and demonstrations.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "base/program_version.h"
#include "tools/mkstore/mkstore_options.h"
#include "tools/mkstore/output_folder.h"
#include "tools/storewriter/store_generator.h"
#include "tools/usage_error.h"

// Two try blocks keep the exit statuses apart: whatever fails while reading the command line or
// checking the plan is a usage error, and whatever fails while writing is a failed run.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before parsing, so --version works in any position and even beside wrong
    // arguments.
    if (std::find(args.begin(), args.end(), "--version") != args.end())
        return tavi::PrintVersion("tavi-mkstore");
    tavi::MkstoreOptions options;
    // Optional because the generator can only be built once the options are parsed, inside the try
    // block, yet is needed after it.
    std::optional<tavi::StoreGenerator> checkedPlan;
    try {
        options = tavi::ParseMkstoreOptions(args);
        // The plan's own checks (routes, sizes that fit together) are about the
        // command line too.
        if (!options.help) checkedPlan.emplace(options.plan);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavi-mkstore: %s\n", e.what());
        return tavi::kExitUsage;
    }
    // With --help no generator was built, so this return must come before the dereference below.
    if (options.help) {
        std::fputs(tavi::MkstoreUsage().c_str(), stdout);
        return 0;
    }
    try {
        const tavi::StoreGenerator& generator = *checkedPlan;
        // The folder is touched only after the whole plan has been accepted.
        tavi::PrepareOutputFolder(options.outputFolder, options.force);

        // Progress rewrites one terminal line with \r, which would only clutter a log file, so it
        // needs a terminal on standard error.
        const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
        // A steady clock keeps the duration right if the system time is changed meanwhile.
        const auto started = std::chrono::steady_clock::now();
        const auto summary = generator.Generate(options.outputFolder, [&](const std::string& file) {
            if (showProgress) std::fprintf(stderr, "\rwrote %s", file.c_str());
        });
        if (showProgress) std::fputs("\n", stderr);
        if (options.quiet) return 0;
        // This must precede the report, which reads the first and last day and would be undefined
        // on an empty list.
        if (summary.days.empty()) {
            std::printf("tavi-mkstore: %s: no frame was recorded\n", options.outputFolder.c_str());
            return 0;
        }

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const auto& s = generator.Plan();
        // The casts match the %u and %llu formats. Megabytes are decimal: 2,500,000 bytes print as
        // 2.5 MB.
        std::printf(
            "tavi-mkstore: %s: %d channels %dx%d@%d %s, %zu day(s) %s..%s, file pairs "
            "%u-%u, %llu video frames (%llu key), %llu audio records, %.1f MB in %.1f s\n",
            options.outputFolder.c_str(), s.channels, s.width, s.height, s.framesPerSecond,
            s.payload == tavi::PayloadMode::H264 ? "H.264" : "filler", summary.days.size(),
            summary.days.front().c_str(), summary.days.back().c_str(),
            unsigned(summary.firstFileNumber), unsigned(summary.lastFileNumber),
            static_cast<unsigned long long>(summary.videoFrames),
            static_cast<unsigned long long>(summary.keyFrames),
            static_cast<unsigned long long>(summary.audioRecords), double(summary.dataBytes) / 1e6,
            seconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavi-mkstore: %s\n", e.what());
        return tavi::kExitFailed;
    }
}
