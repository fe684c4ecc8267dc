/*
 * Lets the user set up, start, watch and cancel one export at a time. BuildFields creates the
 * widgets, Request reads them into an ExportRequest, and StartExport checks that request before
 * handing it to the runner, a child of the dialog. The runner's progressed signal moves the bar
 * and the status line; its finished signal leads to OnFinished, which unlocks the fields and shows
 * the outcome. The fields are locked from a successful start until that signal, so they still
 * describe the running export. Trying to close during an export asks it to cancel and leaves the
 * dialog open.
 */
#include "app/export_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/export_runner.h"
#include "desktop/folder_browser.h"
#include "export/backup_destination.h"
#include "store/time_text.h"

namespace tavi {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int kTracks = 9;

// Suggests a folder in the home directory named after the start of the range, or TaviExport-range
// when the time yields no text.
QString DefaultDestination(DisplayTime from) {
    const std::string time = FormatFileNameTime(from, '-');
    const QString stamp = time.empty() ? QStringLiteral("range") : QString::fromStdString(time);
    return QDir(QDir::homePath()).filePath(QStringLiteral("TaviExport-") + stamp);
}

}  // namespace

// A time with no calendar form becomes 1970-01-01 00:00:00, so the date fields still get a valid
// value. UTC has no daylight saving change that could shift or skip an hour.
QDateTime CExportDlg::ToDateTime(DisplayTime t) {
    const auto c = ToCalendar(t);
    if (!c) return QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    return QDateTime(QDate(c->year, c->month, c->day), QTime(c->hour, c->minute, c->second),
                     Qt::UTC);
}

// Takes the fields as they stand, without converting through a zone, so what ToDateTime put in
// comes back unchanged. Fields that FromCalendar cannot turn into a time give 0.
DisplayTime CExportDlg::FromDateTime(const QDateTime& dateTime) {
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return FromCalendar({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})
        .value_or(0);
}

CExportDlg::CExportDlg(const QString& store, DisplayTime current, CFolderBrowser& folders,
                       QWidget* parent)
    : QDialog(parent), folders_(folders), runner_(new CExportRunner(this)) {
    setObjectName(QStringLiteral("ExportDlg"));
    setWindowTitle(QStringLiteral("Export evidence"));
    // The widget pointers have no value until this has run, and the slots connected below use
    // them.
    BuildFields(store, current);
    connect(runner_, &CExportRunner::progressed, this,
            [this](double fraction, const QString& stage) {
                // The fraction is cut to a whole percent: 0.426 shows as 42.
                progress_->setValue(int(fraction * 100));
                status_->setText(stage);
            });
    connect(runner_, &CExportRunner::finished, this, &CExportDlg::OnFinished);
}

CExportDlg::~CExportDlg() = default;

