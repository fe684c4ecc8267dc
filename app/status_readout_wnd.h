#pragma once
// The status read-out in the right part of the tool strip: the recording date and time
// of the picture on screen on the first line, the play mode and the store's name on
// the second.

#include <QRect>
#include <QString>
#include <QWidget>

namespace tavi {

class StatusReadout;

class CStatusReadoutWnd : public QWidget {
    Q_OBJECT
public:
    explicit CStatusReadoutWnd(QWidget* parent);

    // Takes the texts of the read-out; repaints only when they changed.
    void Show(const StatusReadout& readout);

    QString TimeLine() const { return timeLine_; }
    QString DetailLine() const { return detailLine_; }

    // Where the read-out sits in a main window client of this width: from the last
    // transport button to the right edge of the tool strip.
    static QRect PlaceIn(int clientWidth);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString timeLine_;
    QString detailLine_;
};

}  // namespace tavi
