#include "ui/controls/ZcTextBox.h"

#include <algorithm>
#include <string>

#include "app/ZcControlRegistry.h"
#include "app/ZcPrefs.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcLineFitting.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/user/PartShown.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "ui/ZcWindowClasses.h"
#include "ui/controls/ControlRaise.h"
#include "ui/win/WinControlFont.h"

namespace {

constexpr int16_t kTextBoxPriority = 5;
// A box taller than this is a multi-line box.
constexpr int32_t kSingleLineHeight = 24;

constexpr DWORD kAlwaysStyle = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kMultiLineStyle = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

ZcPtr<ZcEventData> Query(ZcEventRecipient* sender, ZcID code) {
  ZcEventQue* table = ZcEventQue::Get();
  if (code == kNilID || !table) return ZcPtr<ZcEventData>();
  return table->Send(code, sender, ZcPtr<ZcEventData>(), true);
}

}  // namespace

ZcTextBox::~ZcTextBox() {
  ZcTextBox::DisconnectEvents();
  DestroyControl();
  ZcClearSecretText(Text().EditValue());
}

void ZcTextBox::DestroyControl() {
  if (HWND window = NativeWindow()) {
    // Cleared first: the destruction messages find the box without a control.
    NativeWindow() = nullptr;
    DestroyWindow(window);
  }
  ControlRegistryRemove(this);
  Created() = false;
  if (NativeFont()) {
    DeleteObject(NativeFont());
    NativeFont() = nullptr;
  }
}

void ZcTextBox::DisconnectEvents() {
  ZcWin::DisconnectEvents();
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (!table) return;
  if (Event().Value() != kNilID) table->RemoveRecipient(Event().Value(), this);
  if (m_ExposeEvent.Value() != kNilID) table->RemoveRecipient(m_ExposeEvent.Value(), this);
}

ZcTextBox& ZcTextBox::Assign(const ZcTextBox& source) {
  if (&source == this) return *this;
  ZcWin::Assign(source);
  m_EnterEvent.Assign(source.m_EnterEvent);
  m_ExposeEvent.Assign(source.m_ExposeEvent);
  m_PrefID = source.m_PrefID;
  m_ReadOnly.Assign(source.m_ReadOnly);
  m_Password.Assign(source.m_Password);
  m_Exposed = source.m_Exposed;
  m_ShowEdge.Assign(source.m_ShowEdge);
  return *this;
}

ZcTextBox* ZcTextBox::Clone() const {
  auto* copy = new ZcTextBox();
  copy->Assign(*this);
  return copy;
}

void ZcTextBox::Draw(int32_t /*unused*/) {
  ActivityText() = ZcString("Draw");
  Create(false);
}

void ZcTextBox::Connect() {
  ZcWin::Connect();
  if (!m_PrefID.Value().IsEmpty()) {
    if (auto* pref = dynamic_cast<ZcStringPref*>(GetPrefList()->FindPref(m_PrefID.Value()))) {
      const ZcString value = pref->Value();
      SetText(value);
    }
  }
  ZcEventQue* table = ZcEventQue::Get();
  if (Event().Value() != kNilID && table) {
    table->AddRecipient(Event().Value(), this, kTextBoxPriority);
    if (auto reply = Query(this, Event().Value()); const auto* text = ZcEventCast<ZcStringEventData>(reply)) {
      SetText(text->text);
    }
  }
  if (m_ExposeEvent.Value() != kNilID && table) {
    table->AddRecipient(m_ExposeEvent.Value(), this, kTextBoxPriority);
    AskExposeEvent();
  }
  ActivityText() = ZcString("DoPostCreate");
  Create(false);
}

void ZcTextBox::AskExposeEvent() { TakeExposed(Query(this, m_ExposeEvent.Value())); }

void ZcTextBox::TakeExposed(const ZcPtr<ZcEventData>& answer) {
  if (const auto* exposed = ZcEventCast<ZcBoolEventData>(answer)) {
    m_Exposed = exposed->value ? Exposed::kShown : Exposed::kMasked;
  }
}

