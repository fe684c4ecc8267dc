#pragma once
// Copies the files of a backup plan into a destination folder, each one verified
// (see VerifiedCopy), and writes SHA256SUMS and manifest.json beside them once every
// file is in place. A run into a folder that holds an earlier backup copies only what
// is missing or differs, so an interrupted backup is completed by running it again.
// Destination failures (a full disk, a removed drive) stop the run with the files
// already verified kept; a source file that cannot be read is reported and the run
// goes on with the others.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "export/backup_plan.h"
#include "export/manifest.h"

namespace tavi {

class WriteFailureSeam;

struct BackupProgress {
    std::uint64_t bytesDone = 0;   // read, written or checked so far
    std::uint64_t bytesTotal = 0;  // every file is read twice: once copied, once checked
    std::size_t filesDone = 0;
    std::size_t filesTotal = 0;
    std::string file;  // the file being worked on, relative to the store
};

struct BackupFileResult {
    enum class Action { Copied, Unchanged, Failed, NotReached };
    std::string path;
    std::uint64_t size = 0;
    Sha256Digest sha256{};
    Action action = Action::NotReached;
    std::string error;
};

// Times a file that changed while it was copied is copied again before it is reported.
inline constexpr int kBackupCopyTries = 3;

struct BackupReport {
    bool ok = false;  // every file copied or found identical, and the evidence written
    bool cancelled = false;
    std::string error;  // the reason the run failed or stopped, one sentence
    std::string destination;
    std::vector<std::string> days;  // "YYYYMMDD" of this run
    std::vector<BackupFileResult> files;
    std::vector<std::string> warnings;
    std::uint64_t bytesCopied = 0;
    std::size_t Count(BackupFileResult::Action action) const;
};

class StoreBackup {
public:
    struct Options {
        std::function<void(const BackupProgress&)> progress;  // called on the running thread
        const std::atomic<bool>* cancel = nullptr;
        WriteFailureSeam* writeFailureSeam = nullptr;  // tests only
        // Tests only: called with the source path after each block read while copying.
        std::function<void(const std::string&)> sourceBlockRead;
        std::string program = "tavi-backup";
    };

    StoreBackup(BackupPlan plan, std::string destination, Options options);

    // Runs the whole backup on the calling thread.
    BackupReport Run();

    // Bytes the plan would still have to write into the destination: the files that
    // are missing there or have another size (a file of the same size is compared by
    // its digest during the run).
    static std::uint64_t BytesToWrite(const BackupPlan& plan, const std::string& destination);

private:
    void Report(const std::string& file);
    void CopyItem(const BackupItem& item, BackupFileResult& result, bool& stop);
    bool WriteEvidence(std::string& error);
    // Whether the folder's SHA256SUMS (read as `listed`) and manifest already stand for
    // exactly `files`.
    bool EvidenceStillHolds(const std::vector<ManifestEntry>& listed,
                            const std::vector<ManifestEntry>& files) const;

    BackupPlan plan_;
    std::string destination_;
    Options options_;
    BackupReport report_;
    BackupProgress progress_;
};

}  // namespace tavi
