/*
 * Holds the two constant lamp tables and hands them out as spans; table order is the order of the
 * lamps from top to bottom.
 */
#include "panels/lamp_rows.h"

#include "store/store_format.h"

namespace tavi {
namespace {

constexpr LampRow kEventRows[] = {
    {"Emergency", EventFlags::Emergency, 137, 141, 210, 214},
    {"Shock", EventFlags::ShockEvent, 138, 142, 211, 215},
    {"Video Loss", EventFlags::VideoLoss, 139, 143, 212, 216},
};

// Picture numbers go normal off, normal on, compact off, compact on; the tacho's compact pair
// comes before Trigger1's.
constexpr LampRow kTriggerRows[] = {
    {"Trigger1", EventFlags::Trigger1, 256, 261, 269, 270},
    {"Trigger2", EventFlags::Trigger2, 257, 262, 271, 272},
    {"Trigger3", EventFlags::Trigger3, 258, 263, 273, 274},
    {"Trigger4", EventFlags::Trigger4, 259, 264, 275, 276},
    {"Tacho Trigger", EventFlags::TachoTrigger, 260, 265, 267, 268},
};

}  // namespace

std::span<const LampRow> EventLampRows() { return kEventRows; }
std::span<const LampRow> TriggerLampRows() { return kTriggerRows; }

}  // namespace tavi
