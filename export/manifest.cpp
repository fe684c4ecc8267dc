/*
 * Builds the two evidence texts, writes them and reads the checksum list back. WriteEvidenceFiles
 * renders the manifest once, writes it, and hashes the same bytes for its line in SHA256SUMS,
 * which is why the manifest comes first. ParseSha256Sums undoes the escaping that Sha256SumsText
 * applies.
 */
#include "export/manifest.h"

#include <cstdio>
#include <ctime>

#include "base/json_writer.h"
#include "base/verified_file_writer.h"

#ifndef TAVI_PROGRAM_VERSION
#error "TAVI_PROGRAM_VERSION must come from the build"
#endif

namespace tavi {

namespace {

// Puts one entry on each line, indented to sit inside the manifest's top-level object; the last
// entry gets no comma, as JSON forbids a trailing one.
std::string EntriesJson(const std::vector<ManifestEntry>& entries) {
    if (entries.empty()) return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ManifestEntry& e = entries[i];
        out += "    " + JsonObject()
                            .Add("path", e.path)
                            .Add("size", e.size)
                            .Add("sha256", ToHex(e.sha256))
                            .Text();
        out += i + 1 < entries.size() ? ",\n" : "\n";
    }
    return out + "  ]";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Manifest::ProgramVersion() { return TAVI_PROGRAM_VERSION; }

// Runs as the default value of Manifest::created, so the time is that of the object's
// construction, not of the file being written. gmtime_r fills a local struct, where gmtime would
// share one between threads.
std::string Manifest::UtcNowText() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    gmtime_r(&now, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}

// Fields that apply to one kind of run are left out when empty, while warnings, written and read
// are present even as empty lists. Channel and audio numbers are written as given, with no 1
// added, so the caller must already have them in the user's numbering.
std::string ManifestJson(const Manifest& m) {
    JsonObject json;
    json.Add("kind", m.kind)
        .Add("program", m.program)
        .Add("version", m.version)
        .Add("created", m.created)
        .Add("source", m.sourceFolder);
    if (!m.days.empty()) json.Add("days", m.days);
    if (!m.rangeFrom.empty() || !m.rangeTo.empty())
        json.Add("from", m.rangeFrom).Add("to", m.rangeTo);
    if (!m.channels.empty()) json.Add("channels", m.channels);
    if (m.audioTrack) json.Add("audioTrack", *m.audioTrack);
    if (!m.container.empty()) json.Add("container", m.container);
    json.Add("warnings", m.warnings);
    // These values go in unquoted and unchecked, so one that is not valid JSON spoils the whole
    // manifest.
    for (const auto& [name, value] : m.extraJson) json.AddJson(name, value);
    json.AddJson("written", EntriesJson(m.written)).AddJson("read", EntriesJson(m.read));
    return json.Lines();
}

std::string Sha256SumsText(const std::vector<ManifestEntry>& files) {
    std::string out;
    for (const ManifestEntry& f : files) {
        // sha256sum's own rule: a name with a backslash or a newline is escaped and
        // the line starts with a backslash.
        std::string name;
        bool escaped = false;
        for (char c : f.path) {
            if (c == '\\') {
                name += "\\\\";
                escaped = true;
            } else if (c == '\n') {
                name += "\\n";
                escaped = true;
            } else {
                name += c;
            }
        }
        // The path a\b gives a line of a backslash, the digest, two spaces and a\\b.
        out += (escaped ? "\\" : "") + ToHex(f.sha256) + "  " + name + "\n";
    }
    return out;
}

bool ParseSha256Sums(const std::string& text, std::vector<ManifestEntry>& files,
                     std::string& error) {
    // On failure the list keeps the entries read before the bad line, so the return value has to
    // be checked.
    files.clear();
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        const bool escaped = line[0] == '\\';
        // The marker has to go before the fixed columns below are looked at, as it shifts them by
        // one.
        if (escaped) line.erase(0, 1);
        ManifestEntry entry;
        // 64 hex digits, a space, then a space or '*' (sha256sum's mark for binary mode), and a
        // name of at least one character from column 66. The length is tested first so that the
        // columns exist.
        bool ok = line.size() > 66 && (line[64] == ' ') && (line[65] == ' ' || line[65] == '*');
        for (std::size_t i = 0; ok && i < 32; ++i) {
            const int hi = HexValue(line[2 * i]), lo = HexValue(line[2 * i + 1]);
            ok = hi >= 0 && lo >= 0;
            // Two digits make one byte: "a3" is 10 * 16 + 3 = 163.
            if (ok) entry.sha256[i] = std::uint8_t(hi * 16 + lo);
        }
        if (!ok) {
            error = "line " + std::to_string(lineNumber) + " is not a SHA-256 line";
            return false;
        }
        const std::string name = line.substr(66);
        if (!escaped) {
            entry.path = name;
        } else {
            for (std::size_t i = 0; i < name.size(); ++i) {
                // Backslash and n become a newline, and any other escaped character stands for
                // itself. A lone backslash at the end is kept.
                if (name[i] == '\\' && i + 1 < name.size()) {
                    entry.path += name[i + 1] == 'n' ? '\n' : name[i + 1];
                    ++i;
                } else {
                    entry.path += name[i];
                }
            }
        }
        files.push_back(std::move(entry));
    }
    return true;
}

bool WriteEvidenceFiles(const std::string& folder, const Manifest& manifest, std::string& error) {
    const std::string json = ManifestJson(manifest);
    if (!VerifiedFileWriter::WriteWhole(folder + "/" + kManifestFileName, json.data(), json.size(),
                                        error))
        return false;
    // A copy, because the manifest cannot list its own digest; its line is added only to the
    // checksum list.
    std::vector<ManifestEntry> sums = manifest.written;
    sums.push_back({kManifestFileName, json.size(), Sha256::Of(json)});
    const std::string text = Sha256SumsText(sums);
    return VerifiedFileWriter::WriteWhole(folder + "/" + kSha256SumsFileName, text.data(),
                                          text.size(), error);
}

}  // namespace tavi
