#pragma once
// Path text: splitting a path into folder, file name and extension,
// replacing an extension, joining a folder and a relative path, the
// relative-path test, and the extension of a file-dialog filter.
//
// The program works with native paths, but texts stored with backslashes
// (".\UI\PellorySafe.zst") must still work, so both '/' and '\' separate; a
// '\' left in a path becomes '/' when the path reaches the system. ':' is an
// ordinary character and drive letters mean nothing. The separator these
// functions insert is '/'.
//
// The extension is what follows the last '.' of the file name; a dot in a
// folder name never counts. No function here validates a path, touches the
// file system or changes case.

#include <cstdint>

#include "foundation/ZcString.h"

constexpr char kPathSeparator = '/';

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// out = the characters after the last separator; without the extension
// (from the last dot of the file name on) when withoutExtension is set.
void PathFileName(ZcString& out, const ZcString& path, bool withoutExtension);
// At most four characters after the last dot of the file name, preceded by
// the dot when withDot is set; empty when the file name has no dot.
ZcString PathExtension(const ZcString& path, bool withDot);
// Replaces everything after the file name's last dot by `extension` (given
// without its dot), or appends '.' and the extension when there is no dot.
void PathReplaceExtension(ZcString& path, const ZcString& extension);
// out = the characters before the last separator, with the separator when
// withSeparator is set; empty when there is none. The folder of a file at
// the root ("/x") is the root "/".
void PathFolder(ZcString& out, const ZcString& path, bool withSeparator);
// Removes the last component with the separators around it ("/a/b/" and
// "/a/b" become "/a", "/b" becomes "/"). True when nothing could be removed
// (a single relative component, the root, an empty path): path unchanged.
bool PathStripLastFolder(ZcString& path);
// On entry `path` is relative; on return it is `folder` joined with it. A
// leading "./" is dropped, one leading "../" climbs one folder (further ones
// stay as text); no doubled separator is written. With an empty folder the
// path is left as it is.
void PathJoin(ZcString& path, const ZcString& folder);
// True when the path begins with '.': such paths are resolved against the
// program folder.
bool PathIsRelative(const ZcString& path);
// True when the path holds a NUL byte: the system would see only the text
// before it, another path, so such a path is never handed to it.
inline bool PathHasNulByte(const ZcString& path) { return path.Std().find('\0') != std::string::npos; }

// Appends to `out` the extension of the pattern of filter number `index`
// (from 1) of a file-dialog filter list: NUL-terminated description and
// pattern fields, ending with an empty field (so the list ends in two NULs). Every character after the
// pattern's first dot is copied except further dots ("*.jpg;*.jpeg" gives
// "jpg;*jpeg"). Nothing for an index outside the list.
void FilterExtension(ZcString& out, const char* filters, int32_t index);
