#pragma once
// Hands finished pictures from one producer thread to one consumer thread without
// either waiting for the other's work: the producer fills its back item and publishes
// it; the consumer takes the newest published item when it is ready to draw. Only the
// exchange of the three items is locked, never the filling or the drawing, so a
// picture is never seen half written and the producer never waits for a paint.

#include <array>
#include <mutex>
#include <utility>

namespace tavi {

template <typename T>
class TripleBuffer {
public:
    // --- producer --------------------------------------------------------------------
    // The item to fill next; nobody else touches it until Publish.
    T& Back() { return items_[back_]; }
    // The back item becomes the newest picture; an older one not yet taken is dropped.
    void Publish() {
        std::lock_guard lock(mutex_);
        std::swap(back_, ready_);
        fresh_ = true;
    }

    // --- consumer --------------------------------------------------------------------
    // Moves the newest published item to the front; false when nothing new was there.
    bool Acquire() {
        std::lock_guard lock(mutex_);
        if (!fresh_) return false;
        std::swap(front_, ready_);
        fresh_ = false;
        hasFront_ = true;
        return true;
    }
    // The consumer's item; meaningful once HasFront is true.
    T& Front() { return items_[front_]; }
    const T& Front() const { return items_[front_]; }
    bool HasFront() const { return hasFront_; }

private:
    mutable std::mutex mutex_;
    std::array<T, 3> items_{};
    int back_ = 0;
    int ready_ = 1;
    int front_ = 2;
    bool fresh_ = false;
    bool hasFront_ = false;  // consumer's own
};

}  // namespace tavi
