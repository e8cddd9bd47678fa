// The TIFF strip coders: LZW both ways, PackBits and modified Huffman
// decoding, on hand-made strips, on strips libtiff codes and decodes, and on
// the strips of the test corpus.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/TiffCompressedStrips.h"
#include "codecs/common/TiffLzw.h"
#include "codecs/common/TiffModifiedHuffman.h"
#include "codecs/common/TiffPackBits.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A stream over bytes, the strip starting at `offset` and holding at most
// `byteCount` bytes (all of them by default).
struct StripStream {
  explicit StripStream(const Bytes& content) : bytes(content) {
    stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream->Open();
  }
  TiffStrip Strip(uint32_t offset = 0, uint32_t byteCount = 0xFFFFFFFF) const {
    return TiffStrip{stream.Get(), offset, byteCount};
  }
  Bytes bytes;
  ZcPtr<ZcMemoryStream> stream;
};

Bytes LzwEncode(const Bytes& input) {
  TiffLzwState state;
  Bytes out(TiffLzwEncodedBound(input.size()));
  out.resize(TiffLzwEncode(out.data(), input.data(), input.size(), state));
  return out;
}

struct StripDecoded {
  Bytes bytes;
  bool failed = false;
  bool codesDamaged = false;
};

StripDecoded LzwDecode(const Bytes& coded, size_t room, uint32_t byteCount = 0xFFFFFFFF) {
  StripStream input(coded);
  TiffLzwState state;
  StripDecoded out;
  out.bytes.assign(room, 0);
  const TiffStripResult result = TiffLzwDecode(input.Strip(0, byteCount), out.bytes.data(), room, state);
  out.bytes.resize(result.written);
  out.failed = result.failed;
  out.codesDamaged = result.codesDamaged;
  return out;
}

// --- libtiff as the other side ------------------------------------------------

void QuietLibTiff() {
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
}

// Opens a one-strip 8-bit grey file of `width` × `rows` with `compression`
// for writing.
TIFF* OpenForWriting(const std::string& path, uint32_t width, uint32_t rows, uint16_t compression,
                     uint16_t bits = 8, uint16_t photometric = PHOTOMETRIC_MINISBLACK) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return nullptr;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, rows);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
  return tiff;
}

// libtiff's coding of `data` as one strip: the raw strip it writes.
Bytes LibTiffEncode(const std::string& path, const Bytes& data, uint32_t width, uint32_t rows, uint16_t compression,
                    uint16_t bits = 8, uint16_t photometric = PHOTOMETRIC_MINISBLACK) {
  QuietLibTiff();
  TIFF* out = OpenForWriting(path, width, rows, compression, bits, photometric);
  if (out == nullptr) return {};
  Bytes copy = data;  // libtiff may code in place
  const tmsize_t written = TIFFWriteEncodedStrip(out, 0, copy.data(), static_cast<tmsize_t>(copy.size()));
  TIFFClose(out);
  if (written < 0) return {};
  TIFF* in = TIFFOpen(path.c_str(), "r");
  if (in == nullptr) return {};
  uint64_t* counts = nullptr;
  TIFFGetField(in, TIFFTAG_STRIPBYTECOUNTS, &counts);
  Bytes raw(counts[0]);
  const tmsize_t got = TIFFReadRawStrip(in, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
  TIFFClose(in);
  if (got < 0) return {};
  return raw;
}

// What libtiff decodes from `coded`, stored as the one strip of an 8-bit
// grey file one row of `size` pixels wide; failed when libtiff reports an
// error.
StripDecoded LibTiffDecodeLzw(const std::string& path, const Bytes& coded, size_t size) {
  QuietLibTiff();
  TIFF* out = OpenForWriting(path, static_cast<uint32_t>(size), 1, COMPRESSION_LZW);
  StripDecoded result;
  if (out == nullptr) return StripDecoded{{}, true};
  Bytes copy = coded;
  TIFFWriteRawStrip(out, 0, copy.data(), static_cast<tmsize_t>(copy.size()));
  TIFFClose(out);
  TIFF* in = TIFFOpen(path.c_str(), "r");
  if (in == nullptr) return StripDecoded{{}, true};
  result.bytes.assign(size, 0);
  result.failed = TIFFReadEncodedStrip(in, 0, result.bytes.data(), static_cast<tmsize_t>(size)) !=
                  static_cast<tmsize_t>(size);
  TIFFClose(in);
  return result;
}

Bytes SeededBytes(size_t count, uint32_t seed, int alphabet) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % alphabet);
  return bytes;
}

