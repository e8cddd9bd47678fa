#pragma once
// How the text-based codecs (plain and Unicode text, comma-separated
// values) recognise a file: by its path's extension and its first bytes.

#include <cstdint>

class ZcStream;

// The stream's first bytes (at least 40, zero past the end of the data)
// when its path ends in `extension` (".txt"), ASCII letters in any case;
// null for any other path, for a stream without one (a memory stream) and
// when the bytes cannot be had. The position is left alone.
const uint8_t* PeekTextFileHead(ZcStream& stream, const char* extension);

// Whether the first two of `head` are text characters: TAB, LF, CR or 32 to
// 126.
bool StartsWithTwoTextChars(const uint8_t* head);
