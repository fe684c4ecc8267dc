#pragma once
// tavi-player --help and --version: answered before any window or display is needed.

#include <optional>
#include <string>

namespace tavi {

// The exit status when the arguments ask for the help text or the version (printed on
// standard output), else empty.
std::optional<int> AnswerInfoOptions(int argc, char** argv);

// The help text: what the program does, its command line, keys, files and environment.
std::string PlayerHelpText();

}  // namespace tavi
