#pragma once
// ZcListBox: a window of the layout that is the system list box (one
// selection, not sorted), under a procedure of the framework. ItemList
// holds the items, Selection the selected index; Event carries the
// selection both ways (another component moves it by sending an integer;
// the box sends it once a key and after a click that changed it), SetList
// replaces the items, EnterEvent is sent when Enter is released. The native
// class "listClassOrvik" is registered at the first Create of any list box,
// once.
//
// Selection is the selection the list shows: a move the list makes (a
// click, a key, a key's repeats) is taken and sent as it is made, with the
// key still down, so whatever acts on the selection (a query of Selection,
// the Enter step, a subscriber, a command clicked before the key comes up)
// acts on the item shown, wherever the key's release lands. A key that
// moved nothing sends the selection at its release.

#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialVector.h"
#include "platform/win32/User32.h"
#include "ui/controls/OncePerKey.h"
#include "ui/win/ZcWin.h"

class ZcListBox : public ZcWin {
 public:
  ZcListBox() = default;
  // Leaves Event and SetList, then the native window and the registry.
  ~ZcListBox() override;
  ZcListBox(const ZcListBox&) = delete;
  ZcListBox& operator=(const ZcListBox&) = delete;

  ZcString ClassName() const override { return ZcString("ZcListBox"); }
  // Not connected.
  ZcListBox* Clone() const override;
  // The system control paints itself: only made when due.
  void Draw(int32_t unused) override;
  // The window's connection, then Event and SetList (subscribed and asked),
  // then the window alone made.
  void Connect() override;
  // Event (the selection), then SetList (the items); questions on them get
  // no answer. Every other code is the window's.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // The native list box, once the frame exists and every parent is shown,
  // with the font, the items and the selection; then the children if asked.
  void Create(bool withChildren) override;

  virtual void SetText(const ZcString& text);
  virtual void UpdateText(const ZcString& text, bool notify);
  virtual void PushValue();
  virtual void UpdateSelection(int32_t index, bool notify);
  virtual void SendSelection();
  virtual void SendEnterEvent();

  // After a message the list handled: a move of its selection since the box
  // last set or heard it (the user's) is taken into Selection and sent
  // (UpdateSelection); `byKey`: made by a key's press, which then sends
  // nothing more at its release.
  void HearSelection(bool byKey);
  // A key came up in the list: Selection sent, unless the key's move was.
  void KeyReleased();

  ZcSerialStringVector& ItemList() { return m_ItemList; }
  ZcSerialInt32& Selection() { return m_Selection; }
  ZcSerialID& EnterEventCode() { return m_EnterEvent; }
  ZcSerialID& SetList() { return m_SetList; }

  static bool RegisterClass(bool starting);

 private:
  // The native list's items made those of ItemList, the selection shown.
  void FillNative();
  void ShowSelection();

  ZcSerialStringVector m_ItemList{ZcString("ItemList"), this};
  ZcSerialInt32 m_Selection{0, ZcString("Selection"), this};
  ZcSerialID m_EnterEvent{kNilID, ZcString("EnterEvent"), this};
  ZcSerialID m_SetList{kNilID, ZcString("SetList"), this};
  // The native list's selection as the box last set or heard it.
  int32_t m_NativeSelection = -1;
  ZcOncePerKey m_Keys;
};

// Registers "listClassOrvik" from the system "LISTBOX" class with
// ListBoxWindowProc; an Alert tells why when it cannot.
bool RegisterListBoxClass(HINSTANCE instance);
LRESULT CALLBACK ListBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Whether registration was attempted in this process (the first Create of a
// list box attempts it, once).
bool ListBoxClassRegistrationAttempted();
// Forgets the attempt and the saved procedure, for a window layer started
// afresh (each test starts its own).
void ForgetListBoxClassRegistration();

// The unit's start-up step: the "ZcListBox" class registration on hook list 2.
void ZcListBoxUnitStartup();
