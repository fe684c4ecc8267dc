#pragma once
// The event lamps: Emergency, Shock and Video Loss.

#include "panels/lamp_column_wnd.h"

namespace tavi {

class CEventWnd : public CLampColumnWnd {
    Q_OBJECT
public:
    CEventWnd(PanelHost host, QWidget* parent)
        : CLampColumnWnd(EventLampRows(), std::move(host), parent) {}
};

}  // namespace tavi
