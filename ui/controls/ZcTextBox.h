#pragma once
// ZcTextBox: the text-entry control. Its native window is a system edit
// control of the framework's text class, so typing, the caret, selection,
// the clipboard keys and the painting of the text are the control's.
//
// The box hears the user's every edit of its control's text as the control
// makes it (the control's EN_CHANGE), so that whatever reads the box's text
// reads what the box shows, whenever the key that typed it comes up (keys
// overlap, ui/controls/OncePerKey.h); text set in the control (WM_SETTEXT,
// the box's own SetText among them) is no edit of the user's, and is not
// heard. A single-line box, whose text is a value
// taken as typed (a password, a path), then reads the text, stores it in
// Text, writes the string preference PrefID and sends the text under
// Event. A multi-line box holds a document, which may be megabytes long: a
// change is announced on Event with no payload, and the text is read from
// the control only when it is asked for, so a key costs what it changed,
// not what the box holds (a multi-line box with a PrefID takes its text as
// a single-line one does, the preference holding it). Releasing Enter also sends EnterEvent. Others set
// the text by sending a string on Event or SetTextID and read it by asking
// on either.
//
// A shortcut of the key list (Ctrl+Q, Esc, ...) acts from the box as from
// every other window and never reaches the control. Tab moves the focus on
// through the controls of its window (ZcWin::FocusOrder; Shift+Tab back),
// except in a multi-line box that takes typing, which types its tabs and
// moves on with Ctrl+Tab.
//
// Asked on SizeEvent, the box answers its size with the columns of text
// that fit across it (ZcTextGridEventData), so a text can be wrapped to
// what the box really shows; when its width changes it sends the same on
// SizeEvent, so such a text can be wrapped again.
//
// With Password the box is a password box, and its control masks its
// characters. A boolean on ExposeEvent switches the masking off (true) or on
// (false) by making the control anew, which drops whatever the old control
// held. Shown or masked, a password box stays one (its control keeps
// ES_PASSWORD and only draws the characters as they are): it keeps no undo
// step, gives nothing to the clipboard, tells the input method it holds a
// password and never writes its preference. A box without Password that
// ExposeEvent masks is a password box while masked.
//
// A box's text may be a password or a decrypted note: its stored text is
// overwritten in memory (the buffer's spare room included) before it is
// replaced or the box ends, as the control's own buffers are, and the copies
// it hands on (pushed or asked for) are overwritten when their payload ends.

#include <cstddef>
#include <cstdint>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "ui/controls/OncePerKey.h"
#include "ui/win/ZcWin.h"

class ZcTextBox : public ZcWin {
 public:
  ZcTextBox() = default;
  ~ZcTextBox() override;
  ZcTextBox(const ZcTextBox&) = delete;
  ZcTextBox& operator=(const ZcTextBox&) = delete;

