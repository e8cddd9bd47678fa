// The system's edit control: typing, the caret and its blinking, selection
// by keys and mouse, the clipboard keys over CF_TEXT, undo, scrolling, the
// modified flag (EM_GETMODIFY: set by every edit of the user's, cleared by
// WM_SETTEXT), the parent's notice of a change (EN_CHANGE, below), and
// password boxes (ES_PASSWORD), which show one '*' per
// character, never give their text to the clipboard, keep no undo step and
// tell the input method they hold a password. A password box told to draw
// its characters as they are (EM_SETPASSWORDCHAR 0) stays a password box in
// all of that: only its drawing changes.
//
// The parent hears EN_CHANGE (WM_COMMAND) once the control has handled a
// message that changed its text, as Windows sends it: after every edit of
// the user's (typing, Backspace and Delete, a paste, a cut, an undo, a
// middle click's paste) and of the messages that edit (WM_PASTE, WM_CUT,
// WM_CLEAR, WM_UNDO), and after WM_SETTEXT in a single-line control (not in
// a multi-line one, whose program sets a whole document). A message that
// changes nothing (a caret move, a paste of nothing) tells nothing.
//
// Text arrives as WM_CHAR bytes: the bytes of one UTF-8 sequence are put
// together before the character goes in, and a byte that cannot belong to
// a sequence is dropped. Control characters are the clipboard and editing
// keys (Ctrl+A, C, V, X, Z, Backspace, Enter). A multi-line text keeps its
// own line end (EditText.h): Enter puts it in, and so does every line end
// of a paste, whichever the pasted text had. The middle button pastes the
// desktop's primary selection, as the desktop's own boxes do; the control
// never offers its own selection as the primary one (what it selects may be
// a decrypted note or a password): its text leaves it only by a copy.

#include <algorithm>
#include <cstring>

#include "platform/backend/DisplayInput.h"
#include "platform/gdi/FontEngine.h"
#include "platform/kernel/SecureZero.h"
#include "platform/user/Clipboard.h"
#include "platform/user/EditControl.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinClipboard.h"

LRESULT ZuEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr int kWheelLines = 3;

bool HasStyle(HWND hwnd, DWORD bits) {
  const ZuWindow* w = ZuGet(hwnd);
  return w && (w->style & bits) != 0;
}

bool KeyHeld(int vk) { return GetKeyState(vk) < 0; }

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// After a change of text or caret made by the user or the program.
void Changed(HWND hwnd, ZuEdit& edit) {
  edit.goalX = -1;
  edit.caretOn = true;
  ZuEditShowCaret(hwnd, edit);
}

void Replace(HWND hwnd, ZuEdit& edit, const char* bytes, size_t size, bool typing) {
  // A password box keeps no undo step: it would hold what was deleted.
  edit.text.SetUndoKept(!HasStyle(hwnd, ES_PASSWORD));
  // The lines the selection touched become the lines up to the caret.
  const size_t first = edit.text.LineOf(edit.text.SelectionStart());
  const size_t last = edit.text.LineOf(edit.text.SelectionEnd());
  edit.text.ReplaceSelection(bytes, size, typing);
  edit.modified = true;
  edit.changeToTell = true;
  const size_t end = edit.text.LineOf(edit.text.Caret());
  ZuEditLinesReplaced(edit, first, last - first + 1, end >= first ? end - first + 1 : 0);
  Changed(hwnd, edit);
}

// ---------------------------------------------------------------------------
// The clipboard.

void Copy(HWND hwnd, ZuEdit& edit) {
  if (HasStyle(hwnd, ES_PASSWORD) || !edit.text.HasSelection()) return;
  const size_t start = edit.text.SelectionStart(), size = edit.text.SelectionEnd() - start;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size + 1);
  char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (bytes == nullptr) {
    if (block) GlobalFree(block);
    return;
  }
  edit.text.CopyOut(start, size, bytes);
  bytes[size] = '\0';
  GlobalUnlock(block);
  if (!OpenClipboard(hwnd)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

// Text from outside the control (a paste, the primary selection) as the
// control takes it: a single-line control its first line only, a
// multi-line one each of its line ends (LF, CR LF or a lone CR) as the
// text's own, so lines pasted into a note take the note's line end.
void TakeText(const ZuEditText& into, const char* bytes, size_t length, ZuEditBytes& text) {
  const std::string_view lineBreak = into.LineBreak();
  for (size_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      text.push_back(c);
      continue;
    }
    if (!into.MultiLine()) return;
    if (c == '\r' && i + 1 < length && bytes[i + 1] == '\n') ++i;
    text.insert(text.end(), lineBreak.begin(), lineBreak.end());
  }
}

