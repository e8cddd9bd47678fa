#pragma once
// The size of picture a file's header claims, told by its bytes, so that a
// codec fuzz target can leave out the inputs whose reading would cost far
// more than it could find. A fuzzed header claims millions of pixels in a
// few bytes, and a reader the size checks let through makes, fills and
// converts every one of them (in tiled storage, under the sanitizers, a
// second and more for a picture of a million pixels); a target that spends
// its time so runs a few inputs a second and finds nothing.
//
// Pictures up to kFuzzMostPixels are read: everything a reader does to a
// picture it does to a small one. Claims past what the program's allocation
// cap admits are read too: the readers refuse them before allocating, and
// the size checks and their arithmetic are what such inputs are for. The
// claims between are left out.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codecs/common/ZcCodecJpeg.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/anim/AnimTcaReader.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSizeGuard.h"

namespace fuzz_bytes {

inline uint32_t Byte(const std::string& bytes, size_t at) {
  return at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : 0;
}
inline uint32_t Le16(const std::string& b, size_t at) { return Byte(b, at) | Byte(b, at + 1) << 8; }
inline uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
inline uint32_t Be16(const std::string& b, size_t at) { return Byte(b, at) << 8 | Byte(b, at + 1); }
inline uint32_t Be32(const std::string& b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

}  // namespace fuzz_bytes

// Pictures of up to this many pixels are read whatever their claim.
constexpr uint64_t kFuzzMostPixels = uint64_t{1} << 16;
// Claims of more pixels than this (at a byte each) the readers refuse
// before allocating anything.
constexpr uint64_t kFuzzRefusedPixels = static_cast<uint64_t>(kZcAllocationCap);

// The corpus format the bytes' signature names ("tiff", "gif", "bmp", ...),
// or empty. A Targa file has no signature: it is what is left whose second
// and third bytes are a Targa colour map and image type.
inline std::string FuzzFormatBySignature(const std::string& bytes) {
  using namespace fuzz_bytes;
  const auto starts = [&bytes](const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
  };
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return "tiff";
  if (starts("GIF8", 4)) return "gif";
  if (starts("BM", 2)) return "bmp";
  if (starts("8BPS", 4)) return "psd";
  if (starts("\x89PNG", 4)) return "png";
  if (starts("\xFF\xD8", 2)) return "jpeg";
  if (starts("SDPX", 4) || starts("XPDS", 4)) return "dpx";
  if (starts("\x80\x2A\x5F\xD7", 4) || starts("\xD7\x5F\x2A\x80", 4)) return "cin";
  if (starts("\x52\xCC", 2)) return "rle";
  if (starts("\x01\xDA", 2)) return "sgi";
  if (starts("\0\0\1\0", 4) || starts("BA", 2)) return "ico";
  if (starts("FORM", 4)) return "iff";
  if (Le16(bytes, 4) == 0xAF11 || Le16(bytes, 4) == 0xAF12) return "flic";
  if (Byte(bytes, 0) == 'P' && Byte(bytes, 1) >= '1' && Byte(bytes, 1) <= '6') return "ppm";
  if (Byte(bytes, 0) == 0x0A && Byte(bytes, 1) <= 5 && Byte(bytes, 2) == 1) return "pcx";
  const uint32_t type = Byte(bytes, 2);
  if (Byte(bytes, 1) <= 1 && (type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) {
    return "tga";
  }
  return std::string();
}

// The format a target's file name gives by its extension, or empty.
inline std::string FuzzFormatOfName(const std::string& name) {
  const std::string extension = name.substr(name.find_last_of('.') + 1);
  if (extension == "tif") return "tiff";
  if (extension == "jpg") return "jpeg";
  if (extension == "flc") return "flic";
  return name.find('.') == std::string::npos ? std::string() : extension;
}

// A TIFF's first directory's width times height, as the readers take them:
// offsets from the header at 0, or 128 bytes in where the bytes start with
// no byte-order mark; each tag's first entry (a later one of the same tag
// is passed over); a value of one BYTE, SHORT or LONG (any other type or
// count the readers refuse, claiming nothing), a BYTE its field's first
// byte and a SHORT its first two.
inline uint64_t FuzzTiffClaimedPixels(const std::string& b) {
  using namespace fuzz_bytes;
  const auto mark = [&b](size_t at) {
    return Byte(b, at) == Byte(b, at + 1) && (Byte(b, at) == 'I' || Byte(b, at) == 'M');
  };
  const size_t base = mark(0) ? 0 : 128;
  const bool little = Byte(b, base) == 'I';
  const auto u16 = [&](size_t at) { return little ? Le16(b, base + at) : Be16(b, base + at); };
  const auto u32 = [&](size_t at) { return little ? Le32(b, base + at) : Be32(b, base + at); };
  const uint64_t directory = u32(4);
  uint64_t side[2] = {0, 0};
  bool seen[2] = {false, false};
  for (uint32_t i = 0; i < u16(directory) && base + directory + 2 + 12 * uint64_t{i} + 12 <= b.size(); ++i) {
    const size_t at = static_cast<size_t>(directory + 2 + 12 * uint64_t{i});
    const uint32_t tag = u16(at);
    if ((tag != 256 && tag != 257) || seen[tag - 256]) continue;
    seen[tag - 256] = true;
    const uint32_t type = u16(at + 2);
    if (u32(at + 4) != 1) continue;
    if (type == 1) side[tag - 256] = Byte(b, base + at + 8);
    if (type == 3) side[tag - 256] = u16(at + 8);
    if (type == 4) side[tag - 256] = u32(at + 8);
  }
  return side[0] * side[1];
}

namespace fuzz_bytes {

// One block of a GIF, [start, end): an extension (its introducer, label,
// sub-blocks and terminator), an image (its descriptor, local colour table,
// LZW minimum code size at `codeSize`, data sub-blocks and terminator), or a
// byte that starts no block, which our reader passes over.
struct GifBlock {
  enum class Kind { kExtension, kImage, kStray };
  Kind kind = Kind::kStray;
  size_t start = 0;
  size_t end = 0;  // at most the bytes' end
  size_t codeSize = 0;
};

// The GIF's blocks from `at` on, walked as our reader walks them, each
// given to visit(block) in order until it answers false: up to the
// trailer, the end of the bytes, or an image descriptor they cut off (no
// block). True when the walk ends at the trailer. From another place than
// the first block, the blocks a reference finds where it reads on out of
// step with ours.
template <typename Visit>
inline bool ForEachGifBlockFrom(const std::string& b, size_t at, Visit visit) {
  const auto skipChain = [&b](size_t p) {
    while (p < b.size() && Byte(b, p) != 0) p += Byte(b, p) + 1u;
    return std::min(p + 1, b.size());
  };
  while (at < b.size()) {
    GifBlock block;
    block.start = at;
    if (Byte(b, at) == 0x3B) return true;
    if (Byte(b, at) == 0x21) {
      block.kind = GifBlock::Kind::kExtension;
      block.end = skipChain(at + 2);
    } else if (Byte(b, at) == 0x2C) {
      if (at + 10 > b.size()) break;
      block.kind = GifBlock::Kind::kImage;
      const uint32_t flags = Byte(b, at + 9);
      block.codeSize = at + 10 + (flags & 0x80 ? 3 * (2u << (flags & 7)) : 0);
      block.end = skipChain(block.codeSize + 1);
    } else {
      block.end = at + 1;
    }
    if (!visit(static_cast<const GifBlock&>(block))) return false;
    at = block.end;
  }
  return false;
}

// Where a GIF's first block lies: behind the global colour table.
inline size_t GifFirstBlockAt(const std::string& b) {
  return 13 + (Byte(b, 10) & 0x80 ? 3 * (2u << (Byte(b, 10) & 7)) : 0);
}

// The GIF's blocks, walked as our reader walks them, each given to
// visit(block) in order: from behind the global colour table up to the
// trailer, the end of the bytes, or an image descriptor they cut off (no
// block). True when the walk ends at the trailer. Every walk of a GIF's
// blocks (the claims here, the fuzz targets' forms and the files they give
// a reference) is this one, so that none sees other blocks than another.
template <typename Visit>
inline bool ForEachGifBlock(const std::string& b, Visit visit) {
  return ForEachGifBlockFrom(b, GifFirstBlockAt(b), [&visit](const GifBlock& block) {
    visit(block);
    return true;
  });
}

}  // namespace fuzz_bytes

// What a GIF claims: its screen grown to hold its images that have pixels
// (an image without pixels grows no screen, the readers' rule), and the
// area of all its images (giflib makes a raster of each).
struct FuzzGifClaim {
  uint64_t screen = 0;
  uint64_t images = 0;
};

inline FuzzGifClaim FuzzGifClaimOf(const std::string& b) {
  using namespace fuzz_bytes;
  uint64_t width = Le16(b, 6);
  uint64_t height = Le16(b, 8);
  FuzzGifClaim claim;
  ForEachGifBlock(b, [&](const GifBlock& block) {
    if (block.kind != GifBlock::Kind::kImage) return;
    const size_t at = block.start;
    const uint64_t w = Le16(b, at + 5);
    const uint64_t h = Le16(b, at + 7);
    if (w > 0 && h > 0) {
      width = std::max(width, Le16(b, at + 1) + w);
      height = std::max(height, Le16(b, at + 3) + h);
    }
    claim.images += w * h;
  });
  claim.screen = width * height;
  return claim;
}

// A PSD's composite and its layers' pictures: each layer record's rectangle,
// or the 100 x 100 placeholder the reader makes for a record without one.
inline uint64_t FuzzPsdClaimedPixels(const std::string& b) {
  using namespace fuzz_bytes;
  uint64_t pixels = uint64_t{Be32(b, 14)} * Be32(b, 18);
  size_t at = 26;
  at += 4 + size_t{Be32(b, at)};  // colour mode data
  at += 4 + size_t{Be32(b, at)};  // image resources
  if (at + 10 > b.size() || Be32(b, at) == 0) return pixels;
  const auto count = static_cast<int16_t>(Be16(b, at + 8));
  at += 10;
  for (int32_t i = 0; i < std::abs(int32_t{count}) && at + 18 <= b.size(); ++i) {
    const auto side = [&b](size_t from, size_t to) {
      return static_cast<int64_t>(static_cast<int32_t>(Be32(b, to))) - static_cast<int32_t>(Be32(b, from));
    };
    const int64_t height = side(at, at + 8);
    const int64_t width = side(at + 4, at + 12);
    pixels += width > 0 && height > 0 ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) : 100 * 100;
    at += 18 + 6 * size_t{Be16(b, at + 16)} + 12;
    at += 4 + size_t{Be32(b, at)};  // the record's extra data
  }
  return pixels;
}

// A JPEG's frame header: its height and width, found as the library finds
// it. The stream starts where the reader finds its signature; between
// segments the library passes over
// any bytes up to a 0xFF, fill bytes of 0xFF and stuffed zeros (a mutated
// segment length lands there, and a frame header past it is still read);
// markers without a length (restarts, TEM) stand alone; a scan, an end or a
// second start before any frame header ends the read.
inline uint64_t FuzzJpegClaimedPixels(const std::string& b) {
  using namespace fuzz_bytes;
  // Read only: the stream does not own or change the bytes.
  ZcMemoryStream stream(const_cast<char*>(b.data()), static_cast<uint32_t>(b.size()), false);
  stream.Open();
  int32_t signature = 0;
  if (!JpegFindSignature(stream, signature)) return 0;
  size_t at = static_cast<size_t>(signature) + 2;
  while (at < b.size()) {
    while (at < b.size() && Byte(b, at) != 0xFF) ++at;
    while (at < b.size() && Byte(b, at) == 0xFF) ++at;
    if (at >= b.size()) break;
    const uint32_t marker = Byte(b, at++);
    if (marker == 0 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) break;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return uint64_t{Be16(b, at + 3)} * Be16(b, at + 5);
    }
    at += Be16(b, at);
  }
  return 0;
}

