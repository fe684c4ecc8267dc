// tavi-view: plays a recording store in a window through the playback engine, the
// channel decoders and the display surface, with the mouse routed as in the player.
// For looking at the video path on its own, end-to-end tests and measurements.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include "base/program_version.h"
#include "display/display_surface.h"
#include "playback/basket_reader.h"
#include "playback/display_wnd.h"
#include "playback/engine_wiring.h"
#include "playback/system_clock.h"
#include "playback/window_messages.h"
#include "store/basket_manager.h"
#include "store/display_time.h"
#include "tools/process_usage.h"
#include "tools/usage_error.h"
#include "tools/view/queued_message_sink.h"
#include "tools/view/view_options.h"

namespace {

using namespace tavi;

// Milliseconds since the kernel started this process (loading the libraries included),
// or -1 when /proc cannot tell.
double MillisecondsSinceLaunch() {
    // The whole file is read in one go, because the search for the closing bracket below has to
    // start from the end of the text.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22, counted after the command name, which may hold spaces inside its ( ).
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // The text after ") " begins with field 3, so the twenty reads from 3 to 22 leave the start
    // time, field 22, in `field`.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    // The kernel counts the start time from boot with suspended time included, so the current time
    // must come from the boot clock; CLOCK_MONOTONIC would leave out the time spent suspended.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = double(sysconf(_SC_CLK_TCK));
    // The start time is in clock ticks. At 100 ticks a second, 250000 means 2500 s after boot; if
    // the clock now reads 2500.35 s, the result is 350 ms.
    const double started = std::stod(field) / ticks;
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started) * 1000.0;
}

// Counts of pictures at one moment, for rates over a span.
struct Sample {
    // A steady clock, so that setting the system time during a run cannot distort the rates.
    std::chrono::steady_clock::time_point wall;
    double cpu = 0;
    // Running totals indexed from 0 for channel 1; a rate needs the difference between two
    // samples.
    std::array<std::uint64_t, kPlayerChannels> delivered{};
    std::array<std::uint64_t, kPlayerChannels> drawn{};
};

Sample TakeSample(CDisplaySurface& surface) {
    Sample s;
    s.wall = std::chrono::steady_clock::now();
    s.cpu = CpuSeconds();
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        s.delivered[ch] = surface.TileWidget(ch).ReceivedPictures();
        s.drawn[ch] = surface.PicturesShown(ch);
    }
    return s;
}

// Flushes after each line, because standard output to a pipe is buffered in blocks and a script
// waiting for the line would not see it in time.
void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Prints rates from the differences between two samples: 100 pictures delivered at `from` and 350
// at `to`, 10 s later, give 25.00/s.
void Report(const Sample& from, const Sample& to) {
    const double wall = std::chrono::duration<double>(to.wall - from.wall).count();
    // Without elapsed time there is nothing to divide by, so nothing is printed.
    if (wall <= 0) return;
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        std::printf("channel %d: delivered %.2f/s drawn %.2f/s\n", ch + 1,
                    double(to.delivered[ch] - from.delivered[ch]) / wall,
                    double(to.drawn[ch] - from.drawn[ch]) / wall);
    }
    // Totals since the start, whatever the span: a run without video output draws none.
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        std::printf("pictures of channel %d: delivered %llu drawn %llu\n", ch + 1,
                    static_cast<unsigned long long>(to.delivered[ch]),
                    static_cast<unsigned long long>(to.drawn[ch]));
    }
    // CPU seconds per second of wall time: 3 s used over a 10 s span prints 0.300, and several
    // busy threads can take it above 1.
    std::printf("cpu: %.3f s/s over %.1f s\n", (to.cpu - from.cpu) / wall, wall);
    std::printf("peak memory: %.1f MiB\n", PeakResidentMiB());
    std::fflush(stdout);
}

}  // namespace

