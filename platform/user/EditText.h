#pragma once
// The text of an edit control: UTF-8 bytes with the caret, the selection,
// the lines and one step of undo. Internal to platform/user.
//
// A character is one UTF-8 sequence (a byte that starts none stands for
// itself, as the fonts read it); in a multi-line text a CR LF pair is one
// character too, so the caret never stands inside a line break. Lines end
// at CR LF, at a lone LF or at a lone CR, all alike; a single-line text is
// one line whatever it holds. A multi-line text keeps the line end of its
// own form: the first one it held when it was set (LF where it held none),
// which every line break put in takes, however it comes.
//
// An edit costs what it changes, not what the text holds: the bytes keep a
// gap where the last edit was, so an edit moves only the bytes between the
// gap and itself, and the line index keeps the lines after the last edit
// counted from the end of the text, so an edit moves no line start after it.
//
// Every buffer that holds text (the text, the undo record) is overwritten
// with zeros before its memory goes back to the heap, and the bytes an edit
// or a shorter text leaves behind (the gap holds zeros only) are overwritten
// too: it may hold a password or a decrypted note.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

// Frees memory that `ZuWipingAllocator` gave, after overwriting it.
void ZuWipeAndFree(void* bytes, size_t size);
// For tests: called with every block that ZuWipeAndFree wiped, just before it
// is freed. Returns the previous hook.
using ZuWipedBlockHook = void (*)(const void* bytes, size_t size);
ZuWipedBlockHook ZuSetWipedBlockHook(ZuWipedBlockHook hook);

template <class T>
struct ZuWipingAllocator {
  using value_type = T;
  ZuWipingAllocator() = default;
  template <class U>
  ZuWipingAllocator(const ZuWipingAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { ZuWipeAndFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ZuWipingAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const ZuWipingAllocator<U>&) const { return false; }
};

using ZuEditBytes = std::vector<char, ZuWipingAllocator<char>>;

class ZuEditText {
 public:
  explicit ZuEditText(bool multiLine) : m_MultiLine(multiLine) {}

  size_t Size() const { return m_Bytes.size() - GapSize(); }
  bool MultiLine() const { return m_MultiLine; }
  // The bytes [from, to) in one piece (`to` within the text), valid until
  // the next call of Range or the next edit: the gap moves out of them,
  // which costs the bytes between it and them.
  const char* Range(size_t from, size_t to) const;
  // Copies `count` bytes from `from` on into `out`; the gap stays.
  void CopyOut(size_t from, size_t count, char* out) const;

  // Replaces the whole text; the caret goes to the start and undo is
  // forgotten. A multi-line text learns its line end from it.
  void Assign(const char* text, size_t size);
  // The line end a line break put into the text takes: "\n", "\r\n" or
  // "\r".
  std::string_view LineBreak() const { return m_LineBreak; }
  // Overwrites and drops the text and the undo record.
  void Wipe();

  // Caret and selection (byte offsets on character boundaries). The anchor
  // is where a selection started, the caret where it ends.
  size_t Anchor() const { return m_Anchor; }
  size_t Caret() const { return m_Caret; }
  size_t SelectionStart() const { return m_Anchor < m_Caret ? m_Anchor : m_Caret; }
  size_t SelectionEnd() const { return m_Anchor < m_Caret ? m_Caret : m_Anchor; }
  bool HasSelection() const { return m_Anchor != m_Caret; }
  // Both ends are held within the text and moved back to a character start.
  void Select(size_t anchor, size_t caret);
  // Moves the caret; with `extend` the anchor stays, else it follows.
  void MoveCaret(size_t to, bool extend);

  // Character and word steps from a boundary.
  size_t NextCharacter(size_t at) const;
  size_t PreviousCharacter(size_t at) const;
  size_t Boundary(size_t at) const;  // the character start at or before `at`
  size_t WordRight(size_t at) const;
  size_t WordLeft(size_t at) const;
  // The word (a run of non-blank characters) or the run of blanks around
  // `at`, for a double click.
  void WordAround(size_t at, size_t& start, size_t& end) const;

  // Lines.
  size_t LineCount() const;
  size_t LineStart(size_t line) const;
  size_t LineEnd(size_t line) const;  // before its line break
  size_t LineOf(size_t at) const;

  // Replaces the selection with `size` bytes (a whole number of characters)
  // and puts the caret after them. One undo step records it; with `typing`,
  // a character typed right after the previous typed one joins its step.
  void ReplaceSelection(const char* bytes, size_t size, bool typing);
  // Takes back the last step, which then becomes the step that redoes it;
  // false when there is none.
  bool Undo();
  bool CanUndo() const { return m_CanUndo; }
  // The bytes the last step put in, which Undo replaces.
  size_t UndoStart() const { return std::min(m_UndoAt, Size()); }
  size_t UndoEnd() const { return UndoStart() + std::min(m_UndoInserted, Size() - UndoStart()); }
  // Whether edits record their undo step (on by default). A password box
  // keeps none: the step would hold what was deleted or typed over. Turned
  // off, the step held is cleared.
  void SetUndoKept(bool kept);

 private:
  size_t GapSize() const { return m_GapEnd - m_GapStart; }
  // The byte at `at` (within the text).
  char At(size_t at) const { return m_Bytes[at < m_GapStart ? at : at + GapSize()]; }
  // The gap moved to stand before the byte at `at`.
  void MoveGap(size_t at) const;
  // Bytes [start, end) replaced by `size` bytes, which lie outside the text.
  void ReplaceBytes(size_t start, size_t end, const char* bytes, size_t size);

  void Changed() { m_LinesKnown = false; }
  // The undo step of bytes [start, end) about to be replaced by `size`
  // bytes: a typed character right after the previous typed one joins it.
  void RecordStep(size_t start, size_t end, size_t size, bool typing);
  void IndexLines() const;
  bool LineStartsAt(size_t at) const;
  // A line start as the index holds it, in a text of `size` bytes.
  size_t LineStartIn(size_t line, size_t size) const;
  // The index of the last line starting at or before `at`, in a text of
  // `size` bytes.
  size_t LineBefore(size_t at, size_t size) const;
  void UpdateLines(size_t start, size_t end, size_t size);

  bool m_MultiLine;
  std::string_view m_LineBreak = "\n";
  // The text's bytes, with the gap [m_GapStart, m_GapEnd) of zeros between
  // the bytes before it and those after it.
  mutable ZuEditBytes m_Bytes;
  mutable size_t m_GapStart = 0;
  mutable size_t m_GapEnd = 0;
  size_t m_Anchor = 0;
  size_t m_Caret = 0;

  // The last step: at `m_UndoAt`, `m_UndoInserted` bytes replaced `m_UndoRemoved`.
  bool m_UndoKept = true;
  bool m_CanUndo = false;
  bool m_UndoTyping = false;
  size_t m_UndoAt = 0;
  size_t m_UndoInserted = 0;
  ZuEditBytes m_UndoRemoved;

  // The start of every line: those before `m_LinesFromEnd` as offsets, the
  // others as their distance from the end of the text, which edits before
  // them leave as it is.
  mutable std::vector<size_t> m_LineStarts;
  mutable size_t m_LinesFromEnd = 0;
  mutable bool m_LinesKnown = false;
};
