/*
 * Runs a modal search in which a calendar and a time line work on one store and end in a chosen
 * time. SetContext only stores what to show; DoModal then builds fresh controls through
 * OnInitDialog and enters the event loop. A new month or day in the calendar reloads the time
 * line, and the time line in turn feeds the summary text. While the user browses, time_ keeps its
 * old value; it is replaced just before the dialog accepts. The type mask changes at once and is
 * kept for the next showing.
 */
#include "navigation/cal_search_dlg.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <iterator>

#include "navigation/calendar_names.h"
#include "navigation/fi_calendar.h"
#include "navigation/navigation_look.h"
#include "navigation/recording_types.h"
#include "navigation/time_line.h"
#include "store/store_catalogue.h"
#include "store/time_text.h"

namespace tavi {

namespace {

// Where the calendar lays itself out and where the dialog then puts its children.
constexpr PixelRect kCalendarRect = PixelRect::FromEdges(10, 10, 220, 180);
// QRect takes a width and a height, so the widget covers x from 10 up to 230 and y from 10 up to
// 190.
const QRect kCalendarPlace(10, 10, 220, 180);
const QRect kTimeLinePlace(10, 200, 576, 96);
const QRect kSelectPlace(208, 306, 80, 25);
const QRect kExitPlace(308, 306, 80, 25);
// The type list from its dialog-unit place at the dialog font's base units (6 x 13
// pixels); its label ends just left of it.
const QRect kTypeListPlace(337, 27, 164, 24);
const QRect kSummaryPlace(247, 66, 340, 116);

// The entity is a filled square, drawn in the colour as a legend key. It shows as such only in a
// label set to rich text.
QString Swatch(const QColor& colour) {
    return QStringLiteral("<span style=\"color:%1\">&#9632;</span>").arg(colour.name());
}

}  // namespace

// Creates the children that last as long as the dialog. The calendar and the time line stay null
// until OnInitDialog. The store is held by reference and must outlive the dialog.
CCalSearchDlg::CCalSearchDlg(const IStoreCatalogue& store, QWidget* parent)
    : QDialog(parent),
      store_(store),
      typeList_(new QComboBox(this)),
      typeLabel_(new QLabel(QStringLiteral("Recording type : "), this)),
      summary_(new QLabel(this)),
      selectButton_(new QPushButton(QStringLiteral("Select"), this)),
      exitButton_(new QPushButton(QStringLiteral("Exit"), this)) {
    setObjectName(QStringLiteral("CalSearchDlg"));
    setWindowTitle(QStringLiteral("Calendar Search"));
    setFixedSize(kWidth, kHeight);

    typeList_->setObjectName(QStringLiteral("1075"));
    typeList_->setGeometry(kTypeListPlace);
    // The label has to take its text's size first, because its left edge is worked out from that
    // width. A width of 90 gives 337 - 4 - 90 = 243.
    typeLabel_->adjustSize();
    typeLabel_->setGeometry(kTypeListPlace.left() - 4 - typeLabel_->width(), kTypeListPlace.top(),
                            typeLabel_->width(), kTypeListPlace.height());
    summary_->setGeometry(kSummaryPlace);
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary_->setTextFormat(Qt::RichText);
    summary_->setWordWrap(true);

    selectButton_->setObjectName(QStringLiteral("1"));
    selectButton_->setGeometry(kSelectPlace);
    exitButton_->setGeometry(kExitPlace);
    selectButton_->setDefault(true);
    exitButton_->setObjectName(QStringLiteral("2"));
    // An auto-default button becomes the default while it has focus; turning that off keeps Enter
    // from pressing "Exit" in that way.
    exitButton_->setAutoDefault(false);

    connect(selectButton_, &QPushButton::clicked, this, &CCalSearchDlg::OnSelect);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(typeList_, &QComboBox::currentIndexChanged, this, &CCalSearchDlg::OnTypeChanged);
    // The month keys work wherever the focus is, the type list included.
    auto* previousMonth = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    auto* nextMonth = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    // The lambda reads calendar_ when the key is pressed, so the shortcut keeps working after a
    // new showing has replaced the calendar.
    connect(previousMonth, &QShortcut::activated, this, [this] { calendar_->StepMonth(-1); });
    connect(nextMonth, &QShortcut::activated, this, [this] { calendar_->StepMonth(+1); });
}

CCalSearchDlg::~CCalSearchDlg() = default;

// Nothing is loaded or redrawn here; the values take effect at the next OnInitDialog.
void CCalSearchDlg::SetContext(const QString& folder, DisplayTime time, bool firstRecorded) {
    storeFolder_ = folder;
    time_ = time;
    firstRecorded_ = firstRecorded;
}

void CCalSearchDlg::GetMonthDays(std::uint8_t (&flags)[31]) const {
    std::copy(std::begin(dayFlags_), std::end(dayFlags_), std::begin(flags));
}

// Call this rather than exec alone, which would show the dialog without a calendar or time line
// the first time and with the old ones later.
int CCalSearchDlg::DoModal() {
    OnInitDialog();
    return exec();
}

// Sets up one showing: centres the dialog, refills the type list, replaces both controls, then
// loads the stored context into them.
void CCalSearchDlg::OnInitDialog() {
    resize(kWidth, kHeight);
    const QRect owner = parentWidget() ? parentWidget()->window()->frameGeometry()
                                       : QGuiApplication::primaryScreen()->availableGeometry();
    move(owner.center() - rect().center());

    {
        // Clearing and filling the list changes its current index. Unblocked, that would run
        // OnTypeChanged, which overwrites the kept mask and uses a time line that does not exist
        // yet on the first showing.
        const QSignalBlocker quiet(typeList_);
        typeList_->clear();
        for (const RecordingType& type : RecordingTypes())
            typeList_->addItem(QString::fromLatin1(type.name));
    }

    // Fresh controls for every showing.
    delete calendar_;
    delete timeLine_;
    calendar_ = new CFICalendar(&store_, this);
    calendar_->CreateCalendar(kCalendarRect);
    timeLine_ = new CTimeLine(&store_, this);
    // CreateCalendar sets a geometry of its own, so the dialog's placement must come after it.
    calendar_->setGeometry(kCalendarPlace);
    timeLine_->setGeometry(kTimeLinePlace);
    calendar_->show();
    timeLine_->show();
    connect(calendar_, &CFICalendar::monthChanged, this, &CCalSearchDlg::OnMonthChanged);
    connect(calendar_, &CFICalendar::dayPicked, this, &CCalSearchDlg::OnDayPicked);
    // The time line's notices arrive after its own event is done, as posted ones would.
    connect(timeLine_, &CTimeLine::timePicked, this, &CCalSearchDlg::UpdateSummary,
            Qt::QueuedConnection);
    connect(timeLine_, &CTimeLine::minuteChosen, this, &CCalSearchDlg::OnMinuteChosen,
            Qt::QueuedConnection);
    // The two controls are new, so the whole tab chain is set again: types, calendar, time line,
    // "Select", "Exit".
    setTabOrder(typeList_, calendar_);
    setTabOrder(calendar_, timeLine_);
    setTabOrder(timeLine_, selectButton_);
    setTabOrder(selectButton_, exitButton_);

    {
        // Selecting the kept type must not go back through OnTypeChanged; the mask is handed to
        // the time line directly below.
        const QSignalBlocker quiet(typeList_);
        typeList_->setCurrentIndex(RecordingTypeIndexFor(typeMask_));
    }
    timeLine_->SetTypeMask(typeMask_);
    // Without a folder or a positive time the calendar stays on the month of the current clock,
    // which it was built with.
    if (!storeFolder_.isEmpty() && time_ > 0) Refresh();
    UpdateSummary();
    timeLine_->setFocus();
}

// Loads the stored time into both controls. The month is built before it is marked, as the flags
// belong to the days of that month. They are zeroed first so that none remain from another month.
void CCalSearchDlg::Refresh() {
    std::fill(std::begin(dayFlags_), std::end(dayFlags_), 0);
    store_.GetMonthDays(time_, dayFlags_);
    calendar_->BuildMonth(time_);
    calendar_->MarkDays(dayFlags_);
    timeLine_->LoadDayLine(firstRecorded_, time_);
}

// The calendar has already moved when this arrives, so it is only marked, not built again.
void CCalSearchDlg::OnMonthChanged(qint64 date) {
    // Without a marker file the store answers no days, and the line still follows the
    // month the calendar shows, so that "Select" answers a time on that month's day.
    std::fill(std::begin(dayFlags_), std::end(dayFlags_), 0);
    store_.GetMonthDays(date, dayFlags_);
    calendar_->MarkDays(dayFlags_);
    timeLine_->LoadDayLine(true, date);
    UpdateSummary();
}

// The day lies in the month already shown, so the flags and marks stay valid and just the line is
// reloaded.
void CCalSearchDlg::OnDayPicked(qint64 date) {
    timeLine_->LoadDayLine(true, date);
    UpdateSummary();
}

// The time is stored before accept, so the caller finds it in Time() as soon as DoModal returns.
void CCalSearchDlg::OnMinuteChosen(qint64 time) {
    time_ = time;
    accept();
}

void CCalSearchDlg::OnSelect() {
    // The line never selects a time that does not exist; should its day have none,
    // the dialog stays open rather than answer a wrong time.
    const std::optional<DisplayTime> chosen = timeLine_->SelectedTime();
    if (!chosen) return;
    time_ = *chosen;
    accept();
}

void CCalSearchDlg::OnTypeChanged(int index) {
    // No entry selected (or one outside the list): the mask stays as it is.
    const std::optional<int> mask = RecordingTypeMaskAt(index);
    if (!mask) return;
    typeMask_ = *mask;
    timeLine_->SetTypeMask(typeMask_);
    UpdateSummary();
}

// Shows the selected day and minute above the colour legend and key help. With no selected time
// the first part is left out.
void CCalSearchDlg::UpdateSummary() {
    QString chosen;
    if (const auto t = timeLine_->SelectedTime()) {
        const auto c = ToCalendar(*t);
        const int weekday = CMonthGrid::WeekdayOf(c->year, c->month, c->day);
        chosen = QStringLiteral("<b>%1, %2 %3 %4 &nbsp;%5</b>")
                     .arg(QLatin1String(WeekdayName(weekday)))
                     .arg(c->day)
                     .arg(QLatin1String(MonthName(c->month)))
                     .arg(c->year)
                     .arg(QString::fromStdString(FormatMinuteOfDay(c->minuteOfDay())));
    }
    // The arg call binds tighter than the plus, so it fills the markers of the legend alone and
    // never touches the finished date text.
    summary_->setText(
        chosen + QStringLiteral("<p>%1 day with recordings<br>%2 minutes of the chosen type</p>"
                                "<p style=\"color:#9aa3ad\">Double-click a minute, or press "
                                "Enter, to play from it. Arrow keys move the day or the minute, "
                                "Page Up and Page Down the month.</p>")
                     .arg(Swatch(look::kRecordedDay), Swatch(look::kMarkedMinute)));
}

}  // namespace tavi
