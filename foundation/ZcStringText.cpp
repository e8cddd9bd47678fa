// ZcString line, wrap, tab, excerpt and word utilities, and the clipboard.

#include "foundation/ZcString.h"

#include <cstring>
#include <utility>

#include "foundation/ZcNumeric.h"
#include "foundation/ZcSecureZero.h"
#include "platform/gdi/TabStops.h"
#include "platform/gdi/TextMemory.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinClipboard.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One character of an excerpt: whitespace shows as a space, and a space
// right after a space (in the direction of the walk) is left out.
bool TakeCollapsed(char c, bool& lastWasSpace, char& shown) {
  shown = IsWhitespace(c) ? ' ' : c;
  const bool repeat = shown == ' ' && lastWasSpace;
  lastWasSpace = shown == ' ';
  return !repeat;
}

// A text built from a string's text, which may be a secret (an editor's
// decrypted note on its way to print): every block it outgrows, and the one
// it ends with, is cleared before it is freed.
using SecretBuild = std::basic_string<char, std::char_traits<char>, ZcSecureAllocator<char, &ZgClearTextBytes>>;

// Hands a built text to `to` in a block of its own; the block `to` held
// before is cleared before it is freed. The built text is overwritten too:
// a short one lies inside the object itself, where no allocator clears it.
void TakeBuilt(SecretBuild& built, ZcClearedText& to) {
  ZcClearedText taken(built.data(), built.size());
  to.swap(taken);
  ZgClearTextBytes(&taken[0], taken.capacity());
  ZgClearTextBytes(&built[0], built.capacity());
}

}  // namespace

bool ZcString::ReadLine(ZcString& out, uint32_t& position, bool commaSeparates, bool skipEmpty) const {
  SecretBuild line;  // built apart, so out may be this string
  const size_t length = m_Text.size();
  bool ok = position < length;
  bool done = false;
  while (ok && !done) {
    const char c = m_Text[position];
    if (c == '\n' || (c == ',' && commaSeparates)) {
      done = !(skipEmpty && line.empty());
    } else if (c != '\r' && c != '\0') {
      line.push_back(c);
    }
    ++position;
    if (position >= length) {
      done = true;
      ok = !line.empty();
    }
  }
  TakeBuilt(line, out.m_Text);
  return ok;
}

bool ZcString::WordWrap(int32_t width) {
  int64_t column = 0;
  bool changed = false;
  for (size_t i = 0; i < m_Text.size(); ++i) {
    const char c = m_Text[i];
    // A TAB reaches the tab stop the editor draws it to.
    column = c == '\t' ? ZgNextTabStop(column) : column + 1;
    if (c == '\n' || c == '\r') {
      column = 0;
      continue;
    }
    if (column < width) continue;
    if (IsWhitespace(c)) {
      m_Text[i] = '\r';
      m_Text.insert(i + 1, 1, '\n');
      column = 0;
      changed = true;
      continue;
    }
    // Break at the last blank of this line; the current character moves on
    // by one and is counted again at its new index. What follows that blank
    // holds no TAB, so its columns are its characters.
    for (int64_t j = static_cast<int64_t>(i) - 1; j >= 0 && j > static_cast<int64_t>(i) - column; --j) {
      if (!IsBlank(m_Text[static_cast<size_t>(j)])) continue;
      m_Text[static_cast<size_t>(j)] = '\r';
      m_Text.insert(static_cast<size_t>(j) + 1, 1, '\n');
      column = static_cast<int64_t>(i) - j;
      changed = true;
      break;
    }
  }
  return changed;
}

bool ZcString::ExpandTabs(int32_t tabWidth) {
  if (tabWidth <= 0 || m_Text.find('\t') == std::string::npos) return false;
  SecretBuild expanded;
  for (char c : m_Text) {
    if (c != '\t') {
      expanded.push_back(c);
      continue;
    }
    const size_t column = expanded.size() % static_cast<size_t>(tabWidth);
    expanded.append(static_cast<size_t>(tabWidth) - column, ' ');
  }
  TakeBuilt(expanded, m_Text);
  return true;
}

// The texts below are built apart (`out` may be this string), in strings of
// their own, which clear what they held as they end.
void ZcString::Excerpt(ZcString& out, int32_t position, int32_t before, int32_t after) const {
  ZcString excerpt;
  if (!m_Text.empty()) {
    const int32_t p = ClampInt(position, 0, Length() - 1);
    ZcString reversed;
    bool lastWasSpace = false;
    char shown;
    for (int32_t k = p - 1; k >= 0 && reversed.Length() < before; --k) {
      if (TakeCollapsed(m_Text[static_cast<size_t>(k)], lastWasSpace, shown)) reversed.AppendChar(shown);
    }
    excerpt.m_Text.assign(reversed.m_Text.rbegin(), reversed.m_Text.rend());
    lastWasSpace = false;
    int64_t taken = 0;
    for (int32_t k = p; k < Length() && taken < after; ++k) {
      if (!TakeCollapsed(m_Text[static_cast<size_t>(k)], lastWasSpace, shown)) continue;
      excerpt.AppendChar(shown);
      ++taken;
    }
  }
  out = std::move(excerpt);
}

bool ZcString::NextAlnumRun(ZcString& out, int32_t start) const {
  ZcString run;
  size_t i = start < 0 ? 0 : static_cast<size_t>(start);
  while (i < m_Text.size() && !IsAlphanumeric(m_Text[i])) ++i;
  while (i < m_Text.size() && IsAlphanumeric(m_Text[i])) run.AppendChar(m_Text[i++]);
  out = std::move(run);
  return !out.m_Text.empty();
}

void ZcString::PadNumbers(ZcString& out, uint32_t width) const {
  ZcString padded;
  for (size_t i = 0; i < m_Text.size();) {
    if (!IsDigit(m_Text[i])) {
      padded.AppendChar(m_Text[i++]);
      continue;
    }
    size_t end = i;
    while (end < m_Text.size() && IsDigit(m_Text[end])) ++end;
    const size_t run = end - i;
    if (run < width) padded.m_Text.append(width - run, '0');
    padded.m_Text.append(m_Text, i, run);
    i = end;
  }
  out = std::move(padded);
}

bool ZcString::CopyToClipboard() const {
  if (m_Text.empty()) return false;
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_Text.size() + 1);
  if (!block) {
    CloseClipboard();
    return false;
  }
  char* bytes = static_cast<char*>(GlobalLock(block));
  std::memcpy(bytes, m_Text.c_str(), m_Text.size() + 1);
  GlobalUnlock(block);
  // From here the block belongs to the clipboard; it stays ours only when
  // the clipboard refuses it.
  const bool taken = SetClipboardData(CF_TEXT, block) != nullptr;
  if (!taken) GlobalFree(block);
  CloseClipboard();
  return taken;
}
