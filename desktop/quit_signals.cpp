/*
 * Turns termination signals into a quit call made from the event loop. A signal handler may do
 * very little, so it only writes the signal's number as one byte to a socket pair, whose other end
 * wakes the notifier and leads to Take. The sockets and the saved handlers are shared by the whole
 * file, so only one instance may exist at a time.
 */
#include "desktop/quit_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavi {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int wakeFds[2] = {-1, -1};  // written by the handler, read on the GUI thread
struct sigaction previous[3];

void OnSignal(int signal) {
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
}

}  // namespace

CQuitSignals::CQuitSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0) return;
    notifier_ = new QSocketNotifier(qintptr(wakeFds[0]), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CQuitSignals::Take);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

CQuitSignals::~CQuitSignals() {
    if (!notifier_) return;
    // The old handlers go back before the sockets close, so that OnSignal is no longer installed
    // when its descriptor goes away.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    notifier_->setEnabled(false);
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void CQuitSignals::Take() {
    char bytes[16];
    int last = 0;
    // Reads until the socket is empty. Signals that arrived together count as one request and the
    // last one wins: bytes 2 and 15 leave 15.
    for (ssize_t n; (n = ::read(wakeFds[0], bytes, sizeof bytes)) > 0;) last = bytes[n - 1];
    if (last == 0) return;
    if (quitting_) {
        // Asked twice: the first quit is stuck somewhere; end as the signal would have.
        ::signal(last, SIG_DFL);
        ::raise(last);
        return;
    }
    quitting_ = true;
    quit_();
}

}  // namespace tavi
