#pragma once
// Whether a network address answers: one HTTP HEAD request, any HTTP answer counts.
// It waits at most the given time while the caller's window keeps painting (the
// wait runs the event loop), and is asked once, at start-up.

#include <QUrl>

#include <chrono>

namespace tavi {

class CConnectivityProbe {
public:
    static constexpr std::chrono::milliseconds kDefaultLimit{3000};

    bool IsReachable(const QUrl& address, std::chrono::milliseconds limit = kDefaultLimit) const;
};

}  // namespace tavi
