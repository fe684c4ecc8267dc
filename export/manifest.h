#pragma once
// The evidence that goes beside what the program writes: a SHA256SUMS file that
// `sha256sum -c` checks, and a JSON manifest saying where the files came from, what
// was asked for, and the size and SHA-256 of every file written and read.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "base/sha256.h"

namespace tavi {

inline constexpr char kSha256SumsFileName[] = "SHA256SUMS";
inline constexpr char kManifestFileName[] = "manifest.json";

// One file: its path relative to the folder it lies in ('/' separated), size and digest.
struct ManifestEntry {
    std::string path;
    std::uint64_t size = 0;
    Sha256Digest sha256{};
};

struct Manifest {
    std::string kind;     // "backup" or "export"
    std::string program;  // the program that wrote it, e.g. "tavi-backup"
    std::string version = ProgramVersion();
    std::string created = UtcNowText();  // when it was written, UTC
    std::string sourceFolder;            // the store folder, absolute
    std::vector<std::string> days;       // backup: the days copied, "YYYY-MM-DD"
    std::string rangeFrom, rangeTo;      // export: the recorder's wall clock
    std::vector<int> channels;           // export: channels as the user numbers them, 1-6
    std::optional<int> audioTrack;       // export
    std::string container;               // export: "mp4" or "mkv"
    std::vector<std::string> warnings;   // what the user should know about the result
    // Further fields: a name and a value that is already JSON text.
    std::vector<std::pair<std::string, std::string>> extraJson;
    std::vector<ManifestEntry> written;  // relative to the output folder
    std::vector<ManifestEntry> read;     // store files read, relative to sourceFolder

    static std::string ProgramVersion();
    // "YYYY-MM-DDTHH:MM:SSZ" of the machine's clock.
    static std::string UtcNowText();
};

// The JSON text of a manifest (pretty-printed, ending in a newline).
std::string ManifestJson(const Manifest& manifest);

// SHA256SUMS text of the files, one "HEX  PATH" line each, in the given order.
std::string Sha256SumsText(const std::vector<ManifestEntry>& files);
// Reads SHA256SUMS text back (sizes are not in it and stay 0). False with `error`
// naming the first line that is not a digest line.
bool ParseSha256Sums(const std::string& text, std::vector<ManifestEntry>& files,
                     std::string& error);

// Writes the manifest as manifest.json into `folder`, then SHA256SUMS over the
// manifest's written files and manifest.json itself, both through VerifiedFileWriter.
bool WriteEvidenceFiles(const std::string& folder, const Manifest& manifest, std::string& error);

}  // namespace tavi