// --- LZW -------------------------------------------------------------------

TEST(TiffLzwTest, ShortStripsCodeToTheirKnownBytesAndLibTiffAgrees) {
  ZcTempFolder folder;
  struct Case {
    Bytes input;
    Bytes coded;
  } cases[] = {
      // Clear, 97, 98, 99, End, End, nine bits each, then two zero bits.
      {{0x61, 0x62, 0x63}, {0x80, 0x18, 0x4C, 0x46, 0x38, 0x0C, 0x04}},
      {{0x61}, {0x80, 0x18, 0x60, 0x30, 0x10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LzwEncode(c.input), c.coded);
    const StripDecoded ours = LzwDecode(c.coded, c.input.size());
    EXPECT_FALSE(ours.failed);
    EXPECT_EQ(ours.bytes, c.input);
    const StripDecoded theirs = LibTiffDecodeLzw(folder.File("short.tif"), c.coded, c.input.size());
    EXPECT_FALSE(theirs.failed);
    EXPECT_EQ(theirs.bytes, c.input);
  }
}

// The lengths of a strip whose final code leaves the encoder's next free
// code at 511, 1,023 or 2,047: the end code must then be one bit wider than
// the final code, or the decoder misreads it.
std::vector<size_t> LengthsAtWidthChanges(const Bytes& data) {
  std::vector<size_t> lengths;
  for (int32_t target : {511, 1023, 2047}) {
    for (size_t n = 1; n <= data.size(); ++n) {
      TiffLzwState state;
      Bytes out(TiffLzwEncodedBound(n));
      TiffLzwEncode(out.data(), data.data(), n, state);
      if (state.nextFreeCode == target) {
        lengths.push_back(n);
        break;
      }
      if (state.nextFreeCode > target) break;
    }
  }
  return lengths;
}

TEST(TiffLzwTest, RandomStripsGoBothWaysWithLibTiff) {
  ZcTempFolder folder;
  const Bytes noise = SeededBytes(3000, 5, 256);
  std::vector<size_t> lengths = LengthsAtWidthChanges(noise);
  ASSERT_EQ(lengths.size(), 3u);
  for (size_t n : {1, 2, 3, 255, 256, 4093, 4094, 4095, 4096, 9000, 70000}) lengths.push_back(n);
  for (size_t n : lengths) {
    // Full noise, a few symbols (long strings, many Clear codes) and runs.
    for (int alphabet : {256, 3, 1}) {
      const Bytes input = SeededBytes(n, static_cast<uint32_t>(n * 7 + alphabet), alphabet);
      SCOPED_TRACE(testing::Message() << n << " bytes of " << alphabet << " symbols");
      const Bytes ours = LzwEncode(input);
      EXPECT_LE(ours.size(), TiffLzwEncodedBound(n));
      const StripDecoded byLibTiff = LibTiffDecodeLzw(folder.File("ours.tif"), ours, n);
      EXPECT_FALSE(byLibTiff.failed);
      EXPECT_TRUE(byLibTiff.bytes == input);
      const StripDecoded byUs = LzwDecode(ours, n);
      EXPECT_FALSE(byUs.failed);
      EXPECT_TRUE(byUs.bytes == input);
      const Bytes theirs = LibTiffEncode(folder.File("theirs.tif"), input, static_cast<uint32_t>(n), 1, COMPRESSION_LZW);
      ASSERT_FALSE(theirs.empty());
      const StripDecoded fromLibTiff = LzwDecode(theirs, n);
      EXPECT_FALSE(fromLibTiff.failed);
      EXPECT_TRUE(fromLibTiff.bytes == input);
    }
  }
}

TEST(TiffLzwTest, OneStateServesManyStripsAndItsRelease) {
  TiffLzwState state;
  for (uint32_t seed : {1u, 2u, 3u}) {
    const Bytes input = SeededBytes(5000 * seed, seed, 7);
    const Bytes coded = LzwEncode(input);
    StripStream stream(coded);
    Bytes out(input.size());
    const TiffStripResult result = TiffLzwDecode(stream.Strip(), out.data(), out.size(), state);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.written, input.size());
    EXPECT_TRUE(out == input);
  }
  EXPECT_NE(state.table, nullptr);
  EXPECT_EQ(TiffLzwRelease(&state), 0);
  EXPECT_EQ(state.table, nullptr);
  EXPECT_EQ(TiffLzwRelease(nullptr), 0);
}

