#pragma once
// ZcComboBox: a window of the layout that is the system drop-down list (the
// user picks one of the items and types nothing), under a procedure of the
// framework that moves the framework's focus on Tab and reports the user's
// choice. ItemList holds the items (in this order, without leading spaces
// once connected), Selection the selected index; Event carries the selection
// both ways (another component moves it by sending an index or an item's
// text; the box sends the index when the user's choice changed it), SetList
// replaces the items. EnterEvent is kept and sent by SendEnterEvent, which no
// input of the box calls.
//
// The native class "comboClassOrvik" (or the first free numbered name) is
// registered once, with the framework's other classes, before the main
// interface loads.

#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialVector.h"
#include "platform/win32/User32.h"
#include "ui/win/ZcWin.h"

class ZcComboBox : public ZcWin {
 public:
  ZcComboBox() = default;
  // Leaves Event and SetList; the window ends the native control.
  ~ZcComboBox() override;
  ZcComboBox(const ZcComboBox&) = delete;
  ZcComboBox& operator=(const ZcComboBox&) = delete;

  ZcString ClassName() const override { return ZcString("ZcComboBox"); }
  // Not connected.
  ZcComboBox* Clone() const override;
  // The system control paints itself: only made when due.
  void Draw(int32_t unused) override;
  // The items trimmed, the window's connection, then SetList and Event
  // (subscribed and asked), then the control made.
  void Connect() override;
  // SetList (the items), then Event (the selection); questions on them get
  // no answer. Every other code is the window's.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // The native control once the frame and the parent's native window exist,
  // with the font, the items and the selection; it makes no children.
  void Create(bool withChildren) override;
  void DisconnectEvents() override;
  // Tab stops at the box.
  bool AcceptsFocus() const override { return true; }

  // Stored and shown as it is (no bound check); nothing is sent.
  virtual void SetSelection(int32_t index);
  // Stored when it differs, and then sent when `notify`; the native control
  // is left as it is.
  virtual void UpdateSelection(int32_t index, bool notify);
  virtual void SendSelection();
  virtual void SendEnterEvent();

  ZcSerialStringVector& ItemList() { return m_ItemList; }
  ZcSerialInt32& Selection() { return m_Selection; }
  ZcSerialID& EnterEventCode() { return m_EnterEvent; }
  ZcSerialID& SetList() { return m_SetList; }

  // The index of the first item equal to `text` with the letters A to Z
  // taken for a to z; 0 when none is.
  int32_t MatchItem(const ZcString& text) const;

  static bool RegisterClass(bool starting);

 private:
  // ItemList made the payload's strings, which lose their leading spaces
  // in the payload too (receivers after the box see them trimmed).
  void ReplaceItems(ZcStringList& items);
  void SetSelectionFrom(const ZcPtr<ZcEventData>& payload);

  ZcSerialStringVector m_ItemList{ZcString("ItemList"), this};
  ZcSerialInt32 m_Selection{0, ZcString("Selection"), this};
  ZcSerialID m_EnterEvent{kNilID, ZcString("EnterEvent"), this};
  ZcSerialID m_SetList{kNilID, ZcString("SetList"), this};
};

// Registers the system "ComboBox" class with ComboBoxWindowProc in front of
// it, under "comboClassOrvik" or the first free numbered name; an Alert
// tells why when it cannot.
bool RegisterComboBoxClass(HINSTANCE instance);
LRESULT CALLBACK ComboBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The name combo boxes are made on: after a registration, the registered one.
const char* ComboBoxClassName();

// The unit's start-up step: the "ZcComboBox" class registration on hook list 2.
void ZcComboBoxUnitStartup();
