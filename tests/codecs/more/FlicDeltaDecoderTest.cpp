// The word-delta and line-delta decoders over hand-built bodies: every
// packet kind, the edges of the frame, the overrun report and bodies cut
// short. Each body is decoded alone in a stream of its own bytes, so a read
// past it is caught by the sanitizer.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/more/FlicTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs table-driven bodies through the two delta decoders and checks the return value together
// with every pixel of the frame. A case names a frame size, the body bytes, the expected result
// and the pixels that should differ; RunFlicDeltaCases fills a fresh state with kFlicUnchanged,
// decodes, and compares the frame with the same fill patched by those pixels. No table stores 0xEE
// as a pixel, so a missing or stray write shows up. Overrun reports and streams shorter than their
// chunk have tests of their own, because the table runner insists that nothing is reported.
constexpr uint8_t kFlicUnchanged = 0xEE;

struct FlicDeltaCase {
  const char* name;
  int32_t width;
  int32_t height;
  std::string body;
  int32_t result;
  std::vector<std::pair<int32_t, int32_t>> stores;  // frame index, value
};

// Runs every case on a frame of kFlicUnchanged and compares the whole frame.
void RunFlicDeltaCases(FlicChunkDecoder decoder, const std::vector<FlicDeltaCase>& cases) {
  for (const FlicDeltaCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    FlicDecodeState state = FlicStateOf(c.width, c.height, kFlicUnchanged);
    std::string expected = FrameOf(state);
    // Pixels not listed must keep the fill, so a case has to list each changed pixel. An index
    // must lie below width * height, since operator[] does not check it.
    for (const auto& store : c.stores) expected[static_cast<size_t>(store.first)] = static_cast<char>(store.second);
    EXPECT_EQ(DecodeFlicBody(state, decoder, c.body), c.result);
    EXPECT_EQ(FrameOf(state), expected);
    // A case whose body raises the overrun report fails here even if its pixels are right, so such
    // bodies belong in AnOverrunIsReportedOncePerState.
    EXPECT_TRUE(shell.Shown().empty());
  }
}

// FlicSpan(7, 3, 0x55) yields indices 7, 8 and 9. It knows nothing of the width, so a span that is
// too long runs on into the next line.
std::vector<std::pair<int32_t, int32_t>> FlicSpan(int32_t from, int32_t count, int32_t value) {
  std::vector<std::pair<int32_t, int32_t>> stores;
  for (int32_t k = 0; k < count; ++k) stores.emplace_back(from + k, value);
  return stores;
}

// The count is in words, not pixels: FlicPairs(0, 5, 0x12, 0x34) covers indices 0 to 9, the even
// ones 0x12 and the odd ones 0x34.
std::vector<std::pair<int32_t, int32_t>> FlicPairs(int32_t from, int32_t count, int32_t first, int32_t second) {
  std::vector<std::pair<int32_t, int32_t>> stores;
  for (int32_t k = 0; k < count; ++k) {
    stores.emplace_back(from + 2 * k, first);
    stores.emplace_back(from + 2 * k + 1, second);
  }
  return stores;
}

