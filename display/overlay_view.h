#pragma once
// The presenter's OpenGL view: it covers the playback area, under the tiles, and
// composes the channels of the current layout from their surfaces with their
// on-screen texts on top.

#include <array>
#include <atomic>

#include <QFont>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include "display/channel_textures.h"
#include "display/overlay_program.h"
#include "playback/playback_state.h"

namespace tavi {

class COverlayWnd;

class OverlayView final : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    OverlayView(COverlayWnd& presenter, QWidget* parent);
    ~OverlayView() override;

    // Any thread: asks for a redraw; requests made before it runs are merged.
    void RequestRedraw();

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives the pictures back to the tiles for good.
    void GiveUp(const std::string& why);
    void ReleaseGl();
    void DrawOsd(QPainter& painter, const QRect& rect, int channel);

    COverlayWnd& presenter_;
    OverlayProgram program_;
    std::array<ChannelTextures, kPlayerChannels> textures_;
    std::atomic<bool> redrawQueued_{false};
    bool glReady_ = false;
    QFont smallFont_;
    QFont largeFont_;
};

}  // namespace tavi
