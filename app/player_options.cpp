/*
 * Reads the arguments once from left to right into a PlayerOptions. The first one that does not
 * fit ends the reading with an error text. Paths are kept as typed, without looking at the file
 * system.
 */
#include "app/player_options.h"

namespace tavi {

std::optional<PlayerOptions> PlayerOptions::Parse(const QStringList& arguments, QString& error) {
    const QString ipcOption = QStringLiteral("--ipc-server");
    PlayerOptions options;
    bool pathGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The '=' belongs to the prefix test, so "--ipc-servers" is an unknown option.
        if (argument == ipcOption || argument.startsWith(ipcOption + QLatin1Char('='))) {
            QString value;
            if (argument == ipcOption) {
                if (i + 1 >= arguments.size()) {
                    error = QStringLiteral("--ipc-server needs the path of the socket to create");
                    return std::nullopt;
                }
                // Advancing i consumes the value, which would otherwise be read again as the store
                // path.
                value = arguments.at(++i);
            } else {
                value = argument.mid(ipcOption.size() + 1);
            }
            if (value.isEmpty()) {
                error = QStringLiteral("--ipc-server needs the path of the socket to create");
                return std::nullopt;
            }
            options.ipcServer = value;
        } else if (argument.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown option %1").arg(argument);
            return std::nullopt;
        } else if (pathGiven) {
            error = QStringLiteral("only one store folder or data file can be opened");
            return std::nullopt;
        } else {
            // A single dash does not make an option: "-x" is taken as a path.
            options.path = argument;
            pathGiven = true;
        }
    }
    return options;
}

}  // namespace tavi
