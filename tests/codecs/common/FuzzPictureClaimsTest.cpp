// The codec fuzz targets' sizing of a header's claim (fuzz/codecs/common/
// FuzzPictureClaims.h): it runs first on every input, the empty one and
// those of a few bytes included, so it must answer for any bytes of any
// format; and what it leaves out is only the claims between the small
// pictures and those the readers refuse before allocating.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/codecs/common/FuzzPictureClaims.h"

namespace {

const char* const kFormats[] = {"tiff", "gif", "bmp", "psd", "tga", "ppm", "pcx", "sgi", "dpx",
                                "cin",  "rle", "png", "jpeg", "flic", "dmf", "ico", "iff", ""};

TEST(FuzzPictureClaims, InputsOfAFewBytesAreJudgedInEveryFormat) {
  // Zeros claim nothing, so they are read; the starts of files of each
  // signature, cut at every length up to 12 bytes, must be judged at all.
  const std::string starts[] = {std::string("GIF89a\x20\x00\x20\x00\x00\x00", 12),
                                std::string("II*\0\x08\0\0\0", 8), "BM", "8BPS", "P6 1 1", std::string(12, '\xFF')};
  for (const char* format : kFormats) {
    for (size_t length = 0; length <= 12; ++length) {
      SCOPED_TRACE(std::string(format) + " of " + std::to_string(length) + " bytes");
      EXPECT_TRUE(FuzzClaimWorthReading(format, std::string(length, '\0')));
      for (const std::string& start : starts) {
        if (length <= start.size()) {
          EXPECT_NO_THROW(FuzzClaimWorthReading(format, start.substr(0, length)));
        }
      }
    }
  }
}

// A GIF's header of the given screen, without a colour table.
std::string GifScreen(uint32_t width, uint32_t height) {
  std::string b = "GIF89a";
  for (uint32_t v : {width, height}) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  }
  return b + std::string(3, '\0');
}

// A depth map's header: signature, byte order, length and version, sides.
std::string DmfHeader(bool little, uint32_t width, uint32_t height) {
  std::string b = std::string("DMFLPLRD") + static_cast<char>(little ? 1 : 0) + "\x13\x01";
  for (uint32_t v : {width, height}) {
    for (int32_t k = 0; k < 4; ++k) b += static_cast<char>(v >> (little ? 8 * k : 24 - 8 * k) & 0xFF);
  }
  return b;
}

// A JPEG's start and JFIF segment, then `between`, then a baseline frame
// header of the given size.
std::string JpegHead(const std::string& between, uint32_t width, uint32_t height) {
  std::string b("\xFF\xD8\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
  b += between + std::string("\xFF\xC0\x00\x0B\x08", 5);
  for (uint32_t v : {height, width}) {
    b += static_cast<char>(v >> 8);
    b += static_cast<char>(v & 0xFF);
  }
  return b + std::string("\x01\x01\x11\x00", 4);
}

// A bitmap array's header of the given width and height (bytes 64 and 66).
std::string BitmapArrayHead(uint32_t width, uint32_t height) {
  std::string b = "BA" + std::string(70, '\0');
  b[64] = static_cast<char>(width & 0xFF);
  b[65] = static_cast<char>(width >> 8);
  b[66] = static_cast<char>(height & 0xFF);
  b[67] = static_cast<char>(height >> 8);
  return b;
}

// An IFF form of the given type holding a bitmap header of the given size.
std::string IffHead(const std::string& type, uint32_t width, uint32_t height) {
  std::string b = std::string("FORM\0\0\0\x20", 8) + type + std::string("BMHD\0\0\0\x14", 8);
  for (uint32_t v : {width, height}) {
    b += static_cast<char>(v >> 8);
    b += static_cast<char>(v & 0xFF);
  }
  return b + std::string(16, '\0');
}

// A TIFF header and first directory of the given entries (tag, type, count,
// the four bytes of the value field), after `prefix` bytes of zeros.
struct TiffClaimEntry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;  // little-endian in the field: a BYTE's value is its first byte
};

std::string TiffHead(bool little, const std::vector<TiffClaimEntry>& entries, size_t prefix = 0) {
  std::string b(prefix, '\0');
  const auto put = [&b, little](uint32_t v, int32_t bytes) {
    for (int32_t k = 0; k < bytes; ++k) b += static_cast<char>(v >> (little ? 8 * k : 8 * (bytes - 1 - k)) & 0xFF);
  };
  b += little ? "II" : "MM";
  put(42, 2);
  put(8, 4);
  put(static_cast<uint32_t>(entries.size()), 2);
  for (const TiffClaimEntry& e : entries) {
    put(e.tag, 2);
    put(e.type, 2);
    put(e.count, 4);
    // A SHORT's value is in the field's first two bytes, a BYTE's in its
    // first byte, in file order.
    if (e.count == 1 && e.type == 3) {
      put(e.value, 2);
      put(0, 2);
    } else if (e.count == 1 && e.type == 1) {
      for (int32_t k = 0; k < 4; ++k) b += static_cast<char>(e.value >> (8 * k) & 0xFF);
    } else {
      put(e.value, 4);
    }
  }
  put(0, 4);
  return b;
}

