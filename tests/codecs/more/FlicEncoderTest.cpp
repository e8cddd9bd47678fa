// The byte-run and word-delta encoders: exact bodies for the cases that fix
// the packing, and random frames of many widths that the decoders turn back
// into the input.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codecs/more/flic/FlicEncoders.h"
#include "tests/codecs/more/FlicTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Pins the bytes that EncodeFlicByteRun and EncodeFlicDelta produce, then checks both against the
// decoders with pseudo-random frames. The exact tests turn a packed body into a string through
// FlicBodyOf, which gives an empty string for null data, and compare it with bytes written by
// hand. The round trip keeps one decoding state per size: the byte run first sets the frame to the
// previous picture, and the delta then turns it into the current one, so the order of the two
// matters.
std::string FlicBodyOf(const FlicPackedBody& body) {
  return body.data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(body.data), body.size);
}

std::string FlicRepeated(const std::string& part, int32_t times) {
  std::string all;
  for (int32_t k = 0; k < times; ++k) all += part;
  return all;
}

// Values count up modulo 256, so neighbours differ at any length and the encoder finds no run to
// pack.
std::string FlicDistinct(int32_t count, int32_t first = 1) {
  std::string bytes;
  for (int32_t k = 0; k < count; ++k) bytes += static_cast<char>((first + k) % 256);
  return bytes;
}

