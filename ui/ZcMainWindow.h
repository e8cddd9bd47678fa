#pragma once
// ZcMainWindow: the root of the layout resource and the framework's side of
// the host frame. It makes no native window of its own: at creation it takes
// over the frame's, sets the frame's caption from its Title, and from then on
// the frame hands it paint, size, move, mouse and menu-command messages.
//
// Reading it installs its message texts ("Strings") as the program's message
// table and its key bindings ("Keys") as the program's key list; reading its
// skin map ("UIMap") installs that map as the application's; its menu items
// ("MenuItems") carry the menu commands.
//
// It is a window (ZcWin) with the window keywords and children of every
// window; its own four lists follow the window's members. The frame's
// client area is painted by the children only (the layout says NeverDraw).

#include <cstdint>

#include "app/ZcFrameClients.h"
#include "app/ZcKeys.h"
#include "foundation/ZcIDString.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcSerialPtr.h"
#include "platform/win32/WinTypes.h"
#include "ui/ZcMenuItem.h"
#include "ui/skin/ZcUIMap.h"
#include "ui/win/ZcWin.h"

class ZcMainWindow : public ZcWin, public ZcMainWindowClient {
 public:
  ZcMainWindow() = default;
  ~ZcMainWindow() override;
  ZcMainWindow(const ZcMainWindow&) = delete;
  ZcMainWindow& operator=(const ZcMainWindow&) = delete;

  ZcString ClassName() const override { return ZcString("ZcMainWindow"); }
  // A new main window: the window's members, then the four lists, whose
  // entries the copy shares.
  ZcMainWindow* Clone() const override;
  // Points the program's message table at Strings, reads the block, then
  // announces the "Enclose" setting under 'COen'.
  void Read(ZcStream& stream) override;
  // Links the children and connects the window, then installs the message
  // table and the key bindings.
  void DoPostRead() override;

  // The frame's side (ZcMainWindowClient).
  // The frame's native window becomes this window's; null when the frame is
  // gone, and then no window of the tree is under the pointer any more.
  void AdoptNativeWindow(HWND window) override;
  // The first call with the frame there adopts the frame's native window,
  // takes the skin tiles, the maximised state and the client size (the
  // status bar following) and sets the caption; with true every child is
  // then created.
  void Create(bool withChildren) override;
  // The window's own size step, the placement stored, the tree rendered anew.
  void OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) override;
  // Activates and focuses the frame, then sends ClickEvent on the press.
  void OnLeftDown(int32_t x, int32_t y, uint32_t flags) override;
  void DoMenuCommand(uint32_t commandId) override;
  void SyncToggleItems() override;
  // The rest of what the frame forwards is the window's own.
  void Paint(bool invalidateAll) override { ZcWin::Paint(invalidateAll); }
  void Activate() override { ZcWin::Activate(); }
  void HoldLeastSize() override { ZcWin::HoldLeastSize(); }
  void OnMove(int32_t left, int32_t top) override { ZcWin::OnMove(left, top); }
  void OnLeftUp(int32_t x, int32_t y, uint32_t flags) override { ZcWin::OnLeftUp(x, y, flags); }
  void OnRightDown(int32_t x, int32_t y, uint32_t flags) override { ZcWin::OnRightDown(x, y, flags); }
  void OnMouseMove(uint32_t flags, const ZcPoint& point) override { ZcWin::OnMouseMove(flags, point); }
  void OnPointerLeft() override { ZcWin::PointerLeft(NativeWindow()); }
  void OnDeactivated() override { ZcWin::TopLevelDeactivated(NativeWindow()); }
  void MoveFocus(bool forward) override { ZcWin::MoveFocus(forward); }
  ZcPoint LeastClientSize() override { return ZcWin::LeastClientSize(); }
  ZcPoint GetSize() const override { return ZcWin::GetSize(); }

  // Sends the value of the "Enclose" setting under 'COen'.
  void AnnounceEnclose();
  // Keeps the frame's outer rectangle and maximised state in the window
  // preference that WindowPref names (created when missing); a maximised
  // frame keeps the rectangle stored before. Runs at creation and after
  // every move and size change.
  virtual void SavePlacement();
  // Puts the window at the rectangle stored in that preference, if any
  // (through SetRect, whatever its maximised flag says).
  virtual void RestorePlacement();

  ZcSerialMenuEntryList& MenuItems() { return m_MenuItems; }
  ZcKeys& Keys() { return m_Keys; }
  ZcUIMap& UIMap() { return m_UIMap; }
  ZcIDStringList& Strings() { return m_Strings; }

  static bool RegisterClass(bool starting);

 private:
  // The window preference of WindowPref, when the store holds one.
  class ZcWindowPref* StoredPlacement() const;
  // Takes over the frame's native window: tiles, placement and caption.
  void CreateOwnWindow();
  void SetCaption();

  // The main window's own lists.
  ZcSerialMenuEntryList m_MenuItems{"MenuItems", this};
  ZcSerialKeysList m_Keys{"Keys", this};
  // Embedded: the map lives as long as the window, and is always written.
  ZcSerialObject<ZcUIMap> m_UIMap{"UIMap", this};
  ZcSerialIDStringList m_Strings{"Strings", this};
};

// The unit's start-up step: the class registrations of ZcMenuItem and then
// ZcMainWindow on hook list 2.
void ZcMainWindowUnitStartup();
