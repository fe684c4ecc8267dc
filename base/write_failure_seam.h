#pragma once
// Test seam for the evidence writers: once a budget of bytes has been written through
// it, every further write fails with the given error, as a full disk or a pulled card
// would make it fail. One seam may be shared by the files of a whole run.

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace tavi {

class WriteFailureSeam {
public:
    explicit WriteFailureSeam(std::uint64_t bytesBeforeFailure, int error = ENOSPC)
        : remaining_(bytesBeforeFailure), error_(error) {}

    // How many of the next n bytes may still be written; fewer than n means the write
    // fails after them with Error().
    std::size_t Allow(std::size_t n) {
        const std::size_t allowed = n < remaining_ ? n : std::size_t(remaining_);
        remaining_ -= allowed;
        return allowed;
    }
    int Error() const { return error_; }

private:
    std::uint64_t remaining_;
    int error_;
};

}  // namespace tavi
