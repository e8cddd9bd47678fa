/*
 * Lets the user pick a path for one of the eight folder slots, stores it and passes it on.
 * Subscription, dispatch and the registration at start-up all loop over the slot table, so a slot
 * is described in one place. A command code arrives in HandleEvent and is matched to its row;
 * SelectSlotFolder then reads the stored path, runs the chooser, and stores and sends the result.
 * ZcFolderHandlerUnitStartup has to run before the start-up hooks are called, since it adds
 * InstallFolderHandler to them.
 */
#include "filetools/ZcFolderHandler.h"

#include "app/ZcPrefAccess.h"
#include "filetools/ZcFileChoosers.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"

// The position of a row matters: FolderAKey and FolderBKey take indexes 0 and 1 of the keys built
// from this table, so a new first row would give the text search other folders.
const ZcFolderSlot kFolderSlots[kFolderSlotCount] = {
    {ZcFourCC("SFlA"), "FolderA", "Select Folder A...", ZcFourCC("FolA")},
    {ZcFourCC("SFlB"), "FolderB", "Select Folder B...", ZcFourCC("FolB")},
    {ZcFourCC("SFlC"), "FolderC", "Select Folder C...", ZcFourCC("FolC")},
    {ZcFourCC("SFlD"), "FolderD", "Select Folder D...", ZcFourCC("FolD")},
    {ZcFourCC("SFlM"), "FolderM", "Select Folder M...", ZcFourCC("FolM")},
    {ZcFourCC("SFlN"), "FolderN", "Select Folder N...", ZcFourCC("FolN")},
    {ZcFourCC("SFlO"), "FolderO", "Select Folder O...", ZcFourCC("FolO")},
    {ZcFourCC("SFlP"), "FolderP", "Select Folder P...", ZcFourCC("FolP")},
};

const ZcFolderSwitch kFolderSwitches[kFolderSwitchCount] = {
    {"DeleteOrig", false, ZcFourCC("DelO")},
    {"ReplaceOrig", true, ZcFourCC("RepO")},
    {"TestMode", false, ZcFourCC("TesM")},
};

namespace {

constexpr int16_t kFolderHandlerPriority = 5;
constexpr ZcID kCancelMessage = ZcFourCC("Mes1");

ZcPtr<ZcFolderHandler>& Handler() {
  static ZcPtr<ZcFolderHandler> handler;
  return handler;
}

}  // namespace

const ZcString& FolderSetKey(size_t index) {
  // Switch keys follow the slot keys, so index 8 gives "DeleteOrig" and 10 gives "TestMode". The
  // index is not checked and must stay below 11.
  static const ZcString keys[kFolderSlotCount + kFolderSwitchCount] = {
      kFolderSlots[0].key,    kFolderSlots[1].key,    kFolderSlots[2].key,    kFolderSlots[3].key,
      kFolderSlots[4].key,    kFolderSlots[5].key,    kFolderSlots[6].key,    kFolderSlots[7].key,
      kFolderSwitches[0].key, kFolderSwitches[1].key, kFolderSwitches[2].key,
  };
  return keys[index];
}

void ZcFolderHandler::ConnectEvents() {
  for (const ZcFolderSlot& slot : kFolderSlots) ZcEventQue::Get()->AddRecipient(slot.command, this, kFolderHandlerPriority);
}

void ZcFolderHandler::DisconnectEvents() {
  for (const ZcFolderSlot& slot : kFolderSlots) ZcEventQue::Get()->RemoveRecipient(slot.command, this);
}

ZcPtr<ZcEventData> ZcFolderHandler::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/,
                                               ZcPtr<ZcEventData>& /*payload*/, bool query) {
  // A query must not open a dialog, so it leaves before the table is searched.
  if (query) return ZcPtr<ZcEventData>();
  for (const ZcFolderSlot& slot : kFolderSlots) {
    if (slot.command != code) continue;
    SelectSlotFolder(slot);
    break;
  }
  return ZcPtr<ZcEventData>();
}

void ZcFolderHandler::SelectSlotFolder(const ZcFolderSlot& slot) {
  const ZcString key(slot.key);
  ZcString path;
  GetStringPref(path, key, ZcString(), slot.code, false);
  // True means that no folder was chosen: the stored path stays as it was and nothing is sent.
  if (SelectFolder(key, path, ZcString(slot.title))) {
    ShowMessage(LookupMessageText(kCancelMessage, ZcString()), ZcString(), kMessageAlert);
    return;
  }
  // Stored before the send, so that a recipient which reads the preference gets the new path.
  SetStringPref(path, key, ZcString(), slot.code);
  // Subscribers that keep the path take their own reference.
  const ZcPtr<ZcEventData> announcement = ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(path));
  ZcEventQue::Get()->Send(slot.code, this, announcement, false);
}

ZcFolderHandler* ZcFolderHandler::Duplicate() const { return new ZcFolderHandler; }

bool ZcFolderHandler::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcFolderHandler>("ZcFolderHandler");
  return false;
}

bool InstallFolderHandler(bool starting) {
  if (!starting) return false;
  ZcPtr<ZcFolderHandler>& handler = Handler();
  handler.Reset(new ZcFolderHandler);
  handler->ConnectEvents();
  for (const ZcFolderSlot& slot : kFolderSlots) {
    ZcString value;
    // The text read here is dropped; the call is made for the registration alone.
    GetStringPref(value, ZcString(slot.key), ZcString(), slot.code, false);
  }
  for (const ZcFolderSwitch& entry : kFolderSwitches) {
    bool value = entry.defaultValue;
    SyncBoolPref(value, ZcString(entry.key), entry.defaultValue, entry.code);
  }
  return false;
}

void ZcFolderHandlerUnitStartup() {
  AddStartupHook(&InstallFolderHandler);
  AddClassRegistrationHook(&ZcFolderHandler::RegisterClass);
}
