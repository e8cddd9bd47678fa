// The Exif reader over any bytes taken as a JPEG file: its marker sections,
// the Exif header, the directory walk, the tag values and, on every other
// run, the listing. Every read must end cleanly with the places it records
// inside the Exif bytes it holds.
//
// The reader tells each problem of damaged Exif data on the standard error
// stream, a line each (ExifWarning), and nearly every input is damaged: a run
// of two minutes wrote 36 million such lines, and their writing took a fifth
// of the target's time. The target points the C library's stream at
// /dev/null; libFuzzer took its own copy of it at its start, and the
// sanitizers write their reports to the descriptor, so both still speak.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "codecs/common/ExifJpegReader.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::FILE* nowhere = std::fopen("/dev/null", "w")) stderr = nowhere;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  for (const bool listing : {false, true}) {
    // The stream only reads the bytes; it neither owns nor changes them.
    ZcPtr<ZcMemoryStream> stream =
        ZcMake<ZcMemoryStream>(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), false);
    ExifImageInfo info;
    (void)ReadExifFromJpegStream(*stream, kExifReadMetadata, info, listing);
    const size_t held = info.ExifData ? info.ExifData->size() : 0;
    if (info.DateValueLocation != 0 && info.DateValueLocation >= held) std::abort();
    if (info.ThumbnailData != 0 && uint64_t{info.ThumbnailData} + info.ThumbnailLength > held) std::abort();
  }
  return 0;
}
