#pragma once
// The month calendar of the calendar search dialog: "Month / Year" with "<<" and ">>",
// the weekday names and a 6 x 7 grid of days. Days with a day map sit on a green box
// in bold; the selected day is underlined. Picking a day or changing the month is
// told to the dialog. A dialog that lets the user choose several days has them drawn
// framed (SetChosenDays) and hears of every day clicked (dayActivated).

#include <QDate>
#include <QSet>
#include <QWidget>

#include "navigation/month_grid.h"

namespace tavi {

class IStoreCatalogue;

class CFICalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorder = 1;

    // store may be null: no day is then marked.
    CFICalendar(const IStoreCatalogue* store, QWidget* parent);

    // Lays the calendar out from the parent's rectangle r and shows the current month;
    // the window takes (5, 5) to (r.Right() - 5, r.Bottom() - 5) until the parent moves it.
    void CreateCalendar(const PixelRect& r);
    bool BuildMonth(DisplayTime t);
    void MarkDays(const std::uint8_t (&flags)[31]);
    // "<<" (-1) or ">>" (+1) as if clicked.
    void StepMonth(int delta);
    // Days drawn framed as chosen, in whatever month is shown; none by default.
    void SetChosenDays(const QSet<QDate>& days);
    bool IsChosenCell(int i) const;

    DisplayTime Date() const { return grid_.Date(); }
    // "Month / Year" of the shown month.
    QString HeaderText() const;
    const CMonthGrid& Grid() const { return grid_; }
    bool PrevHover() const { return hover_ == CMonthGrid::Hover::Prev; }
    bool NextHover() const { return hover_ == CMonthGrid::Hover::Next; }
    static QPoint FromClient(QPoint client) { return client + QPoint(kBorder, kBorder); }

signals:
    // The shown month changed; the calendar's new date.
    void monthChanged(qint64 date);
    // A day was picked; its 00:00:00.
    void dayPicked(qint64 date);
    // A day cell was clicked, the selected one included, or Space was pressed on the
    // selected day; its 00:00:00. Follows dayPicked when the click also picked it.
    void dayActivated(qint64 date);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QPoint ToClient(QPointF widgetPoint) const;
    void Announce(CMonthGrid::Change change);
    void Activate(int cell);

    const IStoreCatalogue* store_;
    CMonthGrid grid_;
    CMonthGrid::Hover hover_ = CMonthGrid::Hover::None;
    QSet<QDate> chosen_;
};

}  // namespace tavi
