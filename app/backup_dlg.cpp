#include "app/backup_dlg.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/backup_job.h"
#include "app/export_dlg.h"
#include "export/backup_destination.h"
#include "export/store_backup.h"
#include "platform/folder_browser.h"

namespace tavi {

namespace {

QString Bytes(std::uint64_t bytes) {
    if (bytes >= 1000ull * 1000 * 1000) return QStringLiteral("%1 GB").arg(double(bytes) / 1e9, 0, 'f', 2);
    return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
}

QString DayLabel(const std::string& name) {
    const QDate date = QDate::fromString(QString::fromStdString(name), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd  ddd")) : QString::fromStdString(name);
}

std::string DayNameOf(DisplayTime t) {
    const auto c = ToCalendar(t);
    if (!c) return {};
    char name[16];
    std::snprintf(name, sizeof name, "%04d%02d%02d", c->year, c->month, c->day);
    return name;
}

}  // namespace

CBackupDlg::CBackupDlg(const QString& storeFolder, DisplayTime latestStart, CFolderBrowser& folderBrowser,
                       QWidget* parent)
    : QDialog(parent), store_(storeFolder), latestStart_(latestStart), folderBrowser_(folderBrowser), job_(new CBackupJob(this)) {
    setWindowTitle(QStringLiteral("Back up recordings"));
    setObjectName(QStringLiteral("backupDialog"));
    BuildLayout();
    connect(job_, &CBackupJob::Progress, this, &CBackupDlg::OnProgress);
    connect(job_, &CBackupJob::Finished, this, &CBackupDlg::OnFinished);
    FillDays(latestStart);
    UpdateSizes();
}

CBackupDlg::~CBackupDlg() = default;

void CBackupDlg::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* source = new QLabel(QStringLiteral("Store: %1").arg(QDir::toNativeSeparators(store_)), this);
    source->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(source);

    layout->addWidget(new QLabel(QStringLiteral("Days with recordings:"), this));
    days_ = new QListWidget(this);
    days_->setMinimumHeight(160);
    // The check boxes draw their frame from the window colour, which on a dark theme
    // is too close to the list's own: a lighter one keeps unticked days visible.
    QPalette listColours = days_->palette();
    listColours.setColor(QPalette::Window, listColours.color(QPalette::Window).lighter(260));
    days_->setPalette(listColours);
    layout->addWidget(days_);
    auto* picks = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("All days"), this);
    auto* none = new QPushButton(QStringLiteral("No day"), this);
    picks->addWidget(all);
    picks->addWidget(none);
    picks->addStretch();
    layout->addLayout(picks);
    const auto checkAll = [this](Qt::CheckState state) {
        {
            const QSignalBlocker quiet(days_);  // one size update, not one per day
            for (int i = 0; i < days_->count(); ++i) days_->item(i)->setCheckState(state);
        }
        UpdateSizes();
    };
    connect(all, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
    connect(days_, &QListWidget::itemChanged, this, [this] { UpdateSizes(); });

    auto* target = new QHBoxLayout;
    destinationLabel_ = new QLabel(QStringLiteral("Destination: (none chosen)"), this);
    destinationLabel_->setWordWrap(true);
    choose_ = new QPushButton(QStringLiteral("Choose..."), this);
    target->addWidget(destinationLabel_, 1);
    target->addWidget(choose_);
    layout->addLayout(target);
    connect(choose_, &QPushButton::clicked, this, &CBackupDlg::OnChooseDestination);

    sizes_ = new QLabel(this);
    sizes_->setWordWrap(true);
    layout->addWidget(sizes_);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    layout->addWidget(progress_);
    status_ = new QLabel(this);
    layout->addWidget(status_);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_);

