#pragma once
// ZcImageWindow: the window that shows one image. It keeps the base window's
// whole image display (placement by Fit, zoom about the fitted centre,
// resampling) and adds scroll bars that appear while the zoomed image is
// larger than the window, an image rectangle that follows their positions,
// zoom by the wheel, an answer to size queries, a lock that stops size
// following and zoom requests, and acceptance of dropped files.
//
// Every zoom change made through this class (the wheel, SetZoom, the steps,
// a zoom onto a rectangle and the base's ZoomEvent branch, which calls the
// virtual SetZoom) ends by bringing the scroll bars in line; those the
// window makes by itself move the view's zoom slider too.

#include <cstdint>
#include <vector>

#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/extra/view/ZcMouseEventData.h"
#include "ui/win/ZcWin.h"

class ZcImageWindow : public ZcWin {
 public:
  ZcImageWindow() = default;
  // Leaves the GetSize and LockEvent codes, which the base does not know.
  ~ZcImageWindow() override;

  ZcString ClassName() const override { return ZcString("ZcImageWindow"); }
  // A new image window with this one's state (Assign); null when it cannot
  // be allocated.
  ZcWin* Clone() const override;
  // The base connection, then GetSize and LockEvent (priority 5, no query).
  void Connect() override;
  // GetSize queries, then LockEvent booleans, then the base's branches.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // The base creation; a made native window takes dropped files when
  // DropFiles names a code.
  void Create(bool withChildren) override;

