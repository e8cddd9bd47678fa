#pragma once
// The ".zcx" core on files. Files are read whole into memory (regular files
// only: a FIFO or a device is refused, never waited on) and written whole
// through an unnamed file that gets its name at the end, so a failure or a
// killed process leaves no partial output. Reading and writing go through one
// small seam over the platform layer, which the framework's file stream can
// replace later.

#include <cstddef>
#include <cstdint>

#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxStatus.h"
#include "foundation/ZcString.h"

// Reads the whole file into `bytes`. Files of `limit` bytes or more are
// refused (kTooLarge) before anything is allocated. kReadError when the file
// cannot be opened or read whole. `secret` as for ZcByteBuffer::Allocate.
ZcxStatus ZcxReadFile(const ZcString& path, uint64_t limit, ZcByteBuffer& bytes, bool secret = true);
// Writes `size` bytes as the file at `path`; without `replace` an existing
// file is never replaced (kTargetExists).
ZcxStatus ZcxWriteFile(const ZcString& path, const uint8_t* data, size_t size, bool replace);

// Whether the file at `path` ends as an encrypted file of the current form
// does, in the trailer that ZcxTrailer.h describes. False for any other
// file, for one that cannot be read, and for one of the older bare form,
// which no byte tells from any other file.
bool ZcxEndsInTrailer(const ZcString& path);

// Decrypts the file `inPath` into memory.
ZcxStatus ZcxDecryptFileToMemory(const ZcString& inPath, const ZcString& password, const ZcString& saltText,
                                 ZcByteBuffer& plaintext, ZcxDecryptInfo* info = nullptr);
