#pragma once
// ZcWin: the base window of the data-driven user interface. One object
// stands for one native window; every window class derives from it, keeps
// its members and its window interface, and appends its own after them.
//
// The layout keywords are serial fields registered in member order, so a
// window's block is read by keyword and written back in the members' order,
// only the members off their default. Beside them the object carries its
// native window's run-time state: the handle, the parent link, the skin
// tiles, the images it renders into, its dirty rectangle, zoom, pop-up help
// state and text layout. The members, their defaults and the way each is
// copied are one table, WinKeywords.def.
//
// Ownership: the window owns its native window and its text layout; it holds
// one reference on each child and on each of its four images. Parent is a
// plain back link: a window that ends first clears it in its children.

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "foundation/ZcEventBool.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcInterpolationMethod.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialEnum.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialObjects.h"
#include "foundation/ZcSerialVector.h"
#include "image/core/ZcImage.h"
#include "platform/win32/WinTypes.h"
#include "text/ZcRichText.h"
#include "ui/skin/ZcUiTiles.h"
#include "ui/win/FrameStyleTraits.h"
#include "ui/win/WinTextFields.h"
#include "ui/win/ZcWinEnums.h"

class ZcWin;

// A window timer asked for before the window had its native window.
struct ZcPendingTimer {
  bool waiting = false;
  uint32_t id = 0;
  uint32_t interval = 0;
};

using ZcSerialIDList = ZcSerialVector<std::vector<ZcID>, ZcID>;

// "ChildWindows": the child windows, each created by its class name when read.
class ZcSerialWinList : public ZcSerialObjects<std::vector<ZcPtr<ZcWin>>, ZcWin> {
 public:
  explicit ZcSerialWinList(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialObjects(name, owner) {}
  ~ZcSerialWinList() override = default;

  virtual ZcString ClassName() const { return ZcString("ZcSerialWinList"); }
  // Keyword, flags, the list (the same child objects, one new reference
  // each) and the skip-defaults flag.
  ZcSerialWinList& Assign(const ZcSerialWinList& other);
};

class ZcWin : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  ZcWin() = default;
  ZcWin(const ZcWin&) = delete;
  ZcWin& operator=(const ZcWin&) = delete;
  ~ZcWin() override;

  // --- Serial interface ------------------------------------------------------
  ZcString ClassName() const override { return ZcString("ZcWin"); }
  // The generic read of the body, which ends with DoPostRead.
  void Read(ZcStream& stream) override;
  // Links the children and fits this window around them, puts the stored
  // placement back, marks the whole window dirty and connects it; then fits
  // the parent around it (ResizeParent).
  void DoPostRead() override;
  // Never: a window is written even as an element of a list that leaves
  // out all-default entries.
  bool IsAllDefault() const override { return false; }
  // Leaves the codes Connect subscribed (see the order in the source).
  void DisconnectEvents() override;

