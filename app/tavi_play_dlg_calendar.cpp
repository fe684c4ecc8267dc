// The main window's calendar search and its seeks to a recorded minute: the calendar's
// choice and WM_SEEK_RECORDED_MINUTE both end in PlayRecordedMinute.

#include <cstdio>

#include "app/control_ids.h"
#include "app/playback_control.h"
#include "app/recorded_minute_search.h"
#include "app/tavi_play_dlg.h"
#include "navigation/cal_search_dlg.h"
#include "store/store_catalogue.h"

namespace tavi {

CCalSearchDlg& CTaviPlayDlg::CalendarDialog() {
    if (!calendarDlg_) calendarDlg_ = new CCalSearchDlg(*store_, this);
    return *calendarDlg_;
}

void CTaviPlayDlg::OnCalendarSearch() {
    using enum PlaybackState;
    // Playback waits while the user looks; the buttons keep showing what was running.
    if (mirror_.Value() != Stopped) {
        playback_->Pause();
        mirror_.Set(Paused);
    }
    CCalSearchDlg& dialog = CalendarDialog();
    // It opens on the day and the minute of the picture on screen, the first time too.
    if (const std::optional<DisplayTime> shown = playback_->ShownPictureTime();
        shown && *shown > 0 && !openedPath_.isEmpty()) {
        dialog.SetContext(openedPath_, *shown, false);
    }
    if (dialog.DoModal() == QDialog::Accepted) {
        currentTime_ = dialog.Time();
        eventWord_ = std::uint32_t(dialog.TypeMask());
        dialog.GetMonthDays(monthDays_);
        dayMinutes_ = LoadMinuteMap(*store_, currentTime_);
        PlayRecordedMinute(currentTime_, true, true);
        firstCalendar_ = false;
        dialog.SetContext(openedPath_, currentTime_, false);
    }
    // Closing the dialog, with or without a choice, resumes normal play of a paused or
    // trick-mode playback.
    const PlaybackState m = mirror_.Value();
    if (IsTrickMode(m) || m == Paused) {
        mirror_.Set(Play);
        MarkTransport(kIdForwardPlay);
        playback_->SetState(Play);
    }
}

// from: the minute from which the search for a minute recorded with a type of the
// event word runs through from's month; from itself is a candidate when fromCounts
// (dayMinutes_ then holds from's day). Found: play from there (start a stopped
// playback, move a running one); none: stop.
void CTaviPlayDlg::PlayRecordedMinute(DisplayTime from, bool forwards, bool fromCounts) {
    using enum PlaybackState;
    std::optional<DisplayTime> found;
    if (const std::optional<CalendarTime> start = ToCalendar(from)) {
        if (fromCounts && (dayMinutes_[start->minuteOfDay()] & eventWord_) != 0) {
            CalendarTime minute = *start;
            minute.second = 0;
            found = FromCalendar(minute);
        } else {
            found = FindRecordedMinute(*start, forwards, monthDays_, eventWord_, [&](int day) {
                CalendarTime midday = *start;
                midday.day = day;
                midday.hour = 12;
                midday.minute = 0;
                const std::optional<DisplayTime> dayTime = FromCalendar(midday);
                dayMinutes_ = dayTime ? LoadMinuteMap(*store_, *dayTime) : MinuteMap{};
                return dayMinutes_;
            });
        }
    }
    if (!found) {
        mirror_.Set(Stopped);
        playback_->Stop();
        return;
    }
    if (qEnvironmentVariableIntValue("TAVI_LOG_MESSAGES") != 0) {
        std::fprintf(stderr, "tavi-player: play recorded minute %s types=0x%x\n",
                     FormatDisplayTime(*found).c_str(), unsigned(eventWord_));
    }
    if (mirror_.Value() == Stopped) {
        playback_->PlayFrom(*found, int(eventWord_));
    } else {
        playback_->SeekTo(*found, int(eventWord_));
    }
}

}  // namespace tavi