bool ZcTextBox::Masked() const {
  if (m_Exposed == Exposed::kNotAsked) return m_Password.Value();
  return m_Exposed == Exposed::kMasked;
}

bool ZcTextBox::IsPasswordBox() const { return m_Password.Value() || Masked(); }

DWORD ZcTextBox::ControlStyle() const {
  DWORD style = kAlwaysStyle;
  if (Size().Value().y > kSingleLineHeight) style |= kMultiLineStyle;
  if (m_ReadOnly.Value()) style |= ES_READONLY;
  if (IsPasswordBox()) style |= ES_PASSWORD;
  if (Justify().Value() == ZcJustification::kRight) style |= ES_RIGHT;
  if (Justify().Value() == ZcJustification::kCenter) style |= ES_CENTER;
  return style;
}

DWORD ZcTextBox::ControlExStyle() const { return m_ShowEdge.Value() ? WS_EX_CLIENTEDGE : WS_EX_TRANSPARENT; }

void ZcTextBox::Create(bool withChildren) {
  if (!Shown().Value()) return;
  if (m_ExposeEvent.Value() != kNilID) AskExposeEvent();
  if (!Created() && FrameWindowHandle) {
    HWND parent = GetParentHwnd();
    if (!parent) return;
    Created() = true;
    const ZcPoint pos = Pos().Value();
    const ZcPoint size = Size().Value();
    HWND window = CreateWindowExA(ControlExStyle(), TextBoxClassName(), Text().Value().Text(), ControlStyle(), pos.x,
                                  pos.y, size.x, size.y, parent, nullptr, ProgramInstanceHandle, nullptr);
    if (!window) {
      Created() = false;
      ShowMessage(ZcString("Could not open window:"), ActivityText(), kMessageAlert, 0);
    } else {
      NativeWindow() = window;
      // A password box whose characters are shown stays a password box:
      // only its drawing changes.
      if (IsPasswordBox() && !Masked()) SendMessageA(window, EM_SETPASSWORDCHAR, 0, 0);
      // One font per control, ended with it.
      if (NativeFont()) DeleteObject(NativeFont());
      NativeFont() = CreateControlFont(*this, ZcControlFontKind::kTextBox);
      SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(NativeFont()), 0);
      ShowWindow(window, SW_SHOW);
      ControlRegistryAdd(this, window);
      if (!WholeText().IsEmpty()) RefitText();
    }
  }
  if (withChildren) CreateChildren();
}

void ZcTextBox::StoreText(const ZcString& text) {
  if (&text == &Text().Value()) return;
  ZcClearSecretText(Text().EditValue());
  Text().SetValue(text);
}

void ZcTextBox::SetText(const ZcString& text) {
  m_ControlNewer = false;
  if (HWND window = NativeWindow()) {
    SetWindowTextA(window, text.Text());
    // A multi-line control shows its bars itself, whenever its lines need
    // them; a count of carriage returns cannot tell (a text with bare line
    // feeds has none).
    const bool needsBar = TextNeedsVScroll(text);
    if ((ControlStyle() & ES_MULTILINE) == 0 && needsBar != ShowVScroll().Value()) {
      ShowVScroll() = needsBar;
      ShowScrollBar(window, SB_VERT, needsBar);
    }
  }
  StoreText(text);
}

ZcString ZcTextBox::FittedText(const ZcString& whole) const {
  HWND window = NativeWindow();
  if (!window) return whole;
  RECT area{};
  SendMessageA(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  HDC dc = GetDC(window);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)));
  const ZcTextWidth measure = [dc](const ZcString& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.Text(), text.Length(), &size);
    return static_cast<int32_t>(size.cx);
  };
  const int32_t width = area.right - area.left;
  ZcString fitted;
  if ((GetWindowLongPtrA(window, GWL_STYLE) & ES_MULTILINE) == 0) {
    fitted = FitLinesToWidth(whole, width, measure);
  } else {
    // A box of several lines reads its sentences whole: they wrap, and a
    // box that then holds more lines than it shows scrolls, its bar taking
    // room from the lines.
    fitted = WrapLinesToWidth(whole, width, measure);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int64_t lines = std::count(fitted.Std().begin(), fitted.Std().end(), '\n') + 1;
    const bool barShown = (GetWindowLongPtrA(window, GWL_STYLE) & WS_VSCROLL) != 0;
    if (!barShown && lines * metrics.tmHeight > area.bottom - area.top)
      fitted = WrapLinesToWidth(whole, width - GetSystemMetrics(SM_CXVSCROLL), measure);
  }
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return fitted;
}