  // --- Window interface ------------------------------------------------------
  // A new window of this class with this one's members (Assign); count 1.
  ZcWin* Clone() const override;
  // Records "Draw" as the activity text, then makes the native window.
  virtual void Draw(int32_t unused);
  // Subscribes the window to the codes its keywords name, takes their
  // current values without drawing, then creates this window alone, takes
  // its title and a child offered on SetChild (WinConnect.cpp).
  virtual void Connect();
  // The branch of the first code keyword holding the code, then the common
  // end (WinEvents.cpp). Subclasses test their own codes first.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // Makes the native window's top-level window the active one and gives the
  // keyboard to the first control of this window's frame, unless one of its
  // controls has it already; a control activated takes the keyboard itself
  // (nothing without a native window).
  virtual void Activate();
  // Makes the native window once, as its parent has one, then (when asked)
  // each child's in list order; a refused window is tried again next time.
  virtual void Create(bool withChildren);
  virtual ZcPoint GetSize() const { return m_Size.Value(); }
  virtual void ResizeTo(const ZcPoint& size);
  virtual ZcPoint GetPos() const { return m_Pos.Value(); }
  // The top-left corner of the rectangle kept under WindowPref (the
  // preference is made when missing), or Pos when the key holds another kind.
  virtual ZcPoint GetSavedPos();
  virtual void SetShown(bool shown);
  // A top-level window the user sizes, placed smaller than its least size
  // (a size stored by a run on a smaller screen or at another display
  // scale), grows to it as it is shown: its layout is never cut, and what
  // the screen cannot hold of it the display scrolls.
  void HoldLeastSize();
  // A tool window owned by another (Program Update), about to come on the
  // screen, is placed centred over what the display shows of its owner, as
  // a dialog opened over it is (ZuCentredOver). (WinState.cpp)
  void CentreOverOwner();
  // Passes the value on to every child while this window is shown.
  virtual void NotifyChildren(int32_t value);
  // This window and its ancestors up to the first one with a frame of its
  // own are shown (the window and 20 ancestors at most are looked at).
  virtual bool IsVisible() const;
  // The one window procedure of every window class (WinDispatch.cpp).
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void Paint(bool invalidateAll);
  virtual ZcUiTiles& GetTiles();
  virtual void OnMove(int32_t x, int32_t y);
  virtual void OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight);
  virtual void FollowParentResize(int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight);
  virtual void SetSize(int32_t width, int32_t height, bool repaint);
  virtual void SetRect(const ZcRect& rect);
  virtual void SetPos(const ZcPoint& point);
  // Pos summed up to the nearest framed ancestor, plus that frame's caption
  // offset in y; relative leaves out the Pos of an 'M', 'W' or 'q' frame and
  // the offset. The frame found goes to *frame (untouched without one).
  virtual ZcPoint GetTopLevelPos(bool relative, ZcWin** frame = nullptr) const;
  // The position in the nearest framed ancestor ('C' is no frame here).
  virtual ZcPoint GetFramePos() const;
  // Whether the nearest frame, this window included, is the main window.
  virtual bool IsInMainFrame() const;
  virtual void OnLeftDown(int32_t x, int32_t y, uint32_t keys);
  virtual void OnLeftUp(int32_t x, int32_t y, uint32_t keys);
  virtual void OnRightDown(int32_t x, int32_t y, uint32_t keys);
  virtual void OnRightUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {}
  virtual void OnDoubleClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {}
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnMouseMove(uint32_t keys, const ZcPoint& point);
  virtual void CaptureMouse();
  virtual void ReleaseMouse();
  // Shows the image (null: none): the zoom goes back to 1.0 unless the old
  // and the new image have the same pixel size; a shown window redraws the
  // old and the new placement.
  virtual void SetDisplayImage(const ZcPtr<ZcImage>& image);
  // Where an image of the size is drawn: placed by Fit in the fit area
  // between the bands less ImageInset, then scaled about its centre by the
  // zoom. A size or area with no width or height gets the empty rectangle.
  virtual ZcRect ImageRectForSize(const ZcPoint& imageSize) const;
  // The part of the window (window coordinates) its picture is fitted to,
  // as Fit says "Fit the image to the window": the whole window, or where
  // the display shows only part of it (its top-level window larger than the
  // screen), the part the user saw when the picture was last fitted: a new
  // picture, Fit, a new size (MeasureFitArea).
  ZcRect FitArea() const;
  // The part of the window the display shows now becomes the fit area.
  void MeasureFitArea();
  // The part the display shows of the window's top-level window changed its
  // size, the window's own the same (a scroll bar came or went, the window
  // manager held the window to another size): a picture the user has not
  // zoomed since it was fitted is fitted again to the part shown now; one
  // the user zoomed stays where the user put it.
  void OnPartShownChanged();
  // Whether a window above this one, up to its frame, has a paint pending,
  // which would cover what this window paints now.
  bool AncestorPaintPending() const;
  // ImageRectForSize of the image's display size (null: the displayed
  // image); with no image at all, an 800 x 600 area unless 'SExw' and 'SEyw'
  // answer other sides.
  virtual ZcRect ImageRect(const ZcImage* image = nullptr) const;
  // MoveFocus forward (WinFocus.cpp).
  virtual void FocusNext();
  virtual bool AcceptsFocus() const { return false; }
  // Whether Tab passes the window's controls by (it and what it holds stay
  // out of the focus order; a click still gives them the keyboard).
  virtual bool OutOfTheFocusOrder() const { return false; }
  // Whether the window takes typed text (an editable text box).
  virtual bool TakesTyping() const { return false; }
  virtual void OnFocus(bool /*gained*/) {}
  // A key pressed (or released) while the window has the keyboard, before
  // the key list sees it; true when the window took it. Tab moves the focus
  // on (Shift: back) through the controls of the window's frame, from any
  // window of it; Escape closes a window with a frame of its own other than
  // the main window, as its close box does (CloseFrameOnEscape).
  virtual bool OnControlKey(uint32_t key, bool up);
  // Escape pressed in the window: closes the window with a frame of its own
  // that holds it, unless that is the main window; true when it did (on the
  // release, where the press was taken too). A release whose press that
  // window did not take is left alone (false).
  bool CloseFrameOnEscape(uint32_t key, bool up);
  virtual void OnVScroll(int32_t request, int32_t position, intptr_t extra);
  virtual void OnHScroll(int32_t request, int32_t position, intptr_t extra);
  // A turn of the wheel over the window: the window under the point scrolls
  // its vertical numbers. True when a window took the turn, its scroll bar
  // moving (or, in a class of its own, its zoom); false where no bar moved,
  // and the frame's display scrolls instead.
  virtual bool OnMouseWheel(uint32_t keys, int32_t delta, const ZcPoint& point);
  // A tilt of the wheel across over the window (positive to the right),
  // handed on as the wheel is: taken only by a window of a class that moves
  // its own content across (the image window); false where none did, and
  // the frame's display scrolls across instead. The base window never
  // scrolls across by the wheel.
  virtual bool OnMouseWheelAcross(uint32_t keys, int32_t delta, const ZcPoint& point);
  // One notch's move of the window's own numbers on one axis, as the wheel
  // moves them down (`delta` positive toward the start), its bar set; true
  // where the native window has a bar on the axis. Nothing without a native
  // window. The span, which gives the step and ends the numbers before the
  // extent's end, is the window's length on the axis, or `seen` where given
  // (SetScrollRangeSeen).
  bool WheelMove(bool across, int32_t delta, int32_t seen = 0);
  virtual void Render(bool all);
  // Paints the window's picture into its native window's update area; the
  // children under it then paint again at once.
  virtual void PaintWindow();
  virtual void DrawOverlay(ZcImage* /*image*/) {}
  virtual void AfterRender() {}
  virtual void SetVScrollRange(double extent);
  virtual void SetHScrollRange(double extent);
  // The same on one axis for a window the screen shows only `seen` pixels of
  // from its client area's start (less than its client length, on a small
  // screen): the span is that length, so the numbers end where the extent's
  // end meets the edge of what the user sees.
  void SetScrollRangeSeen(bool across, double extent, int32_t seen);
  // Zooms so that the rectangle (window pixels, at least 5 x 5) fills the
  // window and scrolls to its centre; any smaller or crossed rectangle, such
  // as kEmptyRect, zooms in one step.
  virtual void ZoomToRect(const ZcRect& rect, bool redraw);
  // One step out.
  virtual void UpdateZoom(bool redraw);
  virtual void DrawContent() {}
  virtual void OnFilesDropped(const std::vector<ZcString>& /*files*/, const ZcPoint& /*point*/, int32_t /*zero*/) {}
  virtual ZcPoint GetFrameExtra() const;
  // The room the native window's frame (borders, caption, menu bar) takes
  // around its client area: measured once the window exists, else what the
  // style it is made with gives.
  ZcPoint NativeFrameSize() const;
  // Fit, Interp and Reduction with the image as the displayed image (the
  // zoom kept unless the image is null), the area between the bands marked,
  // then rendered and painted.
  virtual void ShowImage(const ZcPtr<ZcImage>& image, ZcImageFitting fit, ZcInterpolationMethod enlarging,
                         ZcInterpolationMethod reducing, bool redraw);
  virtual void ComposeChildren(int32_t unused);
  virtual void OnRepeatTimer() {}

  // --- Creation (WinCreate.cpp) -------------------------------------------------
  // The parent's native window; null for a root or while the parent has none.
  HWND GetParentHwnd() const;
  // Asks the SetBack code's current value for the skin tiles.
  void QuerySetBack(bool redraw);
  // The window step in progress, shown by the creation failure alert.
  static ZcString& ActivityText();
  // Create(true) on each child, in list order.
  void CreateChildren();

  // --- Child list (WinChildren.cpp) ---------------------------------------------
  // The window is this one or one of its ancestors: taking it as a child
  // would make the tree a cycle.
  bool IsSelfOrAncestor(const ZcWin* window) const;
  // Hides the first child and drops it, until the list is empty.
  void RemoveAllChildren();
  // Every child hidden and dropped, then the window (if any) linked as the
  // only child, taken out of any list it stood in first. False, with nothing
  // changed, when it is this window or an ancestor.
  bool TakeOnlyChild(const ZcPtr<ZcWin>& child);
  // SetChild: every child hidden and dropped, then the window (none: this
  // window shows itself) linked as the only child, created and, with
  // ResizeToChild, fitted. Refused when it would make a cycle.
  void SetOnlyChild(const ZcPtr<ZcWin>& child);
  // Replace: the successor takes this window's place (at its Pos, last in
  // the parent's list) and follows the Replace code that arrived and this
  // window's Unreg code. Nothing without a parent; refused when it would make
  // a cycle. The caller holds this window until its event has ended.
  void HandOverPlace(ZcID replaceCode, const ZcPtr<ZcEventData>& payload, const ZcPtr<ZcWin>& successor);
  // Whether the payload is the Replace that put this window in place; the
  // event table delivers it to the new subscriber too.
  bool IsInstalledBy(const ZcEventData* payload) const { return payload && payload == m_InstalledBy; }
  // Unreg: children, grandchildren and great-grandchildren leave the table.
  void DisconnectDescendants(int32_t levels = 3);

  // --- Geometry (WinGeometry.cpp) ----------------------------------------------
  // The point less the child's Pos.
  ZcPoint WindowToChildPoint(const ZcPoint& point, const ZcWin& child) const;
  // The last direct child, in list order, whose area holds the point; shown
  // or not.
  ZcWin* ChildAtPoint(const ZcPoint& point) const;
  // A screen point less the Pos of this window and its ancestors up to the
  // first tool window (captions and borders not counted).
  ZcPoint ScreenToWindowPoint(const ZcPoint& point) const;

  // --- Layout (WinLayout.cpp) ----------------------------------------------------
  // Where the window would lie after its parent's client went from
  // `parentBefore` to `parentNow` (its HResize and VResize letters applied
  // to its Pos and Size), changing nothing. False when the letters leave it
  // where it is.
  bool PlaceInParent(const ZcPoint& parentNow, const ZcPoint& parentBefore, ZcPoint& pos, ZcPoint& extent) const;
  // The smallest client area that shows every control of the window whole
  // (WinExtent.cpp): once the windows have followed the smaller size, each
  // shown window that kept its length along an axis lies whole inside all
  // its ancestors, and each that grows and shrinks with them keeps at least
  // its LeastResizedLength. Framed and hidden windows below do not count.
  ZcPoint LeastClientSize();
  static constexpr int32_t kLeastResizedControl = 100;
  // The least length along an axis a window that grows and shrinks with its
  // parent keeps: kLeastResizedControl pixels, or its length when smaller.
  // A control whose content needs more says so.
  virtual int32_t LeastResizedLength(bool vertical) const;
  // Writes the native placement into the WindowPref preference.
  void StorePlacement();
  // The whole window dirty, and the native client area invalidated.
  void InvalidateAll(bool erase);
  // Redraws the native window, then every child's, each wholly dirty.
  void RedrawWithChildren(bool erase);
  // Redraws the area (right and bottom inclusive) of the native window.
  void RedrawRect(const ZcRect& area, bool erase);
  // While one lives, the size steps of `root` and of the windows below it
  // draw nothing: the caller renders the whole tree when they are done, so
  // a first drawing of the uncovered strips would only be drawn over.
  class TreeRedrawPending {
   public:
    explicit TreeRedrawPending(ZcWin& root);
    ~TreeRedrawPending();
    TreeRedrawPending(const TreeRedrawPending&) = delete;
    TreeRedrawPending& operator=(const TreeRedrawPending&) = delete;

   private:
    ZcWin* m_Previous;
  };

 private:
  // The root of the tree whose redraw is pending, if any.
  static ZcWin*& PendingRedrawRoot();
  // A tree redraw that covers this window is pending.
  bool DrawingDeferred() const;
  // Grows or replaces the images that no longer fit the new size.
  void ResizeBuffers(int32_t width, int32_t height);
  // The strips a size change uncovered, and the whole window when a
  // following window's frame or skin must be drawn again.
  void AddExposedStrips(int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight);
  // ResizeParent: the parent takes this window's far corner plus its frame.
  void FitParent();
  // The wheel's hand-off (WinScroll.cpp): to the parent where the point lies
  // outside the window, else to the child under it, down or across; true
  // with what that window answered in `taken` where it went on.
  bool HandWheelOn(bool across, uint32_t keys, int32_t delta, const ZcPoint& point, bool& taken);

 public:

  // --- Displayed image and background (WinImage.cpp) ---------------------------
  // A window point in pixels of the displayed image (without one, of the
  // 800 x 600 or 'SExw' x 'SEyw' area): the placement's edges map to the
  // first and last pixel; neither rounded nor clamped.
  ZcDPoint2d WindowToImagePoint(const ZcPoint& point) const;
  // The client rectangle with its top raised to HideTop and its bottom
  // lowered to Size.y - HideBase: what an image or display change marks.
  ZcRect BandedClientRect() const;
  // The colour as the skin's centre part: a 64 x 64 tile filled with it.
  void SetBackColor(const ZcRgbaFloats& colour, bool redraw);
  // The image (null allowed) as the skin's centre part, used as it is.
  void SetBackImage(const ZcPtr<ZcImage>& image, bool redraw);

  // --- Zoom (WinZoom.cpp) ----------------------------------------------------------
  // The zoom factor as given; the whole window is redrawn. The ZoomEvent
  // branch sets its factors through this, so a window class that keeps more
  // in step with the zoom replaces it.
  virtual void SetZoom(double zoom, bool redraw);
  // The scroll bars brought in line with the zoom; nothing in a plain window.
  virtual void UpdateScrollBars() {}

  // --- Keyboard focus (WinFocus.cpp) -------------------------------------------
  // The controls Tab walks through, in layout order: every window below the
  // nearest window with a frame of its own (this one included) that takes
  // the focus, is shown with all its ancestors up to there, and has an
  // enabled native window. Framed windows below are walks of their own.
  std::vector<ZcWin*> FocusOrder();
  // Gives the keyboard to the first control of the window's frame that
  // takes typing, else to the first that takes the focus; false when there
  // is none (the focus stays where it was).
  bool FocusFirstControl();
  // The focus to the control after (or before) this window in the order,
  // wrapping around; from a window not in the order, to the first (or last).
  void MoveFocus(bool forward);
  bool HasKeyboardFocus() const;
  // The mark of the control with the keyboard: a dotted 1-pixel rectangle
  // in the text colour, `inset` pixels inside the window's edge, clipped to
  // the dirty rectangle, that leaves the window's caption clear (none of
  // its dots on the caption's box or next to it: through a caption the
  // dots join its letters, and "Fit" read "Flt"). Drawn over the picture
  // that goes on the screen.
  void DrawFocusMark(int32_t inset);

  // --- Hover tracking and pop-up help (WinHover.cpp) ---------------------------
  // Makes this the hovered window: the one hovered before hears it was left,
  // then this one that it was entered. Nothing when it already is.
  void SwitchHover();
  // The pointer left the native window `native` (its WM_MOUSELEAVE): where
  // that is the hovered window's, no window of the framework is under the
  // pointer any more, and the hovered window and those of the pointer list
  // hear they were left (their help goes); the next move over any window,
  // this one too, enters it again. Nothing where the pointer left for
  // another window of the framework, which has taken the hover since.
  static void PointerLeft(HWND native);
  // The top-level window `topLevel` lost the activation: where it holds the
  // hovered window, that window hears it was left as above (its help goes,
  // none comes on its way). The window opened over it (Program Update,
  // About, a box) is not left under the help of a window behind it.
  static void TopLevelDeactivated(HWND topLevel);
  // The help timer fired: unless a press suppressed it, moves the pop-up
  // help window below this one (below the part about the pointer of one
  // taller than the pointer; above it where the work area ends below, and
  // inside the work area across) and shows this window's help in it.
  void ShowPopupHelp();
  // Takes this window's help back: the pop-up's text cleared, then hidden.
  void HidePopupHelp();
  // A press on the window: its help goes, and one on its way with it, and
  // stays away until the pointer enters the window again (what the press
  // brings, a digest below "Sha256 hash of text", came under its help).
  void SuppressPopupHelp();
  // The window the last hover switch named; not counted. A window that ends
  // while it is named clears it.
  static ZcWin* HoveredWindow();
  // Called as the window ends: the hovered-window reference must not
  // outlive it.
  void ForgetHover();
  // The pop-up help window's codes, fixed for every window.
  static constexpr ZcID kPopupReportCode = ZcFourCC("PUrp");
  static constexpr ZcID kPopupTextCode = ZcFourCC("PUtx");
  static constexpr ZcID kPopupShowCode = ZcFourCC("PUsh");

  // --- Scrolling (WinScroll.cpp) ------------------------------------------------
  // The bars HScroll and VScroll gave the new native window take their first
  // range, page and position from the scroll keywords, the vertical first.
  void SetCreationScrollInfo();
  // Whether a text box's text needs its vertical bar: more carriage returns
  // than half the characters of FontSize that fit across the Size width.
  bool TextNeedsVScroll(const ZcString& text) const;

  // --- Timers, capture and the pointer list (WinTimer.cpp) -----------------------
  // The timer the StartTimer keyword runs; every id but the pop-up help's and
  // the auto-repeat's sends TimerCode when it fires.
  static constexpr uint32_t kWindowTimerId = 31415;
  // Records the code the ticks send, then starts (or restarts) the timer; a
  // window without its native window starts it when that is made.
  void SetWindowTimer(uint32_t id, uint32_t interval, ZcID code);
  // Stops the timer (or forgets one still waiting); TimerCode stays.
  void KillWindowTimer(uint32_t id);
  // Starts the timer asked for before the native window existed.
  void StartPendingTimer();
  // Makes the window the only one of the pointer list; every other window
  // in it is told the pointer left it.
  static void SetPointerWindow(ZcWin* window);

  // --- The window's own text (WinText.cpp) -------------------------------------
  // Transparent, and no frame of its own that is always drawn opaque.
  bool IsTransparent() const;
  // A transparent window with text first clears its dirty rectangle of the
  // target to the background colour, before anything else is drawn.
  void FillTextBackground(ZcImage& target);
  // Draws Text into the target, placed by TextInset and Justify across the
  // client width and clipped to the dirty rectangle; the text layout is made
  // on first use.
  void RenderText(ZcImage& target);
  // The box RenderText draws Text in (its line's cell, right and bottom
  // inclusive); empty without a text.
  ZcRect TextBox() const;
  // A text laid out in the window's font as RenderText draws it.
  void LayOutText(ZcRichText& layout, const ZcString& text) const;
  // `whole` fitted to the width the window shows text in, each line by
  // itself (FitLinesToWidth): the client width less TextInset on both sides,
  // measured in the window's font.
  virtual ZcString FittedText(const ZcString& whole) const;
  // Text fitted anew from WholeText, for a new width.
  virtual void RefitText();
  // Whether the window shows its text whole: a text fitted to its width
  // (WholeText) kept every word, a path shortened only in its folder's
  // middle where it is wider than the line (KeepsEveryWord). A place of a
  // step's message that does not is no place to bring into sight for it.
  bool ShowsTextWhole() const;
  // The whole client area to be drawn anew for a new Text, the old text
  // taken out of the content layer.
  void MarkTextChanged();

  // --- Window state (WinState.cpp) ---------------------------------------------
  // FrameStyle gives the window a frame of its own ('M' when includeMain).
  bool IsFramed(bool includeMain) const;
  // Connect's last step: a window without a frame of its own is drawn inside
  // its parent's area from then on; the flag is never cleared.
  void MarkEmbedded();
  // InvalidateAll with erasing, only while shown and with a native window.
  void InvalidateIfShown();
  // The shown part of the tree rendered anew: the children first, then this
  // window whole, then its 'c' and 'w' children, which lie over it.
  void RenderTree();
  // The pictures of this window and of every window inside it let go (its
  // layer, window and composite buffers, which image memory clears as it
  // goes): a hidden window may have shown decrypted pixels, and keeps none
  // until it is shown and rendered again.
  void LetPicturesGo();
  // Disconnects, hides and unlinks the child and drops it from the list.
  // True when it was not a child (nothing changed).
  bool RemoveChild(ZcWin* child);
  // (0, 0, width - 1, height - 1) from Size.
  ZcRect GetLocalRect() const;
  // The native client rectangle, right and bottom inclusive; without a
  // native window computed from Size, less the frame extra for 'I'.
  ZcRect GetClientRect() const;
  // The native window's client size, or Size while there is none.
  ZcPoint GetClientSize() const;

  // --- Saved placement and size coupling (WinPlacement.cpp) -------------------
  // Makes this window's height hold the child's bottom edge plus this
  // window's frame extra height (never below 0).
  void FitHeightAround(const ZcWin& child);
  // ResizeToChild: the window takes the child's far corner as its size.
  void SizeToChild(const ZcWin& child);

 private:
  // Links each child to this window and fits this window's height around
  // each child that asks for it (ResizeParent).
  void LinkChildren();
  // Max, Shown and the rectangle stored under WindowPref, when there are any.
  void ApplySavedPlacement();

 public:


  // --- Connecting and event handling (WinConnect.cpp, WinEvents.cpp) ----------
  // One call of HandleEvent as its branches see it.
  struct EventCall {
    ZcID code;
    ZcEventRecipient* sender;
    ZcPtr<ZcEventData>& payload;
    bool query;
    // Empty until a branch or the common end answers.
    ZcPtr<ZcEventData> reply;
    // Set by a branch that must leave at once, without the common end.
    bool endNow = false;
    // Keeps the window alive to the end of the call once a branch has let
    // go of its place in the tree (Replace).
    ZcPtr<ZcWin> keepAlive = nullptr;
  };
  using EventBranch = void (ZcWin::*)(EventCall& call);
  // A code keyword HandleEvent tests, and the branch the code selects.
  struct EventBranchRow {
    ZcSerialID ZcWin::*keyword;
    EventBranch branch;
  };
  // The code keywords in HandleEvent's order: the first that holds the
  // incoming code selects its branch.
  static const std::array<EventBranchRow, 19>& EventBranches();
  // A code keyword Connect subscribes, with its priority.
  struct SubscriptionRow {
    ZcSerialID ZcWin::*keyword;
    int16_t priority;
  };
  // The 21 codes in Connect's order; DisconnectEvents leaves them the same way.
  static const std::array<SubscriptionRow, 21>& SubscribedCodes();
  // The first step of HandleEvent's common end, after every branch.
  void ResignalStep(EventCall& call);

 private:
  // The query of a code keyword: the window as sender, no payload; empty
  // when the keyword is unset or nobody answers.
  ZcPtr<ZcEventData> QueryCode(ZcID code);
  // Connect's skin part of a UIpath picture, placed at the start of both axes.
  void AddPicturePart();
  // Connect's take-over of the window a SetChild query answers.
  void AdoptAnsweredChild(const ZcPtr<ZcWin>& offered);
  // The redraws of the text branches and of the image branches.
  void RedrawText();
  void RedrawBanded();
  // InterpEvent and ReduceEvent: a new byte into the field, redrawn when an
  // image shows it.
  void SetResampling(ZcSerialEnum<ZcInterpolationMethod>& field, const EventCall& call);
  // The appearance branches.
  void HandleSetTextID(EventCall& call);
  void HandleSetTextSize(EventCall& call);
  void HandleSetTextColor(EventCall& call);
  void HandleSetImage(EventCall& call);
  void HandleSetBack(EventCall& call);
  void HandleRedrawEvent(EventCall& call);
  void HandleFitEvent(EventCall& call);
  void HandleInterpEvent(EventCall& call);
  void HandleReduceEvent(EventCall& call);

  // --- Tree events (WinTreeEvents.cpp) --------------------------------------------
  // Shown, size, redraw, timer, zoom and report branches, then the child-list
  // branches.
  void HandleShowEvent(EventCall& call);
  void HandleSizeEvent(EventCall& call);
  void HandleDrawEvent(EventCall& call);
  void HandleStartTimer(EventCall& call);
  void HandleZoomEvent(EventCall& call);
  void HandleReportID(EventCall& call);
  void HandleSetChild(EventCall& call);
  void HandleReplace(EventCall& call);
  void HandleSetTitle(EventCall& call);
  void HandleUnreg(EventCall& call);
  // The answer to a ShowEvent query: the Shown value of the window's stored
  // placement; none without one.
  ZcPtr<ZcEventData> StoredShownAnswer() const;

 public:
  // --- Rendering and painting (WinRender.cpp, WinPaint.cpp, WinStyles.cpp) ---
  // Invalidates the area on the native window and paints it at once from the
  // picture PaintRect chooses.
  void PaintRect(const ZcRect& area);
  // Run on a parent: lays `area` of a child's picture into the composite
  // buffer, the child's top-left corner at `at`, cut to this window's area;
  // the buffer is made, grown or given back to this window's buffer size.
  // Nothing for a null picture.
  void BlitToBuffer(const ZcRect& area, const ZcPoint& at, ZcImage* picture);
  // The composite buffer becomes a copy of the window's own picture again.
  void RefreshBuffer();
  // The window buffer, borrowed (may be null); the window renders first
  // while it never has, and the main window once more on the first call.
  ZcImage* GetBackground();
  // Skin tiles, displayed image and text into the layer or window buffer,
  // then a transparent pane composed over its parent's picture.
  void RenderStandard();
  // A transparent window's picture made anew within the dirty rectangle:
  // the parent's pixels under it, its layer composed over them.
  void ComposeOverParent();
  // A buffer made for a window's side has this side: a margin added and
  // rounded up to a multiple of 4. It is kept while its window is at most
  // kBufferKeptExcess smaller than it, so dragging an edge reallocates
  // rarely; one larger still is given back.
  static int32_t BufferSide(int32_t side);
  static constexpr int32_t kBufferKeptExcess = 1024;
  // The buffers made, or grown to the window's size keeping their pixels;
  // null only when one cannot be allocated (the old one is kept then).
  ZcPtr<ZcImage> GetLayerBuffer();
  ZcPtr<ZcImage> GetWindowBuffer();
  // The 'GFad' wave and the 'GGrp' panel over the parent's pixels.
  void RenderFade();
  void RenderFromParent();
  // Raised by the list box once its native control exists.
  bool GetAuxFlag() const { return m_NativeControl; }
  // Set by the first GetBackground on the main window, for the process's
  // life; tests put it back.
  static bool& FirstMainBackground();

 private:
  bool IsMainWindow() const;
  // The size raised to the main window's least buffer size on the main
  // window; unchanged on any other.
  ZcPoint WithMainWindowFloor(int32_t width, int32_t height) const;
  ZcPtr<ZcImage> FetchBuffer(ZcPtr<ZcImage>& buffer);
  // The dirty rectangle cut to the window, less the hidden bands at its top
  // and bottom.
  void ClampDirtyToBands();
  void RenderDisplayImage(ZcImage& target);
  // The parent's window pixels under this window into the target, within
  // the dirty rectangle; the parent renders first while it has not.
  void CopyParentPixels(ZcImage& target);
  // The composite buffer made or grown to at least the size, or given back
  // to it when larger than a resize keeps; null when there is none.
  ZcImage* EnsureComposite(int32_t width, int32_t height);
  // The children under `area` (client coordinates), which a paint of this
  // window just covered unless it clips them, paint again at once, the
  // lowest first.
  void RepaintChildrenUnder(const RECT& area);
  void DrawBetweenBands(ZcImage& picture, HDC dc, int32_t width, int32_t height);

 public:
  // --- Members -----------------------------------------------------------------
  // One accessor per member, named as the member.
