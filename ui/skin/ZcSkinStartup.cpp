/*
 * Queues the skin classes for registration and connects the skin to the shell, one step after the
 * other.
 */
#include "ui/skin/ZcSkinStartup.h"

#include "app/ZcShellLinks.h"
#include "ui/skin/ZcSkinInterfaceLink.h"
#include "ui/skin/ZcUIMap.h"
#include "ui/skin/ZcUiComposite.h"
#include "ui/skin/ZcUiElement.h"
#include "ui/skin/ZcUiTiles.h"

namespace {

constexpr ZcHook kSkinRegistrationHooks[] = {
    &ZcUiElement::RegisterClass,
    &ZcUiComposite::RegisterClass,
    &ZcUIMap::RegisterClass,
    &ZcUiTiles::RegisterClass,
};

}  // namespace

void AddSkinRegistrationHooks(ZcHookList& list) {
  for (ZcHook hook : kSkinRegistrationHooks) list.Add(hook);
}

void ZcSkinUnitStartup() {
  AddSkinRegistrationHooks(ZcHookLists::Global().classRegistration);
  // Static because the shell is given its bare address, which has to stay valid after this
  // function returns.
  static ZcSkinInterfaceLink link;
  InstallInterfaceLink(&link);
}
