#pragma once
// The desktop's folder chooser. Windows that ask for a folder hold one of these by
// reference, so tests can hand them a scripted chooser instead.

#include <QString>

#include <optional>

class QWidget;

namespace tavi {

class CFolderBrowser {
public:
    virtual ~CFolderBrowser() = default;
    // The chosen folder, or nothing when the user cancels.
    virtual std::optional<QString> Browse(QWidget* owner, const QString& title);
};

}  // namespace tavi
