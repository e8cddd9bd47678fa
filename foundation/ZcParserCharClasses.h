#pragma once
// ASCII character tests used by the parsers until the shared character
// classes of ZcString's text utilities are available; they answer exactly as
// those do (single bytes, ASCII only).

namespace zc_parser_chars {

inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAlphanumeric(char c) { return IsLetter(c) || IsDigit(c); }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
inline bool IsWhitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace zc_parser_chars
