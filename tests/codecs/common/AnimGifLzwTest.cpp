// The GIF LZW decoder on hand-packed code streams: code widths, the clear
// and end codes, the code equal to the next free entry, damage, codes that
// end before the output is filled, a missing end code and output beyond the
// capacity.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codecs/common/anim/AnimGifLzw.h"
#include "codecs/common/anim/AnimLoader.h"
#include "tests/support/TestSupport.h"

namespace {

struct Code {
  int32_t value;
  int32_t width;
};

// Packs codes least significant bit first, each at its own width.
std::vector<uint8_t> Pack(const std::vector<Code>& codes) {
  std::vector<uint8_t> bytes;
  uint32_t bit = 0;
  for (const Code& code : codes) {
    for (int32_t i = 0; i < code.width; ++i, ++bit) {
      if (bit / 8 >= bytes.size()) bytes.push_back(0);
      if ((code.value >> i) & 1) bytes[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
    }
  }
  return bytes;
}

std::vector<Code> At(int32_t width, const std::vector<int32_t>& values) {
  std::vector<Code> codes;
  for (int32_t v : values) codes.push_back({v, width});
  return codes;
}

std::vector<Code> Join(std::vector<Code> a, const std::vector<Code>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 255 literals at 9 bits assign entries 258 to 511; the next code is 10 bits.
std::vector<Code> GrowthTo10Bits() {
  std::vector<Code> codes{{256, 9}};
  for (int32_t i = 0; i < 255; ++i) codes.push_back({i, 9});
  codes.push_back({77, 10});
  codes.push_back({257, 10});
  return codes;
}
std::vector<uint8_t> GrowthOutput() {
  std::vector<uint8_t> out;
  for (int32_t i = 0; i < 255; ++i) out.push_back(static_cast<uint8_t>(i));
  out.push_back(77);
  return out;
}

// Fills the table to 4096 entries with 8-bit literals (widths 9 to 12), sends
// two more 12-bit literals (no entry is added), clears and goes on at 9 bits.
std::vector<Code> FullTableThenClear() {
  std::vector<Code> codes;
  int32_t nextFree = 258;
  int32_t width = 9;
  codes.push_back({1, 9});
  while (nextFree < 4096) {
    if (nextFree > (1 << width) - 1 && width < 12) ++width;
    codes.push_back({2, width});
    ++nextFree;
  }
  codes.push_back({3, 12});
  codes.push_back({4, 12});
  codes.push_back({256, 12});
  codes.push_back({5, 9});
  codes.push_back({6, 9});
  codes.push_back({257, 9});
  return codes;
}
std::vector<uint8_t> FullTableOutput() {
  std::vector<uint8_t> out{1};
  out.insert(out.end(), 4096 - 258, 2);
  for (uint8_t b : {3, 4, 5, 6}) out.push_back(b);
  return out;
}

struct LzwCase {
  std::string name;
  std::vector<Code> codes;
  int32_t w0;
  int32_t capacity;
  int32_t result;  // the bytes decoded, or -1 after an error report
  std::vector<uint8_t> output;
  std::string logged;  // the warnings in the program's message log
  std::string error;   // the last error after a failure
};

const std::string kNoEndCode = "Warning: last code wasn't EOI\r\n";

// Codes that end before the capacity (with the end code or without) decode
// fewer bytes than it: the caller's image is not filled. At width 3 the
// clear code is 4, the end code 5, the first free entry 6.
std::vector<LzwCase> LzwCases() {
  return {
      {"Size8ClearLiteralsEnd", At(9, {256, 65, 66, 258, 257}), 9, 4, 4, {65, 66, 65, 66}, "", ""},
      {"Size8GrowsTo10BitsAfter511", GrowthTo10Bits(), 9, 256, 256, GrowthOutput(), "", ""},
      {"Size2ClearIs4EndIs5", Join(At(3, {4, 1, 2, 6}), At(4, {5})), 3, 4, 4, {1, 2, 1, 2}, "", ""},
      {"CodeEqualToNextFree", At(3, {1, 6, 5}), 3, 3, 3, {1, 1, 1}, "", ""},
      {"CodeAboveNextFree", At(3, {1, 7, 5}), 3, 16, -1, {1}, "", "Bad compressed data"},
      // Codes after the last byte are not read: damage there is passed over,
      // as codes that go on past it are.
      {"CodeAboveNextFreeAfterTheLastByte", At(3, {1, 7, 5}), 3, 1, 1, {1},
       "Warning: too much compressed data (2>1)\r\n", ""},
      // An output of no bytes: every code lies after its last byte, damaged
      // or not (else an image of no pixels whose first code names no entry
      // would be damage that ends the file's read).
      {"NoCodeReadForNoBytes", At(3, {4, 7, 5}), 3, 0, 0, {}, "", ""},
      {"NoCodeReadForNoBytesOfGoodCodes", At(3, {4, 1, 5}), 3, 0, 0, {}, "", ""},
      {"TwelveBitsHeldUntilClear", FullTableThenClear(), 9, static_cast<int32_t>(FullTableOutput().size()),
       static_cast<int32_t>(FullTableOutput().size()), FullTableOutput(), "", ""},
      {"OutputCutAtCapacity", At(3, {1, 2, 6, 5}), 3, 3, 3, {1, 2, 1}, "Warning: too much compressed data (4>3)\r\n",
       ""},
      {"NoEndCodeAfterTheLastByte", At(8, {1, 2, 3}), 8, 3, 3, {1, 2, 3}, kNoEndCode, ""},
      {"NoEndCodeBeforeTheLastByte", At(8, {1, 2, 3}), 8, 16, 3, {1, 2, 3}, kNoEndCode, ""},
      {"EndCodeBeforeTheLastByte", At(3, {4, 1, 2, 5}), 3, 16, 2, {1, 2}, "", ""},
      {"ShorterThanOneCode", At(8, {1}), 9, 16, 0, {}, kNoEndCode, ""},
      {"EndCodeFirst", At(3, {4, 5, 1}), 3, 16, 0, {}, "", ""},
      {"StringCodeFirst", At(3, {4, 6, 5}), 3, 16, -1, {}, "", "Bad compressed data"},
      {"ClearCodesInARow", At(3, {4, 4, 1, 4, 4, 2, 5}), 3, 16, 2, {1, 2}, "", ""},
      {"ClearThenEnd", At(3, {4, 1, 4, 5, 2}), 3, 16, 1, {1}, "", ""},
      // Size 1: clear 2, end 3, first free 4; each code after a literal that
      // follows a clear is 3 bits wide.
      {"Size1LiteralsBetweenClears", Join(Join(At(2, {2, 1}), At(3, {2})), Join(At(2, {0}), At(3, {3}))), 2, 2, 2,
       {1, 0}, "", ""},
      // Minimum code size 9: a literal above 255 is no palette index.
      {"LiteralAbove255First", At(10, {512, 300, 513}), 10, 16, -1, {}, "", "Bad compressed data"},
      {"LiteralAbove255Later", At(10, {512, 7, 300, 513}), 10, 16, -1, {7}, "", "Bad compressed data"},
  };
}

class LzwTable : public testing::TestWithParam<LzwCase> {};

TEST_P(LzwTable, DecodesAsTheCodesSay) {
  const LzwCase& c = GetParam();
  ZcShellCapture shell;
  const std::vector<uint8_t> stream = Pack(c.codes);
  std::vector<uint8_t> out(static_cast<size_t>(c.capacity) + 32, 0xEE);
  testing::internal::CaptureStdout();
  const int32_t result =
      lzwd(stream.data(), static_cast<int32_t>(stream.size()), out.data(), c.capacity, c.w0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing goes to the standard output";
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(c.output.size())), c.output);
  EXPECT_EQ(out[c.output.size()], 0xEE) << "nothing written past the output";
  EXPECT_EQ(shell.Log().Std(), c.logged);
  EXPECT_TRUE(shell.Shown().empty());
  if (!c.error.empty()) {
    ASSERT_NE(AnimLastError(), nullptr);
    EXPECT_STREQ(AnimLastError(), c.error.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, LzwTable, testing::ValuesIn(LzwCases()),
                         [](const testing::TestParamInfo<LzwCase>& info) { return info.param.name; });

TEST(GifDecodeFrame, RefusesMinimumCodeSizesOutsideOneToEleven) {
  for (uint8_t size : {0, 12, 255}) {
    const uint8_t data[] = {size, 1, 0x00, 0};
    uint8_t out[40] = {};
    AnimErrorText("before");
    EXPECT_EQ(gifdecodeframe(data, data + sizeof data, out, 4), -1) << int(size);
    EXPECT_STREQ(AnimLastError(), "Bad compressed data");
  }
}

// Data of no bytes (the empty block right after the minimum code size)
// holds no code: it gives no pixel, which an image of pixels reports as data
// ending before the image does, and an image of none needs (it reads no
// code, so nothing is missing). It was taken as memory that could not be
// had (a fuzzed file of images of no pixels read as partial).
TEST(GifDecodeFrame, AnImageWithoutDataBytesGivesNoPixel) {
  const uint8_t data[] = {2, 0};
  for (const int32_t capacity : {4, 0}) {
    SCOPED_TRACE(capacity);
    ZcShellCapture shell;
    uint8_t out[40] = {};
    AnimErrorText("before");
    EXPECT_EQ(gifdecodeframe(data, data + sizeof data, out, capacity), 0);
    EXPECT_STREQ(AnimLastError(), "before");
    EXPECT_EQ(shell.Log().Std(), capacity > 0 ? "Warning: last code wasn't EOI\r\n" : "");
  }
}

TEST(GifDecodeFrame, JoinsSubBlocksAndStopsAtTheEndOfTheData) {
  // Codes 4, 1, 2, 6, 5 at 3 bits, split over two sub-blocks.
  const std::vector<uint8_t> packed = Pack(At(3, {4, 1, 2, 6, 5}));
  std::vector<uint8_t> data{2, 1, packed[0], static_cast<uint8_t>(packed.size() - 1)};
  data.insert(data.end(), packed.begin() + 1, packed.end());
  data.push_back(0);
  uint8_t out[40] = {};
  ASSERT_EQ(gifdecodeframe(data.data(), data.data() + data.size(), out, 4), 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 2, 1, 2}));

  // The same chain cut inside its second sub-block: only what is there is
  // decoded (codes 4 and 1 of its first byte), and nothing past the end is
  // read (ASan watches the reads).
  ZcShellCapture shell;
  std::vector<uint8_t> cut(data.begin(), data.begin() + 4);
  uint8_t out2[40] = {};
  EXPECT_EQ(gifdecodeframe(cut.data(), cut.data() + cut.size(), out2, 4), 1);
  EXPECT_EQ(out2[0], 1);
  EXPECT_EQ(shell.Log().Std(), "Warning: last code wasn't EOI\r\n");
}

// A greedy LZW encoder of its own: a palette index string's longest known
// prefix at a time, an entry for each code but the last, no clear code (the
// table, once full, codes the rest as it stands). Each code's width is the
// decoder's at that code: the width grows once the entry the decoder makes
// at the code before it passes the width's largest code.
std::vector<Code> Encode(const std::vector<uint8_t>& input, int32_t w0) {
  const int32_t clear = 1 << (w0 - 1);
  std::map<std::pair<int32_t, uint8_t>, int32_t> table;
  int32_t nextEntry = clear + 2;
  std::vector<int32_t> values;
  int32_t current = input[0];
  for (size_t i = 1; i < input.size(); ++i) {
    const auto found = table.find({current, input[i]});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    values.push_back(current);
    if (nextEntry < 4096) table[{current, input[i]}] = nextEntry++;
    current = input[i];
  }
  values.push_back(current);
  std::vector<Code> codes{{clear, w0}};
  int32_t width = w0;
  int32_t decoderNextFree = clear + 1;
  for (size_t k = 0; k < values.size(); ++k) {
    if (decoderNextFree > (1 << width) - 1 && width < 12) ++width;
    codes.push_back({values[k], width});
    decoderNextFree = k == 0 ? clear + 2 : std::min(decoderNextFree + 1, 4096);
  }
  codes.push_back({clear + 1, width});
  return codes;
}

// Strings of every length, short and long, copied from the output already
// written, the table filled and used full: a run of one index (each string
// one longer than the last), noise over four indices, then a chunk of noise
// again and again. The codes come in sub-blocks of every length from 1 to 9
// and of 255: none is read across a sub-block's length byte.
TEST(GifDecodeFrame, DecodesWhatAnEncoderWrote) {
  std::vector<uint8_t> input(20000, 7);
  uint32_t seed = 1;
  const auto noise = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>((seed >> 16) & 3);
  };
  for (int32_t i = 0; i < 16000; ++i) input.push_back(noise());
  std::vector<uint8_t> chunk(61);
  for (uint8_t& b : chunk) b = static_cast<uint8_t>(noise() * 60);
  for (int32_t i = 0; i < 300; ++i) input.insert(input.end(), chunk.begin(), chunk.end());
  const std::vector<Code> codes = Encode(input, 9);
  ASSERT_GT(codes.size(), 4096u + 500u) << "the table fills, and codes go on after it";
  const std::vector<uint8_t> packed = Pack(codes);

  for (const size_t block : {1, 2, 3, 4, 5, 6, 7, 8, 9, 255}) {
    SCOPED_TRACE(block);
    std::vector<uint8_t> data{8};
    for (size_t at = 0; at < packed.size(); at += block) {
      const size_t count = std::min(block, packed.size() - at);
      data.push_back(static_cast<uint8_t>(count));
      data.insert(data.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + count));
    }
    data.push_back(0);
    std::vector<uint8_t> out(input.size() + 8, 0xEE);
    ASSERT_EQ(gifdecodeframe(data.data(), data.data() + data.size(), out.data(), static_cast<int32_t>(input.size())),
              static_cast<int32_t>(input.size()));
    EXPECT_TRUE(std::equal(input.begin(), input.end(), out.begin()));
    EXPECT_EQ(out[input.size()], 0xEE);
  }
}

}  // namespace
