#include "foundation/ZcSizeGuard.h"

#include <string>

#include "foundation/ZcShellServices.h"

namespace {

// The detail line under the alert title: what was asked for and why it was
// refused. Integers only, so no locale can change the text.
ZcString RefusalText(ZcAllocationVerdict verdict, int64_t size, int64_t available, ZcAllocationKind kind) {
  const std::string asked = std::to_string(size);
  switch (verdict) {
    case ZcAllocationVerdict::kZero:
      return ZcString("The data gives a size of 0.");
    case ZcAllocationVerdict::kNegative:
      return ZcString("The data gives a size that is negative or too large to compute.");
    case ZcAllocationVerdict::kBeyondInput:
      return ZcString("The data asks for " + asked + " bytes but holds only " +
                      std::to_string(available < 0 ? 0 : available) + ".");
    case ZcAllocationVerdict::kBeyondCap:
      if (kind == ZcAllocationKind::kImage) {
        return ZcString("The picture is too large: " + asked + " bytes asked, " + std::to_string(kZcAllocationCap) +
                        " allowed.");
      }
      return ZcString("The data asks for " + asked + " bytes; the limit is " + std::to_string(kZcAllocationCap) +
                      ".");
    case ZcAllocationVerdict::kAllowed:
      break;
  }
  return ZcString();
}

int64_t g_allowedTotal = 0;

}  // namespace

ZcAllocationVerdict ZcJudgeAllocation(int64_t size, int64_t available) {
  if (size == 0) return ZcAllocationVerdict::kZero;
  if (size < 0) return ZcAllocationVerdict::kNegative;
  if (size > available) return ZcAllocationVerdict::kBeyondInput;
  if (size > kZcAllocationCap) return ZcAllocationVerdict::kBeyondCap;
  return ZcAllocationVerdict::kAllowed;
}

bool ZcCheckAllocation(int64_t size, int64_t available, ZcAllocationKind kind) {
  const ZcAllocationVerdict verdict = ZcJudgeAllocation(size, available);
  if (verdict == ZcAllocationVerdict::kAllowed) {
    g_allowedTotal += size;
    return true;
  }
  ShowMessage(ZcAllocationFailureTitle(kind), RefusalText(verdict, size, available, kind), kMessageAlert, 0);
  return false;
}

bool ZcCheckHeldTogether(int64_t total, ZcAllocationKind kind) {
  const ZcAllocationVerdict verdict = ZcJudgeAllocation(total, kZcUnknownInput);
  if (verdict == ZcAllocationVerdict::kAllowed) return true;
  ShowMessage(ZcAllocationFailureTitle(kind), RefusalText(verdict, total, kZcUnknownInput, kind), kMessageAlert, 0);
  return false;
}

int64_t ZcAllowedAllocationTotal() { return g_allowedTotal; }

const ZcString& ZcAllocationFailureTitle(ZcAllocationKind kind) {
  static const ZcString kMemory("Memory allocation failure");
  static const ZcString kImage("Image allocation failure");
  return kind == ZcAllocationKind::kImage ? kImage : kMemory;
}

int64_t ZcSizeProduct(int64_t a, int64_t b) {
  int64_t product = 0;
  if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &product)) return -1;
  return product;
}

int64_t ZcSizeProduct(int64_t a, int64_t b, int64_t c) {
  const int64_t ab = ZcSizeProduct(a, b);
  return ab < 0 ? -1 : ZcSizeProduct(ab, c);
}
