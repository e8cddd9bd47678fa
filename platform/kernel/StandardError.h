#pragma once
// What the program and its command-line tool write on standard error for a
// person at a terminal. A name from outside (a file's, a display's) may hold
// any byte but NUL: shown raw, a control character would move the
// terminal's cursor or change its colours, a line end would start a line
// the program never wrote, and a character that reorders the text or takes
// no room of its own would make one name look like another. Every such name
// passes through ZkShownText on its way there.

#include <string>
#include <string_view>

// `text` as standard error shows it: control characters (C0, DEL and C1),
// Unicode's format characters (the class Cf: the bidirectional marks,
// embeddings, overrides and isolates, the zero-width characters, the soft
// hyphen, the byte-order mark and the rest), the line and paragraph
// separators (U+2028, U+2029), bytes that are no UTF-8 and '\' itself are
// escaped, byte by byte (\n, \t, \r, \\, \xNN); the rest as it is.
std::string ZkShownText(std::string_view text);

// The name the program's own lines on standard error begin with.
extern const char kZkProgramName[];

// Writes "pellorysafe: " and `line` as one line on standard error (`line`
// holds any name already escaped).
void ZkTellStandardError(const std::string& line);

// Writes a message box's caption and text on standard error, where a box
// that nobody sees goes: "Alert: Could not create file. The disk is full."
// and the text's further lines below. The caption's own ": " or blank at
// its end is not doubled, and an empty caption or text leaves no stray
// ": " and no empty line.
void ZkPrintBoxOnStandardError(const std::string& caption, const std::string& text);