void ZcTextBox::RefitText() {
  const ZcString fitted = FittedText(WholeText());
  if (!fitted.Equals(Text().Value())) SetText(fitted);
}

void ZcTextBox::UpdateText(const ZcString& text, bool push) {
  m_ControlNewer = false;
  if (text.Equals(Text().Value())) return;
  StoreText(text);
  if (push) PushValue();
}

bool ZcTextBox::AnnouncesChangesOnly() const {
  const HWND window = NativeWindow();
  const auto style = static_cast<DWORD>(window ? GetWindowLongPtrA(window, GWL_STYLE) : ControlStyle());
  return (style & ES_MULTILINE) != 0 && m_PrefID.Value().IsEmpty();
}

void ZcTextBox::ControlTextChanged() {
  m_ControlNewer = true;
  if (AnnouncesChangesOnly()) {
    RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>());
    return;
  }
  TakeControlText();
  PushValue();
}

void ZcTextBox::OnControlTextChanged() {
  if (m_TextBeingSet) return;
  m_Keys.Announced();
  ControlTextChanged();
}

void ZcTextBox::KeyReleased() {
  if (m_Keys.ReleaseAnnounces() && PushesOnEveryKey()) ControlTextChanged();
}

void ZcTextBox::TakeControlText() {
  const HWND window = NativeWindow();
  if (!m_ControlNewer || !window) return;
  m_ControlNewer = false;
  // Read straight into the stored text, whose old bytes are overwritten
  // first: no other copy is made.
  ZcString& stored = Text().EditValue();
  ZcClearSecretText(stored);
  ZcClearedText& bytes = stored.Std();
  const int length = GetWindowTextLengthA(window);
  bytes.resize(static_cast<size_t>(length) + 1);
  bytes.resize(static_cast<size_t>(GetWindowTextA(window, &bytes[0], length + 1)));
}

void ZcTextBox::PushValue() {
  // A password never goes into the preferences file, which is kept in clear.
  if (!m_PrefID.Value().IsEmpty() && !IsPasswordBox()) {
    ZcPreferenceObj* found = GetPrefList()->AddPref(m_PrefID.Value(), ZcStringPref::StaticClassName(), kNilID);
    if (auto* pref = dynamic_cast<ZcStringPref*>(found)) pref->StoreValue(Text().Value());
  }
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcSecretStringEventData(Text().Value())));
}

void ZcTextBox::SendEnterEvent() {
  RaiseControlEvent(*this, m_EnterEvent.Value(), ZcPtr<ZcEventData>());
}

void ZcTextBox::OnMouseEnter() { PopupHelpSuppressed() = false; }

void ZcTextBox::OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) {
  ZcWin::OnSize(sizeType, width, height, oldWidth, oldHeight);
  if (width == oldWidth || SizeEvent().Value() == kNilID) return;
  RaiseControlEvent(*this, SizeEvent().Value(),
                    ZcPtr<ZcEventData>::Adopt(new ZcTextGridEventData(Size().Value(), TextColumns())));
}

void ZcTextBox::SetShown(bool shown) {
  Shown().SetValue(shown);
  InvalidateAll(false);
  if (!NativeWindow()) {
    if (shown) Create(true);
    return;
  }
  ShowWindow(NativeWindow(), shown ? SW_SHOW : SW_HIDE);
}

