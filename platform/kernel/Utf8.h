#pragma once
// Reading UTF-8 text a character at a time, whatever bytes it holds: the
// fonts draw it, standard error escapes it, the clipboard hands it to the
// desktop and the editor saves it by the same reading.
//
// A byte that starts no UTF-8 sequence is read as the Windows-1252
// character of its value: text that is not UTF-8 is, on a desktop, almost
// always text written on Windows in its Western code page (what Windows
// calls "ANSI" text, and what the WHATWG encoding standard reads for every
// Latin-1 label), whose bytes 0x80-0x9F are punctuation and the euro sign,
// not the control characters Latin-1 has there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The longest UTF-8 sequence.
constexpr size_t kZkLongestUtf8 = 4;

// Decodes the next character of UTF-8 text, advancing `p` past it. A byte
// that starts no whole, shortest-form sequence of a character (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate,
// a value past U+10FFFF) is read as a character of its own, its
// Windows-1252 character (ZkWindows1252Character), and `p` advances by one.
uint32_t ZkNextCodepoint(const char*& p, const char* end);

// Whether the text is UTF-8 throughout: no byte of it is read as a
// character of its own.
bool ZkIsUtf8(const char* text, size_t size);

// The character a byte of Windows-1252 text stands for: bytes 0x80-0x9F by
// the code page's table, its five unassigned ones (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) the control characters of their own value, so that every byte reads
// as a character and goes back to itself; every other byte its own value.
uint32_t ZkWindows1252Character(uint8_t byte);
// The byte of Windows-1252 that stands for `character`; false where the code
// page has none (a Greek letter, U+0080).
bool ZkWindows1252Byte(uint32_t character, uint8_t& byte);

// The UTF-8 form of a character (at most U+10FFFF) in `out`: its length,
// 1 to 4.
size_t ZkUtf8Of(uint32_t character, char out[kZkLongestUtf8]);

// The bytes the UTF-8 form of the text as ZkNextCodepoint reads it takes:
// its own size where it is UTF-8 throughout, more for each byte read as a
// character of its own.
size_t ZkUtf8Size(const char* text, size_t size);

// The text in the desktop's form, as other programs take it: valid UTF-8
// (each byte that starts no sequence as its Windows-1252 character) with
// every line ending in LF (a CR LF pair and a lone CR become one LF), as
// GTK's own text views give it. `out` gets the room for it whole before a
// byte goes in, so no block it outgrows holds a part of it (the text may be
// a decrypted note): the caller clears it once used.
void ZkDesktopText(std::string_view text, std::string& out);
