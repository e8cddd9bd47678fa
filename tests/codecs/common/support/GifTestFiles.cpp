/*
 * Turns a plain description of a GIF into bytes through giflib's encoder, and reads image
 * rectangles back through its decoder; giflib moves the bytes through callbacks that find their
 * vector or string in UserData. Codes giflib would not write are packed by hand as image data,
 * which can then be spliced into a finished file by walking its blocks. A refused step is reported
 * as a test failure and the function still returns what it has, so a caller goes on running after
 * it.
 */
#include "tests/codecs/common/support/GifTestFiles.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// giflib takes any answer other than `count` as a failed write; the vector takes the whole piece,
// so the full count goes back.
int WriteToVector(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

// Owns a giflib colour map for the length of a scope. giflib copies the maps it is handed with a
// screen or image description, so this one can go as soon as the scope ends. An empty colour list
// leaves the map null, which giflib reads as no table.
struct MapObject {
  ColorMapObject* map = nullptr;
  explicit MapObject(const std::vector<GifTestColour>& colours) {
    if (colours.empty()) return;
    // GifMakeMapObject refuses a size that is not a power of two: 5 colours make a table of 8, and
    // a single colour one of 2.
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> entries(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size(); ++i) entries[i] = GifColorType{colours[i][0], colours[i][1], colours[i][2]};
    map = GifMakeMapObject(size, entries.data());
  }
  ~MapObject() { GifFreeMapObject(map); }
};

struct ReadPosition {
  const std::string* bytes = nullptr;
  size_t at = 0;
};

int ReadFromString(GifFileType* gif, GifByteType* data, int count) {
  auto* from = static_cast<ReadPosition*>(gif->UserData);
  // Near the end this gives fewer bytes than asked for, and then 0, which giflib sees as the end
  // of the data; `at` cannot pass the size, so the subtraction does not wrap.
  const size_t n = std::min(static_cast<size_t>(count), from->bytes->size() - from->at);
  std::memcpy(data, from->bytes->data() + from->at, n);
  from->at += n;
  return static_cast<int>(n);
}

}  // namespace

std::vector<GifTestColour> DistinctColours(int32_t n, int32_t first) {
  std::vector<GifTestColour> colours;
  for (int32_t i = first; i < first + n; ++i) {
    // The casts keep the low eight bits: 40 gives (40, 215, 24), as 280 - 256 is 24. The first
    // component repeats after 256 colours.
    colours.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
  }
  return colours;
}

std::vector<uint8_t> MakeGifFile(const GifTestFile& file) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, &WriteToVector, &error);
  if (gif == nullptr) {
    ADD_FAILURE() << "EGifOpen: " << error;
    return out;
  }
  // Has to come before the screen description, which writes the signature; extensions belong to
  // version 89a.
  EGifSetGifVersion(gif, true);
  MapObject global(file.globalTable);
  bool ok = EGifPutScreenDesc(gif, file.width, file.height, 8, 0, global.map) == GIF_OK;
  if (ok && file.loop) {
    // The sub-block's id 1, then the loop count in two little-endian bytes, where 0 means to
    // repeat for ever.
    static const GifByteType kLoop[] = {1, 0, 0};
    ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
  }
  for (const GifTestFrame& frame : file.frames) {
    if (!ok) break;
    if (frame.control) {
      // Disposal sits above the transparency flag in bit 0: disposal 2 with a transparent index
      // gives 0x09. The delay is split low byte first, so 300 becomes 0x2C 0x01.
      GifByteType control[4] = {
          static_cast<GifByteType>((frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0)),
          static_cast<GifByteType>(frame.delay & 0xFF), static_cast<GifByteType>(frame.delay >> 8),
          static_cast<GifByteType>(frame.transparent >= 0 ? frame.transparent : 0)};
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    MapObject local(frame.localTable);
    // giflib drops its copy of the previous frame's local table without
    // freeing it when the next frame has none.
    if (local.map == nullptr && gif->Image.ColorMap != nullptr) {
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
    ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local.map) ==
                   GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(frame.width));
    for (int32_t y = 0; ok && y < frame.height; ++y) {
      // Rows go out in the order `indices` holds them, interlaced or not; giflib does no
      // reordering. The copy is there because EGifPutLine wants a line it may change.
      std::memcpy(line.data(), frame.indices.data() + static_cast<size_t>(y) * frame.width, line.size());
      ok = EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
    }
  }
  if (!ok) ADD_FAILURE() << "giflib refused a step: " << gif->Error;
  // Closing also writes the trailer byte 0x3B and frees `gif`, so its Error has to be read before
  // this.
  if (EGifCloseFile(gif, &error) != GIF_OK) ADD_FAILURE() << "EGifCloseFile: " << error;
  // giflib gives no way to leave the trailer out, so it is taken off afterwards.
  if (!file.trailer && !out.empty() && out.back() == 0x3B) out.pop_back();
  return out;
}