bool ZcTextBox::ColumnRoom(int32_t& room, int32_t& columnWidth) const {
  HWND window = NativeWindow();
  if (!window) return false;
  RECT area{};
  SendMessageA(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  room = area.right - area.left;
  // Columns as if the vertical bar were shown: a text wrapped to them still
  // fits once it is.
  const bool barShown = (GetWindowLongPtrA(window, GWL_STYLE) & WS_VSCROLL) != 0;
  if ((ControlStyle() & ES_MULTILINE) != 0 && !barShown) room -= GetSystemMetrics(SM_CXVSCROLL);
  HDC dc = GetDC(window);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)));
  SIZE widest{};
  GetTextExtentPoint32A(dc, "M", 1, &widest);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  columnWidth = widest.cx;
  return true;
}

int32_t ZcTextBox::TextColumns() const {
  int32_t room = 0;
  int32_t columnWidth = 0;
  if (!ColumnRoom(room, columnWidth)) return 0;
  return columnWidth > 0 && room > 0 ? room / columnWidth : 0;
}

int32_t ZcTextBox::LeastResizedLength(bool vertical) const {
  const int32_t least = ZcWin::LeastResizedLength(vertical);
  int32_t room = 0;
  int32_t columnWidth = 0;
  if (vertical || (ControlStyle() & ES_MULTILINE) == 0 || !ColumnRoom(room, columnWidth)) return least;
  // The box's width less the room its columns have now, plus the columns.
  const int32_t edges = Size().Value().x - room;
  // What the screen leaves the box across: the top-level window's widest
  // client shown whole, less what the window holds beside the box now.
  RECT client{0, 0, 0, 0};
  ::GetClientRect(GetAncestor(NativeWindow(), GA_ROOT), &client);
  const int64_t across =
      int64_t{ZuClientWidthShownWhole(NativeWindow())} - (int64_t{client.right} - Size().Value().x);
  const auto fits = [&](int32_t columns) { return edges + int64_t{columns} * columnWidth <= across; };
  int32_t columns = kLeastColumns;
  while (columns > kFewestColumns && !fits(columns)) --columns;
  if (!fits(columns)) columns = kLeastColumns;
  return std::max(least, edges + columns * columnWidth);
}

ZcPtr<ZcEventData> ZcTextBox::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                          bool query) {
  if (query && code != kNilID && code == SizeEvent().Value()) {
    return ZcPtr<ZcEventData>::Adopt(new ZcTextGridEventData(Size().Value(), TextColumns()));
  }
  if (code == Event().Value() || code == SetTextID().Value()) {
    if (query) {
      TakeControlText();
      return ZcPtr<ZcEventData>::Adopt(new ZcSecretStringEventData(Text().Value()));
    }
    if (const auto* text = ZcEventCast<ZcStringEventData>(payload)) {
      const bool fitted = ZcEventCast<ZcFittedStringEventData>(payload) != nullptr;
      WholeText() = fitted ? text->text : ZcString();
      SetText(fitted ? FittedText(text->text) : text->text);
    }
    return ZcPtr<ZcEventData>();
  }
  if (m_ExposeEvent.Value() == kNilID || code != m_ExposeEvent.Value()) {
    return ZcWin::HandleEvent(code, sender, payload, query);
  }
  if (query) return ZcPtr<ZcEventData>();
  TakeExposed(payload);
  // The box is made anew, so nothing the old control recorded outlives the
  // change; the user types on into the new one: the keyboard stays with it,
  // and the caret and the selection stay where he left them (a new control
  // has its caret at the start: the next letter would go in before the rest
  // of a password typed whole).
  const HWND old = NativeWindow();
  const bool focused = old && GetFocus() == old;
  DWORD selStart = 0;
  DWORD selEnd = 0;
  if (old) SendMessageA(old, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  TakeControlText();
  if (old) DestroyControl();
  Create(false);
  const HWND made = NativeWindow();
  if (old && made) SendMessageA(made, EM_SETSEL, selStart, static_cast<LPARAM>(selEnd));
  if (focused && made) SetFocus(made);
  return ZcPtr<ZcEventData>();
}

bool ZcTextBox::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcTextBox>("ZcTextBox");
  return false;
}

void ZcTextBoxUnitStartup() { AddClassRegistrationHook(&ZcTextBox::RegisterClass); }
