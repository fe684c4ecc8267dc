/*
 * Paints a complete YUV picture from a channel number, a time and a distance, with no state
 * carried from one frame to the next. The constructor fixes the scene and tint; Render then lets
 * one scene method cover the picture and draws the text box last, so that nothing hides it. Most
 * shapes go through Canvas, which clips them and keeps the half-size chroma planes in step with
 * luma, while the per-pixel patterns write to the planes directly. Motion comes from adding the
 * distance or time to a position before a periodic function or hash is applied.
 */
#include "tools/storewriter/channel_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "tools/storewriter/bitmap_font.h"

namespace tavi {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    std::uint8_t y, u, v;
};

constexpr Colour kGrass{96, 104, 112};
constexpr Colour kAsphalt{72, 128, 128};
constexpr Colour kPaint{215, 128, 128};
constexpr Colour kTree{60, 110, 104};
constexpr Colour kTrunk{58, 118, 140};
constexpr Colour kPavement{120, 126, 130};

// Chroma of a hue angle at moderate saturation.
void Tint(double degrees, std::uint8_t& u, std::uint8_t& v) {
    // The cosine and sine swing 70 either side of the neutral 128, so both results stay within 58
    // to 198. Channel 0 has 20 degrees, which gives u = 193 and v = 151.
    const double a = degrees * kPi / 180.0;
    u = std::uint8_t(128 + 70 * std::cos(a));
    v = std::uint8_t(128 + 70 * std::sin(a));
}

// A smooth periodic ramp 0..1..0 over `period`.
double Wave(double position, double period) {
    const double phase = std::fmod(position, period) / period;
    // fmod keeps the sign of its first argument, so a negative position gives a negative phase,
    // moved up by one here to lie in 0..1.
    return 0.5 - 0.5 * std::cos(2 * kPi * (phase < 0 ? phase + 1 : phase));
}

double PositiveMod(double a, double m) {
    const double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

// Cheap deterministic hash of an integer to [0, 1).
double Hash(std::int64_t n) {
    std::uint64_t x = std::uint64_t(n) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    // The low 24 bits divided by 2^24 can never reach 1. The result depends on n alone, so a house
    // looks the same in each frame that shows it.
    return double(x & 0xFFFFFF) / double(0x1000000);
}

// Plane access that keeps callers free of stride arithmetic.
struct Canvas {
    YuvPicture& p;
    int w() const { return p.width; }
    int h() const { return p.height; }

    // Fills luma row y from x0 to x1 (exclusive) and, on even rows, the chroma below.
    void Span(int y, int x0, int x1, Colour c) {
        // Clipping comes first because the memset calls below trust these bounds; callers may pass
        // spans that lie partly or wholly outside the picture.
        x0 = std::clamp(x0, 0, w());
        x1 = std::clamp(x1, 0, w());
        if (y < 0 || y >= h() || x1 <= x0) return;
        std::memset(p.Y() + std::ptrdiff_t(y) * w() + x0, c.y, std::size_t(x1 - x0));
        // One chroma row serves two luma rows and is written with the even one. A shape that
        // starts on an odd row therefore leaves the chroma of that first row as it was, which is
        // why many edges here are rounded to even numbers.
        if (y % 2) return;
        // Rounding outwards colours each chroma sample that the span touches: x0 = 3 and x1 = 6
        // fill samples 1 and 2. With an even picture width, cx1 stays within the w / 2 samples of
        // a chroma row.
        const int cx0 = x0 / 2, cx1 = (x1 + 1) / 2;
        std::memset(p.U() + std::ptrdiff_t(y / 2) * (w() / 2) + cx0, c.u, std::size_t(cx1 - cx0));
        std::memset(p.V() + std::ptrdiff_t(y / 2) * (w() / 2) + cx0, c.v, std::size_t(cx1 - cx0));
    }
    void Rect(int x0, int y0, int x1, int y1, Colour c) {
        for (int y = std::max(0, y0); y < std::min(h(), y1); ++y) Span(y, x0, x1, c);
    }
};

// Sky from deep blue at the top to pale at the horizon.
void DrawSky(Canvas& c, int horizon, std::uint8_t u, std::uint8_t v) {
    // The scene's tint, in whole steps.
    const int uTint = (u - 128) / 6;
    const int vTint = (v - 128) / 6;
    for (int y = 0; y < horizon; ++y) {
        const double k = double(y) / std::max(1, horizon);
        c.Span(y, 0, c.w(),
               Colour{std::uint8_t(110 + 95 * k), std::uint8_t(160 - 25 * k + uTint),
                      std::uint8_t(112 + 10 * k + vTint)});
    }
}

}  // namespace

