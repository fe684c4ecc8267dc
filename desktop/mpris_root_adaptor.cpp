/*
 * Forwards raise and quit requests from the bus straight to the target that the service holds.
 */
#include "desktop/mpris_root_adaptor.h"

#include "desktop/mpris_service.h"

namespace tavi {

CMprisRootAdaptor::CMprisRootAdaptor(CMprisService* service)
    : QDBusAbstractAdaptor(service), service_(*service) {}

void CMprisRootAdaptor::Raise() { service_.Target().Raise(); }

void CMprisRootAdaptor::Quit() { service_.Target().Quit(); }

}  // namespace tavi
