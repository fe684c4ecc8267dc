// Runs tavi-play on small generated stores as a user would and reads its JSON lines.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "store/basket_manager.h"
#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"
#include "video/dither.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tavi {
namespace {

namespace fs = std::filesystem;

// What one finished run left behind. exitCode stays -1 when the pipe could not be opened or the
// command did not exit normally, so it never equals the 0, 1 or 2 the tests expect.
struct Outcome {
    int exitCode = -1;
    std::vector<std::string> lines;  // stdout
    std::string errors;              // stderr
};

// Runs the player through the shell and waits for it to end. The arguments are pasted into the
// command as they are, so callers quote paths and command lists themselves. The pipe carries only
// stdout; stderr goes to errFile, which each run overwrites.
Outcome RunPlay(const std::string& arguments, const std::string& errFile) {
    const std::string command =
        std::string("'") + TAVI_PLAY + "' " + arguments + " 2>'" + errFile + "'";
    Outcome o;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return o;
    std::string text;
    char buffer[65536];
    // Reads until the pipe closes, so that a player with much output does not block on a full pipe
    // while pclose waits for it.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // pclose waits for the command to end, so errFile is complete when it is read below.
    const int status = ::pclose(pipe);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) o.lines.push_back(line);
    std::ifstream err(errFile);
    o.errors.assign(std::istreambuf_iterator<char>(err), {});
    return o;
}

// The raw value of "key" in a JSON line (a string without its quotes), or "" when absent.
std::string Field(const std::string& line, const std::string& key) {
    // The closing quote and the colon belong to the tag, so "picture" does not match the
    // "pictures" or "picturesPerSecond" of a summary line.
    const std::string tag = "\"" + key + "\": ";
    const std::size_t at = line.find(tag);
    if (at == std::string::npos) return "";
    std::size_t begin = at + tag.size();
    // A string runs to its next quote, so commas and braces inside it are kept: {"state": "Play"}
    // gives Play for state.
    if (line[begin] == '"') return line.substr(begin + 1, line.find('"', begin + 1) - begin - 1);
    // A bare value such as a number ends at the comma or brace after it: {"width": 160, "height":
    // 120} gives 160 for width.
    const std::size_t end = line.find_first_of(",}", begin);
    return line.substr(begin, end - begin);
}

// Picks the lines that hold the key at all, even with an empty value, which Field alone could not
// tell from a missing key.
std::vector<std::string> Where(const Outcome& o, const std::string& key) {
    std::vector<std::string> found;
    for (const std::string& line : o.lines) {
        if (line.find("\"" + key + "\": ") != std::string::npos) found.push_back(line);
    }
    return found;
}

std::vector<std::string> States(const Outcome& o) {
    std::vector<std::string> states;
    for (const std::string& line : Where(o, "state")) states.push_back(Field(line, "state"));
    return states;
}

// Two cameras, 160 x 120, five frames a second with a key frame every second, one
// audio track, six seconds from 2026-03-01 10:00:00.
class TaviPlayCli : public testing::Test {
protected:
    // Generates the store once for the whole suite, so no test may change it.
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        StorePlan plan;
        plan.channels = 2;
        plan.width = 160;
        plan.height = 120;
        plan.framesPerSecond = 5;
        plan.keyFrameInterval = 5;
        // Six seconds at five frames a second make 30 frames a camera, 60 in all, with a key frame
        // on each whole second. The counts and times expected in the tests follow from these
        // numbers.
        plan.recordings = {{CalendarTime{2026, 3, 1, 10, 0, 0}, 6}};
        plan.payload = PayloadMode::H264;
        plan.audioTracks = 1;
        plan.gpsFixSeconds = 0;
        plan.threads = 1;
        StoreGenerator(plan).Generate(Store());
    }
    // Deleting the TempFolder removes the store from disk too; the null pointer lets a repeated
    // run of the suite set up afresh.
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string Store() { return *folder_ / "store"; }
    // One file serves all runs of the suite. RunPlay reads it before returning, so a later run
    // cannot disturb an earlier Outcome.
    static std::string Err() { return *folder_ / "stderr.txt"; }
    // Keeps spaces and commas together for the shell. The text itself must hold no single quote,
    // which would end the quoting early.
    static std::string Quoted(const std::string& s) { return "'" + s + "'"; }

    static test::TempFolder* folder_;
};

