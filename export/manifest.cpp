#include "export/manifest.h"

#include <cstdio>
#include <ctime>

#include "export/atomic_file.h"

#ifndef TAVI_PROGRAM_VERSION
#error "TAVI_PROGRAM_VERSION must come from the build"
#endif

namespace tavi {

namespace {

// Length of the UTF-8 sequence that starts at text[i], or 0 when it is not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = lead >= 0xF0 && lead <= 0xF4  ? 4
                    : lead >= 0xE0                ? 3
                    : lead >= 0xC2 && lead < 0xE0 ? 2
                                                  : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

std::string EntriesJson(const std::vector<ManifestEntry>& entries) {
    if (entries.empty()) return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ManifestEntry& e = entries[i];
        out += "    {\"path\": " + JsonString(e.path) + ", \"size\": " + std::to_string(e.size) +
               ", \"sha256\": \"" + ToHex(e.sha256) + "\"}";
        out += i + 1 < entries.size() ? ",\n" : "\n";
    }
    return out + "  ]";
}

template <typename T, typename Render>
std::string ListJson(const std::vector<T>& values, Render render) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + render(values[i]);
    return out + "]";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Manifest::ProgramVersion() { return TAVI_PROGRAM_VERSION; }

std::string Manifest::UtcNowText() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    gmtime_r(&now, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c >= 0x80) {
            if (const std::size_t n = Utf8Length(text, i)) {
                out.append(text, i, n);
                i += n;
                continue;
            }
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
        ++i;
    }
    return out + "\"";
}

std::string ManifestJson(const Manifest& m) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"kind", JsonString(m.kind)},           {"program", JsonString(m.program)},
        {"version", JsonString(m.version)},     {"created", JsonString(m.created)},
        {"source", JsonString(m.sourceFolder)},
    };
    if (!m.days.empty()) fields.emplace_back("days", ListJson(m.days, JsonString));
    if (!m.rangeFrom.empty() || !m.rangeTo.empty()) {
        fields.emplace_back("from", JsonString(m.rangeFrom));
        fields.emplace_back("to", JsonString(m.rangeTo));
    }
    if (!m.channels.empty())
        fields.emplace_back("channels",
                            ListJson(m.channels, [](int c) { return std::to_string(c); }));
    if (m.audioTrack) fields.emplace_back("audioTrack", std::to_string(*m.audioTrack));
    if (!m.container.empty()) fields.emplace_back("container", JsonString(m.container));
    fields.emplace_back("warnings", ListJson(m.warnings, JsonString));
    for (const auto& extra : m.extraJson) fields.push_back(extra);
    fields.emplace_back("written", EntriesJson(m.written));
    fields.emplace_back("read", EntriesJson(m.read));

    std::string out = "{\n";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += "  " + JsonString(fields[i].first) + ": " + fields[i].second;
        out += i + 1 < fields.size() ? ",\n" : "\n";
    }
    return out + "}\n";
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
        out += (escaped ? "\\" : "") + ToHex(f.sha256) + "  " + name + "\n";
    }
    return out;
}

bool ParseSha256Sums(const std::string& text, std::vector<ManifestEntry>& files,
                     std::string& error) {
    files.clear();
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        const bool escaped = line[0] == '\\';
        if (escaped) line.erase(0, 1);
        ManifestEntry entry;
        bool ok = line.size() > 66 && (line[64] == ' ') && (line[65] == ' ' || line[65] == '*');
        for (std::size_t i = 0; ok && i < 32; ++i) {
            const int hi = HexValue(line[2 * i]), lo = HexValue(line[2 * i + 1]);
            ok = hi >= 0 && lo >= 0;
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
    if (!AtomicFile::WriteWhole(folder + "/" + kManifestFileName, json.data(), json.size(), error))
        return false;
    std::vector<ManifestEntry> sums = manifest.written;
    sums.push_back({kManifestFileName, json.size(), Sha256::Of(json)});
    const std::string text = Sha256SumsText(sums);
    return AtomicFile::WriteWhole(folder + "/" + kSha256SumsFileName, text.data(), text.size(),
                                  error);
}

}  // namespace tavi