ChannelPicture::ChannelPicture(int channel) : channel_(channel) {
    static constexpr Scene kScenes[] = {Scene::RoadAhead,   Scene::RoadBehind, Scene::StreetLeft,
                                        Scene::StreetRight, Scene::Abstract,   Scene::RoadAhead};
    // Channels outside the table, negative ones included, fall back to the abstract scene.
    scene_ = channel >= 0 && channel < int(std::size(kScenes)) ? kScenes[channel] : Scene::Abstract;
    Tint(channel * 67.0 + 20.0, u_, v_);
}

void ChannelPicture::Render(YuvPicture& out, double seconds, double metres,
                            const std::string& caption, const std::string& clockText,
                            std::uint32_t frameNumber) const {
    switch (scene_) {
    case Scene::RoadAhead: DrawRoad(out, metres, false); break;
    case Scene::RoadBehind: DrawRoad(out, metres, true); break;
    case Scene::StreetLeft: DrawStreet(out, metres, true); break;
    case Scene::StreetRight: DrawStreet(out, metres, false); break;
    case Scene::Abstract: DrawAbstract(out, seconds); break;
    }
    DrawTexts(out, caption, clockText, frameNumber);
}

// A straight road in perspective: each screen row below the horizon is one distance
// on the ground, so lane marks and roadside trees are decided per row.
void ChannelPicture::DrawRoad(YuvPicture& out, double metres, bool behind) const {
    Canvas c{out};
    // Clearing the lowest bit keeps sky and ground from sharing a chroma row. A height of 480
    // gives 201, then 200.
    const int horizon = int(c.h() * 0.42) & ~1;
    DrawSky(c, horizon, u_, v_);
    // A mark fixed to the ground appears at its ground position minus travel. Growing travel
    // brings it nearer, and the negated value for the rear view makes it recede.
    const double travel = behind ? -metres : metres;
    // Channel 5 shows the same scene as channel 0, so its road is moved a tenth of the width to
    // the right to tell them apart.
    const int centre = c.w() / 2 + (channel_ == 5 ? c.w() / 10 : 0);
    for (int y = horizon; y < c.h(); ++y) {
        // The + 1 keeps z above zero for the division below. With 480 rows and the horizon at 200,
        // the bottom row has z = 1 and lies 2 m ahead, while the horizon row lies 560 m ahead.
        const double z = double(y - horizon + 1) / (c.h() - horizon);  // 0 far .. 1 near
        const double distance = 2.0 / z;                               // metres ahead
        const double ground = distance + travel;
        const int half = int(c.w() * (0.02 + 0.48 * z));
        const int line = std::max(1, int(c.w() * 0.012 * z));
        c.Span(y, 0, c.w(), kGrass);
        c.Span(y, centre - half, centre + half, kAsphalt);
        c.Span(y, centre - half, centre - half + line, kPaint);
        c.Span(y, centre + half - line, centre + half, kPaint);
        // Dashed centre line: 3 m of paint every 9 m.
        if (PositiveMod(ground, 9.0) < 3.0) c.Span(y, centre - line, centre + line, kPaint);
    }
    // Trees every 15 m on both sides, drawn far to near so near ones cover far ones.
    const double first = 15.0 - PositiveMod(travel, 15.0);
    for (double distance = first + 15.0 * 5; distance >= first; distance -= 15.0) {
        // Anything nearer than 2 m would have z above 1 and stand below the bottom edge.
        if (distance < 2.0) continue;
        const double z = 2.0 / distance;
        // The row formula above solved for y, so that a tree stands on the row showing its own
        // distance.
        const int base = horizon - 1 + int(z * (c.h() - horizon));
        const int half = int(c.w() * (0.02 + 0.48 * z));
        const int size = std::max(2, int(c.w() * 0.09 * z));
        const int off = int(half * 1.3);
        // The left tree is moved out by its own size as well, so both crowns start at the same
        // distance from the centre.
        for (const int x : {centre - off - size, centre + off}) {
            c.Rect(x + size * 2 / 5, base - size, x + size * 3 / 5 + 1, base, kTrunk);
            c.Rect(x, base - size * 3, x + size, base - size, kTree);
        }
    }
}

