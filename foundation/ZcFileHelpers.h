#pragma once
// Questions and small changes about files: existence, readability, clearing
// the read-only attribute, and reading a whole file into a string.

#include "foundation/ZcString.h"

// True when a file or folder of that path exists.
bool FileExists(const ZcString& path);
// True when the path names a regular file, or a link to one. Readers of paths
// from outside ask this before they open: a FIFO would block them and a device
// could feed them without end.
bool IsRegularFile(const ZcString& path);
// True when the path names a regular file that can be opened for reading now
// (a folder, FIFO or device cannot).
// Nothing is reported to the user.
bool FileIsReadable(const ZcString& path);
// Makes a read-only file writable, keeping its other attributes; a missing
// path and a failure are left alone.
void ClearReadOnly(const ZcString& path);
// out = the whole content of the file, byte for byte (NUL bytes included).
// A path beginning with '.' is taken relative to the program folder. A file
// that cannot be opened shows the open alert once; one that cannot be read
// whole shows "Could not read file" titled by the reason, with the reason
// and the path (FileFailureTitle); out is empty then.
void ReadFileToString(ZcString& out, const ZcString& path);