// 9-bit codes packed from the most significant bit.
Bytes NineBitCodes(const std::vector<int>& codes) {
  Bytes out;
  uint32_t bits = 0;
  int count = 0;
  for (int code : codes) {
    bits = (bits << 9) | static_cast<uint32_t>(code);
    count += 9;
    while (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  if (count > 0) out.push_back(static_cast<uint8_t>(bits << (8 - count)));
  return out;
}

// A code past the entry the table makes next is taken as that entry, and a
// strip without its opening Clear code is decoded from code 0
// (OddAndDamagedStripsDecodeAsFarAsTheyGo), but no encoder writes either:
// the codes are damaged, as libtiff finds them ("using code not yet in
// table"). The entry made next itself is the encoder's own case, and no
// damage, nor are Clear codes in a row.
TEST(TiffLzwTest, CodesNoEncoderWritesMarkTheStripDamaged) {
  EXPECT_TRUE(LzwDecode(NineBitCodes({256, 65, 300, 257}), 10).codesDamaged);
  EXPECT_TRUE(LzwDecode(NineBitCodes({256, 65, 66, 260, 257}), 10).codesDamaged);
  EXPECT_TRUE(LzwDecode(NineBitCodes({97, 258, 257}), 10).codesDamaged);
  EXPECT_TRUE(LzwDecode(NineBitCodes({0, 65, 257}), 10).codesDamaged);
  EXPECT_FALSE(LzwDecode(NineBitCodes({256, 65, 258, 257}), 10).codesDamaged);
  EXPECT_FALSE(LzwDecode(NineBitCodes({256, 65, 66, 258, 259, 257}), 10).codesDamaged);
  EXPECT_FALSE(LzwDecode(NineBitCodes({256, 256, 65, 66, 256, 256, 67, 257}), 10).codesDamaged);
}

TEST(TiffLzwTest, OddAndDamagedStripsDecodeAsFarAsTheyGo) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    size_t room;
    Bytes expected;
    bool failed;
  } cases[] = {
      {"Clear then End", {256, 257}, 10, {}, false},
      {"no opening Clear: code 0 is the previous code", {97, 258, 257}, 10, {97, 0, 97}, false},
      {"a code above the next free code is taken as it", {256, 65, 300, 257}, 10, {65, 65, 65}, false},
      {"Clear codes in a row clear once", {256, 256, 65, 257}, 10, {65}, false},
      {"Clear codes in a row, then End", {256, 256, 257}, 10, {}, false},
      {"Clear codes in a row inside the strip", {256, 65, 256, 256, 66, 258, 257}, 10, {65, 66, 66, 66}, false},
      {"a string code right after Clear", {256, 260, 257}, 10, {}, true},
      {"the room filled exactly, then End", {256, 65, 66, 257}, 2, {65, 66}, false},
      {"the room filled, then another code", {256, 65, 66, 67, 257}, 2, {65, 66}, true},
      {"the room filled, then Clear and a byte", {256, 65, 66, 256, 67, 257}, 2, {65, 66}, true},
      {"a string longer than the room left", {256, 65, 258, 257}, 2, {65}, true},
      // Strings of 1 to 8 bytes (36 in all), then the one of 8 again: a
      // string too long to be held in its entry, where 5 bytes are left.
      {"a long string longer than the room left", {256, 65, 258, 259, 260, 261, 262, 263, 264, 264, 257}, 41,
       Bytes(36, 65), true},
      {"the strip ends without End", {256, 65, 66}, 10, {65, 66}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StripDecoded out = LzwDecode(NineBitCodes(c.codes), c.room);
    EXPECT_EQ(out.bytes, c.expected);
    EXPECT_EQ(out.failed, c.failed);
  }
}

TEST(TiffLzwTest, TheStripEndsAtItsByteCountAndAtTheStreamsEnd) {
  const Bytes input = SeededBytes(20000, 9, 4);
  const Bytes coded = LzwEncode(input);
  // Cut by the byte count: what the first half gives, and not more.
  const StripDecoded half = LzwDecode(coded, input.size(), static_cast<uint32_t>(coded.size() / 2));
  EXPECT_FALSE(half.failed);
  EXPECT_GT(half.bytes.size(), 0u);
  EXPECT_LT(half.bytes.size(), input.size());
  EXPECT_TRUE(std::equal(half.bytes.begin(), half.bytes.end(), input.begin()));
  // Cut by the stream: the same bytes.
  const Bytes cut(coded.begin(), coded.begin() + coded.size() / 2);
  EXPECT_EQ(LzwDecode(cut, input.size()).bytes, half.bytes);
  // A strip that lies beyond the stream.
  StripStream stream(coded);
  TiffLzwState state;
  Bytes out(10);
  const TiffStripResult beyond = TiffLzwDecode(stream.Strip(static_cast<uint32_t>(coded.size() + 1)), out.data(),
                                               out.size(), state);
  EXPECT_TRUE(beyond.failed);
  EXPECT_EQ(beyond.written, 0u);
}

// A strip of 9-bit codes that each give one byte (a Clear code before
// every 200 keeps them 9 bits wide), cut by its byte count or by the end of
// the stream: the bytes of the codes that lie whole before the cut, and no
// more. The cuts fall where the input's blocks of 2,048 bytes end and where
// a block has fewer than 8 bytes left, so that a reading ahead that took a
// byte past the strip's end, or an old byte of the block before, shows. A
// strip cut by the stream's end is held in memory of exactly its size and
// read there in place, one block to its end: in the sanitizer build a read
// of one byte past it (8 bytes taken at once where 7 are left) fails.
TEST(TiffLzwTest, AStripCutAnywhereGivesTheBytesOfItsWholeCodesAlone) {
  std::vector<int> codes;
  Bytes singles;
  for (int k = 0; k < 4000; ++k) {
    if (k % 200 == 0) codes.push_back(256);
    singles.push_back(static_cast<uint8_t>((k * 37 + 11) % 256));
    codes.push_back(singles.back());
  }
  const Bytes coded = NineBitCodes(codes);
  for (size_t cut : {1, 2, 7, 8, 9, 15, 16, 17, 2040, 2041, 2047, 2048, 2049, 2055, 2056, 2148, 4095, 4096, 4100}) {
    SCOPED_TRACE(testing::Message() << "cut after " << cut << " bytes");
    // Of the codes that lie whole before the cut, one in 201 is a Clear.
    const size_t whole = cut * 8 / 9;
    const Bytes expected(singles.begin(), singles.begin() + static_cast<std::ptrdiff_t>(whole - (whole + 200) / 201));
    const StripDecoded byCount = LzwDecode(coded, singles.size(), static_cast<uint32_t>(cut));
    EXPECT_FALSE(byCount.failed);
    EXPECT_TRUE(byCount.bytes == expected) << byCount.bytes.size() << " bytes, not " << expected.size();
    const StripDecoded byStream = LzwDecode(Bytes(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(cut)),
                                            singles.size());
    EXPECT_TRUE(byStream.bytes == expected) << byStream.bytes.size() << " bytes, not " << expected.size();
  }
}

// Decodes `coded`, the LZW strip of `input`, into each of `rooms` bytes of
// room with bytes beyond the room marked: what was written is `input`'s
// start, the 15 bytes after it are zero (within the room) and nothing past
// them changed. Stops at the first room that fails.
void ExpectCopiesStayInTheRoom(const char* what, const Bytes& input, const Bytes& coded,
                               const std::vector<size_t>& rooms) {
  constexpr uint8_t kUntouched = 0xEE;
  constexpr size_t kScratch = 15;
  for (size_t room : rooms) {
    SCOPED_TRACE(testing::Message() << what << ", room " << room);
    StripStream stream(coded);
    TiffLzwState state;
    Bytes out(room + 64, kUntouched);
    const TiffStripResult result = TiffLzwDecode(stream.Strip(), out.data(), room, state);
    ASSERT_EQ(result.failed, room < input.size());
    ASSERT_LE(result.written, std::min(room, input.size()));
    ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(result.written), input.begin()));
    const size_t scratchEnd = std::min(room, result.written + kScratch);
    ASSERT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(result.written),
                    out.begin() + static_cast<std::ptrdiff_t>(scratchEnd)),
              Bytes(scratchEnd - result.written, 0));
    ASSERT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(scratchEnd), out.end()),
              Bytes(out.size() - scratchEnd, kUntouched));
  }
}

