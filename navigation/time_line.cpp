/*
 * Paints a day as a row of hours above a row of minutes and turns mouse and key input into calls
 * on model_, which holds the selection and the marks. Painting, hit testing and tooltips each
 * build a fresh geometry from the current width, so they agree after a resize. That geometry uses
 * client coordinates: pointer positions pass through ToClient first, and the painter is shifted by
 * the same border. Single clicks and arrow keys end in NotifyPicked, which repaints and emits
 * timePicked, while a double click emits minuteChosen.
 */
#include "navigation/time_line.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include <ctime>

#include "navigation/navigation_look.h"
#include "navigation/recording_types.h"
#include "navigation/time_line_geometry.h"
#include "store/time_text.h"

namespace tavi {

namespace {

QRect ToQRect(const PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

// A one-pixel frame just inside the rectangle.
void Frame(QPainter& p, const PixelRect& r) {
    // With a one-pixel pen, drawRect covers one pixel more than the given width and height, hence
    // the - 1.
    p.drawRect(QRect(r.x, r.y, r.width - 1, r.height - 1));
}

// Lines from the first point up to, not including, the second.
void HLine(QPainter& p, int x1, int x2, int y) {
    // drawLine paints both end points, so the last pixel is taken off and an empty span draws
    // nothing.
    if (x2 > x1) p.drawLine(x1, y, x2 - 1, y);
}
void VLine(QPainter& p, int x, int y1, int y2) {
    if (y2 > y1) p.drawLine(x, y1, x, y2 - 1);
}

void Text(QPainter& p, int x, int y, const QString& text) {
    // The point is the text's top-left corner, not its baseline; the box only has to be large
    // enough for the longest text.
    p.drawText(QRect(x, y, 400, 40), Qt::AlignLeft | Qt::AlignTop, text);
}

QString TypesText(std::uint8_t mark) {
    const std::string types = DescribeRecordingTypes(mark);
    return types.empty() ? QStringLiteral("no recording") : QString::fromStdString(types);
}

}  // namespace

CTimeLine::CTimeLine(const IStoreCatalogue* store, QWidget* parent)
    : QWidget(parent), store_(store), model_(DisplayTime(std::time(nullptr))) {
    setObjectName(QStringLiteral("TimeLine Window"));
    // Takes focus by Tab as well as by click, which the arrow keys depend on.
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent must cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTimeLineGeometry CTimeLine::Geometry() const { return CTimeLineGeometry(width() - 2 * kBorder); }

QPoint CTimeLine::ToClient(QPointF widgetPoint) const {
    return widgetPoint.toPoint() - QPoint(kBorder, kBorder);
}

void CTimeLine::LoadDayLine(bool firstRecorded, DisplayTime t) {
    model_.LoadDayLine(firstRecorded, t, store_);
    update();
}

void CTimeLine::SetTypeMask(int typeMask) {
    if (model_.SetTypeMask(typeMask)) update();
}

void CTimeLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), look::kPanel);
    p.setPen(hasFocus() ? look::kFocusBorder : look::kBorder);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The border above is drawn in widget coordinates; from here on they are client coordinates,
    // and the clip keeps cells and texts off the border.
    p.translate(kBorder, kBorder);
    p.setClipRect(QRect(0, 0, width() - 2 * kBorder, height() - 2 * kBorder));
    p.setFont(look::FontForLine(look::kTextLine, false));

    const CTimeLineGeometry g = Geometry();
    const int hourWidth = g.HourWidth(), minuteWidth = g.MinuteWidth();
    const QPen line(look::kLine, 1);
    p.setPen(line);
    HLine(p, CTimeLineGeometry::kMargin, 24 * hourWidth + CTimeLineGeometry::kMargin,
          CTimeLineGeometry::kHourLineY);
    HLine(p, CTimeLineGeometry::kMargin, 60 * minuteWidth + CTimeLineGeometry::kMargin,
          CTimeLineGeometry::kMinuteLineY);

