#include "ui/controls/ZcPositionGauge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/win32/User32.h"
#include "ui/win/FrameStyleTraits.h"

namespace {

constexpr int16_t kGaugePriority = 5;
// Within this of zero the maximum counts as none: no labels, no marker.
constexpr float kNoMaximum = 0.00001f;
const ZcRgbaFloats kPanel(0.8f, 0.8f, 0.8f, 1.0f);
const ZcRgbaFloats kShadow(0.5f, 0.5f, 0.5f, 1.0f);
const ZcRgbaFloats kLight(0.85f, 0.85f, 0.85f, 1.0f);
const ZcRgbaFloats kScale(0.0f, 0.0f, 0.0f, 1.0f);
const ZcRgbaFloats kLabel(0.25f, 0.25f, 0.25f, 1.0f);
const ZcRgbaFloats kMarker(0.0f, 0.0f, 0.5f, 1.0f);

void Line(ZcImage& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const ZcRgbaFloats& colour) {
  picture.DrawLineAliased(ZcPoint(x0, y0), ZcPoint(x1, y1), colour, 0, false, nullptr, 0);
}

// The text renderer takes bytes: each channel x 255, truncated.
ZcRgba32Pixel TextColour(const ZcRgbaFloats& colour) {
  ZcRgba32Pixel pixel;
  pixel.red = static_cast<uint8_t>(colour.red * 255.0f);
  pixel.green = static_cast<uint8_t>(colour.green * 255.0f);
  pixel.blue = static_cast<uint8_t>(colour.blue * 255.0f);
  pixel.alpha = static_cast<uint8_t>(colour.alpha * 255.0f);
  return pixel;
}

// One decimal, trailing zeros and a bare point dropped: 500 and 12.5.
ZcString GaugeNumber(float value) {
  ZcString text;
  text.AppendDouble(value, 1, true, false);
  return text;
}

}  // namespace

ZcPositionGauge::~ZcPositionGauge() { ZcPositionGauge::DisconnectEvents(); }

ZcPositionGauge* ZcPositionGauge::Clone() const {
  auto* copy = new ZcPositionGauge();
  copy->Assign(*this);
  copy->m_Position.SetValue(m_Position.Value());
  copy->m_Maximum.SetValue(m_Maximum.Value());
  copy->m_PrgEvent.SetValue(m_PrgEvent.Value());
  return copy;
}

void ZcPositionGauge::Connect() {
  ZcWin::Connect();
  if (m_PrgEvent.Value() != kNilID) ZcEventQue::Get()->AddRecipient(m_PrgEvent.Value(), this, kGaugePriority);
}

void ZcPositionGauge::DisconnectEvents() {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (table && m_PrgEvent.Value() != kNilID) table->RemoveRecipient(m_PrgEvent.Value(), this);
  ZcWin::DisconnectEvents();
}

ZcPtr<ZcEventData> ZcPositionGauge::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/,
                                                 ZcPtr<ZcEventData>& payload, bool query) {
  if (query || code != m_PrgEvent.Value()) return ZcPtr<ZcEventData>();
  const auto* values = ZcEventCast<ZcFloatPairEventData>(payload);
  if (!values) return ZcPtr<ZcEventData>();
  SetValues(values->position, values->maximum);
  Render(true);
  DirtyRect() = GetLocalRect();
  InvalidateAll(false);
  Paint(false);
  return ZcPtr<ZcEventData>();
}