test::TempFolder* TaviPlayCli::folder_ = nullptr;

// The CRC of a picture as tavi-play computes it, from channel 0's first payload decoded
// and converted here on a road of its own.
std::uint32_t FirstPictureCrc(const std::string& store) {
    CBasketManager reader;
    reader.SetRoot(store);
    // libavcodec may read a little past the end of a packet, so the buffer has padding even behind
    // a payload of full capacity.
    std::vector<std::uint8_t> video(kVideoPayloadCapacity + AV_INPUT_BUFFER_PADDING_SIZE);
    std::vector<std::uint8_t> audio(kAudioPayloadCapacity);
    FrameDescriptor d;
    d.videoData = video.data();
    d.audioData = audio.data();
    EXPECT_TRUE(reader.OpenAt(reader.LatestStartTime()));
    // The loop has no body: it passes over audio and the other camera until d describes channel
    // 0's first video record, whose bytes are then in video.
    while (reader.ReadNext(d) && !(d.kind == kVideoFrame && d.channel == 0)) {
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The padding must be zero for the decoder, and a longer payload read earlier may have left
    // bytes behind this one.
    std::memset(video.data() + d.size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    packet->data = video.data();
    packet->size = int(d.size);
    // Stays 0 when no picture is decoded.
    std::uint32_t crc = 0;
    // One packet has to give the picture at once, with no flush, so the first payload must be a
    // key frame that decodes on its own.
    if (avcodec_send_packet(context, packet) >= 0 && avcodec_receive_frame(context, frame) == 0) {
        const int w = frame->width;
        const int h = frame->height;
        // Planes of 4:2:0 video: at 160 x 120, 19200 bytes of luma and 4800 for each chroma plane.
        std::vector<std::uint8_t> y(w * h), u(w * h / 4), v(w * h / 4);
        // The decoder's rows may be padded to a linesize wider than the picture, so each row is
        // copied by itself to leave planes without gaps.
        for (int r = 0; r < h; ++r)
            std::memcpy(&y[r * w], frame->data[0] + r * frame->linesize[0], w);
        for (int r = 0; r < h / 2; ++r) {
            std::memcpy(&u[r * w / 2], frame->data[1] + r * frame->linesize[1], w / 2);
            std::memcpy(&v[r * w / 2], frame->data[2] + r * frame->linesize[2], w / 2);
        }
        CDither dither;
        dither.PrepareBuffer(w, h);
        const std::uint8_t* bgr = dither.ConvertBgr24({y.data(), u.data(), v.data()}, w, h);
        // Covers three bytes a pixel, 57600 for 160 x 120. The inner call with Z_NULL supplies
        // zlib's starting value.
        crc = std::uint32_t(crc32(crc32(0, Z_NULL, 0), bgr, uInt(3 * w * h)));
    }
    // The packet was only pointed at the vector's bytes and holds no buffer reference, so freeing
    // it leaves video alone.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return crc;
}

// On the virtual clock the whole output is fixed, so this test can name exact first and last lines
// and times, and at the end compare a second run line by line, checksums included.
TEST_F(TaviPlayCli, PlaysToTheEndOnVirtualTimeTheSameEveryRun) {
    const Outcome o = RunPlay(Quoted(Store()) + " --virtual-clock", Err());
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    // Guards the indexing of the first two and last two lines below.
    ASSERT_GE(o.lines.size(), 4u);
    EXPECT_EQ(o.lines[0], "{\"state\": \"Play\"}");
    EXPECT_EQ(o.lines[1], "{\"msg\": \"WM_PLAYBACK_STARTED\"}");
    EXPECT_EQ(o.lines[o.lines.size() - 2], "{\"state\": \"Stopped\"}");
    EXPECT_EQ(o.lines.back(), "{\"msg\": \"WM_PLAYBACK_ENDED\"}");

    std::map<std::string, std::vector<std::string>> times;
    // The value of "picture" is the channel number, so the map gathers the times of each camera
    // separately, in the order printed.
    for (const std::string& line : Where(o, "picture")) {
        EXPECT_EQ(Field(line, "width"), "160");
        EXPECT_EQ(Field(line, "height"), "120");
        times[Field(line, "picture")].push_back(Field(line, "time"));
    }
    ASSERT_EQ(times.size(), 2u);
    for (const auto& [channel, list] : times) {
        SCOPED_TRACE(channel);
        ASSERT_EQ(list.size(), 30u);  // every frame of six seconds at five a second
        EXPECT_EQ(list.front(), "2026-03-01 10:00:00.000");
        EXPECT_EQ(list[1], "2026-03-01 10:00:00.200");
        // Frames are 200 ms apart, so the last of 30 comes 29 x 200 = 5800 ms after the start.
        EXPECT_EQ(list.back(), "2026-03-01 10:00:05.800");
    }
    const auto pictures = Where(o, "picture");
    // FirstPictureCrc decodes channel 0, so this also needs the first line printed to be channel
    // 0's first frame. The checksum is printed in decimal.
    EXPECT_EQ(std::stoul(Field(pictures[0], "crc32")), FirstPictureCrc(Store()));

    // Side data once a second, from key frames.
    const auto side = Where(o, "msg");
    std::vector<std::string> sideLines;
    for (const std::string& line : side) {
        if (Field(line, "msg") == "WM_SIDE_DATA") sideLines.push_back(line);
    }
    // The two cameras have 12 key frames between them, yet only six lines may come: one for each
    // second, not one for each key frame.
    ASSERT_EQ(sideLines.size(), 6u);
    for (const char* key :
         {"gpsValid", "speed", "latitude", "longitude", "heading", "accelX", "accelY", "accelZ"}) {
        EXPECT_NE(sideLines[0].find(std::string("\"") + key + "\": "), std::string::npos) << key;
    }
    EXPECT_EQ(Field(sideLines[0], "gpsValid"), "1");

    const Outcome again = RunPlay(Quoted(Store()) + " --virtual-clock", Err());
    EXPECT_EQ(again.lines, o.lines);
}

// Eight states come from the opening Play, five commands that change the state, and two changes
// the player makes by itself: back to Paused once the step is shown, and AtEnd when fast-backward
// reaches the start during its 3000 ms wait.
TEST_F(TaviPlayCli, CommandsOnVirtualTimeGiveTheStatesInOrder) {
    // A pause takes effect once the batch of six reads under way has been played.
    const std::string commands =
        "wait 1000,pause,wait 1000,step-forward,wait 10,fast-backward,wait 3000,play,"
        "wait 1000,stop";
    const Outcome o =
        RunPlay(Quoted(Store()) + " --virtual-clock --commands " + Quoted(commands), Err());
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    const std::vector<std::string> expected = {"Play",         "Paused", "StepForward", "Paused",
                                               "FastBackward", "AtEnd",  "Play",        "Stopped"};
    EXPECT_EQ(States(o), expected);

    // The step shows six key frames: three seconds of both channels.
    std::vector<std::string> stepped;
    // A state line switches the flag on or off; picture lines carry no state and leave it alone,
    // so what is gathered lies between StepForward and the next state.
    bool inStep = false;
    for (const std::string& line : o.lines) {
        const std::string state = Field(line, "state");
        if (!state.empty()) inStep = state == "StepForward";
        if (inStep && !Field(line, "picture").empty()) stepped.push_back(Field(line, "time"));
    }
    ASSERT_EQ(stepped.size(), 6u);
    // Key frames fall on whole seconds here, while the frames between them end in .200 to .800, so
    // the last four characters tell them apart.
    for (const std::string& t : stepped) EXPECT_EQ(t.substr(t.size() - 4), ".000") << t;
    EXPECT_EQ(
        RunPlay(Quoted(Store()) + " --virtual-clock --commands " + Quoted(commands), Err()).lines,
        o.lines);
}

// The seek shows as Paused followed by a second Play, without a pause command being given.
TEST_F(TaviPlayCli, SeekGoesOnFromTheKeyFramesWhereTheMinuteStarts) {
    // The store finds positions by the minute: 10:00:04 plays from 10:00:00.
    const Outcome o = RunPlay(Quoted(Store()) +
                                  " --virtual-clock --commands 'wait 1500,seek 2026-03-01 "
                                  "10:00:04,wait 300,stop'",
                              Err());
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_EQ(States(o), (std::vector<std::string>{"Play", "Paused", "Play", "Stopped"}));
    std::vector<std::string> afterSeek;
    // Pictures count as after the seek from the second Play line on; those of the first 1500 ms
    // belong to the first Play.
    int plays = 0;
    for (const std::string& line : o.lines) {
        if (Field(line, "state") == "Play") ++plays;
        if (plays == 2 && !Field(line, "picture").empty()) afterSeek.push_back(Field(line, "time"));
    }
    ASSERT_GE(afterSeek.size(), 2u);
    // Both times are equal because each of the two cameras starts again with its own key frame of
    // 10:00:00.
    EXPECT_EQ(afterSeek[0], "2026-03-01 10:00:00.000");
    EXPECT_EQ(afterSeek[1], "2026-03-01 10:00:00.000");
}

TEST_F(TaviPlayCli, PlaysADataFileAsIfDropped) {
    const Outcome o = RunPlay(
        Quoted(Store()) + " --virtual-clock --file " + Quoted(Store() + "/00000001.bkt"), Err());
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    const auto pictures = Where(o, "picture");
    // Thirty frames from each of two cameras: this single data file holds the whole recording.
    ASSERT_EQ(pictures.size(), 60u);
    EXPECT_EQ(Field(pictures[0], "time"), "2026-03-01 10:00:00.000");
}

TEST_F(TaviPlayCli, WithoutPacingEndsWithPicturesPerSecond) {
    const Outcome o = RunPlay(Quoted(Store()) + " --no-pacing", Err());
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    ASSERT_FALSE(o.lines.empty());
    EXPECT_EQ(Field(o.lines.back(), "summary"), "no-pacing");
    // The summary's own "pictures" key does not match in Where, so the total is compared with the
    // picture lines alone.
    EXPECT_EQ(Field(o.lines.back(), "pictures"), std::to_string(Where(o, "picture").size()));
    // The rate depends on the machine, so only its presence is checked.
    EXPECT_FALSE(Field(o.lines.back(), "picturesPerSecond").empty());
}

// Without the CRC the same pictures are reported, only the checksum is missing.
TEST_F(TaviPlayCli, WithoutCrcReportsTheSamePictures) {
    const Outcome with = RunPlay(Quoted(Store()) + " --virtual-clock", Err());
    const Outcome without = RunPlay(Quoted(Store()) + " --virtual-clock --no-crc", Err());
    ASSERT_EQ(without.exitCode, 0) << without.errors;
    const auto a = Where(with, "picture");
    const auto b = Where(without, "picture");
    // Equal sizes let both lists be walked with one index, and the check for an empty list keeps
    // the loop from passing without comparing anything.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(b.empty());
    for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_EQ(Field(b[i], "time"), Field(a[i], "time"));
        EXPECT_FALSE(Field(a[i], "crc32").empty());
        EXPECT_TRUE(Field(b[i], "crc32").empty()) << b[i];
        EXPECT_TRUE(Field(b[i], "error").empty()) << b[i];
    }
}

TEST_F(TaviPlayCli, WritesFramesAndSound) {
    test::TempFolder out;
    const std::string wav = out / "sound.wav";
    // The frames folder is not created here, so the player has to make it.
    const Outcome o = RunPlay(Quoted(Store()) + " --virtual-clock --frames " +
                                  Quoted(out / "frames") + " --audio " + Quoted("wav:" + wav),
                              Err());
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    std::size_t files = 0;
    // The three header lines of a binary PPM are the magic number, the size and the largest sample
    // value; joined with spaces they can be compared in one go.
    for (const auto& entry : fs::directory_iterator(out / "frames")) {
        ++files;
        std::ifstream ppm(entry.path(), std::ios::binary);
        std::string magic, size, depth;
        std::getline(ppm, magic);
        std::getline(ppm, size);
        std::getline(ppm, depth);
        EXPECT_EQ(magic + " " + size + " " + depth, "P6 160 120 255");
        // The header takes 15 bytes: 3 for "P6", 8 for "160 120" and 4 for "255", line ends
        // included. The pixels add 57600, so each file has 57615 bytes.
        EXPECT_EQ(fs::file_size(entry.path()), 15u + 160 * 120 * 3);
    }
    EXPECT_EQ(files, Where(o, "picture").size());
    // Names count cameras from 1 and pictures from 0, so this is the second camera's last picture
    // of 30.
    EXPECT_TRUE(fs::exists(out / "frames/ch2_000029.ppm"));
    // Six seconds of 16 kHz sound, as 16-bit samples, after a 44-byte header.
    EXPECT_GT(fs::file_size(wav), 44u + 2 * 16000 * 5);
}

TEST_F(TaviPlayCli, ReportsWhatIsWrong) {
    // Serves three of the cases: a folder that does not exist, a folder that is no store, and a
    // data file that does not exist.
    test::TempFolder empty;
    // Exit status 2 for a mistake in the command line, 1 when the work itself failed.
    const std::tuple<std::string, std::string, int> cases[] = {
        {"", "No store folder given", 2},
        {Quoted(empty / "missing"), "is not a folder", 1},
        {Quoted(empty.Path()), "is not a recording store (it has no bktmgr.udf)", 1},
        {Quoted(Store()) + " --commands 'pause,jump'", "unknown command \"jump\"", 2},
        {Quoted(Store()) + " --at '2026-03-01 10:00:00' --file x.bkt", "exclude each other", 2},
        {Quoted(Store()) + " --at '2026-03-01 11:00:00'",
         "Nothing is recorded at or after 2026-03-01 11:00:00.", 1},
        {Quoted(Store()) + " --at tomorrow", "is not a time", 2},
        {Quoted(Store()) + " --file " + Quoted(empty / "x.bkt"), "is not a playable data file", 1},
        {Quoted(Store()) + " --audio speaker", "--audio is none, device or wav:FILE", 2},
        {Quoted(Store()) + " --loud", "Unknown option --loud", 2},
    };
    // The message may stand anywhere in stderr, so the text around it, such as a path before it,
    // is free to change.
    for (const auto& [arguments, message, status] : cases) {
        SCOPED_TRACE(arguments);
        const Outcome o = RunPlay(arguments, Err());
        EXPECT_EQ(o.exitCode, status);
        EXPECT_NE(o.errors.find(message), std::string::npos) << o.errors;
    }
}

// After Stop nothing plays: the trick, step and reverse commands and then Play are
// refused, and no picture follows the stop.
TEST_F(TaviPlayCli, CommandsAfterStopAreRefused) {
    // The final wait gives a command that was wrongly accepted two seconds of virtual time to show
    // itself in a state or picture line.
    const std::string commands =
        "wait 1000,stop,fast-forward,step-forward,reverse,slow-backward,pause,play,wait 2000";
    const Outcome o =
        RunPlay(Quoted(Store()) + " --virtual-clock --commands " + Quoted(commands), Err());
    // Refused commands do not make the run fail.
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_EQ(States(o), (std::vector<std::string>{"Play", "Stopped"}));
    // The batch of reads under way when Stop came is played out; after the thread has
    // ended nothing more.
    bool ended = false;
    for (const std::string& line : o.lines) {
        if (Field(line, "msg") == "WM_PLAYBACK_ENDED") ended = true;
        if (ended) {
            EXPECT_TRUE(Field(line, "picture").empty()) << line;
        }
    }
    // Without this the loop above would also pass if the end were never reported.
    EXPECT_TRUE(ended);
}

// "picture" lines of one channel, as times, in the order printed.
std::vector<std::string> PictureTimes(const std::vector<std::string>& lines, const char* channel) {
    std::vector<std::string> times;
    // Lines without a picture give "" here, which equals no channel number, so they drop out
    // together with the other channels.
    for (const std::string& line : lines)
        if (Field(line, "picture") == channel) times.push_back(Field(line, "time"));
    return times;
}

// The time of each video record of channel 0 in the store's data files, as tavi-play
// prints it, walked from the bytes.
std::vector<std::string> RecordedTimes(const std::string& store, bool keysOnly) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(store))
        if (entry.path().extension() == ".bkt") files.push_back(entry.path().string());
    // A directory is listed in no fixed order. Names padded with zeros, such as 00000001.bkt, sort
    // by number.
    std::sort(files.begin(), files.end());
    std::vector<std::string> times;
    for (const std::string& file : files) {
        // Frame type 0 marks a key frame, so keysOnly drops the other types; audio and other
        // channels are left out in both modes.
        for (const test::WalkedRecord& r : test::WalkDataFile(file).records) {
            if (!r.IsVideo() || r.frame.channel != 0 || (keysOnly && r.frame.frameType != 0))
                continue;
            // Holds the dot, three digits and the terminator. The remainder keeps it to three
            // digits, so 750 gives ".750".
            char ms[8];
            std::snprintf(ms, sizeof ms, ".%03u", r.frame.milliseconds % 1000);
            times.push_back(FormatDisplayTime(FromStoredTime(r.frame.time)) + ms);
        }
    }
    return times;
}

