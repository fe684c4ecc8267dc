#pragma once
// The main window's commands as one table (app/window_commands.cpp). Every front end
// runs them alike: a skin button, a key, the control socket and the desktop's media
// controls each name a command and give its arguments, already of the types the table
// declares; the command's handler carries it out and gives a result, or refuses it
// with the reason. What a command needs (the transport state it is taken in, the range
// of its arguments) is checked in its handler, once, for every front end.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <string_view>
#include <vector>

namespace tavi {

class CTaviPlayDlg;

// Who runs a command. A program (the control socket, the desktop's media controls)
// reaches only the commands the table opens to programs, and is answered at once: a
// command that would open a dialog or close the window is answered first and runs
// from the event loop.
enum class CommandSource { Button, Key, Program };

enum class ArgumentType {
    Whole,      // a whole number
    Text,       // a text that is not empty
    Time,       // a display time, or the same written as TimeText
    TimeText,   // a time written "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS"
    Direction,  // "forward" (number 1) or "backward" (number 0)
};

struct CommandArgument {
    qint64 number = 0;  // Whole, Time, TimeText (the display time), Direction
    QString text;       // Text, Direction
};
using CommandArguments = std::vector<CommandArgument>;

struct CommandResult {
    QString refusal;   // empty when the command was carried out
    QVariantMap data;  // what the caller is told besides, on success

    bool Done() const { return refusal.isEmpty(); }
    static CommandResult Success(QVariantMap data = {}) { return {QString(), std::move(data)}; }
    static CommandResult Refused(QString reason) { return {std::move(reason), {}}; }
};

struct WindowCommand;

struct CommandCall {
    const WindowCommand& command;
    const CommandArguments& arguments;
    CommandSource source;
};

struct WindowCommand {
    const char* name;
    std::vector<ArgumentType> arguments;
    // The refusal of arguments that do not fit; null for a command that takes none.
    const char* usage;
    bool forPrograms;  // the socket and the media controls may run it
    // The handler: a function of the window, or a member of it.
    std::function<CommandResult(CTaviPlayDlg& window, const CommandCall& call)> run;

    // "NAME takes no arguments", or the usage.
    QString Usage() const;
};

// A skin button stands for one command, with at most one whole-number argument.
struct ButtonCommand {
    int buttonId;
    const char* command;
    int argument;  // > 0: the command's one argument; 0: it takes none
};

const ButtonCommand* CommandOfButton(int buttonId);
// The skin button that stands for this command with these arguments; 0 for none.
int ButtonOfCommand(std::string_view command, const CommandArguments& arguments);
CommandArguments ArgumentsOf(const ButtonCommand& button);

}  // namespace tavi
