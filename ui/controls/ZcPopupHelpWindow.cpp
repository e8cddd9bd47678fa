/*
 * Shows a help text in a window that sizes itself to fit it. A notification on the SetTextID code
 * brings the text to TakeText, which stores it, lays it out and resizes the window. A window
 * already on the screen is then repainted at once.
 */
#include "ui/controls/ZcPopupHelpWindow.h"

#include <cstdint>
#include <memory>

#include "foundation/ZcHookList.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcTextEventData.h"
#include "text/ZcRichText.h"

namespace {

// Room below the text, beyond the inset.
constexpr int32_t kExtraHeight = 3;

}  // namespace

ZcPopupHelpWindow* ZcPopupHelpWindow::Clone() const {
  auto* copy = new ZcPopupHelpWindow();
  copy->Assign(*this);
  return copy;
}

ZcPtr<ZcEventData> ZcPopupHelpWindow::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                                  bool query) {
  if (code != SetTextID().Value()) return ZcWin::HandleEvent(code, sender, payload, query);
  if (query) return ZcPtr<ZcEventData>();
  if (const auto* text = ZcEventCast<ZcStringEventData>(payload)) TakeText(text->text);
  return ZcPtr<ZcEventData>();
}

void ZcPopupHelpWindow::TakeText(const ZcString& text) {
  // Taken even when equal: the size follows the current font settings.
  Text().SetValue(text);
  std::unique_ptr<ZcRichText>& layout = TextLayout();
  if (!layout) layout = std::make_unique<ZcRichText>();
  layout->SetText(Text().Value(), Font().Value(), FontSize().Value(), TextColor().Value());
  const ZcDPoint2d measured = layout->Measure(1.0, 1.0);
  const ZcPoint& inset = TextInset().Value();
  // The fraction is dropped before the inset is added on both sides: a text measuring 100.7 by
  // 14.2 with inset (4, 2) gives 108 by 21.
  SetSize(TruncToInt32(measured.x) + 2 * inset.x, TruncToInt32(measured.y) + 2 * inset.y + kExtraHeight, true);
  // A hidden window keeps its new text and size; only the painting is skipped.
  if (!Shown().Value() || !NativeWindow()) return;
  DirtyRect().UnionWith(GetClientRect());
  InvalidateAll(false);
  Paint(false);
}

bool ZcPopupHelpWindow::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcPopupHelpWindow>("ZcPopupHelpWindow");
  return false;
}

void ZcPopupHelpWindowUnitStartup() { AddClassRegistrationHook(&ZcPopupHelpWindow::RegisterClass); }
