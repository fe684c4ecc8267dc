#include "video/one_ch_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "h264_clip.h"
#include "store/basket_manager.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi {
namespace {

using test::EncodedFrame;
using test::PackedPicture;

// A tile that keeps a copy of every picture it is given.
class PictureTile final : public VideoTile {
public:
    bool PrepareBuffer(int width, int height) override {
        prepared.emplace_back(width, height);
        return true;
    }
    void NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) override {
        if (keepPlanes) kept.push_back(planes);
        PackedPicture p;
        p.width = d.width;
        p.height = d.height;
        p.y.assign(planes.y, planes.y + std::size_t(p.width) * p.height);
        p.u.assign(planes.u, planes.u + std::size_t(p.width / 2) * (p.height / 2));
        p.v.assign(planes.v, planes.v + std::size_t(p.width / 2) * (p.height / 2));
        pictures.push_back(std::move(p));
    }
    void Place(const PixelRect&) override {}
    void SetVisible(bool) override {}
    void Invalidate() override {}
    void MakeCaptureBitmap() override {}

    std::vector<std::pair<int, int>> prepared;
    std::vector<PackedPicture> pictures;
    bool keepPlanes = false;
    std::vector<YuvPlanes> kept;  // the planes as handed on, owners included
};

// A channel decoder fed the way the play thread feeds it: from a reused buffer whose
// bytes after the payload are left over from earlier, larger payloads.
struct Channel {
    Channel() : buffer(kVideoPayloadCapacity, 0xFF), decoder(2, tile) {
        EXPECT_TRUE(decoder.IsOpen()) << decoder.OpenError();
    }
    void Feed(const std::vector<std::uint8_t>& payload, int width, int height) {
        if (!payload.empty()) std::memcpy(buffer.data(), payload.data(), payload.size());
        FrameDescriptor d;
        d.channel = 2;
        d.videoData = buffer.data();
        d.size = std::uint32_t(payload.size());
        d.width = std::int16_t(width);
        d.height = std::int16_t(height);
        decoder.DecodeFrame(d);
    }
    void Feed(const EncodedFrame& f) { Feed(f.bytes, f.width, f.height); }

    std::vector<std::uint8_t> buffer;
    PictureTile tile;
    COneChWnd decoder;
};

const std::vector<EncodedFrame>& Clip() {
    static const auto clip = test::EncodeClip(320, 240, 45, 15);
    return clip;
}

PackedPicture KeyFrameAlone(int index) { return test::ReferenceDecode({Clip()[index]})[0]; }

