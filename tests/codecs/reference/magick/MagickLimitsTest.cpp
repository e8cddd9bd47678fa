// MagickCore makes no picture past what the check compares: its pixels
// are bounded as the other references' are (kReferenceMostPixels), so that
// a fuzzed file's claims cost no more of it than of them; and its reads of
// damaged files keep no memory.

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the bytes its allocator hands out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "tests/codecs/reference/support/ReferenceCheck.h"
#include "tests/support/TestSupport.h"

namespace {

// A GIF of 327 bytes that ours reads whole (one image of 23 x 17), whose
// data MagickCore ends at the sub-block of the last pixel's code, reading
// the bytes after it as blocks: there it finds an image of 32 million
// pixels, for whose pixels it asked 257 MB at once before it called the
// file corrupt. Held to the check's bound, it gives no picture and judges
// nothing.
TEST(MagickLimits, NoPicturePastWhatTheCheckComparesIsMade) {
  const std::string bytes = ZcReadTestFile(ZcTestSourceDir() + "/codecs/reference/kept/gif/"
                                           "blocks-magickcore-reads-out-of-step-claiming-32-million-pixels.gif");
  ASSERT_EQ(bytes.size(), 327u);
  const DecodedPicture magick = ReadWithMagick(bytes, "GIF", MagickFrame::kLastComposited);
  EXPECT_STREQ(OutcomeName(magick.outcome), "refused") << magick.reason;
  EXPECT_FALSE(magick.damaged) << magick.reason;
  EXPECT_NE(magick.reason.find("memory allocation failed"), std::string::npos) << magick.reason;
}

// The bytes the process's heap holds now.
int64_t HeldBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

// MagickCore's ReadImage keeps a copy of its ImageInfo (16,800 bytes) for
// a read whose coder stops at damaged data, about one fuzzed input in
// seven: the fuzz target's leak check then scanned the heap after each,
// and libFuzzer gave up its leak checks after a thousand. The check
// releases the copy: a cut PCX of one pixel read 40 times (16,850 bytes
// kept a read before) holds no more than read once.
TEST(MagickLimits, AReadOfDamagedDataKeepsNoMemory) {
  const std::string whole = ZcReadTestFile(ZcTestSourceDir() + "/codecs/more/corpus/pcx-im-palette-1x1.pcx");
  const std::string cut = whole.substr(0, whole.size() * 6 / 10);
  ASSERT_TRUE(ReadWithMagick(cut, "PCX").damaged);
  const int64_t before = HeldBytes();
  for (int32_t n = 0; n < 40; ++n) ReadWithMagick(cut, "PCX");
  EXPECT_LT(HeldBytes() - before, 16800) << "held after 40 reads of a cut PCX";
}

}  // namespace
