#pragma once
// What a generated store holds: channels, pictures, recordings, side data, events,
// channel outages and deliberate faults. Times are the recorder's wall clock.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

enum class PayloadMode {
    Filler,  // deterministic bytes of plausible sizes; fast, for store-only tests
    H264,    // real pictures encoded with libx264
};

struct Recording {
    CalendarTime start;  // wall clock
    int seconds = 60;
};

// Extra event bits carried by the frames of a time span.
struct EventWindow {
    std::uint32_t bits = EventFlags::Emergency;
    CalendarTime start;
    int seconds = 30;
    std::uint32_t channelMask = 0x1FF;  // which channels' frames carry them
};

// A channel that stops delivering pictures for a while: its bit leaves the signal
// mask (lost signal; the frames carry the video-loss bit) or the enabled mask.
struct ChannelOutage {
    int channel = 0;
    CalendarTime start;
    int seconds = 20;
    bool disabled = false;
};

// A channel's picture size changes at a moment (its next frame is a key frame).
struct SizeChange {
    int channel = 0;
    CalendarTime at;
    int width = 0;
    int height = 0;
};

// Faults put into the store on purpose.
struct StoreFaults {
    // File pairs written without their index file.
    std::vector<std::uint32_t> missingIndex;

    // Data files cut short: at `length` bytes, or, when unset, in the middle of the
    // payload of the record that spans the middle of the file.
    struct Truncation {
        std::uint32_t fileNumber = 0;
        std::optional<std::uint64_t> length;
    };
    std::vector<Truncation> truncations;

    // The magic of record `record` (0-based, in file order; unset: the middle record)
    // of a data file replaced by 0xBAADF00D.
    struct BadMagic {
        std::uint32_t fileNumber = 0;
        std::optional<std::size_t> record;
    };
    std::vector<BadMagic> badMagic;

    // One record with a payload longer than a reader's buffer, the bytes really there:
    // the channel-0 video frame (or track-0 audio record) at or after the middle of the
    // file pair's time span, padded to `size` bytes (0: one byte over the limit,
    // 524,289 for video and 16,385 for audio). H.264 payloads are padded with zeros,
    // which a decoder ignores.
    struct Overlong {
        std::uint32_t fileNumber = 0;
        bool audio = false;
        std::uint32_t size = 0;
    };
    std::vector<Overlong> overlong;

    // One video record whose headers claim a picture size other than its payload's (up
    // to 32767 x 32767): the channel-0 frame at or after the middle of the file pair's
    // time span. Its payload and the frames after it are as they were.
    // With `everyRecord`, every video record of every channel of the pair claims it.
    struct ClaimedSize {
        std::uint32_t fileNumber = 0;
        int width = 32767;
        int height = 32767;
        bool everyRecord = false;
    };
    std::vector<ClaimedSize> claimedSizes;

    // File pairs whose channel-0 key frame at or after the middle of the pair's time
    // span is written with a payload of 0 bytes (its headers as they were).
    std::vector<std::uint32_t> emptyKeyFrames;

    // Day maps written shorter (or longer) than 168,480 bytes.
    struct DayMapLength {
        int year = 0, month = 0, day = 0;
        std::size_t length = kDayMapSize - 1;
    };
    std::vector<DayMapLength> dayMapLengths;

    // Adds entries to rdb/ that are not days: files named "2026013", "20261340",
    // "20260231", "notaday" and a 31-character name, holding a copy of a real day map,
    // and a sub-folder named like a later valid day.
    bool badDayNames = false;

    // File pairs whose data header marks no channel (firstTime and hasData zero).
    std::vector<std::uint32_t> unmarkedHeaders;

    // Store files replaced by FIFOs (named pipes): opening one for reading waits for a
    // writer that never comes. Day maps by date (YYYYMMDD), index and data files by
    // file number.
    std::vector<int> fifoDayMaps;
    std::vector<std::uint32_t> fifoIndexFiles;
    std::vector<std::uint32_t> fifoDataFiles;
};

struct StorePlan {
    int channels = 6;  // 1..9
    int width = 640;
    int height = 360;
    int framesPerSecond = 15;
    int keyFrameInterval = 15;  // frames between key frames of a channel
    std::vector<Recording> recordings;
    int fileSeconds = 60;  // each file pair holds this much of a recording
    std::uint32_t firstFileNumber = 1;
    PayloadMode payload = PayloadMode::Filler;

    int audioTracks = 2;         // 0..9; tracks are numbered from 0
    int audioBlockBytes = 2000;  // one record every 2,000 / 16,000 s = 125 ms

    bool sideData = true;  // GPS, speed and acceleration on key frames
    std::string route = "harbour";
    int gpsFixSeconds = 5;      // no GPS fix at the start of the first recording
    bool triggerInputs = true;  // trigger and tacho bits from the simulated vehicle

    std::vector<std::string> captions;  // default "CAM1".."CAMn"
    std::vector<EventWindow> events;
    std::vector<ChannelOutage> outages;
    std::vector<SizeChange> sizeChanges;
    StoreFaults faults;

    int threads = 0;  // encoder threads; 0 = one per processor core
};

// Events as a demo store shows them: an emergency a third of the way into every
// other recording, a shock three quarters of the way into each (so two-minute
// recordings of the demo schedule get an "Always", an "Emergency" and a "Shock
// Event" minute), one camera losing its signal and one channel switched off.
void AddDemoEvents(StorePlan& plan);

// A schedule over `days` days from firstDay: two recordings a day with a gap between,
// together `secondsPerDay` long, starting half a minute before a full hour.
std::vector<Recording> DemoSchedule(const CalendarTime& firstDay, int days, int secondsPerDay);

// Throws std::invalid_argument with a readable reason when the plan cannot be written.
void Validate(const StorePlan& plan);

}  // namespace tavi
