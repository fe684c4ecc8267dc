#pragma once
// The shared presenter's side of a layout change: it learns the playback area's size,
// the layout code and the selected channel after every Relayout.

namespace tavi {

class Presenter {
public:
    virtual ~Presenter() = default;

    virtual void Resize(int width, int height) = 0;
    virtual void SetLayout(int layoutCode, int selectedChannel) = 0;
};

}  // namespace tavi
