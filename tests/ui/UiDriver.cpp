#include "tests/ui/UiDriver.h"

#include <cstdio>
#include <functional>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"

namespace {

constexpr int16_t kTapPriority = 0;

std::string PointText(const ZcPoint& point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

std::string NativeText(HWND window) {
  if (!window || !IsWindow(window)) return "none";
  RECT outer = {};
  GetWindowRect(window, &outer);
  POINT corners[2] = {{outer.left, outer.top}, {outer.right, outer.bottom}};
  MapWindowPoints(nullptr, GetParent(window), corners, 2);
  return std::to_string(corners[0].x) + "," + std::to_string(corners[0].y) + "," + std::to_string(corners[1].x) +
         "," + std::to_string(corners[1].y);
}

void DumpInto(const ZcWin& window, int depth, std::string& out) {
  out += std::string(static_cast<size_t>(depth) * 2, ' ');
  out += window.ClassName().Std();
  out += " Pos(" + PointText(window.Pos().Value()) + ")";
  out += " Size(" + PointText(window.Size().Value()) + ")";
  out += std::string(" Shown(") + (window.Shown().Value() ? "Y" : "N") + ")";
  out += " Native(" + NativeText(window.NativeWindow()) + ")\n";
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (const ZcWin* next = child.Get()) DumpInto(*next, depth + 1, out);
  }
}

ZcWin* FindFirst(ZcWin& window, const std::function<bool(const ZcWin&)>& matches) {
  if (matches(window)) return &window;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (ZcWin* next = child.Get()) {
      if (ZcWin* found = FindFirst(*next, matches)) return found;
    }
  }
  return nullptr;
}

}  // namespace

std::string CodeChars(ZcID code) {
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
          static_cast<char>(code)};
}

ZcID Code(const char* text) {
  return (static_cast<ZcID>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<ZcID>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<ZcID>(static_cast<unsigned char>(text[2])) << 8) | static_cast<unsigned char>(text[3]);
}

std::string DumpWindowTree(const ZcWin& root) {
  std::string out;
  DumpInto(root, 0, out);
  return out;
}

ZcWin* FindWindowByClass(ZcWin& root, const char* className) {
  return FindFirst(root, [className](const ZcWin& w) { return w.ClassName().Std() == className; });
}

ZcWin* FindWindowByEvent(ZcWin& root, ZcID code) {
  return FindFirst(root, [code](const ZcWin& w) { return w.Event().Value() == code; });
}

ZcWin* FindWindowBySetTextID(ZcWin& root, ZcID code) {
  return FindFirst(root, [code](const ZcWin& w) { return w.SetTextID().Value() == code; });
}

ZcWin* FindWindowByWindowID(ZcWin& root, ZcID code) {
  return FindFirst(root, [code](const ZcWin& w) { return w.WindowID().Value() == code; });
}

std::string PayloadText(const ZcPtr<ZcEventData>& payload) {
  if (!payload.Get()) return "-";
  if (auto* flag = ZcEventCast<ZcBoolEventData>(payload)) return flag->value ? "true" : "false";
  if (auto* text = ZcEventCast<ZcStringEventData>(payload)) return text->text.StdCopy();
  if (auto* number = ZcEventCast<ZcInt32EventData>(payload)) return std::to_string(number->value);
  if (auto* real = ZcEventCast<ZcFloatEventData>(payload)) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%g", real->value);
    return digits;
  }
  if (auto* point = ZcEventCast<ZcPointEventData>(payload)) return PointText(point->point);
  if (auto* id = ZcEventCast<ZcIDEventData>(payload)) return CodeChars(id->id);
  return payload->GetClassName().StdCopy();
}

UiEventTap::UiEventTap(const std::vector<ZcID>& codes, bool withQueries) : m_WithQueries(withQueries) {
  for (ZcID code : codes) ZcEventQue::Get()->AddRecipient(code, this, kTapPriority);
}

ZcPtr<ZcEventData> UiEventTap::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                           bool query) {
  if (!query) {
    m_Sends.push_back(CodeChars(code) + "=" + PayloadText(payload));
  } else if (m_WithQueries) {
    m_Sends.push_back(CodeChars(code) + "?");
  }
  return ZcPtr<ZcEventData>();
}
