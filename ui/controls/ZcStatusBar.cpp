#include "ui/controls/ZcStatusBar.h"

#include "app/ZcApp.h"
#include "foundation/ZcHookList.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/win32/User32.h"

namespace {

// The buffer is this much wider than the bar.
constexpr int32_t kBufferExtraWidth = 1024;

// A system colour (red in the low byte) as blue, green, red bytes, opaque.
ZcRgba32Pixel SystemColour(int index) {
  const DWORD value = GetSysColor(index);
  ZcRgba32Pixel pixel;
  pixel.red = static_cast<uint8_t>(value & 0xFF);
  pixel.green = static_cast<uint8_t>((value >> 8) & 0xFF);
  pixel.blue = static_cast<uint8_t>((value >> 16) & 0xFF);
  pixel.alpha = 255;
  return pixel;
}

ZcRgbaFloats ToFloats(const ZcRgba32Pixel& pixel) {
  constexpr float kByte = 1.0f / 255.0f;
  return ZcRgbaFloats(pixel.red * kByte, pixel.green * kByte, pixel.blue * kByte, pixel.alpha * kByte);
}

}  // namespace

ZcStatusBar::ZcStatusBar() {
  FullResize().SetValue(true);
  // Known before the first creation too, so a copy never holds garbage.
  TakeSystemColours();
}

ZcStatusBar::~ZcStatusBar() {
  // The handle is the host's status-bar control, which the host destroys
  // itself (before the main window ends): the base must not destroy it.
  NativeWindow() = nullptr;
  ZcApp* app = ZcApp::Installed();
  if (app && app->statusBar == this) app->statusBar = nullptr;
}

ZcStatusBar* ZcStatusBar::Clone() const {
  auto* copy = new ZcStatusBar();
  copy->Assign(*this);
  copy->m_FaceColour = m_FaceColour;
  copy->m_HighlightColour = m_HighlightColour;
  return copy;
}

void ZcStatusBar::TakeSystemColours() {
  m_FaceColour = SystemColour(COLOR_BTNFACE);
  m_HighlightColour = SystemColour(COLOR_BTNHIGHLIGHT);
}

void ZcStatusBar::Create(bool withChildren) {
  if (!Created()) {
    ZcApp* app = ZcApp::Installed();
    if (app) app->statusBar = this;
    NativeWindow() = app ? app->statusBarWindow : nullptr;
    Created() = true;
    // Taken again even when the layout's reading loaded them, then the
    // background asked for once more so an answer given at connection stays.
    if (UI().Value() != kNilID) GetTiles().LoadForWindow(UI().Value());
    if (SetBack().Value() != kNilID) QuerySetBack(false);
    if (!OpaqueCanvas()) {
      const ZcPoint size = Size().Value();
      OpaqueCanvas() = CreateOffscreenImage(size.x + kBufferExtraWidth, size.y, 32);
      TakeSystemColours();
      if (OpaqueCanvas()) OpaqueCanvas()->FillRegion(ToFloats(m_FaceColour));
    }
  }
  if (withChildren) CreateChildren();
  ZcWin::Create(withChildren);
}

void ZcStatusBar::Render(bool invalidateNative) {
  ZcWin::Render(invalidateNative);
  ComposeChildren(0);
}

bool ZcStatusBar::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcStatusBar>("ZcStatusBar");
  return false;
}

void ZcStatusBarUnitStartup() { AddClassRegistrationHook(&ZcStatusBar::RegisterClass); }
