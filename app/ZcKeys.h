#pragma once
// ZcKeys: the key list, which turns key presses and releases into event
// codes; and the process-wide list that every window hands its key-down
// and key-up messages to.
//
// For each key message the list works out the key's name (the system's
// name, with the side-specific modifier names made plain and the media keys
// given fixed names) and the key's code (the character it types, else its
// virtual-key code). A press is first offered under 'KEYS' as a
// ZcKeyEventData; unless a subscriber claims it, every binding whose key
// and exact modifier set match and that fires on the press sends its code
// with 1; a release sends 0 through the bindings marked for it. A matching
// binding claims its key even when it is disabled; a key nothing claims
// goes back to the window's default processing.
//
// The bindings come from the layout: the main window's Keys field
// (ZcSerialKeysList) is itself a ZcKeys, which the main window installs as
// the process-wide list once it has been read.

#include <cstdint>
#include <vector>

#include "app/ZcKeyBinding.h"
#include "app/ZcPreferenceObj.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcSerialObjects.h"

using ZcKeyBindingList = std::vector<ZcPtr<ZcKeyBinding>>;

class ZcKeys : public ZcPreferenceObj, public ZcKeyBindingList {
 public:
  // The code under which a key press is offered before the bindings.
  static constexpr ZcID kKeyEvent = ZcFourCC("KEYS");
  // Key names are read into a buffer of this size (so 19 characters at most).
  static constexpr int kNameBufferSize = 20;

  ZcKeys() = default;
  // A list being destroyed while it is the process-wide one leaves that
  // place empty (a main window takes its list along when it goes).
  ~ZcKeys() override;

  ZcString ClassName() const override { return ZcString("ZcKeys"); }

  // A new list (count 1, the caller adopts it) with this one's preference
  // part, sharing its bindings.
  ZcKeys* Duplicate() const override;
  // The release of a key: the bindings marked for the release send 0. The
  // code is not used. True when some binding claimed the key.
  virtual bool KeyUp(uint32_t code, const ZcString& name);
  // The press of a key: offered as 'KEYS', then the bindings send 1. True
  // when a 'KEYS' subscriber or a binding claimed the key.
  virtual bool KeyDown(uint32_t code, const ZcString& name);
  // The binding at `index` (no new reference), or null outside the list.
  virtual ZcKeyBinding* GetBinding(int32_t index) const;
  virtual int32_t GetCount() const;
  // The entry of the window procedures: the message's virtual-key code and
  // key data (scan code in bits 16-23, extended flag in bit 24). True when
  // the key was claimed and default processing is to be skipped.
  virtual bool HandleKeyMessage(uint32_t virtualKey, uint32_t keyData, bool isKeyUp);
  // The entry of the host frame's key handlers, whose flags are the high
  // half of the key data; the repeat count is not used.
  bool HandleFrameKey(uint32_t virtualKey, uint32_t repeatCount, uint32_t flags, bool isKeyUp);
  // The entry of the text controls, which keep their keys to themselves
  // except a shortcut: a key held with Ctrl or Alt, Esc or a function key.
  // Such a key goes to the bindings alone, never to 'KEYS' (what is typed
  // into a text box may be a password). True when a binding claimed it;
  // every other key is left to the control.
  bool HandleShortcutKey(uint32_t virtualKey, uint32_t keyData, bool isKeyUp);

  // The key's name and code as the list uses them.
  static uint32_t TranslateKey(uint32_t virtualKey, uint32_t keyData, ZcString& name);
  // "Left Alt" and "Right Alt" become "Alt", and so on for Ctrl and Shift;
  // every other name stays.
  static ZcString PlainModifierName(const ZcString& systemName);
  // The fixed name of a media key that types nothing, or null.
  static const char* MediaKeyName(uint32_t virtualKey);

  // Hook of list 2: registers "ZcKeys".
  static bool RegisterClass(bool starting);

 private:
  // Sends the code of every matching binding; true when one matched.
  bool SendBindings(const ZcString& name, bool release);
};

// The stored form of a list of bindings (the main window's Keys): a serial
// field that is itself a key list. Reading appends the ZcKeyBinding objects
// of the braced block in file order and drops every other object.
class ZcSerialKeysList : public ZcSerialObjects<ZcKeys, ZcKeyBinding> {
 public:
  explicit ZcSerialKeysList(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialObjects<ZcKeys, ZcKeyBinding>(name, owner) {}
  ZcString ClassName() const override { return ZcString("ZcSerialKeysList"); }
};

// The process-wide key list, created empty on first use; never null after.
ZcKeys* GetKeys();
// Makes `keys` the process-wide list: it gains a reference and the previous
// list is released. The list lives at least as long as that reference; a
// list that is a member of its owner is taken out again when it goes.
void InstallKeys(ZcKeys* keys);

// The key module's start-up step: appends the registration hooks of
// ZcKeys and ZcKeyBinding to hook list 2.
void ZcKeysUnitStartup();
