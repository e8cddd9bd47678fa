#include "ui/extra/controls/ZcColorSwatch.h"

#include <cmath>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgba32Pixel.h"
#include "ui/controls/ControlRaise.h"

namespace {

constexpr int16_t kSwatchPriority = 5;
constexpr float kSameChannel = 1e-5f;
// Marks the swatch's own copy of the icon picture.
constexpr char kSwatchCopyMark[] = "SwatchCenter";
// The picture is the window less this much each way.
constexpr int32_t kSwatchInset = 4;
constexpr uint8_t kSwatchResizeMode = 9;

bool SameChannel(float sent, float held) { return sent - kSameChannel <= held && held <= sent + kSameChannel; }

// Held to 0 ... 1 (NaN as 0), so the 8-bit step of a click keeps the colour
// rather than wrapping it.
float SwatchChannel(float value) { return std::isnan(value) ? 0.0f : static_cast<float>(ClampDouble(value, 0.0, 1.0)); }

}  // namespace

bool RunColorPicker(ZcColorRecord& /*record*/) { return false; }

ZcColorSwatch::~ZcColorSwatch() {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (table && Event().Value() != kNilID) table->RemoveRecipient(Event().Value(), this);
}

bool ZcColorSwatch::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcColorSwatch>("ZcColorSwatch");
  return false;
}

void ZcColorSwatchUnitStartup() { AddClassRegistrationHook(&ZcColorSwatch::RegisterClass); }

ZcWin* ZcColorSwatch::Clone() const {
  auto* copy = new ZcColorSwatch();
  copy->AssignButton(*this);
  copy->m_Rgba.Assign(m_Rgba);
  return copy;
}

void ZcColorSwatch::Read(ZcStream& stream) {
  ZcButton::Read(stream);
  if (Tiles().iconMember.ElementID == 0) Tiles().LoadForWindow(UI().Value());
  Tiles().Load(UI().Value());
  UpdateSwatchImage(false);
}

void ZcColorSwatch::DoPostRead() {
  ZcButton::DoPostRead();
  const ZcID code = Event().Value();
  ZcEventQue* table = ZcEventQue::Get();
  if (code == kNilID || !table) return;
  table->AddRecipient(code, this, kSwatchPriority);
  const ZcPtr<ZcEventData> reply = table->Send(code, this, ZcPtr<ZcEventData>(), true);
  if (const auto* colour = ZcEventCast<ZcRgbaEventData>(reply)) {
    m_Rgba.Value() = colour->colour;
    UpdateSwatchImage(false);
  }
}

ZcPtr<ZcEventData> ZcColorSwatch::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                              bool query) {
  if (code == kNilID || code != Event().Value()) return ZcButton::HandleEvent(code, sender, payload, query);
  if (query) return ZcPtr<ZcEventData>();
  if (const auto* sent = ZcEventCast<ZcRgbaEventData>(payload)) {
    const ZcRgbaFloats& held = m_Rgba.Value();
    const ZcRgbaFloats& c = sent->colour;
    if (SameChannel(c.red, held.red) && SameChannel(c.green, held.green) && SameChannel(c.blue, held.blue) &&
        SameChannel(c.alpha, held.alpha))
      return ZcPtr<ZcEventData>();
    m_Rgba.Value() = c;
    UpdateSwatchImage(true);
  }
  return ZcPtr<ZcEventData>();
}

void ZcColorSwatch::OnLeftDown(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  CaptureMouse();
  m_Armed = true;
}

void ZcColorSwatch::OnDoubleClick(int32_t x, int32_t y, uint32_t keys) { OnLeftDown(x, y, keys); }

void ZcColorSwatch::OnLeftUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  ReleaseMouse();
  // Only the end of a press on the swatch is a click: a press elsewhere
  // dragged over it is not.
  if (!m_Armed) return;
  m_Armed = false;
  const ZcRgbaFloats& held = m_Rgba.Value();
  ZcRgba32Pixel bytes;
  bytes.FromRgbaFloatsTruncated(ZcRgbaFloats(SwatchChannel(held.red), SwatchChannel(held.green),
                                             SwatchChannel(held.blue), SwatchChannel(held.alpha)));
  ZcColorRecord record;
  record.red = static_cast<uint16_t>(bytes.red * 257);
  record.green = static_cast<uint16_t>(bytes.green * 257);
  record.blue = static_cast<uint16_t>(bytes.blue * 257);
  record.alpha = static_cast<uint16_t>(bytes.alpha * 257);
  // Held while the choice and the receivers run: one of them may drop it.
  const ZcPtr<ZcColorSwatch> self(this);
  if (PickColor(record)) return;
  constexpr float kStep = 1.0f / 65535.0f;
  m_Rgba.Value() = ZcRgbaFloats(record.red * kStep, record.green * kStep, record.blue * kStep, record.alpha * kStep);
  UpdateSwatchImage(true);
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcRgbaEventData(m_Rgba.Value())));
}

void ZcColorSwatch::Render(bool all) {
  if (Tiles().iconMember.ElementImage != m_SwatchCopy) UpdateSwatchImage(false);
  ZcButton::Render(all);
}

bool ZcColorSwatch::PickColor(ZcColorRecord& record) {
  const bool cancelled = RunColorPicker(record);
  if (ZcWin* parent = Parent()) {
    parent->SetShown(true);
    if (ZcWin* grandParent = parent->Parent()) grandParent->SetShown(true);
  }
  return cancelled;
}

void ZcColorSwatch::UpdateSwatchImage(bool redraw) {
  ZcUiMember& icon = Tiles().iconMember;
  if (!icon.ElementImage) icon.GetImage();
  if (ZcPtr<ZcImage> image = icon.ElementImage) {
    if (!image->GetDescription().Equals(ZcString(kSwatchCopyMark))) {
      if (!m_SwatchCopy) {
        m_SwatchCopy = ZcPtr<ZcImage>::Adopt(image->CloneImage(true, 0, 0));
        if (m_SwatchCopy) m_SwatchCopy->SetDescription(ZcString(kSwatchCopyMark));
      }
      if (m_SwatchCopy) {
        icon.ElementImage = m_SwatchCopy;
        image = m_SwatchCopy;
      }
    }
    // Only the swatch's own copy is ever painted.
    if (image->GetDescription().Equals(ZcString(kSwatchCopyMark))) {
      const ZcPoint size = Size().Value();
      const int32_t width = size.x - kSwatchInset;
      const int32_t height = size.y - kSwatchInset;
      const ZcPoint now = image->GetSizePoint();
      if ((now.x != width || now.y != height) && width > 0 && height > 0)
        image->Resize(width, height, true, kSwatchResizeMode, m_Rgba.Value());
      image->FillRegion(m_Rgba.Value());
    }
  }
  if (redraw) {
    InvalidateAll(false);
    Paint(false);
  }
}