TEST(FlicWordDeltaTest, PacketsAndOpcodeWordsChangeTheirPixels) {
  // The body opens with a little-endian line count. Each record is then any number of opcode words
  // ended by a packet count, and only that last word uses up a line of the count. The top two bits
  // choose the meaning: 11 skips lines by the negated signed value (0xFFFE skips 2, 0xC000 skips
  // 16384), 10 puts the low byte in the line's last pixel, 00 is the packet count, and 01 fails.
  // In a packet, a column skip in pixels precedes a signed count of words, positive for a literal
  // and negative for a repeat.
  const std::vector<FlicDeltaCase> cases = {
      {"no lines", 4, 3, FlicBytesOf({0x00, 0x00}), 1, {}},
      {"one line of no packets", 4, 3, FlicBytesOf({0x01, 0x00, /* packets */ 0x00, 0x00}), 1, {}},
      {"FF FF skips one line", 4, 3,
       FlicBytesOf({0x01, 0x00, /* skip 1 */ 0xFF, 0xFF, /* 1 packet */ 0x01, 0x00,
                    /* column 0, literal 1 word */ 0x00, 0x01, 0xAA, 0xBB}),
       1, {{4, 0xAA}, {5, 0xBB}}},
      {"00 C0 skips 16384 lines", 1, 16385,
       FlicBytesOf({0x01, 0x00, /* skip 16384 */ 0x00, 0xC0, /* last byte */ 0xAB, 0x80, /* no packets */ 0x00, 0x00}),
       1, {{16384, 0xAB}}},
      {"two skips and a last byte make one record", 4, 5,
       FlicBytesOf({0x01, 0x00, /* skip 1 */ 0xFF, 0xFF, /* skip 2 */ 0xFE, 0xFF, /* last byte */ 0x5A, 0x80,
                    /* no packets */ 0x00, 0x00, /* not read: NLines was 1 */ 0x01, 0x00}),
       1, {{15, 0x5A}}},
      {"last byte AB 80 at width 5, line 2", 5, 3,
       FlicBytesOf({0x01, 0x00, /* skip 2 */ 0xFE, 0xFF, /* last byte, bits 13-8 ignored */ 0xAB, 0xBF,
                    /* no packets */ 0x00, 0x00}),
       1, {{14, 0xAB}}},
      {"repeat 0x80: 128 words", 256, 1,
       FlicBytesOf({0x01, 0x00, 0x01, 0x00, /* column 0, repeat 128 */ 0x00, 0x80, 0x12, 0x34}), 1,
       FlicPairs(0, 128, 0x12, 0x34)},
      {"repeat clipped at the width", 10, 2,
       FlicBytesOf({0x01, 0x00, 0x01, 0x00, /* column 0, repeat 128 */ 0x00, 0x80, 0x12, 0x34}), 1,
       FlicPairs(0, 5, 0x12, 0x34)},
      {"literal of 0 words only moves the column", 8, 1,
       FlicBytesOf({0x01, 0x00, /* 2 packets */ 0x02, 0x00, /* skip 3, literal 0 */ 0x03, 0x00,
                    /* skip 0, literal 1 */ 0x00, 0x01, 0xAA, 0xBB}),
       1, {{3, 0xAA}, {4, 0xBB}}},
      {"a packet ending at the width, then one more", 4, 1,
       FlicBytesOf({0x01, 0x00, 0x02, 0x00, /* literal 2 */ 0x00, 0x02, 1, 2, 3, 4, /* repeat 1 */ 0x00, 0xFF, 9, 9}),
       1, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      {"the words of a literal past the width are read past", 4, 2,
       FlicBytesOf({0x02, 0x00, /* line 0 */ 0x01, 0x00, /* literal 3 */ 0x00, 0x03, 1, 2, 3, 4, 5, 6,
                    /* line 1 */ 0x01, 0x00, 0x00, 0x01, 9, 8}),
       1, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 9}, {5, 8}}},
      {"skips to the height store nothing after them", 4, 3,
       FlicBytesOf({0x02, 0x00, /* skip 3 */ 0xFD, 0xFF, /* last byte */ 0x11, 0x80, 0x01, 0x00, 0x00, 0x01, 7, 7,
                    /* never read */ 0x01, 0x00, 0x00, 0x01, 8, 8}),
       1, {}},
      {"more lines than the frame has", 4, 2,
       FlicBytesOf({0x05, 0x00, 0x01, 0x00, 0x00, 0x01, 1, 2, 0x01, 0x00, 0x00, 0x01, 3, 4}), 1,
       {{0, 1}, {1, 2}, {4, 3}, {5, 4}}},
      {"opcode 0x4000 fails, earlier stores stay", 4, 3,
       FlicBytesOf({0x02, 0x00, 0x01, 0x00, 0x00, 0x01, 0xAA, 0xBB, /* undefined */ 0x00, 0x40}), 0,
       {{0, 0xAA}, {1, 0xBB}}},
      {"opcode 0x7FFF fails", 4, 3, FlicBytesOf({0x01, 0x00, 0xFF, 0x7F}), 0, {}},
  };
  RunFlicDeltaCases(&FlicDecodeState::DecodeFlicWordDelta, cases);
}