// The clipboard's text as the control takes it.
bool PasteText(HWND hwnd, const ZuEditText& into, ZuEditBytes& text) {
  if (!OpenClipboard(hwnd)) return false;
  const HANDLE block = GetClipboardData(CF_TEXT);
  const char* bytes = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  if (bytes != nullptr) {
    const size_t size = GlobalSize(block);
    const void* nul = std::memchr(bytes, '\0', size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size;
    TakeText(into, bytes, length, text);
    GlobalUnlock(block);
  }
  CloseClipboard();
  return bytes != nullptr;
}

void Paste(HWND hwnd, ZuEdit& edit) {
  if (HasStyle(hwnd, ES_READONLY)) return;
  ZuEditBytes text;
  if (!PasteText(hwnd, edit.text, text)) return;
  Replace(hwnd, edit, text.data(), text.size(), false);
}

// A middle click pastes the desktop's primary selection (the text another
// program has selected) where it points, as the desktop's own boxes do;
// the box takes the keyboard, as any click gives it.
void PastePrimary(HWND hwnd, ZuEdit& edit, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (ZuEditOf(hwnd) != &edit || HasStyle(hwnd, ES_READONLY)) return;  // the focus change destroyed the control
  ZkCleared<std::string> primary;
  if (!ZuPrimarySelectionText(primary.Get()) || ZuEditOf(hwnd) != &edit) return;
  ZuEditBytes text;
  TakeText(edit.text, primary.Get().data(), primary.Get().size(), text);
  if (text.empty()) return;
  edit.text.MoveCaret(ZuEditPositionAt(hwnd, edit, PointOf(lParam)), false);
  Replace(hwnd, edit, text.data(), text.size(), false);
}

void Cut(HWND hwnd, ZuEdit& edit) {
  if (HasStyle(hwnd, ES_READONLY | ES_PASSWORD) || !edit.text.HasSelection()) return;
  Copy(hwnd, edit);
  Replace(hwnd, edit, nullptr, 0, false);
}

void Clear(HWND hwnd, ZuEdit& edit) {
  if (HasStyle(hwnd, ES_READONLY) || !edit.text.HasSelection()) return;
  Replace(hwnd, edit, nullptr, 0, false);
}

void Undo(HWND hwnd, ZuEdit& edit) {
  if (HasStyle(hwnd, ES_READONLY) || !edit.text.CanUndo()) return;
  // The lines of the bytes the step put in become the lines it puts back.
  const size_t first = edit.text.LineOf(edit.text.UndoStart());
  const size_t last = edit.text.LineOf(edit.text.UndoEnd());
  edit.text.Undo();
  edit.modified = true;
  edit.changeToTell = true;
  ZuEditLinesReplaced(edit, first, last - first + 1, edit.text.LineOf(edit.text.Caret()) - first + 1);
  Changed(hwnd, edit);
}

// ---------------------------------------------------------------------------
// Typing.

// Deletes the selection, else the character before (`back`) or after the caret.
void Delete(HWND hwnd, ZuEdit& edit, bool back) {
  if (HasStyle(hwnd, ES_READONLY)) return;
  if (!edit.text.HasSelection()) {
    const size_t caret = edit.text.Caret();
    const size_t other = back ? edit.text.PreviousCharacter(caret) : edit.text.NextCharacter(caret);
    if (other == caret) return;
    edit.text.Select(caret, other);
  }
  Replace(hwnd, edit, nullptr, 0, false);
}

void TypeCharacter(HWND hwnd, ZuEdit& edit, const char* bytes, size_t size) {
  if (HasStyle(hwnd, ES_READONLY)) return;
  Replace(hwnd, edit, bytes, size, true);
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// starts none.
int SequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The bytes of a character still arriving, dropped and overwritten: in a
// password box they are part of the password.
void DropPending(ZuEdit& edit) {
  ZkSecureZero(edit.pending, sizeof edit.pending);
  edit.pendingCount = edit.pendingNeed = 0;
}

// A byte of typed text; a character goes in once its last byte has come.
void TypeByte(HWND hwnd, ZuEdit& edit, uint8_t byte) {
  if (byte >= 0x80 && byte <= 0xBF) {
    if (edit.pendingNeed == 0) return;  // a continuation with no lead
    edit.pending[edit.pendingCount++] = static_cast<char>(byte);
    if (edit.pendingCount < edit.pendingNeed) return;
    const int count = edit.pendingCount;
    // Overlong forms and surrogates pass the byte ranges above: decode.
    const char* p = edit.pending;
    const uint32_t codepoint = ZgNextCodepoint(p, edit.pending + count);
    if (p == edit.pending + count && codepoint >= 0x80) TypeCharacter(hwnd, edit, edit.pending, static_cast<size_t>(count));
    DropPending(edit);
    return;
  }
  DropPending(edit);
  if (byte < 0x80) {
    const char c = static_cast<char>(byte);
    TypeCharacter(hwnd, edit, &c, 1);
    return;
  }
  const int length = SequenceLength(byte);
  if (length == 0) return;  // never valid in UTF-8
  edit.pending[0] = static_cast<char>(byte);
  edit.pendingCount = 1;
  edit.pendingNeed = length;
}

void OnChar(HWND hwnd, ZuEdit& edit, WPARAM wParam) {
  const auto byte = static_cast<uint8_t>(wParam & 0xFF);
  if (byte >= 0x80) {
    TypeByte(hwnd, edit, byte);
    return;
  }
  DropPending(edit);
  switch (byte) {
    case 0x01: edit.text.Select(0, edit.text.Size()); Changed(hwnd, edit); return;  // Ctrl+A
    case 0x03: Copy(hwnd, edit); return;                                           // Ctrl+C
    case 0x16: Paste(hwnd, edit); return;                                          // Ctrl+V
    case 0x18: Cut(hwnd, edit); return;                                            // Ctrl+X
    case 0x1A: Undo(hwnd, edit); return;                                           // Ctrl+Z
    case 0x08: Delete(hwnd, edit, true); return;                                   // Backspace
    case '\r':
    case '\n':
      // The text's own line end: an LF note stays an LF note.
      if (edit.text.MultiLine()) TypeCharacter(hwnd, edit, edit.text.LineBreak().data(), edit.text.LineBreak().size());
      return;
    case '\t':
      if (edit.text.MultiLine()) TypeCharacter(hwnd, edit, "\t", 1);
      return;
    default:
      if (byte >= 0x20 && byte != 0x7F) TypeByte(hwnd, edit, byte);
      return;
  }
}

// ---------------------------------------------------------------------------
// Keys that move the caret or act on the clipboard.

// The caret one line up or down (`lines` may be many), keeping its column.
size_t LineMove(HWND hwnd, ZuEdit& edit, long lines) {
  const size_t current = edit.text.LineOf(edit.text.Caret());
  const long target = std::clamp<long>(static_cast<long>(current) + lines, 0,
                                       static_cast<long>(edit.text.LineCount()) - 1);
  if (edit.goalX < 0) edit.goalX = ZuEditCaretX(hwnd, edit);
  return ZuEditPositionInLine(hwnd, edit, static_cast<size_t>(target), edit.goalX);
}

void OnKeyDown(HWND hwnd, ZuEdit& edit, UINT vk) {
  const bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
  ZuEditText& text = edit.text;
  const size_t caret = text.Caret();
  const bool multiLine = text.MultiLine();
  size_t to = caret;
  bool keepGoal = false;
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool right = vk == VK_RIGHT;
      if (!shift && !ctrl && text.HasSelection()) {
        to = right ? text.SelectionEnd() : text.SelectionStart();
      } else if (ctrl) {
        to = right ? text.WordRight(caret) : text.WordLeft(caret);
      } else {
        to = right ? text.NextCharacter(caret) : text.PreviousCharacter(caret);
      }
      break;
    }
    case VK_UP:
    case VK_DOWN:
      if (!multiLine) {
        to = vk == VK_DOWN ? text.NextCharacter(caret) : text.PreviousCharacter(caret);
        break;
      }
      to = LineMove(hwnd, edit, vk == VK_DOWN ? 1 : -1);
      keepGoal = true;
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!multiLine) return;
      const long page = static_cast<long>(ZuEditVisibleLines(hwnd, edit));
      to = LineMove(hwnd, edit, vk == VK_NEXT ? page : -page);
      keepGoal = true;
      break;
    }
    case VK_HOME:
      to = ctrl ? 0 : text.LineStart(text.LineOf(caret));
      break;
    case VK_END:
      to = ctrl ? text.Size() : text.LineEnd(text.LineOf(caret));
      break;
    case VK_DELETE:
      if (shift) Cut(hwnd, edit);
      else Delete(hwnd, edit, false);
      return;
    case VK_INSERT:
      if (ctrl) Copy(hwnd, edit);
      else if (shift) Paste(hwnd, edit);
      return;
    default:
      return;
  }
  const int goal = edit.goalX;
  text.MoveCaret(to, shift);
  Changed(hwnd, edit);
  if (keepGoal) edit.goalX = goal;
}