// Checks the arguments and the store before building a window, wires the engine to the surface,
// and starts playback from inside the event loop. Returns 2 for a bad command line, 1 when the
// store is missing or playback cannot start.
int main(int argc, char** argv) {
    // The command line first: --help and --version need no display.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before parsing, so it works without a store and next to arguments the parser
    // would refuse.
    if (std::find(args.begin(), args.end(), "--version") != args.end())
        return tavi::PrintVersion("tavi-view");
    ViewOptions options;
    try {
        options = ParseViewOptions(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavi-view: %s\n%s", e.what(), ViewUsage());
        return tavi::kExitUsage;
    }
    if (options.help) {
        std::fputs(ViewUsage(), stdout);
        return 0;
    }
    QApplication app(argc, argv);

    CBasketManager store;
    if (!store.SetRoot(options.store) || !store.HasManagerFile()) {
        std::fprintf(stderr, "tavi-view: %s: there is no recording store here\n",
                     options.store.c_str());
        return 1;
    }

    CDisplaySurface::Options surfaceOptions;
    // With `--renderer auto` neither block runs, so noVideo and forcedBy keep the values that
    // Options starts with.
    if (options.forceBitmap) {
        surfaceOptions.renderer.forceBitmap = true;
        surfaceOptions.renderer.forcedBy = QStringLiteral("--renderer bitmap");
    }
    surfaceOptions.renderer.forceOpenGl = options.forceOpenGl;
    if (options.noVideo) {
        surfaceOptions.renderer.noVideo = true;
        surfaceOptions.renderer.forcedBy = QStringLiteral("--renderer none");
    } else if (options.forceBitmap || options.forceOpenGl) {
        surfaceOptions.renderer.noVideo = false;  // the command line wins over TAVI_RENDERER
    }
    surfaceOptions.firstFormat = options.firstFormat;

    QWidget window;
    window.setWindowTitle(QStringLiteral("tavi-view"));
    window.setFixedSize(options.width, options.height);
    // The window is passed as the parent, which in Qt owns its children, so the surface is not
    // deleted here.
    auto* surface = new CDisplaySurface(&window, surfaceOptions);
    std::printf("renderer: %s\n", surface->RendererDescription().toUtf8().constData());
    std::fflush(stdout);

    // Declared ahead of the sink, clock and reader, so by itself it would be destroyed after them;
    // that is why it is reset by hand at the end of main.
    std::unique_ptr<CDisplayWnd> controller;
    Sample start;
    // Launch to the first picture on screen: looked for every 2 ms until it is there.
    QTimer firstPicture;
    firstPicture.setInterval(2);
    // Each tick looks for a channel with a count above zero. The first one found stops the timer,
    // so the line is printed once, and the polling can make the time about 2 ms late.
    QObject::connect(&firstPicture, &QTimer::timeout, [&] {
        const Sample now = TakeSample(*surface);
        // Without video output the first picture a tile takes is as far as one goes.
        for (std::uint64_t drawn : surface->CountsOnly() ? now.delivered : now.drawn) {
            if (drawn == 0) continue;
            firstPicture.stop();
            std::printf("first picture: %.0f ms after launch\n", MillisecondsSinceLaunch());
            std::fflush(stdout);
            return;
        }
    });
    if (options.report) firstPicture.start();
    // The common way out for --seconds, --quit-at-end and the quit command. The report is taken
    // first, while the surface and the engine still exist.
    auto finish = [&] {
        if (options.report) Report(start, TakeSample(*surface));
        app.quit();
    };
    QueuedMessageSink sink([&](std::uint32_t message, std::uintptr_t) {
        if (message == WM_PLAYBACK_STARTED) {
            Say("playback started");
            // The baseline is taken when the warm-up ends, and the --seconds span is counted from
            // there: --warmup 5 --seconds 10 measures from 5 s to 15 s after the start. A warm-up
            // of 0 samples on the next pass of the event loop.
            QTimer::singleShot(int(options.warmup * 1000), &app, [&] {
                start = TakeSample(*surface);
                // Zero means no time limit.
                if (options.seconds > 0) {
                    QTimer::singleShot(int(options.seconds * 1000), &app, finish);
                }
            });
        } else if (message == WM_PLAYBACK_ENDED) {
            Say("playback ended");
            if (options.quitAtEnd) finish();
        }
    });

    SystemClock clock;
    BasketReader reader(store);
    // The engine gets the sink for its messages, the clock, the reader and a lambda that finds a
    // tile by its channel index. Of what the wiring returns, only the engine is kept.
    controller =
        WireEngine({sink, clock, reader, [&](int ch) -> VideoTile& { return surface->Tile(ch); },
                    surface->EnginePresenter()})
            .engine;
    // The handlers below hold this reference. They run from the event loop, which has ended by the
    // time the controller is reset.
    CDisplayWnd& engine = *controller;

    // What the main window does with the playback area's requests.
    QObject::connect(surface, &CDisplaySurface::areaRequested,
                     [&](const AreaRequest& request, QPoint globalPos) {
                         // Channels count from 0 in the code and from 1 in the printed lines,
                         // hence the + 1 below.
                         const int channel = request.channel;
                         switch (request.kind) {
                         case AreaRequest::Kind::kShowChannelAlone:
                             std::printf("channel %d alone\n", channel + 1);
                             std::fflush(stdout);
                             // The channel is selected before the layout changes, so that the
                             // single layout opens on it.
                             engine.SetSelectedChannel(channel);
                             engine.Relayout(kLayoutSingle);
                             break;
                         case AreaRequest::Kind::kShowSixTiles:
                             Say("six tiles");
                             engine.Relayout(kLayoutSix);
                             break;
                         case AreaRequest::Kind::kZoomIn:
                         case AreaRequest::Kind::kZoomOut:
                             // The point under the mouse is set before the level changes, so the
                             // zoom step can use it; the level printed afterwards is the one that
                             // resulted.
                             surface->AimZoom(channel, globalPos);
                             if (request.kind == AreaRequest::Kind::kZoomIn) {
                                 surface->ZoomIn(channel);
                             } else {
                                 surface->ZoomOut(channel);
                             }
                             std::printf("channel %d zoom %d\n", channel + 1,
                                         surface->ZoomLevel(channel));
                             std::fflush(stdout);
                             break;
                         case AreaRequest::Kind::kNothing: break;
                         }
                     });
    QObject::connect(surface, &CDisplaySurface::contextMenuRequested, [](QPoint p) {
        std::printf("context menu at %d,%d\n", p.x(), p.y());
        std::fflush(stdout);
    });

    // Commands from standard input, for scripts that drive the window.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Without --commands the notifier stays off and standard input is not read.
    input.setEnabled(options.commands);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        // End of input or a read error. A closed input keeps reporting itself as readable, so
        // leaving the notifier on would call this handler over and over.
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, std::size_t(n));
        // A read can end in the middle of a line, so only text up to a newline is carried out and
        // the rest waits: "pau" followed by "se\nplay\n" runs pause, then play.
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "pause") {
                engine.Pause();
                Say("paused");
            } else if (line == "play") {
                engine.SetState(PlaybackState::Play);
                Say("playing");
            } else if (line == "quit") {
                finish();
            } else if (!line.empty()) {
                std::fprintf(stderr, "tavi-view: unknown command %s\n", line.c_str());
            }
        }
    });

    engine.SetSelectedChannel(options.channel);
    engine.Relayout(options.layout);
    surface->AttachController(&engine);
    window.show();

    const DisplayTime from = options.from ? *options.from : store.LatestStartTime();
    // Deferred until the event loop runs, because exit() called before exec() has no effect and a
    // failed start would leave the window open.
    QTimer::singleShot(0, &app, [&] {
        if (!engine.PlayFrom(from, EventFlags::AllRecordingTypes)) {
            std::fprintf(stderr, "tavi-view: cannot play %s from %s\n", options.store.c_str(),
                         FormatDisplayTime(from).c_str());
            app.exit(1);
        }
    });
    const int rc = app.exec();
    // Must happen while the sink, clock, reader and surface are still alive, since the engine was
    // wired to them.
    controller.reset();  // stops playback
    return rc;
}
