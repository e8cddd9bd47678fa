#pragma once
// The warning sink of the Exif reader. Damaged Exif data never fails a read:
// each problem becomes one line on the process's standard error stream, and
// the caller goes on.

#include <cstdint>

// Writes "Nonfatal Error : ", the message with its placeholders filled in
// ("%d" a decimal number, "%04x" at least four lower-case hexadecimal
// digits, taking `first` then `second`) and a line end, as one line.
void ExifWarning(const char* message, int32_t first = 0, int32_t second = 0);