  // --- Zoom and scrolling (ImageWindowZoom.cpp) ------------------------------
  // The base's display change, then the scroll bars.
  void SetDisplayImage(const ZcPtr<ZcImage>& image) override;
  // The base placement; above 1.0 shifted on each axis: where the axis's
  // bar is shown and the rectangle is longer than the client area, to start
  // the scroll position before the client area's edge, else to centre it at
  // the middle of what the screen shows of the client area.
  ZcRect ImageRectForSize(const ZcPoint& imageSize) const override;
  // Which bars are shown, their ranges and positions; the image point at
  // the client area's centre stays there through a zoom, through bars that
  // come or go and through a resize. Does not repaint.
  void UpdateScrollBars() override;
  // The base resize; a zoomed window then places its bars anew for its new
  // size and is drawn again whole.
  void OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) override;
  // The factor as a 32-bit real; without an image 1.0 and nothing else.
  void SetZoom(double zoom, bool redraw) override;
  // z × (1 + delta / 2000), never below 1.0 on a turn toward the user;
  // nothing while the window has no room to place the picture. Where the
  // turn has no zoom to take (no ZoomEvent, at the bound, at 1.0 turned
  // out) it moves the zoomed picture down; with Shift it moves it across
  // (MovePicture), false where it cannot, and the display scrolls instead.
  bool OnMouseWheel(uint32_t keys, int32_t delta, const ZcPoint& point) override;
  // The tilt of the wheel moves the zoomed picture across (MovePicture).
  bool OnMouseWheelAcross(uint32_t keys, int32_t delta, const ZcPoint& point) override;
  // The base zoom without its repaint, the bars, then shown and marked whole.
  void ZoomToRect(const ZcRect& rect, bool redraw) override;
  void UpdateZoom(bool redraw) override;
  // The base scroll, then the whole window repainted.
  void OnVScroll(int32_t request, int32_t position, intptr_t extra) override;
  void OnHScroll(int32_t request, int32_t position, intptr_t extra) override;

  // --- Mouse (ImageWindowMouse.cpp) --------------------------------------------
  // Every press, release, double click and move is reported under
  // MouseMoveEvent when it names a code; a subscriber takes a move, a left
  // press or a left release over unless it answers with a ZcBoolEventData
  // holding false. Otherwise the "Tool" preference acts: 'Pant' pans by
  // dragging, 'Magn' drags a zoom box and zooms on the release.
  void OnLeftDown(int32_t x, int32_t y, uint32_t keys) override;
  // The click unless the press dragged the image, then the magnifier's zoom.
  void OnLeftUp(int32_t x, int32_t y, uint32_t keys) override;
  void OnRightDown(int32_t x, int32_t y, uint32_t keys) override;
  void OnRightUp(int32_t x, int32_t y, uint32_t keys) override;
  void OnDoubleClick(int32_t x, int32_t y, uint32_t keys) override;
  // Ignored whole by a window without its native window.
  void OnMouseMove(uint32_t keys, const ZcPoint& point) override;
  // The image that the window shows: its composed picture when it has one,
  // else its rendered layer; borrowed, may be null.
  ZcImage* GetSurface();
  // The surface, the image placement and the modifier keys of a mouse
  // payload; the sender sets the action and the points.
  void FillMouseEventData(ZcMouseEventData& data);

  // --- Overlay and dropped files (ImageWindowOverlay.cpp, ZcImageWindow.cpp) ---
  // The frame around the image, the video safe-area marks the settings
  // switch on, then the overlay report, on every image about to be shown.
  void DrawOverlay(ZcImage* image) override;
  // The names, in order, with the drop point, sent under DropFiles.
  void OnFilesDropped(const std::vector<ZcString>& files, const ZcPoint& point, int32_t zero) override;

  // --- Members ---------------------------------------------------------------
  ZcSerialID& DropFiles() { return m_DropFiles; }
  ZcSerialMember<bool>& ShowVideoMarks() { return m_ShowVideoMarks; }
  ZcSerialMember<bool>& ShowEdge() { return m_ShowEdge; }
  ZcSerialID& MouseMoveEvent() { return m_MouseMoveEvent; }
  // The "GetSize" keyword (GetSize itself is the base's size operation).
  ZcSerialID& GetSizeCode() { return m_GetSize; }
  ZcSerialID& LockEvent() { return m_LockEvent; }
  ZcPoint& LastPoint() { return m_LastPoint; }
  bool& Dragged() { return m_Dragged; }
  bool& LeftHeld() { return m_LeftHeld; }
  bool& RightHeld() { return m_RightHeld; }
  ZcRect& ZoomBox() { return m_ZoomBox; }

  // The base part (ZcWin::Assign), the keyword values and the state; the
  // full-screen window copies its image-window part with it.
  ZcImageWindow& Assign(const ZcImageWindow& source);

  // The "ZcImageWindow" registration (hook list 2); never vetoes.
  static bool RegisterClass(bool starting);
  static ZcStreamable* Factory();

 private:
  // LockEvent: true saves HResize, VResize and ZoomEvent and clears them;
  // false puts the saved values back. Locks are not counted.
  void SetLocked(bool locked);
  // The largest factor that keeps the zoomed image rectangle within the
  // bound on either side (at least 1.0); infinity without a fitted
  // rectangle (a window of no height or width).
  double ZoomBound();
  // Keeps the zoomed image rectangle within the bound on either side.
  void HoldZoomWithinBound();
  // The whole window marked, invalidated without erasing and painted.
  void RepaintScrolled();
  // A notch of the wheel moves the zoomed picture on one axis (`delta`
  // positive toward its start), where it has a bar there, and draws it
  // again; false where it has no room to move that way.
  bool MovePicture(bool across, int32_t delta);
  // UpdateScrollBars' work, which it keeps from running inside itself.
  void PlaceScrollBars();
  // A zoom the window made by itself (the wheel, a zoom box, a step) told to
  // the view's zoom slider, which follows it.
  void ReportZoom();
  // Sends the action under MouseMoveEvent (nothing when it is 0, which
  // counts as not handled) and tells whether the reply lets it count as
  // handled. A point of null is the overlay's (0, 0) in both coordinates.
  // With `repaint`, a handled action's repaint request is carried out.
  bool ReportMouse(uint8_t action, const ZcPoint* point, bool repaint);
  // The drags of the two tools while the left button is held.
  void Pan(const ZcPoint& point);
  void DragZoomBox(const ZcPoint& point);
  // The magnifier's release: a step out with Alt, else a zoom onto the
  // dragged rectangle (or a step in when it has no width or height).
  void ZoomForRelease(int32_t x, int32_t y);
  void DrawVideoMarks(ZcImage& image);

  // Before the first left press a release counts as a plain click.
  ZcPoint m_LastPoint{0, 0};
  bool m_Dragged = false;
  bool m_LeftHeld = false;
  bool m_RightHeld = false;
  ZcSerialID m_DropFiles{kNilID, ZcString("DropFiles"), this};
  ZcSerialMember<bool> m_ShowVideoMarks{false, ZcString("ShowVideoMarks"), this};
  ZcSerialMember<bool> m_ShowEdge{false, ZcString("ShowEdge"), this};
  ZcSerialID m_MouseMoveEvent{kNilID, ZcString("MouseMoveEvent"), this};
  ZcSerialID m_GetSize{kNilID, ZcString("GetSize"), this};
  ZcSerialID m_LockEvent{kNilID, ZcString("LockEvent"), this};
  ZcViewSizing m_SavedHResize = ZcViewSizing::kNone;
  ZcViewSizing m_SavedVResize = ZcViewSizing::kNone;
  ZcID m_SavedZoomEvent = kNilID;
  ZcRect m_ZoomBox{0, 0, 0, 0};
  // The client area the bars were last placed for, which their positions
  // describe until they are placed again (a resize changes the client area
  // first); (0, 0) before the first placement. And whether they are being
  // placed now (a bar that comes or goes resizes the window meanwhile).
  ZcPoint m_PlacedClient{0, 0};
  bool m_PlacingBars = false;
};

// The unit's start-up step: the "ZcImageWindow" registration on the
// class-registration hook list.
void ZcImageWindowUnitStartup();
