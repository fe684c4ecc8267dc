/*
 * Gathers track points as ready XML text and wraps them into a document on request. Add drops
 * unusable blocks and appends one point to body_ for each block it accepts; Text puts the header,
 * the track name and the closing tags around that body. Text changes nothing, so it can be called
 * again after further points.
 */
#include "export/gpx_track_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export/recorded_position.h"
#include "store/time_text.h"

namespace tavi {

namespace {

std::string EscapeXml(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += (c < 0x20 || c >= 0x80) ? '?' : char(c);
        }
    }
    return out;
}

}  // namespace

int HeadingDegrees(const char* text) {
    if (!text || !*text) return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The number must reach the end of the text: "90" gives 90, while "90.5", "90 " and "361" give
    // -1.
    if (*end != 0 || value < 0 || value > 360) return -1;
    return int(value);
}

GpxTrackWriter::GpxTrackWriter(std::string trackName) : trackName_(std::move(trackName)) {}

bool GpxTrackWriter::Add(DisplayTime seconds, std::uint32_t milliseconds, const SideData& block) {
    // Only the last accepted second is remembered, so blocks have to come in time order to get one
    // point per second.
    if (block.gpsValid == 0 || seconds == lastSecond_) return false;
    const auto position = PositionFromTexts(block.latitude, block.longitude);
    if (!position) return false;
    // Set only once the position has proved usable, so a bad block leaves its second open for a
    // later block.
    lastSecond_ = seconds;
    char line[512];
    // Dividing by 3.6 turns km/h into m/s: 90 is written as 25.000.
    std::snprintf(line, sizeof line,
                  "      <trkpt lat=\"%.9f\" "
                  "lon=\"%.9f\"><time>%s</time><extensions><gpxtpx:TrackPointExtension>"
                  "<gpxtpx:speed>%.3f</gpxtpx:speed>",
                  position->latitude, position->longitude,
                  FormatIsoTime(seconds, milliseconds).c_str(), block.speed / 3.6);
    body_ += line;
    // A point without a usable heading is kept and just has no course element. The remainder turns
    // 360 into 0, as the extension allows only values below 360.
    if (const int course = HeadingDegrees(block.heading); course >= 0) {
        std::snprintf(line, sizeof line, "<gpxtpx:course>%d</gpxtpx:course>", course % 360);
        body_ += line;
    }
    body_ += "</gpxtpx:TrackPointExtension></extensions></trkpt>\n";
    ++points_;
    return true;
}

std::string GpxTrackWriter::Text() const {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"TaviPlayer\" xmlns=\"http://www.topografix.com/GPX/1/1\"\n"
        "     xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\"\n"
        "     xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
        "     xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
        "  <metadata>\n"
        "    <desc>Times are the recorder's clock, which records no time zone. Speed in m/s, "
        "course in degrees.</desc>\n"
        "  </metadata>\n"
        "  <trk>\n"
        "    <name>" +
        EscapeXml(trackName_) +
        "</name>\n"
        "    <trkseg>\n";
    text += body_;
    text += "    </trkseg>\n  </trk>\n</gpx>\n";
    return text;
}

}  // namespace tavi
