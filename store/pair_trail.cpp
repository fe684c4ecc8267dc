/*
 * Collects the pairs a run has entered; a change of direction or Clear empties the set.
 */
#include "store/pair_trail.h"

namespace tavi {

void PairTrail::BeginMove(Direction direction, std::uint32_t current) {
    if (direction_ != direction) {
        pairs_.clear();
        direction_ = direction;
    }
    if (current != 0) pairs_.insert(current);
}

void PairTrail::Clear() {
    direction_.reset();
    pairs_.clear();
}

}  // namespace tavi
