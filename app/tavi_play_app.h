#pragma once
// The application: sets up the settings key and the look, and runs the main window
// until it closes.

#include <QString>

namespace tavi {

class CTaviPlayApp {
public:
    // path: a store folder or data file to open at once; empty for none. Returns the
    // program's exit status once the main window has closed.
    int InitInstance(const QString& path);
};

}  // namespace tavi
