// The main header, the frame search, the chunk dispatch and the palette, raw,
// byte-run and clear decoders, over hand-built files.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/more/FlicTestFiles.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// A memory stream over its own copy of some bytes.
class FlicBytesStream {
 public:
  // The stream is handed a pointer into the member copy, not into the argument, which is gone once
  // the constructor returns. An empty string becomes a null pointer with size 0.
  explicit FlicBytesStream(std::string bytes) : m_Bytes(std::move(bytes)) {
    m_Stream = ZcMake<ZcMemoryStream>(m_Bytes.empty() ? nullptr : &m_Bytes[0], static_cast<uint32_t>(m_Bytes.size()),
                                      false);
    m_Stream->Open();
  }
  ZcMemoryStream& operator*() { return *m_Stream; }
  ZcMemoryStream* operator->() { return m_Stream.Get(); }

 private:
  // Declared before m_Stream, so it is built first and destroyed last; the stream must never
  // outlive the bytes it points to.
  std::string m_Bytes;
  ZcPtr<ZcMemoryStream> m_Stream;
};

TEST(FlicHeaderTest, TheDelayAndTheFieldsOfBothKinds) {
  struct DelayCase {
    uint16_t magic;
    uint16_t flags;
    uint32_t jiffies;
    uint32_t expected;
  };
  // The delay changes only when the FLC magic and flags 3 come together: 105 is then kept as 10.
  // The same flags under the FLI magic, or flags 0 under the FLC magic, leave 105. The last row
  // needs more than 16 bits, so a delay read as one word would fail it.
  for (const DelayCase& c : {DelayCase{kFlcMagic, 3, 105, 10}, DelayCase{kFlcMagic, 0, 105, 105},
                             DelayCase{kFliMagic, 3, 105, 105}, DelayCase{kFlcMagic, 0, 0x12345678, 0x12345678}}) {
    SCOPED_TRACE(testing::Message() << c.magic << " flags " << c.flags);
    FlicHeaderSpec spec;
    spec.magic = c.magic;
    spec.flags = c.flags;
    spec.jiffies = c.jiffies;
    FlicBytesStream stream(FlicMainHeader(spec));
    FlicHeader header;
    EXPECT_EQ(ReadFlicHeader(header, *stream), 0);
    EXPECT_EQ(header.Jiffies, c.expected);
    EXPECT_EQ(header.Magic, c.magic);
    EXPECT_EQ(header.Width, 4);
    EXPECT_EQ(header.Height, 3);
    EXPECT_EQ(header.BitPlanes, 8);
    // The reader takes the whole 128 bytes for both kinds, so the frames that follow are found at
    // the same place.
    EXPECT_EQ(stream->Tell(), 128u);
  }

  // Every field of an FLC header is kept; an FLI header has zeros from
  // Reserved1 on, whatever its bytes hold.
  for (const uint16_t magic : {kFlcMagic, kFliMagic}) {
    FlicHeaderSpec spec;
    spec.magic = magic;
    std::string bytes = FlicMainHeader(spec);
    // Each byte from 20 on holds its own offset, so an expected value tells where its field lies.
    // Reserved1 at 20 reads 0x14 then 0x15, low byte first, which makes 0x1514; Frame1Offs at 80
    // starts with 0x50.
    for (size_t at = 20; at < 128; ++at) bytes[at] = static_cast<char>(at);
    // The delay at 16 gets a non-zero upper word. An FLC header reads all four bytes, 0x00090007,
    // while an FLI header takes only the low word and gives 7.
    bytes.replace(16, 4, Le32(0x00090007));
    FlicBytesStream stream(bytes);
    FlicHeader header;
    ASSERT_EQ(ReadFlicHeader(header, *stream), 0);
    const bool flc = magic == kFlcMagic;
    EXPECT_EQ(header.Jiffies, flc ? 0x00090007u : 7u);
    EXPECT_EQ(header.Reserved1, flc ? 0x1514 : 0);
    EXPECT_EQ(header.CreateDate, flc ? 0x19181716u : 0u);
    EXPECT_EQ(header.ModNum, flc ? 0x25242322u : 0u);
    EXPECT_EQ(header.XAspect, flc ? 0x2726 : 0);
    EXPECT_EQ(header.YAspect, flc ? 0x2928 : 0);
    EXPECT_EQ(header.Reserved2[0], flc ? 42 : 0);
    EXPECT_EQ(header.Frame1Offs, flc ? 0x53525150u : 0u);
    EXPECT_EQ(header.Frame2Offs, flc ? 0x57565554u : 0u);
    EXPECT_EQ(header.Reserved3[39], flc ? 127 : 0);
  }
}

