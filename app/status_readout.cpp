/*
 * Holds what the read-out shows (store name, play mode, picture time, notice) and builds the texts
 * from it on request. SetPictureTime records when the recording time changes, and MeasuredSpeed
 * compares the recorded time passed with the clock time passed. A new mode or a cleared picture
 * time empties that history. The object reads no clock: the caller supplies milliseconds, and they
 * must come from one clock throughout.
 */
#include "app/status_readout.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "store/store_layout.h"

namespace tavi {
namespace {

// Changes older than this are forgotten; a figure needs at least kLeastSpanMs of them,
// so that the poll interval's jitter does not show as a wrong speed.
constexpr std::int64_t kWindowMs = 6000;
// Must stay below kWindowMs: old changes are dropped at that age, so with a longer least span a
// fast mode would rarely get a figure.
constexpr std::int64_t kLeastSpanMs = 2000;

bool ShowsSpeed(PlaybackState mode) {
    using enum PlaybackState;
    return mode == ReversePlay || mode == FastForward || mode == FastBackward ||
           mode == SlowForward || mode == SlowBackward;
}

const char* ModeName(PlaybackState mode) {
    using enum PlaybackState;
    switch (mode) {
    case AtEnd: return "End";
    case Play: return "Play";
    case ReversePlay: return "Reverse";
    case StepForward: return "Step forward";
    case StepBackward: return "Step backward";
    case FastForward: return "Fast";
    case FastBackward: return "Fast reverse";
    case SlowForward: return "Slow";
    case SlowBackward: return "Slow reverse";
    case Stopped: return "Stopped";
    case Paused: return "Paused";
    }
    // Reached only by a number that is none of the listed codes.
    return "Unknown";
}

// "x4", "x12"; below two "x0.5", "x1.5", and "x1" rather than "x1.0".
std::string SpeedFactor(double speed) {
    char text[32];
    // From 1.95 on, tenths would already round to 2.0, so whole factors begin here: 1.94 gives
    // "x1.9", 1.96 gives "x2" and 3.6 gives "x4".
    if (speed >= 1.95) {
        std::snprintf(text, sizeof text, "x%.0f", std::round(speed));
    } else {
        const double tenths = std::round(speed * 10.0) / 10.0;
        // A speed of 1.02 rounds to 1.0, which is whole and prints as "x1"; 1.46 prints as "x1.5".
        if (tenths == std::round(tenths)) {
            std::snprintf(text, sizeof text, "x%.0f", tenths);
        } else {
            std::snprintf(text, sizeof text, "x%.1f", tenths);
        }
    }
    return text;
}

}  // namespace

// Trailing slashes go first, because the file name part of "/data/bus7/" would be empty. A lone
// "/" is kept and, having no file name, is returned as it is.
std::string StatusReadout::StoreNameOf(const std::string& openedPath) {
    std::string path = openedPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return {};
    const std::filesystem::path p(path);
    // A data file is named with its folder: the file name alone says little.
    if (path.ends_with(kDataFileEnding)) {
        // "/data/bus7/12.bkt" gives "bus7/12.bkt"; a bare file name without a folder stands alone.
        const std::string folder = p.parent_path().filename().string();
        return folder.empty() ? p.filename().string() : folder + "/" + p.filename().string();
    }
    const std::string name = p.filename().string();
    return name.empty() ? path : name;
}

void StatusReadout::SetStoreName(std::string name) { storeName_ = std::move(name); }

void StatusReadout::SetMode(PlaybackState state) {
    // Setting the same mode again must not reach the clearing below, or repeated calls would keep
    // restarting the measurement.
    if (state == mode_) return;
    mode_ = state;
    // Only changes seen in the new mode count: each one marks a second boundary, so
    // the span between the first and the last is measured boundary to boundary.
    changes_.clear();
}

void StatusReadout::SetPictureTime(DisplayTime time, std::int64_t tickMs) {
    const bool changed = !pictureTime_ || *pictureTime_ != time;
    pictureTime_ = time;
    if (!changed) return;
    changes_.push_back({tickMs, time});
    // Two changes are kept whatever their age, so very slow play still gets a figure: changes
    // 10000 ms apart show a speed of 0.1.
    while (changes_.size() > 2 && changes_.front().tickMs < tickMs - kWindowMs)
        changes_.pop_front();
}

void StatusReadout::ClearPictureTime() {
    pictureTime_.reset();
    changes_.clear();
}

std::optional<double> StatusReadout::MeasuredSpeed() const {
    if (changes_.size() < 2) return std::nullopt;
    const Change& first = changes_.front();
    const Change& last = changes_.back();
    const std::int64_t span = last.tickMs - first.tickMs;
    if (span < kLeastSpanMs) return std::nullopt;
    // Recorded seconds per clock second: 8 s of recording within 2000 ms gives 4.0. The absolute
    // value makes backward play read as a positive factor.
    return std::abs(double(last.time - first.time)) * 1000.0 / double(span);
}

std::string StatusReadout::TimeText() const {
    if (!pictureTime_) return {};
    // A time without a calendar form gives an empty text, and the callers then leave out its
    // separator too.
    const std::optional<CalendarTime> c = ToCalendar(*pictureTime_);
    if (!c) return {};
    return FormatDisplayTime(*pictureTime_);
}

std::string StatusReadout::ModeText() const {
    std::string text = ModeName(mode_);
    if (ShowsSpeed(mode_)) {
        // A zero speed is left out: the first and last change can carry the same time when the
        // picture went away and came back.
        if (const std::optional<double> speed = MeasuredSpeed(); speed && *speed > 0.0)
            text += " " + SpeedFactor(*speed);
    }
    return text;
}

std::string StatusReadout::StoreText() const {
    return storeName_.empty() ? std::string("No store open") : storeName_;
}

std::string StatusReadout::ReadoutText() const {
    std::string text;
    const std::string time = TimeText();
    if (!time.empty()) text = time + " | ";
    text += ModeText() + " | " + StoreText();
    if (!notice_.empty()) text += " | " + notice_;
    return text;
}

// A new notice replaces the old one and starts its display time afresh.
void StatusReadout::SetNotice(std::string text, std::int64_t tickMs) {
    notice_ = std::move(text);
    noticeTickMs_ = tickMs;
}

// A notice does not vanish by itself; it stays in the text until a call here finds it at least
// kNoticeMs old.
void StatusReadout::ExpireNotice(std::int64_t tickMs) {
    if (!notice_.empty() && tickMs - noticeTickMs_ >= kNoticeMs) notice_.clear();
}

std::string StatusReadout::TitleText() const {
    std::string title = kProductName;
    // Without a store the title is the product name alone, even if a picture time is set.
    if (storeName_.empty()) return title;
    title += " - " + storeName_;
    const std::string time = TimeText();
    if (!time.empty()) title += " - " + time;
    return title;
}

}  // namespace tavi