// ---------------------------------------------------------------------------
// Mouse, focus and scrolling.

void OnButtonDown(HWND hwnd, ZuEdit& edit, WPARAM keys, LPARAM lParam, bool doubleClick) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  ZuEdit* again = ZuEditOf(hwnd);
  if (again != &edit) return;  // the focus change destroyed the control
  const size_t at = ZuEditPositionAt(hwnd, edit, PointOf(lParam));
  if (doubleClick) {
    size_t start = 0, end = 0;
    edit.text.WordAround(at, start, end);
    edit.text.Select(start, end);
  } else {
    edit.text.MoveCaret(at, (keys & MK_SHIFT) != 0);
    edit.dragging = true;
    SetCapture(hwnd);
  }
  Changed(hwnd, edit);
}

void StartBlinking(HWND hwnd, ZuEdit& edit) {
  edit.caretOn = true;
  const UINT period = ZuGlobal().caretBlinkTime;
  if (period == INFINITE) {
    KillTimer(hwnd, kEditCaretTimer);
    return;
  }
  SetTimer(hwnd, kEditCaretTimer, period, nullptr);
}

void Blink(HWND hwnd, ZuEdit& edit) {
  if (!edit.focused || ZuGlobal().caretBlinkTime == INFINITE) {
    KillTimer(hwnd, kEditCaretTimer);
    edit.caretOn = true;
  } else {
    edit.caretOn = !edit.caretOn;
  }
  const RECT caret = ZuEditCaretRect(hwnd, edit);
  InvalidateRect(hwnd, &caret, FALSE);
}