TEST(OneChWndTest, EveryFrameGivesItsPictureAtOnceAndKeyFramesStandAlone) {
    struct Case {
        const char* name;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"first frame", {0}},
        {"a seek forward into another group", {0, 1, 2, 3, 30, 31}},
        {"stepping back through key frames", {30, 31, 15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channel ch;
        for (int index : c.frames) {
            const std::size_t before = ch.tile.pictures.size();
            ch.Feed(Clip()[index]);
            ASSERT_EQ(ch.tile.pictures.size(), before + 1) << "frame " << index;
            if (Clip()[index].key) {
                EXPECT_TRUE(ch.tile.pictures.back() == KeyFrameAlone(index)) << "frame " << index;
            }
        }
    }
}

TEST(OneChWndTest, SizeChangePreparesTheTileOncePerChange) {
    const auto large = test::EncodeClip(640, 360, 3, 15);
    Channel ch;
    for (int i = 0; i < 3; ++i) ch.Feed(Clip()[i]);
    for (const EncodedFrame& f : large) ch.Feed(f);
    ch.Feed(Clip()[15]);
    const std::vector<std::pair<int, int>> prepared = {{320, 240}, {640, 360}, {320, 240}};
    EXPECT_EQ(ch.tile.prepared, prepared);
    ASSERT_EQ(ch.tile.pictures.size(), 7u);
    EXPECT_TRUE(ch.tile.pictures[3] == test::ReferenceDecode(large)[0]);
    EXPECT_TRUE(ch.tile.pictures[6] == KeyFrameAlone(15));
}

// A record that claims 32767 x 32767 pixels, read from a store: the tile is never asked
// to prepare a buffer for it, and the pictures around it show as before.
TEST(OneChWndTest, RecordLargerThanThePlanesIsPassedOverBeforeAnyAllocation) {
    StorePlan plan;
    plan.channels = 1;
    plan.width = 320;
    plan.height = 240;
    plan.framesPerSecond = 5;
    plan.keyFrameInterval = 5;
    plan.audioTracks = 0;
    plan.payload = PayloadMode::H264;
    plan.threads = 1;
    plan.recordings = {{{2026, 3, 1, 10, 0, 0}, 4}};
    plan.faults.claimedSizes = {{1, 32767, 32767}};
    test::TempFolder folder;
    StoreGenerator(plan).Generate(folder.Path());

    CBasketManager reader;
    ASSERT_TRUE(reader.SetRoot(folder.Path()));
    ASSERT_TRUE(reader.OpenNumberAtStart(1));
    std::vector<std::uint8_t> video(kVideoPayloadCapacity), audio(kAudioPayloadCapacity);
    FrameDescriptor d;
    d.videoData = video.data();
    d.audioData = audio.data();
    PictureTile tile;
    COneChWnd decoder(0, tile);
    int frames = 0, claiming = 0;
    while (reader.ReadNext(d)) {
        if (d.kind != kVideoFrame) continue;
        ++frames;
        if (d.width == 32767) ++claiming;
        decoder.DecodeFrame(d);
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(claiming, 1);
    EXPECT_EQ(tile.prepared, (std::vector<std::pair<int, int>>{{320, 240}}));
    EXPECT_GE(tile.pictures.size(), 15u);
    EXPECT_EQ(decoder.Width(), 320);
}

TEST(OneChWndTest, CorruptPayloadShowsNothingAndTheNextKeyFrameShows) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> payload;
        bool mayShow;  // a damaged frame the decoder can conceal may still give a picture
    };
    std::vector<std::uint8_t> cut = Clip()[15].bytes;
    cut.resize(cut.size() / 3);
    const Case cases[] = {
        {"bytes that are no H.264", std::vector<std::uint8_t>(4000, 0xA5), false},
        {"empty payload", {}, false},
        {"a key frame cut short", cut, true},
        {"a frame of another size", test::EncodeClip(160, 128, 1, 1)[0].bytes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channel ch;
        ch.Feed(Clip()[0]);
        ch.Feed(Clip()[1]);
        ch.Feed(c.payload, 320, 240);
        if (!c.mayShow) {
            EXPECT_EQ(ch.tile.pictures.size(), 2u);
        }
        ch.Feed(Clip()[30]);
        ASSERT_FALSE(ch.tile.pictures.empty());
        EXPECT_TRUE(ch.tile.pictures.back() == KeyFrameAlone(30));
    }
}

TEST(OneChWndTest, HiddenOrSignalLessFramesAreDecodedButNotHandedOn) {
    struct Case {
        const char* name;
        std::uint32_t present;
        std::uint32_t signal;
    };
    const Case cases[] = {{"no signal", 1, 0}, {"not on screen", 0, 1}};
    const std::vector<EncodedFrame> chain(Clip().begin(), Clip().begin() + 6);
    const auto reference = test::ReferenceDecode(chain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channel ch;
        for (int i = 0; i < 6; ++i) {
            const bool off = i >= 1 && i <= 3;
            ch.decoder.SetPresent(off ? c.present : 1);
            ch.decoder.SetSignal(off ? c.signal : 1);
            ch.Feed(chain[i]);
        }
        // Frame 4 refers to frames 1 to 3: it is right only if they were decoded.
        ASSERT_EQ(ch.tile.pictures.size(), 3u);
        EXPECT_TRUE(ch.tile.pictures[1] == reference[4]);
        EXPECT_TRUE(ch.tile.pictures[2] == reference[5]);
    }
}

TEST(OneChWndTest, PlanesFollowTheDescriptorSizeClippedToThePictureAndBuffers) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool shown;
        bool prepares;  // the tile's buffer is prepared for the size
    };
    // The size starts as 0 x 0, so a first frame of that size prepares nothing; one the
    // planes cannot hold is passed over before anything is prepared.
    const Case cases[] = {
        {"wider than the picture", 352, 240, true, true},
        {"taller than the picture", 320, 288, true, true},
        {"smaller than the picture", 160, 120, true, true},
        {"odd size", 319, 239, true, true},
        {"more than the buffers hold", 1920, 1080, false, false},
        {"no size", 0, 0, false, false},
        {"negative size", -320, 240, false, true},
    };
    const PackedPicture decoded = KeyFrameAlone(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channel ch;
        ch.Feed(Clip()[0].bytes, c.width, c.height);
        EXPECT_EQ(ch.tile.prepared.size(), c.prepares ? 1u : 0u);
        if (c.prepares) {
            EXPECT_EQ(ch.tile.prepared[0], std::make_pair(c.width, c.height));
        }
        if (!c.shown) {
            EXPECT_TRUE(ch.tile.pictures.empty());
            continue;
        }
        ASSERT_EQ(ch.tile.pictures.size(), 1u);
        const PackedPicture& p = ch.tile.pictures[0];
        // Every luma byte is the decoded one where the picture has it, black elsewhere.
        for (int r = 0; r < c.height; ++r) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t expected = r < decoded.height && x < decoded.width
                                                  ? decoded.y[std::size_t(r) * decoded.width + x]
                                                  : 16;
                ASSERT_EQ(p.y[std::size_t(r) * c.width + x], expected) << r << "," << x;
            }
        }
        const int cw = c.width / 2;
        for (int r = 0; r < c.height / 2; ++r) {
            for (int x = 0; x < cw; ++x) {
                const bool inside = r < decoded.height / 2 && x < decoded.width / 2;
                ASSERT_EQ(p.u[std::size_t(r) * cw + x],
                          inside ? decoded.u[std::size_t(r) * (decoded.width / 2) + x] : 128);
            }
        }
    }
}

// A tile may keep the planes it was handed (a repaint or a capture converts them again
// later): whether the decoder shares its own picture (packed rows, as at 640 x 480) or
// hands on a copy (padded rows, as at 320 x 240), kept pictures never change while the
// decoder goes on.
TEST(OneChWndTest, KeptPicturesStayAsTheyWereWhileDecodingGoesOn) {
    for (const auto& [width, height] : {std::pair{320, 240}, std::pair{640, 480}}) {
        const auto clip = test::EncodeClip(width, height, 8, 4);
        Channel ch;
        ch.tile.keepPlanes = true;
        for (const EncodedFrame& f : clip) ch.Feed(f);
        ASSERT_EQ(ch.tile.kept.size(), clip.size()) << width;
        const auto reference = test::ReferenceDecode(clip);
        for (std::size_t i = 0; i < clip.size(); ++i) {
            const YuvPlanes& planes = ch.tile.kept[i];
            ASSERT_TRUE(planes.owner != nullptr) << width << " picture " << i;
            const PackedPicture& expected = reference[i];
            ASSERT_EQ(std::memcmp(planes.y, expected.y.data(), expected.y.size()), 0)
                << width << " picture " << i;
            ASSERT_EQ(std::memcmp(planes.v, expected.v.data(), expected.v.size()), 0)
                << width << " picture " << i;
        }
    }
}

}  // namespace
}  // namespace tavi
