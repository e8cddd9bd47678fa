#include "platform/user/EditText.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/FontEngine.h"

namespace {

ZuWipedBlockHook g_WipedBlockHook = nullptr;

// The least room a text's block keeps for edits once it is edited.
constexpr size_t kLeastGap = 4096;
// The longest UTF-8 sequence.
constexpr size_t kLongestSequence = 4;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A buffer that gets shorter keeps its block, and the bytes past its new end
// stay in it: they are overwritten before they are dropped.
void Shorten(ZuEditBytes& bytes, size_t size) {
  if (size >= bytes.size()) return;
  std::fill(bytes.begin() + static_cast<ptrdiff_t>(size), bytes.end(), 0);
  bytes.resize(size);
}

// The first line end of a text, LF where it has none.
std::string_view FirstLineBreak(const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (text[i] == '\n') return "\n";
    if (text[i] == '\r') return i + 1 < size && text[i + 1] == '\n' ? "\r\n" : "\r";
  }
  return "\n";
}

// The buffer's bytes replaced by [first, last).
void Replace(ZuEditBytes& bytes, const char* first, const char* last) {
  Shorten(bytes, 0);
  bytes.assign(first, last);
}

}  // namespace

void ZuWipeAndFree(void* bytes, size_t size) {
  if (bytes == nullptr) return;
  // Through a volatile pointer, so the stores are not dropped as dead.
  volatile char* p = static_cast<volatile char*>(bytes);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
  if (g_WipedBlockHook) g_WipedBlockHook(bytes, size);
  ::operator delete(bytes);
}

ZuWipedBlockHook ZuSetWipedBlockHook(ZuWipedBlockHook hook) {
  const ZuWipedBlockHook previous = g_WipedBlockHook;
  g_WipedBlockHook = hook;
  return previous;
}

// ---------------------------------------------------------------------------
// The bytes and their gap.

const char* ZuEditText::Range(size_t from, size_t to) const {
  // A gap inside the range goes to its nearer end.
  if (from < m_GapStart && m_GapStart < to) MoveGap(m_GapStart - from <= to - m_GapStart ? from : to);
  return m_Bytes.data() + (from < m_GapStart ? from : from + GapSize());
}

void ZuEditText::CopyOut(size_t from, size_t count, char* out) const {
  const size_t before = from < m_GapStart ? std::min(count, m_GapStart - from) : 0;
  if (before > 0) std::memcpy(out, m_Bytes.data() + from, before);
  if (count > before) std::memcpy(out + before, m_Bytes.data() + from + before + GapSize(), count - before);
}

void ZuEditText::MoveGap(size_t at) const {
  char* bytes = m_Bytes.data();
  if (at < m_GapStart) {
    // The bytes [at, gap start) go behind the gap; those they leave are
    // overwritten, so the gap holds zeros only.
    const size_t count = m_GapStart - at;
    std::memmove(bytes + m_GapEnd - count, bytes + at, count);
    std::fill(bytes + at, bytes + std::min(m_GapStart, m_GapEnd - count), 0);
    m_GapStart = at;
    m_GapEnd -= count;
  } else if (at > m_GapStart) {
    const size_t count = at - m_GapStart;
    std::memmove(bytes + m_GapStart, bytes + m_GapEnd, count);
    std::fill(bytes + std::max(m_GapEnd, m_GapStart + count), bytes + m_GapEnd + count, 0);
    m_GapStart = at;
    m_GapEnd += count;
  }
}

void ZuEditText::ReplaceBytes(size_t start, size_t end, const char* bytes, size_t size) {
  MoveGap(start);
  // The bytes replaced join the gap, overwritten.
  char* replaced = m_Bytes.data() + m_GapEnd;
  std::fill(replaced, replaced + (end - start), 0);
  m_GapEnd += end - start;
  if (GapSize() < size) {
    // A larger block with room for many more edits; the old one is wiped
    // as it goes.
    const size_t text = Size();
    const size_t gap = std::max({size, kLeastGap, text / 8});
    ZuEditBytes grown(text + gap, '\0');
    std::copy(m_Bytes.begin(), m_Bytes.begin() + static_cast<ptrdiff_t>(m_GapStart), grown.begin());
    std::copy(m_Bytes.begin() + static_cast<ptrdiff_t>(m_GapEnd), m_Bytes.end(),
              grown.begin() + static_cast<ptrdiff_t>(m_GapStart + gap));
    m_Bytes.swap(grown);
    m_GapEnd = m_GapStart + gap;
  }
  std::copy(bytes, bytes + size, m_Bytes.begin() + static_cast<ptrdiff_t>(m_GapStart));
  m_GapStart += size;
}