void OnVScroll(HWND hwnd, ZuEdit& edit, WORD code) {
  int64_t to = 0;
  if (!ZuScrollRequest(hwnd, SB_VERT, code, static_cast<int64_t>(edit.firstLine),
                       static_cast<int64_t>(ZuEditVisibleLines(hwnd, edit)),
                       static_cast<int64_t>(edit.text.LineCount()), to))
    return;
  ZuEditScrollTo(hwnd, edit, static_cast<size_t>(to));
}

// Across in pixels: a line step is an average character, a page the text
// area's width.
void OnHScroll(HWND hwnd, ZuEdit& edit, WORD code) {
  const RECT area = ZuEditTextArea(hwnd, edit);
  const int64_t step = std::max(1, ZuEditFont(edit).aveCharWidth);
  int64_t to = 0;
  if (!ZuScrollRequest(hwnd, SB_HORZ, code, edit.xOffset, std::max<LONG>(1, area.right - area.left),
                       ZuEditWidestLine(hwnd, edit), to))
    return;
  if (code == SB_LINELEFT) to = edit.xOffset - step;
  if (code == SB_LINERIGHT) to = edit.xOffset + step;
  ZuEditScrollAcross(hwnd, edit, static_cast<int>(std::clamp<int64_t>(to, 0, INT32_MAX)));
}

LRESULT OnEditCreate(HWND hwnd, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  if (create == nullptr) return FALSE;
  // The text lives only in the control, never in the window's own text.
  if (!ZuNcCreateWithoutText(hwnd, lParam)) return FALSE;
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return FALSE;
  auto edit = std::make_shared<ZuEdit>((w->style & ES_MULTILINE) != 0);
  if (create->lpszName) edit->text.Assign(create->lpszName, std::strlen(create->lpszName));
  w->control = edit;
  w->editControl = true;
  return TRUE;
}

LRESULT GetText(ZuEdit& edit, WPARAM size, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (out == nullptr || size == 0) return 0;
  const size_t count = std::min(edit.text.Size(), static_cast<size_t>(size) - 1);
  edit.text.CopyOut(0, count, out);
  out[count] = '\0';
  return static_cast<LRESULT>(count);
}

