#pragma once
// The window that hosts the playback engine's pictures. Until something has played it
// shows a dark surface with a hint of how to start; the pictures (a child widget) are
// shown from the first playback on and keep the last pictures when playback ends.

#include <QWidget>

#include "display/tile_layout.h"

namespace tavi {

class CPlaybackArea : public QWidget {
    Q_OBJECT
public:
    explicit CPlaybackArea(QWidget* parent);

    // Whether to show the hint that nothing is playing.
    void SetIdle(bool idle);
    bool IsIdle() const { return idle_; }

signals:
    void resized();
    // From the pictures: what a double click or the wheel over them asked for.
    void areaRequested(tavi::AreaRequest request, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool idle_ = true;
};

}  // namespace tavi
