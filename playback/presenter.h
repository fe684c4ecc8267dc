#pragma once
// The display's side of a layout change: after every Relayout it learns the layout code
// and the selected channel, and arranges the tiles for them.

namespace tavi {

class Presenter {
public:
    virtual ~Presenter() = default;

    virtual void SetLayout(int layoutCode, int selectedChannel) = 0;
};

}  // namespace tavi
