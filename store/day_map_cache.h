#pragma once
// Day maps as read from the store, kept while their file is unchanged.
//
// Moving from one file pair to the next reads the day maps of the days it searches,
// 168,480 bytes each, and the catalogue queries read them again for every answer. The
// cache holds the few most recent maps and gives a map again without reading it while
// the file has the same identity, size and times (one stat instead of a read); a map
// that changed is read again, and the copy of its old content ages out. The
// scans go through the slots that name a file only, not all 12,960 of them.
//
// Safe to use from several threads at once; maps handed out are never changed.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/file_identity.h"
#include "store/store_format.h"

namespace tavi {

struct DayMapContent {
    // A slot that names a file pair.
    struct Filed {
        std::uint16_t minute = 0;
        std::uint8_t channel = 0;
        std::uint32_t fileNumber = 0;
        std::uint32_t indexOffset = 0;
    };

    // The file's first kDayMapSize bytes; fewer (`size`) when the file is shorter.
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    // Every slot with a nonzero file number, by minute and, within a minute, by channel.
    // Empty unless the map is whole.
    std::vector<Filed> filed;

    bool Whole() const { return size == kDayMapSize; }
    bool HasMarks() const { return size >= kDayMaskBytes; }
    std::uint8_t Mask(int channel, int minute) const {
        return bytes[std::size_t(channel) * kMinutesPerDay + std::size_t(minute)];
    }
};

class DayMapCache {
public:
    static constexpr std::size_t kCapacity = 8;  // maps kept

    // The day map at `path`, or null when it is not a regular file that can be opened.
    std::shared_ptr<const DayMapContent> Load(const std::string& path);
    void Clear();

private:
    struct Entry {
        FileIdentity identity;
        std::shared_ptr<const DayMapContent> content;
    };

    static std::shared_ptr<const DayMapContent> Read(const std::string& path);

    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
};

}  // namespace tavi