// The TIFF readers take a tag's first entry (a later one of the same tag is
// passed over), a BYTE's first byte, a SHORT's first two bytes, a LONG
// whole, and offsets from a header 128 bytes in where the file starts with
// none: the claim is theirs, so that a file whose first ImageWidth claims
// hundreds of millions of pixels (3 to 12 s a read) is left out whatever a
// later one says.
TEST(FuzzPictureClaims, ATiffClaimIsTheFirstDirectorysAsTheReadersTakeIt) {
  const struct {
    const char* name;
    std::string bytes;
    uint64_t claimed;
    bool read;
  } cases[] = {
      {"ImageWidth given twice, the first large",
       TiffHead(true, {{256, 4, 1, 30000}, {256, 3, 1, 1}, {257, 4, 1, 10000}}), 30000u * 10000u, false},
      {"ImageWidth given twice, the first small",
       TiffHead(false, {{256, 3, 1, 100}, {256, 4, 1, 30000}, {257, 3, 1, 100}}), 100u * 100u, true},
      {"ImageLength given twice", TiffHead(true, {{256, 3, 1, 300}, {257, 3, 1, 300}, {257, 3, 1, 1}}), 300u * 300u,
       false},
      {"ImageWidth of one BYTE", TiffHead(true, {{256, 1, 1, 0x000001C8}, {257, 3, 1, 200}}), 200u * 200u, true},
      {"ImageWidth of one SHORT, big-endian", TiffHead(false, {{256, 3, 1, 300}, {257, 4, 1, 300}}), 300u * 300u,
       false},
      {"a header 128 bytes in", TiffHead(true, {{256, 3, 1, 300}, {257, 3, 1, 300}}, 128), 300u * 300u, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FuzzClaimedPixels("tiff", c.bytes), c.claimed) << c.name;
    EXPECT_EQ(FuzzClaimWorthReading("tiff", c.bytes), c.read) << c.name;
  }
}

// A TCA file's "ACEF" and "PALE" chunks of the given sides and depth (bits
// a pixel 1 << depth), all else zeros.
std::string TcaHead(int32_t width, int32_t height, uint32_t depth) {
  const auto word = [](int64_t v) {
    std::string w;
    for (int32_t k = 0; k < 4; ++k) w += static_cast<char>(static_cast<uint64_t>(v) >> (8 * k) & 0xFF);
    return w;
  };
  std::string acef = std::string(20, '\0') + word(width) + word(height) + std::string(13, '\0');
  std::string pale = std::string(12, '\0') + word(depth) + std::string(1036, '\0');
  return "ACEF" + word(8 + static_cast<int64_t>(acef.size())) + acef + "PALE" +
         word(8 + static_cast<int64_t>(pale.size())) + pale;
}

// The animation loader reads any bytes whose chunks its TCA reader finds:
// its target counts the frames that reader makes, beside the claim of the
// format the signature names.
TEST(FuzzPictureClaims, TheAnimationTargetCountsATcaFileFrames) {
  const struct {
    const char* name;
    std::string bytes;
    bool read;
  } cases[] = {
      {"a small frame", TcaHead(256, 256, 3), true},
      {"a frame of 65535 x 6000 at 1 bit", TcaHead(65535, 6000, 0), false},
      {"a frame of 65535 x 6000 at 8 bits", TcaHead(65535, 6000, 3), false},
      {"a frame the reader refuses past the cap", TcaHead(65535, 6000, 5), true},
      {"a frame of a negative side", TcaHead(-65535, 6000, 0), true},
      {"a GIF screen between", GifScreen(300, 300), false},
  };
  for (const auto& c : cases) {
    const std::string format = c.bytes.compare(0, 3, "GIF") == 0 ? "gif" : FuzzFormatBySignature(c.bytes);
    EXPECT_EQ(FuzzAnimationWorthReading(format, c.bytes), c.read) << c.name;
  }
}