void ZuEditText::Assign(const char* text, size_t size) {
  if (m_MultiLine) m_LineBreak = FirstLineBreak(text, size);
  // The old block is wiped as it goes.
  ZuEditBytes(text, text + size).swap(m_Bytes);
  m_GapStart = m_GapEnd = size;
  m_Anchor = m_Caret = 0;
  m_CanUndo = false;
  Shorten(m_UndoRemoved, 0);
  Changed();
}

void ZuEditText::Wipe() {
  // Swapping with empty buffers frees the old ones through the allocator.
  ZuEditBytes().swap(m_Bytes);
  ZuEditBytes().swap(m_UndoRemoved);
  m_GapStart = m_GapEnd = 0;
  m_Anchor = m_Caret = 0;
  m_CanUndo = false;
  Changed();
}

// ---------------------------------------------------------------------------
// Characters and words.

void ZuEditText::Select(size_t anchor, size_t caret) {
  m_Anchor = Boundary(std::min(anchor, Size()));
  m_Caret = Boundary(std::min(caret, Size()));
}

void ZuEditText::MoveCaret(size_t to, bool extend) {
  m_Caret = Boundary(std::min(to, Size()));
  if (!extend) m_Anchor = m_Caret;
}

size_t ZuEditText::NextCharacter(size_t at) const {
  const size_t size = Size();
  if (at >= size) return size;
  if (m_MultiLine && At(at) == '\r' && at + 1 < size && At(at + 1) == '\n') return at + 2;
  const size_t end = std::min(size, at + kLongestSequence);
  const char* text = Range(at, end);
  const char* p = text;
  ZgNextCodepoint(p, text + (end - at));
  return at + static_cast<size_t>(p - text);
}

size_t ZuEditText::PreviousCharacter(size_t at) const {
  at = std::min(at, Size());
  if (at == 0) return 0;
  if (m_MultiLine && at >= 2 && At(at - 1) == '\n' && At(at - 2) == '\r') return at - 2;
  // The sequence that ends here starts at most three bytes back.
  const size_t span = std::min(at, kLongestSequence);
  const char* text = Range(at - span, at);
  for (size_t back = span; back >= 2; --back) {
    const char* p = text + (span - back);
    if ((static_cast<uint8_t>(*p) & 0xC0) == 0x80) continue;
    ZgNextCodepoint(p, text + span);
    if (p == text + span) return at - back;
  }
  return at - 1;
}

size_t ZuEditText::Boundary(size_t at) const {
  at = std::min(at, Size());
  if (at == 0 || at == Size()) return at;
  // Walk from the line's start, so a CR LF and every sequence is whole.
  size_t position = LineStart(LineOf(at));
  for (;;) {
    const size_t next = NextCharacter(position);
    if (next > at || next == position) return position;
    position = next;
  }
}

size_t ZuEditText::WordRight(size_t at) const {
  const size_t size = Size();
  at = std::min(at, size);
  while (at < size && !Blank(At(at))) at = NextCharacter(at);
  while (at < size && Blank(At(at))) at = NextCharacter(at);
  return at;
}

size_t ZuEditText::WordLeft(size_t at) const {
  at = std::min(at, Size());
  while (at > 0 && Blank(At(PreviousCharacter(at)))) at = PreviousCharacter(at);
  while (at > 0 && !Blank(At(PreviousCharacter(at)))) at = PreviousCharacter(at);
  return at;
}

void ZuEditText::WordAround(size_t at, size_t& start, size_t& end) const {
  at = Boundary(at);
  const size_t size = Size();
  if (at == size && at > 0) at = PreviousCharacter(at);
  if (at >= size) {
    start = end = at;
    return;
  }
  const bool blank = Blank(At(at));
  start = at;
  while (start > 0 && Blank(At(PreviousCharacter(start))) == blank) start = PreviousCharacter(start);
  end = at;
  while (end < size && Blank(At(end)) == blank) end = NextCharacter(end);
}

// ---------------------------------------------------------------------------
// Lines.

void ZuEditText::IndexLines() const {
  if (m_LinesKnown) return;
  m_LinesKnown = true;
  m_LineStarts.clear();
  m_LineStarts.push_back(0);
  if (m_MultiLine) {
    // One pass over the text in one piece.
    const size_t size = Size();
    const char* text = Range(0, size);
    for (size_t i = 0; i < size; ++i) {
      const char c = text[i];
      if (c == '\n') {
        m_LineStarts.push_back(i + 1);
      } else if (c == '\r') {
        if (i + 1 < size && text[i + 1] == '\n') ++i;
        m_LineStarts.push_back(i + 1);
      }
    }
  }
  m_LinesFromEnd = m_LineStarts.size();
}

size_t ZuEditText::LineCount() const {
  IndexLines();
  return m_LineStarts.size();
}

size_t ZuEditText::LineStartIn(size_t line, size_t size) const {
  const size_t held = m_LineStarts[line];
  return line < m_LinesFromEnd ? held : size - held;
}

