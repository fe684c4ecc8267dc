#include "resources/skin_resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitSkinResourceTable() { Q_INIT_RESOURCE(skin); }

namespace tavi {

void InitSkinResources() {
    static const bool done = (InitSkinResourceTable(), true);
    (void)done;
}

}  // namespace tavi