TEST(FuzzPictureClaims, OnlyClaimsBetweenSmallAndRefusedAreLeftOut) {
  const struct {
    const char* name;
    const char* format;
    std::string bytes;
    bool read;
  } cases[] = {
      {"a small screen", "gif", GifScreen(256, 256), true},
      {"a screen past the small ones", "gif", GifScreen(300, 300), false},
      {"a screen the readers refuse", "gif", GifScreen(65535, 65535), true},
      {"a small PNM", "ppm", "P6 16 16 255\n", true},
      {"a PNM between", "ppm", "P6 1000 1000 255\n", false},
      {"a PNM the readers refuse", "ppm", "P6 100000 100000 255\n", true},
      {"a small depth map", "dmf", DmfHeader(true, 300, 200), true},
      {"a depth map between", "dmf", DmfHeader(true, 300, 300), false},
      {"a big-endian depth map between", "dmf", DmfHeader(false, 300, 300), false},
      {"a depth map the readers refuse", "dmf", DmfHeader(false, 30000, 30000), true},
      {"a small JPEG", "jpeg", JpegHead("", 256, 256), true},
      {"a JPEG between", "jpeg", JpegHead("", 300, 300), false},
      // Past a segment cut short, bytes up to a 0xFF, fill bytes and a
      // stuffed zero, the library still finds the frame header.
      {"a JPEG frame behind stray bytes", "jpeg", JpegHead("\x01\x07\xFF\xFF\x00\x22\xFF\xFF", 300, 300), false},
      {"a JPEG frame at the signature's second offset", "jpeg", std::string(128, '\0') + JpegHead("", 300, 300),
       false},
      {"a JPEG scan before its frame", "jpeg", JpegHead("\xFF\xDA\x00\x02", 300, 300), true},
      {"a small bitmap array", "ico", BitmapArrayHead(256, 256), true},
      {"a bitmap array between", "ico", BitmapArrayHead(1114, 512), false},
      {"a small IFF picture", "iff", IffHead("ILBM", 256, 256), true},
      {"an IFF picture between", "iff", IffHead("ILBM", 300, 300), false},
      {"a TRIM picture between", "iff", IffHead("TRIM", 63764, 16), false},
  };
  for (const auto& c : cases) EXPECT_EQ(FuzzClaimWorthReading(c.format, c.bytes), c.read) << c.name;
}

// Bytes of the given start (four bytes), then a FLIC's magic (0xAF11) at
// bytes 4 and 5, two bytes of zeros, the FLIC header's width and height,
// and zeros up to `length`.
std::string WithFlicMagic(const std::string& start, uint32_t width, uint32_t height, size_t length = 16) {
  std::string b = start + "\x11\xAF" + std::string(2, '\0');
  for (uint32_t v : {width, height}) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  }
  return b + std::string(length > b.size() ? length - b.size() : 0, '\0');
}

TEST(FuzzPictureClaims, AFlicMagicAtByteFourClaimsTheFlicSizeInEveryFormat) {
  // The codec choice reads any bytes with the magic there as a FLIC where
  // their own reader refuses them, so the FLIC header's size is claimed
  // beside the format's own.
  const std::string tiff("MM\0*", 4);
  std::string dpxOwnClaim = WithFlicMagic("SDPX", 1, 1, 780);
  dpxOwnClaim[774] = dpxOwnClaim[778] = '\x03';  // 1000 x 1000, big-endian
  dpxOwnClaim[775] = dpxOwnClaim[779] = '\xE8';
  const struct {
    const char* name;
    const char* format;
    std::string bytes;
    uint64_t claimed;
    bool read;
  } cases[] = {
      {"a DPX data offset", "dpx", WithFlicMagic("SDPX", 12886, 12334), 12886u * 12334u, false},
      {"a Cineon data offset", "cin", WithFlicMagic("\x80\x2A\x5F\xD7", 12886, 12334), 12886u * 12334u, false},
      {"a TIFF directory offset", "tiff", WithFlicMagic(tiff, 12886, 12334), 12886u * 12334u, false},
      {"a GIF's version bytes", "gif", WithFlicMagic("GIF8", 12886, 12334), 12886u * 12334u, false},
      {"no signature", "", WithFlicMagic(std::string(4, '\0'), 12886, 12334), 12886u * 12334u, false},
      {"a FLIC size the readers refuse", "tiff", WithFlicMagic(tiff, 65535, 65535), 65535u * 65535u, true},
      {"a small FLIC size beside the format's claim", "dpx", dpxOwnClaim, 1000 * 1000, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FuzzClaimedPixels(c.format, c.bytes), c.claimed) << c.name;
    EXPECT_EQ(FuzzClaimWorthReading(c.format, c.bytes), c.read) << c.name;
  }
}

}  // namespace
