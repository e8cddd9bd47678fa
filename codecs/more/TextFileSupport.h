#pragma once
// What the text-based codecs (plain and Unicode text, comma-separated
// values) share: recognising a file by its path's extension and its first
// bytes, and writing a text object's characters.

#include <cstdint>

class ZcStream;
class ZcStreamable;
class ZcString;

// The stream's first bytes (at least 40, zero past the end of the data)
// when its path ends in `extension` (".txt"), ASCII letters in any case;
// null for any other path, for a stream without one (a memory stream) and
// when the bytes cannot be had. The position is left alone.
const uint8_t* PeekTextFileHead(ZcStream& stream, const char* extension);

// Whether the first two of `head` are text characters: TAB, LF, CR or 32 to
// 126.
bool StartsWithTwoTextChars(const uint8_t* head);

// True when `className` is exactly "ZcTextClass"; whatever the answer, the
// flags that are not null say offered for opening, not for saving.
bool AcceptsTextClass(const ZcString& className, bool* canOpen, bool* canSave);

// Writes the characters of `object`, a text object, exactly as it holds
// them: no byte-order mark, no conversion, no terminating NUL. True when
// the whole text was written. Without a text object it writes nothing and
// shows "Could not get text to save."; when the stream fails, "Write error
// saving text." (what was written stays). Both are Stop messages.
bool WriteTextObject(ZcStream& stream, ZcStreamable* object);