#define ZC_WIN_KEYWORD(name, type, def, copy) \
  type& name() { return m_##name; }           \
  const std::add_const_t<type>& name() const { return m_##name; }
#define ZC_WIN_STATE(name, type, def, copy) ZC_WIN_KEYWORD(name, type, def, copy)
#include "ui/win/WinKeywords.def"
#undef ZC_WIN_KEYWORD
#undef ZC_WIN_STATE

  // The keywords in field-list order, from the table.
  static const std::vector<const char*>& KeywordNames();

  // The "ZcWin" class registration (hook list 2); never vetoes.
  static bool RegisterClass(bool starting);
  static ZcStreamable* Factory() { return new ZcWin(); }

  // The member-wise copy of the ZcWin part, in member order.
  ZcWin& Assign(const ZcWin& source);

 private:
  // Justify's shift of a text of the width across the client width.
  int32_t JustifiedOffset(int32_t clientWidth, int32_t textWidth) const;

  // Field makers: one per field class, so a row of the table builds its field
  // from keyword, owner and default whatever the class's argument order.
  template <typename F>
  struct FieldClass {};
  static ZcSerialArray<ZcPoint> MakeField(FieldClass<ZcSerialArray<ZcPoint>>, const char* name, ZcWin* owner,
                                          const ZcPoint& def) {
    return ZcSerialArray<ZcPoint>(ZcString(name), def, owner);
  }
  static ZcSerialID MakeField(FieldClass<ZcSerialID>, const char* name, ZcWin* owner, ZcID def) {
    return ZcSerialID(def, ZcString(name), owner);
  }
  static ZcEventBool MakeField(FieldClass<ZcEventBool>, const char* name, ZcWin* owner, bool def) {
    return ZcEventBool(def, ZcString(name), kNilID, owner);
  }
  static ZcSerialString MakeField(FieldClass<ZcSerialString>, const char* name, ZcWin* owner, const ZcString& def) {
    return ZcSerialString(def, ZcString(name), owner);
  }
  static ZcSerialInt32 MakeField(FieldClass<ZcSerialInt32>, const char* name, ZcWin* owner, int32_t def) {
    return ZcSerialInt32(def, ZcString(name), owner);
  }
  static ZcSerialRGBA MakeField(FieldClass<ZcSerialRGBA>, const char* name, ZcWin* owner, const ZcRgbaFloats& def) {
    return ZcSerialRGBA(ZcString(name), def, owner);
  }
  template <typename F, int32_t N, typename V>
  static ZcSerialItemsCapped<F, N> MakeField(FieldClass<ZcSerialItemsCapped<F, N>>, const char* name, ZcWin* owner,
                                             const V& def) {
    return ZcSerialItemsCapped<F, N>(ZcString(name), def, owner);
  }
  template <typename T>
  static ZcSerialMember<T> MakeField(FieldClass<ZcSerialMember<T>>, const char* name, ZcWin* owner, T def) {
    return ZcSerialMember<T>(def, ZcString(name), owner);
  }
  template <typename T>
  static ZcSerialEnum<T> MakeField(FieldClass<ZcSerialEnum<T>>, const char* name, ZcWin* owner, T def) {
    return ZcSerialEnum<T>(def, ZcString(name), owner);
  }
  struct EmptyList {};
  static ZcSerialWinList MakeField(FieldClass<ZcSerialWinList>, const char* name, ZcWin* owner, EmptyList) {
    return ZcSerialWinList(ZcString(name), owner);
  }
  static ZcSerialIDList MakeField(FieldClass<ZcSerialIDList>, const char* name, ZcWin* owner, EmptyList) {
    return ZcSerialIDList(ZcString(name), owner);
  }

#define ZC_WIN_KEYWORD(name, type, def, copy) type m_##name = MakeField(FieldClass<type>(), #name, this, def);
#define ZC_WIN_STATE(name, type, def, copy) type m_##name{def};
#include "ui/win/WinKeywords.def"
#undef ZC_WIN_KEYWORD
#undef ZC_WIN_STATE
};

// 0 <= x <= width and 0 <= y <= height of Size: one column and one row past
// the last pixel still count, so a release there is still a click. A release
// left of or above the window arrives as a large number and so is outside.
bool IsInsideControl(const ZcWin& window, int32_t x, int32_t y);

// The window unit's start-up step: the "ZcWin" registration on hook list 2
// and the hover list.
void ZcWinUnitStartup();

// The windows the pointer is over, oldest first; emptied at exit.
std::vector<ZcPtr<ZcWin>>& HoveredWindows();
