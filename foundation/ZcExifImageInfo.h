#pragma once
// ExifImageInfo: the image information block that the Exif reader fills from
// a JPEG file and that images and file records carry with them. It is a
// plain part of fixed size (led by a text of kLeadTextSize bytes, then the
// numbers the reader finds) followed by kTextCount texts.
//
// A new block is zero-filled with its texts empty, so nothing undefined can
// be read or copied out of it before the reader fills it.

#include <cstddef>
#include <cstdint>

#include "foundation/ZcString.h"

struct ExifImageInfo {
  static constexpr size_t kPlainSize = 1200;
  static constexpr size_t kLeadTextSize = 1025;
  static constexpr int kTextCount = 16;

  ExifImageInfo() { Reset(); }

  // Zeroes the plain part; the texts keep their values.
  void Reset();

  uint8_t plain[kPlainSize];
  ZcString texts[kTextCount];
};

// Copies the whole block: the plain part, then each text.
void CopyImageInfoBlock(ExifImageInfo& target, const ExifImageInfo& source);
