#include "platform/user/EditText.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/FontEngine.h"

namespace {

ZuWipedBlockHook g_WipedBlockHook = nullptr;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A buffer that gets shorter keeps its block, and the bytes past its new end
// stay in it: they are overwritten before they are dropped.
void Shorten(ZuEditBytes& bytes, size_t size) {
  if (size >= bytes.size()) return;
  std::fill(bytes.begin() + static_cast<ptrdiff_t>(size), bytes.end(), 0);
  bytes.resize(size);
}

// Bytes [from, to) taken out, the rest moving up.
void Cut(ZuEditBytes& bytes, size_t from, size_t to) {
  std::copy(bytes.begin() + static_cast<ptrdiff_t>(to), bytes.end(), bytes.begin() + static_cast<ptrdiff_t>(from));
  Shorten(bytes, bytes.size() - (to - from));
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

void ZuEditText::Assign(const char* text, size_t size) {
  Replace(m_Text, text, text + size);
  m_Anchor = m_Caret = 0;
  m_CanUndo = false;
  Shorten(m_UndoRemoved, 0);
  Changed();
}

void ZuEditText::Wipe() {
  // Swapping with empty buffers frees the old ones through the allocator.
  ZuEditBytes().swap(m_Text);
  ZuEditBytes().swap(m_UndoRemoved);
  m_Anchor = m_Caret = 0;
  m_CanUndo = false;
  Changed();
}

void ZuEditText::Select(size_t anchor, size_t caret) {
  m_Anchor = Boundary(std::min(anchor, m_Text.size()));
  m_Caret = Boundary(std::min(caret, m_Text.size()));
}

void ZuEditText::MoveCaret(size_t to, bool extend) {
  m_Caret = Boundary(std::min(to, m_Text.size()));
  if (!extend) m_Anchor = m_Caret;
}

size_t ZuEditText::NextCharacter(size_t at) const {
  const size_t size = m_Text.size();
  if (at >= size) return size;
  const char* text = m_Text.data();
  if (m_MultiLine && text[at] == '\r' && at + 1 < size && text[at + 1] == '\n') return at + 2;
  const char* p = text + at;
  ZgNextCodepoint(p, text + size);
  return static_cast<size_t>(p - text);
}

size_t ZuEditText::PreviousCharacter(size_t at) const {
  at = std::min(at, m_Text.size());
  if (at == 0) return 0;
  const char* text = m_Text.data();
  if (m_MultiLine && at >= 2 && text[at - 1] == '\n' && text[at - 2] == '\r') return at - 2;
  // The sequence that ends here starts at most three bytes back.
  for (size_t back = std::min<size_t>(at, 4); back >= 2; --back) {
    const size_t start = at - back;
    if ((static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) continue;
    const char* p = text + start;
    ZgNextCodepoint(p, text + at);
    if (p == text + at) return start;
  }
  return at - 1;
}

size_t ZuEditText::Boundary(size_t at) const {
  at = std::min(at, m_Text.size());
  if (at == 0 || at == m_Text.size()) return at;
  // Walk from the line's start, so a CR LF and every sequence is whole.
  size_t position = LineStart(LineOf(at));
  for (;;) {
    const size_t next = NextCharacter(position);
    if (next > at || next == position) return position;
    position = next;
  }
}

size_t ZuEditText::WordRight(size_t at) const {
  const size_t size = m_Text.size();
  at = std::min(at, size);
  while (at < size && !Blank(m_Text[at])) at = NextCharacter(at);
  while (at < size && Blank(m_Text[at])) at = NextCharacter(at);
  return at;
}

size_t ZuEditText::WordLeft(size_t at) const {
  at = std::min(at, m_Text.size());
  while (at > 0 && Blank(m_Text[PreviousCharacter(at)])) at = PreviousCharacter(at);
  while (at > 0 && !Blank(m_Text[PreviousCharacter(at)])) at = PreviousCharacter(at);
  return at;
}

void ZuEditText::WordAround(size_t at, size_t& start, size_t& end) const {
  at = Boundary(at);
  const size_t size = m_Text.size();
  if (at == size && at > 0) at = PreviousCharacter(at);
  if (at >= size) {
    start = end = at;
    return;
  }
  const bool blank = Blank(m_Text[at]);
  start = at;
  while (start > 0 && Blank(m_Text[PreviousCharacter(start)]) == blank) start = PreviousCharacter(start);
  end = at;
  while (end < size && Blank(m_Text[end]) == blank) end = NextCharacter(end);
}

void ZuEditText::IndexLines() const {
  if (m_LinesKnown) return;
  m_LinesKnown = true;
  m_LineStarts.clear();
  m_LineStarts.push_back(0);
  if (!m_MultiLine) return;
  const char* text = m_Text.data();
  const size_t size = m_Text.size();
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

size_t ZuEditText::LineCount() const {
  IndexLines();
  return m_LineStarts.size();
}

size_t ZuEditText::LineStart(size_t line) const {
  IndexLines();
  return m_LineStarts[std::min(line, m_LineStarts.size() - 1)];
}

size_t ZuEditText::LineEnd(size_t line) const {
  IndexLines();
  if (line + 1 >= m_LineStarts.size()) return m_Text.size();
  size_t end = m_LineStarts[line + 1];
  if (end > 0 && m_Text[end - 1] == '\n') --end;
  if (end > 0 && m_Text[end - 1] == '\r') --end;
  return end;
}

size_t ZuEditText::LineOf(size_t at) const {
  IndexLines();
  const auto after = std::upper_bound(m_LineStarts.begin(), m_LineStarts.end(), at);
  return static_cast<size_t>(after - m_LineStarts.begin()) - 1;
}

void ZuEditText::RecordStep(size_t start, size_t end, size_t size, bool typing) {
  if (typing && m_CanUndo && m_UndoTyping && start == end && start == m_UndoAt + m_UndoInserted) {
    m_UndoInserted += size;
    return;
  }
  m_CanUndo = true;
  m_UndoTyping = typing;
  m_UndoAt = start;
  m_UndoInserted = size;
  Replace(m_UndoRemoved, m_Text.data() + start, m_Text.data() + end);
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
  // One move of the tail, whatever the sizes.
  const auto at = m_Text.begin() + static_cast<ptrdiff_t>(start);
  if (size <= end - start) {
    std::copy(bytes, bytes + size, at);
    Cut(m_Text, start + size, end);
  } else {
    std::copy(bytes, bytes + (end - start), at);
    m_Text.insert(m_Text.begin() + static_cast<ptrdiff_t>(end), bytes + (end - start), bytes + size);
  }
  m_Anchor = m_Caret = start + size;
  UpdateLines(start, end, size);
}

// Whether a line starts at `at`: right after an LF, or after a CR that no LF
// follows.
bool ZuEditText::LineStartsAt(size_t at) const {
  if (at == 0 || at > m_Text.size()) return at == 0;
  const char before = m_Text[at - 1];
  return before == '\n' || (before == '\r' && (at == m_Text.size() || m_Text[at] != '\n'));
}

// After bytes [start, end) became `size` new ones: a line start at p depends
// on the bytes at p - 1 and p, so only starts within [start, end] change, and
// those after it move. Typing into a long text then costs no scan of it.
void ZuEditText::UpdateLines(size_t start, size_t end, size_t size) {
  if (!m_LinesKnown || !m_MultiLine) {
    Changed();
    return;
  }
  auto first = std::lower_bound(m_LineStarts.begin() + 1, m_LineStarts.end(), start);
  auto last = std::upper_bound(first, m_LineStarts.end(), end);
  const ptrdiff_t shift = static_cast<ptrdiff_t>(size) - static_cast<ptrdiff_t>(end - start);
  for (auto it = last; it != m_LineStarts.end(); ++it) *it = static_cast<size_t>(static_cast<ptrdiff_t>(*it) + shift);
  std::vector<size_t> found;
  for (size_t at = std::max<size_t>(start, 1); at <= start + size; ++at)
    if (LineStartsAt(at)) found.push_back(at);
  const auto at = m_LineStarts.erase(first, last);
  m_LineStarts.insert(at, found.begin(), found.end());
}

bool ZuEditText::Undo() {
  if (!m_CanUndo) return false;
  const size_t at = std::min(m_UndoAt, m_Text.size());
  const size_t inserted = std::min(m_UndoInserted, m_Text.size() - at);
  ZuEditBytes removed(m_Text.begin() + static_cast<ptrdiff_t>(at),
                      m_Text.begin() + static_cast<ptrdiff_t>(at + inserted));
  Cut(m_Text, at, at + inserted);
  m_Text.insert(m_Text.begin() + static_cast<ptrdiff_t>(at), m_UndoRemoved.begin(), m_UndoRemoved.end());
  // The step is now its own inverse: undoing it again redoes the edit.
  m_UndoInserted = m_UndoRemoved.size();
  m_UndoRemoved.swap(removed);
  m_UndoTyping = false;
  m_Anchor = at;
  m_Caret = at + m_UndoInserted;
  Changed();
  return true;
}
