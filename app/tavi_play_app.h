#pragma once
// The application: sets up the settings key and the look, and runs the main window
// until it closes.

#include "app/player_options.h"

namespace tavi {

class CTaviPlayApp {
public:
    // Opens the store or data file of the options at once, and serves the control
    // socket they name. Returns the program's exit status once the main window has
    // closed (1 when the control socket cannot be created).
    int InitInstance(const PlayerOptions& options);
};

}  // namespace tavi