TEST(FlicHeaderTest, AnotherMagicIsRefusedAndLeavesTheRecord) {
  // 0x11AF is the FLI magic with its two bytes swapped, so a reader that mixed up the byte order
  // would accept it.
  for (const uint16_t magic : {uint16_t{0x1234}, uint16_t{0x11AF}, uint16_t{0}}) {
    ZcShellCapture shell;
    FlicHeaderSpec spec;
    spec.magic = magic;
    FlicBytesStream stream(FlicMainHeader(spec));
    FlicHeader header;
    // Values the built header does not hold: if they are still there after the call, the reader
    // wrote nothing into the record before it judged the magic.
    header.Width = 99;
    header.Jiffies = 5;
    EXPECT_EQ(ReadFlicHeader(header, *stream), 1);
    EXPECT_EQ(header.Width, 99);
    EXPECT_EQ(header.Jiffies, 5u);
    EXPECT_EQ(header.Magic, 0);
    // The header is consumed even when it is refused, so a caller that wants to try something else
    // has to seek back itself.
    EXPECT_EQ(stream->Tell(), 128u);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "File is not recognized as a .FLI or .FLC image.");
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
  // A stream shorter than the header reads its missing bytes as zeros.
  FlicBytesStream shortStream(FlicMainHeader(FlicHeaderSpec()).substr(0, 9));
  FlicHeader header;
  // Nine bytes reach just past the magic at 4 and the frame count at 6 to the low byte of the
  // width at 8. Width is therefore still 4, its high byte read as zero, and Height is 0. The call
  // succeeds because the magic is whole.
  EXPECT_EQ(ReadFlicHeader(header, *shortStream), 0);
  EXPECT_EQ(header.Width, 4);
  EXPECT_EQ(header.Height, 0);
}

