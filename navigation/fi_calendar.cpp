/*
 * Draws a month grid and turns mouse and key input into moves on it. The grid holds the date, the
 * cells and the hit-testing; this widget passes input to it, and Announce repaints and signals
 * what changed. BuildMonth and MarkDays, called by the owner, repaint without a signal, so an
 * owner can answer monthChanged with them and not set off another. A clicked day or the space bar
 * also sends dayActivated.
 */
#include "navigation/fi_calendar.h"

#include <QKeyEvent>
#include <QPainter>

#include <ctime>
#include <optional>

#include "navigation/calendar_names.h"
#include "navigation/navigation_look.h"

namespace tavi {

namespace {

QRect ToQRect(const PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

// Every calendar text sits centred at the top of its rectangle.
void Text(QPainter& p, const PixelRect& r, const QString& text) {
    p.drawText(ToQRect(r), Qt::AlignHCenter | Qt::AlignTop, text);
}

// Column 0 is Sunday and column 6 Saturday, each with a fixed colour; the caller's colour applies
// to the five between.
QColor ColumnColour(int column, const QColor& weekday) {
    if (column == 0) return look::kSunday;
    if (column == 6) return look::kSaturday;
    return weekday;
}

}  // namespace

// Starts on the current clock time. Mouse tracking delivers moves with no button held, which the
// hover needs. The opaque attribute stops Qt from clearing the background, so paintEvent must fill
// the whole widget.
CFICalendar::CFICalendar(const IStoreCatalogue* store, QWidget* parent)
    : QWidget(parent), store_(store), grid_(DisplayTime(std::time(nullptr))) {
    setObjectName(QStringLiteral("FICalendar Window"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Rebuilds the month at the date the grid already has. The geometry is a first placement that the
// owner may replace; a right edge of 220 and a bottom of 180 give 210 by 170.
void CFICalendar::CreateCalendar(const PixelRect& r) {
    grid_.Layout(r);
    grid_.BuildMonth(grid_.Date(), store_);
    setGeometry(5, 5, r.Right() - 10, r.Bottom() - 10);
}

bool CFICalendar::BuildMonth(DisplayTime t) {
    const bool built = grid_.BuildMonth(t, store_);
    update();
    return built;
}

void CFICalendar::MarkDays(const std::uint8_t (&flags)[31]) {
    grid_.MarkDays(flags);
    update();
}

QString CFICalendar::HeaderText() const {
    return QStringLiteral("%1 / %2").arg(QLatin1String(MonthName(grid_.Month()))).arg(grid_.Year());
}

void CFICalendar::StepMonth(int delta) { Announce(grid_.StepMonth(delta, store_)); }

void CFICalendar::SetChosenDays(const QSet<QDate>& days) {
    chosen_ = days;
    update();
}

// Blank cells have day 0, which is no date, so they are ruled out before the lookup.
bool CFICalendar::IsChosenCell(int i) const {
    const DayCell& cell = grid_.Cell(i);
    return cell.day != 0 && chosen_.contains(QDate(grid_.Year(), grid_.Month(), cell.day));
}

// Painting is shifted inwards by the border, so mouse points need the opposite shift before they
// are tested against the grid's cells.
QPoint CFICalendar::ToClient(QPointF widgetPoint) const {
    return widgetPoint.toPoint() - QPoint(kBorder, kBorder);
}

// Expects the grid to have changed already, since the signals carry its new date. At most one
// signal goes out, so a listener to monthChanged must load the new day as well.
void CFICalendar::Announce(CMonthGrid::Change change) {
    update();
    switch (change) {
    case CMonthGrid::Change::DayPicked: emit dayPicked(grid_.Date()); break;
    case CMonthGrid::Change::MonthChanged: emit monthChanged(grid_.Date()); break;
    case CMonthGrid::Change::None: break;
    }
}

// Sends midnight of the cell's day in the month shown. If FromCalendar has no time for it, nothing
// is sent.
void CFICalendar::Activate(int cell) {
    const std::optional<DisplayTime> midnight =
        FromCalendar({grid_.Year(), grid_.Month(), grid_.Cell(cell).day, 0, 0, 0});
    if (midnight) emit dayActivated(*midnight);
}

void CFICalendar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), look::kPanel);
    p.setPen(hasFocus() ? look::kFocusBorder : look::kBorder);
    // A one-pixel outline reaches one pixel beyond its rectangle's width and height, hence the -1
    // here and on the weekday band.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.translate(kBorder, kBorder);
    p.setClipRect(QRect(0, 0, width() - 2 * kBorder, height() - 2 * kBorder));

    // Both faces at one size, the one at which the widest weekday name fits its cell.
    const int cellWidth = grid_.WeekdayRect(0).width - 4;
    const QFont bold = look::FontForLine(look::kTextLine, true, QStringLiteral("Wed"), cellWidth);
    QFont normal = bold;
    normal.setBold(false);
    p.setFont(bold);
    p.setPen(look::kText);
    Text(p, grid_.HeaderRect(), HeaderText());
    p.setPen(PrevHover() ? look::kHoveredButton : look::kText);
    Text(p, grid_.PrevRect(), QStringLiteral("<<"));
    p.setPen(NextHover() ? look::kHoveredButton : look::kText);
    Text(p, grid_.NextRect(), QStringLiteral(">>"));

    const PixelRect band = grid_.WeekdayFrame();
    p.setPen(look::kSelection);
    p.drawRect(QRect(band.x, band.y, band.width - 1, band.height - 1));
    for (int k = 0; k < CMonthGrid::kColumns; ++k) {
        p.setPen(ColumnColour(k, look::kText));
        Text(p, grid_.WeekdayRect(k), QLatin1String(WeekdayShortName(k)));
    }

    for (int i = 0; i < CMonthGrid::kCells; ++i) {
        const DayCell& cell = grid_.Cell(i);
        if (cell.day == 0) continue;
        const QString text = QString::asprintf("%2d", cell.day);
        const PixelRect& r = cell.rect;
        const QRect box(r.x + 3, r.y, r.width - 9, r.height - 6);
        // The larger fill with the smaller one over it leaves a frame two pixels wide. A recorded
        // day's fill covers only the inner box, so the frame stays visible.
        if (IsChosenCell(i)) {
            p.fillRect(box.adjusted(-2, -2, 2, 2), look::kChosenDay);
            p.fillRect(box, look::kPanel);
        }
        if (cell.hasData) {
            p.fillRect(box, look::kRecordedDay);
            p.setFont(bold);
            p.setPen(look::kRecordedDayText);
        } else {
            p.setFont(normal);
            p.setPen(ColumnColour(i % CMonthGrid::kColumns, look::kDimText));
        }
        Text(p, cell.rect, text);
    }

    // Drawn last so that it stays on top: the two lines run just below the day's box, over the
    // lower edge of a chosen day's frame.
    const PixelRect& selected = grid_.Cell(grid_.SelectedCell()).rect;
    p.setPen(look::kSelection);
    for (int y : {selected.Bottom() - 6, selected.Bottom() - 5})
        p.drawLine(selected.x + 4, y, selected.Right() - 7, y);
}

void CFICalendar::mouseMoveEvent(QMouseEvent* e) {
    const QPoint c = ToClient(e->position());
    hover_ = grid_.HoverAt(c.x(), c.y());
    update();
}

void CFICalendar::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    hover_ = CMonthGrid::Hover::None;
    update();
}

void CFICalendar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint c = ToClient(e->position());
    // The cell is looked up before Click can change the grid. Activate comes after Announce, so
    // listeners hear of a newly picked day before its activation.
    const int dayCell = grid_.DayCellAt(c.x(), c.y());
    Announce(grid_.Click(c.x(), c.y(), store_));
    if (dayCell >= 0) Activate(dayCell);
}

// Up and down move seven days, one row of the grid. Space activates the selected day without
// moving. Other keys go to the base class, which leaves them for the parent dialog.
void CFICalendar::keyPressEvent(QKeyEvent* e) {
    int delta = 0;
    switch (e->key()) {
    case Qt::Key_Left: delta = -1; break;
    case Qt::Key_Right: delta = +1; break;
    case Qt::Key_Up: delta = -7; break;
    case Qt::Key_Down: delta = +7; break;
    case Qt::Key_Space: Activate(grid_.SelectedCell()); return;
    default: QWidget::keyPressEvent(e); return;
    }
    Announce(grid_.MoveDay(delta, store_));
}

// The border colour shows the focus, so gaining or losing it needs a repaint.
void CFICalendar::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    update();
}

void CFICalendar::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

}  // namespace tavi