// Width 5 is odd, so the third word of the literal starts at column 4, inside the line, and its
// second byte falls outside. That differs from the quiet cases at width 4 and 10, where the
// surplus words start at or past the edge and are dropped.
TEST(FlicWordDeltaTest, AnOverrunIsReportedOncePerState) {
  ZcShellCapture shell;
  FlicDecodeState state = FlicStateOf(5, 5, kFlicUnchanged);
  const std::string body = FlicBytesOf({0x02, 0x00,
                                        /* line 0: literal 3 words from column 0 */ 0x01, 0x00, 0x00, 0x03, 1, 2, 3,
                                        4, 5, 6,
                                        /* line 1: skip 2, literal 1 */ 0x01, 0x00, 0x02, 0x01, 7, 8});
  EXPECT_EQ(DecodeFlicBody(state, &FlicDecodeState::DecodeFlicWordDelta, body), 1);
  // The sixth byte went to column 0 of line 1 before the overrun showed.
  EXPECT_EQ(FrameOf(state).substr(0, 10), FlicBytesOf({1, 2, 3, 4, 5, 6, 0xEE, 7, 8, 0xEE}));
  // ASSERT rather than EXPECT, since indexing the first report would be out of range if none had
  // been shown.
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "FLC overrun");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "In width 6 5 c 6 25");
  EXPECT_EQ(DecodeFlicBody(state, &FlicDecodeState::DecodeFlicWordDelta, body), 1);
  // The second decode overruns in the same way, yet the count stays at 1: the state remembers that
  // it has reported.
  EXPECT_EQ(shell.Shown().size(), 1u);

  // A state of its own reports again; a frame of no lines overruns in height.
  FlicDecodeState empty = FlicStateOf(5, 0);
  // The body announces one line for a frame of height 0, which is reported but still returns 1.
  EXPECT_EQ(DecodeFlicBody(empty, &FlicDecodeState::DecodeFlicWordDelta, FlicBytesOf({0x01, 0x00, 0x00, 0x00})), 1);
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[1].text.Std(), "In height 0");
}

TEST(FlicWordDeltaTest, ABodyEndingBeforeWhatItAnnouncesFails) {
  // A packet whose data is cut stores nothing, not even its complete words: the literal of two
  // words with three bytes left leaves the frame as it was. Records finished earlier keep their
  // pixels, as the last case shows.
  const std::vector<FlicDeltaCase> cases = {
      {"empty body", 4, 3, "", 0, {}},
      {"half a line count", 4, 3, FlicBytesOf({0x01}), 0, {}},
      {"no opcode word", 4, 3, FlicBytesOf({0x01, 0x00}), 0, {}},
      {"half an opcode word", 4, 3, FlicBytesOf({0x01, 0x00, 0xFF}), 0, {}},
      {"no packet", 4, 3, FlicBytesOf({0x01, 0x00, 0x01, 0x00}), 0, {}},
      {"half a packet head", 4, 3, FlicBytesOf({0x01, 0x00, 0x01, 0x00, 0x00}), 0, {}},
      {"a literal cut in its words", 4, 3, FlicBytesOf({0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 1, 2, 3}), 0, {}},
      {"a repeat without its word", 4, 3, FlicBytesOf({0x01, 0x00, 0x01, 0x00, 0x00, 0xFE, 1}), 0, {}},
      {"the second record missing", 4, 3,
       FlicBytesOf({0x02, 0x00, 0x01, 0x00, 0x00, 0x01, 0xAA, 0xBB}), 0, {{0, 0xAA}, {1, 0xBB}}},
  };
  RunFlicDeltaCases(&FlicDecodeState::DecodeFlicWordDelta, cases);
}

