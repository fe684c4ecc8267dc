#pragma once
// The six picture boxes of the capture dialog: boxes 1 and 2 large (320 x 240) on top,
// boxes 3 to 6 small (160 x 120) below. A widget of its own so that the dialog's group
// frame, drawn beneath it, never tints the pictures.

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <array>

#include "store/store_format.h"

namespace tavi {

class CSnapshotBoxes : public QWidget {
    Q_OBJECT
public:
    // Where the boxes start in the dialog.
    static constexpr QPoint kOrigin{10, 20};

    explicit CSnapshotBoxes(QWidget* parent);

    // Box of channel 0..5 in dialog coordinates.
    static QRect BoxRect(int channel);
    // What box `channel` shows: the picture scaled to the box, or "No Image" on black
    // for a null image.
    void SetPicture(int channel, const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QPixmap, kPlayerChannels> boxes_;
};

}  // namespace tavi
