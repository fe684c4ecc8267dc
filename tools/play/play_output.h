#pragma once
// tavi-play's standard output: one JSON object per line, whole lines from any thread.

#include <cstdio>
#include <mutex>

#include "base/json_writer.h"

namespace tavi {

class PlayOutput {
public:
    explicit PlayOutput(std::FILE* out = stdout) : out_(out) {}

    void Print(const JsonObject& line) {
        std::lock_guard lock(mutex_);
        line.Print(out_);
    }
    void Flush() {
        std::lock_guard lock(mutex_);
        std::fflush(out_);
    }

private:
    std::mutex mutex_;
    std::FILE* out_;
};

}  // namespace tavi
