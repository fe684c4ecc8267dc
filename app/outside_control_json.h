#pragma once
// The JSON shapes of outside control: the window's status, a side-data block, and the
// engine's messages as events for the clients that observe them.

#include <QJsonObject>

#include <optional>

#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

class CPostedMessage;
class CTaviPlayDlg;

// What the window shows and holds now: states, the recording time on screen and the
// mode as the read-out shows them, store, layout, channel (1 to 6), event word, last
// side data, the full-window flag, and the renderer with each channel's picture counts
// ("pictures" taken by the tile, "pictures_drawn" on screen; arrays of channels 1 to 6).
QJsonObject StatusJson(const CTaviPlayDlg& window);

// Recording time of the picture on screen, as the status read-out shows it.
std::optional<DisplayTime> PictureTimeOnScreen(const CTaviPlayDlg& window);

// fix, position and heading texts as the GPS panel shows them, speed and G.
QJsonObject SideDataJson(const SideData& block);

// The event of an engine message (side data, event word, started, ended); empty for
// any other message.
QJsonObject EngineEventJson(const CPostedMessage& message);

}  // namespace tavi
