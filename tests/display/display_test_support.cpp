/*
 * Builds the inputs of the widget tests and looks at the images they produce. PictureAt and
 * BitmapColour make a descriptor and an expected colour, the latter through the real conversion,
 * so it follows any change there. The other functions scan a rectangle, which must lie inside the
 * image.
 */
#include "display_test_support.h"

#include "video/dither.h"

namespace tavi::test {

FrameDescriptor PictureAt(int hour, int minute, int second, int width, int height,
                          const char* caption, std::uint32_t voltage) {
    FrameDescriptor d;
    d.kind = kVideoFrame;
    d.seconds = *FromCalendar(CalendarTime{2026, 3, 1, hour, minute, second});
    d.width = std::int16_t(width);
    d.height = std::int16_t(height);
    // Cuts a long caption to its field and always ends it with a NUL.
    std::snprintf(d.caption, sizeof d.caption, "%s", caption);
    d.voltage = voltage;
    d.enabledMask = 0x3F;
    d.signalMask = 0x3F;
    return d;
}

QColor BitmapColour(std::uint8_t y, std::uint8_t u, std::uint8_t v) {
    const Picture p = UniformPicture(2, 2, y, u, v);
    CDither dither;
    dither.PrepareBuffer(2, 2);
    const std::uint8_t* bgr = dither.ConvertBgr24(p.planes(), 2, 2);
    // The bytes lie in the order blue, green, red, while QColor takes red first.
    return QColor(bgr[2], bgr[1], bgr[0]);
}

bool AllPixels(const QImage& image, const QRect& area, const QColor& colour) {
    // bottom() and right() of a QRect are the last row and column inside it, hence <=. An empty
    // area counts as matching.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y).rgb() != colour.rgb()) return false;
        }
    }
    return true;
}

bool HasTwoColourText(const QImage& image, const QRect& area) {
    bool white = false;
    bool black = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            white = white || (c.red() >= 200 && c.green() >= 200 && c.blue() >= 200);
            black = black || (c.red() <= 60 && c.green() <= 60 && c.blue() <= 60);
        }
    }
    return white && black;
}

bool HasPixelsBrighterThan(const QImage& image, const QRect& area, int level) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) > level) return true;
        }
    }
    return false;
}

}  // namespace tavi::test