std::vector<GifTestRect> GifImageRectangles(const std::string& bytes) {
  std::vector<GifTestRect> rects;
  ReadPosition from{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&from, &ReadFromString, &error);
  if (gif == nullptr) {
    ADD_FAILURE() << "DGifOpen: " << error;
    return rects;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "DGifSlurp: " << gif->Error;
  } else {
    for (int i = 0; i < gif->ImageCount; ++i) {
      const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
      rects.push_back({d.Left, d.Top, d.Width, d.Height});
    }
  }
  DGifCloseFile(gif, &error);
  return rects;
}

std::vector<uint8_t> GifLiteralImageData(const std::vector<uint8_t>& indices, int32_t minimumCodeSize, bool endCode,
                                         bool clearCodes) {
  const int32_t clear = 1 << minimumCodeSize;
  // A decoder widens its codes once the literals after a clear code pass
  // clear - 2 (at a minimum code size of 1, after the first).
  const int32_t perClear = std::max(1, clear - 2);
  std::vector<uint8_t> codes;
  uint32_t bits = 0;
  int32_t width = minimumCodeSize + 1;
  int32_t next = clear + 2;  // the entry a decoder makes next
  // Packs a code lowest bit first and follows the decoder's code width. `next` also counts the
  // first literal after a clear code, for which a decoder makes no entry, hence > and not >=. At a
  // minimum code size of 2, `next` starts at 6; the third literal brings it to 9, past 8, so the
  // fourth goes out in 4 bits.
  const auto put = [&](int32_t code) {
    for (int32_t i = 0; i < width; ++i, ++bits) {
      if (bits % 8 == 0) codes.push_back(0);
      if ((code >> i) & 1) codes.back() = static_cast<uint8_t>(codes.back() | (1 << (bits % 8)));
    }
    if (code == clear) {
      width = minimumCodeSize + 1;
      next = clear + 2;
    } else if (++next > (1 << width) && width < 12) {
      ++width;
    }
  };
  put(clear);
  int32_t sinceClear = 0;
  for (const uint8_t index : indices) {
    if (clearCodes && sinceClear == perClear) {
      put(clear);
      sinceClear = 0;
    }
    put(index);
    ++sinceClear;
  }
  if (endCode) put(clear + 1);
  std::vector<uint8_t> data{static_cast<uint8_t>(minimumCodeSize)};
  // 600 bytes of codes become blocks of 255, 255 and 90, each behind its length byte; the 0 after
  // the loop ends the chain.
  for (size_t at = 0; at < codes.size(); at += 255) {
    const size_t length = std::min<size_t>(255, codes.size() - at);
    data.push_back(static_cast<uint8_t>(length));
    data.insert(data.end(), codes.begin() + static_cast<long>(at), codes.begin() + static_cast<long>(at + length));
  }
  data.push_back(0);
  return data;
}

std::vector<uint8_t> WithGifImageData(const std::vector<uint8_t>& bytes, int32_t image,
                                      const std::vector<uint8_t>& data) {
  // Past the end of a chain of sub-blocks starting at `at`.
  const auto skipBlocks = [&](size_t at) {
    while (at < bytes.size() && bytes[at] != 0) at += bytes[at] + 1u;
    return at + 1;
  };
  // Bit 7 says that a table follows and the low three bits give its size: 0x82 means 8 colours, 24
  // bytes.
  const auto tableBytes = [](uint8_t flags) { return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0u; };
  if (bytes.size() < 13) {
    ADD_FAILURE() << "no GIF header";
    return bytes;
  }
  // The signature takes 6 bytes and the screen description 7, with its flags at offset 10.
  size_t at = 13 + tableBytes(bytes[10]);
  for (int32_t seen = 0; at < bytes.size() && bytes[at] != 0x3B;) {
    if (bytes[at] == 0x21) {
      // Steps over the introducer and the label; what follows in an extension is a chain of
      // sub-blocks.
      at = skipBlocks(at + 2);
      continue;
    }
    if (bytes[at] != 0x2C || at + 10 > bytes.size()) break;
    // An image description is 10 bytes with its separator, the flags last. `start` is then the
    // minimum code size byte, which is no sub-block, so the chain is walked from the byte after
    // it.
    const size_t start = at + 10 + tableBytes(bytes[at + 9]);
    const size_t end = skipBlocks(start + 1);
    // A chain cut off by the end of the file puts `end` past the size, and such an image is not
    // replaced.
    if (seen++ == image && end <= bytes.size()) {
      std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<long>(start));
      out.insert(out.end(), data.begin(), data.end());
      out.insert(out.end(), bytes.begin() + static_cast<long>(end), bytes.end());
      return out;
    }
    at = end;
  }
  ADD_FAILURE() << "no image " << image << " in the file";
  return bytes;
}
