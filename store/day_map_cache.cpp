/*
 * Serves day maps from a short list kept in order of last use. A miss reads the file outside the
 * lock, so other threads are not held up, then puts the result in front and drops the last entry
 * beyond kCapacity. Content is shared: a map dropped here lives on while a caller holds it.
 */
#include "store/day_map_cache.h"

#include <algorithm>

#include "store/read_only_file.h"

namespace tavi {

std::shared_ptr<const DayMapContent> DayMapCache::Load(const std::string& path) {
    // Taken before the read: a file that changes in between is kept under its earlier identity,
    // which the next Load no longer matches.
    const std::optional<FileIdentity> identity = RegularFileIdentity(path);
    if (!identity) return nullptr;
    {
        std::lock_guard lock(mutex_);
        // By identity, not by name: a file with two names is read once.
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->identity == *identity) {
                entries_.splice(entries_.begin(), entries_, it);
                return it->content;
            }
        }
    }
    auto content = Read(path);
    if (!content) return nullptr;
    std::lock_guard lock(mutex_);
    entries_.push_front({*identity, content});
    if (entries_.size() > kCapacity) entries_.pop_back();
    return content;
}

void DayMapCache::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::shared_ptr<const DayMapContent> DayMapCache::Read(const std::string& path) {
    ReadOnlyFile file;
    if (!file.Open(path, ReadOnlyFile::Buffering::None)) return nullptr;
    auto content = std::make_shared<DayMapContent>();
    // Not cleared first: only the bytes read are ever looked at.
    content->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kDayMapSize);
    // After a short read, Tell gives the count of bytes that did arrive.
    content->size = file.ReadExact(content->bytes.get(), kDayMapSize)
                        ? kDayMapSize
                        : std::size_t(std::max<std::int64_t>(file.Tell(), 0));
    if (content->Whole()) {
        const std::uint8_t* slots = content->bytes.get() + kDayMaskBytes;
        for (int m = 0; m < kMinutesPerDay; ++m) {
            for (int ch = 0; ch < kStoreChannels; ++ch) {
                // Slots lie channel by channel: minute 5 of channel 1 is slot 1 * 1440 + 5 = 1445.
                const std::uint8_t* slot =
                    slots + (std::size_t(ch) * kMinutesPerDay + std::size_t(m)) * kDaySlotSize;
                if (const std::uint32_t n = LoadU32(slot))
                    content->filed.push_back(
                        {std::uint16_t(m), std::uint8_t(ch), n, LoadU32(slot + 4)});
            }
        }
    }
    return content;
}

}  // namespace tavi
