#pragma once
// One file's text for the folder text search, read by the kind its path
// names:
//   - a plain text file (IsSearchableTextFile without the document types):
//     with keepLineBreaks its bytes as stored, up to the first NUL byte;
//     without, folded into one line by NormalizeSearchText;
//   - a path ending in ".rtf" (any case): ExtractRtfText of its bytes;
//   - a path ending in ".doc" (any case): ExtractReadableText of its bytes,
//     whatever keepLineBreaks says.
// A path that passes the search's test only through a document type by a
// shared prefix (report.docx) names none of these and is never opened.
//
// Only a regular file is opened (never a folder, FIFO, socket or device), for
// reading, quietly; nothing is shown, nothing is written. A file larger than
// kMaxSearchFileSize is left unread, so the search matches it by name only.

#include <cstdint>

#include "foundation/ZcString.h"

// The largest file whose text the search reads into memory.
constexpr int64_t kMaxSearchFileSize = int64_t{64} * 1024 * 1024;

// Replaces `text` with the file's text and returns false; returns true when
// no text was produced: no kind applies, the file cannot be opened, is empty
// or too large (`text` unchanged then), or reading it failed (`text` then
// holds the text of the bytes read before the failure, possibly nothing).
[[nodiscard]] bool LoadSearchFileText(const ZcString& path, ZcString& text, bool keepLineBreaks);
