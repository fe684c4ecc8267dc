#pragma once
// What the status read-out and the window title say: the recording date and time of
// the picture on screen, the play mode (with the speed the pictures actually move at
// in the trick modes), and the name of the store that is open.
//
// The window feeds it the engine's state and, at a steady rate, the time of the picture
// on screen with a monotonic tick in milliseconds; the trick modes' speed is
// measured from those samples, because it depends on the recording (channels and key
// frames), not on the mode alone. No Qt: the status query of the control socket uses
// the same texts.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "playback/playback_state.h"
#include "store/display_time.h"

namespace tavi {

class StatusReadout {
public:
    // The name the read-out shows for an opened folder or data file: the folder's own
    // name, or "FOLDER/FILE.bkt" for a data file. Empty for an empty path.
    static std::string StoreNameOf(const std::string& openedPath);

    // The store now open, by name; empty: none.
    void SetStoreName(std::string name);
    // The engine's playback state now. A new mode starts a new speed measurement.
    void SetMode(PlaybackState state);
    // The recording time of the picture on screen at tick `tickMs`.
    void SetPictureTime(DisplayTime time, std::int64_t tickMs);
    // No picture on screen (a new store opened, nothing decoded yet).
    void ClearPictureTime();
    // A notice shown for kNoticeMs from tick `tickMs` on ("skipped 14:29:00-14:30:30:
    // file 2 has no index"); a newer one takes its place.
    void SetNotice(std::string text, std::int64_t tickMs);
    // Forgets the notice once its time is up at tick `tickMs`.
    void ExpireNotice(std::int64_t tickMs);
    // The notice on show; empty: none.
    const std::string& Notice() const { return notice_; }

    const std::string& StoreName() const { return storeName_; }
    PlaybackState Mode() const { return mode_; }
    std::optional<DisplayTime> PictureTime() const { return pictureTime_; }
    // Recording seconds per wall-clock second over the last few seconds; empty until
    // two seconds of the current mode have been seen to move.
    std::optional<double> MeasuredSpeed() const;

    // "2026-03-02 08:59:52"; empty without a picture.
    std::string TimeText() const;
    // "Play", "Reverse x2", "Fast x4", "Fast reverse x8", "Slow x0.5", "Step forward",
    // "Paused", "Stopped", "End", ...
    std::string ModeText() const;
    // The store's name, or "No store open".
    std::string StoreText() const;
    // All three on one line: "2026-03-02 08:59:52 | Fast x4 | STORE", and the notice
    // after them while there is one.
    std::string ReadoutText() const;
    // "TaviPlayer - STORE - 2026-03-02 08:59:52"; "TaviPlayer" with no store.
    std::string TitleText() const;

    static constexpr const char* kProductName = "TaviPlayer";
    static constexpr std::int64_t kNoticeMs = 6000;

private:
    struct Change {
        std::int64_t tickMs;
        DisplayTime time;
    };

    std::string storeName_;
    PlaybackState mode_ = PlaybackState::Stopped;
    std::optional<DisplayTime> pictureTime_;
    // Ticks at which the picture time was seen to change, for the measured speed.
    std::deque<Change> changes_;
    std::string notice_;
    std::int64_t noticeTickMs_ = 0;
};

}  // namespace tavi
