#pragma once
// The colours of the player's skin. Every picture of the window is drawn from these,
// so the set stays one product: graphite surfaces with a single azure accent.

#include <QColor>
#include <QImage>

namespace tavi::art {

inline const QColor kAccent{0x35, 0xa7, 0xff};
inline const QColor kAccentBright{0x6c, 0xc4, 0xff};
inline const QColor kAccentDeep{0x15, 0x6f, 0xc4};

inline const QColor kInk{0xdc, 0xe2, 0xea};       // glyphs on raised keys
inline const QColor kInkMuted{0xa9, 0xb2, 0xbd};  // glyphs of the window controls
inline const QColor kShadow{0, 0, 0, 130};

inline const QColor kKeyTop{0x3c, 0x42, 0x4c};
inline const QColor kKeyBottom{0x26, 0x2a, 0x31};
inline const QColor kKeySunkTop{0x10, 0x12, 0x16};
inline const QColor kKeySunkBottom{0x1b, 0x1f, 0x25};
inline const QColor kKeyEdge{0x0d, 0x0f, 0x12};

inline const QColor kTitleTop{0x2c, 0x31, 0x39};
inline const QColor kTitleBottom{0x1c, 0x1f, 0x24};
inline const QColor kToolTop{0x20, 0x24, 0x2a};
inline const QColor kToolBottom{0x17, 0x1a, 0x1e};
inline const QColor kPanelTop{0x15, 0x18, 0x1c};
inline const QColor kPanelBottom{0x0f, 0x11, 0x14};
inline const QColor kWell{0x0b, 0x0d, 0x0f};
inline const QColor kRule{0x08, 0x09, 0x0b};
inline const QColor kHairline{0x33, 0x39, 0x42};

inline const QColor kCloseTop{0xb0, 0x36, 0x3f};
inline const QColor kCloseBottom{0x84, 0x22, 0x2a};

// A transparent canvas for one picture.
inline QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

inline QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

}  // namespace tavi::art
