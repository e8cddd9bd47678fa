// The writing half of ZcParserText: value texts, Name(value) entries, line
// breaks, indentation and blocks. Every piece goes to the stream as one raw
// write; what the stream does with it is the stream's business.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/ZcCharClass.h"
#include "foundation/ZcParserText.h"
#include "foundation/ZcStream.h"


namespace {

// Room for one printed floating-point value.
constexpr size_t kNumberBuffer = 80;
constexpr size_t kMaxNumberText = 79;

// Characters a string value escapes with '\'.
constexpr char kEscapedChars[] = "\"\\'(){},;";

bool IsEscaped(char c) { return std::strchr(kEscapedChars, c) != nullptr && c != '\0'; }

// Fixed-point text with 6 decimals, rounded and stripped. Values whose fixed
// text would not fit, infinities and NaN get forms the decimal reader takes
// back: an exponent form, +-1e999 (infinite when read) and 0.
void PrintDecimal(double value, int16_t decimals, char (&text)[kNumberBuffer]) {
  if (std::isnan(value)) {
    std::snprintf(text, sizeof text, "0");
    return;
  }
  if (std::isinf(value)) {
    std::snprintf(text, sizeof text, value < 0 ? "-1e999" : "1e999");
    return;
  }
  const int length = std::snprintf(text, sizeof text, "%f", value);
  if (length < 0 || static_cast<size_t>(length) > kMaxNumberText) {
    std::snprintf(text, sizeof text, "%.17g", value);
    return;
  }
  RoundDecimalText(text, decimals);
  StripTrailingZeros(text);
}

}  // namespace

// --- Pieces --------------------------------------------------------------------------------

void ZcParserText::WriteChars(const char* text, size_t count) {
  if (count > 0) WriteRawBytes(text, static_cast<uint32_t>(count));
}

void ZcParserText::WriteText(const char* text) {
  if (text) WriteChars(text, std::strlen(text));
}

void ZcParserText::WritePending() {
  if (m_AtLineStart) {
    for (int32_t i = 0; i < m_IndentLevel; ++i) WriteText(m_IndentUnit.Text());
    m_AtLineStart = false;
    return;
  }
  if (!m_Separators.IsEmpty()) WriteChars(m_Separators.Text(), 1);
}

void ZcParserText::WriteTagged(const char* text, const char* name) {
  if (name) {
    WriteText(name);
    WriteText("(");
    WriteText(text);
    WriteText(")");
    return;
  }
  WriteText(text);
}

void ZcParserText::WriteValue(const ZcString& text, const char* name, bool pending) {
  if (pending) WritePending();
  WriteTagged(text.Text(), name);
}

void ZcParserText::FormatInteger(int32_t value, ZcString& text) { text = ZcString(std::to_string(value)); }

void ZcParserText::FormatUnsigned(uint32_t value, ZcString& text) { text = ZcString(std::to_string(value)); }

// --- Typed writes ------------------------------------------------------------------------

void ZcParserText::WriteBool(bool value, const char* name, bool pending) {
  WriteValue(ZcString(value ? "Y" : "N"), name, pending);
}

void ZcParserText::WriteChar(char value, const char* name, bool pending) {
  ZcString text;
  if (IsLetter(value)) {
    text.AppendChar(value);
  } else {
    FormatInteger(static_cast<signed char>(value), text);
  }
  WriteValue(text, name, pending);
}

void ZcParserText::WriteUChar(uint8_t value, const char* name, bool pending) {
  ZcString text;
  if (IsLetter(static_cast<char>(value))) {
    text.AppendChar(static_cast<char>(value));
  } else {
    FormatInteger(value, text);
  }
  WriteValue(text, name, pending);
}

void ZcParserText::WriteInt16(int16_t value, const char* name, bool pending) {
  ZcString text;
  FormatInteger(value, text);
  WriteValue(text, name, pending);
}

void ZcParserText::WriteUInt16(uint16_t value, const char* name, bool pending) {
  ZcString text;
  FormatUnsigned(value, text);
  WriteValue(text, name, pending);
}

void ZcParserText::WriteInt32(int32_t value, const char* name, bool pending) {
  ZcString text;
  FormatInteger(value, text);
  WriteValue(text, name, pending);
}

void ZcParserText::WriteUInt32(uint32_t value, const char* name, bool pending) {
  ZcString text;
  FormatUnsigned(value, text);
  WriteValue(text, name, pending);
}

void ZcParserText::WriteFloat(float value, const char* name, bool pending, int16_t decimals) {
  if (pending) WritePending();
  char text[kNumberBuffer];
  PrintDecimal(value, decimals, text);
  WriteTagged(text, name);
}

