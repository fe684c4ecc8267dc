#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to quit, handled on the GUI thread: the
// program closes as through its own Exit, so that nothing it writes is cut off half
// way (a picture being saved is finished and put in place, or its temporary file
// removed) and its settings and socket file are tidied away. A second signal while the
// first is handled ends the program at once, as without this.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tavi {

class CQuitSignals : public QObject {
    Q_OBJECT
public:
    // `quit` runs on the GUI thread for the first signal. One instance at a time.
    explicit CQuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~CQuitSignals() override;  // puts the signals' former handling back

private:
    void Take();

    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
    bool quitting_ = false;
};

}  // namespace tavi
