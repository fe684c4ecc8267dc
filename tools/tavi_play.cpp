// tavi-play: plays a recording store without a window. Prints one JSON object per line
// for every message the engine posts, every picture a channel hands on and every state
// change; errors go to stderr as one sentence with a non-zero exit status.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_device_factory.h"
#include "base/json_writer.h"
#include "base/program_version.h"
#include "playback/basket_reader.h"
#include "playback/display_wnd.h"
#include "playback/engine_wiring.h"
#include "playback/system_clock.h"
#include "playback/virtual_clock.h"
#include "store/basket_manager.h"
#include "store/store_layout.h"
#include "tools/play/headless_tile.h"
#include "tools/play/json_message_sink.h"
#include "tools/play/play_command.h"
#include "tools/play/play_output.h"
#include "tools/usage_error.h"

using namespace tavi;

namespace {

const char* kUsage =
    "usage: tavi-play STORE [--at TIME | --file PATH] [--commands LIST] [--virtual-clock]\n"
    "                 [--no-pacing] [--no-crc] [--audio none|device|wav:FILE] [--frames DIR]\n"
    "       tavi-play --help | --version\n"
    "  --at TIME        start at TIME (default: the start of the latest recorded day)\n"
    "  --file PATH      play one data file of the store, as if dropped on the window\n"
    "  --commands LIST  comma list run after the start: wait MS, pause, play, reverse,\n"
    "                   step-forward, step-backward, fast-forward, fast-backward,\n"
    "                   slow-forward, slow-backward, seek TIME, stop, layout 1|6,\n"
    "                   channel 1..6, capture\n"
    "  --virtual-clock  run on virtual time: no real waiting, the same output every run\n"
    "  --no-pacing      play as fast as possible and end with pictures per second\n"
    "  --no-crc         still convert every picture, but leave the CRC-32 out of its\n"
    "                   line (benchmarks: the same work as a decoder writing BGR)\n"
    "  --audio WHERE    the sound: none (default), device (the sound card through SDL;\n"
    "                   SDL_AUDIODRIVER picks the driver) or wav:FILE\n"
    "  --frames DIR     also write every picture as DIR/chN_NNNNNN.ppm\n"
    "Plays to the end of the recording unless the commands stop it; a playback that is\n"
    "left paused or at the end of a trick mode after the commands is stopped.\n"
    "TIME is the recorder's wall clock, \"YYYY-MM-DD HH:MM:SS\" or \"YYYY-MM-DDTHH:MM:SS\";\n"
    "nothing else is read as a time.\n";

// The parsed command line. Fields left at their defaults mean "not given": without at and file,
// Run starts at the latest recorded day.
struct Options {
    std::string store;
    std::optional<DisplayTime> at;
    std::string file;
    std::vector<PlayCommand> commands;
    bool virtualClock = false;
    bool noPacing = false;
    bool noCrc = false;
    std::string framesDir;
    std::string audio = "none";
};

// Reads the arguments from left to right and acts on --help and --version on the spot by ending
// the process. A mistake before them is therefore reported first. Rules that concern two arguments
// wait until the loop is over.
Options ParseOptions(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns the argument after the current option and moves i onto it, so the loop goes on
        // behind the value.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) Fail(a + " needs a value.");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::exit(PrintVersion("tavi-play"));
        } else if (a == "--at") {
            const std::string& text = value();
            o.at = ParseDisplayTime(text);
            if (!o.at) Fail("--at: " + DisplayTimeError(text));
        } else if (a == "--file") {
            o.file = value();
        } else if (a == "--commands") {
            ParsedCommands parsed = ParsePlayCommands(value());
            if (!parsed.error.empty()) Fail("--commands: " + parsed.error + ".");
            // A second --commands replaces the first list; the two are not joined.
            o.commands = std::move(parsed.commands);
        } else if (a == "--virtual-clock") {
            o.virtualClock = true;
        } else if (a == "--no-pacing") {
            o.noPacing = true;
        } else if (a == "--no-crc") {
            o.noCrc = true;
        } else if (a == "--audio") {
            o.audio = value();
        } else if (a == "--frames") {
            o.framesDir = value();
        } else if (!a.empty() && a[0] == '-') {
            // Tested after all known options, so anything else that begins with a dash, a lone "-"
            // included, is an error and not a store folder.
            Fail("Unknown option " + a + "; run tavi-play --help.");
        } else if (o.store.empty()) {
            o.store = a;
        } else {
            Fail("Only one store folder may be given.");
        }
    }
    if (o.store.empty()) Fail("No store folder given; run tavi-play --help.");
    if (o.at && !o.file.empty()) Fail("--at and --file exclude each other.");
    return o;
}