// Houses passing by a side window; their widths, heights and colours come from a
// hash of their number along the street.
void ChannelPicture::DrawStreet(YuvPicture& out, double metres, bool leftSide) const {
    Canvas c{out};
    const int w = c.w();
    const int h = c.h();
    const int kerb = int(h * 0.78) & ~1;
    const double pixelsPerMetre = w / 24.0;
    // The picture spans 24 m of street. As metres grows, houses slide towards the left edge in the
    // left view and towards the right edge in the right view.
    const double shift = (leftSide ? metres : -metres) * pixelsPerMetre;
    const double houseWidth = w / 4.0;

    // House properties depend on the column only, so they are worked out once per column and
    // reused for each row.
    std::vector<int> top(static_cast<std::size_t>(w));
    std::vector<Colour> wall(static_cast<std::size_t>(w));
    std::vector<bool> window(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        const double world = x + shift;
        // floor, unlike a plain cast, keeps inHouse at zero or above when the shift makes world
        // negative, as it does in the right-hand view.
        const auto house = std::int64_t(std::floor(world / houseWidth));
        const double inHouse = world - double(house) * houseWidth;
        const bool gap = inHouse < houseWidth * 0.08;
        // A gap has its top at the kerb, so the row loop skips that column and the sky stays
        // visible. Houses start between 12 and 42 percent of the way down.
        top[x] = gap ? kerb : int(h * (0.12 + 0.3 * Hash(house)));
        const double hue = Hash(house * 7 + 3) * 2 * kPi;
        wall[x] =
            Colour{std::uint8_t(120 + 70 * Hash(house * 5 + 1)),
                   std::uint8_t(128 + 30 * std::cos(hue)), std::uint8_t(128 + 30 * std::sin(hue))};
        // At a width of 640 a house is 160 pixels wide and this pattern repeats every 32, the
        // first 13 or so being wall and the rest window.
        window[x] = !gap && std::fmod(inHouse, houseWidth / 5) > houseWidth / 12;
    }
    DrawSky(c, kerb, u_, v_);
    const int windowRow = std::max(4, h / 14);
    for (int y = 0; y < kerb; ++y) {
        std::uint8_t* luma = out.Y() + std::ptrdiff_t(y) * w;
        std::uint8_t* u = out.U() + std::ptrdiff_t(y / 2) * (w / 2);
        std::uint8_t* v = out.V() + std::ptrdiff_t(y / 2) * (w / 2);
        for (int x = 0; x < w; ++x) {
            if (y < top[x]) continue;
            // lit marks a window pane, which is painted darker (luma 40) than the walls, whose
            // luma is at least 120. The first rows of each storey and a strip above the kerb stay
            // wall.
            const bool lit =
                window[x] && (y - top[x]) % (2 * windowRow) > windowRow / 2 && y < kerb - windowRow;
            luma[x] = lit ? 40 : wall[x].y;
            // The top left pixel of each 2 x 2 block decides the chroma for all four.
            if (y % 2 == 0 && x % 2 == 0) {
                u[x / 2] = lit ? 140 : wall[x].u;
                v[x / 2] = lit ? 120 : wall[x].v;
            }
        }
    }
    c.Rect(0, kerb, w, h, kAsphalt);
    c.Rect(0, kerb, w, kerb + std::max(2, h / 40), kPavement);
    // Kerb stones every 2 m make the motion visible even between houses.
    for (int x = 0; x < w; ++x)
        if (PositiveMod(x + shift, 2 * pixelsPerMetre) < 3)
            c.Rect(x, kerb, x + 2, kerb + std::max(2, h / 40), kGrass);
}

