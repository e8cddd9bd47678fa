#pragma once
// CMyFrame: the program's only top-level window, a frame of the class
// library with the menu "mainMenu" and a status bar (CMyStatusBar).
//
// Until the main interface exists it paints its start-up text on black.
// Afterwards the main window built from the layout draws the whole client
// area and the frame is a thin adapter: paint, size, move and mouse messages
// go to the main window, keys to the key bindings first, menu commands of
// both command ranges to the main window's menu items (the About command
// also opens the About box), and the close box asks the encryption tool
// before the library's default close.

#include <cstdint>
#include <memory>

#include "app/ZcCopyPlaces.h"
#include "foundation/ZcRect.h"
#include "platform/mfc/AfxWin.h"

class CMyStatusBar : public CStatusBar {
  DECLARE_DYNCREATE(CMyStatusBar)

 protected:
  // The library's painting, then the framework status bar over it.
  void OnPaint() override;
};

class CMyFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMyFrame)

 public:
  // Creates the native frame window at once.
  CMyFrame();

  CMyStatusBar& StatusBar() { return m_wndStatusBar; }

  // Runs the menu command `id` (both command ranges).
  void OnCommandRange(UINT id);

 protected:
  BOOL OnCmdMsg(UINT id, int code) override;
  // The display shows the frame elsewhere (ZU_WM_FRAMESHOWNCHANGED): its
  // place is recorded anew.
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  int OnCreate(LPCREATESTRUCTA create) override;
  void OnClose() override;
  // Asks what the close asks (unsaved text), in a box of its own when the
  // frame is off the screen (its window destroyed by another program).
  BOOL OnQueryEndSession() override;
  // The program is asked to end and may not ask the user anything: the
  // encryption tool drops what it cannot keep without asking.
  void OnEndSession(BOOL ending) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMove(int x, int y) override;
  void OnGetMinMaxInfo(MINMAXINFO* info) override;
  void OnTimer(UINT_PTR id) override;
  void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeatCount, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  // Losing the activation, the main window takes its helps back.
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;

 private:
  // The frame opens at the "Pos" of the "MWin" window preference held on
  // the screen (PlacementOnScreen, the frame the display shows counted)
  // where it lies on the screen at least in part; else at a place the
  // desktop chooses, at the default size or the stored one held to the
  // screen. Where other copies' frames are open, it opens beside them
  // instead (PlaceBesideOtherCopies), from the stored place or the default
  // one, shown smaller where that is what it takes to be seen.
  void PlaceFromPreference();
  // Where the frame stands now, for the copies that open after it.
  void RecordPlace();
  bool CreateStatusBar();
  // Key bindings first; false when no binding took the key.
  static bool OfferKey(UINT key, UINT repeatCount, UINT flags, bool up);

  CMyStatusBar m_wndStatusBar;
  // The place this frame took beside other copies' (ZcCopyPlaces.h).
  std::unique_ptr<ZcCopyPlace> m_Place;
};

// The frame's fixed values.
inline constexpr char kFrameCaption[] = "Glimmet";
inline constexpr UINT kProgramIconId = 128;
inline constexpr int32_t kFrameMinWidth = 434;
inline constexpr int32_t kFrameMinHeight = 288;
inline constexpr int32_t kForcedWidth = 800;
inline constexpr int32_t kForcedHeight = 600;
inline constexpr int32_t kForcedSizeCount = 2;
inline constexpr UINT kAboutCommand = 0xE140;
inline constexpr char kLoadingText[] = "Loading UI...";
inline constexpr char kInitializingText[] = "Initializing...";
inline constexpr int kStartupTextX = 200;
inline constexpr int kStartupTextY = 200;

// The two menu-command ranges the frame takes, both ends included.
struct ZcCommandRange {
  UINT first;
  UINT last;
};
inline constexpr ZcCommandRange kFrameCommandRanges[] = {{0xE100, 0xE146}, {32000, 33000}};
bool IsFrameCommand(UINT id);

// The placement without a stored "MWin": (0, 0) to (1023, 767), inclusive.
inline constexpr ZcRect kDefaultFramePlacement{0, 0, 1023, 767};

// The process-wide state of the frame's messages, as the messages it follows:
// the first background erase, and how many size notifications were replaced
// by 800 x 600. Never reset while the program runs; tests that start the
// frame again in one process start it from a fresh state.
struct ZcFrameMessageState {
  bool erasedOnce = false;
  int32_t sizesAdjusted = 0;
};
ZcFrameMessageState& FrameMessageState();
