#include "crypt/tool/ZcVaultrixModule.h"

#include <new>

#include "app/ZcShellLinks.h"
#include "foundation/ZcHookList.h"

namespace {

// What the shell asks of the tool, answered by the singleton while it lives.
class VaultrixShellLink : public ZcEncryptionToolLink {
 public:
  bool RefusesQuit() override { return VaultrixStartStopHook(false); }
  bool EditorHoldsProtectedText() override {
    ZcVaultrix* tool = VaultrixSingleton().Get();
    return tool != nullptr && tool->EditorHoldsProtectedText();
  }
  void DropUnsavedText() override {
    if (ZcVaultrix* tool = VaultrixSingleton().Get()) tool->DropUnsavedText();
  }
};

VaultrixShellLink& ShellLink() {
  static VaultrixShellLink link;
  return link;
}

}  // namespace

ZcPtr<ZcVaultrix>& VaultrixSingleton() {
  static ZcPtr<ZcVaultrix> singleton;
  return singleton;
}

ZcStreamable* CreateVaultrix() { return new (std::nothrow) ZcVaultrix(); }

bool VaultrixInstall(bool starting) {
  ZcPtr<ZcVaultrix>& singleton = VaultrixSingleton();
  if (!starting) {
    singleton.Reset();
    if (&GetEncryptionToolLink() == &ShellLink()) InstallEncryptionToolLink(nullptr);
    return false;
  }
  // Without memory the program runs on without the tool: its codes go
  // unanswered and the shell's defaults stand.
  ZcVaultrix* tool = new (std::nothrow) ZcVaultrix();
  singleton.Reset(tool);
  if (tool == nullptr) return false;
  tool->Subscribe();
  InstallEncryptionToolLink(&ShellLink());
  return false;
}

bool RegisterVaultrixClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcVaultrix"), &CreateVaultrix);
  return false;
}

bool VaultrixStartStopHook(bool starting) {
  // Held for the call: the question pumps messages, and what runs there may
  // release the singleton.
  ZcPtr<ZcVaultrix> tool = VaultrixSingleton();
  if (!tool) return false;
  if (starting) {
    tool->StartUp();
    return false;
  }
  return tool->QuitStep();
}

void ZcVaultrixUnitStartup() {
  AddInstallHook(&VaultrixInstall);
  AddStartupHook(&ZcVaultrix::RegisterPrefs);
  AddLateStartupHook(&VaultrixStartStopHook);
  AddClassRegistrationHook(&RegisterVaultrixClass);
}
