#pragma once
// The bytes a note written on Windows holds where Latin-1 has control
// characters, for the tests of a note's forms: 0x80 to 0x9F, and what the
// editor shows for them, in UTF-8 (the euro sign, quotes, dashes, the
// ellipsis..., and the five bytes Windows-1252 leaves unassigned, 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D, as the control characters of their value).

#include <string>

inline std::string Windows1252HighBytes() {
  std::string high;
  for (int byte = 0x80; byte <= 0x9F; ++byte) high += static_cast<char>(byte);
  return high;
}

inline constexpr char kWindows1252HighShown[] =
    "\xE2\x82\xAC\xC2\x81\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1\xCB\x86\xE2\x80\xB0\xC5\xA0"
    "\xE2\x80\xB9\xC5\x92\xC2\x8D\xC5\xBD\xC2\x8F\xC2\x90\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2"
    "\xE2\x80\x93\xE2\x80\x94\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\xC2\x9D\xC5\xBE\xC5\xB8";