// One recording for the pair tests: fileSeconds is how much each data file covers, seconds how
// long the recording runs from start.
struct PairCase {
    const char* name;
    int fileSeconds;
    CalendarTime start;
    int seconds;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in PairCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class TaviPlayPairs : public testing::TestWithParam<PairCase> {};

// One camera at four pictures a second: play shows every recorded picture once in order,
// and reverse play from near the end every key frame back to the start once.
TEST_P(TaviPlayPairs, PlayAndReverseShowEveryPictureOnce) {
    const PairCase& c = GetParam();
    test::TempFolder folder;
    StorePlan plan;
    plan.channels = 1;
    plan.width = 64;
    plan.height = 48;
    plan.framesPerSecond = 4;
    plan.keyFrameInterval = 4;
    plan.fileSeconds = c.fileSeconds;
    plan.recordings = {{c.start, c.seconds}};
    plan.payload = PayloadMode::H264;
    plan.audioTracks = 0;
    plan.threads = 1;
    const std::string store = folder / "store";
    StoreGenerator(plan).Generate(store);
    const auto Quoted = [](const std::string& text) { return "'" + text + "'"; };
    // Both runs start at the recording's first second. The dereference needs every case to hold a
    // valid calendar time.
    const std::string at = " --at " + Quoted(FormatDisplayTime(*FromCalendar(c.start)));
    const std::string err = folder / "stderr.txt";

    const Outcome forward = RunPlay(Quoted(store) + " --virtual-clock" + at, err);
    ASSERT_EQ(forward.exitCode, 0) << forward.errors;
    const std::vector<std::string> recorded = RecordedTimes(store, false);
    // Checks the walk of the data files first, 120 pictures for a 30-second case, so that two
    // empty lists cannot count as a match below.
    ASSERT_EQ(recorded.size(), std::size_t(c.seconds * 4));
    EXPECT_EQ(PictureTimes(forward.lines, "0"), recorded);

    // Paused first, so that the batch of reads under way ends before reverse play starts.
    const std::string commands =
        "wait " + std::to_string(c.seconds * 1000 - 1500) + ",pause,wait 1000,reverse";
    const Outcome back =
        RunPlay(Quoted(store) + " --virtual-clock" + at + " --commands " + Quoted(commands), err);
    ASSERT_EQ(back.exitCode, 0) << back.errors;
    std::vector<std::string> reversed;
    bool reversing = false;
    for (const std::string& line : back.lines) {
        if (!Field(line, "state").empty()) reversing = Field(line, "state") == "ReversePlay";
        if (reversing && Field(line, "picture") == "0") reversed.push_back(Field(line, "time"));
    }
    ASSERT_FALSE(reversed.empty());
    // Where reverse play begins depends on where the pause took hold, so the expected key frames
    // are cut at the first time it showed. Comparing text works because the times have a fixed
    // width with the year first, even across midnight.
    std::vector<std::string> keys;
    for (const std::string& t : RecordedTimes(store, true))
        if (t <= reversed.front()) keys.push_back(t);
    std::reverse(keys.begin(), keys.end());
    EXPECT_EQ(reversed, keys);
    // The recording's first picture is a key frame, so a complete reverse play has to end on it.
    EXPECT_EQ(keys.back(), recorded.front());
}

// The last case runs from 23:59:45 to 00:00:15, so its times change date on the way. The names
// become part of the test names and must be unique, with letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    PairLengths, TaviPlayPairs,
    testing::Values(PairCase{"three_seconds", 3, {2026, 3, 1, 10, 0, 0}, 30},
                    PairCase{"ten_seconds_off_the_minute", 10, {2026, 3, 1, 10, 0, 5}, 40},
                    PairCase{"thirty_seconds_off_the_minute", 30, {2026, 3, 1, 10, 0, 45}, 60},
                    PairCase{"sixty_seconds_off_the_minute", 60, {2026, 3, 1, 10, 0, 30}, 90},
                    PairCase{"ten_seconds_across_midnight", 10, {2026, 3, 1, 23, 59, 45}, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// A pair without its index is passed over: play goes on into the pairs after it and a
// WM_PLAYBACK_SKIPPED line says what was skipped.
TEST(TaviPlayDamage, PlaysOnPastAPairWithoutIndex) {
    test::TempFolder folder;
    StorePlan plan;
    plan.channels = 1;
    plan.width = 64;
    plan.height = 48;
    plan.framesPerSecond = 4;
    plan.keyFrameInterval = 4;
    plan.fileSeconds = 10;
    plan.recordings = {{CalendarTime{2026, 3, 1, 10, 0, 0}, 30}};
    plan.payload = PayloadMode::H264;
    plan.audioTracks = 0;
    plan.threads = 1;
    // Pairs are counted from 1. Thirty seconds in files of ten make three pairs, so the one in the
    // middle, 10:00:10 to 10:00:20, loses its index.
    plan.faults.missingIndex = {2};
    const std::string store = folder / "store";
    StoreGenerator(plan).Generate(store);

    const Outcome o = RunPlay("'" + store + "' --virtual-clock", folder / "stderr.txt");
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    const std::vector<std::string> times = PictureTimes(o.lines, "0");
    // Each pair holds 40 pictures, so 80 of 120 remain. The last is number 119 counted from 0, and
    // 119 x 250 ms gives 29.750 seconds.
    ASSERT_EQ(times.size(), 80u);  // pairs 1 and 3
    EXPECT_EQ(times.back(), "2026-03-01 10:00:29.750");
    std::vector<std::string> skipped;
    for (const std::string& line : o.lines)
        if (Field(line, "msg") == "WM_PLAYBACK_SKIPPED") skipped.push_back(Field(line, "text"));
    // Comparing whole lists also demands that the gap is reported once, not once for each lost
    // picture.
    EXPECT_EQ(skipped, std::vector<std::string>{"skipped 10:00:10-10:00:20: file 2 has no index"});
}

}  // namespace
}  // namespace tavi