void CExportDlg::BuildFields(const QString& store, DisplayTime current) {
    auto* form = new QFormLayout;

    store_ = new QLineEdit(store);
    store_->setObjectName(QStringLiteral("store"));
    auto* storeBrowse = new QPushButton(QStringLiteral("Browse..."));
    connect(storeBrowse, &QPushButton::clicked, this, [this] {
        if (auto folder = folders_.Browse(this, QStringLiteral("Select the recordings folder ...")))
            store_->setText(*folder);
    });
    auto* storeRow = new QHBoxLayout;
    storeRow->addWidget(store_, 1);
    storeRow->addWidget(storeBrowse);
    form->addRow(QStringLiteral("Recordings:"), storeRow);

    // The minute being played, whole.
    const DisplayTime minute = current - ((current % 60) + 60) % 60;
    // For a current time of 125 the range is 120 to 180. For -5 the added 60 turns the remainder
    // into 55, so the minute starts at -60 and not at 0.
    from_ = new QDateTimeEdit(ToDateTime(minute));
    to_ = new QDateTimeEdit(ToDateTime(minute + 60));
    for (QDateTimeEdit* edit : {from_, to_}) {
        edit->setDisplayFormat(kTimeFormat);
        edit->setTimeSpec(Qt::UTC);  // fields of the recorder's clock; no zone applies
        edit->setCalendarPopup(true);
    }
    from_->setObjectName(QStringLiteral("from"));
    to_->setObjectName(QStringLiteral("to"));
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(from_);
    rangeRow->addWidget(new QLabel(QStringLiteral("to")));
    rangeRow->addWidget(to_);
    rangeRow->addStretch();
    form->addRow(QStringLiteral("From:"), rangeRow);

    auto* channelRow = new QHBoxLayout;
    // Labels and object names count from 1, but the index that Request passes on counts from 0:
    // the box named channel3 stands for index 2.
    for (int c = 0; c < int(channels_.size()); ++c) {
        channels_[c] = new QCheckBox(QString::number(c + 1));
        channels_[c]->setObjectName(QStringLiteral("channel%1").arg(c + 1));
        channels_[c]->setChecked(true);
        channelRow->addWidget(channels_[c]);
    }
    channelRow->addStretch();
    form->addRow(QStringLiteral("Channels:"), channelRow);

    sound_ = new QComboBox;
    sound_->setObjectName(QStringLiteral("sound"));
    // Request reads the item data, not the text: Track 1 to Track 9 carry 0 to 8, and None carries
    // -1.
    for (int t = 1; t <= kTracks; ++t) sound_->addItem(QStringLiteral("Track %1").arg(t), t - 1);
    sound_->addItem(QStringLiteral("None"), -1);
    container_ = new QComboBox;
    container_->setObjectName(QStringLiteral("container"));
    container_->addItem(QStringLiteral("MP4 (sound as AAC)"), int(ClipContainer::Mp4));
    container_->addItem(QStringLiteral("MKV (sound as recorded)"), int(ClipContainer::Mkv));
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(sound_);
    formatRow->addWidget(new QLabel(QStringLiteral("File type:")));
    formatRow->addWidget(container_);
    formatRow->addStretch();
    form->addRow(QStringLiteral("Sound:"), formatRow);

    // Filled in once from the starting minute; changing the range later leaves this path as it is.
    destination_ = new QLineEdit(DefaultDestination(minute));
    destination_->setObjectName(QStringLiteral("destination"));
    auto* destinationBrowse = new QPushButton(QStringLiteral("Browse..."));
    connect(destinationBrowse, &QPushButton::clicked, this, [this] {
        if (auto folder = folders_.Browse(this, QStringLiteral("Select the export folder ...")))
            destination_->setText(*folder);
    });
    auto* destinationRow = new QHBoxLayout;
    destinationRow->addWidget(destination_, 1);
    destinationRow->addWidget(destinationBrowse);
    form->addRow(QStringLiteral("Save to:"), destinationRow);

    replace_ = new QCheckBox(
        QStringLiteral("Write into a folder that already holds files (same names are replaced)"));
    replace_->setObjectName(QStringLiteral("replace"));
    form->addRow(QString(), replace_);

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_ = new QLabel(QStringLiteral("The pictures are copied as recorded, not re-encoded."));
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    details_ = new QPlainTextEdit;
    details_->setObjectName(QStringLiteral("details"));
    details_->setReadOnly(true);
    details_->setMaximumHeight(120);
    // Stays hidden until OnFinished has files or notes to list.
    details_->hide();

    export_ = new QPushButton(QStringLiteral("Export"));
    export_->setObjectName(QStringLiteral("export"));
    // Enter pressed in one of the line edits then starts the export.
    export_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Close"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(export_, &QPushButton::clicked, this, &CExportDlg::StartExport);
    connect(cancel_, &QPushButton::clicked, this, &CExportDlg::OnCancelOrClose);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(export_);
    buttons->addWidget(cancel_);

    // Installing the layout makes the widgets in it, nested rows included, direct children of the
    // dialog. SetEditable relies on that to find them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addWidget(details_);
    layout->addLayout(buttons);
    setMinimumWidth(560);
}

// Reads the widgets afresh on each call and checks nothing. Paths are trimmed, so a field holding
// just spaces counts as empty in RequestIsValid.
ExportRequest CExportDlg::Request() const {
    ExportRequest r;
    r.storeFolder = QDir::toNativeSeparators(store_->text().trimmed()).toStdString();
    r.from = FromDateTime(from_->dateTime());
    r.to = FromDateTime(to_->dateTime());
    // Cleared so that the list holds just the ticked boxes, whatever a new request starts with.
    r.channels.clear();
    for (int c = 0; c < int(channels_.size()); ++c)
        if (channels_[c]->isChecked()) r.channels.push_back(c);
    // A negative value means no sound, which the request expresses as an unset track and not as
    // -1.
    const int track = sound_->currentData().toInt();
    if (track >= 0)
        r.audioTrack = track;
    else
        r.audioTrack.reset();
    r.container = ClipContainer(container_->currentData().toInt());
    r.outFolder = QDir::toNativeSeparators(destination_->text().trimmed()).toStdString();
    r.force = replace_->isChecked();
    return r;
}

