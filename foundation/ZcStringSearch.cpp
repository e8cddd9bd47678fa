// ZcString searches, predicates and counters.

#include "foundation/ZcString.h"

#include <cstring>
#include <string_view>

namespace {

inline char Fold(char c, bool caseSensitive) { return caseSensitive ? c : ToLowerChar(c); }

struct LooseRule {
  bool whitespace;
  bool punctuation;
  bool Ignores(char c) const { return (whitespace && IsWhitespace(c)) || (punctuation && IsPunctuationChar(c)); }
};

// Whether sub matches loosely from index p of text (whose character at p is
// already known to match sub's first one).
bool LooseMatchAt(std::string_view text, size_t p, std::string_view sub, bool caseSensitive,
                  const LooseRule& rule) {
  size_t i = p;
  size_t j = 0;
  while (j < sub.size()) {
    while (i < text.size() && rule.Ignores(text[i])) ++i;
    if (i >= text.size()) return false;
    if (rule.Ignores(sub[j])) {
      ++j;
      continue;
    }
    if (Fold(text[i], caseSensitive) != Fold(sub[j], caseSensitive)) return false;
    ++i;
    ++j;
  }
  return true;
}

template <typename Predicate>
bool AnyChar(std::string_view text, Predicate predicate) {
  for (char c : text) {
    if (predicate(c)) return true;
  }
  return false;
}

}  // namespace

bool ZcString::OccursAt(const ZcString& sub, int32_t position, bool caseSensitive) const {
  if (position < 0 || static_cast<size_t>(position) + sub.m_Text.size() > m_Text.size()) return false;
  for (size_t k = 0; k < sub.m_Text.size(); ++k) {
    if (Fold(m_Text[position + k], caseSensitive) != Fold(sub.m_Text[k], caseSensitive)) return false;
  }
  return true;
}

bool ZcString::Find(const ZcString& sub, bool caseSensitive, int32_t* position) const {
  for (size_t p = 0; p < m_Text.size(); ++p) {
    if (!OccursAt(sub, static_cast<int32_t>(p), caseSensitive)) continue;
    if (position) *position = static_cast<int32_t>(p);
    return true;
  }
  return false;
}

bool ZcString::FindLoose(const ZcString& sub, bool caseSensitive, bool ignoreWhitespace, bool ignorePunctuation,
                         int32_t* position, int32_t start) const {
  if (sub.m_Text.empty()) return false;
  const LooseRule rule{ignoreWhitespace, ignorePunctuation};
  const char first = Fold(sub.m_Text[0], caseSensitive);
  for (size_t p = start < 0 ? 0 : static_cast<size_t>(start); p < m_Text.size(); ++p) {
    if (rule.Ignores(m_Text[p]) || Fold(m_Text[p], caseSensitive) != first) continue;
    if (!LooseMatchAt(m_Text, p, sub.m_Text, caseSensitive, rule)) continue;
    if (position) *position = static_cast<int32_t>(p);
    return true;
  }
  return false;
}

int32_t ZcString::FindChar(char c, int32_t start) const {
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) >= m_Text.size()) return -1;
  const size_t found = m_Text.find(c, static_cast<size_t>(start));
  return found == std::string::npos ? -1 : static_cast<int32_t>(found);
}

int32_t ZcString::FindBytes(const void* pattern, uint32_t start, uint32_t patternLength) const {
  const uint64_t length = m_Text.size();
  if (start > length) return -1;
  const char* bytes = static_cast<const char*>(pattern);
  for (uint64_t p = start; p + patternLength <= length; ++p) {
    if (patternLength == 0 || std::memcmp(m_Text.data() + p, bytes, patternLength) == 0) {
      return static_cast<int32_t>(p);
    }
  }
  return -1;
}

bool ZcString::HasLetter() const { return AnyChar(m_Text, IsLetter); }

bool ZcString::HasMixedCase() const {
  return AnyChar(m_Text, [](char c) { return c >= 'a' && c <= 'z'; }) &&
         AnyChar(m_Text, [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool ZcString::HasDigit() const { return AnyChar(m_Text, IsDigit); }

bool ZcString::HasPunctuation() const {
  const ZcClearedText& set = Punctuation().m_Text;
  return AnyChar(m_Text, [&set](char c) { return set.find(c) != std::string::npos; });
}

bool ZcString::IsOneRepeatedChar() const {
  if (m_Text.empty()) return false;
  return m_Text.find_first_not_of(m_Text[0]) == std::string::npos;
}

bool ZcString::IsAllDigits() const { return !AnyChar(m_Text, [](char c) { return !IsDigit(c); }); }

int32_t ZcString::CountCarriageReturns() const {
  int32_t count = 0;
  for (char c : m_Text) count += c == '\r';
  return count;
}

int32_t ZcString::CountLineBreaks() const {
  int32_t count = 0;
  for (size_t i = 0; i < m_Text.size(); ++i) {
    const char c = m_Text[i];
    if (c != '\r' && c != '\n') continue;
    ++count;
    const char pair = c == '\r' ? '\n' : '\r';
    if (i + 1 < m_Text.size() && m_Text[i + 1] == pair) ++i;
  }
  return count;
}
