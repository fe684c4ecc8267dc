#include "store/store_layout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "store/read_only_file.h"
#include "store/store_format.h"

namespace tavi {

namespace {

constexpr std::string_view kDataSuffix = ".bkt";
constexpr std::string_view kIndexSuffix = ".idx";
constexpr std::size_t kMinNumberDigits = 8;
constexpr std::size_t kMaxNumberDigits = 10;  // 4,294,967,295

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string PairFileName(std::uint32_t n, std::string_view suffix) {
    char number[16];
    std::snprintf(number, sizeof number, "%08u", unsigned(n));
    return number + std::string(suffix);
}

}  // namespace

std::string DataFileName(std::uint32_t n) { return PairFileName(n, kDataSuffix); }

std::string IndexFileName(std::uint32_t n) { return PairFileName(n, kIndexSuffix); }

std::string IndexPathFor(const std::string& dataPath) {
    std::string path = dataPath;
    for (std::size_t at = path.find(kDataSuffix); at != std::string::npos;
         at = path.find(kDataSuffix, at + kDataSuffix.size()))
        path.replace(at, kDataSuffix.size(), kIndexSuffix);
    return path;
}

bool IsPairFileName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < kMinNumberDigits) return false;
    const std::string_view suffix = name.substr(dot);
    return (suffix == kDataSuffix || suffix == kIndexSuffix) && AllDigits(name.substr(0, dot));
}

std::optional<std::uint32_t> PairNumberOf(std::string_view name, bool orIndex) {
    constexpr std::size_t kSuffixLength = kDataSuffix.size();
    if (name.size() < kMinNumberDigits + kSuffixLength ||
        name.size() > kMaxNumberDigits + kSuffixLength)
        return std::nullopt;
    const std::string_view suffix = name.substr(name.size() - kSuffixLength);
    if (suffix != kDataSuffix && !(orIndex && suffix == kIndexSuffix)) return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - kSuffixLength);
    if (!AllDigits(digits)) return std::nullopt;
    const unsigned long long n = std::stoull(std::string(digits));
    if (n == 0 || n > 0xFFFFFFFFull) return std::nullopt;
    return std::uint32_t(n);
}

std::set<std::uint32_t> PairNumbersIn(const std::string& folder, bool orIndex) {
    std::set<std::uint32_t> numbers;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (const auto n = PairNumberOf(it->path().filename().string(), orIndex))
            numbers.insert(*n);
    }
    return numbers;
}

std::string DayMapName(const CalendarTime& c) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d", c.year, c.month, c.day);
    return name;
}

std::string DayMapNameOf(DisplayTime t) {
    const auto c = ToCalendar(t);
    return c ? DayMapName(*c) : std::string();
}

std::optional<CalendarTime> DayOfDayMapName(std::string_view name) {
    if (name.size() != 8 || !AllDigits(name)) return std::nullopt;
    CalendarTime c;
    c.year = std::stoi(std::string(name.substr(0, 4)));
    c.month = std::stoi(std::string(name.substr(4, 2)));
    c.day = std::stoi(std::string(name.substr(6, 2)));
    const auto midnight = FromCalendar(c);
    if (!midnight || !ToCalendar(*midnight)) return std::nullopt;
    return c;
}

std::string DayMapRelativePath(std::string_view dayMapName) {
    return std::string(kDayMapFolderName) + "/" + std::string(dayMapName);
}

std::set<std::uint32_t> PairsNamedByDayMap(const std::string& dayMapPath) {
    std::set<std::uint32_t> numbers;
    ReadOnlyFile file;
    if (!file.Open(dayMapPath, ReadOnlyFile::Buffering::None)) return numbers;
    const std::int64_t length = std::min<std::int64_t>(file.Length(), std::int64_t(kDayMapSize));
    if (length <= std::int64_t(kDayMaskBytes)) return numbers;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!file.ReadExact(bytes.data(), bytes.size())) return numbers;
    for (std::size_t at = kDayMaskBytes; at + kDaySlotSize <= bytes.size(); at += kDaySlotSize)
        if (const std::uint32_t n = LoadU32(bytes.data() + at)) numbers.insert(n);
    return numbers;
}

bool IsStoreFolder(const std::string& folder) {
    if (folder.empty()) return false;
    return ReadOnlyFile::IsRegularFile(folder + "/" + kStoreMarkerName);
}

std::string NotAStoreText(const std::string& folder) {
    return folder + " is not a recording store (it has no " + kStoreMarkerName + ").";
}

}  // namespace tavi
