#include "platform/user/Clipboard.h"

#include <cstring>
#include <map>

#include "platform/backend/Backend.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/Utf8.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinClipboard.h"

namespace {

struct ClipboardState {
  bool open = false;
  bool changed = false;
  std::map<UINT, HANDLE> blocks;  // format to the global memory block it owns
};

// Never destroyed, so blocks the clipboard still owns at exit stay reachable.
ClipboardState& State() {
  static auto* state = new ClipboardState();
  return *state;
}

// What the clipboard holds may be a decrypted line, a salt or a digest that
// is a file's key: a block it lets go, and each copy of its text made for a
// call, is cleared before its memory goes.
void FreeBlock(HANDLE block) {
  if (void* bytes = GlobalLock(block)) {
    ZkSecureZero(bytes, GlobalSize(block));
    GlobalUnlock(block);
  }
  GlobalFree(block);
}

void FreeAll(ClipboardState& state) {
  for (auto& entry : state.blocks) FreeBlock(entry.second);
  state.blocks.clear();
}

// The text of a CF_TEXT block up to its NUL, never reading past the block.
bool TextOfBlock(HANDLE block, std::string& text) {
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return false;
  const size_t size = GlobalSize(block);
  const void* nul = std::memchr(bytes, '\0', size);
  text.assign(bytes, nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size);
  GlobalUnlock(block);
  return true;
}

HANDLE BlockOf(const ClipboardState& state, UINT format) {
  const auto it = state.blocks.find(format);
  return it == state.blocks.end() ? nullptr : it->second;
}

// Whether the desktop's text is the program's own copy as the desktop was
// given it (in its form: UTF-8, LF line ends).
bool IsOwnCopy(HANDLE own, const std::string& desktop) {
  ZkCleared<std::string> text, offered;
  if (!TextOfBlock(own, text.Get())) return false;
  ZkDesktopText(text.Get(), offered.Get());
  return offered.Get() == desktop;
}

// Text another program put on the desktop's clipboard becomes the CF_TEXT
// block, unless the program changed the clipboard itself since opening it.
// The program's own copy stays as it made it (a CR LF note's lines, the
// bytes of a file's name), though the desktop holds its desktop form.
void TakeDesktopText(ClipboardState& state) {
  ZkCleared<std::string> desktop;
  if (!state.open || state.changed || !ZbCurrent().DesktopClipboardText(desktop.Get())) return;
  const HANDLE current = BlockOf(state, CF_TEXT);
  if (current && IsOwnCopy(current, desktop.Get())) return;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, desktop.Get().size() + 1);
  char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (bytes == nullptr) {
    if (block) GlobalFree(block);
    return;
  }
  std::memcpy(bytes, desktop.Get().c_str(), desktop.Get().size() + 1);
  GlobalUnlock(block);
  if (current) FreeBlock(current);
  state.blocks[CF_TEXT] = block;
}

}  // namespace

BOOL OpenClipboard(HWND /*owner*/) {
  ClipboardState& state = State();
  if (state.open) return FALSE;
  state.open = true;
  state.changed = false;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& state = State();
  if (!state.open) return FALSE;
  state.open = false;
  if (state.changed) {
    ZkCleared<std::string> copy;
    const bool hasText = ZuClipboardText(copy.Get());
    ZbCurrent().ClipboardChanged(hasText ? &copy.Get() : nullptr);
  }
  state.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& state = State();
  if (!state.open) return FALSE;
  FreeAll(state);
  state.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& state = State();
  if (!state.open || !data) return nullptr;
  HANDLE& slot = state.blocks[format];
  if (slot && slot != data) FreeBlock(slot);
  slot = data;
  state.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& state = State();
  if (format == CF_TEXT) TakeDesktopText(state);
  return BlockOf(state, format);
}

BOOL IsClipboardFormatAvailable(UINT format) { return GetClipboardData(format) ? TRUE : FALSE; }

bool ZuClipboardText(std::string& text) {
  text.clear();
  const HANDLE block = BlockOf(State(), CF_TEXT);
  return block && TextOfBlock(block, text);
}

bool ZuPrimarySelectionText(std::string& text) {
  text.clear();
  return ZbCurrent().DesktopPrimaryText(text);
}

void ZuResetClipboard() {
  ClipboardState& state = State();
  FreeAll(state);
  state.open = false;
  state.changed = false;
}
