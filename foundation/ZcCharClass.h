#pragma once
// Character classes of one 8-bit character, ASCII only: bytes 128-255
// belong to no class and are never case-folded.

inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAlphanumeric(char c) { return IsLetter(c) || IsDigit(c); }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// 0-15 for a hexadecimal digit, 0 for every other character.
inline int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
// TAB, LF, CR and space.
inline bool IsWhitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
// The printable characters 32-126, TAB, LF and CR.
inline bool IsTextChar(char c) { return (c >= 32 && c <= 126) || c == '\t' || c == '\n' || c == '\r'; }
// The 16 characters ! ' ( ) , - . / : ; = ? ` { } ~ that loose searches pass
// over. A smaller set than ZcString::Punctuation.
inline bool IsPunctuationChar(char c) {
  switch (c) {
    case '!': case '\'': case '(': case ')': case ',': case '-': case '.': case '/':
    case ':': case ';': case '=': case '?': case '`': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}
inline char ToLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char ToUpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
