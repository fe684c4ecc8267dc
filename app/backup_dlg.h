#pragma once
// The backup dialog of the file-backup command: the month calendar of the store with its
// recorded days, where clicking a day adds it to the backup or takes it out (the latest
// one chosen at first), a destination folder, what the chosen days take and what the
// destination has free, a progress bar, Cancel, and a final verified or failed summary.
// The copy itself runs on the backup job's thread.

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "export/backup_plan.h"
#include "store/basket_manager.h"
#include "store/display_time.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavi {

class CBackupJob;
class CFICalendar;
class CFolderBrowser;
class CStoreReaderCatalogue;
struct BackupProgress;
struct BackupReport;

class CBackupDlg : public QDialog {
    Q_OBJECT
public:
    CBackupDlg(const QString& storeFolder, DisplayTime latestStart, CFolderBrowser& folderBrowser,
               QWidget* parent = nullptr);
    ~CBackupDlg() override;

    void SetDestination(const QString& folder);
    // The chosen days, "YYYYMMDD", ascending.
    std::vector<std::string> ChosenDays() const;
    bool IsRunning() const;

    // For tests: what the dialog shows.
    CFICalendar* Calendar() const { return calendar_; }
    QPushButton* AllDaysButton() const { return allDays_; }
    QPushButton* NoDayButton() const { return noDay_; }
    QString ChosenDaysText() const;
    QPushButton* StartButton() const { return start_; }
    QPushButton* CancelButton() const { return cancel_; }
    QString SizeText() const;
    QString StatusText() const;
    QString SummaryText() const;
    int ProgressPercent() const;

public slots:
    void OnChooseDestination();
    void OnStart();
    void OnCancel();
    // Closing cancels a running backup first and closes once it has stopped.
    void reject() override;

private:
    void BuildLayout();
    void FillDays(DisplayTime latestStart);
    // A click on a recorded day adds it to the chosen ones or takes it out.
    void OnDayActivated(qint64 date);
    void SetChosen(std::set<std::string> days);
    void UpdateSizes();
    void UpdateButtons();
    void GrowToFit();
    void OnProgress(const BackupProgress& progress);
    void OnFinished(const BackupReport& report);

    QString store_;
    DisplayTime latestStart_ = 0;  // where the export dialog's range starts
    QString destination_;
    CFolderBrowser& folderBrowser_;
    CBackupJob* job_ = nullptr;
    std::optional<BackupPlan> plan_;
    bool enoughSpace_ = false;
    // Marks the calendar's recorded days, by the calendar's own month queries on a
    // reader of the chosen store of its own, apart from playback's.
    CBasketManager calendarReader_;
    std::unique_ptr<CStoreReaderCatalogue> catalogue_;
    std::vector<std::string> storeDays_;  // "YYYYMMDD", ascending
    std::set<std::string> chosen_;

    CFICalendar* calendar_ = nullptr;
    QLabel* chosenText_ = nullptr;
    QPushButton* allDays_ = nullptr;
    QPushButton* noDay_ = nullptr;
    QLabel* destinationLabel_ = nullptr;
    QPushButton* choose_ = nullptr;
    QLabel* sizes_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace tavi
