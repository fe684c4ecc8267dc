#pragma once
// The application-wide look: the graphite palette of the skin for every standard
// widget and dialog (message boxes, the folder chooser, the About box).

class QApplication;

namespace tavi {

void ApplyDarkTheme(QApplication& application);

}  // namespace tavi
