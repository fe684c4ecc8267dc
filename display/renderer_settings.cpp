/*
 * Builds the renderer choice from two sources in a fixed order: the stored setting first, then the
 * environment variable. Both go through Apply, so the later valid request replaces the earlier
 * one.
 */
#include "display/renderer_settings.h"

#include <QSettings>
#include <QtGlobal>

namespace tavi {

namespace {

const QString kSettingsKey = QStringLiteral("TaviPlayer");
const QString kBitmap = QStringLiteral("bitmap");
const QString kOpenGl = QStringLiteral("opengl");
const QString kNone = QStringLiteral("none");

// Applies one request; an unknown or empty value leaves the choice as it was.
void Apply(RendererSettings& s, const QString& value, const QString& by) {
    const QString wanted = value.trimmed().toLower();
    if (wanted != kBitmap && wanted != kOpenGl && wanted != kNone) return;
    // All three flags are rewritten together, so at most one is true. A stored "opengl" followed
    // by "bitmap" from the environment leaves only forceBitmap set, and forcedBy names the
    // environment.
    s.forceBitmap = wanted == kBitmap;
    s.forceOpenGl = wanted == kOpenGl;
    s.noVideo = wanted == kNone;
    s.forcedBy = by;
}

}  // namespace

RendererSettings RendererSettings::Read() {
    RendererSettings s;
    const QSettings store(kSettingsKey, kSettingsKey);
    s.overlayOption = store.value(QStringLiteral("Options/Overlay"), 0).toInt();
    s.stretchPictures = store.value(QStringLiteral("Options/StretchPictures"), 0).toInt() != 0;
    Apply(s, store.value(QStringLiteral("Options/Renderer")).toString(),
          QStringLiteral("the setting Options/Renderer"));
    const QString environment = qEnvironmentVariable("TAVI_RENDERER");
    Apply(s, environment, QStringLiteral("TAVI_RENDERER=") + environment.trimmed().toLower());
    return s;
}

}  // namespace tavi
