#include "foundation/ZcString.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/ZcSecureZero.h"
#include "platform/kernel/SecureZero.h"

namespace {

// Characters compare as signed 8-bit values.
inline int Signed(char c) { return static_cast<signed char>(c); }

inline int16_t Order(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The fold of the list-order comparison: A-Z to a-z, then '_' to 1.
inline char SortFold(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return c == '_' ? '\x01' : c;
}

inline char UpperIf(char c, bool caseSensitive) { return caseSensitive ? c : ToUpperChar(c); }

}  // namespace

ZcString::ZcString(std::string&& text) : m_Text(text.data(), text.size()) { ZkClearHeld(text); }

ZcString& ZcString::operator=(const ZcString& other) {
  if (&other == this) return *this;
  // The old bytes go before the buffer is reused or given back.
  Overwrite();
  m_Text = other.m_Text;
  return *this;
}

ZcString& ZcString::operator=(ZcString&& other) noexcept {
  if (&other == this) return *this;
  Overwrite();
  m_Text = std::move(other.m_Text);
  return *this;
}

void ZcString::Overwrite() { ZkClearHeld(m_Text); }

void ZcString::OverwriteOwnRoom() {
  const char* const bytes = m_Text.data();
  const char* const self = reinterpret_cast<const char*>(&m_Text);
  if (bytes >= self && bytes < self + sizeof m_Text) Overwrite();
}

const ZcString& ZcString::LineEnd() {
  static const ZcString kLineEnd("\r\n");
  return kLineEnd;
}

const ZcString& ZcString::Empty() {
  static const ZcString kEmpty;
  return kEmpty;
}

const ZcString& ZcString::Punctuation() {
  static const ZcString kPunctuation("~!@#$%^&*()_+`-=\\{}[]:\";'<>,.?/");
  return kPunctuation;
}

void ZcString::SetText(const char* text) {
  Overwrite();
  AppendText(text);
}

void ZcString::SetFromBuffer(const char* buffer, int32_t maxLength) {
  Overwrite();
  for (int32_t i = 0; i < maxLength && buffer[i] != '\0'; ++i) m_Text.push_back(buffer[i]);
}

void ZcString::SetFromWide(const char16_t* units, int32_t count) {
  Overwrite();
  for (int32_t i = 0; i < count; ++i) {
    const char low = static_cast<char>(units[i] & 0xFF);
    if (low != '\0') m_Text.push_back(low);
  }
}

void ZcString::AppendText(const char* text) {
  if (text) m_Text.append(text);
}

void ZcString::AppendChars(const ZcString& other) { m_Text.append(other.m_Text.c_str()); }

void ZcString::Append(const ZcString& other, bool lineEnd) {
  m_Text.append(other.m_Text);
  if (lineEnd) m_Text.append(LineEnd().m_Text);
}

void ZcString::SetLeft(const ZcString& other, int32_t n) {
  const size_t count = n <= 0 ? 0 : std::min(static_cast<size_t>(n), other.m_Text.size());
  if (&other == this) {
    m_Text.resize(count);
    return;
  }
  Overwrite();
  m_Text.assign(other.m_Text, 0, count);
}

void ZcString::SetTail(const ZcString& other, int32_t position) {
  const int64_t start = static_cast<int64_t>(position) + 1;
  if (start < 0 || start >= static_cast<int64_t>(other.m_Text.size())) {
    Overwrite();
    return;
  }
  if (&other == this) {
    m_Text.erase(0, static_cast<size_t>(start));
    return;
  }
  Overwrite();
  m_Text.append(other.m_Text, static_cast<size_t>(start), std::string::npos);
}

void ZcString::CopyTo(char* destination) const { std::memcpy(destination, m_Text.c_str(), m_Text.size() + 1); }

void ZcString::CopyToBuffer(ZcCharBuffer& buffer) const {
  const size_t needed = m_Text.size() + 2;
  if (buffer.bytes.size() < needed) buffer.bytes.assign(needed, '\0');
  std::memcpy(buffer.bytes.data(), m_Text.data(), m_Text.size());
  buffer.bytes[m_Text.size()] = '\0';
  buffer.bytes[m_Text.size() + 1] = '\0';
}

ZcWideBuffer ZcString::ToWide() const {
  // One unit per byte; bytes 128-255 widen to the unit of the same value.
  ZcWideBuffer wide;
  wide.units.reserve(m_Text.size() + 1);
  for (char c : m_Text) wide.units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  wide.units.push_back(u'\0');
  return wide;
}

bool ZcString::EqualsText(const char* text) const { return std::strcmp(m_Text.c_str(), text) == 0; }

int16_t ZcString::Compare(const char* text, bool caseSensitive) const {
  const size_t length = m_Text.size();
  for (size_t i = 0;; ++i) {
    char a = i < length ? m_Text[i] : '\0';
    char b = text[i];
    if (b == '\0' && a != '\0') return 1;
    if (a == '\0' && b != '\0') return -1;
    a = UpperIf(a, caseSensitive);
    b = UpperIf(b, caseSensitive);
    if (a != b) return Order(Signed(a), Signed(b));
    if (a == '\0') return 0;
  }
}

int16_t ZcString::CompareN(const ZcString& other, int32_t n, bool caseSensitive) const {
  const int64_t length = Length();
  const int64_t otherLength = other.Length();
  for (int64_t i = 0; i < length && i < n; ++i) {
    if (i == otherLength) return 1;
    const char a = UpperIf(m_Text[static_cast<size_t>(i)], caseSensitive);
    const char b = UpperIf(other.m_Text[static_cast<size_t>(i)], caseSensitive);
    if (a != b) return Order(Signed(a), Signed(b));
    if (a == '\0') return 0;
  }
  return (length < otherLength && length < n) ? -1 : 0;
}

int16_t ZcString::CompareForSort(const ZcString& other, bool caseSensitive) const {
  const size_t length = m_Text.size();
  const size_t otherLength = other.m_Text.size();
  for (size_t i = 0; i < length; ++i) {
    if (i == otherLength) return 1;
    char a = m_Text[i];
    char b = other.m_Text[i];
    if (!caseSensitive) {
      a = SortFold(a);
      b = SortFold(b);
    }
    if (a != b) return Order(Signed(a), Signed(b));
    if (a == '\0') return 0;
  }
  return length < otherLength ? -1 : 0;
}

bool ZcString::StartsWith(const ZcString& prefix, bool caseSensitive) const {
  for (size_t i = 0; i < prefix.m_Text.size(); ++i) {
    if (i >= m_Text.size()) return false;
    if (UpperIf(m_Text[i], caseSensitive) != UpperIf(prefix.m_Text[i], caseSensitive)) return false;
  }
  return true;
}

bool ZcString::EndsWith(const ZcString& suffix, bool caseSensitive) const {
  if (suffix.m_Text.size() > m_Text.size()) return false;
  const size_t offset = m_Text.size() - suffix.m_Text.size();
  for (size_t i = 0; i < suffix.m_Text.size(); ++i) {
    if (UpperIf(m_Text[offset + i], caseSensitive) != UpperIf(suffix.m_Text[i], caseSensitive)) return false;
  }
  return true;
}

bool ZcString::SharesPrefix(const ZcString& other, bool caseSensitive) const {
  if (m_Text.empty() || other.m_Text.empty()) return false;
  const size_t shorter = std::min(m_Text.size(), other.m_Text.size());
  for (size_t i = 0; i < shorter; ++i) {
    if (UpperIf(m_Text[i], caseSensitive) != UpperIf(other.m_Text[i], caseSensitive)) return false;
  }
  return true;
}

double ZcString::SimilarityRatio(const ZcString& other) const {
  const size_t length = m_Text.size();
  const size_t otherLength = other.m_Text.size();
  int64_t matches = 0;
  int64_t errors = 0;
  size_t i = 0;
  size_t j = 0;
  while (i < length && j < otherLength) {
    const char a = FoldLookalikeChar(m_Text[i]);
    const char b = FoldLookalikeChar(other.m_Text[j]);
    if (a == b) {
      ++matches;
    } else if (i + 1 < length && FoldLookalikeChar(m_Text[i + 1]) == b) {
      ++i;  // this string's character i was inserted
      ++matches;
      ++errors;
    } else if (j + 1 < otherLength && FoldLookalikeChar(other.m_Text[j + 1]) == a) {
      ++j;  // other's character j was inserted
      ++matches;
      ++errors;
    } else {
      ++errors;  // a replaced character
    }
    ++i;
    ++j;
  }
  const double denominator = std::max({1.0, static_cast<double>(matches + errors), static_cast<double>(length),
                                       static_cast<double>(otherLength)});
  return static_cast<double>(matches) / denominator;
}

bool ZcString::IsSimilar(const ZcString& other, double threshold) const {
  return SimilarityRatio(other) > threshold;
}

int16_t CompareText(const char* a, const char* b, bool caseSensitive) {
  for (size_t i = 0;; ++i) {
    const char x = UpperIf(a[i], caseSensitive);
    const char y = UpperIf(b[i], caseSensitive);
    if (x != y) return Order(Signed(x), Signed(y));
    if (x == '\0') return 0;
  }
}

int16_t CompareTextN(const char* a, const char* b, bool caseSensitive, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const char x = UpperIf(a[i], caseSensitive);
    const char y = UpperIf(b[i], caseSensitive);
    if (x != y) return Order(Signed(x), Signed(y));
  }
  return 0;
}

int16_t CompareBytes(const void* a, const void* b, int32_t n) {
  const char* x = static_cast<const char*>(a);
  const char* y = static_cast<const char*>(b);
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return Order(Signed(x[i]), Signed(y[i]));
  }
  return 0;
}

char FoldLookalikeChar(char c) {
  c = ToUpperChar(c);
  switch (c) {
    case '"':
    case '\'':
    case ':':
    case ';':
      return '.';
    case '0':
      return 'O';
    case '1':
    case 'J':
    case 'L':
      return 'I';
    case '5':
      return 'S';
    case '=':
    case '_':
      return '-';
    default:
      return c;
  }
}