// This body opens with a start line and a line count, both 16 bits. Each line then has a one-byte
// packet count, and each packet a column skip and a signed count of pixels, positive for a literal
// and negative for a run, so 0x80 is a run of 128.
TEST(FlicLineDeltaTest, PacketsChangeTheirBandOfLines) {
  std::string literal127 = FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x7F});
  std::vector<std::pair<int32_t, int32_t>> literalStores;
  for (int32_t k = 0; k < 127; ++k) {
    literal127 += static_cast<char>(k + 1);
    literalStores.emplace_back(k, k + 1);
  }
  // 100 lines of one 128-pixel run each: 404 bytes change 12800 pixels.
  std::string runs = FlicBytesOf({0x00, 0x00, 100, 0x00});
  // Each record is one packet, no skip, a run of 128 and the line number as colour. With the four
  // header bytes that makes 4 + 100 * 4 = 404, and a line written to the wrong place shows by its
  // colour.
  for (int32_t line = 0; line < 100; ++line) runs += FlicBytesOf({0x01, 0x00, 0x80, line});
  std::vector<std::pair<int32_t, int32_t>> runStores;
  for (int32_t line = 0; line < 100; ++line) {
    for (const auto& store : FlicSpan(line * 128, 128, line)) runStores.push_back(store);
  }
  ASSERT_EQ(runs.size(), 404u);

  // The line-delta decoder is stricter at the edges than the word-delta one. A band reaching below
  // the frame is refused before any store, and a packet starting at column = width fails even with
  // a literal of 0. A run over the edge fills up to it and then fails: 5 pixels from column 7 of
  // 10 store 7, 8 and 9. A body that stops exactly between lines or packets, however, succeeds.
  const std::vector<FlicDeltaCase> cases = {
      {"no lines at start 0", 10, 4, FlicBytesOf({0x00, 0x00, 0x00, 0x00}), 1, {}},
      {"no lines at start = height", 10, 4, FlicBytesOf({0x04, 0x00, 0x00, 0x00}), 1, {}},
      {"start + lines = height: the bottom line", 10, 4,
       FlicBytesOf({0x03, 0x00, 0x01, 0x00, /* 1 packet */ 0x01, /* run of 1 */ 0x00, 0xFF, 0x77}), 1, {{30, 0x77}}},
      {"start + lines = height + 1", 10, 4, FlicBytesOf({0x03, 0x00, 0x02, 0x00, 0x01, 0x00, 0xFF, 0x77}), 0, {}},
      {"a line of no packets takes one byte", 10, 4,
       FlicBytesOf({0x00, 0x00, 0x02, 0x00, /* line 0 */ 0x00, /* line 1 */ 0x01, 0x00, 0xFF, 0x77}), 1,
       {{10, 0x77}}},
      {"run 0x80 writes 128", 130, 1, FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x80, 0x42}), 1,
       FlicSpan(0, 128, 0x42)},
      {"literal 0x7F writes 127", 130, 1, literal127, 1, literalStores},
      {"literal 0x00 only moves the column", 10, 1,
       FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x02, /* skip 4, literal 0 */ 0x04, 0x00, /* run 1 */ 0x00, 0xFF, 0x33}),
       1, {{4, 0x33}}},
      {"packets follow each other in a line", 10, 1,
       FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x02, /* skip 3, literal 2 */ 0x03, 0x02, 0x0A, 0x0B,
                    /* skip 1, run 4 */ 0x01, 0xFC, 0x0C}),
       1, {{3, 0x0A}, {4, 0x0B}, {6, 0x0C}, {7, 0x0C}, {8, 0x0C}, {9, 0x0C}}},
      {"a packet ending at the edge, then another", 10, 1,
       FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x02, 0x08, 0x02, 0x0A, 0x0B, /* skip 0, literal 0 */ 0x00, 0x00}), 0,
       {{8, 0x0A}, {9, 0x0B}}},
      {"a skip to the edge", 10, 1, FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x0A, 0x00}), 0, {}},
      {"width 0: a packet fails", 0, 2, FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00}), 0, {}},
      {"width 0: lines of no packets", 0, 2, FlicBytesOf({0x00, 0x00, 0x02, 0x00, 0x00, 0x00}), 1, {}},
      {"a run of 5 three columns before the edge", 10, 1, FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x07, 0xFB, 0x55}),
       0, FlicSpan(7, 3, 0x55)},
      {"bytes after the last record are ignored", 10, 2,
       FlicBytesOf({0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF, 0x66, /* extra */ 0x05, 0x05, 0x05}), 1, {{10, 0x66}}},
      {"a body ending at a line boundary", 10, 4, FlicBytesOf({0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0xFF, 0x11}), 1,
       {{0, 0x11}}},
      {"a body ending at a packet boundary", 10, 4,
       FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0xFF, 0x11}), 1, {{0, 0x11}}},
      {"404 bytes change 12800 pixels", 128, 100, runs, 1, runStores},
  };
  RunFlicDeltaCases(&FlicDecodeState::DecodeFlicLineDelta, cases);
}