    auto* buttons = new QHBoxLayout;
    // Clips of chosen minutes of the same store, for when whole days are too much.
    auto* exportClips = new QPushButton(QStringLiteral("Export clips..."), this);
    exportClips->setObjectName(QStringLiteral("exportClips"));
    connect(exportClips, &QPushButton::clicked, this, [this] {
        auto* dialog = new CExportDlg(store_, latestStart_, folderBrowser_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    buttons->addWidget(exportClips);
    buttons->addStretch();
    start_ = new QPushButton(QStringLiteral("Start backup"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    start_->setDefault(true);
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(start_, &QPushButton::clicked, this, &CBackupDlg::OnStart);
    connect(cancel_, &QPushButton::clicked, this, &CBackupDlg::OnCancel);
    connect(close_, &QPushButton::clicked, this, &CBackupDlg::reject);
    resize(520, 560);
}

void CBackupDlg::FillDays(DisplayTime latestStart) {
    std::string error;
    const std::vector<std::string> names = BackupPlan::StoreDays(store_.toStdString(), error);
    const std::string latest = DayNameOf(latestStart);
    const QSignalBlocker quiet(days_);
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(DayLabel(name), days_);
        item->setData(Qt::UserRole, QString::fromStdString(name));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(name == latest ? Qt::Checked : Qt::Unchecked);
        if (name == latest) days_->scrollToItem(item);
    }
    if (!error.empty()) {
        summary_->setText(QString::fromStdString(error));
    } else if (names.empty()) {
        summary_->setText(QStringLiteral("The store has no recorded day."));
    }
}

std::vector<std::string> CBackupDlg::ChosenDays() const {
    std::vector<std::string> chosen;
    for (int i = 0; i < days_->count(); ++i)
        if (days_->item(i)->checkState() == Qt::Checked)
            chosen.push_back(days_->item(i)->data(Qt::UserRole).toString().toStdString());
    return chosen;
}

void CBackupDlg::SetDestination(const QString& folder) {
    destination_ = folder;
    destinationLabel_->setText(QStringLiteral("Destination: %1").arg(QDir::toNativeSeparators(folder)));
    UpdateSizes();
}

void CBackupDlg::OnChooseDestination() {
    const std::optional<QString> folder =
        folderBrowser_.Browse(this, QStringLiteral("Select backup destination ..."));
    if (folder) SetDestination(*folder);
}

void CBackupDlg::UpdateSizes() {
    plan_.reset();
    enoughSpace_ = false;
    const std::vector<std::string> chosen = ChosenDays();
    if (chosen.empty()) {
        sizes_->setText(QStringLiteral("Choose the days to back up."));
        UpdateButtons();
        return;
    }
    std::string error;
    plan_ = BackupPlan::Make(store_.toStdString(), chosen, error);
    if (!plan_) {
        sizes_->setText(QString::fromStdString(error));
        UpdateButtons();
        return;
    }
    QString text = QStringLiteral("Chosen: %1 day(s), %2 files, %3.")
                       .arg(chosen.size())
                       .arg(plan_->Items().size())
                       .arg(Bytes(plan_->TotalBytes()));
    if (!destination_.isEmpty()) {
        const std::string refusal = BackupDestination::Refusal(store_.toStdString(), destination_.toStdString());
        const std::uint64_t toWrite = StoreBackup::BytesToWrite(*plan_, destination_.toStdString());
        const std::optional<std::uint64_t> free = BackupDestination::FreeBytes(destination_.toStdString());
        text += QStringLiteral(" Still to copy: %1. Free at the destination: %2.")
                    .arg(Bytes(toWrite), free ? Bytes(*free) : QStringLiteral("unknown"));
        enoughSpace_ = !free || *free >= toWrite;
        if (!refusal.empty()) {
            text += QStringLiteral("\n") + QString::fromStdString(refusal);
            enoughSpace_ = false;
        } else if (!enoughSpace_) {
            text += QStringLiteral("\nThe destination has too little free space for these days.");
        }
    }
    sizes_->setText(text);
    UpdateButtons();
}

void CBackupDlg::UpdateButtons() {
    const bool running = job_->IsRunning();
    start_->setEnabled(!running && plan_ && !destination_.isEmpty() && enoughSpace_);
    cancel_->setEnabled(running);
    close_->setEnabled(!running);
    choose_->setEnabled(!running);
    days_->setEnabled(!running);
}

void CBackupDlg::OnStart() {
    if (!plan_ || destination_.isEmpty() || job_->IsRunning()) return;
    summary_->clear();
    progress_->setValue(0);
    status_->setText(QStringLiteral("Starting..."));
    job_->Start(*plan_, destination_);
    UpdateButtons();
}

void CBackupDlg::OnCancel() {
    if (!job_->IsRunning()) return;
    status_->setText(QStringLiteral("Cancelling..."));
    job_->Cancel();
}

bool CBackupDlg::IsRunning() const { return job_->IsRunning(); }

void CBackupDlg::reject() {
    // The window is not closed under a running copy: it is cancelled first and the
    // dialog closes when the copy has stopped.
    if (job_->IsRunning()) {
        connect(job_, &CBackupJob::Finished, this, &QDialog::reject, Qt::SingleShotConnection);
        OnCancel();
        return;
    }
    QDialog::reject();
}

void CBackupDlg::OnProgress(const BackupProgress& p) {
    if (p.bytesTotal > 0) progress_->setValue(int(p.bytesDone * 1000 / p.bytesTotal));
    if (!p.file.empty())
        status_->setText(QStringLiteral("Copying and checking %1 (file %2 of %3)")
                             .arg(QString::fromStdString(p.file))
                             .arg(p.filesDone + 1)
                             .arg(p.filesTotal));
}

void CBackupDlg::OnFinished(const BackupReport& report) {
    using Action = BackupFileResult::Action;
    const std::size_t copied = report.Count(Action::Copied), kept = report.Count(Action::Unchanged);
    if (report.ok) {
        progress_->setValue(1000);
        status_->setText(QStringLiteral("Done."));
        summary_->setText(QStringLiteral("Verified: all %1 files are identical to the store's (%2 copied, %3 already "
                                         "there, %4 written). SHA256SUMS and manifest.json are in %5.")
                              .arg(report.files.size())
                              .arg(copied)
                              .arg(kept)
                              .arg(Bytes(report.bytesCopied))
                              .arg(QDir::toNativeSeparators(destination_)));
    } else {
        status_->setText(report.cancelled ? QStringLiteral("Cancelled.") : QStringLiteral("Stopped."));
        summary_->setText(QStringLiteral("Failed: %1\n%2 of %3 files are verified and kept; start the backup again "
                                         "to complete it.")
                              .arg(QString::fromStdString(report.error))
                              .arg(copied + kept)
                              .arg(report.files.size()));
    }
    if (!report.warnings.empty()) {
        QString warnings;
        for (const std::string& w : report.warnings) warnings += QStringLiteral("\n") + QString::fromStdString(w);
        summary_->setText(summary_->text() + warnings);
    }
    UpdateSizes();
}

QString CBackupDlg::SizeText() const { return sizes_->text(); }
QString CBackupDlg::StatusText() const { return status_->text(); }
QString CBackupDlg::SummaryText() const { return summary_->text(); }
int CBackupDlg::ProgressPercent() const { return progress_->value() / 10; }

}  // namespace tavi
