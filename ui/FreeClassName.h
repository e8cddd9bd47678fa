#pragma once
// Registering a native window class of the framework under a name no other
// program of the session holds: the class's own name first; while that is
// taken, its first 14 characters followed by a letter and three digits
// (A000 ... A999, B000 ... Z999), one after another. The text-box and the
// combo-box classes are registered this way.

#include <cstddef>

#include "foundation/ZcString.h"
#include "platform/win32/User32.h"

// Names tried before giving up.
inline constexpr int kFreeClassNameTries = 26000;
// Characters of the class's own name kept before the numbered ending.
inline constexpr size_t kFreeClassNameKept = 14;
// Room a name buffer needs for a numbered name and its NUL.
inline constexpr size_t kFreeClassNameRoom = kFreeClassNameKept + 5;

// Makes `name` the name tried after try `n` (0 for the first) failed.
void SetFreeClassNameEnding(char* name, int n);

// Registers `record` under the name in `name` (a buffer of at least
// kFreeClassNameRoom bytes holding the class's own name), then under the
// numbered names while registration fails. True once one is registered: the
// buffer holds it. False when every try failed: the buffer holds the name
// made after the last one, untried.
bool RegisterUnderFreeClassName(WNDCLASSEXA& record, char* name);

// The system's text for the last error (at most 119 characters), as the
// class registrations report it.
ZcString LastSystemErrorText();
