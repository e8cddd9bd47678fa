#pragma once
// ZcStatusBar: the framework window behind the status line. It makes no
// native window: at creation it adopts the host frame's status-bar control
// and records itself as the application's status bar, through which the
// host forwards the control's paints and the frame's size changes. Its
// children (progress titles, bars, the cancel button, the note place) are
// ordinary windows under that control.
//
// Its window buffer is made 1024 pixels wider than the bar and filled with
// the system face colour, so widening the frame by up to that much keeps it;
// every render recomposes the bar with its children. FullResize is on unless
// the layout turns it off.

#include "app/ZcFrameClients.h"
#include "image/core/ZcRgba32Pixel.h"
#include "ui/win/ZcWin.h"

class ZcStatusBar : public ZcWin, public ZcFrameClient {
 public:
  ZcStatusBar();
  ~ZcStatusBar() override;
  ZcStatusBar(const ZcStatusBar&) = delete;
  ZcStatusBar& operator=(const ZcStatusBar&) = delete;

  ZcString ClassName() const override { return ZcString("ZcStatusBar"); }
  // The window part copied member-wise, then both colours.
  ZcStatusBar* Clone() const override;
  // The first call adopts the application's status-bar handle, loads the
  // skin tiles and makes and fills the buffer; every call with true creates
  // the children.
  void Create(bool withChildren) override;
  // The window's rendering, then its composition with its children.
  void Render(bool invalidateNative) override;
  // The bar's panes and its cancel button are the frame's, not a place of
  // the user's work: Tab and Ctrl+Tab pass them by, from the editor round
  // to the window's first control (Escape cancels what its button cancels).
  bool OutOfTheFocusOrder() const override { return true; }

  // What the host frame forwards (ZcFrameClient): the window's own.
  void Paint(bool invalidateAll) override { ZcWin::Paint(invalidateAll); }
  void OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) override {
    ZcWin::OnSize(sizeType, width, height, oldWidth, oldHeight);
  }
  ZcPoint GetSize() const override { return ZcWin::GetSize(); }

  const ZcRgba32Pixel& FaceColour() const { return m_FaceColour; }
  const ZcRgba32Pixel& HighlightColour() const { return m_HighlightColour; }

  // The "ZcStatusBar" class registration (hook list 2); never vetoes.
  static bool RegisterClass(bool starting);

 private:
  void TakeSystemColours();

  // Only the face colour is drawn with; the highlight is kept and copied.
  ZcRgba32Pixel m_FaceColour;
  ZcRgba32Pixel m_HighlightColour;
};

// The unit's start-up step: the "ZcStatusBar" registration on hook list 2.
void ZcStatusBarUnitStartup();
