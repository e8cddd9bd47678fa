#include "foundation/ZcImageServices.h"

namespace {

ZcImageServices* g_installed = nullptr;

}  // namespace

ZcImageServices& GetImageServices() {
  static ZcDefaultImageServices defaults;
  return g_installed ? *g_installed : static_cast<ZcImageServices&>(defaults);
}

ZcImageServices* InstallImageServices(ZcImageServices* services) {
  ZcImageServices* previous = g_installed;
  g_installed = services;
  return previous;
}

const ZcString& ImageClassName() {
  static const ZcString name("ZcImage");
  return name;
}
