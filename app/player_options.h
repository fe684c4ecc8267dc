#pragma once
// The player's command line: tavi-player [--ipc-server PATH] [STORE_FOLDER | DATA_FILE.bkt]

#include <QString>
#include <QStringList>

#include <optional>

namespace tavi {

struct PlayerOptions {
    QString path;       // store folder or data file to open at once; empty: none
    QString ipcServer;  // control socket to create; empty: none

    static constexpr const char* kUsage =
        "usage: tavi-player [--ipc-server PATH] [STORE_FOLDER | DATA_FILE.bkt]";

    // The arguments after the program's name. Empty, with `error` set, when they do
    // not fit the usage.
    static std::optional<PlayerOptions> Parse(const QStringList& arguments, QString& error);
};

}  // namespace tavi
