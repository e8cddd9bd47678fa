#pragma once
// The two fixed texts the ".zcx" format's keys depend on, kept here and
// nowhere else (README.md, "File format", documents both):
//   - the added salt, appended to the key material when a file's Added flag
//     is set;
//   - the key that protects the salt kept in the preferences file.
// Each is a setting whose default is the final text. Files written with
// another added salt (another build that chose another value) do not decrypt
// here, and a stored salt protected with another key does not load.

#include "foundation/ZcString.h"

struct ZcxSettings {
  // The square root of 70207 written with twelve decimals ("264.966035559277"),
  // then five characters replaced: positions 1, 5, 8, 11, 14 by k, Q, #, v, W.
  static constexpr const char* kDefaultAddedSalt = "2k4.9Q60#55v92W7";
  // 6823.915720644173 written with twelve decimals, then five characters
  // within the first twelve replaced: positions 0, 3, 6, 9, 11 by p, Z, %, e, M.
  static constexpr const char* kDefaultStoredSaltKey = "p82Z.9%57e0M44173";

  ZcString addedSalt{kDefaultAddedSalt};
  ZcString storedSaltKey{kDefaultStoredSaltKey};
};

// The settings in force (the defaults until changed).
ZcxSettings& GetZcxSettings();