// An IFF picture's bitmap headers: the largest width x height of them. The
// reader takes a header where its walk of the chunks meets one, always at
// bytes that spell the chunk's name, so every such place is looked at.
inline uint64_t FuzzIffClaimedPixels(const std::string& b) {
  using namespace fuzz_bytes;
  uint64_t most = 0;
  for (size_t at = b.find("BMHD"); at != std::string::npos; at = b.find("BMHD", at + 1)) {
    most = std::max<uint64_t>(most, uint64_t{Be16(b, at + 8)} * Be16(b, at + 10));
  }
  return most;
}

// A PNM header's width and height, its tokens delimited by anything but
// digits, and comments.
inline uint64_t FuzzPnmClaimedPixels(const std::string& b) {
  uint64_t values[2] = {0, 0};
  size_t at = 2;
  const auto digit = [&b](size_t i) { return b[i] >= '0' && b[i] <= '9'; };
  for (int field = 0; field < 2 && at < b.size(); ++field) {
    while (at < b.size() && !digit(at)) {
      if (b[at] == '#') {
        while (at < b.size() && b[at] != '\n' && b[at] != '\r') ++at;
      } else {
        ++at;
      }
    }
    for (; at < b.size() && digit(at); ++at) {
      values[field] = std::min<uint64_t>(values[field] * 10 + static_cast<uint64_t>(b[at] - '0'), 1u << 30);
    }
  }
  return values[0] * values[1];
}

