// The date reader over any text, whole and from an offset given by the
// first input byte.

#include <cstddef>
#include <cstdint>

#include "foundation/ZcDateAndTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const ZcString text(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const int32_t length = static_cast<int32_t>(text.Size());
  ZcDateAndTime whole;
  whole.ParseText(text, 0, length);
  ZcDateAndTime part;
  part.ParseText(text, data[0] % (length + 1), length);
  return 0;
}