  ZcString ClassName() const override { return ZcString("ZcTextBox"); }
  void DisconnectEvents() override;
  ZcTextBox* Clone() const override;
  // Records "Draw" as the activity text and makes the control when it can;
  // the control paints its own text.
  void Draw(int32_t unused) override;
  // The window's connection, then the preference, Event (subscribed and
  // asked), ExposeEvent (subscribed and asked), and the control.
  void Connect() override;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // Nothing while Shown is false. Asks ExposeEvent for the masking, then
  // makes the control once the frame and the parent's native window exist.
  void Create(bool withChildren) override;
  void SetShown(bool shown) override;
  bool AcceptsFocus() const override { return true; }
  bool TakesTyping() const override { return !m_ReadOnly.Value(); }
  // The pointer over the box keeps the control's own cursor.
  void OnMouseEnter() override;
  // The window's resize; a box of a new width then tells its SizeEvent
  // (as itself) what it now holds: its size and columns.
  void OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) override;

  // A text fitted to the control's text area in the control's font; the
  // whole text while there is no control yet (its creation fits it). A box
  // of several lines wraps each line at its blanks (WrapLinesToWidth), where
  // a box of one fits it.
  ZcString FittedText(const ZcString& whole) const override;
  void RefitText() override;

  // Shows the text in the control and stores it. A single-line control is
  // given a vertical bar by the count of carriage returns; a multi-line one
  // shows its bars itself as its lines need.
  virtual void SetText(const ZcString& text);
  // Stores a text read from the control when it differs; pushes it when asked.
  virtual void UpdateText(const ZcString& text, bool push);
  // The user changed the control's text (or the box pushes on every key):
  // taken and pushed, or, in a multi-line box, announced on Event without
  // it (see above).
  void ControlTextChanged();
  // The control changed its text (EN_CHANGE, come back from the window it
  // stands in, platform/user/ControlNotice.h): the user's edit, heard as
  // the control made it and taken in as ControlTextChanged takes it;
  // nothing while text is set in the control (TextBeingSet).
  void OnControlTextChanged();
  // Text is being set in the control (WM_SETTEXT) from now until false.
  void TextBeingSet(bool setting) { m_TextBeingSet = setting; }
  // A key released in the control. A box that pushes on every key pushes
  // then, unless the key's edit was heard and pushed as it was made.
  void KeyReleased();
  // Writes Text into the string preference PrefID, then sends it on Event.
  virtual void PushValue();
  // True for a box that pushes after every key released in it, the text
  // changed or not (a number box announcing its value again); the text box
  // pushes only a changed text.
  virtual bool PushesOnEveryKey() const { return false; }
  virtual void SendEnterEvent();
  virtual void OnTabKeyUp() {}

  // Base members, then the six values.
  ZcTextBox& Assign(const ZcTextBox& source);

  ZcSerialID& EnterEvent() { return m_EnterEvent; }
  ZcSerialID& ExposeEvent() { return m_ExposeEvent; }
  ZcSerialString& PrefID() { return m_PrefID; }
  ZcSerialMember<bool>& ReadOnly() { return m_ReadOnly; }
  ZcSerialMember<bool>& Password() { return m_Password; }
  ZcSerialMember<bool>& ShowEdge() { return m_ShowEdge; }

  // How many characters of the box's font fit whole across its text area,
  // measured on the widest letter and leaving room for a vertical bar that
  // a longer text would show; 0 without the control.
  int32_t TextColumns() const;
  // A multi-line box keeps kLeastColumns columns across: narrower, the texts
  // wrapped for it would break every few words and cut longer ones. Where
  // the screen shows the window whole across only with fewer (800 x 600),
  // it keeps those, but never fewer than kFewestColumns: a pane of that many
  // beside the rest of the window stands whole on the screen, where one of
  // 40 ran past its edge, every line of its text cut there. A screen too
  // narrow even for those (a display scale of 2) scrolls the window, and a
  // pane of 40 columns then shows whole once scrolled to.
  int32_t LeastResizedLength(bool vertical) const override;
  static constexpr int32_t kLeastColumns = 40;
  static constexpr int32_t kFewestColumns = 24;
  // The box's own control has the wheel first, under the pointer: what
  // reaches the box through its parent is what the control passed on
  // (nothing to scroll that way), which goes to the frame.
  bool OnMouseWheel(uint32_t /*keys*/, int32_t /*delta*/, const ZcPoint& /*point*/) override { return false; }

  // The styles the control is made with, from Size, ReadOnly, Password (and
  // the masking), Justify and ShowEdge.
  DWORD ControlStyle() const;
  // Whether the box draws mask characters: as ExposeEvent last said, else
  // as Password says.
  bool Masked() const;
  // A box of the layout's Password, or one masked now.
  bool IsPasswordBox() const;
  DWORD ControlExStyle() const;

  static bool RegisterClass(bool starting);

 protected:
  // Text replaced; the old bytes are overwritten first.
  void StoreText(const ZcString& text);

 private:
  // Ends the control and its registry pair, keeping the box.
  void DestroyControl();
  // Whether a change in the control is announced without the text.
  bool AnnouncesChangesOnly() const;
  // Text from the control, when the control holds a newer one.
  void TakeControlText();
  // The masking from the answer on ExposeEvent, when there is one.
  void AskExposeEvent();
  // The masking a boolean on ExposeEvent gives (true: shown); other
  // payloads change nothing.
  void TakeExposed(const ZcPtr<ZcEventData>& answer);
  // The pixels across the text area that columns may take (leaving room for
  // a vertical bar) and the width of a column; false without the control.
  bool ColumnRoom(int32_t& room, int32_t& columnWidth) const;

  ZcSerialID m_EnterEvent{kNilID, ZcString("EnterEvent"), this};
  ZcSerialID m_ExposeEvent{kNilID, ZcString("ExposeEvent"), this};
  ZcSerialString m_PrefID{ZcString(), ZcString("PrefID"), this};
  ZcSerialMember<bool> m_ReadOnly{false, ZcString("ReadOnly"), this};
  ZcSerialMember<bool> m_Password{false, ZcString("Password"), this};
  ZcSerialMember<bool> m_ShowEdge{true, ZcString("ShowEdge"), this};
  // The control's text changed since Text was last set or taken from it.
  bool m_ControlNewer = false;
  bool m_TextBeingSet = false;
  // A box that pushes on every key pushes once a key.
  ZcOncePerKey m_Keys;
  // What ExposeEvent said last.
  enum class Exposed : uint8_t { kNotAsked, kShown, kMasked };
  Exposed m_Exposed = Exposed::kNotAsked;
};


// The unit's start-up step: the "ZcTextBox" class registration on hook list 2.
void ZcTextBoxUnitStartup();
