// tavi-backup: copies recorded days of a store into a folder that is itself a store,
// every file verified by SHA-256, with SHA256SUMS and manifest.json beside them; or
// checks such a backup against its SHA256SUMS. Progress goes to stderr, one JSON
// summary to stdout; the exit status is 0 only when every file verified.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "base/program_version.h"
#include "export/backup_plan.h"
#include "export/backup_verifier.h"
#include "export/store_backup.h"
#include "tools/usage_error.h"

using namespace tavi;

namespace {

const char* kUsage =
    "usage: tavi-backup STORE (--days YYYY-MM-DD[,YYYY-MM-DD..] | --latest | --all) --to DEST\n"
    "       tavi-backup [STORE] --to DEST --verify-only\n"
    "       tavi-backup --help | --version\n"
    "Copies the chosen recorded days of STORE (its day maps, the file pairs they name and\n"
    "bktmgr.udf) into DEST, which becomes a store of its own. Every file is written under\n"
    "a temporary name, read back and compared by SHA-256 with the store's file, then\n"
    "renamed. SHA256SUMS and manifest.json go beside the files. Running it again into the\n"
    "same DEST copies only what is missing or differs. --verify-only checks DEST against\n"
    "its SHA256SUMS and names every missing or changed file.\n"
    "Exit status: 0 when every file verified, 1 when not, 2 for a usage mistake.\n";

// Shared between the signal handler, which sets it, and the verifier or the copy, which receive
// its address. Nothing here resets it, so one request holds for the rest of the process.
std::atomic<bool> gCancel{false};

// Does no more than store into an atomic, since a signal handler may interrupt the program
// anywhere, even inside an allocation or a print.
void OnSignal(int) { gCancel.store(true); }

struct Arguments {
    std::string store;
    std::string destination;
    std::vector<std::string> days;  // "YYYY-MM-DD" as given
    bool latest = false;
    bool all = false;
    bool verifyOnly = false;
};

// Walks the arguments once, left to right, and checks combinations only after the loop, so options
// may come in any order. A repeated --days adds to the list, while a repeated --to replaces the
// earlier folder.
Arguments Parse(const std::vector<std::string>& args) {
    Arguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the current option and advances i past it, so that the main
        // loop does not read the value as an argument of its own. The reference points into args
        // and stays valid while args does.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Fail(arg + " needs a value.");
            return args[++i];
        };
        if (arg == "--days") {
            const std::string& list = value();
            // The bound is <= so that the empty piece after a trailing comma is checked too. For
            // "2024-05-01,2024-05-02" (21 characters) the pieces start at 0 and 11; then start
            // becomes 22 and the loop ends.
            for (std::size_t start = 0; start <= list.size();) {
                std::size_t end = list.find(',', start);
                if (end == std::string::npos) end = list.size();
                const std::string day = list.substr(start, end - start);
                if (BackupPlan::DayNameOf(day).empty())
                    Fail("\"" + day + "\" is not a day of the form YYYY-MM-DD.");
                // The text is kept as typed; Backup converts it with DayNameOf again when it
                // builds the plan.
                a.days.push_back(day);
                start = end + 1;
            }
        } else if (arg == "--latest") {
            a.latest = true;
        } else if (arg == "--all") {
            a.all = true;
        } else if (arg == "--to") {
            a.destination = value();
        } else if (arg == "--verify-only") {
            a.verifyOnly = true;
        } else if (arg.rfind("--", 0) == 0 || !a.store.empty()) {
            Fail("Unknown argument \"" + arg + "\"; run tavi-backup --help.");
        } else {
            a.store = arg;
        }
    }
    if (a.destination.empty()) Fail("--to DEST is missing.");
    // Returns before the store and day checks: verifying needs only the destination, which is why
    // STORE is optional in that form.
    if (a.verifyOnly) return a;
    if (a.store.empty()) Fail("The store folder is missing.");
    // Each way of choosing days counts once, however many days --days names, so the sum is 1 only
    // when a single way was used.
    if (int(!a.days.empty()) + int(a.latest) + int(a.all) != 1)
        Fail("Give exactly one of --days, --latest and --all.");
    return a;
}

// Progress on stderr: a line whenever the percentage or the file changes.
class ProgressLines {
public:
    // Remembers the last percentage and file it printed and drops calls that change neither, so a
    // large file does not print a line per block. A total of zero bytes counts as 100 percent,
    // which also avoids dividing by zero.
    void Backup(const BackupProgress& p) {
        const int percent = p.bytesTotal ? int(p.bytesDone * 100 / p.bytesTotal) : 100;
        if (percent == percent_ && p.file == file_) return;
        percent_ = percent;
        file_ = p.file;
        // While a file is named, it is the one after those done: with 4 files done the line says
        // file 5. Without a name the plain count is printed, so the number does not run past the
        // total.
        std::fprintf(stderr, "tavi-backup: %3d%% file %zu of %zu %s\n", percent,
                     p.filesDone + (p.file.empty() ? 0 : 1), p.filesTotal, p.file.c_str());
    }
    // done counts the files already checked, hence the + 1 for the current one. A call without a
    // file name prints nothing.
    void Verify(const std::string& file, std::size_t done, std::size_t total) {
        if (!file.empty())
            std::fprintf(stderr, "tavi-backup: checking %zu of %zu %s\n", done + 1, total,
                         file.c_str());
    }

private:
    // No real percentage is -1, so the first call always prints.
    int percent_ = -1;
    std::string file_;
};