// Strings are copied ahead in blocks: the room's end is never passed, and
// the 15 bytes after the bytes written hold nothing a copy carried there,
// whether the strip ends, its last string does not fit or the room is
// shorter than a block. Besides random bytes of few values (strings of a
// few bytes), one byte over and over (each code the entry just made,
// strings up to 34 bytes) and ten bytes in turn (strings up to about 20
// bytes taken from the table), those two cut at every room: a block copied
// where the room left after a string is one byte short of a block would
// pass the room's end.
TEST(TiffLzwTest, CopiesAheadStayInTheRoomAndLeaveNothingPastTheBytesWritten) {
  Bytes random = SeededBytes(5000, 11, 3);
  for (uint8_t& byte : random) byte = static_cast<uint8_t>('a' + byte);  // no zero among them
  const Bytes run(600, 'a');
  Bytes turns(2000);
  for (size_t i = 0; i < turns.size(); ++i) turns[i] = static_cast<uint8_t>('a' + i % 10);
  struct Input {
    const char* what;
    const Bytes& bytes;
    std::vector<size_t> rooms;
  };
  const auto everyRoom = [](const Bytes& bytes) {
    std::vector<size_t> rooms;
    for (size_t room = 1; room <= bytes.size() + 16; ++room) rooms.push_back(room);
    return rooms;
  };
  const Input inputs[] = {
      {"random bytes", random,
       {random.size() + 100, random.size(), random.size() - 1, random.size() / 2, size_t{20}, size_t{3}}},
      {"one byte", run, everyRoom(run)},
      {"ten bytes in turn", turns, everyRoom(turns)},
  };
  for (const Input& in : inputs) {
    const Bytes& input = in.bytes;
    const Bytes coded = LzwEncode(input);
    ExpectCopiesStayInTheRoom(in.what, input, coded, in.rooms);
  }
}

