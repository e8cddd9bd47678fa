#pragma once
// ZcFullScreen: an image window that covers the whole primary screen, a
// top-level pop-up of its own class ("fullScreenOrvik") with a black
// background, no frame and no parent. It shows what an image window shows;
// its input differs:
//  - every key goes to the program's key bindings first, and releasing Esc
//    that no binding takes sends 'PGca' (the progress manager's cancel);
//  - a left press sends 'VW13' and a right press 'VWrr';
//  - pointer moves reach no handler (no hover, help, tool drags or
//    MouseMoveEvent), and no files are accepted;
//  - releases, the wheel, painting and the rest are the image window's.
// On connecting it takes its title from the string answer on Event.

#include <cstdint>

#include "foundation/ZcSerialInt32.h"
#include "ui/extra/view/ZcImageWindow.h"
#include "ui/win/ZcWin.h"

inline constexpr char kFullScreenClassName[] = "fullScreenOrvik";

class ZcFullScreen : public ZcImageWindow {
 public:
  ZcFullScreen() = default;
  // Leaves CloseEvent.
  ~ZcFullScreen() override;

  ZcString ClassName() const override { return ZcString("ZcFullScreen"); }
  // A new window with this one's image-window part and both codes.
  ZcWin* Clone() const override;
  // Activity "Draw", then Create.
  void Draw(int32_t unused) override;
  // The image window's connection (which creates the window when the frame
  // exists), the title from Event, CloseEvent (priority 5), then activity
  // "DoPostCreate" and Create.
  void Connect() override;
  // SetTextID is dropped with an empty reply; the rest is the image
  // window's.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // The screen-sized top-level window, once; nothing before the frame
  // exists. A refused creation shows "Could not open window:" with the
  // activity and is tried again by the next call.
  void Create(bool withChildren) override;
  // Renders and paints, never invalidating everything first.
  void Paint(bool invalidateAll) override;

  // The native title, when there is a native window, and Text.
  virtual void SetText(const ZcString& text);
  // Text alone.
  virtual void SetTextValue(const ZcString& text);
  // Text sent on Event (the window as sender).
  virtual void PushValue();
  // EnterEvent sent without payload (the window as sender).
  virtual void SendEnterEvent();

  ZcSerialID& EnterEvent() { return m_EnterEvent; }
  ZcSerialID& CloseEvent() { return m_CloseEvent; }

  static bool RegisterClass(bool starting);
  static ZcStreamable* Factory();

 private:
  ZcSerialID m_EnterEvent{kNilID, ZcString("EnterEvent"), this};
  ZcSerialID m_CloseEvent{kNilID, ZcString("CloseEvent"), this};
};

// The class's window procedure (see above).
LRESULT FullScreenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers "fullScreenOrvik": no class style (so no double clicks), the
// program's "Cursor" (none is held, so no cursor) and the stock black brush.
bool RegisterFullScreenClass(HINSTANCE instance);

// The unit's start-up step: the "ZcFullScreen" registration on the
// class-registration hook list.
void ZcFullScreenUnitStartup();