// Reports the first check that fails, in the order below, and leaves the error untouched when all
// pass. A range whose end equals its start is refused too. The store check comes last because it
// compares two folders already known to be non-empty; the text it returns is the message, and an
// empty text means no objection.
bool CExportDlg::RequestIsValid(QString& error) const {
    const ExportRequest r = Request();
    if (r.storeFolder.empty())
        error = QStringLiteral("Choose the recordings folder.");
    else if (r.to <= r.from)
        error = QStringLiteral("The end of the range must come after its start.");
    else if (r.channels.empty())
        error = QStringLiteral("Choose at least one channel.");
    else if (r.outFolder.empty())
        error = QStringLiteral("Choose where to save the export.");
    else if (const std::string inside =
                 BackupDestination::InsideStore(r.storeFolder, r.outFolder, "The export folder");
             !inside.empty())
        error = QString::fromStdString(inside);
    else
        return true;
    return false;
}

void CExportDlg::StartExport() {
    QString error;
    if (!RequestIsValid(error)) {
        status_->setText(error);
        return;
    }
    // Removes the file list and notes of an earlier export, which would otherwise stand beside the
    // new one's progress.
    details_->clear();
    details_->hide();
    progress_->setValue(0);
    status_->setText(QStringLiteral("Starting..."));
    // Start refuses while an export is already running; the fields then keep their present state.
    if (!runner_->Start(Request())) return;
    SetEditable(false);
}

// Locks or unlocks the input fields around an export. The cancel button stays enabled in both
// states and changes its label, since it is the way to stop a running export.
void CExportDlg::SetEditable(bool editable) {
    // The search also returns the inner parts of combo boxes and date fields. The parent test
    // skips those, as they follow the widget that holds them.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == progress_ || w == status_ || w == details_ || w == cancel_ ||
            w->parentWidget() != this)
            continue;
        w->setEnabled(editable);
    }
    cancel_->setText(editable ? QStringLiteral("Close") : QStringLiteral("Cancel"));
}

// Runs after success, failure and cancellation alike. Notes are listed in every case, while the
// bar moves to 100 and the files are listed on success alone; otherwise the bar stays where it
// stopped.
void CExportDlg::OnFinished() {
    SetEditable(true);
    const ExportResult& result = runner_->Result();
    QStringList lines;
    if (result.ok) {
        progress_->setValue(100);
        // Request can be read again for the folder because the fields were locked while the export
        // ran.
        status_->setText(QStringLiteral("Export finished: %1 files written and verified in %2.")
                             .arg(result.written.size())
                             .arg(QString::fromStdString(Request().outFolder)));
        for (const auto& file : result.written) lines << QString::fromStdString(file.path);
    } else {
        status_->setText(QString::fromStdString(result.error));
    }
    for (const auto& w : result.warnings)
        lines << QStringLiteral("Note: ") + QString::fromStdString(w);
    if (!lines.isEmpty()) {
        details_->setPlainText(lines.join(QLatin1Char('\n')));
        details_->show();
    }
}

// During an export this just asks it to stop. The dialog stays open and unlocks when OnFinished is
// called.
void CExportDlg::OnCancelOrClose() {
    if (runner_->IsRunning()) {
        status_->setText(QStringLiteral("Cancelling..."));
        runner_->Cancel();
        return;
    }
    QDialog::reject();
}

void CExportDlg::reject() {
    // Escape and the window's close button cancel a running export before closing.
    if (runner_->IsRunning()) {
        // Returning without the base call keeps the dialog open; once the export has ended,
        // another Escape closes it.
        OnCancelOrClose();
        return;
    }
    QDialog::reject();
}

bool CExportDlg::IsRunning() const { return runner_->IsRunning(); }
QString CExportDlg::StatusText() const { return status_->text(); }
int CExportDlg::ProgressValue() const { return progress_->value(); }

}  // namespace tavi
