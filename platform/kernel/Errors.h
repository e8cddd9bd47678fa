#pragma once
// Mapping of the operating system's errors to the Win32 codes the framework
// tests for (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...).

#include <cstdint>
#include <string>

// The Win32 code for an errno value; a value no code stands for gives
// ERROR_FROM_ERRNO with the value in its low bits.
uint32_t ZkWinErrorFromErrno(int errnoValue);
// Sets the last error from an errno value and returns the Win32 code.
uint32_t ZkSetLastErrorFromErrno(int errnoValue);
// The Win32 code for a failed call on `path`: a missing entry is
// ERROR_PATH_NOT_FOUND when its folder is missing too, as on Windows, and
// ERROR_FILE_NOT_FOUND when only the entry is; other values as above.
uint32_t ZkPathError(int errnoValue, const std::string& path);
// The system's text for a Win32 code, as FormatMessageA gives it; empty when
// the code has no text. The text does not end in a line break.
std::string ZkErrorText(uint32_t code);
// Whether the Win32 code `code` (of an errno, ZkWinErrorFromErrno) says
// that the folder a call was about stopped answering: its device gone or
// the connection to it lost (ENOTCONN: a FUSE mount's server gone, a stick
// pulled; ENODEV, ENXIO, ENOMEDIUM: a disk or a card gone; ESTALE,
// ESHUTDOWN and the network's own: a share's server or the way to it
// gone). Not EIO, which a disk that is still there but fails a block gives
// too.
bool ZkFolderStoppedAnswering(uint32_t code);