TEST(FlicLineDeltaTest, ABodyCutInsideWhatItAnnouncesFails) {
  // These bodies end within the header or a packet, unlike the boundary endings above, which
  // return 1. The cut literal holds two of its three bytes and stores neither.
  const std::vector<FlicDeltaCase> cases = {
      {"empty body", 10, 4, "", 0, {}},
      {"start and no line count", 10, 4, FlicBytesOf({0x00, 0x00, 0x01}), 0, {}},
      {"cut after the column skip", 10, 4, FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x02}), 0, {}},
      {"cut before the run's value", 10, 4, FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x02, 0xFE}), 0, {}},
      {"cut inside a literal", 10, 4, FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x02, 0x03, 1, 2}), 0, {}},
  };
  RunFlicDeltaCases(&FlicDecodeState::DecodeFlicLineDelta, cases);
}

TEST(FlicDeltaDecoderTest, AStreamEndingInsideTheBodyLeavesTheFrame) {
  for (const FlicChunkDecoder decoder : {&FlicDecodeState::DecodeFlicWordDelta, &FlicDecodeState::DecodeFlicLineDelta,
                                         &FlicDecodeState::DecodeFlicByteRun}) {
    ZcShellCapture shell;
    FlicDecodeState state = FlicStateOf(4, 3, kFlicUnchanged);
    // As a word delta this body has no lines, and as a line delta it is one complete run, so both
    // would succeed if decoded. The 0 expected below can therefore only come from the missing
    // bytes.
    std::string body = FlicBytesOf({0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF, 0x12});
    ZcMemoryStream stream(&body[0], static_cast<uint32_t>(body.size()), false);
    stream.Open();
    // The chunk says its body is two bytes longer than the stream holds.
    EXPECT_EQ((state.*decoder)(stream, static_cast<int32_t>(6 + body.size() + 2)), 0);
    EXPECT_EQ(FrameOf(state), std::string(12, static_cast<char>(kFlicUnchanged)));
    // A size below the chunk header's reads nothing.
    stream.Seek(0);
    // The chunk size includes its six-byte header, so 5 would leave a body of -1 bytes. The
    // decoder has to refuse it before it touches the stream.
    EXPECT_EQ((state.*decoder)(stream, 5), 0);
    EXPECT_EQ(stream.Tell(), 0u);
  }
}

}  // namespace