TEST(TiffLzwTest, AFullTableWithoutClearFails) {
  // Every code a new string: the 3,839th addition finds the table full.
  std::vector<int> codes{256};
  for (int k = 0; k < 4000; ++k) codes.push_back(k % 2 == 0 ? 65 : 66);
  codes.push_back(257);
  // Codes are 9 bits only until the table grows; encode at the widths the
  // decoder expects.
  Bytes coded;
  uint64_t bits = 0;
  int count = 0;
  int nextFree = 258;
  bool first = true;
  for (int code : codes) {
    const int size = nextFree + 1;
    const int width = size >= 2048 ? 12 : size >= 1024 ? 11 : size >= 512 ? 10 : 9;
    bits = (bits << width) | static_cast<uint32_t>(code);
    count += width;
    while (count >= 8) {
      count -= 8;
      coded.push_back(static_cast<uint8_t>(bits >> count));
    }
    if (code != 256 && !first && nextFree < 4096) ++nextFree;
    if (code != 256) first = false;
  }
  if (count > 0) coded.push_back(static_cast<uint8_t>(bits << (8 - count)));
  const StripDecoded out = LzwDecode(coded, 100000);
  EXPECT_TRUE(out.failed);
  // The failing code's string is written before its entry is due.
  EXPECT_EQ(out.bytes.size(), 4096u - 258u + 2u);
}

// --- PackBits ---------------------------------------------------------------

Bytes PackBitsRows(const Bytes& coded, int32_t rows, size_t rowBytes, uint32_t byteCount = 0xFFFFFFFF) {
  StripStream input(coded);
  // Room for the rows and a guard byte after them that must stay 0xEE.
  Bytes out(rows * rowBytes + 1, 0xEE);
  TiffPackBitsDecode(input.Strip(0, byteCount), out.data(), rows, rowBytes, rowBytes);
  return out;
}

