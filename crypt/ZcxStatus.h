#pragma once
// What the ".zcx" core reports. The operations of the encryption tool turn a
// status into their messages; the test tool into its exit codes.

#include <cstdint>

// Every status is looked at: a call whose status is dropped does not compile
// quietly.
enum class [[nodiscard]] ZcxStatus : int32_t {
  kDone = 0,
  kPasswordEmpty,   // no password given
  kSaltRequired,    // the salt option is on (or the file's salt bit set) and the salt text is empty
  kDigestMismatch,  // wrong password, salt or added salt, or damaged data
  kUnverified,      // no trailer, so no digest to check: the older bare form, or a damaged file
  kEmpty,           // an empty file (nothing to encrypt, nothing to decrypt)
  kDamaged,         // ends in the format tag but is too short for the trailer
  kTooLarge,        // beyond the format's 32-bit sizes
  kNoMemory,        // a working buffer could not be had
  kReadError,       // the input could not be opened or read whole
  kWriteError,      // the output could not be written whole
  kTargetExists,    // the output exists and may not be replaced
  kCancelled,       // the caller stopped the run; nothing was written
};

// A short English description (for logs and the test tool; the program's own
// messages come from its message table).
const char* ZcxStatusText(ZcxStatus status);
