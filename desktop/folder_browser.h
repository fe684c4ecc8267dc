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

    // Where the next Browse starts; empty (or a folder that is gone): the desktop's choice.
    void SetStartFolder(const QString& folder) { startFolder_ = folder; }
    const QString& StartFolder() const { return startFolder_; }

private:
    QString startFolder_;
};

}  // namespace tavi
