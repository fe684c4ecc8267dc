/*
 * Reads the renderer choices from the settings store and then the environment into one value, with
 * defaults for whatever is absent.
 */
#include "video/renderer_settings.h"

#include <QSettings>
#include <QtGlobal>

namespace tavi {

namespace {

const QString kSettingsKey = QStringLiteral("TaviPlayer");
const QString kBitmap = QStringLiteral("bitmap");

}  // namespace

RendererSettings RendererSettings::Read() {
    RendererSettings s;
    const QSettings store(kSettingsKey, kSettingsKey);
    s.overlayOption = store.value(QStringLiteral("Options/Overlay"), 0).toInt();
    if (store.value(QStringLiteral("Options/Renderer")).toString().trimmed().toLower() == kBitmap) {
        s.forceBitmap = true;
        s.forcedBy = QStringLiteral("the setting Options/Renderer");
    }
    // Coming second, the environment replaces the reason in forcedBy when both ask for the bitmap
    // path; any other value leaves the setting's choice in force.
    if (qEnvironmentVariable("TAVI_RENDERER").trimmed().toLower() == kBitmap) {
        s.forceBitmap = true;
        s.forcedBy = QStringLiteral("TAVI_RENDERER=bitmap");
    }
    return s;
}

}  // namespace tavi