// The FLIC header's size where the bytes hold a FLIC's magic at bytes 4 and
// 5, else 0. The codec choice reads any such bytes as a FLIC where their
// own format's reader refuses them (a DPX or Cineon file's data offset, a
// TIFF's directory offset, a GIF's version), and the FLIC reader makes its
// pictures of millions of pixels from a few bytes (a DPX file whose data
// offset was 0x11AF0000 took seconds as a FLIC of 12886 x 12334). A GIF of
// a version its reader takes never holds the magic there.
inline uint64_t FuzzFlicMagicClaim(const std::string& b) {
  using namespace fuzz_bytes;
  const uint32_t magic = Le16(b, 4);
  return magic == 0xAF11 || magic == 0xAF12 ? uint64_t{Le16(b, 8)} * Le16(b, 10) : 0;
}

// The pixels the header of a file of `format` claims, as far as it says;
// 0 where it does not say. The FLIC magic's claim is not counted here.
inline uint64_t FuzzFormatClaimedPixels(const std::string& format, const std::string& b) {
  using namespace fuzz_bytes;
  const bool little = Byte(b, 0) == 'X' || Byte(b, 0) == 0xD7;
  const auto u32 = [&](size_t at) { return uint64_t{little ? Le32(b, at) : Be32(b, at)}; };
  const auto product = [](uint64_t a, uint64_t c) { return a * c; };
  if (format == "tiff") return FuzzTiffClaimedPixels(b);
  if (format == "gif") {
    const FuzzGifClaim claim = FuzzGifClaimOf(b);
    return std::max(claim.screen, claim.images);
  }
  if (format == "bmp" && Le32(b, 14) == 12) return product(Le16(b, 18), Le16(b, 20));
  if (format == "bmp") return product(Le32(b, 18), static_cast<uint64_t>(std::llabs(static_cast<int32_t>(Le32(b, 22)))));
  if (format == "psd") return FuzzPsdClaimedPixels(b);
  if (format == "tga") return product(Le16(b, 12), Le16(b, 14));
  if (format == "ppm") return FuzzPnmClaimedPixels(b);
  if (format == "pcx") {
    // The window's fields are signed, and a window may be 65536 wide.
    const auto s16 = [&b](size_t at) { return int64_t{static_cast<int16_t>(Le16(b, at))}; };
    const int64_t width = s16(8) - s16(4) + 1;
    const int64_t height = s16(10) - s16(6) + 1;
    return width > 0 && height > 0 ? product(static_cast<uint64_t>(width), static_cast<uint64_t>(height)) : 0;
  }
  if (format == "sgi") return product(Be16(b, 6), Be16(b, 8));
  if (format == "dpx") return product(u32(772), u32(776));
  if (format == "cin") return product(u32(200), u32(204));
  if (format == "rle") return product(Le16(b, 6), Le16(b, 8));
  if (format == "png") return product(Be32(b, 16), Be32(b, 20));
  if (format == "jpeg") return FuzzJpegClaimedPixels(b);
  if (format == "flic") return product(Le16(b, 8), Le16(b, 10));
  if (format == "iff") return FuzzIffClaimedPixels(b);
  // A bitmap array's picture: its width and height at bytes 64 and 66.
  if (format == "ico" && Byte(b, 0) == 'B' && Byte(b, 1) == 'A') return product(Le16(b, 64), Le16(b, 66));
  if (format == "dmf") {
    // The signature's 8 bytes, the byte order (0: big-endian), the header's
    // length and version, then the width and the height.
    const bool dmfLittle = Byte(b, 8) != 0;
    const auto side = [&](size_t at) { return uint64_t{dmfLittle ? Le32(b, at) : Be32(b, at)}; };
    return product(side(11), side(15));
  }
  return 0;
}

