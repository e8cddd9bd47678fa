#pragma once
// The window test kit: a text dump of a window tree, finding windows in it,
// and an event tap. Linked by the window tests, the program tests and the
// user-interface script tool.

#include <string>
#include <vector>

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "ui/win/ZcWin.h"

// One line per window, depth first, children indented by two blanks:
// "ZcWin Pos(6,40) Size(196,22) Shown(Y) Native(6,40,202,62)", the native
// rectangle in its parent's client coordinates, or "Native(none)".
std::string DumpWindowTree(const ZcWin& root);

// The first window of the tree, depth first and the root included, that
// matches; null when none does.
ZcWin* FindWindowByClass(ZcWin& root, const char* className);
ZcWin* FindWindowByEvent(ZcWin& root, ZcID code);
ZcWin* FindWindowBySetTextID(ZcWin& root, ZcID code);
ZcWin* FindWindowByWindowID(ZcWin& root, ZcID code);

// A payload as text: "-" for none, the bool as "true"/"false", a number, a
// text, a point as "x,y", an id as its four characters, the class name of
// any other payload.
std::string PayloadText(const ZcPtr<ZcEventData>& payload);

// Records every send of its codes that is no query, as "CODE=value" in the
// order they arrive (with queries: each query too, as "CODE?"); never
// answers. Subscribed first (priority 0), so it sees a send before any
// other recipient can change it.
class UiEventTap : public ZcEventRecipient {
 public:
  explicit UiEventTap(const std::vector<ZcID>& codes, bool withQueries = false);
  ~UiEventTap() override = default;
  UiEventTap(const UiEventTap&) = delete;
  UiEventTap& operator=(const UiEventTap&) = delete;

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  const std::vector<std::string>& Sends() const { return m_Sends; }
  void Clear() { m_Sends.clear(); }

 private:
  std::vector<std::string> m_Sends;
  bool m_WithQueries = false;
};

// A code's four characters, and the code of four characters.
std::string CodeChars(ZcID code);
ZcID Code(const char* text);
