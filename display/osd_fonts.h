#pragma once
// The fonts of the on-screen texts, by pixel size: a plain sans face, small for the
// date, time and voltage, large and bold for the caption, bold for the status texts.

#include <QFont>

namespace tavi {

class OsdFonts {
public:
    static QFont Small();   // 10 px
    static QFont Large();   // 18 px, bold
    static QFont Status();  // 15 px, bold
};

}  // namespace tavi
