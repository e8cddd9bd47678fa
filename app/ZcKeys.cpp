#include "app/ZcKeys.h"

#include "app/ZcKeyState.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"

namespace {

// Constant-initialised, so it is valid before any initialiser runs and after
// every destructor; a list compares itself with it as it goes.
ZcKeys* g_Keys = nullptr;

// Releases the process-wide list at exit, with the other module globals.
struct KeysRelease {
  ~KeysRelease() {
    ZcKeys* keys = g_Keys;
    g_Keys = nullptr;
    if (keys) keys->Release();
  }
};

void RegisterKeysRelease() { static KeysRelease release; }

struct NamePair {
  const char* systemName;
  const char* plainName;
};
constexpr NamePair kPlainModifierNames[] = {
    {"Left Alt", "Alt"},     {"Right Alt", "Alt"},     {"Left Ctrl", "Ctrl"},
    {"Right Ctrl", "Ctrl"},  {"Left Shift", "Shift"},  {"Right Shift", "Shift"},
};

struct MediaKey {
  uint32_t virtualKey;
  const char* name;
};
// 0xB4 (the mail key) keeps the system's name.
constexpr MediaKey kMediaKeys[] = {
    {VK_MEDIA_NEXT_TRACK, "Skip"}, {VK_MEDIA_PREV_TRACK, "Rewind"}, {VK_MEDIA_STOP, "Stop"},
    {VK_MEDIA_PLAY_PAUSE, "Play"}, {VK_LAUNCH_MEDIA_SELECT, "Eject"},
};

void SendCode(ZcID code, ZcEventRecipient* sender, const ZcPtr<ZcEventData>& payload) {
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(code, sender, payload, false);
}

}  // namespace

ZcKeys::~ZcKeys() {
  if (g_Keys == this) g_Keys = nullptr;
}

ZcKeys* ZcKeys::Duplicate() const {
  auto* copy = new ZcKeys();
  copy->CopyFrom(*this);
  static_cast<ZcKeyBindingList&>(*copy) = *this;
  return copy;
}

ZcKeyBinding* ZcKeys::GetBinding(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return (*this)[static_cast<size_t>(index)].Get();
}

int32_t ZcKeys::GetCount() const { return static_cast<int32_t>(size()); }

ZcString ZcKeys::PlainModifierName(const ZcString& systemName) {
  for (const NamePair& pair : kPlainModifierNames) {
    if (systemName.EqualsText(pair.systemName)) return ZcString(pair.plainName);
  }
  return systemName;
}

const char* ZcKeys::MediaKeyName(uint32_t virtualKey) {
  for (const MediaKey& key : kMediaKeys) {
    if (key.virtualKey == virtualKey) return key.name;
  }
  return nullptr;
}

uint32_t ZcKeys::TranslateKey(uint32_t virtualKey, uint32_t keyData, ZcString& name) {
  char buffer[kNameBufferSize] = {};
  GetKeyNameTextA(static_cast<LONG>(keyData), buffer, kNameBufferSize);
  name = PlainModifierName(ZcString(buffer));

  BYTE state[256] = {};
  GetKeyboardState(state);
  WORD typed[2] = {0, 0};
  if (ToAscii(virtualKey & 0xFFFF, 0, state, typed, 0) != 0) return typed[0] & 0xFF;
  if (const char* media = MediaKeyName(virtualKey)) name = ZcString(media);
  return virtualKey;
}

bool ZcKeys::HandleKeyMessage(uint32_t virtualKey, uint32_t keyData, bool isKeyUp) {
  ZcString name;
  const uint32_t code = TranslateKey(virtualKey, keyData, name);
  return isKeyUp ? KeyUp(code, name) : KeyDown(code, name);
}

bool ZcKeys::HandleFrameKey(uint32_t virtualKey, uint32_t /*repeatCount*/, uint32_t flags, bool isKeyUp) {
  const uint32_t keyData = ((flags & 0x100) + (flags & 0xFF)) << 16;
  return HandleKeyMessage(virtualKey, keyData, isKeyUp);
}

bool ZcKeys::HandleShortcutKey(uint32_t virtualKey, uint32_t keyData, bool isKeyUp) {
  const bool function = virtualKey >= VK_F1 && virtualKey <= VK_F12;
  if (!IsControlDown() && !IsAltDown() && virtualKey != VK_ESCAPE && !function) return false;
  const ZcPtr<ZcKeys> hold(this);
  ZcString name;
  TranslateKey(virtualKey, keyData, name);
  return SendBindings(name, isKeyUp);
}

bool ZcKeys::KeyDown(uint32_t code, const ZcString& name) {
  // Subscribers may replace the process-wide list while this one runs.
  const ZcPtr<ZcKeys> hold(this);
  ZcString text = name;
  if (text.Length() == 1 && IsShiftDown() == IsCapsLockOn()) text.MakeLower();
  const ZcPtr<ZcKeyEventData> offer = ZcMake<ZcKeyEventData>(static_cast<uint16_t>(code & 0xFFFF), text,
                                                             IsControlDown(), IsAltDown(), IsShiftDown());
  SendCode(kKeyEvent, this, offer);
  if (offer->handled) return true;
  return SendBindings(name, false);
}

bool ZcKeys::KeyUp(uint32_t /*code*/, const ZcString& name) {
  const ZcPtr<ZcKeys> hold(this);
  return SendBindings(name, true);
}

bool ZcKeys::SendBindings(const ZcString& name, bool release) {
  bool claimed = false;
  const int32_t count = GetCount();
  for (int32_t index = 0; index < count; ++index) {
    // Held for the send: a subscriber may drop it from the list meanwhile.
    const ZcPtr<ZcKeyBinding> binding(GetBinding(index));
    if (!binding || !binding->Matches(name, release)) continue;
    if (binding->IsEnabled()) {
      SendCode(binding->GetEventCode(), this, ZcMake<ZcInt32EventData>(release ? 0 : 1));
    }
    claimed = true;
  }
  return claimed;
}

bool ZcKeys::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcKeys>("ZcKeys");
  return false;
}

ZcKeys* GetKeys() {
  RegisterKeysRelease();
  if (!g_Keys) g_Keys = new ZcKeys();
  return g_Keys;
}

void InstallKeys(ZcKeys* keys) {
  RegisterKeysRelease();
  if (keys) keys->AddRef();
  ZcKeys* previous = g_Keys;
  g_Keys = keys;
  if (previous) previous->Release();
}

void ZcKeysUnitStartup() {
  AddClassRegistrationHook(&ZcKeys::RegisterClass);
  AddClassRegistrationHook(&ZcKeyBinding::RegisterClass);
}