// Goes from the general to the particular, so the message names the first thing that is wrong: no
// folder, a path too long, or a folder without the manager file.
void OpenStore(CBasketManager& store, const std::string& folder) {
    if (!std::filesystem::is_directory(folder)) FailRun(folder + " is not a folder.");
    if (!store.SetRoot(folder)) FailRun("The folder path is longer than 255 characters.");
    if (!store.HasManagerFile()) FailRun(NotAStoreText(folder));
}

// Maps one parsed command to one or two engine calls and returns without waiting for their effect.
// Time passes between commands only through Wait, so a list without waits issues its commands back
// to back.
void RunCommand(const PlayCommand& c, CDisplayWnd& engine, Clock& clock, bool virtualTime) {
    using Kind = PlayCommand::Kind;
    switch (c.kind) {
    case Kind::Wait:
        // Without pacing the clock does not sleep, yet a wait still means real time.
        if (virtualTime) {
            // The wait has to go through the clock the engine uses; a real sleep would leave
            // virtual time where it was.
            clock.SleepMs(std::uint32_t(c.value));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.value));
        }
        break;
    case Kind::Pause: engine.Pause(); break;
    case Kind::Play: engine.SetState(PlaybackState::Play); break;
    case Kind::Reverse: engine.SetState(PlaybackState::ReversePlay); break;
    case Kind::StepForward: engine.Step(PlaybackState::StepForward); break;
    case Kind::StepBackward: engine.Step(PlaybackState::StepBackward); break;
    case Kind::FastForward: engine.SetTrickState(PlaybackState::FastForward); break;
    case Kind::FastBackward: engine.SetTrickState(PlaybackState::FastBackward); break;
    case Kind::SlowForward: engine.SetTrickState(PlaybackState::SlowForward); break;
    case Kind::SlowBackward: engine.SetTrickState(PlaybackState::SlowBackward); break;
    case Kind::Seek: engine.SeekTo(c.value, EventFlags::AllRecordingTypes); break;
    case Kind::Stop: engine.Stop(); break;
    case Kind::Layout: engine.Relayout(int(c.value)); break;
    case Kind::Channel:
        // The channel is chosen before the layout changes, so the relayout already sees the new
        // selection.
        engine.SetSelectedChannel(int(c.value));
        engine.Relayout(kLayoutSingle);
        break;
    case Kind::Capture: engine.RequestCapture(); break;
    }
}

