// tavi-export: evidence clips, telemetry and a hash manifest from a recording store.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "export/export_job.h"
#include "export/export_result_json.h"
#include "export/manifest.h"
#include "tools/export/export_options.h"
#include "tools/usage_error.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace tavi;

namespace {

std::atomic<bool> cancelRequested{false};

void OnSignal(int) { cancelRequested.store(true); }

}  // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);  // the muxers' remarks are not the user's business
    ExportCommandLine line;
    try {
        line = ParseExportCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tavi-export: %s\n%s", e.message.c_str(), ExportUsage());
        return 2;
    }
    if (line.help) {
        std::fputs(ExportUsage(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("tavi-export %s\n", Manifest::ProgramVersion().c_str());
        return 0;
    }
    // Ctrl+C and termination end the export cleanly: no unfinished file keeps a name.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting system call returns and sees it
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    int shownPercent = -1;
    auto progress = [&](const ExportProgress& p) {
        const int percent = int(p.fraction * 100);
        if (line.quiet || percent == shownPercent) return;
        shownPercent = percent;
        std::fprintf(stderr, "progress %3d%% %s\n", percent, p.stage.c_str());
    };
    ExportJob job(line.request);
    const ExportResult result = job.Run(progress, &cancelRequested);
    for (const std::string& w : result.warnings) std::fprintf(stderr, "note: %s\n", w.c_str());
    if (!result.ok) std::fprintf(stderr, "tavi-export: %s\n", result.error.c_str());
    std::fputs(ExportSummaryJson(line.request, result).c_str(), stdout);
    return result.ok ? 0 : 1;
}
