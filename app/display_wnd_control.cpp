/*
 * Connects the playback engine with the surface it draws on. The constructor creates the surface
 * inside the area, one decoder for each channel's tile, and the engine that takes them over; the
 * transport and layout methods then pass straight to the engine, while zooming, panning and stills
 * go to the surface. The engine lives from the constructor to the destructor, so the forwarding
 * methods use it without a check.
 */
#include "app/display_wnd_control.h"

#include <cstdio>
#include <cstdlib>

#include "audio/audio_device_factory.h"
#include "video/one_ch_wnd.h"

namespace tavi {

namespace {

// The sound card, unless TAVI_AUDIO names another device ("none", "wav:FILE").
std::unique_ptr<IAudioDevice> ChosenAudioDevice() {
    // An unset and an empty variable both select "sdl".
    const char* choice = std::getenv("TAVI_AUDIO");
    std::string error;
    auto device = MakeAudioDevice(choice && *choice ? choice : "sdl", error);
    // An error is only printed; the set-up goes on with whatever the factory returned.
    if (!error.empty()) std::fprintf(stderr, "tavi-player: %s\n", error.c_str());
    return device;
}

}  // namespace

CDisplayWndControl::CDisplayWndControl(CPlaybackArea& area, const CMessagePoster& poster,
                                       CBasketManager& store)
    : area_(area), sink_(poster), reader_(store), surface_(new CDisplaySurface(&area)) {
    // The surface stays hidden while the area is idle.
    surface_->setVisible(!area.IsIdle());
    QObject::connect(surface_, &CDisplaySurface::channelSelectRequested, &area,
                     &CPlaybackArea::channelChosen);
    QObject::connect(surface_, &CDisplaySurface::layoutToggleRequested, &area,
                     &CPlaybackArea::layoutToggled);

    CDisplayWnd::Decoders decoders;
    // Decoder and tile are paired by channel number, and the tile must outlive the decoder that
    // draws into it.
    for (int channel = 0; channel < kPlayerChannels; ++channel)
        decoders[channel] = std::make_unique<COneChWnd>(channel, surface_->Tile(channel));
    engine_ = std::make_unique<CDisplayWnd>(sink_, clock_, reader_, std::move(decoders),
                                            surface_->EnginePresenter(), ChosenAudioDevice());
    // The surface can be given the engine only now, because the engine's own construction needs
    // the surface's tiles and presenter.
    surface_->AttachController(engine_.get());
    engine_->Resize(area.width(), area.height());
}

CDisplayWndControl::~CDisplayWndControl() {
    // The play thread draws into the surface's tiles: stop it while they exist.
    surface_->AttachController(nullptr);
    // The surface has let go of the engine by now, so it keeps no pointer to a destroyed object.
    engine_.reset();
}

bool CDisplayWndControl::PlayFrom(DisplayTime time, int typeMask) {
    return engine_->PlayFrom(time, typeMask);
}
bool CDisplayWndControl::PlayFile(const std::string& path) { return engine_->PlayFile(path); }
void CDisplayWndControl::SetState(PlaybackState state) { engine_->SetState(state); }
void CDisplayWndControl::SetTrickState(PlaybackState state) { engine_->SetTrickState(state); }
void CDisplayWndControl::Pause() { engine_->Pause(); }
void CDisplayWndControl::Step(PlaybackState state) { engine_->Step(state); }
void CDisplayWndControl::SeekTo(DisplayTime time, int typeMask) { engine_->SeekTo(time, typeMask); }
void CDisplayWndControl::Stop() { engine_->Stop(); }
PlaybackState CDisplayWndControl::State() const { return engine_->State(); }
void CDisplayWndControl::Resize(int width, int height) { engine_->Resize(width, height); }
int CDisplayWndControl::SelectedChannel() const { return engine_->SelectedChannel(); }
void CDisplayWndControl::SelectChannel(int channel) { engine_->SetSelectedChannel(channel); }
void CDisplayWndControl::Relayout(int layout) { engine_->Relayout(layout); }
int CDisplayWndControl::LayoutCode() const { return engine_->Layout(); }

int CDisplayWndControl::ChannelAt(int screenX, int screenY) const {
    // Where the area is now, as the engine would have recorded at its last paint.
    const QPoint origin = area_.mapToGlobal(QPoint(0, 0));
    // Moving the window shifts the origin without a repaint, so the rectangle is renewed before
    // each lookup. It holds origin and size: an area of 800 by 600 at (300, 200) is passed as 300,
    // 200, 800, 600, not as edges.
    engine_->SetScreenRect(PixelRect{origin.x(), origin.y(), area_.width(), area_.height()});
    return engine_->ChannelAt(screenX, screenY);
}

// Zooming belongs to the presenter that draws the tiles; with blank tiles there is
// nothing to zoom.
void CDisplayWndControl::ZoomIn(int channel) { surface_->ZoomIn(channel); }
void CDisplayWndControl::ZoomOut(int channel) { surface_->ZoomOut(channel); }
void CDisplayWndControl::AimZoom(int channel, std::optional<QPoint> screenPoint) {
    surface_->AimZoom(channel, screenPoint);
}
void CDisplayWndControl::Pan(int channel, double dx, double dy) { surface_->Pan(channel, dx, dy); }

void CDisplayWndControl::RequestCapture() { engine_->RequestCapture(); }

std::optional<StillPicture> CDisplayWndControl::TakeStill(int channel) {
    // A channel outside 0 to kPlayerChannels - 1 gives no picture and never reaches the surface as
    // an index.
    if (channel < 0 || channel >= kPlayerChannels) return std::nullopt;
    return surface_->TileWidget(channel).TakeCapture();
}

// Picks one time to stand for all that is shown. In the single layout that is the selected
// channel's, or none if it has no picture yet; otherwise the lowest-numbered live channel with a
// picture decides, then the lowest-numbered one with any picture.
std::optional<DisplayTime> CDisplayWndControl::ShownPictureTime() const {
    const auto timeOf = [this](int channel) -> std::optional<DisplayTime> {
        CVideoManager4& tile = surface_->TileWidget(channel);
        // The count tells whether there has been a picture at all, so a time is not reported
        // before the first one.
        if (tile.ReceivedPictures() == 0) return std::nullopt;
        return tile.Texts().LastTime();
    };
    if (engine_->Layout() == kLayoutSingle) return timeOf(engine_->SelectedChannel());
    // A channel without a signal keeps the time of its last picture: prefer live ones.
    for (int channel = 0; channel < kPlayerChannels; ++channel) {
        // If channel 0 lost its signal at 10:00 and channel 2 is live at 10:05, this pass gives
        // 10:05, where the plain pass below would give 10:00.
        const VideoTile& tile = surface_->Tile(channel);
        if (tile.Enabled() && tile.Signal())
            if (std::optional<DisplayTime> time = timeOf(channel)) return time;
    }
    // With no live channel the time of a last picture is still better than none.
    for (int channel = 0; channel < kPlayerChannels; ++channel)
        if (std::optional<DisplayTime> time = timeOf(channel)) return time;
    return std::nullopt;
}

VideoOutputCounts CDisplayWndControl::VideoOutput() const {
    VideoOutputCounts counts;
    counts.renderer = surface_->RendererName();
    // Received pictures are counted by the tile and drawn ones by the surface. The figures are
    // read one after another, so during playback they need not belong to the same instant.
    for (int channel = 0; channel < kPlayerChannels; ++channel) {
        counts.received[channel] = surface_->TileWidget(channel).ReceivedPictures();
        counts.drawn[channel] = surface_->PicturesShown(channel);
    }
    return counts;
}

}  // namespace tavi
