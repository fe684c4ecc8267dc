#pragma once
// How the command-line programs report what went wrong, one sentence on standard
// error: a mistake in what they were asked (exit status 2), or work that failed, such
// as a store that cannot be read (exit status 1).

#include <string>

namespace tavi {

struct UsageError {
    std::string message;
};

struct RunError {
    std::string message;
};

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

[[noreturn]] inline void Fail(const std::string& message) { throw UsageError{message}; }
[[noreturn]] inline void FailRun(const std::string& message) { throw RunError{message}; }

}  // namespace tavi
