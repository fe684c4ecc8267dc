#pragma once
// The trigger-input lamps: Trigger1 to Trigger4 and the tacho.

#include "panels/lamp_column_wnd.h"

namespace tavi {

class CTriggerWnd : public CLampColumnWnd {
    Q_OBJECT
public:
    CTriggerWnd(PanelHost host, QWidget* parent)
        : CLampColumnWnd(TriggerLampRows(), std::move(host), parent) {}
};

}  // namespace tavi
