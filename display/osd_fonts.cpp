/*
 * Builds three fonts that differ only in pixel size and weight.
 */
#include "display/osd_fonts.h"

namespace tavi {

namespace {

// The style hint steers Qt to another sans face where the named one is missing.
QFont Sans(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont OsdFonts::Small() { return Sans(10, false); }
QFont OsdFonts::Large() { return Sans(18, true); }
QFont OsdFonts::Status() { return Sans(15, true); }

}  // namespace tavi