// Lets the playback run until it ends by itself or waits for a command that will not come.
void WaitForEnd(CDisplayWnd& engine, VirtualClock* virtualClock) {
    // On virtual time the end is reached by running the clock until nothing is left to do, so no
    // polling is needed.
    if (virtualClock != nullptr) {
        virtualClock->RunUntilIdle();
        return;
    }
    while (engine.Running()) {
        const PlaybackState s = engine.State();
        // Both states still count as running, and with no commands left nothing would end them.
        // Without this test the loop could go on forever; Run calls Stop afterwards.
        if (s == PlaybackState::Paused || s == PlaybackState::AtEnd) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Checks everything that can be checked without the engine, builds the parts the engine refers to,
// wires it, then plays, runs the commands and waits for the end. The final output is written after
// Stop.
int Run(const Options& o) {
    CBasketManager store;
    OpenStore(store, o.store);
    if (!o.framesDir.empty()) {
        std::error_code ec;
        // The error code is not looked at; what counts is whether the folder exists afterwards, so
        // one that was there before is fine too.
        std::filesystem::create_directories(o.framesDir, ec);
        if (!std::filesystem::is_directory(o.framesDir))
            FailRun("Cannot create " + o.framesDir + ".");
    }
    // 0 stands for "no start time". With --file it stays 0 and is not used.
    DisplayTime start = 0;
    if (o.file.empty()) {
        start = o.at ? *o.at : store.LatestStartTime();
        if (start == 0) FailRun(o.store + " has no recorded day.");
    } else if (!CBasketManager::IsPlayableFile(o.file)) {
        FailRun(o.file + " is not a playable data file.");
    }

    // Exactly one of the two clocks is created, and --virtual-clock wins over --no-pacing. Given
    // both, the run uses virtual time and --no-pacing only adds the summary line.
    std::unique_ptr<VirtualClock> virtualClock;
    std::unique_ptr<Clock> systemClock;
    if (o.virtualClock) {
        virtualClock = std::make_unique<VirtualClock>();
    } else {
        systemClock = std::make_unique<SystemClock>(!o.noPacing);
    }
    Clock& clock = virtualClock ? static_cast<Clock&>(*virtualClock) : *systemClock;

    // The engine is given references to the objects declared from here on and to the clock. They
    // are declared before wired, so they are destroyed after it; keep that order.
    PlayOutput out;
    JsonMessageSink sink(out);
    BasketReader reader(store);
    std::vector<std::unique_ptr<HeadlessTile>> tiles;
    // The position in tiles is the channel number, which the lookup passed to WireEngine relies
    // on.
    for (int ch = 0; ch < kPlayerChannels; ++ch)
        tiles.push_back(std::make_unique<HeadlessTile>(ch, out, o.framesDir, !o.noCrc));
    std::string audioError;
    // The command line says "device" where the factory expects "sdl"; other values are passed on
    // as typed. An error is kept in audioError and reported only after the decoder check, so a
    // missing decoder is named first.
    auto audioDevice = MakeAudioDevice(o.audio == "device" ? "sdl" : o.audio, audioError);
    WiredEngine wired = WireEngine(
        {sink, clock, reader, [&tiles](int ch) -> VideoTile& { return *tiles[std::size_t(ch)]; },
         nullptr, std::move(audioDevice)});
    if (!wired.decoderError.empty())
        FailRun("The video decoder is missing: " + wired.decoderError + ".");
    if (!audioError.empty()) Fail("--audio is none, device or wav:FILE, not \"" + o.audio + "\".");
    CDisplayWnd& engine = *wired.engine;
    // Installed before the first relayout and before playback starts, so that no state change goes
    // unprinted.
    engine.SetStateObserver(
        [&out](PlaybackState s) { out.Print(JsonObject().Add("state", PlaybackStateName(s))); });
    engine.Relayout(kLayoutSix);  // every channel shown

    // The measured time includes the commands, with any waits among them, and the final Stop.
    const auto began = std::chrono::steady_clock::now();
    if (o.file.empty()) {
        // A false result means that playback did not start, so the run ends here before any
        // command is carried out.
        if (!engine.PlayFrom(start, EventFlags::AllRecordingTypes)) {
            FailRun("Nothing is recorded at or after " + FormatDisplayTime(start) + ".");
        }
    } else {
        if (!engine.PlayFile(o.file)) FailRun("Cannot play " + o.file + ".");
    }
    for (const PlayCommand& c : o.commands) RunCommand(c, engine, clock, virtualClock != nullptr);
    WaitForEnd(engine, virtualClock.get());
    // Also ends a playback left paused or at the end of a trick mode. It comes before the picture
    // counts and write errors are read, so these describe the finished run.
    engine.Stop();
    const auto elapsed = std::chrono::steady_clock::now() - began;

    if (o.noPacing) {
        std::uint64_t pictures = 0;
        for (const auto& tile : tiles) pictures += tile->Pictures();
        // 4500 pictures in 1500 ms give 4500 * 1000 / 1500 = 3000 per second. A run shorter than a
        // millisecond reports the bare picture count, as the division would be by zero.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        out.Print(JsonObject()
                      .Add("summary", "no-pacing")
                      .Add("pictures", pictures)
                      .Add("elapsedMs", ms)
                      .Add("picturesPerSecond", ms > 0 ? pictures * 1000 / ms : pictures));
    }
    // Flushed before anything goes to stderr, so the picture lines do not trail behind the error.
    out.Flush();
    // A picture that could not be written does not stop playback; it surfaces here as exit status
    // 1. Only the first tile with an error is reported.
    for (const auto& tile : tiles) {
        if (const std::string error = tile->WriteError(); !error.empty()) {
            std::fprintf(stderr, "tavi-play: %s.\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Usage mistakes and failed runs share the message format but differ in exit status, so a
    // script can tell them apart. Both flush stdout first, so that JSON lines already printed come
    // before the sentence.
    try {
        return Run(ParseOptions(argc, argv));
    } catch (const UsageError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "tavi-play: %s\n", e.message.c_str());
        return kExitUsage;
    } catch (const RunError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "tavi-play: %s\n", e.message.c_str());
        return kExitFailed;
    }
}
