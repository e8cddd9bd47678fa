#pragma once
// The search's text functions: which files hold searchable text, judged by
// the path alone, and the two conversions of a file's bytes into the text the
// search looks through.
//
// The bytes are 8-bit text in the system code page; all character classes are
// ASCII (foundation/ZcCharClass.h), so bytes 0x80-0xFF are never letters,
// digits, whitespace or punctuation. A byte run need not end with a NUL, and a
// NUL inside it does not end it. A length of 0 or less is an empty run.

#include <cstdint>

#include "foundation/ZcString.h"

// True when the path's extension agrees with a plain-text extension ("txt",
// "text", "eml", "csv", "bat", "html", "htm", "nws", "bas", "cpp", "h",
// "java", "tdb") or, with includeDocuments, with "rtf" or "doc".
//
// The extension is at most four characters after the last '.' of the whole
// path, so a '.' in a folder name counts when the file name has none; a path
// without a '.', or ending in one, has none and is no text file. It agrees
// with an entry when the shorter of the two, ASCII case ignored, begins the
// longer: "h" takes hpp, "text" takes the "text" of textfile, "doc" takes
// docx.
bool IsSearchableTextFile(const ZcString& path, bool includeDocuments);

// The two extension lists of IsSearchableTextFile: empty until its first
// call fills them, then kept until the process ends. The search module
// builds them at its start-up, so that they go before its component at exit.
ZcStringList& TextFileExtensions();
ZcStringList& DocumentFileExtensions();

// target = the bytes folded into one line: each run of spaces, '?', NUL, CR
// and LF, in any mix, becomes one space (also at the start and the end);
// every other byte is copied.
void NormalizeSearchText(ZcString& target, const char* bytes, int64_t length);

// target = the readable text of a word-processor document. The text starts at
// the first run of 11 letters, digits, spaces or TABs in a row (none: empty).
// From there letters, digits, whitespace (written as a space, never two in a
// row) and the punctuation of IsPunctuationChar are copied; any other byte is
// dropped, and the fifth one ends the text.
void ExtractReadableText(ZcString& target, const char* bytes, int64_t length);