    for (int i = 0; i < 24; ++i) {
        if (model_.HourShown(i)) p.fillRect(ToQRect(g.HourCell(i)), look::kMarkedMinute);
        // Set again in each round because the selected cell leaves the pen in the selection
        // colour.
        p.setPen(line);
        if (CTimeLineGeometry::HasHourLabel(i))
            Text(p, g.HourLabelX(i), CTimeLineGeometry::kHourLabelY, QString::number(i));
        VLine(p, g.HourTickX(i), CTimeLineGeometry::kHourTop, CTimeLineGeometry::kHourBottom);
        // 24 cells need 25 ticks, so the last round also draws the closing one.
        if (i == 23)
            VLine(p, g.HourTickX(24), CTimeLineGeometry::kHourTop, CTimeLineGeometry::kHourBottom);
        // Drawn after the fill and the cell's own ticks, so that the frame stays visible on top of
        // them.
        if (i == model_.SelectedHour()) {
            p.setPen(look::kSelection);
            Frame(p, g.HourCell(i));
        }
    }
    for (int j = 0; j < 60; ++j) {
        if (model_.MinuteShown(j)) p.fillRect(ToQRect(g.MinuteCell(j)), look::kMarkedMinute);
        p.setPen(line);
        if (CTimeLineGeometry::HasMinuteLabel(j))
            Text(p, g.MinuteLabelX(j), CTimeLineGeometry::kMinuteLabelY, QString::number(j));
        VLine(p, g.MinuteTickX(j), CTimeLineGeometry::kMinuteTop, CTimeLineGeometry::kMinuteBottom);
        if (j == 59)
            VLine(p, g.MinuteTickX(60), CTimeLineGeometry::kMinuteTop,
                  CTimeLineGeometry::kMinuteBottom);
        if (j == model_.SelectedMinute()) {
            p.setPen(look::kSelection);
            Frame(p, g.MinuteCell(j));
        }
    }
    p.setPen(line);
    Text(p, CTimeLineGeometry::kCaptionX, CTimeLineGeometry::kCaptionY, CaptionText());
}

QString CTimeLine::CaptionText() const {
    return QStringLiteral("Select Time - ") +
           QString::fromStdString(
               FormatMinuteOfDay(model_.SelectedHour() * 60 + model_.SelectedMinute()));
}

// Call after the model's selection has changed. The repaint happens even when there is no valid
// time to emit.
void CTimeLine::NotifyPicked() {
    update();
    // A selection that makes no valid time is never passed on.
    if (const auto t = model_.SelectedTime()) emit timePicked(*t);
}

void CTimeLine::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint c = ToClient(e->position());
    const CTimeLineGeometry g = Geometry();
    if (const auto hour = g.HourAt(c.x(), c.y())) {
        model_.PickHour(*hour);
    } else if (const auto minute = g.MinuteAt(c.x(), c.y())) {
        model_.PickMinute(*minute);
    } else {
        // A click outside both rows keeps the selection and emits nothing.
        return;
    }
    NotifyPicked();
}

// Qt delivers the first press of a double click to mousePressEvent, so timePicked has normally
// gone out before minuteChosen does. Hour cells are ignored here.
void CTimeLine::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint c = ToClient(e->position());
    const auto minute = Geometry().MinuteAt(c.x(), c.y());
    if (!minute) return;
    model_.PickMinute(*minute);
    if (const auto t = model_.SelectedTime()) emit minuteChosen(*t);
}

void CTimeLine::keyPressEvent(QKeyEvent* e) {
    bool moved = false;
    switch (e->key()) {
    case Qt::Key_Left: moved = model_.MoveMinute(-1); break;
    case Qt::Key_Right: moved = model_.MoveMinute(+1); break;
    case Qt::Key_Up: moved = model_.MoveHour(-1); break;
    case Qt::Key_Down: moved = model_.MoveHour(+1); break;
    // Other keys go to the base class, which lets the parent handle them.
    default: QWidget::keyPressEvent(e); return;
    }
    // Listeners hear nothing when the model reports that the selection did not move.
    if (moved) NotifyPicked();
}

void CTimeLine::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The border colour depends on the focus, so both focus handlers repaint.
    update();
}

void CTimeLine::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

QString CTimeLine::ToolTipText(QPoint c) const {
    const CTimeLineGeometry g = Geometry();
    if (const auto hour = g.HourAt(c.x(), c.y())) {
        return QString::fromStdString(FormatMinuteOfDay(*hour * 60) + " - " +
                                      FormatMinuteOfDay(*hour * 60 + 59)) +
               '\n' + TypesText(model_.HourMark(*hour));
    }
    if (const auto minute = g.MinuteAt(c.x(), c.y())) {
        // The minute row belongs to the selected hour: with hour 13 selected, cell 5 looks up mark
        // 785 of the day.
        const int hour = model_.SelectedHour();
        return QString::fromStdString(FormatMinuteOfDay(hour * 60 + *minute)) + '\n' +
               TypesText(model_.MinuteMark(hour * 60 + *minute));
    }
    // An empty text tells event() that there is no cell here.
    return {};
}

bool CTimeLine::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = ToolTipText(ToClient(help->pos()));
        if (text.isEmpty()) {
            // Takes down a tooltip left from another cell; ignoring the event marks it as not
            // handled here.
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(e);
}

}  // namespace tavi