// The pixels the bytes claim as a file of `format`, or as the FLIC their
// magic may make them, whichever is more.
inline uint64_t FuzzClaimedPixels(const std::string& format, const std::string& b) {
  return std::max(FuzzFormatClaimedPixels(format, b), FuzzFlicMagicClaim(b));
}

// Whether a codec fuzz target reads the file: each claim (the format's, and
// the FLIC magic's) within kFuzzMostPixels, or one the readers refuse
// before allocating. Of a GIF the readers refuse only a screen past the
// cap: they decode its images one at a time onto the screen, so images that
// add up past the cap on a smaller screen are decoded, each of them, and
// such a file is left out.
inline bool FuzzClaimWorthReading(const std::string& format, const std::string& bytes) {
  const auto worth = [](uint64_t claimed, uint64_t refused) {
    return claimed <= kFuzzMostPixels || refused > kFuzzRefusedPixels;
  };
  const uint64_t flic = FuzzFlicMagicClaim(bytes);
  const uint64_t own = FuzzFormatClaimedPixels(format, bytes);
  return worth(flic, flic) && worth(own, format == "gif" ? FuzzGifClaimOf(bytes).screen : own);
}

// Whether the animation loader's target reads the file: the claim of the
// format the bytes' signature names, as for any codec target, and the claim
// of the frames of a TCA file (the loader's second reader, which takes any
// bytes whose chunks it finds), sized as its reader sizes them
// (tcareadheader): within kFuzzMostPixels, or one the reader refuses before
// allocating (a side below 1 or past kMaxImageSide, or past the cap at its
// bits a pixel). A TCA frame of 65535 x 6000 in a thousand bytes took a
// second a read.
inline bool FuzzAnimationWorthReading(const std::string& format, const std::string& bytes) {
  if (!FuzzClaimWorthReading(format, bytes)) return false;
  TcaHeader tca;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (tcareadheader(data, static_cast<int32_t>(bytes.size()), tca) != TcaHeaderRead::kRead) return true;
  const int64_t width = tca.width;
  const int64_t height = tca.height;
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return true;
  const int64_t frameBytes = PictureBytes(width, height, tca.bpp);
  return static_cast<uint64_t>(width * height) <= kFuzzMostPixels || frameBytes < 0 ||
         frameBytes > kZcAllocationCap;
}
