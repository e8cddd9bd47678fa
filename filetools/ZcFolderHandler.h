#pragma once
// The folder set: eight folder paths (slots A, B, C, D, M, N, O, P) and three
// switches ("DeleteOrig", "ReplaceOrig", "TestMode"), each a preference with
// its own event code, and the one ZcFolderHandler, which lets the user choose
// a slot's folder through the slot's command code ('SFlA' ...): it opens the
// folder chooser under the slot's key, and after a choice stores the path
// and announces it on the slot's code; after a cancel it shows the Alert
// 'Mes1'. It answers no query and replies to nothing.
//
// The start-up hook (list 3, after the preferences file is read) creates the
// handler, subscribes it and registers the eleven preferences without
// changing a stored value. The text search reads slots A and B.

#include <cstddef>

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcString.h"

struct ZcFolderSlot {
  ZcID command;       // selects the slot's folder
  const char* key;    // the slot's string preference
  const char* title;  // above the folder chooser's folders
  ZcID code;          // the preference's code, on which a chosen path is sent
};

struct ZcFolderSwitch {
  const char* key;
  bool defaultValue;
  ZcID code;
};

inline constexpr size_t kFolderSlotCount = 8;
inline constexpr size_t kFolderSwitchCount = 3;
// In the order of subscription and registration.
extern const ZcFolderSlot kFolderSlots[kFolderSlotCount];
extern const ZcFolderSwitch kFolderSwitches[kFolderSwitchCount];

// The keys as texts: the eight slots in table order, then the switches.
const ZcString& FolderSetKey(size_t index);
// The text search's two folders.
inline const ZcString& FolderAKey() { return FolderSetKey(0); }
inline const ZcString& FolderBKey() { return FolderSetKey(1); }

class ZcFolderHandler : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  static ZcString StaticClassName() { return ZcString("ZcFolderHandler"); }
  ZcString ClassName() const override { return StaticClassName(); }

  // Subscribes to the eight command codes, in slot order, with priority 5
  // (once per code however often it is called).
  void ConnectEvents() override;
  void DisconnectEvents() override;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // A new handler, subscribed to nothing: there is nothing to copy.
  virtual ZcFolderHandler* Duplicate() const;

  // Hook of list 2: with true adds "ZcFolderHandler" to the class registry;
  // never vetoes.
  static bool RegisterClass(bool starting);

 private:
  void SelectSlotFolder(const ZcFolderSlot& slot);
};

// Hook of list 3: with true replaces the handler by a new, connected one and
// registers the folder set's preferences; never vetoes.
bool InstallFolderHandler(bool starting);

// The folder set's start-up step: its start-up and class-registration hooks.
void ZcFolderHandlerUnitStartup();
