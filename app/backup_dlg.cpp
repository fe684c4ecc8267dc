/*
 * Lets the user choose days and a destination, then drives the copy. Each change of days goes
 * through SetChosen and each change of folder through SetDestination; both end in UpdateSizes,
 * which rebuilds plan_ and enoughSpace_, and UpdateButtons derives from these and the job what may
 * be clicked. OnStart gives the job a copy of the plan, and the job's signals lead back to
 * OnProgress and OnFinished, which measures the sizes again. The layout must exist before
 * FillDays, which writes into the calendar and the labels.
 */
#include "app/backup_dlg.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/backup_job.h"
#include "app/export_dlg.h"
#include "app/store_reader_catalogue.h"
#include "desktop/folder_browser.h"
#include "export/backup_destination.h"
#include "export/store_backup.h"
#include "navigation/fi_calendar.h"
#include "store/store_layout.h"

namespace tavi {

namespace {

// The calendar as the calendar search dialog lays it out, tall enough for a sixth row.
constexpr PixelRect kCalendarRect = PixelRect::FromEdges(10, 10, 220, 180);
constexpr QSize kCalendarSize(220, 196);

// Units are decimal: 1,500,000,000 bytes give "1.50 GB". The unit is chosen before rounding, so
// 999,999,999 bytes still read "1000.0 MB".
QString Bytes(std::uint64_t bytes) {
    if (bytes >= 1000ull * 1000 * 1000)
        return QStringLiteral("%1 GB").arg(double(bytes) / 1e9, 0, 'f', 2);
    return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
}

// A name that is no real date, such as "20260230", gives an invalid QDate, which the callers have
// to expect.
QDate DateOfDay(const std::string& name) {
    return QDate::fromString(QString::fromStdString(name), QStringLiteral("yyyyMMdd"));
}

// Gives no time for a name that is not a date, in which case FillDays does not ask the calendar
// for a month.
std::optional<DisplayTime> MidnightOf(const std::string& name) {
    const QDate date = DateOfDay(name);
    if (!date.isValid()) return std::nullopt;
    return FromCalendar({date.year(), date.month(), date.day(), 0, 0, 0});
}

// Falls back to the bare name when there is no ISO form, so that the day still shows up in the
// text.
QString IsoText(const std::string& name) {
    const std::string iso = BackupPlan::IsoDateOf(name);
    return QString::fromStdString(iso.empty() ? name : iso);
}

// "2026-03-01 to 2026-03-03, 2026-03-07": runs of following days as one range, so that a
// long choice stays a line or two.
QString DaysAsRanges(const std::set<std::string>& days) {
    QStringList parts;
    // The walk needs the days in date order, which the set's text order gives for "YYYYMMDD"
    // names.
    auto it = days.begin();
    while (it != days.end()) {
        auto last = it;
        for (auto next = std::next(it); next != days.end(); ++next) {
            // Calendar arithmetic joins runs across month ends: 20260228 plus one day is 20260301,
            // so these two become one range although the numbers are far apart. A name that is no
            // date ends the run and stands alone.
            const QDate date = DateOfDay(*last);
            if (!date.isValid() || DateOfDay(*next) != date.addDays(1)) break;
            last = next;
        }
        parts << (last == it ? IsoText(*it)
                             : QStringLiteral("%1 to %2").arg(IsoText(*it), IsoText(*last)));
        // Resumes behind the run just written, so that no day is listed twice.
        it = std::next(last);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

CBackupDlg::CBackupDlg(const QString& storeFolder, DisplayTime latestStart,
                       CFolderBrowser& folderBrowser, QWidget* parent)
    : QDialog(parent),
      store_(storeFolder),
      latestStart_(latestStart),
      folderBrowser_(folderBrowser),
      job_(new CBackupJob(this)),
      catalogue_(std::make_unique<CStoreReaderCatalogue>(calendarReader_)) {
    // The calendar made in BuildLayout gets this catalogue, so the root is set before it can ask
    // for a month.
    catalogue_->SetRoot(storeFolder.toStdString());
    setWindowTitle(QStringLiteral("Back up recordings"));
    setObjectName(QStringLiteral("backupDialog"));
    BuildLayout();
    connect(job_, &CBackupJob::Progress, this, &CBackupDlg::OnProgress);
    connect(job_, &CBackupJob::Finished, this, &CBackupDlg::OnFinished);
    FillDays(latestStart);
    // Sized after FillDays has set the texts; GrowToFit then adds the height they need when
    // wrapped at this width.
    resize(560, sizeHint().height());
    GrowToFit();
}

// Defined here and not in the header, because the unique_ptr must see the complete
// CStoreReaderCatalogue to delete it.
CBackupDlg::~CBackupDlg() = default;

void CBackupDlg::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* source =
        new QLabel(QStringLiteral("Store: %1").arg(QDir::toNativeSeparators(store_)), this);
    source->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(source);

    layout->addWidget(new QLabel(
        QStringLiteral(
            "Green days have recordings, framed days go into the backup: click a day to add it "
            "or take it out."),
        this));
    auto* days = new QHBoxLayout;
    calendar_ = new CFICalendar(catalogue_.get(), this);
    calendar_->CreateCalendar(kCalendarRect);
    calendar_->setFixedSize(kCalendarSize);
    days->addWidget(calendar_, 0, Qt::AlignTop);
    connect(calendar_, &CFICalendar::dayActivated, this, &CBackupDlg::OnDayActivated);

    auto* chosenColumn = new QVBoxLayout;
    chosenText_ = new QLabel(this);
    chosenText_->setObjectName(QStringLiteral("chosenDays"));
    chosenText_->setWordWrap(true);
    chosenText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chosenText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chosenColumn->addWidget(chosenText_);
    auto* picks = new QHBoxLayout;
    allDays_ = new QPushButton(QStringLiteral("All days"), this);
    noDay_ = new QPushButton(QStringLiteral("No day"), this);
    picks->addWidget(allDays_);
    picks->addWidget(noDay_);
    picks->addStretch();
    chosenColumn->addLayout(picks);
    chosenColumn->addStretch(1);
    // The stretch gives this column the width the calendar leaves, so that a long list of ranges
    // has room to wrap.
    days->addLayout(chosenColumn, 1);
    layout->addLayout(days);
    // The set is built at each click. storeDays_ is still empty when this connection is made and
    // is filled later by FillDays.
    connect(allDays_, &QPushButton::clicked, this,
            [this] { SetChosen(std::set<std::string>(storeDays_.begin(), storeDays_.end())); });
    connect(noDay_, &QPushButton::clicked, this, [this] { SetChosen({}); });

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
    // The bar counts thousandths of the bytes; OnProgress and ProgressPercent both depend on this
    // range.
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
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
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
}

// Reads the store's days, chooses one of them and opens the calendar on its month. The widgets
// must have been built already.
void CBackupDlg::FillDays(DisplayTime latestStart) {
    std::string error;
    storeDays_ = BackupPlan::StoreDays(store_.toStdString(), error);
    std::set<std::string> chosen;
    if (!storeDays_.empty()) {
        // The latest start names the latest day with recorded minutes; a store whose maps
        // mark none still opens on its last day.
        std::string latest = DayMapNameOf(latestStart);
        // The search relies on ascending names. With days 20260301 and 20260305 and a latest start
        // on 20260309, nothing matches: 20260305 is chosen and the calendar gets that day's
        // midnight instead of the latest start.
        if (!std::binary_search(storeDays_.begin(), storeDays_.end(), latest))
            latest = storeDays_.back();
        chosen.insert(latest);
        const std::optional<DisplayTime> shown = DayMapNameOf(latestStart) == latest
                                                     ? std::optional<DisplayTime>(latestStart)
                                                     : MidnightOf(latest);
        if (shown) calendar_->BuildMonth(*shown);
    }
    // Runs for an empty choice too, since it gives the texts, the plan and the buttons their first
    // state.
    SetChosen(std::move(chosen));
    // An error comes first: the list may be empty just because the store could not be read.
    if (!error.empty()) {
        summary_->setText(QString::fromStdString(error));
    } else if (storeDays_.empty()) {
        summary_->setText(QStringLiteral("The store has no recorded day."));
    }
}

void CBackupDlg::OnDayActivated(qint64 date) {
    const std::string day = DayMapNameOf(date);
    if (!std::binary_search(storeDays_.begin(), storeDays_.end(), day)) return;  // nothing to copy
    // Toggles on a copy and lets SetChosen replace the whole set. erase() returns 0 when the day
    // was not chosen, and only then is it inserted.
    std::set<std::string> chosen = chosen_;
    if (!chosen.erase(day)) chosen.insert(day);
    SetChosen(std::move(chosen));
}

// The one place that changes chosen_, which keeps the calendar's frames, the text and the plan in
// step with it.
void CBackupDlg::SetChosen(std::set<std::string> days) {
    chosen_ = std::move(days);
    QSet<QDate> dates;
    // A name that is no date cannot be framed in the calendar, but it stays in chosen_ and so goes
    // into the plan.
    for (const std::string& day : chosen_)
        if (const QDate date = DateOfDay(day); date.isValid()) dates.insert(date);
    calendar_->SetChosenDays(dates);
    chosenText_->setText(
        chosen_.empty()
            ? QStringLiteral("No day chosen.")
            : QStringLiteral("Chosen (%1): %2").arg(chosen_.size()).arg(DaysAsRanges(chosen_)));
    UpdateSizes();
}

std::vector<std::string> CBackupDlg::ChosenDays() const { return {chosen_.begin(), chosen_.end()}; }

QString CBackupDlg::ChosenDaysText() const { return chosenText_->text(); }

// Accepts any folder as it is. UpdateSizes then shows why a folder is refused and keeps the start
// button disabled.
void CBackupDlg::SetDestination(const QString& folder) {
    destination_ = folder;
    destinationLabel_->setText(
        QStringLiteral("Destination: %1").arg(QDir::toNativeSeparators(folder)));
    UpdateSizes();
}

void CBackupDlg::OnChooseDestination() {
    const std::optional<QString> folder =
        folderBrowser_.Browse(this, QStringLiteral("Select backup destination ..."));
    // Without a result from the browser the earlier destination stays.
    if (folder) SetDestination(*folder);
}

// Works out the plan and the space anew from the chosen days and the destination. Both results are
// cleared first, so that an early return leaves the start button disabled and not resting on an
// older choice.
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
    // The plan is made even without a destination, so that the size of the choice can be seen
    // before a folder is picked.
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
        const std::string refusal =
            BackupDestination::Refusal(store_.toStdString(), destination_.toStdString());
        // The space test uses what is still to copy, not the plan's total: if 5 of 50 GB remain to
        // be written, exactly 5 GB free are enough.
        const std::uint64_t toWrite = StoreBackup::BytesToWrite(*plan_, destination_.toStdString());
        const std::optional<std::uint64_t> free =
            BackupDestination::FreeBytes(destination_.toStdString());
        text += QStringLiteral(" Still to copy: %1. Free at the destination: %2.")
                    .arg(Bytes(toWrite), free ? Bytes(*free) : QStringLiteral("unknown"));
        // Unknown free space does not hold the backup back; only a known figure that is too small
        // does.
        enoughSpace_ = !free || *free >= toWrite;
        if (!refusal.empty()) {
            text += QStringLiteral("\n") + QString::fromStdString(refusal);
            // A refusal outweighs enough space, and its text takes the place of the warning about
            // space.
            enoughSpace_ = false;
        } else if (!enoughSpace_) {
            text += QStringLiteral("\nThe destination has too little free space for these days.");
        }
    }
    sizes_->setText(text);
    UpdateButtons();
    GrowToFit();
}

void CBackupDlg::GrowToFit() {
    // A window does not follow the height its wrapped texts need for its width: it grows
    // here, rather than the texts being pressed over the calendar.
    const int needed = layout()->totalHeightForWidth(width());
    // The window only grows here: its width, and any height beyond what is needed, are kept.
    if (needed > height()) resize(width(), needed);
}

// The controls for days and destination are disabled during a run, so that the user cannot change
// the folder that OnFinished names in its summary. It has to be called again whenever the plan,
// the space or the job's state changes.
void CBackupDlg::UpdateButtons() {
    const bool running = job_->IsRunning();
    start_->setEnabled(!running && plan_ && !destination_.isEmpty() && enoughSpace_);
    cancel_->setEnabled(running);
    close_->setEnabled(!running);
    choose_->setEnabled(!running);
    calendar_->setEnabled(!running);
    allDays_->setEnabled(!running);
    noDay_->setEnabled(!running);
}

void CBackupDlg::OnStart() {
    // As a public slot this can be called without the button, so it checks for a plan before
    // dereferencing it.
    if (!plan_ || destination_.isEmpty() || job_->IsRunning()) return;
    summary_->clear();
    progress_->setValue(0);
    status_->setText(QStringLiteral("Starting..."));
    // The job receives its own copy of the plan, so rebuilding plan_ here does not touch the one
    // being copied.
    job_->Start(*plan_, destination_);
    // Must follow Start: only then does IsRunning() hold, which enables Cancel and disables the
    // rest.
    UpdateButtons();
}

void CBackupDlg::OnCancel() {
    // This only asks the job to stop. The final status is set by OnFinished when the job reports
    // its end.
    if (!job_->IsRunning()) return;
    status_->setText(QStringLiteral("Cancelling..."));
    job_->Cancel();
}

bool CBackupDlg::IsRunning() const { return job_->IsRunning(); }

void CBackupDlg::reject() {
    // The window is not closed under a running copy: it is cancelled first and the
    // dialog closes when the copy has stopped.
    if (job_->IsRunning()) {
        // OnFinished was connected earlier and so runs first. The pointer to the virtual reject()
        // then leads back into this method, and as the job has stopped counting as running before
        // Finished is emitted, that second pass goes on to QDialog::reject(). The single-shot
        // connection is gone after one signal.
        connect(job_, &CBackupJob::Finished, this, &QDialog::reject, Qt::SingleShotConnection);
        OnCancel();
        return;
    }
    QDialog::reject();
}

void CBackupDlg::OnProgress(const BackupProgress& p) {
    // Multiplying before dividing keeps the fraction: 250 MB of 1000 MB sets the bar to 250, a
    // quarter. A total of zero would divide by zero, so the bar stays where it is.
    if (p.bytesTotal > 0) progress_->setValue(int(p.bytesDone * 1000 / p.bytesTotal));
    // filesDone counts finished files, so the current one is the next: with 4 of 10 done it reads
    // "file 5 of 10". Without a file name the status keeps its text.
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
        // Set outright, because a run with no bytes in total never moves the bar in OnProgress.
        progress_->setValue(1000);
        status_->setText(QStringLiteral("Done."));
        summary_->setText(
            QStringLiteral(
                "Verified: all %1 files are identical to the store's (%2 copied, %3 already "
                "there, %4 written). SHA256SUMS and manifest.json are in %5.")
                .arg(report.files.size())
                .arg(copied)
                .arg(kept)
                .arg(Bytes(report.bytesCopied))
                .arg(QDir::toNativeSeparators(destination_)));
    } else {
        // Failure and cancellation share this branch; only the status word tells them apart.
        status_->setText(report.cancelled ? QStringLiteral("Cancelled.")
                                          : QStringLiteral("Stopped."));
        summary_->setText(
            QStringLiteral(
                "Failed: %1\n%2 of %3 files are verified and kept; start the backup again "
                "to complete it.")
                .arg(QString::fromStdString(report.error))
                .arg(copied + kept)
                .arg(report.files.size()));
    }
    // Warnings are appended after either outcome, one to a line, so that a verified backup shows
    // them as well.
    if (!report.warnings.empty()) {
        QString warnings;
        for (const std::string& w : report.warnings)
            warnings += QStringLiteral("\n") + QString::fromStdString(w);
        summary_->setText(summary_->text() + warnings);
    }
    // The copy has changed what is still to write and what is free. This call also leads to
    // UpdateButtons, which enables the controls again now that the job has ended.
    UpdateSizes();
}

QString CBackupDlg::SizeText() const { return sizes_->text(); }
QString CBackupDlg::StatusText() const { return status_->text(); }
QString CBackupDlg::SummaryText() const { return summary_->text(); }
// Integer division rounds down: 999 gives 99, and 100 appears only when the bar is full.
int CBackupDlg::ProgressPercent() const { return progress_->value() / 10; }

}  // namespace tavi
