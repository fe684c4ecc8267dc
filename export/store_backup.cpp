/*
 * Carries out a backup plan file by file and then records the result. Run checks the destination
 * and its free space, hands each item to CopyItem, and calls WriteEvidence only when no error was
 * recorded. The helpers share report_ and progress_, so an object can serve one run at a time.
 * CopyItem's stop flag ends the loop early; a source file that cannot be read leaves it unset.
 */
#include "export/store_backup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_identity.h"
#include "base/verified_file_writer.h"
#include "export/backup_destination.h"
#include "export/manifest.h"
#include "export/verified_copy.h"
#include "store/store_layout.h"

namespace tavi {

namespace fs = std::filesystem;

namespace {

// Empty when there is no regular file at the path, so a missing target never matches a known size.
std::optional<std::uint64_t> SizeOf(const std::string& path) {
    const std::optional<FileIdentity> file = RegularFileIdentity(path);
    if (!file) return std::nullopt;
    return std::uint64_t(file->size);
}

std::string FormatBytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    return text;
}

// A file that cannot be opened gives an empty text, which ParseSha256Sums accepts as a list
// without entries.
std::string ReadWholeText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::size_t BackupReport::Count(BackupFileResult::Action action) const {
    return std::size_t(std::count_if(files.begin(), files.end(),
                                     [&](const auto& f) { return f.action == action; }));
}

StoreBackup::StoreBackup(BackupPlan plan, std::string destination, Options options)
    : plan_(std::move(plan)), destination_(std::move(destination)), options_(std::move(options)) {}

std::uint64_t StoreBackup::BytesToWrite(const BackupPlan& plan, const std::string& destination) {
    std::uint64_t bytes = 0;
    for (const BackupItem& item : plan.Items())
        if (SizeOf(destination + "/" + item.path) != item.size) bytes += item.size;
    return bytes;
}

// The callback gets a reference to the member that later steps change, so it must copy what it
// wants to keep.
void StoreBackup::Report(const std::string& file) {
    progress_.file = file;
    if (options_.progress) options_.progress(progress_);
}

// Fills in the item's entry in the report. Each item is worth twice its size in progress_, whether
// it is compared, copied or failed, which keeps bytesDone in step with the total set in Run.
void StoreBackup::CopyItem(const BackupItem& item, BackupFileResult& result, bool& stop) {
    const std::string source = plan_.Source() + "/" + item.path;
    const std::string target = destination_ + "/" + item.path;
    // Progress is reported per block but only to the nearest megabyte or so.
    std::uint64_t sinceReport = 0;
    const auto advance = [&](std::uint64_t n) {
        progress_.bytesDone += n;
        sinceReport += n;
        // The threshold is 4 MiB, 4,194,304 bytes; what is left below it shows up with the next
        // Report.
        if (sinceReport >= (4u << 20)) {
            sinceReport = 0;
            Report(item.path);
        }
    };
    // The mark to return to when work is thrown away, so that a failed comparison or a repeated
    // copy is not counted on top of the next attempt.
    const std::uint64_t doneBefore = progress_.bytesDone;
    Report(item.path);

    // A file already there with the source's size is compared by digest and kept
    // when identical.
    if (SizeOf(target) == SizeOf(source)) {
        // Two missing files also get here, as their empty sizes compare equal. A hash that fails
        // without a cancel leads on to the copy below.
        const FileDigest theirs = VerifiedCopy::HashSource(source, advance, options_.cancel);
        if (theirs.ok) {
            const FileDigest ours = Sha256::OfFile(target);
            // The target is hashed in one call without a progress callback, so its bytes are added
            // afterwards in one step.
            advance(ours.size);
            if (ours.ok && ours.digest == theirs.digest) {
                result.action = BackupFileResult::Action::Unchanged;
                result.size = theirs.size;
                result.sha256 = theirs.digest;
                return;
            }
        } else if (options_.cancel && options_.cancel->load()) {
            // The file's action stays NotReached here, as neither a copy nor a comparison was
            // finished.
            stop = true;
            report_.cancelled = true;
            return;
        }
        // The contents differ or a hash failed: the copy starts again from the mark.
        progress_.bytesDone = doneBefore;
    }

    VerifiedCopy copier(options_.cancel, options_.writeFailureSeam);
    if (options_.sourceBlockRead) copier.SetBlockReadHook(options_.sourceBlockRead);
    CopyOutcome copy;
    // Only a source that changed meanwhile is tried again; success or another failure ends the
    // loop at once. The first try counts, so a limit of 3 means at most three copies.
    for (int attempt = 1;; ++attempt) {
        copy = copier.Copy(source, target, advance);
        if (copy.ok || !copy.sourceChanged) break;
        progress_.bytesDone = doneBefore;
        if (attempt == kBackupCopyTries) {
            // A card still being written: what was read is no copy of any one state of
            // the file, and is never kept or reported verified.
            copy.error = item.path + " changed while it was copied, " +
                         std::to_string(kBackupCopyTries) +
                         " times; it was not backed up (is the card still being written?)";
            break;
        }
    }
    result.size = copy.size;
    if (copy.ok) {
        result.action = BackupFileResult::Action::Copied;
        result.sha256 = copy.digest;
        report_.bytesCopied += copy.size;
        return;
    }
    result.action = BackupFileResult::Action::Failed;
    result.error = copy.error;
    // A failed file counts as fully done, otherwise the progress of the remaining files could
    // never reach the total.
    progress_.bytesDone = doneBefore + 2 * item.size;
    // With a source failure neither branch is taken, and Run goes on to the next file.
    if (copy.cancelled) {
        report_.cancelled = true;
        stop = true;
    } else if (!copy.sourceFailed) {
        // The destination took no more: nothing further can be written there.
        stop = true;
    }
}

// Compares by position, so `files` must already be sorted by path; WriteEvidence sorts its list
// before the call.
bool StoreBackup::EvidenceStillHolds(const std::vector<ManifestEntry>& listed,
                                     const std::vector<ManifestEntry>& files) const {
    // SHA256SUMS lists these files and nothing else, with their digests, and the
    // manifest it lists is the one in the folder.
    std::vector<ManifestEntry> others;
    const ManifestEntry* manifest = nullptr;
    for (const ManifestEntry& e : listed) {
        if (e.path == kManifestFileName)
            manifest = &e;
        else
            others.push_back(e);
    }
    if (!manifest || others.size() != files.size()) return false;
    std::sort(others.begin(), others.end(),
              [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
    // Sizes are left out of the comparison because parsed entries carry none.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (others[i].path != files[i].path || others[i].sha256 != files[i].sha256) return false;
    // Hashes the manifest on disk, so one that was edited or removed counts as no longer valid and
    // is written anew.
    const FileDigest now = Sha256::OfFile(destination_ + "/" + kManifestFileName);
    return now.ok && now.digest == manifest->sha256;
}

bool StoreBackup::WriteEvidence(std::string& error) {
    Manifest manifest;
    manifest.kind = "backup";
    manifest.program = options_.program;
    std::error_code ec;
    // The error_code overload does not throw, and lexically_normal removes "." and ".." by text
    // alone.
    manifest.sourceFolder = fs::absolute(plan_.Source(), ec).lexically_normal().string();
    manifest.warnings = plan_.Warnings();
    // A backup keeps relative paths and contents, so the same entry describes the file read and
    // the file written.
    for (const BackupFileResult& f : report_.files) {
        manifest.written.push_back({f.path, f.size, f.sha256});
        manifest.read.push_back({f.path, f.size, f.sha256});
    }
    // Files of earlier runs into this folder stay listed when they still hold what
    // was listed for them; a file that changed since is left out and named.
    std::vector<ManifestEntry> earlier;
    std::string parseError;
    const std::string sumsPath = destination_ + "/" + kSha256SumsFileName;
    if (SizeOf(sumsPath) && ParseSha256Sums(ReadWholeText(sumsPath), earlier, parseError)) {
        for (const ManifestEntry& e : earlier) {
            // WriteEvidenceFiles adds a fresh line for the manifest; keeping this one would list
            // it twice.
            if (e.path == kManifestFileName) continue;
            const bool inThisRun =
                std::any_of(manifest.written.begin(), manifest.written.end(),
                            [&](const ManifestEntry& w) { return w.path == e.path; });
            // This run's digest replaces the one listed earlier.
            if (inThisRun) continue;
            // Each earlier file is read in full again, so this step takes longer as the folder
            // grows.
            const FileDigest now = Sha256::OfFile(destination_ + "/" + e.path);
            if (now.ok && now.digest == e.sha256) {
                // The size comes from the file just hashed, since the parsed entry has 0.
                manifest.written.push_back({e.path, now.size, e.sha256});
            } else {
                const std::string warning = "The earlier backup's " + e.path + " is " +
                                            (now.ok ? "changed" : "missing") +
                                            " and is no longer listed.";
                // The manifest's warnings were copied from the plan above, so a new one has to go
                // to both lists.
                manifest.warnings.push_back(warning);
                report_.warnings.push_back(warning);
            }
        }
    }
    // EvidenceStillHolds depends on this order, and it keeps SHA256SUMS in the same order from run
    // to run.
    std::sort(manifest.written.begin(), manifest.written.end(),
              [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
    // An earlier file dropped above makes the lists differ, so the evidence is then rewritten even
    // though nothing was copied.
    if (report_.Count(BackupFileResult::Action::Copied) == 0 &&
        EvidenceStillHolds(earlier, manifest.written))
        return true;  // a run that copied nothing leaves the folder exactly as it was
    // The path for an empty day serves as a prefix: what follows it in a matching path is the text
    // the date is taken from. Since all listed files are searched, the days of earlier runs are
    // included.
    const std::string dayMapFolder = DayMapRelativePath("");
    for (const ManifestEntry& e : manifest.written)
        if (e.path.rfind(dayMapFolder, 0) == 0)
            manifest.days.push_back(BackupPlan::IsoDateOf(e.path.substr(dayMapFolder.size())));
    return WriteEvidenceFiles(destination_, manifest, error);
}

BackupReport StoreBackup::Run() {
    // Both are reset, so nothing from a previous run on this object carries over.
    report_ = BackupReport{};
    report_.destination = destination_;
    report_.days = plan_.Days();
    report_.warnings = plan_.Warnings();
    progress_ = BackupProgress{};
    progress_.bytesTotal = 2 * plan_.TotalBytes();
    progress_.filesTotal = plan_.Items().size();
    // Every planned file is entered up front as NotReached, so a run that stops early still lists
    // them all, and entry i belongs to item i of the plan.
    for (const BackupItem& item : plan_.Items()) {
        BackupFileResult file;
        file.path = item.path;
        file.size = item.size;
        report_.files.push_back(std::move(file));
    }

    // Asked before anything is created, so a refused destination is left untouched.
    if (const std::string refusal = BackupDestination::Refusal(plan_.Source(), destination_);
        !refusal.empty()) {
        report_.error = refusal;
        return report_;
    }
    std::error_code ec;
    fs::create_directories(destination_ + "/rdb", ec);
    if (ec) {
        report_.error = "Cannot make the folder " + destination_ + "/rdb: " + ec.message() + ".";
        return report_;
    }
    // Comes before the free space is measured, so that room given back by leftovers counts.
    VerifiedFileWriter::RemoveLeftovers(destination_);
    VerifiedFileWriter::RemoveLeftovers(destination_ + "/rdb");

    const std::uint64_t needed = BytesToWrite(plan_, destination_);
    const std::optional<std::uint64_t> free = BackupDestination::FreeBytes(destination_);
    // When the free space cannot be determined the check is skipped, and a full disk shows up as a
    // failed copy.
    if (free && needed > *free) {
        report_.error = "The destination has " + FormatBytes(*free) +
                        " free but the backup needs " + FormatBytes(needed) + " more.";
        return report_;
    }

    bool stop = false;
    for (std::size_t i = 0; i < plan_.Items().size() && !stop; ++i) {
        if (options_.cancel && options_.cancel->load()) {
            report_.cancelled = true;
            break;
        }
        CopyItem(plan_.Items()[i], report_.files[i], stop);
        // Failed files count as done too.
        ++progress_.filesDone;
        // The first failure becomes the run's error; later ones stay in their own entries.
        if (report_.files[i].action == BackupFileResult::Action::Failed && report_.error.empty())
            report_.error = report_.files[i].error;
    }
    // Sends the last bytes, which may not have reached the 4 MiB step, with an empty file name.
    Report({});

    // Tested first, so the cancel message replaces an error recorded for a single file.
    if (report_.cancelled) {
        report_.error = "The backup was cancelled; the files already verified are kept.";
        return report_;
    }
    // After a failure no evidence is written, and a SHA256SUMS from an earlier run stays as it
    // was.
    if (!report_.error.empty()) return report_;
    std::string evidenceError;
    if (!WriteEvidence(evidenceError)) {
        report_.error = evidenceError;
        return report_;
    }
    report_.ok = true;
    return report_;
}

}  // namespace tavi
