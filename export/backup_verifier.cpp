/*
 * Reads the list of digests in a backup folder and hashes each listed file again to compare.
 * Problems with the list itself end the check with an error, while a missing or changed file is
 * recorded and the check goes on, so one run names them all. Files in the folder that the list
 * does not name are not looked at.
 */
#include "export/backup_verifier.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/sha256.h"
#include "export/manifest.h"

namespace tavi {

std::size_t VerifyReport::Count(VerifiedFile::Status status) const {
    return std::size_t(std::count_if(files.begin(), files.end(),
                                     [&](const auto& f) { return f.status == status; }));
}

VerifyReport BackupVerifier::Verify(const std::string& folder, const Progress& progress,
                                    const std::atomic<bool>* cancel) {
    VerifyReport report;
    const std::string sumsPath = folder + "/" + kSha256SumsFileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(sumsPath, ec)) {
        report.error =
            folder + " holds no " + kSha256SumsFileName + "; it is not a finished backup.";
        return report;
    }
    std::ifstream in(sumsPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<ManifestEntry> listed;
    std::string parseError;
    // A list that could not be opened fails on the stream and leaves parseError empty, so the
    // message then gives no reason.
    if (!in || !ParseSha256Sums(text.str(), listed, parseError)) {
        report.error =
            sumsPath + " cannot be read" + (parseError.empty() ? "" : ": " + parseError) + ".";
        return report;
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // Looked at between files, so a file being hashed is finished first; the results so far
        // stay in the report.
        if (cancel && cancel->load()) {
            report.cancelled = true;
            report.error = "The check was cancelled.";
            return report;
        }
        if (progress) progress(listed[i].path, i, listed.size());
        VerifiedFile file{listed[i].path};
        const std::string path = folder + "/" + listed[i].path;
        if (!std::filesystem::is_regular_file(path, ec)) {
            file.status = VerifiedFile::Status::Missing;
        } else {
            const FileDigest digest = Sha256::OfFile(path);
            file.size = digest.size;
            // A file that is there but cannot be read to its end also counts as changed.
            file.status = digest.ok && digest.digest == listed[i].sha256
                              ? VerifiedFile::Status::Ok
                              : VerifiedFile::Status::Changed;
        }
        report.files.push_back(std::move(file));
    }
    // The closing call has an empty name and done equal to total.
    if (progress) progress({}, listed.size(), listed.size());
    // An empty list must not pass: without the first test, 0 matches of 0 files would count as a
    // success.
    report.ok = !listed.empty() && report.Count(VerifiedFile::Status::Ok) == listed.size();
    if (listed.empty()) report.error = sumsPath + " lists no file.";
    return report;
}

}  // namespace tavi
