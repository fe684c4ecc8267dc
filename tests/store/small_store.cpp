/*
 * Builds stores whose content is known exactly. AddPair writes a file pair frame by frame,
 * remembers every record with its time, size and offset, and marks the day maps so that they point
 * at it. Records and day maps stay in memory between calls, so several pairs can share a day. A
 * map shaped by hand reaches the disk with the next WriteDayMaps, which AddPair also runs at its
 * end.
 */
#include "tests/store/small_store.h"

#include <algorithm>
#include <cstdio>

#include "tools/storewriter/wall_clock.h"

namespace tavi::test {

// folder_ is declared before store_, so its path exists when store_ is built from it.
SmallStore::SmallStore() : store_(folder_.Path()) { store_.Create(); }

std::uint32_t SmallStore::Stored(const CalendarTime& wallClock) { return StoredTimeOf(wallClock); }

DisplayTime SmallStore::Display(const CalendarTime& wallClock) {
    return FromStoredTime(StoredTimeOf(wallClock));
}

std::vector<std::uint8_t> FillerPayload(std::uint32_t channel, std::uint32_t stored,
                                        std::uint32_t milliseconds, std::uint32_t size) {
    std::vector<std::uint8_t> bytes(size);
    // Equal channel and time give equal bytes, a shorter payload being the start of a longer one.
    // Milliseconds below 1000 fit in ten bits, so the shift loses none.
    std::uint32_t x = channel * 2654435761u ^ stored ^ (milliseconds << 20);
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps, so the top byte is taken.
        b = std::uint8_t(x >> 24);
    }
    return bytes;
}

DayMapWriter& SmallStore::DayMap(int year, int month, int day) {
    // A date not asked for before gets a new map; std::map keeps earlier references valid.
    return dayMaps_[StoreFolder::DayMapName(year, month, day)];
}

void SmallStore::WriteDayMaps() {
    for (const auto& [name, map] : dayMaps_) map.Write(store_.DayFolderEntry(name));
}

const std::vector<WrittenRecord>& SmallStore::AddPair(const PairShape& shape) {
    DataFileWriter pair(store_, shape.fileNumber);
    std::vector<WrittenRecord>& written = records_[shape.fileNumber];
    written.clear();
    const std::uint32_t first = Stored(shape.start);
    std::int64_t entries = 0;

    auto addAudio = [&](std::uint32_t stored, std::uint32_t ms) {
        AudioRecord a;
        a.time = stored;
        a.milliseconds = ms;
        const auto payload = FillerPayload(100, stored, ms, 160);
        written.push_back({false, 0, stored, ms, false, pair.AppendAudio(a, payload), 160, -1});
    };
    if (shape.audioFirst) addAudio(first, 0);

    const int frames = shape.seconds * shape.framesPerSecond;
    for (int f = 0; f < frames; ++f) {
        const std::uint32_t stored = first + std::uint32_t(f / shape.framesPerSecond);
        // At 4 frames a second, frame 5 falls in second 1 at 5 % 4 * 1000 / 4 = 250 ms.
        const std::uint32_t ms =
            std::uint32_t(f % shape.framesPerSecond * 1000 / shape.framesPerSecond);
        for (std::uint32_t ch : shape.channels) {
            VideoRecord v;
            v.channel = ch;
            v.time = stored;
            v.milliseconds = ms;
            v.frameType = f % shape.keyEvery == 0 ? 0 : 1;
            v.width = 352;
            v.height = 240;
            v.caption = "CAM" + std::to_string(ch + 1);
            v.voltage = 1200 + std::uint32_t(f % 100);
            v.eventFlags = EventFlags::Always;
            if (v.IsKeyFrame() && shape.withSide) {
                SideData side;
                side.gpsValid = 1;
                side.speed = std::uint16_t(f % 120);
                std::snprintf(side.latitude, sizeof side.latitude, "3731.%04d", f % 10000);
                std::snprintf(side.longitude, sizeof side.longitude, "-12225.%04d", f % 10000);
                std::snprintf(side.heading, sizeof side.heading, "%d", f % 360);
                side.accelX = f;
                side.accelY = -f;
                side.accelZ = 100;
                v.sideData = side;
            }
            const std::uint32_t size = 200 + std::uint32_t(f % 7) * 10 + ch;
            const RecordPlacement placed = pair.AppendVideo(v, FillerPayload(ch, stored, ms, size));
            WrittenRecord r{true, ch, stored, ms, v.IsKeyFrame(), placed.recordOffset, size, -1};
            if (placed.indexOffset) {
                r.entry = entries++;
                const CalendarTime wall = WallClockOf(stored);
                DayMapWriter& map = DayMap(wall.year, wall.month, wall.day);
                const int minute = wall.minuteOfDay();
                // File number 0 marks a free slot. The first indexed frame of a channel in a
                // minute takes it, and later ones, even from another pair, leave it alone.
                if (map.Slot(int(ch), minute).fileNumber == 0)
                    map.SetSlot(int(ch), minute, shape.fileNumber, *placed.indexOffset);
                map.AddTypeMask(int(ch), minute, EventFlags::Always);
            }
            written.push_back(r);
        }
        // At 4 frames a second this is every second frame. At 1 the half rounds to 0, and max
        // prevents a remainder by zero.
        if (shape.audio && f % std::max(1, shape.framesPerSecond / 2) == 0) addAudio(stored, ms);
    }
    pair.Finish();
    WriteDayMaps();
    return written;
}

std::vector<WrittenRecord> SmallStore::KeyFrames(std::uint32_t fileNumber) {
    std::vector<WrittenRecord> keys;
    for (const WrittenRecord& r : records_[fileNumber])
        if (r.entry >= 0) keys.push_back(r);
    return keys;
}

}  // namespace tavi::test
