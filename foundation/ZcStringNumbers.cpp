// Number, hex and four-character-code text of ZcString. Nothing here reads
// the process locale: digits are formed by hand or with std::to_chars.

#include "foundation/ZcString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "foundation/ZcNumeric.h"
#include "foundation/ZcSaturatedInt.h"

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

// The digit value of a character in GetHexBytes: 0-9, then a-z and A-Z as
// 10-35, every other character 0.
int PairDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 0;
}

// The lookalike letters ExtractDigitRun reads as digits; 0 for others.
char LookalikeDigit(char c) {
  switch (c) {
    case 'S':
      return '5';
    case 'I':
    case 'l':
      return '1';
    case 'G':
      return '6';
    case 'B':
      return '8';
    default:
      return '\0';
  }
}

// A magnitude already brought to a multiple of the step, printed with fixed
// decimals and right-aligned in decimals + 2 characters, as "%*.*f" would.
std::string FormatFixed(double magnitude, bool negative, int32_t decimals) {
  // Room for the longest finite double: 309 digits, the point and kMaxDecimals (40) decimals make
  // 350 characters.
  char digits[400];
  const auto result = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, decimals);
  // A value rounded to zero loses its sign: -0.001 with two decimals prints "0.00".
  std::string printed(negative && magnitude != 0.0 ? "-" : "");
  printed.append(digits, result.ptr);
  const size_t width = static_cast<size_t>(decimals) + 2;
  if (printed.size() < width) printed.insert(0, width - printed.size(), ' ');
  return printed;
}

void TrimZeros(std::string& printed) {
  // Stopping at the point protects the zeros of the whole part: "100.00" becomes "100" and "1.50"
  // becomes "1.5". The first character is never removed.
  for (size_t i = printed.size() - 1; i > 0 && (printed[i] == '0' || printed[i] == '.'); --i) {
    const bool point = printed[i] == '.';
    printed.erase(i);
    if (point) break;
  }
}

}  // namespace

void ZcString::AppendInt(int32_t value, uint32_t width, bool zeroPad, bool append, bool thousands, bool lineEnd) {
  if (!append) Overwrite();
  // Negating as unsigned gives INT32_MIN its magnitude 2147483648, which int32_t cannot hold. Its
  // ten digits just fill the array below.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[10];
  uint32_t count = 0;
  // Digits come out lowest first; the loop runs at least once so that 0 gives "0".
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) m_Text.push_back('-');
  // The sign is already written, so -5 with width 3 gives "-005", or "-  5" when padded with
  // spaces.
  if (width > count) m_Text.append(width - count, zeroPad ? '0' : ' ');
  for (uint32_t k = count; k-- > 0;) {
    m_Text.push_back(digits[k]);
    // k is the number of digits still to come, so a comma falls wherever a multiple of three
    // remains: 1234567 gives "1,234,567".
    if (thousands && k > 0 && k % 3 == 0) m_Text.push_back(',');
  }
  if (lineEnd) Append(LineEnd());
}

void ZcString::AppendHex(uint32_t value, int32_t minDigits, bool append, bool prefix, bool lineEnd) {
  if (!append) Overwrite();
  if (prefix) m_Text.append("0x");
  std::string reversed;
  // minDigits is only a lower bound: 0x1A gives "001A" with minDigits 4 and still "1A" with
  // minDigits 1.
  for (int32_t produced = 0; produced < minDigits || value != 0; ++produced) {
    reversed.push_back(kUpperHex[value & 0xF]);
    value >>= 4;
  }
  m_Text.append(reversed.rbegin(), reversed.rend());
  if (lineEnd) Append(LineEnd());
}

void ZcString::AppendDouble(double value, int32_t decimals, bool trimZeros, bool append, bool lineEnd) {
  decimals = ClampInt(decimals, 0, kMaxDecimals);
  if (!append) Overwrite();
  if (!std::isfinite(value)) {
    // The rounding below would turn these into NaN of either sign.
    m_Text.append(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
    if (lineEnd) Append(LineEnd());
    return;
  }
  double step = 1.0;
  for (int32_t i = 0; i < decimals; ++i) step *= 0.1;
  // A negative value is rounded as its magnitude and printed with its sign.
  const bool negative = value < 0;
  double magnitude = negative ? -value : value;
  // Rounds to the nearest multiple of step, halves away from zero. For 2.346 with two decimals the
  // remainder is about 0.006, over half of 0.01, so the magnitude rises to about 2.350001 and
  // prints as "2.35".
  const double r = std::fmod(magnitude, step);
  if (r < step * 0.5) {
    magnitude = magnitude - r;
  } else {
    // The small addition keeps the printing from rounding the value down again.
    magnitude = magnitude + (step - r) + step * 0.0001;
  }
  std::string printed = FormatFixed(magnitude, negative, decimals);
  // Without decimals there is no point to stop TrimZeros, and "100" would shrink to "1".
  if (trimZeros && decimals > 0) TrimZeros(printed);
  m_Text.append(printed);
  if (lineEnd) Append(LineEnd());
}

void ZcString::AppendFourCC(uint32_t code, bool append) {
  if (!append) Overwrite();
  for (int shift = 24; shift >= 0; shift -= 8) m_Text.push_back(static_cast<char>((code >> shift) & 0xFF));
}

ZcString FourCCToText(uint32_t code) {
  ZcString text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c != '\0') text.AppendChar(c);
  }
  return text;
}

