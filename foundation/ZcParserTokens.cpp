// Token conversion: the converters and list splitters of ZcParser (the same
// in both encodings), the number-text parsers and the shaping of printed
// decimals for the text writer.
//
// Conversion is lenient and never fails: a number text keeps only the
// characters its form uses and skips the rest.

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

#include "foundation/ZcParser.h"
#include "foundation/ZcCharClass.h"

namespace {

// The "0x" form: lower-case x only.
bool IsHexForm(std::string_view text) { return text.size() >= 2 && text[0] == '0' && text[1] == 'x'; }

uint32_t HexValue(std::string_view text) {
  uint32_t value = 0;
  for (size_t i = 2; i < text.size(); ++i) {
    if (IsHexDigit(text[i])) value = (value << 4) + static_cast<uint32_t>(HexDigitValue(text[i]));
  }
  return value;
}

// Decimal digits, wrapping modulo 2^32; `negative` reports a '-' anywhere.
uint32_t DecimalDigitsValue(std::string_view text, bool* negative) {
  uint32_t value = 0;
  for (char c : text) {
    if (IsDigit(c)) value = value * 10 + static_cast<uint32_t>(c - '0');
    if (c == '-' && negative) *negative = true;
  }
  return value;
}

// The nearest float; values beyond the float range become infinities (a
// plain conversion of those is undefined).
float NarrowToFloat(double value) {
  if (value > FLT_MAX) return HUGE_VALF;
  if (value < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(value);
}

char CharFromToken(const ZcString& token) {
  if (!token.IsEmpty() && IsLetter(token.At(0))) return token.At(0);
  return static_cast<char>(static_cast<uint32_t>(ParseIntegerText(token)) & 0xFF);
}

// Item n of a list separated by `separator`, counting items in 32 bits.
void ListItemOf(ZcString& item, const ZcString& token, int32_t n, char separator) {
  item.Clear();
  int32_t counter = 0;
  bool started = false;
  for (char c : token.Std()) {
    if (c == separator) {
      if (++counter > n) return;
      continue;
    }
    if (counter != n) continue;
    if (!started && IsWhitespace(c)) continue;
    item.AppendChar(c);
    started = true;
  }
}

int32_t CountItemsOf(const ZcString& token, char separator) {
  if (token.IsEmpty()) return 0;
  int32_t count = 1;
  for (char c : token.Std()) {
    if (c == separator) ++count;
  }
  return count;
}

}  // namespace

// --- Number texts ------------------------------------------------------------------

int32_t ParseIntegerText(const ZcString& text) {
  const ZcClearedText& s = text.Std();
  if (IsHexForm(s)) return static_cast<int32_t>(HexValue(s));
  bool negative = false;
  const uint32_t value = DecimalDigitsValue(s, &negative);
  return static_cast<int32_t>(negative ? 0u - value : value);
}

uint32_t ParseUnsignedText(const ZcString& text) {
  const ZcClearedText& s = text.Std();
  if (IsHexForm(s)) return HexValue(s);
  return DecimalDigitsValue(s, nullptr);
}

double ParseDecimalText(const ZcString& text) {
  // Beyond this the result is 0 or infinite anyway; the cap keeps the
  // exponent arithmetic from overflowing.
  constexpr int32_t kExponentCap = 100000;
  double value = 0.0;
  double scale = 0.1;
  int32_t exponent = 0;
  bool afterPoint = false;
  bool inExponent = false;
  bool negative = false;
  bool exponentNegative = false;
  for (char c : text.Std()) {
    if (IsDigit(c)) {
      const int32_t digit = c - '0';
      if (inExponent) {
        if (exponent < kExponentCap) exponent = exponent * 10 + digit;
      } else if (afterPoint) {
        value = value + digit * scale;
        scale = scale * 0.1;
      } else {
        value = value * 10 + digit;
      }
    } else if (c == '.') {
      afterPoint = true;
      scale = 0.1;
    } else if (c == 'e' || c == 'E') {
      inExponent = true;
    } else if (c == '-') {
      if (inExponent) {
        exponentNegative = true;
      } else {
        negative = true;
      }
    }
  }
  if (exponentNegative) exponent = -exponent;
  if (exponent != 0) value = value * std::pow(10.0, exponent);
  return negative ? -value : value;
}

// --- Converters ----------------------------------------------------------------------

void ZcParser::ParseBool(bool& out, const ZcString& token) {
  const char first = token.IsEmpty() ? '\0' : token.At(0);
  out = !(first == 'N' || first == 'n' || first == '0' || first == 'F' || first == 'f');
}

void ZcParser::ParseChar(char& out, const ZcString& token) { out = CharFromToken(token); }

void ZcParser::ParseUChar(uint8_t& out, const ZcString& token) { out = static_cast<uint8_t>(CharFromToken(token)); }

void ZcParser::ParseInt16(int16_t& out, const ZcString& token) {
  out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(ParseIntegerText(token)) & 0xFFFF));
}

void ZcParser::ParseUInt16(uint16_t& out, const ZcString& token) {
  out = static_cast<uint16_t>(ParseUnsignedText(token) & 0xFFFF);
}

