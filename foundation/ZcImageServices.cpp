/*
 * Gives callers the installed image services, or one shared default object while none is
 * installed. The installed pointer is not owned here, so its object must outlive its installation.
 */
#include "foundation/ZcImageServices.h"

namespace {

ZcImageServices* g_installedImageServices = nullptr;

}  // namespace

ZcImageServices& GetImageServices() {
  static ZcDefaultImageServices defaults;
  return g_installedImageServices ? *g_installedImageServices : static_cast<ZcImageServices&>(defaults);
}

ZcImageServices* InstallImageServices(ZcImageServices* services) {
  ZcImageServices* previous = g_installedImageServices;
  g_installedImageServices = services;
  return previous;
}

const ZcString& ImageClassName() {
  static const ZcString name("ZcImage");
  return name;
}
