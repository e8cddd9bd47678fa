// ZcString in-place edits.

#include "foundation/ZcString.h"

#include <algorithm>

bool ZcString::Replace(const ZcString& find, const ZcString& replacement, bool caseSensitive, bool firstOnly) {
  // After a match p moves on by the length of find, so an empty find that matched would loop
  // forever.
  if (find.m_Text.empty()) return false;
  // Built into a new text while scanning the old one: the inserted text is
  // never searched, and the whole edit stays linear.
  ZcString built;
  ZcClearedText& result = built.m_Text;
  bool replaced = false;
  size_t p = 0;
  while (p < m_Text.size()) {
    if (!OccursAt(find, static_cast<int32_t>(p), caseSensitive)) {
      result.push_back(m_Text[p]);
      ++p;
      continue;
    }
    result.append(replacement.m_Text);
    // The scan resumes past the whole match, so matches never overlap: "aa" replaced by "b" turns
    // "aaa" into "ba".
    p += find.m_Text.size();
    replaced = true;
    if (firstOnly) {
      result.append(m_Text, p, std::string::npos);
      break;
    }
  }
  // The swap puts the old text into built, which clears it on leaving. Without a match the string
  // keeps its own text and the copy is dropped.
  if (replaced) m_Text.swap(result);
  return replaced;
}

void ZcString::RemovePrefix(const ZcString& prefix, bool caseSensitive) {
  if (CompareN(prefix, prefix.Length(), caseSensitive) != 0) return;
  m_Text.erase(0, std::min(prefix.m_Text.size(), m_Text.size()));
}

void ZcString::Truncate(int32_t n) {
  // The length test matters, since resize with a larger n would pad the text with NULs.
  if (n >= 0 && static_cast<size_t>(n) < m_Text.size()) m_Text.resize(static_cast<size_t>(n));
}

void ZcString::EraseFront(int32_t n) {
  if (n <= 0) return;
  m_Text.erase(0, std::min(static_cast<size_t>(n), m_Text.size()));
}

void ZcString::EraseAt(int32_t n) {
  if (n < 1 || static_cast<size_t>(n) > m_Text.size()) return;
  m_Text.erase(static_cast<size_t>(n) - 1, 1);
}

void ZcString::InsertChar(char c, int32_t position) {
  if (position < 0 || static_cast<size_t>(position) > m_Text.size()) return;
  m_Text.insert(m_Text.begin() + position, c);
}

bool ZcString::TrimLeadingSpaces() {
  const size_t first = m_Text.find_first_not_of(' ');
  // A text of spaces alone has no first other character, so all of it goes.
  const size_t count = first == std::string::npos ? m_Text.size() : first;
  m_Text.erase(0, count);
  return count > 0;
}

bool ZcString::TrimTrailingWhitespace() {
  size_t end = m_Text.size();
  while (end > 0 && (IsWhitespace(m_Text[end - 1]) || m_Text[end - 1] == '\0')) --end;
  const bool trimmed = end < m_Text.size();
  m_Text.resize(end);
  return trimmed;
}

bool ZcString::CutAtChar(char c, bool caseSensitive, bool lastOccurrence) {
  // Without case sensitivity both sides are folded to upper case before they are compared.
  const char wanted = caseSensitive ? c : ToUpperChar(c);
  size_t found = std::string::npos;
  for (size_t i = 0; i < m_Text.size(); ++i) {
    const char here = caseSensitive ? m_Text[i] : ToUpperChar(m_Text[i]);
    if (here != wanted) continue;
    found = i;
    // For the last occurrence the scan runs on and found keeps moving: cutting "a.b.c" at '.'
    // leaves "a.b", or "a" for the first.
    if (!lastOccurrence) break;
  }
  if (found == std::string::npos) return false;
  m_Text.resize(found);
  return true;
}

void ZcString::Shorten(int32_t n, bool keepEnd) {
  // The dots come on top of n, so the result has n + 2 characters and can outgrow the original:
  // "abcd" with n 3 becomes "abc..", or "..bcd" with keepEnd.
  if (n < 0 || m_Text.size() <= static_cast<size_t>(n)) return;
  const size_t keep = static_cast<size_t>(n);
  if (keepEnd) {
    m_Text = ".." + m_Text.substr(m_Text.size() - keep);
    return;
  }
  m_Text.resize(keep);
  m_Text.append("..");
}

void ZcString::MakeLower() {
  for (char& c : m_Text) c = ToLowerChar(c);
}

ZcString UpperCased(const ZcString& s) {
  ZcString upper(s);
  for (char& c : upper.Std()) c = ToUpperChar(c);
  return upper;
}