namespace {

// The first run of digits of a text, with the '-' right before it.
ZcClearedText FirstNumber(std::string_view text) {
  ZcClearedText number;
  for (char c : text) {
    // A '-' counts only ahead of the first digit; a later one ends the number, so "x-12-3" gives
    // "-12".
    if (IsDigit(c) || (c == '-' && number.empty())) {
      number.push_back(c);
      continue;
    }
    // A '-' followed by something other than a digit is no sign: "a- 5" gives "5".
    if (number == "-") number.clear();
    if (!number.empty()) break;
  }
  // The text may end right after a '-'; callers then get an empty number, which they read as 0.
  if (number == "-") number.clear();
  return number;
}

}  // namespace

// Keeps the low 32 bits of the number, so "4294967297" gives 1. Use ZcSaturatedInt where a number
// out of range must stay at the end of the range.
int32_t ZcString::ToInt() const {
  uint32_t value = 0;  // wraps on overflow
  bool negative = false;
  for (char c : FirstNumber(m_Text)) {
    if (c == '-') {
      negative = true;
      continue;
    }
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Reads the same number as ToInt but stops at the ends of the range: "3000000000" gives 2147483647
// and "-3000000000" gives -2147483648.
int32_t ZcSaturatedInt(const ZcString& text) {
  const ZcClearedText number = FirstNumber(text.Std());
  const bool negative = !number.empty() && number[0] == '-';
  // One past the largest magnitude is enough to know the end is reached.
  const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : INT32_MAX;
  int64_t value = 0;
  for (char c : number) {
    if (c == '-') continue;
    // Capping after every digit keeps the next multiplication well inside int64_t, however long
    // the number is.
    value = std::min(limit, value * 10 + (c - '0'));
  }
  return static_cast<int32_t>(negative ? -value : value);
}

double ZcString::ToDouble() const {
  double value = 0.0;
  double step = 0.1;
  bool fraction = false;
  bool negative = false;
  // The whole text is read, not just the first number: "1,234.5" gives 1234.5, "12-3" gives -123,
  // and points after the first are passed over, so "1.2.3" gives 1.23.
  for (char c : m_Text) {
    if (c == '.') {
      fraction = true;
    } else if (IsDigit(c)) {
      if (fraction) {
        value += (c - '0') * step;
        step *= 0.1;
      } else {
        value = value * 10.0 + (c - '0');
      }
    } else if (c == '-' && !fraction) {
      negative = true;
    }
  }
  return negative ? -value : value;
}

void ZcString::SetHexBytes(const void* bytes, uint32_t count, bool prefix) {
  // The old text is overwritten before the bytes are read, so bytes must not point into this
  // string.
  Overwrite();
  if (prefix) m_Text.append("0x");
  const auto* data = static_cast<const uint8_t*>(bytes);
  m_Text.reserve(m_Text.size() + 2 * static_cast<size_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    m_Text.push_back(kLowerHex[data[i] >> 4]);
    m_Text.push_back(kLowerHex[data[i] & 0xF]);
  }
}

int32_t ZcString::GetHexBytes(void* buffer, int32_t maxCount) const {
  auto* out = static_cast<uint8_t*>(buffer);
  const size_t length = m_Text.size();
  size_t index = (length >= 2 && m_Text[0] == '0' && m_Text[1] == 'x') ? 2 : 0;
  int32_t stored = 0;
  // Needs a full pair each time, so "0xff7" stores only 255. The cast keeps the low byte: "zz" is
  // 16 * 35 + 35 = 595 and stores 83. A maxCount of 0 or less stores nothing.
  for (; index + 1 < length && stored < maxCount; index += 2) {
    out[stored++] = static_cast<uint8_t>(16 * PairDigitValue(m_Text[index]) + PairDigitValue(m_Text[index + 1]));
  }
  return stored;
}

bool ExtractDigitRun(const ZcString& source, uint32_t start, ZcString& out, bool skipPoints, int32_t maxCount) {
  // out is emptied before source is read, so the two must be different strings.
  out.Clear();
  const uint64_t length = source.Size();
  if (length < start) return false;
  // Computed in 64 bits so that start + maxCount cannot wrap. Characters skipped ahead of the run
  // count towards maxCount too.
  const uint64_t limit = static_cast<uint64_t>(start) + (maxCount > 0 ? static_cast<uint64_t>(maxCount) : 0);
  bool found = false;
  for (uint64_t i = start; i < length && i < limit; ++i) {
    const char c = source.At(static_cast<int32_t>(i));
    if (c == '.') {
      // A skipped point does not end the run: "x1S.5y9" gives "155", or "15.5" with points kept.
      if (skipPoints) continue;
      out.AppendChar(c);
      found = true;
    } else if (IsDigit(c)) {
      out.AppendChar(c);
      found = true;
    } else if (const char digit = LookalikeDigit(c)) {
      out.AppendChar(digit);
      found = true;
    } else if (found) {
      // Other characters are passed over until the run has begun; after that the first one ends
      // it.
      break;
    }
  }
  return found;
}
