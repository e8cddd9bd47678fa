/*
 * Turns a status into a fixed English text. The switch has no default, so a compiler that warns of
 * unhandled enumerators can point out a new status without a text. The results are string
 * literals: a caller may keep the pointer and must not free it.
 */
#include "crypt/ZcxStatus.h"

const char* ZcxStatusText(ZcxStatus status) {
  switch (status) {
    case ZcxStatus::kDone: return "done";
    case ZcxStatus::kPasswordEmpty: return "empty password";
    case ZcxStatus::kSaltRequired: return "salt required but not given";
    case ZcxStatus::kDigestMismatch: return "digest mismatch: wrong password, salt or data";
    case ZcxStatus::kUnverified: return "no digest: damaged, or made by an older version";
    case ZcxStatus::kEmpty: return "empty file";
    case ZcxStatus::kDamaged: return "damaged: too short for its trailer";
    case ZcxStatus::kTooLarge: return "too large for the format";
    case ZcxStatus::kNoMemory: return "insufficient memory";
    case ZcxStatus::kReadError: return "read error";
    case ZcxStatus::kWriteError: return "write error";
    case ZcxStatus::kTargetExists: return "output exists";
    case ZcxStatus::kCancelled: return "cancelled";
  }
  // Reached only by a value outside the enumerators.
  return "unknown status";
}
