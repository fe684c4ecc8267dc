#pragma once
// The window that hosts the playback engine's pictures. While nothing plays it shows
// a dark surface with a hint of how to start.

#include <QWidget>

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
    void doubleClicked(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool idle_ = true;
};

}  // namespace tavi
