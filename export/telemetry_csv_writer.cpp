/*
 * Builds a CSV table in memory as one growing string, with rows in the order of the calls. Both
 * kinds of row share one start, made by Begin, and fill the same fifteen columns, leaving empty
 * those that belong to the other kind. Side-data blocks give a row each, while event words are
 * compared with the channel's last one first.
 */
#include "export/telemetry_csv_writer.h"

#include <cstdio>

#include "export/gpx_track_writer.h"
#include "export/recorded_position.h"
#include "store/time_text.h"

namespace tavi {

namespace {

// The order here is the order of the joined names. A bit without an entry gets no name and shows
// only in the hexadecimal word.
constexpr struct {
    std::uint32_t bit;
    const char* name;
} kEventNames[] = {
    {EventFlags::Always, "Always"},       {EventFlags::ShockEvent, "ShockEvent"},
    {EventFlags::VideoLoss, "VideoLoss"}, {EventFlags::Emergency, "Emergency"},
    {EventFlags::Trigger1, "Trigger1"},   {EventFlags::Trigger2, "Trigger2"},
    {EventFlags::Trigger3, "Trigger3"},   {EventFlags::Trigger4, "Trigger4"},
    {EventFlags::TachoTrigger, "Tacho"},
};

// Recorded texts hold digits, signs and points; anything else is replaced so that a
// damaged block cannot break the CSV.
std::string CleanText(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        out += (c >= 0x20 && c < 0x7F && c != ',' && c != '"') ? char(c) : '?';
    }
    return out;
}

}  // namespace

std::string EventNames(std::uint32_t word) {
    std::string names;
    for (const auto& e : kEventNames) {
        if (!(word & e.bit)) continue;
        if (!names.empty()) names += '|';
        names += e.name;
    }
    return names;
}

TelemetryCsvWriter::TelemetryCsvWriter() {
    // The slots are 64 bits wide, so -1 equals no 32-bit word and even a first word of 0 gives a
    // row.
    lastWord_.fill(-1);
    text_ =
        "time,channel,kind,gps_fix,latitude_text,longitude_text,latitude,longitude,speed_kmh,"
        "heading,"
        "accel_x,accel_y,accel_z,event_word,events\n";
}

// Leaves the row open after three columns: the caller must add the other twelve and the line end.
void TelemetryCsvWriter::Begin(DisplayTime seconds, std::uint32_t milliseconds,
                               std::uint32_t channel, const char* kind) {
    text_ += FormatIsoTime(seconds, milliseconds);
    text_ += ',' + std::to_string(channel + 1) + ',' + kind + ',';
    ++rows_;
}

void TelemetryCsvWriter::AddSideData(DisplayTime seconds, std::uint32_t milliseconds,
                                     std::uint32_t channel, const SideData& block) {
    Begin(seconds, milliseconds, channel, "side");
    const auto position = PositionFromTexts(block.latitude, block.longitude);
    const char* fix = block.gpsValid == 0 ? "no" : position ? "yes" : "bad-position";
    char line[256];
    // The lone comma keeps latitude and longitude as two empty columns when there is no usable
    // position.
    std::string decimal = ",";
    if (block.gpsValid != 0 && position) {
        std::snprintf(line, sizeof line, "%.9f,%.9f", position->latitude, position->longitude);
        decimal = line;
    }
    std::snprintf(line, sizeof line, "%s,%s,%s,%s,%u,%s,%d,%d,%d,,\n", fix,
                  CleanText(block.latitude).c_str(), CleanText(block.longitude).c_str(),
                  decimal.c_str(), unsigned(block.speed), CleanText(block.heading).c_str(),
                  int(block.accelX), int(block.accelY), int(block.accelZ));
    text_ += line;
}

void TelemetryCsvWriter::AddEventWord(DisplayTime seconds, std::uint32_t milliseconds,
                                      std::uint32_t channel, std::uint32_t word) {
    // This must come before Begin, which already adds text and counts the row. Words 1, 1, 3, 1 on
    // one channel give three rows.
    if (channel >= lastWord_.size() || lastWord_[channel] == std::int64_t(word)) return;
    lastWord_[channel] = word;
    Begin(seconds, milliseconds, channel, "event");
    // With all nine names set the line takes 101 characters, so longer or further names need a
    // look at this size.
    char line[128];
    // The ten leading commas stand for the empty columns from gps_fix to accel_z.
    std::snprintf(line, sizeof line, ",,,,,,,,,,0x%X,%s\n", unsigned(word),
                  EventNames(word).c_str());
    text_ += line;
}

}  // namespace tavi