TEST(FlicFrameTest, TheSearchPassesHeadersOfOtherKinds) {
  ZcShellCapture shell;
  // 22 bytes: a frame head of 16 and a chunk head of 6 with no body. The end positions below are
  // sums of these two sizes.
  const std::string clearFrame = FlicFrame({FlicChunk(kFlicClear, "")});
  struct SearchCase {
    const char* name;
    std::string bytes;
    int32_t result;
    bool cleared;
    uint32_t endsAt;
  };
  // The head declares 26 bytes and ten filler bytes follow it, so the search must step by the
  // declared size. Its chunk count of 2 must not make it read the filler as chunks.
  const std::string prefix = FlicFrameHead(16 + 10, 0x1234, 2) + std::string(10, 'x');
  // A size below 16 or past the end makes the search fail with the stream at its end, 16 + 22 =
  // 38. A real frame is left at its start plus its FRM Size, whatever its chunks took: size 0
  // leads back to 0 after the clear has run, and the failed line delta still ends at 32, the end
  // of its frame. A chunk of size 0 leads back to its own head, so three chunks read the same six
  // bytes three times.
  const std::vector<SearchCase> cases = {
      {"0xF100 header with 2 chunks before the frame", prefix + clearFrame, 1, true,
       static_cast<uint32_t>(prefix.size() + clearFrame.size())},
      {"a header of another kind without chunks", FlicFrameHead(20, 0x1234, 0) + "yyyy" + clearFrame, 1, true,
       static_cast<uint32_t>(20 + clearFrame.size())},
      {"an empty 0xF100 prefix before the frame", FlicFrameHead(16, 0xF100, 0) + clearFrame, 1, true,
       static_cast<uint32_t>(16 + clearFrame.size())},
      {"a header of another kind without chunks, FRM Size 8", FlicFrameHead(8, 0xF100, 0) + clearFrame, 0, false,
       16 + 22},
      {"a frame without chunks", FlicFrameHead(16, kFlicFrameMagic, 0) + clearFrame, 1, false, 16},
      {"FRM Size 0 in the search", FlicFrameHead(0, 0x1234, 1) + clearFrame, 0, false, 16 + 22},
      {"FRM Size 8 in the search", FlicFrameHead(8, 0x1234, 1) + clearFrame, 0, false, 16 + 22},
      {"FRM Size past the end in the search", FlicFrameHead(1000, 0x1234, 1) + clearFrame, 0, false, 16 + 22},
      {"a frame head cut", clearFrame.substr(0, 10), 0, false, 10},
      {"a chunk head cut", clearFrame.substr(0, 19), 0, false, 19},
      {"a frame shorter than its header", FlicFrameHead(0, kFlicFrameMagic, 1) + FlicChunk(kFlicClear, ""), 0, true,
       0},
      {"chunks of size 0 read again", FlicFrameHead(16 + 6, kFlicFrameMagic, 3) + FlicChunk(0, 99, ""), 1, false,
       22},
      {"a failed chunk stops the frame",
       FlicFrame({FlicChunk(kFlicLineDelta, FlicBytesOf({0x03, 0x00, 0x09, 0x00})), FlicChunk(kFlicClear, "")}), 0,
       false, 16 + 10 + 6},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame starts filled with 7 and a clear writes 0, so the pixels show whether the clear
    // chunk ran, apart from what the call returned.
    FlicDecodeState state = FlicStateOf(4, 3, 7);
    FlicBytesStream stream(c.bytes);
    EXPECT_EQ(state.ReadFlicFrame(*stream), c.result);
    EXPECT_EQ(FrameOf(state), std::string(12, c.cleared ? '\0' : '\7'));
    EXPECT_EQ(stream->Tell(), c.endsAt);
  }
}