// EM_SETSEL: a start of -1 removes the selection; an end of -1 is the end
// of the text.
void SetSelection(HWND hwnd, ZuEdit& edit, WPARAM wParam, LPARAM lParam) {
  const auto start = static_cast<intptr_t>(static_cast<int32_t>(wParam));
  const auto end = static_cast<intptr_t>(static_cast<int32_t>(lParam));
  if (start < 0) {
    edit.text.MoveCaret(edit.text.Caret(), false);
  } else {
    const size_t size = edit.text.Size();
    edit.text.Select(static_cast<size_t>(start), end < 0 ? size : static_cast<size_t>(end));
  }
  edit.caretOn = true;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The parent hears of the change the message made, once the control is
// done with it (it may end the control, or change its text again).
LRESULT TellChange(HWND hwnd, LRESULT result) {
  ZuEdit* edit = ZuEditOf(hwnd);
  if (edit == nullptr || !edit->changeToTell) return result;
  edit->changeToTell = false;
  ZuTellParent(hwnd, EN_CHANGE);
  return result;
}

}  // namespace

ZuEdit* ZuEditOf(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || !w->editControl || !w->control) return nullptr;
  return static_cast<ZuEdit*>(w->control.get());
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
  if (milliseconds == 0) return FALSE;
  ZuGlobal().caretBlinkTime = milliseconds;
  // Controls with the focus follow at once: a caret that stops blinking
  // stays shown.
  if (ZuEdit* edit = ZuEditOf(GetFocus()); edit && edit->focused) {
    StartBlinking(GetFocus(), *edit);
    InvalidateRect(GetFocus(), nullptr, FALSE);
  }
  return TRUE;
}

UINT GetCaretBlinkTime() { return ZuGlobal().caretBlinkTime; }

