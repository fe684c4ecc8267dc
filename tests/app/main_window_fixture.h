/*
 * Builds the program's own window around replacements handed to it as services, runs its set-up
 * and shows it, then clears the engine log so that a test starts from nothing. Tests act through
 * Click and Post, which let pending events run before they return, and read the outcome from the
 * call log, the marked buttons and the recorded texts. The window owns the engine and the
 * catalogue while the fixture keeps plain pointers to them; the browser and message boxes belong
 * to the fixture itself.
 */
#pragma once
// A main window built on a fake engine, a fake store catalogue, a scripted folder
// browser and a message-box recorder, shown on the offscreen platform.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include "app/control_ids.h"
#include "app/tavi_play_dlg.h"
#include "app/wait_dlg.h"
#include "app/x_skin_button.h"
#include "desktop/folder_browser.h"
#include "desktop/message_box.h"
#include "desktop/posted_message.h"
#include "fake_playback.h"
#include "fake_store_catalogue.h"

// Readable failure messages for call logs and button lists.
namespace QTest {
// QCOMPARE uses this to print both sides when they differ. QTest frees the returned text with
// delete[], so it has to be allocated by qstrdup.
template <>
inline char* toString(const std::vector<std::string>& calls) {
    QStringList parts;
    for (const std::string& c : calls) parts << QString::fromStdString(c);
    return qstrdup(qPrintable(QStringLiteral("{%1}").arg(parts.join(QStringLiteral(", ")))));
}
template <>
inline char* toString(const std::vector<int>& ids) {
    QStringList parts;
    for (int id : ids) parts << QString::number(id);
    return qstrdup(qPrintable(QStringLiteral("{%1}").arg(parts.join(QStringLiteral(", ")))));
}
}  // namespace QTest

namespace tavi::test {

class ScriptedFolderBrowser : public CFolderBrowser {
public:
    // While this is empty, Browse records the title and returns no folder.
    std::optional<QString> answer;
    QStringList titles;
    std::optional<QString> Browse(QWidget*, const QString& title) override {
        titles << title;
        return answer;
    }
};

class RecordedMessageBoxes : public CMessageBox {
public:
    // Holds every message shown, those with the information icon included.
    QStringList texts;
    QStringList informations;  // the ones shown with the information icon
    void Show(QWidget*, const QString& text) override { texts << text; }
    void ShowInformation(QWidget*, const QString& text) override {
        texts << text;
        informations << text;
    }
};

struct MainWindow {
    // Both pointers are null until the window calls the matching factory, and they are valid only
    // as long as dlg lives.
    FakePlayback* playback = nullptr;
    FakeStoreCatalogue* store = nullptr;
    ScriptedFolderBrowser browser;
    RecordedMessageBoxes boxes;
    // Declared after the browser and the boxes, so it is destroyed before them and never holds
    // pointers to services that are gone.
    std::unique_ptr<CTaviPlayDlg> dlg;
    bool waitShownWhileEngineCreated = false;
    QString waitText;
    std::vector<std::pair<QString, DisplayTime>> backups;  // what the backup tool was given

    MainWindow() {
        MainWindowServices services;
        // The lambdas capture this and the services point at members, so the fixture has to stay
        // where it was built.
        services.createStore = [this] {
            auto fake = std::make_unique<FakeStoreCatalogue>();
            store = fake.get();
            return fake;
        };
        services.createPlayback = [this](CPlaybackArea&, const CMessagePoster&) {
            // Reads dlg, so the window may create its engine only after its constructor has
            // returned and dlg has been assigned.
            CWaitDlg* wait = dlg->WaitDialog();
            waitShownWhileEngineCreated = wait && wait->isVisible();
            waitText = wait ? wait->Text() : QString();
            auto fake = std::make_unique<FakePlayback>();
            // The plain pointer is taken before the return hands ownership to the window.
            playback = fake.get();
            return fake;
        };
        services.runBackup = [this](QWidget*, const QString& folder, DisplayTime latest) {
            backups.emplace_back(folder, latest);
        };
        services.folderBrowser = &browser;
        services.messageBox = &boxes;
        dlg = std::make_unique<CTaviPlayDlg>(std::move(services));
        dlg->OnInitDialog();
        dlg->show();
        (void)QTest::qWaitForWindowExposed(dlg.get());
        QCoreApplication::processEvents();
        playback->calls.clear();
    }

    CxSkinButton* Button(int id) const { return dlg->Button(id); }

    void Click(int id) {
        QTest::mouseClick(dlg->Button(id), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    void Post(unsigned message, std::int64_t wParam = 0, std::int64_t lParam = 0) {
        // Qt takes ownership of a posted event and deletes it, so it must come from new.
        QCoreApplication::postEvent(dlg.get(), new CPostedMessage(message, wParam, lParam));
        QCoreApplication::processEvents();
    }

    // Ids of the buttons in [first, last] that show as switched on.
    std::vector<int> Marked(int first, int last) const {
        std::vector<int> on;
        // Every id in the range must belong to a button, because the result of Button is used
        // unchecked. The two helpers below rely on their buttons having consecutive ids.
        for (int id = first; id <= last; ++id)
            if (dlg->Button(id)->GetCheck()) on.push_back(id);
        return on;
    }
    std::vector<int> MarkedTransport() const { return Marked(kIdReversePlay, kIdFastForward); }
    std::vector<int> MarkedLayout() const { return Marked(kIdChangeLayout, kIdChannel6); }

    std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls = std::move(playback->calls);
        // A moved-from vector has no guaranteed content; clearing it makes the log certain to be
        // empty for the next step.
        playback->calls.clear();
        return calls;
    }
};

// A folder that is a store by its marker file only (or, without the marker, is not).
inline QString MakeStoreFolder(const QTemporaryDir& dir, const QString& name, bool marker) {
    QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    if (marker) {
        // Opening for writing creates the marker as an empty file.
        QFile file(QDir(folder).filePath(QStringLiteral("bktmgr.udf")));
        file.open(QIODevice::WriteOnly);
    }
    return folder;
}

}  // namespace tavi::test
