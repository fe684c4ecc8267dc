/*
 * Decodes the H.264 payloads of a generated store with libavcodec to show that they hold real
 * pictures. The H264Store fixture generates a small store and walks its two data files into
 * records, which the tests feed to Decoder. Send passes in one payload and collects the pictures
 * that are ready; Flush must come last, because the decoder may hold pictures back until then.
 * NalTypes looks at the payload's structure and LumaSpread at the decoded picture. The tests are
 * skipped where the libx264 encoder is not available.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/h264_encoder.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/store_generator.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tavi {
namespace {

// One libavcodec H.264 decoder; collects the pictures it puts out.
class Decoder {
public:
    // A failure is not thrown but left in ok_, so callers check ok() first. The chain stops at the
    // first null pointer, so the codec is opened only when all parts exist.
    Decoder() {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        context_ = avcodec_alloc_context3(codec);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        ok_ =
            codec && context_ && packet_ && frame_ && avcodec_open2(context_, codec, nullptr) == 0;
    }
    ~Decoder() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
    }
    bool ok() const { return ok_; }

    struct Picture {
        int width, height, format;
        std::vector<std::uint8_t> luma;  // rows packed
    };

    // False when the decoder rejects the data.
    bool Send(const std::vector<std::uint8_t>& payload) {
        // The packet borrows the payload's bytes and does not own them. Its pointer type is not
        // const, but the decoder does not write to its input.
        packet_->data = const_cast<std::uint8_t*>(payload.data());
        packet_->size = int(payload.size());
        // Taking out all ready pictures after each packet keeps the decoder able to accept the
        // next one; with output left waiting it could answer EAGAIN.
        const int rc = avcodec_send_packet(context_, packet_);
        return rc >= 0 && Drain();
    }
    // A null packet tells libavcodec that the stream has ended, so it releases the pictures it
    // held back. It takes no further payloads after that.
    bool Flush() { return avcodec_send_packet(context_, nullptr) >= 0 && Drain(); }
    const std::vector<Picture>& Pictures() const { return pictures_; }

private:
    bool Drain() {
        while (true) {
            const int rc = avcodec_receive_frame(context_, frame_);
            // EAGAIN means that the decoder wants more input, EOF that a flushed decoder is empty.
            // Both are the normal way out of the loop.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            // libavcodec can conceal damage and still return a picture, so a flagged picture
            // counts as a failure too.
            if (frame_->decode_error_flags) return false;
            Picture p{frame_->width, frame_->height, frame_->format, {}};
            // Rows in the frame may be padded, so linesize can exceed the width. Copying row by
            // row makes the index of a pixel y * width + x.
            for (int y = 0; y < p.height; ++y)
                p.luma.insert(p.luma.end(),
                              frame_->data[0] + std::ptrdiff_t(y) * frame_->linesize[0],
                              frame_->data[0] + std::ptrdiff_t(y) * frame_->linesize[0] + p.width);
            pictures_.push_back(std::move(p));
            av_frame_unref(frame_);
        }
    }

    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    bool ok_ = false;
    std::vector<Picture> pictures_;
};

// NAL unit types of an Annex B byte stream, in order.
std::vector<int> NalTypes(const std::vector<std::uint8_t>& s) {
    std::vector<int> types;
    // Looks for the start code 00 00 01; the four-byte form 00 00 00 01 matches one byte later.
    // The bound makes sure that a header byte follows.
    for (std::size_t i = 0; i + 3 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            // The low five bits of the header byte are the type: 0x67 gives 7 and 0x65 gives 5.
            types.push_back(s[i + 3] & 0x1F);
            i += 3;
        }
    return types;
}

// Standard deviation of the brightness: 0 for a flat field, 20 for a picture half 0 and half 40.
// The picture must not be empty, as the sums are divided by its size.
double LumaSpread(const std::vector<std::uint8_t>& luma) {
    double mean = 0, square = 0;
    for (auto v : luma) mean += v;
    mean /= double(luma.size());
    for (auto v : luma) square += (v - mean) * (v - mean);
    return std::sqrt(square / double(luma.size()));
}

class H264Store : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no test sees an empty
        // files_.
        if (!H264Encoder::Available()) GTEST_SKIP() << "libavcodec has no libx264 encoder";
        StorePlan s;
        s.channels = 2;
        s.width = 96;
        s.height = 64;
        s.framesPerSecond = 5;
        s.keyFrameInterval = 4;
        s.fileSeconds = 2;
        s.audioTracks = 0;
        s.payload = PayloadMode::H264;
        s.threads = 2;
        // Four seconds in files of two seconds make the two pairs that are read below. Pair
        // numbers start at 1, so pair 2 is files_[1].
        s.recordings = {{CalendarTime{2026, 3, 1, 12, 0, 0}, 4}};
        // Channel 1 changes its size in the middle of the first file pair.
        s.sizeChanges = {{1, CalendarTime{2026, 3, 1, 12, 0, 1}, 48, 32}};
        s.faults.overlong = {{2, false, 0}};
        StoreGenerator(s).Generate(dir_.Path());
        for (std::uint32_t n = 1; n <= 2; ++n)
            files_.push_back(test::WalkDataFile(StoreFolder(dir_.Path()).DataFilePath(n)));
    }

    test::TempFolder dir_;
    std::vector<test::DataFileContents> files_;
};

TEST_F(H264Store, KeyFramesCarryParameterSetsAndDecodeOnTheirOwn) {
    int keys = 0;
    for (const auto& file : files_) {
        for (const auto& r : file.records) {
            if (!r.IsVideo()) continue;
            SCOPED_TRACE(testing::Message() << "channel " << r.frame.channel << " at "
                                            << r.frame.time << "." << r.frame.milliseconds);
            const auto nals = NalTypes(r.payload);
            const std::set<int> kinds(nals.begin(), nals.end());
            // Type 0 marks a key frame. Other pictures must hold a plain slice (1) and no IDR
            // slice (5).
            if (r.frame.frameType != 0) {
                EXPECT_TRUE(kinds.count(1));
                EXPECT_FALSE(kinds.count(5));
                continue;
            }
            ++keys;
            ASSERT_GE(nals.size(), 3u);
            EXPECT_EQ(nals[0], 7);  // SPS first, then PPS, then the IDR slice
            EXPECT_TRUE(kinds.count(8));
            EXPECT_TRUE(kinds.count(5));

            // A new decoder for each key frame has no earlier parameter sets or reference pictures
            // to fall back on.
            Decoder d;
            ASSERT_TRUE(d.ok());
            ASSERT_TRUE(d.Send(r.payload));
            ASSERT_TRUE(d.Flush());
            ASSERT_EQ(d.Pictures().size(), 1u);
            const auto& p = d.Pictures()[0];
            EXPECT_EQ(p.width, r.video->width);
            EXPECT_EQ(p.height, r.video->height);
            EXPECT_EQ(p.format, AV_PIX_FMT_YUV420P);
            EXPECT_GT(LumaSpread(p.luma), 10.0) << "a picture, not a flat field";
        }
    }
    // Guards against passing because the loops met no key frames.
    EXPECT_GT(keys, 4);
}

TEST_F(H264Store, EachChannelDecodesFromEveryFileStartWithoutErrors) {
    for (std::size_t f = 0; f < files_.size(); ++f) {
        // New decoders for each file, one per channel, so a file cannot lean on the pictures of
        // the one before it.
        std::map<std::uint32_t, std::unique_ptr<Decoder>> decoders;
        std::map<std::uint32_t, std::vector<std::pair<int, int>>> sizes;
        for (const auto& r : files_[f].records) {
            if (!r.IsVideo()) continue;
            SCOPED_TRACE(testing::Message() << "file " << f + 1 << " channel " << r.frame.channel);
            auto& d = decoders[r.frame.channel];
            if (!d) d = std::make_unique<Decoder>();
            // The over-long record is a real picture padded with zero bytes.
            ASSERT_TRUE(d->Send(r.payload)) << "payload of " << r.payload.size() << " bytes";
            // Remembers the size each record claims, in sending order. The comparison by index
            // below relies on pictures coming out in that order.
            sizes[r.frame.channel].emplace_back(r.video->width, r.video->height);
        }
        for (auto& [channel, d] : decoders) {
            SCOPED_TRACE(testing::Message() << "file " << f + 1 << " channel " << channel);
            ASSERT_TRUE(d->Flush());
            ASSERT_EQ(d->Pictures().size(), sizes[channel].size());
            for (std::size_t i = 0; i < sizes[channel].size(); ++i) {
                EXPECT_EQ(d->Pictures()[i].width, sizes[channel][i].first) << i;
                EXPECT_EQ(d->Pictures()[i].height, sizes[channel][i].second) << i;
            }
        }
    }
    // The size change really happened inside the first file.
    std::set<int> widths;
    for (const auto& r : files_[0].records)
        if (r.IsVideo() && r.frame.channel == 1) widths.insert(r.video->width);
    EXPECT_EQ(widths, (std::set<int>{48, 96}));
}

TEST_F(H264Store, ChannelsShowDifferentPictures) {
    std::map<std::uint32_t, std::vector<std::uint8_t>> firstPicture;
    for (const auto& r : files_[1].records) {
        // Takes the first key frame of each channel, since that picture decodes without the ones
        // before it.
        if (!r.IsVideo() || r.frame.frameType != 0 || firstPicture.count(r.frame.channel)) continue;
        Decoder d;
        ASSERT_TRUE(d.Send(r.payload) && d.Flush());
        ASSERT_EQ(d.Pictures().size(), 1u);
        firstPicture[r.frame.channel] = d.Pictures()[0].luma;
    }
    ASSERT_EQ(firstPicture.size(), 2u);
    // Channel 1 is smaller by now; compare its picture with the top-left of channel 0's.
    const auto& a = firstPicture[0];
    const auto& b = firstPicture[1];
    ASSERT_EQ(b.size(), 48u * 32u);
    double difference = 0;
    // The rows differ in length: row 1 starts at index 96 in channel 0's picture and at 48 in
    // channel 1's. The mean difference is taken over the 48 * 32 pixels both have.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            difference += std::abs(int(a[y * 96 + x]) - int(b[y * 48 + x]));
    EXPECT_GT(difference / (48 * 32), 5.0);
}

}  // namespace
}  // namespace tavi