void ZcParserText::WriteDouble(double value, const char* name, bool pending) {
  if (pending) WritePending();
  char text[kNumberBuffer];
  PrintDecimal(value, 6, text);
  WriteTagged(text, name);
}

void ZcParserText::WriteString(const ZcString& value, const char* name, bool pending) {
  // The text ends at its first NUL: measured and quoted as written, so a
  // closing quote is never cut off.
  const std::string chars(value.Text());
  const size_t n = chars.size();
  const bool named = name && name[0] != '\0';
  bool quoting = n == 0 && !named;
  bool escaping = false;
  for (size_t i = 0; i < n; ++i) {
    const char c = chars[i];
    if (IsEscaped(c)) escaping = true;
    if (IsAlphanumeric(c)) continue;
    const bool atEdge = i == 0 || i + 1 == n;
    if (c == '\'' && atEdge) continue;
    // An inner space needs no quotes inside a pair's parentheses; a bare
    // value would be split there.
    if (c == ' ' && !atEdge && name) continue;
    quoting = true;
  }
  // Escapes mean something only inside quotes.
  if (escaping) quoting = true;

  const char quote = m_Quotes.IsEmpty() ? '"' : m_Quotes.At(0);
  ZcString text;
  if (quoting) text.AppendChar(quote);
  for (char c : chars) {
    if (escaping && IsEscaped(c)) text.AppendChar('\\');
    text.AppendChar(c);
  }
  if (quoting) text.AppendChar(quote);
  WriteValue(text, name, pending);
}

uint32_t ZcParserText::WriteBytes(const uint8_t* data, uint32_t count, bool newLineFirst) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  static constexpr uint32_t kBytesPerLine = 40;
  if (!data || count == 0) return count;
  for (uint32_t start = 0; start < count; start += kBytesPerLine) {
    if (start > 0 || newLineFirst) NewLine();
    const uint32_t end = count - start < kBytesPerLine ? count : start + kBytesPerLine;
    for (uint32_t i = start; i < end; ++i) {
      const char digits[2] = {kHexDigits[data[i] >> 4], kHexDigits[data[i] & 0xF]};
      WriteChars(digits, 2);
    }
  }
  NewLine();
  return count;
}

void ZcParserText::WriteFourCC(uint32_t code, const char* name, bool pending) {
  const char c[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                     static_cast<char>(code)};
  bool allLetters = true;
  bool allAlphanumeric = true;
  for (char ch : c) {
    allLetters = allLetters && IsLetter(ch);
    allAlphanumeric = allAlphanumeric && IsAlphanumeric(ch);
  }
  ZcString text;
  if (code == 0) {
    text = ZcString("''");
  } else if (allLetters) {
    text = ZcString(c, 4);
  } else if (allAlphanumeric) {
    text.AppendChar('\'');
    text.Std().append(c, 4);
    text.AppendChar('\'');
  } else if (c[0] == 0 && c[1] == 0 && c[2] == 0 && IsLetter(c[3])) {
    text.AppendChar(c[3]);
  } else {
    FormatUnsigned(code, text);
  }
  WriteValue(text, name, pending);
}

void ZcParserText::WriteObject(ZcStreamable* object) {
  ZcStream* stream = Stream();
  if (!object || !stream) return;
  WriteString(object->GetClassName(), nullptr, true);
  WriteObjectBody(object);
  NewLine();
}

// --- Layout ---------------------------------------------------------------------------------

void ZcParserText::NewLine() {
  m_AtLineStart = true;
  WriteChars("\r\n", 2);
}

void ZcParserText::Space() { WriteChars(" ", 1); }

void ZcParserText::Indent(int32_t delta) {
  const int64_t level = static_cast<int64_t>(m_IndentLevel) + delta;
  m_IndentLevel = level < 0 ? 0 : (level > INT32_MAX ? INT32_MAX : static_cast<int32_t>(level));
}

void ZcParserText::WriteIndent() {
  for (int32_t i = 0; i < m_IndentLevel; ++i) WriteText(m_IndentUnit.Text());
  m_AtLineStart = false;
}

void ZcParserText::OpenBlock(const char* name, char opener) {
  WritePending();
  WriteText(name);
  WriteChars(&opener, 1);
}

void ZcParserText::Comma() { WriteChars(",", 1); }

void ZcParserText::Semicolon() { WriteChars(";", 1); }

void ZcParserText::CloseBlock(char closer) {
  if (m_AtLineStart) WritePending();
  WriteChars(&closer, 1);
}