std::vector<std::string> IsoDays(const std::vector<std::string>& names) {
    std::vector<std::string> days;
    for (const std::string& n : names) days.push_back(BackupPlan::IsoDateOf(n));
    return days;
}

// Runs the check on the destination alone, then writes one JSON line to stdout and repeats the
// problems as sentences on stderr. The exit status follows report.ok rather than the two lists, so
// an error that names no file also counts.
int VerifyOnly(const Arguments& a) {
    ProgressLines lines;
    const VerifyReport report = BackupVerifier::Verify(
        a.destination,
        [&](const std::string& f, std::size_t d, std::size_t t) { lines.Verify(f, d, t); },
        &gCancel);
    std::vector<std::string> missing, changed;
    // Only missing and changed files are listed by name; the others appear just in the "checked"
    // count.
    for (const VerifiedFile& f : report.files) {
        if (f.status == VerifiedFile::Status::Missing) missing.push_back(f.path);
        if (f.status == VerifiedFile::Status::Changed) changed.push_back(f.path);
    }
    JsonObject line;
    line.Add("ok", report.ok).Add("destination", a.destination).Add("checked", report.files.size());
    line.Add("missing", missing).Add("changed", changed);
    if (!report.error.empty()) line.Add("error", report.error);
    line.Print();
    for (const std::string& f : missing)
        std::fprintf(stderr, "tavi-backup: missing: %s\n", f.c_str());
    for (const std::string& f : changed)
        std::fprintf(stderr, "tavi-backup: changed: %s\n", f.c_str());
    if (!report.error.empty()) std::fprintf(stderr, "tavi-backup: %s\n", report.error.c_str());
    return report.ok ? 0 : 1;
}

// A backup that cannot start: the summary says why.
int Refuse(const Arguments& a, const std::string& error) {
    JsonObject()
        .Add("ok", false)
        .Add("source", a.store)
        .Add("destination", a.destination)
        .Add("error", error)
        .Print();
    std::fprintf(stderr, "tavi-backup: %s\n", error.c_str());
    return 1;
}

// Settles the list of days, makes a plan from it and only then runs the copy. Anything that goes
// wrong before the copy ends in Refuse, so stdout still gets its one JSON summary.
int Backup(const Arguments& a) {
    std::string error;
    std::vector<std::string> dayNames;
    if (a.latest || a.all) {
        const std::vector<std::string> storeDays = BackupPlan::StoreDays(a.store, error);
        if (!error.empty()) return Refuse(a, error);
        if (storeDays.empty()) return Refuse(a, "The store " + a.store + " has no recorded day.");
        // --latest takes the last name, so it depends on StoreDays listing the days in ascending
        // order.
        dayNames = a.all ? storeDays : std::vector<std::string>{storeDays.back()};
    } else {
        for (const std::string& day : a.days) dayNames.push_back(BackupPlan::DayNameOf(day));
    }
    // An empty optional means that no plan could be made; error then holds the reason.
    std::optional<BackupPlan> plan = BackupPlan::Make(a.store, dayNames, error);
    if (!plan) return Refuse(a, error);
    ProgressLines lines;
    StoreBackup::Options options;
    // The callback holds lines by reference, so lines has to outlive Run.
    options.progress = [&](const BackupProgress& p) { lines.Backup(p); };
    options.cancel = &gCancel;
    const BackupReport report = StoreBackup(*plan, a.destination, options).Run();

    // Failed files are listed by path because someone has to act on them; the other outcomes are
    // given as counts.
    std::vector<std::string> failed;
    for (const BackupFileResult& f : report.files)
        if (f.action == BackupFileResult::Action::Failed) failed.push_back(f.path);
    JsonObject line;
    line.Add("ok", report.ok)
        .Add("source", a.store)
        .Add("destination", a.destination)
        .Add("days", IsoDays(report.days))
        .Add("files", report.files.size())
        .Add("copied", report.Count(BackupFileResult::Action::Copied))
        .Add("unchanged", report.Count(BackupFileResult::Action::Unchanged))
        .Add("failed", failed)
        .Add("notReached", report.Count(BackupFileResult::Action::NotReached))
        .Add("bytesCopied", report.bytesCopied)
        .Add("totalBytes", plan->TotalBytes())
        .Add("warnings", report.warnings)
        .Add("cancelled", report.cancelled);
    if (!report.error.empty()) line.Add("error", report.error);
    line.Print();
    for (const std::string& w : report.warnings)
        std::fprintf(stderr, "tavi-backup: warning: %s\n", w.c_str());
    if (!report.error.empty()) std::fprintf(stderr, "tavi-backup: %s\n", report.error.c_str());
    return report.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments the usage text is an error message, so it goes to stderr with the usage
    // status. When asked for, it is the result and goes to stdout with status 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : 0;
    }
    if (args[0] == "--version") return PrintVersion("tavi-backup");
    // Ctrl+C and termination stop at the next block and remove the file being written.
    // No SA_RESTART: a system call that waits (a slow device) returns EINTR and the
    // loop around it sees the request.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // No further signals are blocked while the handler runs.
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    try {
        const Arguments a = Parse(args);
        // Both modes return the exit status themselves; only usage mistakes arrive as an
        // exception.
        return a.verifyOnly ? VerifyOnly(a) : Backup(a);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tavi-backup: %s\n", e.message.c_str());
        return kExitUsage;
    }
}
