/*
 * Turns test calls into input for the window layer, with points converted from client to screen
 * coordinates, and lets RunUntilIdle dispatch the messages that result. Advance alternates
 * RunUntilIdle with jumps of the backend's virtual clock. A dialog is answered from inside its own
 * modal loop, by a task that posts itself again until one is open and shares its record with the
 * driver through m_Dialogs. The backend is one shared instance that the constructor resets, so a
 * second driver would wipe the state of a first still in use.
 */
#include "platform/testing/HeadlessDriver.h"

#include "platform/backend/Backend.h"
#include "platform/user/Session.h"

namespace {

// The key and the Shift state that type an ASCII character on a US keyboard.
bool KeyForCharacter(char c, UINT& vk, bool& shift) {
  static const char kShiftedDigits[] = ")!@#$%^&*(";
  struct Punct {
    char plain, shifted;
    UINT vk;
  };
  static const Punct kPunct[] = {{';', ':', VK_OEM_1},  {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA},
                                 {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                                 {'`', '~', VK_OEM_3},  {'[', '{', VK_OEM_4},      {'\\', '|', VK_OEM_5},
                                 {']', '}', VK_OEM_6},  {'\'', '"', VK_OEM_7}};
  shift = false;
  if (c >= 'a' && c <= 'z') {
    // Virtual-key codes of letters are the upper-case ASCII codes, so 'a' and 'A' give the same vk
    // and differ only in shift.
    vk = static_cast<UINT>(c - 'a' + 'A');
    return true;
  }
  if (c >= 'A' && c <= 'Z') {
    vk = static_cast<UINT>(c);
    shift = true;
    return true;
  }
  if (c >= '0' && c <= '9') {
    vk = static_cast<UINT>(c);
    return true;
  }
  // The index is the digit's key: '%' stands at index 5, so it gives '5' with Shift. Stopping at
  // 10 keeps a NUL character from matching the string's terminator.
  for (int i = 0; i < 10; ++i) {
    if (kShiftedDigits[i] == c) {
      vk = static_cast<UINT>('0' + i);
      shift = true;
      return true;
    }
  }
  for (const Punct& p : kPunct) {
    if (p.plain == c || p.shifted == c) {
      vk = p.vk;
      shift = p.shifted == c;
      return true;
    }
  }
  switch (c) {
    case ' ': vk = VK_SPACE; return true;
    // Both line-end characters press Enter, so a "\r\n" in typed text presses it twice.
    case '\n':
    case '\r': vk = VK_RETURN; return true;
    case '\t': vk = VK_TAB; return true;
    case '\b': vk = VK_BACK; return true;
    default: return false;
  }
}

// The open dialog of the class library the user would see: the topmost
// visible, enabled window of the dialog class; null when none is open.
HWND OpenDialog() {
  for (HWND top : ZuTopLevelWindows()) {
    char name[16] = {};
    GetClassNameA(top, name, sizeof name);
    // A dialog that has a modal one open above it is disabled, so the enabled test picks the one
    // that can take input.
    if (std::string(name) == "#32770" && IsWindowVisible(top) && IsWindowEnabled(top)) return top;
  }
  return nullptr;
}

std::string TextOf(HWND hwnd) {
  char text[512] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

}  // namespace

// The run-time classes are noted before anything of the session runs, so that the destructor can
// put back exactly this list.
ZhDriver::ZhDriver() : m_RuntimeClasses(AfxRegisteredRuntimeClasses()) {
  ZbInstall(nullptr);
  Backend().Reset();
  ZuResetSession();
}

ZhDriver::~ZhDriver() {
  ZuResetSession();
  AfxRestoreRuntimeClasses(m_RuntimeClasses);
}

void ZhDriver::AnswerNextDialog(int id) {
  ++m_Dialogs->pending;
  AnswerWhenOpen(m_Dialogs, id, 10000);
}

// Runs from the display's pump, inside the dialog's modal loop; until the
// dialog opens it looks again at the next pump.
void ZhDriver::AnswerWhenOpen(std::weak_ptr<DialogAnswers> answers, int id, int triesLeft) {
  // The task holds only a weak reference: one still queued when the driver is destroyed finds
  // nothing to lock and ends, instead of writing to a dead record.
  ZhHeadlessBackend::Instance().Post([answers, id, triesLeft] {
    const std::shared_ptr<DialogAnswers> live = answers.lock();
    if (!live) return;  // the driver is gone
    const HWND dialog = OpenDialog();
    if (dialog == nullptr) {
      // Each look uses up one try, so a dialog that never opens ends the chain rather than keeping
      // the pump busy for good.
      if (triesLeft > 1) AnswerWhenOpen(answers, id, triesLeft - 1);
      return;
    }
    ZhDialogSeen seen;
    seen.owner = GetWindow(dialog, GW_OWNER);
    seen.caption = TextOf(dialog);
    // Topmost first: the last control created comes first.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      seen.texts.insert(seen.texts.begin(), TextOf(child));
    seen.pressed = id;
    // Recorded before the click, since the click may close the dialog and its texts could no
    // longer be read.
    live->seen.push_back(seen);
    --live->pending;
    const HWND button = GetDlgItem(dialog, id);
    // Without the asked-for button only IDCANCEL still has an effect; any other id leaves the
    // dialog open, though it is already recorded as pressed.
    if (button == nullptr && id == IDCANCEL) {
      ZuInputCloseRequest(dialog);
      return;
    }
    RECT r{};
    if (button == nullptr || !GetWindowRect(button, &r)) return;
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ZuInputMouseMove(centre);
    ZuInputMouseButton(ZuMouseButton::Left, true, centre);
    ZuInputMouseButton(ZuMouseButton::Left, false, centre);
  });
}

HWND ZhDriver::PlainTopLevel(int width, int height) {
  // Registered in every session: a session forgets the classes of the one before.
  WNDCLASSA plain{};
  plain.lpfnWndProc = &DefWindowProcA;
  plain.lpszClassName = "ZhPlainTopLevel";
  RegisterClassA(&plain);
  return CreateWindowExA(0, "ZhPlainTopLevel", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, nullptr,
                         nullptr, nullptr, nullptr);
}

int ZhDriver::RunUntilIdle(int limit) {
  int count = 0;
  MSG msg;
  // Looks without removing, so that a WM_QUIT stays queued for QuitPending and for Advance, which
  // stops on it.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) break;
    // Tested only once a further message is found: with a limit of 3, three messages return 3
    // without the flag, while a fourth sets it and stays queued.
    if (count >= limit) {
      m_HitLimit = true;
      break;
    }
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++count;
  }
  return count;
}

void ZhDriver::Advance(uint64_t ms) {
  // The end is fixed before any message runs, so time that handlers add to the clock counts within
  // `ms`.
  const uint64_t end = Now() + ms;
  RunUntilIdle();
  for (;;) {
    const uint64_t due = ZuNextTimerDue();
    if (due > end || QuitPending()) break;
    // An overdue timer runs at the present time; the clock is never set back. From 0, Advance(100)
    // with a timer due at 30, 60 and 90 stops at each of them and ends at 100.
    if (due > Now()) Backend().SetNow(due);
    RunUntilIdle();
  }
  if (end > Now()) Backend().SetNow(end);
  RunUntilIdle();
}

POINT ZhDriver::ToScreen(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void ZhDriver::MouseMove(HWND hwnd, int x, int y) { ZuInputMouseMove(ToScreen(hwnd, x, y)); }

void ZhDriver::MouseDown(HWND hwnd, int x, int y, ZuMouseButton button) {
  const POINT p = ToScreen(hwnd, x, y);
  // The pointer is moved there first, so the window under it has seen the move before the button
  // changes.
  ZuInputMouseMove(p);
  ZuInputMouseButton(button, true, p);
}

void ZhDriver::MouseUp(HWND hwnd, int x, int y, ZuMouseButton button) {
  const POINT p = ToScreen(hwnd, x, y);
  ZuInputMouseMove(p);
  ZuInputMouseButton(button, false, p);
}

void ZhDriver::Click(HWND hwnd, int x, int y, ZuMouseButton button) {
  MouseDown(hwnd, x, y, button);
  MouseUp(hwnd, x, y, button);
}

void ZhDriver::DoubleClick(HWND hwnd, int x, int y) {
  Click(hwnd, x, y);
  Click(hwnd, x, y);
}

void ZhDriver::Wheel(HWND hwnd, int x, int y, int delta, bool across) {
  ZuInputMouseWheel(delta, ToScreen(hwnd, x, y), across);
}

void ZhDriver::Press(UINT virtualKey, const std::vector<UINT>& modifiers) {
  for (UINT m : modifiers) ZuInputKey(m, true);
  ZuInputKey(virtualKey, true);
  ZuInputKey(virtualKey, false);
  // Released in reverse order, as nested keys are: Ctrl then Shift go down, Shift then Ctrl come
  // up.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) ZuInputKey(*it, false);
}

void ZhDriver::TypeText(const std::string& utf8) {
  ZuInputKey(VK_PROCESSKEY, true);
  ZuInputText(utf8.data(), utf8.size());
  ZuInputKey(VK_PROCESSKEY, false);
}

void ZhDriver::Type(const std::string& text) {
  // What has no key of its own ("é", any letter beyond ASCII) comes as a
  // user's dead key or input method gives it: committed as text.
  std::string keyless;
  for (char c : text) {
    UINT vk = 0;
    bool shift = false;
    if (!KeyForCharacter(c, vk, shift)) {
      // Bytes without a key are gathered, not sent singly, so the two bytes of "é" reach TypeText
      // as one whole character.
      keyless += c;
      continue;
    }
    // Flushed before the next key press to keep the text's order: "aéb" presses A, commits "é",
    // then presses B.
    if (!keyless.empty()) TypeText(keyless);
    keyless.clear();
    Press(vk, shift ? std::vector<UINT>{VK_LSHIFT} : std::vector<UINT>{});
  }
  if (!keyless.empty()) TypeText(keyless);
}

COLORREF ZhDriver::PixelAt(HWND hwnd, int x, int y) {
  POINT origin{0, 0};
  HWND top = nullptr;
  if (!ZuClientOriginInSurface(hwnd, origin, top)) return CLR_INVALID;
  const auto surface = ZuSurfaceOf(top);
  const LONG sx = origin.x + x, sy = origin.y + y;
  // The bounds are those of the top-level window's surface, checked after the client origin is
  // added, so the row and offset below stay inside its pixels.
  if (!surface || sx < 0 || sy < 0 || sx >= surface->width || sy >= surface->height) return CLR_INVALID;
  const uint8_t* p = surface->Row(sy) + sx * 4;
  // Pixels are stored as B, G, R, X, four bytes each, so red is the third byte.
  return RGB(p[2], p[1], p[0]);
}

bool ZhDriver::SaveSurface(HWND topLevel, const std::string& path) {
  const auto surface = ZuSurfaceOf(topLevel);
  return surface && ZhWritePng(path, *surface);
}
