/*
 * Serves the Program Update window and the choice of the log folder by turning event codes into
 * preference changes and further events. HandleEvent answers the version query itself and hands
 * the longer tasks to member functions, which report their results through Announce. The chosen
 * folders live in the preferences, not in the component, so a handler reads them afresh or takes
 * the folder from the payload. Install makes the single component and connects it, as a start-up
 * hook that ZcProgramUpdateUnitStartup adds.
 */
#include "filetools/ZcProgramUpdate.h"

#include "app/ZcMessageLog.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcShellLinks.h"
#include "filetools/ZcFileChoosers.h"
#include "filetools/ZcUpdateRun.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"

namespace {

constexpr int16_t kUpdatePriority = 5;

// In subscription order.
constexpr ZcID kUpdateCodes[] = {
    kUpdateShowCode,         kUpdateWindowCode, kUpdateOkCode,       kUpdateFolderCode,
    kUpdateChooseFolderCode, kUpdateRunCode,    kUpdateVersionCode,  kLogChooseFolderCode,
};

ZcPtr<ZcProgramUpdate>& Component() {
  static ZcPtr<ZcProgramUpdate> component;
  return component;
}

// Takes over the one reference of `created`, so pass a freshly made object and do not use it
// afterwards.
void Announce(ZcID code, ZcEventRecipient* sender, ZcEventData* created) {
  // Recipients that keep the payload take their own reference.
  ZcEventQue::Get()->Send(code, sender, ZcPtr<ZcEventData>::Adopt(created), false);
}

}  // namespace

void ZcProgramUpdate::ConnectEvents() {
  for (ZcID code : kUpdateCodes) ZcEventQue::Get()->AddRecipient(code, this, kUpdatePriority);
}

void ZcProgramUpdate::DisconnectEvents() {
  for (ZcID code : kUpdateCodes) ZcEventQue::Get()->RemoveRecipient(code, this);
}

ZcPtr<ZcEventData> ZcProgramUpdate::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/,
                                               ZcPtr<ZcEventData>& payload, bool query) {
  if (query) {
    // Without `query` the same code is this component's own announcement to the label; it falls to
    // the default case below, so sending it starts no loop.
    if (code == kUpdateVersionCode) return ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(UpdateVersionText()));
    return ZcPtr<ZcEventData>();
  }
  switch (code) {
    case kUpdateShowCode:
      // The label tells of the update folder as it is when the window shows,
      // not as it was when the window was made: the file may have come or
      // changed meanwhile.
      ShowVersionText(UpdateVersionText());
      Announce(kUpdateWindowCode, nullptr, new ZcBoolPairEventData(true, true));
      break;
    case kUpdateFolderCode:
      // A folder typed into the box. Taken from the payload: the preference
      // may hear it after this component.
      if (const auto* folder = ZcEventCast<ZcStringEventData>(payload)) {
        // Reached only with a text payload; with another type the label keeps what it shows.
        ShowVersionText(UpdateVersionText(folder->text));
      }
      break;
    case kUpdateOkCode:
      Announce(kUpdateWindowCode, this, new ZcBoolEventData(false));
      break;
    case kUpdateChooseFolderCode:
      ChooseUpdateFolder();
      break;
    case kUpdateRunCode:
      RunUpdate();
      break;
    case kLogChooseFolderCode:
      ChooseLogFolder();
      break;
    default:
      break;
  }
  return ZcPtr<ZcEventData>();
}

void ZcProgramUpdate::ChooseUpdateFolder() {
  const ZcString key("UpdateFolder");
  ZcString folder;
  GetStringPref(folder, key, ZcString(), kUpdateFolderCode, false);
  // False means that no folder was picked, the reverse of SelectFolder in ChooseLogFolder, where
  // true means it.
  if (!GetFileDialogLink().BrowseForFolder(ZcString("Set Update Folder"), folder)) return;
  // Stored first, so that a recipient of the announcement which reads the preference finds the new
  // folder.
  SetStringPref(folder, key, ZcString(), kUpdateFolderCode);
  Announce(kUpdateFolderCode, this, new ZcStringEventData(folder));
  ShowVersionText(UpdateVersionText(folder));
}

void ZcProgramUpdate::ShowVersionText(const ZcString& text) {
  Announce(kUpdateVersionCode, this, new ZcStringEventData(text));
}

void ZcProgramUpdate::ChooseLogFolder() {
  ZcString folder;
  GetStringPref(folder, LogFolderPrefKey(), ZcString(), kLogFolderCode, false);
  // True means cancelled: the log gets a message, and the stored folder stays without an
  // announcement.
  if (SelectFolder(LogFolderPrefKey(), folder, ZcString("Select log folder..."))) {
    ZcLogMessage(ZcString("Folder cancelled"), true, true);
    return;
  }
  SetStringPrefValue(folder, LogFolderPrefKey());
  Announce(kLogFolderCode, nullptr, new ZcStringEventData(folder));
}

bool ZcProgramUpdate::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcProgramUpdate>(kClassName);
  return false;
}

bool ZcProgramUpdate::Install(bool starting) {
  if (!starting) return false;
  ZcPtr<ZcProgramUpdate>& component = Component();
  component.Reset(Create());
  // A new component listens to nothing, so without this call none of the codes would reach it.
  component->ConnectEvents();
  ShowUpdateNote();
  return false;
}

void ZcProgramUpdateUnitStartup() {
  AddStartupHook(&ZcProgramUpdate::Install);
  AddClassRegistrationHook(&ZcProgramUpdate::RegisterClass);
}
