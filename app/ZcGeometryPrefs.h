#pragma once
// The geometry and colour preferences: ZcIntVectorPref (a list of 32-bit
// integers), ZcPointPref (an integer point), ZcColorPref (a colour) and
// ZcWindowPref (a window's placement).
//
// The list and colour preferences take part in the event table like the
// number preferences: they answer a query of their code with their value,
// take a new value from a notification and broadcast it on SendValue. The
// point and window preferences only hold values: they answer nothing, take
// nothing and send nothing.
//
// Every window whose layout names a key in its "WindowPref" keyword keeps
// its placement in a ZcWindowPref under that key: the restored outer
// rectangle ("Pos", right and bottom inclusive), whether it is shown
// ("Shown") and whether it is maximized ("Max"). The host frame takes its
// first position and size from "MWin".

#include <cstdint>
#include <vector>

#include "app/ZcPreferenceObj.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialVector.h"

class ZcIntVectorPref : public ZcPreferenceObj {
 public:
  ZcIntVectorPref() = default;

  ZcString ClassName() const override { return ZcString("ZcIntVectorPref"); }
  // An empty list, whatever the default and the always-write flag.
  bool IsAllDefault() const override { return m_Val.Value().empty(); }
  // Query: a ZcIntVectorEventData with a copy of the list. Notification: a
  // ZcIntVectorEventData whose list differs (count or an element) replaces
  // the list and marks the preference changed.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void SendValue() override;
  // The whole "Val" field: name, flags, list and default list.
  ZcIntVectorPref* Duplicate() const override;

  const std::vector<int32_t>& Value() const { return m_Val.Value(); }
  ZcSerialInt32Vector& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcIntVectorPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialInt32Vector m_Val{ZcString("Val"), this};
};

class ZcPointPref : public ZcPreferenceObj {
 public:
  ZcPointPref() = default;

  ZcString ClassName() const override { return ZcString("ZcPointPref"); }
  bool IsAllDefault() const override { return m_Val.IsDefault(); }
  ZcPointPref* Duplicate() const override;

  const ZcPoint& Value() const { return m_Val.Value(); }
  ZcSerialArray<ZcPoint>& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcPointPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialArray<ZcPoint> m_Val{ZcString("Val"), ZcPoint(), this};
};

class ZcColorPref : public ZcPreferenceObj {
 public:
  // Value and default opaque black.
  ZcColorPref() = default;

  ZcString ClassName() const override { return ZcString("ZcColorPref"); }
  // Every channel within 1e-5 of the default's, bound included.
  bool IsAllDefault() const override { return m_Val.IsDefault(); }
  // Query: a ZcRgbaEventData with the colour. Notification: a
  // ZcRgbaEventData differing by more than 1e-5 in some channel replaces all
  // four channels and marks the preference changed.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  void SendValue() override;
  ZcColorPref* Duplicate() const override;

  const ZcRgbaFloats& Value() const { return m_Val.Value(); }
  void SetValue(const ZcRgbaFloats& colour) { m_Val.Value() = colour; }
  ZcSerialRGBA& ValField() { return m_Val; }

  static ZcStreamable* Create() { return new ZcColorPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialRGBA m_Val{ZcString("Val"), ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), this};
};

class ZcWindowPref : public ZcPreferenceObj {
 public:
  // 1024 x 768 at the origin, shown, not maximized.
  ZcWindowPref() = default;

  static ZcString StaticClassName() { return ZcString("ZcWindowPref"); }
  ZcString ClassName() const override { return StaticClassName(); }
  // All three fields at their defaults; the changed flag plays no part.
  bool IsAllDefault() const override { return m_Pos.IsDefault() && m_Shown.IsDefault() && m_Max.IsDefault(); }
  // The whole "Pos" field; of "Shown" and "Max" the values only.
  ZcWindowPref* Duplicate() const override;

  // None of these sends anything.
  void AssignRect(const ZcRect& rect) { m_Pos.Value() = rect; }
  const ZcRect& GetRect() const { return m_Pos.Value(); }
  // Marks the preference changed when any edge differs.
  void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Keeps the top-left corner; marks changed when the size differs.
  void SetSize(int32_t width, int32_t height);
  // Moves all four edges, keeping the size; marks changed when moved.
  void MoveTo(int32_t x, int32_t y);
  // Marks the preference changed every time, also with the value it had.
  void SetShown(bool shown);
  bool IsShown() const { return m_Shown.Value(); }
  bool IsMaximized() const { return m_Max.Value(); }
  // Marks changed when it differs.
  void SetMaximized(bool maximized);

  static ZcStreamable* Create() { return new ZcWindowPref(); }
  static bool RegisterClass(bool starting);

 private:
  ZcSerialArray<ZcRect> m_Pos{ZcString("Pos"), ZcRect(0, 0, 1023, 767), this};
  ZcSerialMember<bool> m_Shown{true, ZcString("Shown"), this};
  ZcSerialMember<bool> m_Max{false, ZcString("Max"), this};
};

// A stored placement (right and bottom inclusive) as a top-level window may
// take it: the file may hold any 32-bit values, so the size is computed in
// 64 bits and held within the screen's, and the rectangle is then moved onto
// the screen. Right and bottom stay inclusive. The placement holds the
// window's own frame, which the display may show otherwise: `frameShare` is
// how much more room (across, down) the window's own frame takes than the
// one the display shows (ZuFrameAround), and the window as the display shows
// it is what is held on the screen. A window the screen showed whole, its
// own frame running past the screen's edge, comes back where and as large as
// it was left.
ZcRect PlacementOnScreen(const ZcRect& stored, const ZcPoint& frameShare = ZcPoint());
