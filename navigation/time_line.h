#pragma once
// The 24-hour time line of the calendar search dialog: a row of hour cells, the
// minute cells of the selected hour below it and the caption "Select Time - HH:MM".
// Recorded minutes of the chosen types are red; the selection is framed. A click
// picks an hour or a minute, a double click on a minute chooses it.

#include <QWidget>

#include <optional>

#include "navigation/time_line_model.h"

namespace tavi {

class CTimeLineGeometry;
class IStoreCatalogue;

class CTimeLine : public QWidget {
    Q_OBJECT
public:
    // Width of the frame around the client area.
    static constexpr int kBorder = 1;

    // store may be null: the line then never shows marks.
    CTimeLine(const IStoreCatalogue* store, QWidget* parent);

    void LoadDayLine(bool firstRecorded, DisplayTime t);
    void SetTypeMask(int typeMask);
    int TypeMask() const { return model_.TypeMask(); }
    std::optional<DisplayTime> SelectedTime() const { return model_.SelectedTime(); }
    // "Select Time - HH:MM" of the selection.
    QString CaptionText() const;
    // The tooltip at a client point: the cell's time and its recording types.
    QString ToolTipText(QPoint client) const;
    // Widget point of a client point (the Parts' pixel positions are client points).
    static QPoint FromClient(QPoint client) { return client + QPoint(kBorder, kBorder); }

signals:
    // An hour or a minute was picked (by the pointer or the keyboard).
    void timePicked(qint64 time);
    // A minute was double-clicked: the user chose it.
    void minuteChosen(qint64 time);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    CTimeLineGeometry Geometry() const;
    QPoint ToClient(QPointF widgetPoint) const;
    void NotifyPicked();

    const IStoreCatalogue* store_;
    CTimeLineModel model_;
};

}  // namespace tavi