TEST(TiffPackBitsTest, HeadersRunsAndRowEnds) {
  Bytes many(128, 0x33);
  Bytes literal128{127};
  for (int k = 0; k < 128; ++k) literal128.push_back(static_cast<uint8_t>(k));
  Bytes counting(128);
  for (int k = 0; k < 128; ++k) counting[k] = static_cast<uint8_t>(k);
  struct Case {
    const char* what;
    Bytes coded;
    int32_t rows;
    size_t rowBytes;
    Bytes expected;  // without the guard byte
  } cases[] = {
      {"the known strip", {0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A}, 1, 6, {0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A}},
      {"0 copies one byte", {0x00, 0x42}, 1, 1, {0x42}},
      {"127 copies 128 bytes", literal128, 1, 128, counting},
      {"-1 writes two copies", {0xFF, 0x42}, 1, 2, {0x42, 0x42}},
      {"-127 writes 128 copies", {0x81, 0x33}, 1, 128, many},
      {"-128 takes only itself", {0x80, 0x00, 0x42}, 1, 1, {0x42}},
      {"a run is cut at its row's end; the next row starts anew", {0xFC, 0x11, 0x00, 0x22, 0xFE, 0x33}, 2, 3,
       {0x11, 0x11, 0x11, 0x22, 0x33, 0x33}},
      {"a literal past the row's end is read and dropped", {0x03, 1, 2, 3, 4, 0x81, 0x55}, 2, 2, {1, 2, 0x55, 0x55}},
      {"a run past the last row writes nothing beyond it", {0x81, 0x77}, 1, 3, {0x77, 0x77, 0x77}},
      {"a cut strip leaves the rest", {0x01, 0x42}, 2, 2, {0x42, 0xEE, 0xEE, 0xEE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes expected = c.expected;
    expected.push_back(0xEE);
    EXPECT_EQ(PackBitsRows(c.coded, c.rows, c.rowBytes), expected);
  }
}

// Rows are coded one by one: codes that run on past a row's end are damage
// (libtiff, which decodes a strip as one run of bytes, reads such a strip
// otherwise), and the strip says so; codes that end each row exactly do
// not.
TEST(TiffPackBitsTest, ARunOrLiteralPastItsRowsEndMarksTheStrip) {
  const struct {
    const char* what;
    Bytes coded;
    bool codesDamaged;
  } cases[] = {
      {"rows ended exactly by a run and a literal", {0xFF, 0x11, 0x01, 0x22, 0x33}, false},
      {"a run past the first row's end", {0xFD, 0x11, 0x01, 0x22, 0x22}, true},
      {"a literal past the first row's end", {0x02, 1, 2, 3, 0x01, 0x22, 0x22}, true},
      {"a run past the last row's end", {0xFF, 0x11, 0xFD, 0x22}, true},
      {"no-operation headers between rows", {0xFF, 0x11, 0x80, 0xFF, 0x22}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StripStream input(c.coded);
    Bytes out(4, 0xEE);
    const TiffStripResult result = TiffPackBitsDecode(input.Strip(0, 0xFFFFFFFF), out.data(), 2, 2, 2);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.written, 4u);
    EXPECT_EQ(result.codesDamaged, c.codesDamaged);
  }
}

TEST(TiffPackBitsTest, EndlessAndLongStripsEnd) {
  // Nothing but no-operation headers: the strip's end ends the call.
  EXPECT_EQ(PackBitsRows(Bytes(100000, 0x80), 2, 4), Bytes(9, 0xEE));
  // The byte count ends a strip inside the stream.
  EXPECT_EQ(PackBitsRows({0x00, 0x42, 0x00, 0x43}, 1, 2, 2), (Bytes{0x42, 0xEE, 0xEE}));
  // A strip longer than the input buffer decodes without a seam.
  Bytes coded;
  Bytes expected;
  for (int k = 0; k < 3000; ++k) {
    coded.insert(coded.end(), {0x01, static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8)});
    expected.insert(expected.end(), {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8)});
  }
  expected.push_back(0xEE);
  EXPECT_EQ(PackBitsRows(coded, 3000, 2), expected);
}

// --- Modified Huffman ---------------------------------------------------------

Bytes HuffmanRows(const Bytes& coded, int32_t rows, int32_t width, uint32_t byteCount = 0xFFFFFFFF,
                  TiffStripResult* result = nullptr) {
  StripStream input(coded);
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  Bytes out(rows * rowBytes, 0xEE);
  const TiffStripResult decoded = TiffModifiedHuffmanDecode(input.Strip(0, byteCount), out.data(), rows, rowBytes, width);
  if (result != nullptr) *result = decoded;
  return out;
}

// A row of `width` set bits.
Bytes BlackRow(int32_t width) {
  Bytes row(static_cast<size_t>(width) / 8, 0xFF);
  if (width % 8 != 0) row.push_back(static_cast<uint8_t>(0xFF << (8 - width % 8)));
  return row;
}

