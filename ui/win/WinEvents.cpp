// How a window follows the codes its keywords name: HandleEvent compares
// the incoming code with the code keywords in a fixed order, runs the branch
// of the first that holds it, then the common end. This file holds that
// frame and the branches that change what the window shows (its text, font
// size and colour, image, background, redraw, fitting and resampling).
//
// Values learnt here redraw; the same values learnt at connection do not
// (WinConnect.cpp). A query changes nothing and gets no answer from these
// branches.

#include "foundation/ZcStream.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "ui/win/ZcWin.h"

const std::array<ZcWin::EventBranchRow, 19>& ZcWin::EventBranches() {
  static const std::array<EventBranchRow, 19> rows = {{
      {&ZcWin::m_SetTextID, &ZcWin::HandleSetTextID},
      {&ZcWin::m_SetTextSize, &ZcWin::HandleSetTextSize},
      {&ZcWin::m_SetTextColor, &ZcWin::HandleSetTextColor},
      {&ZcWin::m_SetImage, &ZcWin::HandleSetImage},
      {&ZcWin::m_SetBack, &ZcWin::HandleSetBack},
      {&ZcWin::m_RedrawEvent, &ZcWin::HandleRedrawEvent},
      {&ZcWin::m_FitEvent, &ZcWin::HandleFitEvent},
      {&ZcWin::m_InterpEvent, &ZcWin::HandleInterpEvent},
      {&ZcWin::m_ReduceEvent, &ZcWin::HandleReduceEvent},
      {&ZcWin::m_ShowEvent, &ZcWin::HandleShowEvent},
      {&ZcWin::m_SizeEvent, &ZcWin::HandleSizeEvent},
      {&ZcWin::m_DrawEvent, &ZcWin::HandleDrawEvent},
      {&ZcWin::m_StartTimer, &ZcWin::HandleStartTimer},
      {&ZcWin::m_ZoomEvent, &ZcWin::HandleZoomEvent},
      {&ZcWin::m_ReportID, &ZcWin::HandleReportID},
      {&ZcWin::m_SetChild, &ZcWin::HandleSetChild},
      {&ZcWin::m_Replace, &ZcWin::HandleReplace},
      {&ZcWin::m_SetTitle, &ZcWin::HandleSetTitle},
      {&ZcWin::m_Unreg, &ZcWin::HandleUnreg},
  }};
  return rows;
}

ZcPtr<ZcEventData> ZcWin::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) {
  EventCall call{code, sender, payload, query, ZcPtr<ZcEventData>()};
  // The keywords are read at each call: a branch may change them.
  for (const EventBranchRow& row : EventBranches()) {
    if ((this->*row.keyword).Value() != code) continue;
    (this->*row.branch)(call);
    break;
  }
  if (call.endNow) return call.reply;
  ResignalStep(call);
  return call.reply;
}

void ZcWin::RedrawText() {
  if (!m_Shown.Value() || !m_NativeWindow) return;
  m_DirtyRect.UnionWith(GetClientRect());
  InvalidateAll(false);
  Paint(false);
}

void ZcWin::RedrawBanded() {
  // Union, unlike UnionWith, leaves the rectangle as it is when the bands
  // leave no rows.
  m_DirtyRect.Union(BandedClientRect());
  Paint(false);
}

void ZcWin::HandleSetTextID(EventCall& call) {
  const auto* text = ZcEventCast<ZcStringEventData>(call.payload);
  if (call.query || !text) return;
  const bool fitted = ZcEventCast<ZcFittedStringEventData>(call.payload) != nullptr;
  m_WholeText = fitted ? text->text : ZcString();
  const ZcString shown = fitted ? FittedText(text->text) : text->text;
  if (shown.Equals(m_Text.Value())) return;
  m_Text.SetValue(shown);
  if (!m_Shown.Value() || !m_NativeWindow) return;
  MarkTextChanged();
  InvalidateAll(false);
  Paint(true);
  if (m_Transparent.Value()) ComposeChildren(0);
  // The painting may have hidden the window or ended its native window.
  if (m_Shown.Value() && m_NativeWindow) InvalidateAll(true);
}

void ZcWin::HandleSetTextSize(EventCall& call) {
  const auto* size = ZcEventCast<ZcInt32EventData>(call.payload);
  if (call.query || !size) return;
  m_FontSize.SetValue(size->value);
  RedrawText();
}

void ZcWin::HandleSetTextColor(EventCall& call) {
  const auto* colour = ZcEventCast<ZcRgbaEventData>(call.payload);
  if (call.query || !colour) return;
  m_TextColor.Value() = colour->colour;
  RedrawText();
}

void ZcWin::HandleSetImage(EventCall& call) {
  const auto* image = ZcEventCast<ZcImageEventData>(call.payload);
  if (call.query || !image) return;
  if (!m_Shown.Value() || !image->fit) {
    SetDisplayImage(image->image);
    return;
  }
  // The whole client is rendered below: the display change's own render of
  // the image's rectangle would resample the picture twice. Marked as under
  // way, that render is skipped (its paint still runs).
  const bool rendering = m_Rendering;
  m_Rendering = true;
  SetDisplayImage(image->image);
  m_Rendering = rendering;
  if (!m_Shown.Value()) return;
  m_DirtyRect.Union(BandedClientRect());
  if (m_Transparent.Value()) {
    if (ZcImage* layer = m_TransparentCanvas.Get()) layer->Clear();
  }
  // On the screen before the send returns, not at the next paint message;
  // unless a window above still has to paint over it (drawn at once, the
  // alerts panel's first icon, set at start before the layout's first paint,
  // would stay under the panel until a resize): then after that paint, in the
  // paints' order.
  Render(true);
  if (!AncestorPaintPending()) PaintWindow();
}

void ZcWin::HandleSetBack(EventCall& call) {
  if (call.query) return;
  if (const auto* colour = ZcEventCast<ZcRgbaEventData>(call.payload)) {
    SetBackColor(colour->colour, true);
  } else if (const auto* image = ZcEventCast<ZcImageEventData>(call.payload)) {
    SetBackImage(image->image, true);
  }
}

void ZcWin::HandleRedrawEvent(EventCall& call) {
  if (call.query || !m_Shown.Value()) return;
  RedrawBanded();
}

void ZcWin::HandleFitEvent(EventCall& call) {
  const auto* value = ZcEventCast<ZcInt32EventData>(call.payload);
  if (call.query || !value) return;
  const auto letter = static_cast<ZcImageFitting>(TypeLetter(value->value));
  if (letter == m_Fit.Value()) return;
  m_Fit.SetValue(letter);
  if (m_DisplayImage) RedrawBanded();
}

void ZcWin::SetResampling(ZcSerialEnum<ZcInterpolationMethod>& field, const EventCall& call) {
  const auto* value = ZcEventCast<ZcInt32EventData>(call.payload);
  if (call.query || !value) return;
  // The byte as it comes: these codes carry no letter mapping.
  const auto method = static_cast<ZcInterpolationMethod>(static_cast<uint8_t>(value->value));
  if (method == field.Value()) return;
  field.SetValue(method);
  if (m_DisplayImage) RedrawBanded();
}

void ZcWin::HandleInterpEvent(EventCall& call) { SetResampling(m_Interp, call); }

void ZcWin::HandleReduceEvent(EventCall& call) { SetResampling(m_Reduction, call); }
