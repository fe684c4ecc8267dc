/*
 * Supplies the store plan and the export requests that tests start from. Request times are written
 * as text and go through At, so a range that cannot be parsed throws while the request is being
 * built.
 */
#include "tests/export/export_test_store.h"

#include <stdexcept>

namespace tavi::test {

StorePlan MidnightPlan() {
    StorePlan plan;
    plan.channels = 2;
    plan.width = 160;
    plan.height = 96;
    plan.framesPerSecond = 10;
    plan.keyFrameInterval = 20;
    // The 60 s end at 00:00:30 on the next day, so a range can start on one date and end on
    // another.
    plan.recordings = {{CalendarTime{2026, 3, 1, 23, 59, 30}, 60}};
    plan.fileSeconds = 20;
    plan.payload = PayloadMode::H264;
    plan.audioTracks = 1;
    plan.gpsFixSeconds = 5;
    plan.threads = 1;
    return plan;
}

DisplayTime At(const char* text) {
    const auto t = ParseDisplayTime(text);
    if (!t) throw std::invalid_argument(std::string("bad time ") + text);
    return *t;
}

ExportRequest RequestFor(const std::string& store, const std::string& out, const char* from,
                         const char* to) {
    ExportRequest r;
    r.storeFolder = store;
    r.outFolder = out;
    r.from = At(from);
    r.to = At(to);
    r.channels = {0, 1};
    return r;
}

}  // namespace tavi::test
