#pragma once
// How the command-line programs report a mistake in what they were asked: one
// sentence, printed by main() to stderr with a non-zero exit status.

#include <string>

namespace tavi {

struct UsageError {
    std::string message;
};

[[noreturn]] inline void Fail(const std::string& message) { throw UsageError{message}; }

}  // namespace tavi
