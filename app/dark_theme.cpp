/*
 * Sets the Fusion style and one dark palette on the application object, so that standard widgets
 * take their colours from a single place. The palette is completed first and then set in one call.
 */
#include "app/dark_theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace tavi {

void ApplyDarkTheme(QApplication& application) {
    // Fusion draws from the palette on each platform, where a native style may ignore parts of it.
    // The application takes ownership of the style.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QColor window(0x22, 0x26, 0x2c);
    const QColor base(0x16, 0x19, 0x1d);
    const QColor text(0xdc, 0xe2, 0xea);
    const QColor accent(0x35, 0xa7, 0xff);
    QPalette p;
    // Without a colour group, setColor writes the active, inactive and disabled groups alike.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(0x2e, 0x33, 0x3b));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2e, 0x33, 0x3b));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Mid, QColor(0x44, 0x4b, 0x55));
    // These three must follow the general calls above, which would otherwise overwrite the
    // disabled colours with the normal ones.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6b, 0x73, 0x7e));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6b, 0x73, 0x7e));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6b, 0x73, 0x7e));
    application.setPalette(p);
}

}  // namespace tavi
