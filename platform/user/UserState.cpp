/*
 * Keeps the one shared window-layer state and the helpers that work on it: handle lookup, calls
 * into window procedures, the posted and input message rings, frame geometry and the drawing
 * surfaces. Handles are turned into windows through the shared map, and screen positions come from
 * walking the parent chain. Setting a window's rectangle derives its client area and then brings
 * the surface into line with it. Only top-level windows own a surface; children are placed in it
 * by their offset from the top-level client area.
 */
#include "platform/user/UserState.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/Backend.h"
#include "platform/backend/DisplayInput.h"
#include "platform/gdi/RectOps.h"
#include "platform/user/Session.h"

ZuState& ZuGlobal() {
  static ZuState* state = [] {
    auto* created = new ZuState();  // lives until exit: windows may be touched by late destructors
    return created;
  }();
  return *state;
}

uint64_t ZuNow() { return ZbCurrent().NowMs(); }

// A window already marked destroyed is treated as gone even while the map still lists it. The
// pointer carries no ownership, so code that may run a window procedure in between needs ZuHold or
// a fresh lookup.
ZuWindow* ZuGet(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  auto& windows = ZuGlobal().windows;
  const auto found = windows.find(hwnd);
  if (found == windows.end() || found->second->destroyed) return nullptr;
  return found->second.get();
}

// Unlike ZuGet, this also returns a window marked destroyed while it is still in the map, and the
// shared pointer keeps the object alive after the map drops it.
std::shared_ptr<ZuWindow> ZuHold(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  auto& windows = ZuGlobal().windows;
  const auto found = windows.find(hwnd);
  return found == windows.end() ? nullptr : found->second;
}

// A window that is no child is its own top level. The result is null when a parent on the way up
// is gone.
ZuWindow* ZuTopLevelOf(ZuWindow* w) {
  while (w != nullptr && w->IsChild()) w = ZuGet(w->parent);
  return w;
}

// A child's rectangles are relative to its parent's client area, a top-level window's to the
// screen, so the origins add up along the chain. A child client at (10, 20) in a top-level client
// at (100, 120) gives (110, 140).
POINT ZuClientScreenOrigin(const ZuWindow& w) {
  POINT origin{w.client.left, w.client.top};
  const ZuWindow* current = &w;
  while (current->IsChild()) {
    const ZuWindow* parent = ZuGet(current->parent);
    if (parent == nullptr) break;
    origin.x += parent->client.left;
    origin.y += parent->client.top;
    current = parent;
  }
  return origin;
}

// The window rectangle is relative to the parent's client area, not to the parent's window
// rectangle, hence the client origin as the offset.
RECT ZuWindowScreenRect(const ZuWindow& w) {
  if (!w.IsChild()) return w.window;
  const ZuWindow* parent = ZuGet(w.parent);
  if (parent == nullptr) return w.window;
  const POINT origin = ZuClientScreenOrigin(*parent);
  return ZgOffset(w.window, origin.x, origin.y);
}

bool ZuReallyVisible(const ZuWindow& w) {
  const ZuWindow* current = &w;
  while (current != nullptr) {
    if (!current->Visible()) return false;
    if (!current->IsChild()) return true;
    current = ZuGet(current->parent);
  }
  // Reached when a child's parent no longer exists: such a window counts as hidden.
  return false;
}

LRESULT ZuCallProc(ZuWindow& w, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::shared_ptr<ZuWindow> hold = ZuHold(w.handle);  // the procedure may destroy the window
  ZuState& state = ZuGlobal();
  const WNDPROC proc = w.proc;
  const HWND hwnd = w.handle;
  // Counts the window procedures now on the stack, so a message loop run from inside a procedure
  // sits at a greater depth than the loop around it.
  ++state.depth;
  const LRESULT result = proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
  --state.depth;
  // Unwinding below the loop that took WM_QUIT shows it to the loops outside.
  if (state.depth < state.quitHiddenFrom) state.quitHiddenFrom = INT_MAX;
  return result;
}

// ---------------------------------------------------------------------------
// Message rings.

void ZuMessageRing::Push(const MSG& msg) {
  // A full ring doubles, starting at 16 slots. Copying in queue order puts the oldest message in
  // slot 0, which is why the head restarts there.
  if (m_Count == m_Items.size()) {
    std::vector<MSG> grown(std::max<size_t>(16, m_Items.size() * 2));
    for (size_t i = 0; i < m_Count; ++i) grown[i] = At(i);
    m_Items.swap(grown);
    m_Head = 0;
  }
  // The next free slot wraps round the end: with 16 slots, head 14 and 3 messages waiting, the new
  // one goes to slot 1.
  m_Items[(m_Head + m_Count) % m_Items.size()] = msg;
  ++m_Count;
}

// The index must be below the count. Taking the front only moves the head; any other removal
// shifts the later messages down by one, so their order holds.
void ZuMessageRing::RemoveAt(size_t i) {
  if (i == 0) {
    m_Head = (m_Head + 1) % m_Items.size();
    --m_Count;
    return;
  }
  for (size_t k = i; k + 1 < m_Count; ++k) At(k) = At(k + 1);
  --m_Count;
}