// A colour field drifting across the picture with a bouncing box: for channels that
// look at nothing in particular (cabin, cargo).
void ChannelPicture::DrawAbstract(YuvPicture& out, double seconds) const {
    const int w = out.width;
    const int h = out.height;
    const double speedX = (channel_ % 2 ? -1.0 : 1.0) * (40.0 + 15.0 * channel_);
    const double periodX = w / (1.5 + channel_ % 3);
    const double periodY = h / (1.0 + channel_ % 2);

    // Sum of a column term and a row term: one pass of additions per row.
    std::vector<int> column(static_cast<std::size_t>(w)), row(static_cast<std::size_t>(h));
    for (int x = 0; x < w; ++x) column[x] = int(110 * Wave(x + seconds * speedX, periodX));
    for (int y = 0; y < h; ++y) row[y] = 40 + int(70 * Wave(y + seconds * 20.0, periodY));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* line = out.Y() + std::ptrdiff_t(y) * w;
        // The column term is at most 110 and the row term lies between 40 and 110, so the sum
        // stays within 40 to 220 and fits a byte.
        for (int x = 0; x < w; ++x) line[x] = std::uint8_t(column[x] + row[y]);
    }
    const int cw = w / 2;
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < cw; ++x) {
            // k runs from -0.3 to 1, so the colour moves between the full tint and a weak opposite
            // hue. The doubled period and halved speed make it a broader, slower wave than the
            // luma.
            const double k =
                2 * (0.35 + 0.65 * Wave(2 * x + seconds * speedX * 0.5, periodX * 2)) - 1;
            out.U()[std::ptrdiff_t(y) * cw + x] = std::uint8_t(128 + (u_ - 128) * k);
            out.V()[std::ptrdiff_t(y) * cw + x] = std::uint8_t(128 + (v_ - 128) * k);
        }
    }

    Canvas c{out};
    const int size = std::max(8, h / 6) & ~1;
    // Wave stays within 0..1, so the box turns round exactly at the edges. The two axes use
    // separate rates that grow with the channel number.
    const int x = int(Wave(seconds * (0.23 + 0.05 * channel_), 2.0) * (w - size)) & ~1;
    const int y = int(Wave(seconds * (0.31 + 0.03 * channel_), 2.0) * (h - size)) & ~1;
    c.Rect(x, y, x + size, y + size, Colour{225, std::uint8_t(255 - u_), std::uint8_t(255 - v_)});
}

void ChannelPicture::DrawTexts(YuvPicture& out, const std::string& caption,
                               const std::string& clockText, std::uint32_t frameNumber) const {
    const int w = out.width;
    const int h = out.height;
    char frameText[32];
    std::snprintf(frameText, sizeof frameText, "FRAME %06u", unsigned(frameNumber));
    const std::string lines[] = {caption, clockText, frameText};

    int textWidth = 0;
    // Measured at scale 1 so that the loop below can try scales by multiplication. (textWidth + 4)
    // * scale equals boxW, because the padding is 2 * scale on each side.
    for (const auto& line : lines) textWidth = std::max(textWidth, BitmapFont::TextWidth(line, 1));
    int scale = std::max(1, h / 180);
    // Shrink for small pictures so the block stays inside.
    while (scale > 1 && (textWidth + 4) * scale > w) --scale;
    const int lineHeight = (BitmapFont::kGlyphHeight + 3) * scale;
    const int pad = 2 * scale;
    const int boxW = textWidth * scale + 2 * pad;
    const int boxH = lineHeight * 3 + pad;
    // Right-aligned with a margin of a twentieth of the width. This can be negative in a very
    // narrow picture, where Rect and Draw clip the excess.
    const int boxX = (w - boxW - w / 20) & ~1;
    const int boxY = (h / 20) & ~1;

    Canvas c{out};
    // Besides giving a dark background, this resets the chroma to neutral. The text is drawn into
    // luma only and would otherwise take on the colours of the scene.
    c.Rect(boxX, boxY, boxX + boxW + 1, boxY + boxH + 1, Colour{24, 128, 128});
    for (int i = 0; i < 3; ++i)
        BitmapFont::Draw(out.Y(), w, h, w, boxX + pad, boxY + pad + i * lineHeight, lines[i], scale,
                         235);
}

}  // namespace tavi
