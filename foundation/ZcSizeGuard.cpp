#include "foundation/ZcSizeGuard.h"

#include <string>

#include "foundation/ZcShellServices.h"

namespace {

// A number as a message shows it: digits grouped by commas when there are
// more than five (a side of 12000 stays as the user typed it). Integers
// only, so no locale can change the text.
std::string CountText(int64_t value) {
  const std::string digits = std::to_string(value);
  if (value < 100000) return digits;
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Bytes in megabytes (or gigabytes from 10,000 MB on), rounded up, so that
// a request past the cap never reads as the cap itself.
std::string MegabytesText(int64_t bytes) {
  constexpr int64_t kMegabyte = 1000000;
  constexpr int64_t kGigabyte = 1000000000;
  constexpr int64_t kLargestInMegabytes = 10000;
  const int64_t megabytes = bytes / kMegabyte + (bytes % kMegabyte != 0 ? 1 : 0);
  if (megabytes < kLargestInMegabytes) return CountText(megabytes) + " MB";
  return CountText(bytes / kGigabyte + (bytes % kGigabyte != 0 ? 1 : 0)) + " GB";
}

// The detail of a picture past the cap, under the title "The picture is too
// large to show:": the two read as one sentence where a status line joins
// them. It fits across the alerts panel's line, which does not wrap, beside
// the scroll bar a message of two lines gets there. `width` or `height` 0:
// a picture whose size the caller does not know.
ZcString PictureTooLargeText(int64_t width, int64_t height, int64_t bytes) {
  const std::string limit = ", limit " + MegabytesText(kZcAllocationCap) + ".";
  if (width <= 0 || height <= 0) return ZcString(MegabytesText(bytes) + " needed" + limit);
  return ZcString(CountText(width) + " \u00d7 " + CountText(height) + " pixels: " + MegabytesText(bytes) + limit);
}

// The detail line under the alert title: what was asked for and why it was
// refused. Integers only, so no locale can change the text.
ZcString RefusalText(ZcAllocationVerdict verdict, int64_t size, int64_t available) {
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
      return ZcString("The data asks for " + asked + " bytes; the limit is " + std::to_string(kZcAllocationCap) +
                      ".");
    case ZcAllocationVerdict::kAllowed:
      break;
  }
  return ZcString();
}

// Shows a refusal: a picture past the cap as a limit of the picture,
// anything else under the title of its kind with the detail line.
void ShowRefusal(ZcAllocationVerdict verdict, int64_t size, int64_t available, ZcAllocationKind kind, int64_t width,
                 int64_t height) {
  if (verdict == ZcAllocationVerdict::kBeyondCap && kind == ZcAllocationKind::kImage) {
    static const ZcString kTitle("The picture is too large to show:");
    ShowMessage(kTitle, PictureTooLargeText(width, height, size), kMessageAlert, 0);
    return;
  }
  ShowMessage(ZcAllocationFailureTitle(kind), RefusalText(verdict, size, available), kMessageAlert, 0);
}

int64_t g_allowedTotal = 0;

// The check of every request: counted when allowed, shown when refused.
bool CheckRequest(int64_t size, int64_t available, ZcAllocationKind kind, int64_t width, int64_t height) {
  const ZcAllocationVerdict verdict = ZcJudgeAllocation(size, available);
  if (verdict == ZcAllocationVerdict::kAllowed) {
    g_allowedTotal += size;
    return true;
  }
  ShowRefusal(verdict, size, available, kind, width, height);
  return false;
}

}  // namespace

ZcAllocationVerdict ZcJudgeAllocation(int64_t size, int64_t available) {
  if (size == 0) return ZcAllocationVerdict::kZero;
  if (size < 0) return ZcAllocationVerdict::kNegative;
  if (size > available) return ZcAllocationVerdict::kBeyondInput;
  if (size > kZcAllocationCap) return ZcAllocationVerdict::kBeyondCap;
  return ZcAllocationVerdict::kAllowed;
}

bool ZcCheckAllocation(int64_t size, int64_t available, ZcAllocationKind kind) {
  return CheckRequest(size, available, kind, 0, 0);
}

bool ZcCheckPictureAllocation(int64_t width, int64_t height, int64_t bytes) {
  return CheckRequest(bytes, kZcUnknownInput, ZcAllocationKind::kImage, width, height);
}

bool ZcCheckHeldTogether(int64_t total, ZcAllocationKind kind) {
  const ZcAllocationVerdict verdict = ZcJudgeAllocation(total, kZcUnknownInput);
  if (verdict == ZcAllocationVerdict::kAllowed) return true;
  ShowRefusal(verdict, total, kZcUnknownInput, kind, 0, 0);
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

int64_t ZcSizeSum(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (a < 0 || b < 0 || __builtin_add_overflow(a, b, &sum)) return -1;
  return sum;
}