namespace {

// Time and cursor position are those of the moment of queuing, not of retrieval. The time keeps
// just the low 32 bits of the millisecond clock.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const ZuState& state = ZuGlobal();
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(ZuNow());
  msg.pt = state.cursor;
  return msg;
}

}  // namespace

void ZuPost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ZuGlobal().posted.Push(MakeMessage(hwnd, message, wParam, lParam));
}

void ZuPostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ZuGlobal().input.Push(MakeMessage(hwnd, message, wParam, lParam));
}

// Removes the window's messages. Its input goes unread but still moves the
// key state, in the order it came: a key released while its release waited
// for the window is up for GetKeyState too, not held down until it is
// pressed again, and a press still waiting for another window before it
// cannot hold it down after that release. So the input stays in its place,
// without a window.
void ZuPurgeMessages(HWND hwnd) {
  ZuState& state = ZuGlobal();
  for (size_t i = 0; i < state.posted.Count();) {
    if (state.posted.At(i).hwnd == hwnd) {
      // The next message slides into this index, so it is not advanced here.
      state.posted.RemoveAt(i);
    } else {
      ++i;
    }
  }
  for (size_t i = 0; i < state.input.Count(); ++i)
    if (state.input.At(i).hwnd == hwnd) state.input.At(i).hwnd = nullptr;
  ZuApplyInputOfGoneWindows();
}