size_t ZuEditText::LineBefore(size_t at, size_t size) const {
  // The starts grow with the line: the last one at or before `at`.
  size_t low = 0, high = m_LineStarts.size();
  while (high - low > 1) {
    const size_t middle = low + (high - low) / 2;
    if (LineStartIn(middle, size) <= at) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

size_t ZuEditText::LineStart(size_t line) const {
  IndexLines();
  return LineStartIn(std::min(line, m_LineStarts.size() - 1), Size());
}

size_t ZuEditText::LineEnd(size_t line) const {
  IndexLines();
  if (line + 1 >= m_LineStarts.size()) return Size();
  size_t end = LineStart(line + 1);
  if (end > 0 && At(end - 1) == '\n') --end;
  if (end > 0 && At(end - 1) == '\r') --end;
  return end;
}

size_t ZuEditText::LineOf(size_t at) const {
  IndexLines();
  return LineBefore(at, Size());
}

// ---------------------------------------------------------------------------
// Edits and their undo.

void ZuEditText::RecordStep(size_t start, size_t end, size_t size, bool typing) {
  if (typing && m_CanUndo && m_UndoTyping && start == end && start == m_UndoAt + m_UndoInserted) {
    m_UndoInserted += size;
    return;
  }
  m_CanUndo = true;
  m_UndoTyping = typing;
  m_UndoAt = start;
  m_UndoInserted = size;
  const char* replaced = Range(start, end);
  Replace(m_UndoRemoved, replaced, replaced + (end - start));
}

void ZuEditText::SetUndoKept(bool kept) {
  m_UndoKept = kept;
  if (kept) return;
  m_CanUndo = false;
  ZuEditBytes().swap(m_UndoRemoved);
}

void ZuEditText::ReplaceSelection(const char* bytes, size_t size, bool typing) {
  const size_t start = SelectionStart(), end = SelectionEnd();
  if (m_UndoKept) RecordStep(start, end, size, typing);
  ReplaceBytes(start, end, bytes, size);
  m_Anchor = m_Caret = start + size;
  UpdateLines(start, end, size);
}

// Whether a line starts at `at`: right after an LF, or after a CR that no LF
// follows.
bool ZuEditText::LineStartsAt(size_t at) const {
  if (at == 0 || at > Size()) return at == 0;
  const char before = At(at - 1);
  return before == '\n' || (before == '\r' && (at == Size() || At(at) != '\n'));
}

// After bytes [start, end) became `size` new ones: a line start at p depends
// on the bytes at p - 1 and p, so only starts within [start, end] change.
// Those before stay where they are; those after keep their distance from the
// end of the text, once the starts between the last edit and this one are
// held the way of their side of it. Typing into a long text then costs no
// pass over it or its lines.
void ZuEditText::UpdateLines(size_t start, size_t end, size_t size) {
  if (!m_LinesKnown || !m_MultiLine) {
    Changed();
    return;
  }
  const size_t oldSize = Size() + (end - start) - size;
  // [first, last): the starts within [start, end] of the old text.
  size_t first = LineBefore(start, oldSize) + 1;
  if (first > 1 && LineStartIn(first - 1, oldSize) == start) --first;
  const size_t last = LineBefore(end, oldSize) + 1;
  for (; m_LinesFromEnd < last; ++m_LinesFromEnd) m_LineStarts[m_LinesFromEnd] = oldSize - m_LineStarts[m_LinesFromEnd];
  for (; m_LinesFromEnd > last; --m_LinesFromEnd) {
    m_LineStarts[m_LinesFromEnd - 1] = oldSize - m_LineStarts[m_LinesFromEnd - 1];
  }
  std::vector<size_t> found;
  for (size_t at = std::max<size_t>(start, 1); at <= start + size; ++at)
    if (LineStartsAt(at)) found.push_back(at);
  const auto from = m_LineStarts.begin() + static_cast<ptrdiff_t>(first);
  const auto to = m_LineStarts.begin() + static_cast<ptrdiff_t>(last);
  if (found.size() == last - first) {
    std::copy(found.begin(), found.end(), from);
  } else {
    m_LineStarts.insert(m_LineStarts.erase(from, to), found.begin(), found.end());
  }
  m_LinesFromEnd = first + found.size();
}

bool ZuEditText::Undo() {
  if (!m_CanUndo) return false;
  const size_t at = UndoStart();
  const size_t inserted = UndoEnd() - at;
  const char* in = Range(at, at + inserted);
  ZuEditBytes removed(in, in + inserted);
  ReplaceBytes(at, at + inserted, m_UndoRemoved.data(), m_UndoRemoved.size());
  // The step is now its own inverse: undoing it again redoes the edit.
  m_UndoInserted = m_UndoRemoved.size();
  m_UndoRemoved.swap(removed);
  m_UndoTyping = false;
  m_Anchor = at;
  m_Caret = at + m_UndoInserted;
  UpdateLines(at, at + inserted, m_UndoInserted);
  return true;
}