LRESULT ZuEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return OnEditCreate(hwnd, lParam);
  ZuEdit* edit = ZuEditOf(hwnd);
  if (edit == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      edit->text.Wipe();
      DropPending(*edit);
      if (ZuWindow* w = ZuGet(hwnd)) {
        w->editControl = false;
        w->control.reset();
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      edit->text.Assign(text ? text : "", text ? std::strlen(text) : 0);
      edit->modified = false;
      ZuEditForgetWidths(*edit);
      edit->xOffset = 0;
      edit->firstLine = 0;
      edit->changeToTell = !edit->text.MultiLine();
      Changed(hwnd, *edit);
      return TellChange(hwnd, TRUE);
    }
    case WM_GETTEXT: return GetText(*edit, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(edit->text.Size());
    case WM_SETFONT:
      edit->font = reinterpret_cast<HFONT>(wParam);
      edit->sized.reset();
      ZuEditForgetWidths(*edit);
      DefWindowProcA(hwnd, message, wParam, lParam);
      ZuEditShowCaret(hwnd, *edit);
      if (LOWORD(static_cast<WPARAM>(lParam))) UpdateWindow(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(edit->font);
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(edit->text.SelectionStart());
      const auto end = static_cast<DWORD>(edit->text.SelectionEnd());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                                           static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
    }
    case EM_SETSEL: SetSelection(hwnd, *edit, wParam, lParam); return 0;
    case EM_GETMODIFY: return edit->modified ? TRUE : FALSE;
    case EM_SETMODIFY: edit->modified = wParam != 0; return 0;
    case EM_GETRECT:
      if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = ZuEditTextArea(hwnd, *edit);
      return 0;
    case EM_LIMITTEXT: return 0;  // no limit: a text may be as long as memory allows
    case EM_SETPASSWORDCHAR: {
      // A mask is one printable ASCII character, drawn as a byte of its own.
      const auto mask = static_cast<char>(wParam);
      edit->passwordChar = wParam == 0 || (wParam > 0x20 && wParam < 0x7F) ? mask : '*';
      ZuEditForgetWidths(*edit);
      edit->xOffset = 0;
      Changed(hwnd, *edit);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return HasStyle(hwnd, ES_PASSWORD) ? static_cast<unsigned char>(edit->passwordChar) : 0;
    case EM_SETREADONLY:
      if (ZuWindow* w = ZuGet(hwnd)) w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case WM_COPY: Copy(hwnd, *edit); return 0;
    case WM_CUT: Cut(hwnd, *edit); return TellChange(hwnd, 0);
    case WM_PASTE: Paste(hwnd, *edit); return TellChange(hwnd, 0);
    case WM_CLEAR: Clear(hwnd, *edit); return TellChange(hwnd, 0);
    case WM_UNDO: Undo(hwnd, *edit); return TellChange(hwnd, TRUE);
    case WM_CHAR: OnChar(hwnd, *edit, wParam); return TellChange(hwnd, 0);
    case WM_KEYDOWN: OnKeyDown(hwnd, *edit, static_cast<UINT>(wParam)); return TellChange(hwnd, 0);
    case WM_KEYUP: return 0;
    case WM_SETFOCUS:
      // The view stays where the user scrolled it: a click into it places
      // the caret where it lands.
      edit->focused = true;
      StartBlinking(hwnd, *edit);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      edit->focused = false;
      DropPending(*edit);
      KillTimer(hwnd, kEditCaretTimer);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_TIMER:
      if (wParam != kEditCaretTimer) return DefWindowProcA(hwnd, message, wParam, lParam);
      Blink(hwnd, *edit);
      return 0;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, *edit, wParam, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: OnButtonDown(hwnd, *edit, wParam, lParam, true); return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: PastePrimary(hwnd, *edit, lParam); return TellChange(hwnd, 0);
    case WM_MOUSEMOVE:
      if (edit->dragging && GetCapture() == hwnd) {
        edit->text.MoveCaret(ZuEditPositionAt(hwnd, *edit, PointOf(lParam)), true);
        Changed(hwnd, *edit);
      }
      return 0;
    case WM_LBUTTONUP:
      if (edit->dragging) {
        edit->dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: edit->dragging = false; return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      if (!edit->text.MultiLine()) return DefWindowProcA(hwnd, message, wParam, lParam);
      // Across (tilted, or turned with Shift) only where the box has lines
      // wider than it shows; otherwise the window around it scrolls.
      const bool across = message == WM_MOUSEHWHEEL || (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0;
      if (across) {
        const RECT area = ZuEditTextArea(hwnd, *edit);
        if (ZuEditWidestLine(hwnd, *edit) <= area.right - area.left)
          return DefWindowProcA(hwnd, message, wParam, lParam);
        const int right = message == WM_MOUSEHWHEEL ? GET_WHEEL_DELTA_WPARAM(wParam) : -GET_WHEEL_DELTA_WPARAM(wParam);
        for (int step = 0; step < kWheelLines; ++step) OnHScroll(hwnd, *edit, right > 0 ? SB_LINERIGHT : SB_LINELEFT);
        return 0;
      }
      const long lines = -GET_WHEEL_DELTA_WPARAM(wParam) * kWheelLines / WHEEL_DELTA;
      const long first = static_cast<long>(edit->firstLine) + lines;
      ZuEditScrollTo(hwnd, *edit, static_cast<size_t>(std::max(0L, first)));
      return 0;
    }
    case WM_VSCROLL: OnVScroll(hwnd, *edit, LOWORD(wParam)); return 0;
    case WM_HSCROLL:
      if (!edit->text.MultiLine()) return DefWindowProcA(hwnd, message, wParam, lParam);
      OnHScroll(hwnd, *edit, LOWORD(wParam));
      return 0;
    case WM_SIZE: {
      // Down, the view keeps its top line, where the user was reading: it
      // follows the caret only where the caret was in view before and the
      // new size would hide it. Across, the view starts again from the left
      // and scrolls only as far as the caret needs: a scroll kept from a
      // narrower box would hide the start of every line of a wider one. Not
      // while the control's own bars come or go: that resize keeps the view.
      const size_t line = edit->text.LineOf(edit->text.Caret());
      const bool caretShown =
          line >= edit->firstLine && line < edit->firstLine + ZuEditLinesIn(*edit, edit->viewHeight);
      if (const ZuWindow* w = ZuGet(hwnd)) edit->viewHeight = w->ClientHeight();
      if (!edit->updatingBars) edit->xOffset = 0;
      ZuEditShowCaret(hwnd, *edit, caretShown);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;  // painting fills the whole client area
    case WM_PAINT: ZuEditPaint(hwnd, *edit); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

bool ZuTextInputCaret(ZuTextInputTarget& target) {
  const HWND focus = GetFocus();
  ZuEdit* edit = ZuEditOf(focus);
  if (edit == nullptr || HasStyle(focus, ES_READONLY)) return false;
  POINT origin{};
  if (!ZuClientOriginInSurface(focus, origin, target.topLevel)) return false;
  const RECT caret = ZuEditCaretRect(focus, *edit);
  target.caret = RECT{caret.left + origin.x, caret.top + origin.y, caret.right + origin.x, caret.bottom + origin.y};
  target.password = HasStyle(focus, ES_PASSWORD);
  target.position = edit->text.Caret();
  target.box = focus;
  return true;
}
