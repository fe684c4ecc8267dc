/*
 * Turns each posted playback message into one JSON object and hands it to PlayOutput, whose lock
 * keeps lines from different threads whole. Only side data and event flags add fields in Post; for
 * other messages the wParam is dropped.
 */
#include "tools/play/json_message_sink.h"

#include "playback/window_messages.h"

namespace tavi {

void JsonMessageSink::Post(std::uint32_t message, std::uintptr_t wParam,
                           std::unique_ptr<SideData> sideData) {
    JsonObject line;
    const char* name = WindowMessageName(message);
    // A message without a known name is printed by its number, so "msg" can be a string or a
    // number.
    if (name != nullptr) {
        line.Add("msg", name);
    } else {
        line.Add("msg", message);
    }
    // Side data may be null; the line then holds only the message name.
    if (message == WM_SIDE_DATA && sideData) {
        line.Add("gpsValid", int(sideData->gpsValid))
            .Add("speed", sideData->speed)
            .Add("latitude", sideData->latitude)
            .Add("longitude", sideData->longitude)
            .Add("heading", sideData->heading)
            .Add("accelX", sideData->accelX)
            .Add("accelY", sideData->accelY)
            .Add("accelZ", sideData->accelZ);
    } else if (message == WM_EVENT_FLAGS) {
        line.Add("wParam", std::uint64_t(wParam));
    }
    out_.Print(line);
}

void JsonMessageSink::PostGap(const StoreGap& gap) {
    out_.Print(JsonObject()
                   .Add("msg", WindowMessageName(WM_PLAYBACK_SKIPPED))
                   .Add("from", FormatDisplayTime(gap.from))
                   .Add("to", FormatDisplayTime(gap.to))
                   .Add("file", gap.fileNumber)
                   .Add("damage", DamageText(gap.damage))
                   .Add("text", DescribeGap(gap)));
}

}  // namespace tavi