TEST(FlicByteRunEncoderTest, LinesPackAsRunsAndLiterals) {
  const char v = 0x33;
  // Each line starts with a packet count, and here a positive size is a run and a negative one a
  // literal, the reverse of the delta packets. Runs stop at 127 and literals at 126: 200 equal
  // pixels become 127 + 73 (0x7F, 0x49), and 127 distinct ones 126 + 1 (0x82, 0xFF). The packet
  // count keeps only its low eight bits, so 600 packets are written as 88 and a reader has to go
  // by the line's width.
  const struct {
    const char* name;
    int32_t width;
    int32_t height;
    std::string pixels;
    std::string body;
  } cases[] = {
      {"width 1", 1, 3, "\x07\x08\x09", FlicBytesOf({1, 0xFF, 7, 1, 0xFF, 8, 1, 0xFF, 9})},
      {"a a", 2, 1, "aa", FlicBytesOf({1, 2, 'a'})},
      {"a b", 2, 1, "ab", FlicBytesOf({1, 0xFE, 'a', 'b'})},
      {"127 equal", 127, 1, std::string(127, v), FlicBytesOf({1, 0x7F, v})},
      {"128 equal", 128, 1, std::string(128, v), FlicBytesOf({2, 0x7F, v, 0xFF, v})},
      {"200 equal", 200, 1, std::string(200, v), FlicBytesOf({2, 0x7F, v, 0x49, v})},
      {"256 equal", 256, 1, std::string(256, v), FlicBytesOf({3, 0x7F, v, 0x7F, v, 0x02, v})},
      {"126 distinct", 126, 1, FlicDistinct(126), FlicBytesOf({1, 0x82}) + FlicDistinct(126)},
      {"127 distinct", 127, 1, FlicDistinct(127),
       FlicBytesOf({2, 0x82}) + FlicDistinct(126) + FlicBytesOf({0xFF, 127})},
      {"a b b c", 4, 1, "abbc", FlicBytesOf({3, 0xFF, 'a', 2, 'b', 0xFF, 'c'})},
      {"900 of a a b", 900, 1, FlicRepeated("aab", 300),
       FlicBytesOf({600 % 256}) + FlicRepeated(FlicBytesOf({2, 'a', 0xFF, 'b'}), 300)},
      {"the example", 9, 1, FlicBytesOf({5, 5, 5, 5, 5, 1, 2, 3, 4}),
       FlicBytesOf({0x02, 0x05, 0x05, 0xFC, 0x01, 0x02, 0x03, 0x04})},
      {"height 0", 4, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FlicPackedBody body =
        EncodeFlicByteRun(reinterpret_cast<const uint8_t*>(c.pixels.data()), c.width, c.height);
    EXPECT_EQ(FlicBodyOf(body), c.body);
    // FlicBodyOf ignores the size when data is null, so the size needs its own check; height 0
    // must give 0.
    EXPECT_EQ(body.size, static_cast<int32_t>(c.body.size()));
  }
}

TEST(FlicDeltaEncoderTest, RowsPackAsWords) {
  // Rows of 4 x 3 frames, all 0 before.
  const std::string zero12(12, '\0');
  // Rows of 8 words (16 pixels) against zeros; unchanged words are 0 0.
  const auto row = [](std::initializer_list<int> words) {
    // Both bytes of a word get the same value, so row({1, 0, 2}) is six pixels: 1 1 0 0 2 2.
    std::string pixels;
    for (const int w : words) pixels += std::string(2, static_cast<char>(w));
    return pixels;
  };
  const std::string zeroRow(16, '\0');
  // Unchanged rows above a change become skip words, and those below it are left out of the line
  // count. Within a row, a single unchanged word between two changed ones joins the literal, as
  // its two bytes cost no more than a new packet head. Two unchanged words are split: the first is
  // taken in and the second skipped, so words 0 and 3 give a literal of 2, then a skip of 2 pixels
  // and a literal of 1.
  const struct {
    const char* name;
    int32_t width;
    int32_t height;
    std::string previous;
    std::string current;
    std::string body;
  } cases[] = {
      {"no change", 4, 3, "abcdefghijkl", "abcdefghijkl", FlicBytesOf({1, 0, 1, 0, 1, 0, 0, 1, 'a', 'b'})},
      {"no change in one pixel", 1, 1, "a", "a", FlicBytesOf({1, 0, 1, 0, 1, 0, 0, 1, 'a', 0})},
      {"the bottom row", 4, 3, zero12, zero12.substr(0, 8) + "\x01\x02\x03\x04",
       FlicBytesOf({1, 0, 0xFE, 0xFF, 1, 0, 0x00, 0x02, 1, 2, 3, 4})},
      {"the middle row", 4, 3, zero12, zero12.substr(0, 4) + "\x01\x02\x03\x04" + zero12.substr(0, 4),
       FlicBytesOf({1, 0, 0xFF, 0xFF, 1, 0, 0x00, 0x02, 1, 2, 3, 4})},
      {"the top row", 4, 3, zero12, "\x01\x02\x03\x04" + zero12.substr(0, 8),
       FlicBytesOf({1, 0, 1, 0, 0x00, 0x02, 1, 2, 3, 4})},
      {"words 0 and 3, word 1 taken in", 8, 1, zeroRow.substr(0, 8), row({1, 0, 0, 3}),
       FlicBytesOf({1, 0, 2, 0, 0, 2, 1, 1, 0, 0, 2, 1, 3, 3})},
      {"word 1 equal to word 0 starts a repeat", 8, 1, row({0, 2, 0, 0}), row({2, 2, 0, 3}),
       FlicBytesOf({1, 0, 2, 0, 0, 0xFE, 2, 2, 2, 1, 3, 3})},
      {"words 0 and 2: one literal of three", 6, 1, zeroRow.substr(0, 6), row({1, 0, 2}),
       FlicBytesOf({1, 0, 1, 0, 0, 3, 1, 1, 0, 0, 2, 2})},
      {"five equal words after one unchanged", 12, 1, zeroRow.substr(0, 12), row({0, 5, 5, 5, 5, 5}),
       FlicBytesOf({1, 0, 1, 0, 2, 0xFB, 5, 5})},
      {"a b b c", 8, 1, zeroRow.substr(0, 8), row({1, 2, 2, 3}),
       FlicBytesOf({1, 0, 3, 0, 0, 1, 1, 1, 0, 0xFE, 2, 2, 0, 1, 3, 3})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FlicPackedBody body =
        EncodeFlicDelta(reinterpret_cast<const uint8_t*>(c.previous.data()),
                        reinterpret_cast<const uint8_t*>(c.current.data()), c.width, c.height);
    EXPECT_EQ(FlicBodyOf(body), c.body);
  }
}

// One row of `unchanged` zero words then `changed` words made by `word(k)`.
std::string FlicDeltaRowBody(int32_t unchanged, int32_t changed, int (*word)(int32_t)) {
  const int32_t width = 2 * (unchanged + changed);
  std::string previous(static_cast<size_t>(width), '\0');
  std::string current = previous;
  // word(k) must not return 0, or the word would equal the zeros of the previous row and count as
  // unchanged.
  for (int32_t k = 0; k < changed; ++k) {
    current.replace(2 * (unchanged + k), 2, std::string(2, static_cast<char>(word(k))));
  }
  const FlicPackedBody body = EncodeFlicDelta(reinterpret_cast<const uint8_t*>(previous.data()),
                                              reinterpret_cast<const uint8_t*>(current.data()), width, 1);
  // With a single row there are no skip words, so the packets start right after these two 16-bit
  // values.
  return FlicBodyOf(body).substr(4);  // past NLines and the packet count
}

// Stays within 1 to 200, so no word matches the zero background, and neighbours differ even at the
// wrap from 200 to 1.
int FlicDistinctWord(int32_t k) { return k % 200 + 1; }
int FlicSameWord(int32_t /*k*/) { return 9; }

TEST(FlicDeltaEncoderTest, LongStretchesAreCut) {
  // Unchanged words before one changed word: the column skip.
  EXPECT_EQ(FlicDeltaRowBody(127, 1, &FlicSameWord), FlicBytesOf({254, 1, 9, 9}));
  // The skip is a byte counting pixels and whole words need an even number, so 254 is the most one
  // packet can skip. 128 words are 256 pixels: 254 with an empty literal, then 2 with the real
  // one.
  EXPECT_EQ(FlicDeltaRowBody(128, 1, &FlicSameWord), FlicBytesOf({254, 0, 2, 1, 9, 9}));
  EXPECT_EQ(FlicDeltaRowBody(255, 1, &FlicSameWord), FlicBytesOf({254, 0, 254, 0, 2, 1, 9, 9}));
  // Changed words, no two neighbours equal.
  std::string words127;
  // Holds 128 words, one more than the name says: the first 254 bytes fill the longest literal,
  // and the last two spill into a second packet.
  for (int32_t k = 0; k < 128; ++k) words127 += std::string(2, static_cast<char>(FlicDistinctWord(k)));
  EXPECT_EQ(FlicDeltaRowBody(0, 127, &FlicDistinctWord), FlicBytesOf({0, 127}) + words127.substr(0, 254));
  EXPECT_EQ(FlicDeltaRowBody(0, 128, &FlicDistinctWord),
            FlicBytesOf({0, 127}) + words127.substr(0, 254) + FlicBytesOf({0, 1}) + words127.substr(254));
  // Runs of one word.
  EXPECT_EQ(FlicDeltaRowBody(0, 128, &FlicSameWord), FlicBytesOf({0, 0x81, 9, 9, 0, 0xFF, 9, 9}));
  // Repeats are cut at 127 words (0x81), although the decoder also takes 0x80 for 128. 129 words
  // are therefore 127 + 2, and a leftover single word is still written as a repeat (0xFF).
  EXPECT_EQ(FlicDeltaRowBody(0, 129, &FlicSameWord), FlicBytesOf({0, 0x81, 9, 9, 0, 0xFE, 9, 9}));
  // The packet counts of those rows.
  std::string previous(258, '\0');
  std::string current(258, '\x09');
  const FlicPackedBody body = EncodeFlicDelta(reinterpret_cast<const uint8_t*>(previous.data()),
                                              reinterpret_cast<const uint8_t*>(current.data()), 258, 1);
  // FlicDeltaRowBody cuts the packet count away, so it is checked here: 258 pixels are 129 words,
  // which take two packets.
  EXPECT_EQ(FlicBodyOf(body).substr(0, 4), FlicBytesOf({1, 0, 2, 0}));
}

TEST(FlicDeltaEncoderTest, AGapOfMoreThan16384RowsTakesSeveralSkipWords) {
  std::string previous(2 * 20000, '\0');
  std::string current = previous;
  // First pixel of the last row, leaving 19999 unchanged rows above it. One skip word reaches
  // 16384 at most (0xC000), and the remaining 3615 is -3615 as a 16-bit value, 0xF1E1.
  current[2 * 19999] = 5;
  const FlicPackedBody body = EncodeFlicDelta(reinterpret_cast<const uint8_t*>(previous.data()),
                                              reinterpret_cast<const uint8_t*>(current.data()), 2, 20000);
  // 16384 rows, then 3615; one row of one literal word.
  EXPECT_EQ(FlicBodyOf(body), FlicBytesOf({1, 0, 0x00, 0xC0, 0xE1, 0xF1, 1, 0, 0, 1, 5, 0}));
}

TEST(FlicEncoderRoundTripTest, TheDecodersGiveBackTheFrames) {
  // The fixed seed makes the generator give the same frames on every run, so a failure can be
  // repeated.
  std::mt19937 random(145);
  ZcShellCapture shell;
  // The small widths cover odd and even line ends; the larger ones lie around the packet limits of
  // 126 and 127 and around 256.
  for (const int32_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 126, 127, 128, 129, 255, 256, 257}) {
    for (const int32_t height : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
      // Few colours, so that runs and repeats come up; changes in runs.
      std::string previous(pixels, '\0');
      std::string current(pixels, '\0');
      for (size_t k = 0; k < pixels; ++k) {
        previous[k] = static_cast<char>(random() % 3);
        current[k] = random() % 4 == 0 ? static_cast<char>(random() % 3) : previous[k];
      }
      // The value 7 does not occur in the previous frame, so these stretches are certain changes.
      // The bound keeps k + 5 inside the frame; beyond it, replace would lengthen the string.
      for (size_t k = 0; k + 5 < pixels; k += 40) current.replace(k, 5, std::string(5, '\7'));

      FlicDecodeState state = FlicStateOf(width, height, 0xEE);
      const FlicPackedBody runs = EncodeFlicByteRun(reinterpret_cast<const uint8_t*>(previous.data()), width, height);
      ASSERT_LE(runs.size, runs.capacity);
      EXPECT_EQ(DecodeFlicBody(state, &FlicDecodeState::DecodeFlicByteRun, FlicBodyOf(runs)), 1);
      // The delta only describes changes against the previous frame, so the test stops here if the
      // state does not hold exactly that.
      ASSERT_EQ(FrameOf(state), previous);

      const FlicPackedBody delta = EncodeFlicDelta(reinterpret_cast<const uint8_t*>(previous.data()),
                                                   reinterpret_cast<const uint8_t*>(current.data()), width, height);
      // The packed size must fit the capacity the encoder gave its buffer, for odd widths and
      // split packets too.
      ASSERT_LE(delta.size, delta.capacity);
      EXPECT_EQ(DecodeFlicBody(state, &FlicDecodeState::DecodeFlicWordDelta, FlicBodyOf(delta)), 1);
      EXPECT_EQ(FrameOf(state), current);
      // And back, which may change nothing at all.
      const FlicPackedBody back = EncodeFlicDelta(reinterpret_cast<const uint8_t*>(current.data()),
                                                  reinterpret_cast<const uint8_t*>(current.data()), width, height);
      // Both inputs of this delta are the current frame, so decoding it must leave the state's
      // frame as it is.
      EXPECT_EQ(DecodeFlicBody(state, &FlicDecodeState::DecodeFlicWordDelta, FlicBodyOf(back)), 1);
      EXPECT_EQ(FrameOf(state), current);
    }
  }
  // One capture spans all sizes. A word straddling the right edge of an odd width can still give
  // matching pixels, and the report is what reveals it.
  EXPECT_TRUE(shell.Shown().empty()) << "an overrun";
}

}  // namespace
