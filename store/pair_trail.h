#pragma once
// The file pairs that one run of reads in one direction has been in. Day maps may
// name, as the pair that follows in time, a pair that came before (a minute whose
// channels started in different pairs, frame times that went backwards on a damaged
// card), and file numbers wrap, so a "next" pair need not have a larger number. A run
// that may enter every pair at most once always comes to an end.

#include <cstdint>
#include <optional>
#include <set>

namespace tavi {

class PairTrail {
public:
    enum class Direction { Forward, Backward };

    // Before a move from pair `current` (0: none open) in `direction`: a change of
    // direction starts a new run, which begins in `current`.
    void BeginMove(Direction direction, std::uint32_t current);
    void Add(std::uint32_t n) { pairs_.insert(n); }
    bool Contains(std::uint32_t n) const { return pairs_.count(n) != 0; }
    const std::set<std::uint32_t>& Pairs() const { return pairs_; }
    // The reader was put somewhere new: the next move starts a new run.
    void Clear();

private:
    std::optional<Direction> direction_;
    std::set<std::uint32_t> pairs_;
};

}  // namespace tavi
