#pragma once
// ZcButton: the push button. It raises its Event code with true when it is
// clicked, and once per Repeat interval while it is held. It draws its UI
// skin, OverUI while the pointer is over it and DownUI while it is held with
// the pointer inside; a skin id of 0 falls back to the next plainer skin.
//
// Tab reaches it (a click does not take the keyboard, so the caret stays in
// the box that had it). With the keyboard it shows the focus mark, and
// Space or Enter presses it: Space at its release, where its press came
// and the keyboard stayed since.

#include <cstdint>

#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/controls/OncePerKey.h"
#include "ui/skin/ZcUiTiles.h"
#include "ui/win/ZcWin.h"

class ZcButton : public ZcWin {
 public:
  ZcButton();
  ~ZcButton() override = default;

  ZcString ClassName() const override { return ZcString("ZcButton"); }
  // The base window's post-read, then the over and down skins.
  void DoPostRead() override;
  ZcWin* Clone() const override;
  ZcUiTiles& GetTiles() override;
  void OnLeftDown(int32_t x, int32_t y, uint32_t keys) override;
  void OnLeftUp(int32_t x, int32_t y, uint32_t keys) override;
  // The second press of a double click arms the release like a press, so
  // that release counts too; it starts no repeat.
  void OnDoubleClick(int32_t x, int32_t y, uint32_t keys) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnMouseMove(uint32_t keys, const ZcPoint& point) override;
  void OnRepeatTimer() override;
  bool AcceptsFocus() const override { return true; }
  void OnFocus(bool gained) override;
  // The focus mark over the skin while the button has the keyboard.
  void AfterRender() override;
  bool OnControlKey(uint32_t key, bool up) override;
  // What a click does, from the keyboard.
  virtual void PressFromKeyboard();

  ZcSerialID& OverUI() { return m_OverUI; }
  ZcSerialID& DownUI() { return m_DownUI; }
  ZcSerialMember<float>& Repeat() { return m_Repeat; }
  ZcUiTiles& OverTiles() { return m_OverTiles; }
  ZcUiTiles& DownTiles() { return m_DownTiles; }
  bool Hovered() const { return m_Hover; }
  bool Pressed() const { return m_Pressed; }

  static bool RegisterClass(bool starting);
  static ZcStreamable* Factory() { return new ZcButton(); }

 protected:
  // The button's members after the window's (Assign), for Clone.
  void AssignButton(const ZcButton& source);
  // The whole window dirty, then rendered and painted at once, so the new
  // look is on the screen before any event the caller sends next.
  void Redraw();
  // Takes the mouse and marks the press that a release needs before it
  // raises anything.
  void Arm();
  // Stops the pop-up help timer when it runs.
  void StopHelpTimer();
  void SetPressed(bool pressed) { m_Pressed = pressed; }

 private:
  // Repeat within +-0.00001 is no repeat; a negative one neither.
  bool RepeatWanted() const;
  void StopRepeatTimer();
  void Raise();

  ZcSerialID m_OverUI{kNilID, ZcString("OverUI"), this};
  ZcSerialID m_DownUI{kNilID, ZcString("DownUI"), this};
  ZcUiTiles m_OverTiles;
  ZcUiTiles m_DownTiles;
  bool m_Hover = false;
  bool m_Pressed = false;
  ZcSerialMember<float> m_Repeat{0.0F, ZcString("Repeat"), this};
  bool m_RepeatRunning = false;
  bool m_RepeatFired = false;
  // Space, which presses the control at its own release (keys overlap,
  // OncePerKey.h).
  ZcOncePerKey m_Space;
};

// The unit's start-up step: the "ZcButton" registration on the
// class-registration hook list.
void ZcButtonUnitStartup();
