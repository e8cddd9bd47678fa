#pragma once
// The plain text of an RTF document, for the folder text search.
//
// One forward pass over the bytes with no look-ahead and no validation. Brace
// depth is counted so that destination groups (font table, style sheet,
// document information, pictures, every group marked with "\*") leave
// nothing; "par", "pard" and "line" give a line break (CR LF) or, with
// keepLineBreaks clear, a blank; "tab" gives a blank; every other control
// word vanishes with its parameter and anything glued to it. Other bytes are
// copied as they are: no code-page conversion, no hexadecimal or Unicode
// escapes. Outside a control word a blank, '?', NUL, CR or LF stands for one
// blank, and the text never holds two blanks in a row nor a blank right after
// a line break; an unescaped ';' is dropped.
//
// A byte is escaped when the byte before it is a backslash, nothing more, so
// k backslashes in a row give k - 1. Unbalanced braces, a backslash at the end
// and bytes of any value are no error; a control word still open at the end is
// dropped.

#include <cstdint>

#include "foundation/ZcString.h"

// target = the text of the `length` RTF bytes (empty for a length of 0 or less).
void ExtractRtfText(ZcString& target, const char* bytes, int64_t length, bool keepLineBreaks);
