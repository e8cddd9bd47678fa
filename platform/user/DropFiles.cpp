// Files dropped on a window from the desktop: the window that accepts them,
// the WM_DROPFILES it is posted, and the drop handle it reads them through.
//
// A drop handle is a fresh handle value (never given out twice), so a
// finished handle, or a made-up one, reaches no drop.

#include <algorithm>
#include <cstring>

#include "platform/backend/DisplayInput.h"
#include "platform/gdi/RectOps.h"
#include "platform/kernel/Handles.h"
#include "platform/user/UserState.h"
#include "platform/win32/Shell32.h"

namespace {

constexpr UINT kCountIndex = 0xFFFFFFFF;

const ZuDrop* FindDrop(HDROP drop) {
  const auto& drops = ZuGlobal().drops;
  const auto it = drops.find(drop);
  return it == drops.end() ? nullptr : &it->second;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return;
  if (accept) {
    w->exStyle |= WS_EX_ACCEPTFILES;
  } else {
    w->exStyle &= ~WS_EX_ACCEPTFILES;
  }
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  const ZuDrop* d = FindDrop(drop);
  if (d == nullptr) return 0;
  if (index == kCountIndex) return static_cast<UINT>(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::string& file = d->files[index];
  if (buffer == nullptr) return static_cast<UINT>(file.size());
  if (size == 0) return 0;
  const size_t copied = std::min<size_t>(file.size(), size - 1);
  std::memcpy(buffer, file.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  const ZuDrop* d = FindDrop(drop);
  if (d == nullptr || point == nullptr) return FALSE;
  *point = d->point;
  return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) { ZuGlobal().drops.erase(drop); }

HWND ZuDropTargetAt(POINT screen) {
  for (ZuWindow* w = ZuGet(WindowFromPoint(screen)); w != nullptr; w = w->IsChild() ? ZuGet(w->parent) : nullptr) {
    if (w->exStyle & WS_EX_ACCEPTFILES) return w->handle;
  }
  return nullptr;
}

bool ZuInputDropFiles(POINT screen, const std::vector<std::string>& files) {
  ZuWindow* target = ZuGet(ZuDropTargetAt(screen));
  if (target == nullptr || files.empty()) return false;
  ZuDrop drop;
  drop.files = files;
  const POINT origin = ZuClientScreenOrigin(*target);
  drop.point = POINT{screen.x - origin.x, screen.y - origin.y};
  const RECT client{0, 0, target->ClientWidth(), target->ClientHeight()};
  drop.inClient = ZgContains(client, drop.point.x, drop.point.y);
  const HDROP handle = reinterpret_cast<HDROP>(ZkNewHandleValue());
  ZuGlobal().drops.emplace(handle, std::move(drop));
  ZuPostInput(target->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
  return true;
}