void ZcParser::ParseInt32(int32_t& out, const ZcString& token) { out = ParseIntegerText(token); }

void ZcParser::ParseUInt32(uint32_t& out, const ZcString& token) { out = ParseUnsignedText(token); }

void ZcParser::ParseFloat(float& out, const ZcString& token) { out = NarrowToFloat(ParseDecimalText(token)); }

void ZcParser::ParseDouble(double& out, const ZcString& token) { out = ParseDecimalText(token); }

void ZcParser::ParseString(ZcString& out, const ZcString& token) { out = token; }

void ZcParser::ParseFourCC(uint32_t& out, const ZcString& token) {
  const ZcClearedText& s = token.Std();
  uint32_t code = 0;
  const auto shiftIn = [&code](char c) { code = code * 256 + static_cast<uint8_t>(c); };
  if (!s.empty() && s[0] == '\'') {
    if (s.size() == 1) {
      code = '\'';
    } else if (s[1] != '\'') {
      for (size_t i = 1; i <= 4 && i < s.size(); ++i) {
        if (s[i] != '\'') shiftIn(s[i]);
      }
    }
  } else if (!s.empty() && IsLetter(s[0])) {
    for (size_t i = 0; i < 4 && i < s.size(); ++i) shiftIn(s[i]);
  } else {
    code = DecimalDigitsValue(s, nullptr);
  }
  out = code;
}

// --- List splitters -----------------------------------------------------------------------

void ZcParser::ListItem(ZcString& item, const ZcString& token, int32_t n) { ListItemOf(item, token, n, ','); }

int32_t ZcParser::CountListItems(const ZcString& token) { return CountItemsOf(token, ','); }

void ZcParser::SubListItem(ZcString& item, const ZcString& token, int32_t n) { ListItemOf(item, token, n, ';'); }

int32_t ZcParser::CountSubListItems(const ZcString& token) { return CountItemsOf(token, ';'); }

void SerializeDPoint2d(ZcDPoint2d& point, ZcParser& parser, const ZcString& token) {
  ZcString item;
  parser.ListItem(item, token, 0);
  parser.ParseDouble(point.x, item);
  parser.ListItem(item, token, 1);
  parser.ParseDouble(point.y, item);
}

void SplitListItems(std::vector<ZcString>& items, const ZcString& token, char separator) {
  items.clear();
  if (token.IsEmpty()) return;
  items.emplace_back();
  bool started = false;
  for (char c : token.Std()) {
    if (c == separator) {
      items.emplace_back();
      started = false;
      continue;
    }
    if (!started && IsWhitespace(c)) continue;
    items.back().AppendChar(c);
    started = true;
  }
}

// --- Printed decimals ---------------------------------------------------------------------

namespace {

struct DecimalShape {
  int64_t point = -1;  // position of the last '.'
  bool exponent = false;
};

DecimalShape ShapeOf(const char* text) {
  DecimalShape shape;
  for (int64_t i = 0; text[i] != '\0'; ++i) {
    if (text[i] == '.') shape.point = i;
    if (text[i] == 'e' || text[i] == 'E') shape.exponent = true;
  }
  return shape;
}

// Adds one to the integer digits that end before `end` (the text is cut
// there); a carry out of the leading digit inserts a '1'. The text never
// grows past its former length: at least the point has gone.
void IncrementIntegerPart(char* text, int64_t end) {
  text[end] = '\0';
  int64_t i = end - 1;
  while (i >= 0 && IsDigit(text[i])) {
    if (text[i] != '9') {
      ++text[i];
      return;
    }
    text[i] = '0';
    --i;
  }
  // Every digit was 9 (or there were none): a new leading '1' after the sign.
  const int64_t at = i + 1;
  std::memmove(text + at + 1, text + at, static_cast<size_t>(end - at) + 1);
  text[at] = '1';
}

}  // namespace

void RoundDecimalText(char* text, int16_t decimals) {
  if (!text) return;
  const DecimalShape shape = ShapeOf(text);
  if (shape.point < 0 || shape.exponent) return;
  if (decimals >= 6) {
    StripTrailingZeros(text);
    return;
  }
  if (decimals < 0) decimals = 0;
  const int64_t dropped = shape.point + decimals + 1;
  if (static_cast<int64_t>(std::strlen(text)) <= dropped) return;
  const char firstDropped = text[dropped];
  text[dropped] = '\0';
  if (firstDropped < '5') return;
  for (int64_t i = dropped - 1; i > shape.point; --i) {
    if (text[i] != '9') {
      ++text[i];
      return;
    }
    text[i] = '\0';
  }
  // Every kept decimal was 9: rounding half up carries into the integer part.
  IncrementIntegerPart(text, shape.point);
}

void StripTrailingZeros(char* text) {
  if (!text) return;
  const DecimalShape shape = ShapeOf(text);
  if (shape.point < 0 || shape.exponent) return;
  for (int64_t i = static_cast<int64_t>(std::strlen(text)) - 1; i >= 1; --i) {
    if (text[i] == '0') {
      text[i] = '\0';
      continue;
    }
    if (text[i] == '.') text[i] = '\0';
    return;
  }
}
