/*
 * Builds demo content for a store plan and checks a plan before it is written. DemoSchedule makes
 * the list of recordings, AddDemoEvents derives event windows and outages from that list and the
 * channel count, and Validate throws at the first rule broken. Recordings and channels must
 * therefore be set before AddDemoEvents runs, and Validate belongs last.
 */
#include "tools/storewriter/store_plan.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/storewriter/drive_simulator.h"
#include "tools/storewriter/wall_clock.h"

namespace tavi {

namespace {

// Adds in stored seconds, so a sum past midnight or a month's end carries into the date. The sum
// must stay within 32 bits, because the cast cuts off anything above.
CalendarTime Later(const CalendarTime& t, std::int64_t seconds) {
    return WallClockOf(std::uint32_t(std::int64_t(StoredTimeOf(t)) + seconds));
}

void Require(bool condition, const std::string& reason) {
    if (!condition) throw std::invalid_argument(reason);
}

bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0 && width <= 8192 &&
           height <= 8192;
}

}  // namespace

std::vector<Recording> DemoSchedule(const CalendarTime& firstDay, int days, int secondsPerDay) {
    std::vector<Recording> schedule;
    CalendarTime day = firstDay;
    day.hour = day.minute = day.second = 0;
    // The odd second goes to the afternoon: 121 gives 60 and 61. Both parts last at least 1
    // second, so a total of 1 or less still yields two recordings.
    const int first = std::max(1, secondsPerDay / 2);
    const int second = std::max(1, secondsPerDay - first);
    for (int d = 0; d < days; ++d) {
        CalendarTime morning = Later(day, std::int64_t(d) * 86400);
        morning.hour = 8;
        morning.minute = 59;
        morning.second = 30;
        CalendarTime afternoon = morning;
        // Minute 29 and the copied second 30 make the starts run 14:29:30, 15:29:30, 16:29:30 and
        // round again.
        afternoon.hour = 14 + d % 3;
        afternoon.minute = 29;
        // On a 14:29:30 day the morning has 19,800 s before the afternoon starts; a longer one
        // overlaps it, which Validate refuses.
        schedule.push_back({morning, first});
        schedule.push_back({afternoon, second});
    }
    return schedule;
}

// Appends to the plan's lists, so a second call doubles the demo entries.
void AddDemoEvents(StorePlan& plan) {
    for (std::size_t i = 0; i < plan.recordings.size(); ++i) {
        const Recording& r = plan.recordings[i];
        const int length = r.seconds;
        // A 60 s recording gets 15 s of emergency from second 20. At the 30 s minimum the clamp
        // lifts 7 s to 10, which still ends inside the recording.
        if (i % 2 == 0 && length >= 30)
            plan.events.push_back({EventFlags::Emergency, Later(r.start, length / 3),
                                   std::clamp(length / 4, 10, 70), 0x1FF});
        // For 60 s this covers seconds 45 to 55. Three quarters plus a fifth stays below the
        // whole, so the window ends before the recording does.
        if (length >= 20)
            plan.events.push_back({EventFlags::ShockEvent, Later(r.start, length * 3 / 4),
                                   std::min(10, length / 5), 0x1FF});
    }
    // With two channels this hits channel 1, otherwise channel 2, so channel 0 keeps its signal. A
    // 60 s recording loses it for 10 s from second 30.
    if (plan.channels >= 2 && !plan.recordings.empty() && plan.recordings[0].seconds >= 40) {
        const Recording& r = plan.recordings[0];
        plan.outages.push_back({std::min(2, plan.channels - 1), Later(r.start, r.seconds / 2),
                                std::min(20, r.seconds / 6), false});
    }
    if (plan.channels >= 3 && plan.recordings.size() >= 2 && plan.recordings[1].seconds >= 40) {
        const Recording& r = plan.recordings[1];
        plan.outages.push_back(
            {plan.channels - 1, Later(r.start, r.seconds / 4), std::min(30, r.seconds / 5), true});
    }
}

void Validate(const StorePlan& s) {
    Require(s.channels >= 1 && s.channels <= kStoreChannels, "channels must be 1 to 9");
    Require(ValidSize(s.width, s.height),
            "picture size must be even, positive and at most 8192 x 8192");
    Require(s.framesPerSecond >= 1 && s.framesPerSecond <= 120, "frame rate must be 1 to 120");
    Require(s.keyFrameInterval >= 1, "key-frame interval must be at least 1 frame");
    Require(s.fileSeconds >= 1, "file length must be at least 1 second");
    Require(s.firstFileNumber >= 1, "file number 0 never names a file");
    Require(s.audioTracks >= 0 && s.audioTracks <= kStoreChannels, "audio tracks must be 0 to 9");
    Require(s.audioBlockBytes >= 1 && s.audioBlockBytes <= 16384,
            "audio records hold 1 to 16,384 bytes (longer ones are a fault of their own)");
    Require(s.gpsFixSeconds >= 0, "GPS fix delay cannot be negative");
    Require(s.threads >= 0, "thread count cannot be negative");
    Require(!s.recordings.empty(), "a store needs at least one recording");
    const auto routes = DriveSimulator::RouteNames();
    Require(std::find(routes.begin(), routes.end(), s.route) != routes.end(),
            "unknown route: " + s.route);

    // Starting at -1 lets a first recording begin at stored time 0. The 64-bit sums cannot wrap,
    // and a recording may start in the very second the previous one ends.
    std::int64_t previousEnd = -1;
    for (const Recording& r : s.recordings) {
        Require(r.seconds >= 1, "a recording lasts at least 1 second");
        const std::int64_t start = StoredTimeOf(r.start);
        Require(start + r.seconds <= 0xFFFFFFFFll, "a recording runs past the last stored second");
        Require(start >= previousEnd, "recordings must be in time order and must not overlap");
        previousEnd = start + r.seconds;
    }
    // Events, outages and size changes may come in any order and may lie outside the recordings.
    for (const EventWindow& e : s.events) {
        StoredTimeOf(e.start);
        Require(e.seconds >= 1, "an event window lasts at least 1 second");
    }
    for (const ChannelOutage& o : s.outages) {
        StoredTimeOf(o.start);
        Require(o.channel >= 0 && o.channel < s.channels,
                "outage of a channel that is not recorded");
        Require(o.seconds >= 1, "an outage lasts at least 1 second");
    }
    for (const SizeChange& c : s.sizeChanges) {
        StoredTimeOf(c.at);
        Require(c.channel >= 0 && c.channel < s.channels,
                "size change of a channel that is not recorded");
        Require(ValidSize(c.width, c.height), "changed picture size must be even and positive");
    }
    // Size 0 passes because it stands for one byte over the limit. Otherwise 16,385 is the
    // smallest audio size accepted and 524,289 the smallest for video.
    for (const auto& o : s.faults.overlong)
        Require(o.size == 0 || o.size > (o.audio ? 16384u : 524288u),
                "an over-long payload must exceed the reader's buffer");
    // Zero and odd sizes pass here, unlike in ValidSize, since only the headers claim them and no
    // picture has that size.
    for (const auto& c : s.faults.claimedSizes)
        Require(c.width >= 0 && c.width <= 32767 && c.height >= 0 && c.height <= 32767,
                "a claimed picture size must fit the 16-bit fields: 0 to 32767");
    for (const auto& d : s.faults.dayMapLengths) StoredTimeOf(CalendarTime{d.year, d.month, d.day});
}

}  // namespace tavi