TEST(FlicFrameTest, ChunksAndFramesFollowTheirSizes) {
  ZcShellCapture shell;
  FlicDecodeState state = FlicStateOf(4, 3, 7);
  // An unknown chunk of odd size, a postage stamp, then a raw chunk at an odd
  // offset; the frame declares 5 bytes more than its chunks take.
  const std::string raw = FlicChunk(kFlicRaw, "abcdefghijkl");
  std::string first = FlicChunk(99, "z") + FlicChunk(kFlicPostageStamp, "stamp") + raw;
  // The declared size is 16 + 7 + 11 + 18 + 5 = 57, so the five filler bytes belong to the first
  // frame. The second read finds its frame only if the first one seeks by this size and does not
  // stop behind the last chunk.
  first = FlicFrameHead(static_cast<uint32_t>(16 + first.size() + 5), kFlicFrameMagic, 3) + first + "#####";
  const std::string second = FlicFrame({FlicChunk(kFlicRaw, "ABCDEFGHIJKL")});
  FlicBytesStream stream(first + second);
  EXPECT_EQ(state.ReadFlicFrame(*stream), 1);
  EXPECT_EQ(FrameOf(state), "abcdefghijkl");
  EXPECT_EQ(stream->Tell(), first.size());
  EXPECT_EQ(state.ReadFlicFrame(*stream), 1);
  EXPECT_EQ(FrameOf(state), "ABCDEFGHIJKL");
  EXPECT_EQ(stream->Tell(), first.size() + second.size());
  // Running out of data between frames gives 0 and shows no message.
  EXPECT_EQ(state.ReadFlicFrame(*stream), 0);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(FlicChunkTest, RawFramesLargerAndSmallerThanTheFrame) {
  struct RawCase {
    const char* name;
    std::string body;
    std::string frame;
    int32_t result;
  };
  const std::vector<RawCase> cases = {
      {"larger", "abcdefghijklmnop", "abcdefghijkl", 1},
      {"smaller", "abcde", "abcde\7\7\7\7\7\7\7", 1},
      {"empty", "", std::string(12, '\7'), 1},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlicDecodeState state = FlicStateOf(4, 3, 7);
    const std::string chunk = FlicChunk(kFlicRaw, c.body);
    // The extra bytes stand for whatever follows a chunk. A body of 16 for a frame of 12 must drop
    // four bytes and still end at the chunk's end, and a body of 5 must not take pixels from here.
    FlicBytesStream stream(chunk + "next");
    EXPECT_EQ(state.ReadFlicChunk(*stream), c.result);
    EXPECT_EQ(FrameOf(state), c.frame);
    EXPECT_EQ(stream->Tell(), chunk.size());
  }
  // Blocks of 1024: a frame of 3000 bytes takes three, a cut stream keeps the
  // part that came; a stream with nothing left fails.
  FlicDecodeState large = FlicStateOf(100, 30);
  std::string pixels(3000, '\0');
  // The pattern repeats after 251 bytes, and 1024 is no multiple of 251, so a block stored at the
  // wrong place or read twice changes the result.
  for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<char>(k * 7 % 251);
  FlicBytesStream whole(pixels);
  // The size argument counts the 6-byte chunk head, although the stream given here holds the body
  // alone. The blocks are 1024, 1024 and 952 bytes.
  EXPECT_EQ(large.DecodeFlicRaw(*whole, 6 + 3000), 1);
  EXPECT_EQ(FrameOf(large), pixels);
  FlicDecodeState cut = FlicStateOf(100, 30);
  FlicBytesStream part(pixels.substr(0, 1500));
  // The first block is full and the second brings 476 bytes, which are kept. The third finds
  // nothing, and that makes the result 0.
  EXPECT_EQ(cut.DecodeFlicRaw(*part, 6 + 3000), 0);
  EXPECT_EQ(FrameOf(cut), pixels.substr(0, 1500) + std::string(1500, '\0'));
}

TEST(FlicChunkTest, ByteRunCountsAndLines) {
  struct RunCase {
    const char* name;
    int32_t width;
    int32_t height;
    std::string body;
    int32_t result;
    std::string frame;
  };
  // A line byte, which is passed over, then the count 0x80. The 128 bytes added below are the
  // pixels, so the expected frame is this string without its first two bytes.
  std::string literal128 = FlicBytesOf({0x00, 0x80});
  for (int32_t k = 0; k < 128; ++k) literal128 += static_cast<char>(k);
  // Counts are signed here: 0x01 to 0x7F repeat the next byte, and from 0x80 on 256 minus the
  // count bytes are copied, so 0xFC copies 4. A line goes on until its width is covered. A run of
  // 3 in a width of 2 spills into the next row, which then overwrites it, while nothing is written
  // behind the last row. A literal that is cut stores none of its bytes.
  const std::vector<RunCase> cases = {
      {"count 0x00 writes nothing and takes its value", 2, 1, FlicBytesOf({0x01, 0x00, 0xAA, 0x02, 0xBB}), 1,
       "\xBB\xBB"},
      {"count 0x7F repeats 127 times", 127, 1, FlicBytesOf({0x01, 0x7F, 0xCC}), 1, std::string(127, '\xCC')},
      {"count 0x80 copies 128 bytes", 128, 1, literal128, 1, literal128.substr(2)},
      {"count 0xFF copies one byte", 1, 1, FlicBytesOf({0x01, 0xFF, 0xDD}), 1, "\xDD"},
      {"the line's first byte is passed over", 2, 1, FlicBytesOf({0xFF, 0x02, 0x11}), 1, "\x11\x11"},
      {"each line starts at its row", 2, 2,
       FlicBytesOf({0x01, 0x03, 0x11, /* line 1 */ 0x01, 0x01, 0x22, 0x01, 0x33}), 1,
       "\x11\x11\x22\x33"},
      {"a run past the last row stops at the frame's end", 2, 2,
       FlicBytesOf({0x01, 0x02, 0x11, /* line 1 */ 0x01, 0x05, 0x22}), 1, "\x11\x11\x22\x22"},
      {"a literal past the last row", 2, 2,
       FlicBytesOf({0x01, 0x02, 0x11, /* line 1 */ 0x01, 0xFB, 1, 2, 3, 4, 5}), 1, "\x11\x11\x01\x02"},
      {"cut inside a literal", 4, 1, FlicBytesOf({0x01, 0xFC, 1, 2, 3}), 0, std::string(4, '\7')},
      {"cut before a run's value", 4, 1, FlicBytesOf({0x01, 0x04}), 0, std::string(4, '\7')},
      {"cut before a count", 4, 1, FlicBytesOf({0x01, 0x02, 0x09}), 0, "\x09\x09\x07\x07"},
      {"a line missing", 2, 2, FlicBytesOf({0x01, 0x02, 0x09}), 0, "\x09\x09\x07\x07"},
      {"no lines", 2, 0, "", 1, ""},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture shell;
    FlicDecodeState state = FlicStateOf(c.width, c.height, 7);
    // The decoder is called by itself on a body without a chunk head, so the result is its own and
    // not that of the chunk dispatch.
    EXPECT_EQ(DecodeFlicBody(state, &FlicDecodeState::DecodeFlicByteRun, c.body), c.result);
    EXPECT_EQ(FrameOf(state), c.frame);
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(FlicChunkTest, ClearSetsEveryPixelWhateverItsSize) {
  FlicDecodeState state = FlicStateOf(4, 3, 7);
  // The chunk declares 1000 bytes but only its 6-byte head exists. A clear needs no data, so the
  // missing body is no failure.
  FlicBytesStream stream(FlicChunk(1000, kFlicClear, ""));
  EXPECT_EQ(state.ReadFlicChunk(*stream), 1);
  EXPECT_EQ(FrameOf(state), std::string(12, '\0'));
}

// Gives count colours of three bytes, each colour starting one higher than the one before. Values
// past 255 wrap in the cast: colour 255 from first 0 is 255, 0, 1.
std::string FlicTriples(int32_t count, int32_t first) {
  std::string bytes;
  for (int32_t k = 0; k < count; ++k) {
    bytes += static_cast<char>(first + k);
    bytes += static_cast<char>(first + k + 1);
    bytes += static_cast<char>(first + k + 2);
  }
  return bytes;
}

TEST(FlicPaletteTest, PacketsSetTheirEntries) {
  struct Entry {
    int32_t index;
    int32_t red, green, blue;
  };
  struct PaletteCase {
    const char* name;
    // The left shift applied to each colour byte: 2 for palettes of 64 levels, 0 for 256. The
    // result is cut to a byte, so 64 shifted by 2 is 256 and becomes 0.
    int32_t shift;
    std::string body;
    int32_t result;
    std::vector<Entry> set;  // every other entry stays zero, alpha 0
  };
  std::vector<Entry> all;
  for (int32_t k = 0; k < 256; ++k) all.push_back({k, k % 256, (k + 1) % 256, (k + 2) % 256});
  std::vector<Entry> from100;
  // Entries 100 to 255 are 156 colours; the other 44 of the 200 in that case have no entry to go
  // to.
  for (int32_t k = 0; k < 156; ++k) from100.push_back({100 + k, k, k + 1, k + 2});
  // A packet is a skip, a count and its colours, and the skip is counted from the entry behind the
  // last one set: after entries 0 and 1, skip 3 leads to 5. In the last case two colours need six
  // bytes and four are left, so not even the first of them is stored.
  const std::vector<PaletteCase> cases = {
      {"count 0 sets all 256", 0, FlicPaletteBody(1, FlicBytesOf({0, 0}) + FlicTriples(256, 0)), 1, all},
      {"skip 3 after two colours reaches entry 5", 0,
       FlicPaletteBody(2, FlicBytesOf({0, 2}) + FlicTriples(2, 10) + FlicBytesOf({3, 1}) + FlicTriples(1, 40)), 1,
       {{0, 10, 11, 12}, {1, 11, 12, 13}, {5, 40, 41, 42}}},
      {"64 levels: 63 becomes 252, 64 becomes 0", 2, FlicPaletteBody(1, FlicBytesOf({0, 1, 63, 64, 1})), 1,
       {{0, 252, 0, 4}}},
      {"256 levels stay", 0, FlicPaletteBody(1, FlicBytesOf({0, 1, 63, 64, 1})), 1, {{0, 63, 64, 1}}},
      {"200 colours at 100: those past 255 are dropped", 0,
       FlicPaletteBody(1, FlicBytesOf({100, 200}) + FlicTriples(200, 0)),
       1, from100},
      {"no packets", 0, FlicPaletteBody(0, ""), 1, {}},
      {"half a packet number", 0, FlicBytesOf({1}), 0, {}},
      {"no count", 0, FlicPaletteBody(1, FlicBytesOf({0})), 0, {}},
      {"colours cut, the first packet stays", 0,
       FlicPaletteBody(2, FlicBytesOf({0, 1, 9, 8, 7, 0, 2, 1, 2, 3, 4})), 0, {{0, 9, 8, 7}}},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlicDecodeState state;
    FlicBytesStream stream(c.body);
    EXPECT_EQ(state.DecodeFlicPalette(*stream, c.shift), c.result);
    ZcPalette expected;
    for (const Entry& e : c.set) {
      expected.entries[e.index].red = static_cast<uint8_t>(e.red);
      expected.entries[e.index].green = static_cast<uint8_t>(e.green);
      expected.entries[e.index].blue = static_cast<uint8_t>(e.blue);
      // Setting an entry also makes it opaque, so alpha 255 tells a black entry that was set from
      // one that was never touched.
      expected.entries[e.index].alpha = 255;
    }
    EXPECT_TRUE(state.palette.Equals(expected));
    EXPECT_EQ(state.palette.count, 256);
    if (c.result == 1) {
      // Dropped colours are still read: the case of 200 colours at 100 must also end at the end of
      // its body.
      EXPECT_EQ(stream->Tell(), c.body.size());
    }
  }
}

TEST(FlicPaletteTest, EveryStateStartsBlackAndKeepsItsOwnColours) {
  const std::string chunk = FlicChunk(kFlicPalette256, FlicPaletteBody(1, FlicBytesOf({0, 1, 200, 100, 50})));
  FlicDecodeState first;
  FlicBytesStream stream(chunk);
  ASSERT_EQ(first.ReadFlicChunk(*stream), 1);
  EXPECT_EQ(first.palette.entries[0].red, 200);
  // Made after the first state has changed its palette, so colours shared between states would
  // show up here as a red of 200.
  FlicDecodeState second;
  EXPECT_TRUE(second.palette.Equals(ZcPalette()));
  EXPECT_TRUE(second.firstFramePalette.Equals(ZcPalette()));
  EXPECT_FALSE(second.overrunReported);
  EXPECT_EQ(first.palette.entries[0].red, 200);
}

TEST(FlicDecodeStateTest, AFrameTooLargeIsRefused) {
  ZcShellCapture shell;
  FlicHeader header;
  // The product is 4294836225, which no longer fits a signed 32-bit number, so the size has to be
  // judged in a wider type.
  header.Width = 65535;
  header.Height = 65535;
  FlicDecodeState state;
  EXPECT_FALSE(state.SetUp(header));
  // The refusal comes before the buffer is made, and the state stays empty.
  EXPECT_TRUE(state.frame.empty());
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
}

}  // namespace