TEST(TiffModifiedHuffmanTest, KnownRows) {
  // White runs are 0 bits and black runs 1 bits, whatever the page's
  // PhotometricInterpretation.
  struct Case {
    const char* what;
    Bytes coded;
    int32_t rows;
    int32_t width;
    Bytes expected;
  } cases[] = {
      // Row 1: white 3, black 2, white 11, five bits skipped; row 2: white 0,
      // black 16, six bits skipped.
      {"width 16", {0x8D, 0x00, 0x35, 0x05, 0xC0}, 2, 16, {0x18, 0x00, 0xFF, 0xFF}},
      {"width 8", {0x8E, 0x00, 0x35, 0x14}, 2, 8, {0x18, 0xFF}},
      // White 10 (00111): the bits after the width stay 0.
      {"a white row", {0x38}, 1, 10, {0x00, 0x00}},
      // Make-up 1,728 (010011011) reaches the width; white 0 (00110101)
      // ends the row.
      {"a make-up code at the width waits for its terminating code", {0x4D, 0x9A, 0x80, 0x38}, 2, 1728,
       Bytes(2 * 216, 0)},
      // White 0 (00110101), black 1,792 (00000001000), black 8 (000101): a
      // black run past the width of 1,795 is cut there.
      {"an extended make-up code in a black run, cut at the width", {0x35, 0x01, 0x02, 0x80}, 1, 1795,
       BlackRow(1795)},
      // White 2 (0111), black 2 (11), then a pattern no code begins with:
      // the row ends, the rest white.
      {"no code: the rest of the row is white", {0x7C, 0x00}, 1, 8, {0x30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HuffmanRows(c.coded, c.rows, c.width), c.expected);
  }
}

// A run past the width is cut there (KnownRows), and the strip says its
// codes are damaged, as libtiff's "line length mismatch" does; rows whose
// runs end at the width exactly do not.
TEST(TiffModifiedHuffmanTest, ARunPastTheWidthMarksTheStrip) {
  const struct {
    const char* what;
    Bytes coded;
    int32_t rows;
    int32_t width;
    bool codesDamaged;
  } cases[] = {
      {"runs that end at the width", {0x8D, 0x00, 0x35, 0x05, 0xC0}, 2, 16, false},
      {"a make-up code at the width and its terminating code", {0x4D, 0x9A, 0x80}, 1, 1728, false},
      {"a black run of 1,800 in a row of 1,795", {0x35, 0x01, 0x02, 0x80}, 1, 1795, true},
      // White 10 (00111) in a row of 8.
      {"a white run of 10 in a row of 8", {0x38}, 1, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TiffStripResult result;
    HuffmanRows(c.coded, c.rows, c.width, 0xFFFFFFFF, &result);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.codesDamaged, c.codesDamaged);
  }
}

// Only whole rows count as written: a strip that ends between rows leaves
// the rest alone, and one whose codes stop inside a row ends there, failed
// (its rows are damaged, never taken for whole white rows).
TEST(TiffModifiedHuffmanTest, RowsTheStripDoesNotReachAreLeftAlone) {
  const struct {
    const char* what;
    Bytes coded;
    int32_t rows;
    uint32_t byteCount;
    Bytes expected;
    size_t written;
    bool failed;
  } cases[] = {
      {"one white row of width 8 (10011), then the strip ends", {0x98}, 3, 0xFFFFFFFF, {0x00, 0xEE, 0xEE}, 1, false},
      {"the byte count ends the strip before the second row", {0x98, 0x98}, 2, 1, {0x00, 0xEE}, 1, false},
      {"zero bytes only: no code, the first row cleared", Bytes(100000, 0), 2, 0xFFFFFFFF, {0x00, 0xEE}, 0, true},
      // 1000 (white 3), then the strip ends before the row's 8 pixels.
      {"a row cut after its first run", {0x98, 0x80}, 3, 0xFFFFFFFF, {0x00, 0x00, 0xEE}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TiffStripResult result;
    EXPECT_EQ(HuffmanRows(c.coded, c.rows, 8, c.byteCount, &result), c.expected);
    EXPECT_EQ(result.written, c.written);
    EXPECT_EQ(result.failed, c.failed);
  }
}

// Bilevel rows of runs drawn from lengths around every kind of code.
Bytes RandomRunRows(int32_t width, int32_t rows, uint32_t seed) {
  const int32_t lengths[] = {1, 2, 3, 7, 8, 9, 30, 63, 64, 65, 127, 128, 200, 1727, 1728, 1729, 1791, 1792, 2000, 2560, 2561};
  std::mt19937 random(seed);
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  Bytes out(rows * rowBytes, 0);
  for (int32_t r = 0; r < rows; ++r) {
    bool black = random() % 2 == 0;
    for (int32_t x = 0; x < width;) {
      const int32_t run = std::min(width - x, lengths[random() % std::size(lengths)]);
      for (int32_t k = x; black && k < x + run; ++k) out[r * rowBytes + k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
      x += run;
      black = !black;
    }
  }
  return out;
}

TEST(TiffModifiedHuffmanTest, RowsCodedByLibTiffDecodeToTheirPixels) {
  ZcTempFolder folder;
  for (int32_t width : {1, 8, 13, 64, 1728, 2600, 5000}) {
    for (uint16_t photometric : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", photometric " << photometric);
      const int32_t rows = 24;
      const Bytes pixels = RandomRunRows(width, rows, static_cast<uint32_t>(width + photometric));
      const Bytes coded = LibTiffEncode(folder.File("mh.tif"), pixels, static_cast<uint32_t>(width), rows,
                                        COMPRESSION_CCITTRLE, 1, photometric);
      ASSERT_FALSE(coded.empty());
      EXPECT_TRUE(HuffmanRows(coded, rows, width) == pixels);
    }
  }
}

// --- The corpus ---------------------------------------------------------------

// Undoes horizontal differencing row by row, as libtiff does on reading
// (the files with 16-bit samples are little-endian, as this host).
void UndoPredictor(Bytes& rows, size_t rowBytes, uint32_t width, int32_t samples, int32_t sampleBytes) {
  for (size_t start = 0; start + rowBytes <= rows.size(); start += rowBytes) {
    TiffUndoPredictor(rows.data() + start, static_cast<int32_t>(width), samples, sampleBytes, true);
  }
}

TEST(TiffStripCodersCorpusTest, EveryCompressedStripDecodesAsLibTiffDecodesIt) {
  QuietLibTiff();
  int32_t checked[3] = {0, 0, 0};  // LZW, PackBits, modified Huffman
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (CorpusFormat(entry.file) != "tiff") continue;
    const std::string path = CorpusFolder() + "/" + entry.file;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr && entry.file == "tiff-at128.tif") continue;  // libtiff wants the header at 0
    ASSERT_NE(tiff, nullptr) << entry.file;
    uint16_t compression = 1, predictor = 1, photometric = 0, samples = 1, planar = 1, bitsPerSample = 8;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    uint32_t width = 0, length = 0, rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &length);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const int kind = compression == COMPRESSION_LZW ? 0 : compression == COMPRESSION_PACKBITS ? 1
                     : compression == COMPRESSION_CCITTRLE                                     ? 2
                                                                                               : -1;
    if (kind < 0) {
      TIFFClose(tiff);
      continue;
    }
    const std::string bytes = ZcReadTestFile(path);
    StripStream file(Bytes(bytes.begin(), bytes.end()));
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts);
    const size_t rowBytes = static_cast<size_t>(TIFFScanlineSize(tiff));
    const uint32_t stripsPerPlane = TIFFComputeStrip(tiff, length - 1, 0) + 1;
    TiffLzwState state;
    for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff); ++strip) {
      SCOPED_TRACE(testing::Message() << entry.file << ", strip " << strip);
      const uint32_t first = (strip % stripsPerPlane) * rowsPerStrip;
      const int32_t rows = static_cast<int32_t>(std::min(rowsPerStrip, length - first));
      const size_t size = static_cast<size_t>(rows) * rowBytes;
      Bytes expected(size);
      ASSERT_EQ(TIFFReadEncodedStrip(tiff, strip, expected.data(), static_cast<tmsize_t>(size)),
                static_cast<tmsize_t>(size));
      const TiffStrip where{file.stream.Get(), static_cast<uint32_t>(offsets[strip]),
                            static_cast<uint32_t>(counts[strip]), fillOrder == FILLORDER_LSB2MSB};
      Bytes ours(size, 0xEE);
      TiffStripResult result;
      if (kind == 0) result = TiffLzwDecode(where, ours.data(), size, state);
      if (kind == 1) result = TiffPackBitsDecode(where, ours.data(), rows, rowBytes, rowBytes);
      if (kind == 2) result = TiffModifiedHuffmanDecode(where, ours.data(), rows, rowBytes, static_cast<int32_t>(width));
      EXPECT_FALSE(result.failed);
      EXPECT_EQ(result.written, size);
      if (predictor == 2) UndoPredictor(ours, rowBytes, width, planar == 1 ? samples : 1, bitsPerSample / 8);
      EXPECT_TRUE(ours == expected);
      ++checked[kind];
    }
    TIFFClose(tiff);
  }
  EXPECT_GT(checked[0], 0);
  EXPECT_GT(checked[1], 0);
  EXPECT_GT(checked[2], 1);
}

}  // namespace
