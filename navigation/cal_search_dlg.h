#pragma once
// The "Calendar Search" dialog: a recording type, a day in the month calendar and a
// minute in the time line. It ends with Accepted and the chosen time after "Select"
// or a double-clicked minute, with Rejected after "Exit" (the time stays as it was).

#include <QDialog>

#include <cstdint>

#include "store/display_time.h"
#include "store/store_format.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tavi {

class CFICalendar;
class CTimeLine;
class IStoreCatalogue;

class CCalSearchDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 380;

    explicit CCalSearchDlg(const IStoreCatalogue& store, QWidget* parent = nullptr);
    ~CCalSearchDlg() override;

    // The store folder, the time to show and whether the time line selects the first
    // recorded minute of that day (otherwise the time's own hour and minute).
    void SetContext(const QString& folder, DisplayTime time, bool firstRecorded);
    // The day flags of the month last shown: day d at d - 1.
    void GetMonthDays(std::uint8_t (&flags)[31]) const;

    // Builds the dialog's contents for a new showing and runs it modally.
    int DoModal();
    void OnInitDialog();

    DisplayTime Time() const { return time_; }
    int TypeMask() const { return typeMask_; }

    CFICalendar* Calendar() const { return calendar_; }
    CTimeLine* TimeLine() const { return timeLine_; }
    QComboBox* TypeList() const { return typeList_; }
    QPushButton* SelectButton() const { return selectButton_; }
    QPushButton* ExitButton() const { return exitButton_; }

private:
    void Refresh();
    void OnMonthChanged(qint64 date);
    void OnDayPicked(qint64 date);
    void OnMinuteChosen(qint64 time);
    void OnSelect();
    void OnTypeChanged(int index);
    void UpdateSummary();

    const IStoreCatalogue& store_;
    CFICalendar* calendar_ = nullptr;
    CTimeLine* timeLine_ = nullptr;
    QComboBox* typeList_;
    QLabel* typeLabel_;
    QLabel* summary_;
    QPushButton* selectButton_;
    QPushButton* exitButton_;

    DisplayTime time_ = 0;
    QString storeFolder_;
    bool firstRecorded_ = false;
    int typeMask_ = int(EventFlags::Always);
    std::uint8_t dayFlags_[31] = {};
};

}  // namespace tavi
