#include "foundation/ZcExifImageInfo.h"

#include <cstring>

void ExifImageInfo::Reset() { std::memset(plain, 0, sizeof(plain)); }

void CopyImageInfoBlock(ExifImageInfo& target, const ExifImageInfo& source) {
  if (&target == &source) return;
  std::memcpy(target.plain, source.plain, sizeof(target.plain));
  for (int i = 0; i < ExifImageInfo::kTextCount; ++i) target.texts[i] = source.texts[i];
}
