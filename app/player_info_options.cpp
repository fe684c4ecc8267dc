/*
 * Answers the help and version options with plain standard output. PlayerHelpText puts two fixed
 * texts around a key table built from KeyboardShortcuts(), so the KEYS section follows that table
 * without being edited. AnswerInfoOptions scans the raw arguments and turns the first match into
 * an exit status.
 */
#include "app/player_info_options.h"

#include <QKeySequence>

#include <cstdio>
#include <cstring>

#include "app/keyboard_shortcuts.h"
#include "base/program_version.h"

namespace tavi {

std::string PlayerHelpText() {
    // The raw string is printed as it stands: its line breaks and indentation are the layout of
    // the output, and a closing parenthesis followed by a double quote would end it early.
    std::string text = R"(NAME
    tavi-player - play the recordings of a multi-channel vehicle video recorder

SYNOPSIS
    tavi-player [--ipc-server PATH] [STORE_FOLDER | DATA_FILE.bkt]
    tavi-player --help | --version

DESCRIPTION
    Opens a recording store (a folder holding bktmgr.udf, numbered .bkt data files
    with their .idx index files and the day maps in rdb/) at its latest recording and
    plays all six cameras, the sound and the side data. A single .bkt data file is
    played on its own. Without an argument, open a store with the folder button
    (Ctrl+O) or drop a store folder or a .bkt file on the window. The player only
    reads a store; it never writes to it.

    The read-out at the right of the tool strip shows the recording date and time of
    the picture on screen, the play mode (with the speed the pictures move at in the
    fast, slow and reverse modes) and the store's name; the window title repeats them.

OPTIONS
    --ipc-server PATH
                 serve the control socket PATH (created with mode 0600; a socket file
                 that nobody listens on is replaced, any other file is refused): one
                 JSON request per line, {"command": ["get-status"]}, one reply per
                 line. The commands: seek-recorded-minute, select-channel, open, play,
                 pause, stop, reverse, fast-forward, fast-backward, slow-forward,
                 slow-backward, step-forward, step-backward, layout, capture, quit,
                 seek, get-status, observe (see the README)
    --help       this text
    --version    the program's version

    Where there is a session bus, the player is also the MPRIS media player
    org.mpris.MediaPlayer2.taviplayer (playerctl --player=taviplayer ...).

KEYS
)";
    for (const KeyboardShortcut& s : KeyboardShortcuts()) {
        // PortableText gives the same key names on every platform and in every language, to match
        // the English text around them.
        const std::string keys =
            QKeySequence(s.keys).toString(QKeySequence::PortableText).toStdString();
        char line[128];
        // Keys are padded to 16 columns so that the descriptions line up: "Ctrl+O" is followed by
        // ten blanks and the separating one. At most 127 characters are written, so keys and
        // description must be short enough to leave room for the newline.
        std::snprintf(line, sizeof line, "    %-16s %s\n", keys.c_str(), s.description);
        text += line;
    }
    // The text opens with a line break, which leaves a blank line between the last key row and
    // FILES.
    text += R"(
FILES
    $XDG_CONFIG_HOME/TaviPlayer/TaviPlayer.conf (~/.config/... by default)
        what the player remembers: the last opened folder, the window's place, size
        and maximised state, the layout with the selected channel, the full-window
        arrangement, the picture folder of image capture. A value that cannot be read
        gives its default.

ENVIRONMENT
    TAVI_AUDIO=none|wav:FILE   play silently, or into a WAVE file (default: the sound
                               card through SDL2)
    TAVI_RENDERER=bitmap       draw every tile on its own bitmap path, not OpenGL
    TAVI_RENDERER=none         draw no video: the tiles count the pictures (get-status)
    TAVI_LOG_MESSAGES=1        write every message of the playback engine to stderr

EXIT STATUS
    0 when the window was closed, 1 when the control socket cannot be served, 2 for a
    command line that does not fit the synopsis. A path that cannot be opened is
    reported in the window and on stderr.
)";
    return text;
}

// The first match in command-line order wins: "--version --help" prints the version. Other
// arguments are passed over without judging them, so --help is still answered after one that
// PlayerOptions::Parse would refuse.
std::optional<int> AnswerInfoOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(PlayerHelpText().c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) return PrintVersion("tavi-player");
    }
    // Empty tells the caller that nothing was printed and that it has no exit status to return
    // yet.
    return std::nullopt;
}

}  // namespace tavi