void ZcPositionGauge::SetValues(float position, float maximum) {
  m_Position.SetValue(position);
  m_Maximum.SetValue(maximum);
  Render(true);
  SetShown(true);
  InvalidateAll(false);
  RedrawWithChildren(true);
  const ZcPoint pos = Pos().Value();
  const ZcPoint size = Size().Value();
  // A gauge always lies in a parent in a layout; a lone one only redraws itself.
  if (ZcWin* parent = Parent()) {
    if (HWND parentWindow = parent->NativeWindow()) {
      const RECT spot{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
      InvalidateRect(parentWindow, &spot, FALSE);
    }
    parent->InvalidateAll(false);
  }
  SetShown(true);
  InvalidateAll(false);
  if (HWND window = NativeWindow()) {
    InvalidateRect(window, nullptr, FALSE);
    RedrawWindow(window, nullptr, nullptr, RDW_NOERASE);
  }
}

void ZcPositionGauge::Render(bool invalidateNative) {
  if (Rendering()) return;
  Rendering() = true;
  Rendered() = true;
  const ZcPoint size = Size().Value();
  if (!TransparentCanvas()) TransparentCanvas() = CreateOffscreenImage(size.x, size.y, 32);
  // An empty gauge has no picture to draw into.
  if (ZcImage* picture = TransparentCanvas().Get()) DrawInstrument(*picture, size.x, size.y);

  DirtyRect() = kEmptyRect;
  if (invalidateNative && NativeWindow()) {
    const RECT whole{0, 0, size.x, size.y};
    InvalidateRect(NativeWindow(), &whole, FALSE);
  }
  if (!Transparent().Value() && Buffer()) ComposeChildren(0);
  if (ZcWin* parent = Parent(); parent && HandsPictureToParent(FrameStyle().Value())) {
    ZcImage* picture = OpaqueCanvas().Get();
    if (!picture) picture = TransparentCanvas().Get();
    parent->BlitToBuffer(ZcRect(0, 0, size.x - 1, size.y - 1), Pos().Value(), picture);
  }
  DirtyRect() = kEmptyRect;
  Rendering() = false;
}

void ZcPositionGauge::DrawInstrument(ZcImage& picture, int32_t width, int32_t height) {
  picture.FillRegion(kPanel);
  // Dark above and left, light below and right: the panel looks sunken.
  Line(picture, 0, 0, width - 1, 0, kShadow);
  Line(picture, 0, 0, 0, height - 1, kShadow);
  Line(picture, 1, height - 1, width - 1, height - 1, kLight);
  Line(picture, width - 1, 1, width - 1, height - 1, kLight);

  const int32_t top = height / 3;
  const int32_t bottom = (2 * height) / 3;
  const int32_t right = width - 5;
  const int32_t depth = bottom - top + 1;
  const int32_t quarterEnd = top + depth / 2;
  const int32_t middleEnd = top + (2 * depth) / 3;
  const int32_t quarter1 = (right - 4) / 4 + 4;
  const int32_t middle = (right + 4) / 2;
  const int32_t quarter3 = (3 * (right - 4)) / 4 + 4;
  Line(picture, 4, top, right, top, kScale);
  Line(picture, 4, top, 4, bottom, kScale);
  Line(picture, right, top, right, bottom, kScale);
  Line(picture, quarter1, top, quarter1, quarterEnd, kScale);
  Line(picture, quarter3, top, quarter3, quarterEnd, kScale);
  Line(picture, middle, top, middle, middleEnd, kScale);

  const float maximum = m_Maximum.Value();
  const float position = m_Position.Value();
  if (maximum >= -kNoMaximum && maximum <= kNoMaximum) return;
  if (!std::isfinite(maximum) || !std::isfinite(position)) return;

  const float textHeight = static_cast<float>(top + 1);
  const float charWidth = textHeight * 0.5f;
  const double labelTop = quarterEnd + 2;
  const ZcString face("Arial");
  picture.DrawText(ZcString("0"), ZcDPoint2d(5.0, labelTop), face, TextColour(kLabel), textHeight, 0.0);
  const ZcString maximumText = GaugeNumber(maximum);
  const float maximumX = (static_cast<float>(right) - static_cast<float>(maximumText.Length()) * charWidth) - 1.0f;
  picture.DrawText(maximumText, ZcDPoint2d(maximumX, labelTop), face, TextColour(kLabel), textHeight, 0.0);
  const ZcString positionText = GaugeNumber(position);
  const float positionX =
      (static_cast<float>(middle) - static_cast<float>(positionText.Length()) * charWidth * 0.5f) - 1.0f;
  picture.DrawText(positionText, ZcDPoint2d(positionX, labelTop), face, TextColour(kShadow), textHeight, 0.0);

  // A marker past either end lies outside the picture; bounding it there keeps
  // a huge ratio from reaching the path drawing as an unusable coordinate.
  const double tip = std::clamp(static_cast<double>(width - 9) * position / maximum + 4.0, -8.0, width + 8.0);
  const std::vector<ZcDPoint2d> marker = {ZcDPoint2d(tip - 4.0, 1.0), ZcDPoint2d(tip + 4.0, 1.0),
                                          ZcDPoint2d(tip, top + 1.0), ZcDPoint2d(tip - 4.0, 1.0)};
  picture.StrokePathAA(marker, false, kMarker, 1.0, true, kMarker, 1.0f, nullptr, nullptr);
}

bool ZcPositionGauge::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcPositionGauge>("ZcPositionGauge");
  return false;
}
