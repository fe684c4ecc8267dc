/*
 * Turns a comma-separated text into a list of PlayCommand values. ParsePlayCommands cuts out and
 * trims each item, and ParseOne tries the commands without a value first, then those that need
 * one. The result is all or nothing: the first bad item empties the list and sets the error.
 */
#include "tools/play/play_command.h"

#include <charconv>
#include <utility>

#include "playback/playback_state.h"

namespace tavi {

namespace {

// Strips spaces only, not tabs, and returns a view into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The whole text must be a number: "20x", "+5" and empty text all fail.
bool ParseInt(std::string_view text, std::int64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

using Kind = PlayCommand::Kind;

constexpr std::pair<std::string_view, Kind> kPlain[] = {
    {"pause", Kind::Pause},
    {"play", Kind::Play},
    {"reverse", Kind::Reverse},
    {"step-forward", Kind::StepForward},
    {"step-backward", Kind::StepBackward},
    {"fast-forward", Kind::FastForward},
    {"fast-backward", Kind::FastBackward},
    {"slow-forward", Kind::SlowForward},
    {"slow-backward", Kind::SlowBackward},
    {"stop", Kind::Stop},
    {"capture", Kind::Capture},
};

// One command, or an error text.
std::string ParseOne(std::string_view text, PlayCommand& command) {
    // Only the first space separates name and argument, so "seek 2026-03-01 10:05:00" keeps the
    // space inside its time.
    const std::size_t space = text.find(' ');
    const std::string_view name = text.substr(0, space);
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view() : Trim(text.substr(space + 1));
    for (const auto& [plainName, kind] : kPlain) {
        if (name != plainName) continue;
        if (!argument.empty()) return "\"" + std::string(name) + "\" takes no value";
        command = {kind, 0};
        return {};
    }
    std::int64_t n = 0;
    if (name == "wait") {
        if (!ParseInt(argument, n) || n < 0) return "\"wait\" needs milliseconds";
        command = {Kind::Wait, n};
    } else if (name == "seek") {
        const auto time = ParseDisplayTime(argument);
        if (!time) return "\"seek\" needs a time YYYY-MM-DD HH:MM:SS";
        command = {Kind::Seek, *time};
    } else if (name == "layout") {
        if (!ParseInt(argument, n) || (n != kLayoutSingle && n != kLayoutSix))
            return "\"layout\" is 1 or 6";
        command = {Kind::Layout, n};
    } else if (name == "channel") {
        if (!ParseInt(argument, n) || n < 1 || n > kPlayerChannels) return "\"channel\" is 1 to 6";
        command = {Kind::Channel, n - 1};
    } else {
        return "unknown command \"" + std::string(name) + "\"";
    }
    return {};
}

}  // namespace

ParsedCommands ParsePlayCommands(std::string_view list) {
    ParsedCommands parsed;
    // Only a wholly blank list is allowed to be empty. In "play,,stop", or after a trailing comma,
    // the empty item fails as an unknown command.
    if (Trim(list).empty()) return parsed;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item = Trim(list.substr(start, comma - start));
        // The kind is a placeholder that ParseOne overwrites on success; on an error the command
        // is not added.
        PlayCommand command{Kind::Stop};
        if (const std::string error = ParseOne(item, command); !error.empty()) {
            parsed.commands.clear();
            parsed.error = error + " in \"" + std::string(item) + "\"";
            return parsed;
        }
        parsed.commands.push_back(command);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parsed;
}

}  // namespace tavi