void ZuTellParent(HWND control, WORD code) {
  const HWND parent = GetParent(control);
  if (parent == nullptr) return;
  const auto id = static_cast<WORD>(GetDlgCtrlID(control));
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// Works from the front only: a windowless entry behind input that still has a window waits its
// turn, which keeps key changes in order. The key state is updated before the removal, while the
// entry is still at the front.
void ZuApplyInputOfGoneWindows() {
  ZuMessageRing& input = ZuGlobal().input;
  while (!input.Empty() && input.At(0).hwnd == nullptr) {
    ZuUpdateKeyState(input.At(0));
    input.RemoveAt(0);
  }
}

// ---------------------------------------------------------------------------
// Frames and the backing store.

RECT ZuFrameInsets(DWORD style, DWORD exStyle, bool hasMenu) {
  // The frame styles exclude one another, with the sizing frame first, while the edge styles add
  // to whichever was chosen.
  LONG border = 0;
  if (style & WS_THICKFRAME) {
    border = GetSystemMetrics(SM_CXFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    border = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    border = GetSystemMetrics(SM_CXBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
  RECT insets{border, border, border, border};
  // WS_CAPTION is made of WS_BORDER and WS_DLGFRAME together, so a plain bit test would also give
  // a caption to windows with just one of them.
  if ((style & WS_CAPTION) == WS_CAPTION)
    insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (hasMenu) insets.top += GetSystemMetrics(SM_CYMENU);
  if (style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return insets;
}

void ZuSetWindowRect(ZuWindow& w, const RECT& rect, bool sendCalcSize) {
  w.window = rect;
  if (w.window.right < w.window.left) w.window.right = w.window.left;
  if (w.window.bottom < w.window.top) w.window.bottom = w.window.top;
  RECT client = w.window;
  if (sendCalcSize) {
    // With wParam FALSE the message carries a single rectangle: the window's on the way in, the
    // client's on the way out. The procedure can run other code, so the caller must keep the
    // window alive across this call.
    ZuCallProc(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  } else {
    const RECT insets = ZuFrameInsets(w.style, w.exStyle, !w.IsChild() && w.menu != nullptr);
    client = RECT{client.left + insets.left, client.top + insets.top, client.right - insets.right,
                  client.bottom - insets.bottom};
  }
  // Left and top are settled first because they bound right and bottom. In a window from 0 to 10
  // with insets of 8, the client runs from 8 to 2 and is clamped to 8 and 8: empty, never
  // inverted.
  client.left = std::clamp(client.left, w.window.left, w.window.right);
  client.top = std::clamp(client.top, w.window.top, w.window.bottom);
  client.right = std::clamp(client.right, client.left, w.window.right);
  client.bottom = std::clamp(client.bottom, client.top, w.window.bottom);
  w.client = client;
  w.framePending = w.IsChild() && !EqualRect(&w.client, &w.window);
  ZuSyncBacking(w);
}

// Only adjusts a surface that exists; making the first one is left to ZuEnsureBacking. On a change
// of size the overlapping top-left part is carried over, at four bytes a pixel.
void ZuSyncBacking(ZuWindow& w) {
  if (w.IsChild() || w.destroyed || !w.backing) return;
  const LONG width = w.ClientWidth(), height = w.ClientHeight();
  if (w.backing->width == width && w.backing->height == height) return;
  // Nothing can be drawn into a hidden window and showing it repaints it
  // whole: its store is let go and made again when first drawn, instead of
  // at every size step of its creation.
  if (width <= 0 || height <= 0 || !w.Visible()) {
    ZuDropBacking(w);
    return;
  }
  auto fresh = ZgPixelBuffer::Create(width, height, 32, true);
  if (fresh) {
    const LONG copyWidth = std::min(width, w.backing->width);
    const LONG copyHeight = std::min(height, w.backing->height);
    for (LONG y = 0; y < copyHeight; ++y)
      std::memcpy(fresh->Row(y), w.backing->Row(y), static_cast<size_t>(copyWidth) * 4);
  }
  w.backing = fresh;
  if (!w.creating) ZbCurrent().SurfaceChanged(w.handle);
}

void ZuEnsureBacking(ZuWindow& w) {
  if (w.IsChild() || w.destroyed || w.backing) return;
  const LONG width = w.ClientWidth(), height = w.ClientHeight();
  if (width > 0 && height > 0) w.backing = ZgPixelBuffer::Create(width, height, 32, true);
}

void ZuDropBacking(ZuWindow& w) {
  if (!w.backing) return;
  w.backing->Clear();
  // This gives up the window's own share; a caller still holding the pointer from ZuSurfaceOf
  // keeps the buffer alive.
  w.backing.reset();
}

// ---------------------------------------------------------------------------
// Reading the state back.

bool ZuQuitPending(int* exitCode) {
  const ZuState& state = ZuGlobal();
  if (state.quitPending && exitCode) *exitCode = state.quitCode;
  return state.quitPending;
}

uint64_t ZuNextTimerDue() {
  // The largest value stands for no timer at all, so it can be compared with the clock without a
  // special case.
  uint64_t due = UINT64_MAX;
  for (const ZuTimer& timer : ZuGlobal().timers) due = std::min(due, timer.due);
  return due;
}

bool ZuHasReadyMessage() {
  MSG msg;
  return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

// Creates the surface on first request. The result is null for a child, an unknown handle or an
// empty client area.
std::shared_ptr<ZgPixelBuffer> ZuSurfaceOf(HWND topLevel) {
  ZuWindow* w = ZuGet(topLevel);
  if (w == nullptr || w->IsChild()) return nullptr;
  ZuEnsureBacking(*w);
  return w->backing;
}

HICON ZuWindowIcon(HWND topLevel) {
  const ZuWindow* w = ZuGet(topLevel);
  if (w == nullptr) return nullptr;
  // The window's own icons, large before small, win over those of its class.
  if (w->iconBig) return w->iconBig;
  if (w->iconSmall) return w->iconSmall;
  if (!w->cls) return nullptr;
  return w->cls->icon ? w->cls->icon : w->cls->iconSmall;
}

std::vector<HWND> ZuTopLevelWindows() { return ZuGlobal().topLevels; }

bool ZuShownWithoutActivation(HWND topLevel) {
  const ZuWindow* w = ZuGet(topLevel);
  return w != nullptr && w->shownWithoutActivation;
}

bool ZuClientOriginInSurface(HWND hwnd, POINT& origin, HWND& topLevel) {
  ZuWindow* w = ZuGet(hwnd);
  ZuWindow* top = ZuTopLevelOf(w);
  if (w == nullptr || top == nullptr) return false;
  const POINT screen = ZuClientScreenOrigin(*w);
  const POINT topScreen = ZuClientScreenOrigin(*top);
  // Both origins are in screen coordinates, so their difference is the place within the top-level
  // surface: (110, 140) less (100, 120) gives (10, 20). For a top-level window it is (0, 0).
  origin = POINT{screen.x - topScreen.x, screen.y - topScreen.y};
  topLevel = top->handle;
  return true;
}

void ZuForgetSessionEnd() {
  ZuState& state = ZuGlobal();
  state.sessionEnded = false;
  state.quitPending = false;
  state.quitHiddenFrom = INT_MAX;
}

void ZuResetSession() {
  ZuState& state = ZuGlobal();
  // Someone may still hold a shared pointer to a window after the map is emptied; the mark tells
  // them it is gone.
  for (auto& entry : state.windows) entry.second->destroyed = true;
  state.windows.clear();
  state.topLevels.clear();
  state.posted.Clear();
  state.input.Clear();
  state.quitPending = false;
  state.quitCode = 0;
  state.quitHiddenFrom = INT_MAX;
  state.sessionEnded = false;
  state.maybePaint = false;
  state.timers.clear();
  state.nextThreadTimer = 1;
  state.focus = state.active = state.capture = state.trackLeave = state.hover = nullptr;
  std::memset(state.keys, 0, sizeof state.keys);
  std::memset(state.asyncKeys, 0, sizeof state.asyncKeys);
  state.cursor = POINT{0, 0};
  state.currentCursor = nullptr;
  state.cursorCount = 0;
  state.messageTime = 0;
  state.messagePos = POINT{0, 0};
  state.lastDownWindow = nullptr;
  state.lastDownMessage = 0;
  state.lastDownTime = 0;
  state.caretBlinkTime = 530;
  state.drops.clear();
  ZuResetMenus();
  ZuResetClasses();
}
