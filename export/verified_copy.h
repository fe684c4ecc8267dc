#pragma once
// Copies one file as evidence: the source is read once (never written, its access
// time left alone where the system allows) and hashed on the way, the copy goes
// through VerifiedFileWriter and is renamed into place only when its bytes read back from the
// device have the source's SHA-256.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "base/sha256.h"

namespace tavi {

class WriteFailureSeam;

struct CopyOutcome {
    bool ok = false;
    bool cancelled = false;
    bool sourceFailed = false;   // the source could not be read; the target side is fine
    bool sourceChanged = false;  // the source was rewritten while it was read (also sourceFailed)
    bool outOfSpace = false;
    Sha256Digest digest{};  // of the source, as read
    std::uint64_t size = 0;
    std::string error;
};

class VerifiedCopy {
public:
    // Hears how many more bytes have been read or checked.
    using Progress = std::function<void(std::uint64_t bytes)>;

    VerifiedCopy(const std::atomic<bool>* cancel, WriteFailureSeam* seam)
        : cancel_(cancel), seam_(seam) {}

    // Copies source to target, replacing a target of that name only with a verified
    // copy. A cancelled or failed copy leaves the target as it was.
    CopyOutcome Copy(const std::string& source, const std::string& target,
                     const Progress& progress) const;

    // SHA-256 of a source file, read like Copy reads it.
    static FileDigest HashSource(const std::string& source, const Progress& progress,
                                 const std::atomic<bool>* cancel);

    // Tests only: called with the source's path after each block read from it.
    void SetBlockReadHook(std::function<void(const std::string&)> hook) {
        blockRead_ = std::move(hook);
    }

private:
    const std::atomic<bool>* cancel_;
    WriteFailureSeam* seam_;
    std::function<void(const std::string&)> blockRead_;
};

}  // namespace tavi
