#pragma once
// The GTK 3 display: each top-level window of the layer becomes a GTK window
// showing its backing store, with the window's menu bar built from the
// layer's menu model; the user's input on it reaches the layer as window
// messages; message boxes, file choosers and the print dialogs are GTK
// dialogs run from the layer's modal loop; printed documents go to GTK's
// printers; the clipboard's text goes to the desktop's clipboard.
//
// GTK's callbacks only record what happened; the layer hears of it when it
// next looks for messages (PumpEvents), never from inside a GTK signal. Layer
// changes to windows are likewise collected and applied to GTK there, so a
// window is moved, resized or re-titled once per pump however often the layer
// changed it.
//
// A lost connection to the X server ends the session as a stop signal does,
// with the reason on standard error, and GTK is not called any more.
//
// This header includes no GTK header: the program and tests use it as is.

#include <memory>
#include <string>

#include "platform/backend/Backend.h"

struct ZxGtkState;

class ZxGtkBackend : public ZbBackend {
 public:
  static ZxGtkBackend& Instance();

  // Starts GTK on the display the environment names, after
  // gtk_disable_setlocale() (number text stays in the C locale). GTK's own
  // options are removed from the arguments. False when no display can be
  // opened; the headless display then stays in use.
  bool Start(int& argc, char** argv);
  bool Started() const;
  // Makes this the display of the window layer, with real time as the
  // clock of its timers.
  void Install();
  void EndOnTerminationSignals() override;

  const char* Name() const override { return "gtk"; }
  uint64_t NowMs() override;
  void PumpEvents() override;
  void WaitForEvents(uint64_t deadline) override;
  SIZE ScreenSize() override;

  void SurfaceCreated(HWND hwnd) override;
  void SurfaceDestroyed(HWND hwnd) override;
  void SurfaceChanged(HWND hwnd) override;
  void SurfacePresent(HWND hwnd, const RECT& dirty) override;
  void PresentNow() override;
  void SurfaceActivated(HWND hwnd) override;
  POINT ClientScroll(HWND topLevel) override;
  void BringIntoSight(HWND topLevel, const ZbSight& sight) override;
  RECT ClientPartShown(HWND topLevel) override;
  RECT ClientViewShown(HWND topLevel) override;
  LONG ClientWidthShownWhole(HWND topLevel) override;
  // GtkOwned.cpp: the work area less the offset the window is placed by;
  // where the display shows a window's client area against that offset.
  RECT WorkAreaFor(HWND topLevel) override;
  bool FrameAround(HWND topLevel, SIZE& room) override;
  bool FrameShown(HWND topLevel, RECT& frame) override;
  void HoldShownSize(HWND topLevel, SIZE most) override;
  POINT PlaceShift(HWND popup, HWND topLevel) override;
  void WheelScroll(HWND topLevel, int onwards, bool across) override;
  void MenuChanged(HWND hwnd) override;
  void CursorChanged(HCURSOR cursor) override;
  void HoldPointer(HWND popup) override;

  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) override;
  std::shared_ptr<ZgPixelBuffer> IconImage(HICON icon, SIZE size, COLORREF background) override;
  bool ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) override;
  bool ChooseFolder(HWND owner, const std::string& title, const std::string& folder, std::string& chosen) override;
  // Starts {"xdg-open", path} detached.
  bool OpenWithDefaultProgram(const std::string& path) override;

  // Printing through GTK's print backends (CUPS printers and Print to
  // File): GTK's own print and page-setup dialogs, and each finished
  // document sent as a GTK print job.
  bool DefaultPrinter(ZbPrinter& printer) override;
  bool FindPrinter(const std::string& name, ZbPrinter& printer) override;
  bool ShowPrintDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) override;
  bool ShowPageSetupDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) override;
  DWORD PrintDocument(const ZgPrintDocument& document, const std::string& printer,
                      const std::string& output) override;

  void ClipboardChanged(const std::string* text) override;
  bool DesktopClipboardText(std::string& text) override;
  bool DesktopPrimaryText(std::string& text) override;

  // The state behind it (GtkInternal.h), for the backend's own files.
  ZxGtkState& State() { return *m_State; }

 private:
  ZxGtkBackend();
  std::unique_ptr<ZxGtkState> m_State;
};
