// Photoshop channel data: PackBits rows, and blocks of channel image data
// turned into images (pixel types, channel orders, CMYK inversion, 16-bit
// samples, and what damaged or unusual blocks give and consume).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codecs/common/PsdImageData.h"
#include "codecs/common/PsdPackBits.h"
#include "codecs/common/PsdRecords.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/PsdTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

namespace {

// Digits are lower case, and results are compared as text, so the expected strings in the tables
// must be lower case too.
std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  // Two digits make a byte; an odd last digit is dropped without notice, so a table entry must
  // have an even count.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// --- PackBits ----------------------------------------------------------------

TEST(PsdUnpackBitsTest, RunsAreCutAtTheOutputLimitAndTheInputLength) {
  struct Case {
    const char* name;
    std::string in;  // hex
    int32_t limit;
    std::string out;  // hex
  };
  // The letter a is a hex digit here: 256 of them are 128 bytes of 0xaa.
  const std::string literal128 = "7f" + std::string(256, 'a');
  // A code n from 0 to 127 copies the next n + 1 bytes, one from 129 to 255 repeats the next byte
  // 257 - n times, and 128 does nothing. In the first case fe repeats 41 three times, 02 copies 61
  // 62 63, 80 is passed over and 00 copies 7a. In the second, fd gives four bytes of 55, which
  // fills the limit, so the literal after it adds nothing.
  const std::vector<Case> cases = {
      {"repeat, literal, no-operation, literal", "fe41026162638000" "7a", 64, "41414161626" "37a"},
      {"the limit ends the first run", "fd55016666", 4, "55555555"},
      {"7f copies 128 bytes", literal128, 200, std::string(256, 'a')},
      {"81 repeats 128 times", "8133", 200, [] {
         std::string s;
         for (int i = 0; i < 128; ++i) s += "33";
         return s;
       }()},
      {"ff repeats twice", "ff33", 64, "3333"},
      {"no input", "", 64, ""},
      {"no room", "0011", 0, ""},
      {"a literal past the input's end stops there", "05aabb", 64, "aabb"},
      {"a repeat without its byte", "fe", 64, ""},
      {"a repeat cut at the limit", "fd77", 2, "7777"},
      {"a literal cut at the limit", "03a1a2a3a4", 3, "a1a2a3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Buffers of exactly the given sizes, so that the sanitizer sees any
    // byte outside them.
    const std::vector<uint8_t> bytes = FromHex(c.in);
    std::unique_ptr<uint8_t[]> in(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), in.get());
    std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(c.limit) + 1]);
    const int32_t written = PsdUnpackBits(out.get(), in.get(), c.limit, static_cast<int32_t>(bytes.size()));
    // Only the bytes reported as written are compared, so a wrong count fails as well as a wrong
    // byte.
    EXPECT_EQ(Hex(out.get(), static_cast<size_t>(written)), c.out);
  }
}

// --- Blocks of channel image data ------------------------------------------------

struct Block {
  ZcPtr<ZcImage> image;
  // The stream's position after the read. It starts at 0, so this is the number of bytes the block
  // used up.
  uint32_t consumed = 0;
};

// A null `record` makes the bytes a composite, with one compression word for all channels; with a
// record each channel has its own word and a length from the record.
Block ReadBlock(const std::string& bytes, uint16_t mode, int32_t depth, int32_t channels, int64_t width,
                int64_t height, const ZcPsdLayerRecord* record) {
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  // Photoshop numbers are big-endian. Read the other way round, the compression word 0001 would be
  // 256.
  stream.SetLittleEndian(false);
  ZcPsdHeader header;
  header.colourMode = mode;
  // Entry i of an indexed document's table: red i, green 255 - i, blue 7.
  for (int32_t i = 0; i < 256; ++i) header.colourTable[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
  Block block;
  block.image = ReadPsdImageData(stream, header, depth, channels, width, height, record, false);
  block.consumed = stream.Tell();
  return block;
}

// The image's rows in its own layout, one after the other, without padding.
std::string Rows(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  // Multiplied before dividing, and rounded down to whole bytes. That is enough for these tables,
  // whose image types all use whole bytes a pixel; a 1-bit image could lose its last pixels.
  const size_t rowBytes = static_cast<size_t>(width) * image.GetBitsPerPixel() / 8;
  std::string out;
  for (int32_t y = 0; y < height; ++y) {
    ZcPictureBlock row = image.AllocRowBuffer(width);
    image.GetRow(row.get(), 0, y, width);
    // Only the pixel bytes are taken, since the row buffer may be longer than they are.
    out += Hex(row.get(), rowBytes);
  }
  return out;
}

// The channels keep the order given, which is also the order of their data in the block. Nothing
// else in the record is set.
ZcPsdLayerRecord RecordOf(const std::vector<std::pair<int16_t, uint32_t>>& channels) {
  ZcPsdLayerRecord record;
  record.channelCount = static_cast<uint16_t>(channels.size());
  for (const auto& channel : channels) record.channels.push_back({channel.first, channel.second});
  return record;
}

std::string Data(const std::string& hex) {
  const std::vector<uint8_t> bytes = FromHex(hex);
  return std::string(bytes.begin(), bytes.end());
}

struct BlockCase {
  const char* name;
  // Photoshop's colour mode number: 1 is grey, 2 indexed, 3 RGB, 4 CMYK and 8 duotone.
  uint16_t mode;
  int32_t depth;
  // The count handed to the reader; in a layer case it equals the number of entries in `layer`.
  int32_t channels;
  int32_t width;
  int32_t height;
  // The layer's channel ids and data lengths; none for the composite.
  std::vector<std::pair<int16_t, uint32_t>> layer;
  // Starts with a compression word: 0 is raw, 1 PackBits, 2 ZIP. For PackBits the two-byte lengths
  // of all rows come next, then the packed rows. Neighbouring literals join into one string, so
  // the gaps in the table only mark the fields.
  std::string data;  // hex
  const char* imageClass;
  // Colours lie blue, green, red, alpha, and 16-bit samples low byte first, so grey 0x1234 reads
  // 3412. A 16-bit channel is therefore turned round between `data` and `rows`. Inks are also
  // inverted: a stored 10 becomes ef.
  std::string rows;  // hex, the image's own layout
  // For a layer this is the sum of the channel lengths whatever the channels hold, so the next
  // layer's data is found even after a damaged or unsupported one. A composite counts what was
  // really read: 0 at depth 32.
  uint32_t consumed;
};

class PsdImageDataTest : public testing::Test {
 protected:
  CodecChoiceScope m_Codecs;  // the image classes
  ZcShellCapture m_Shell;
};

TEST_F(PsdImageDataTest, BlocksGiveTheirImageTypeChannelOrderAndLength) {
  // Id -1 is alpha and 0, 1, 2 are red, green, blue. Each length includes the channel's two-byte
  // compression word, so 4 leaves two pixels.
  const std::vector<std::pair<int16_t, uint32_t>> alphaFirst = {{-1, 4}, {0, 4}, {1, 4}, {2, 4}};
  // Four raw channels of two pixels each. Taken alpha first, pixel 0 has alpha a0, red 10, green
  // 20 and blue 30, which is 302010a0 in the image. Taken in standard order the same bytes make
  // red a0, green 10, blue 20 and alpha 30, which is 2010a030.
  const std::string rgba = "0000a0a1" "00001011" "00002021" "00003031";
  // Two fillings have to be told apart. Rows never reached stay white (ff), while a row that was
  // begun but fell short is filled with 0: the composite that ends early gives 11 00 for its first
  // row and ff ff for its second. In the RGB layer cases the place in the block decides, not the
  // id alone: ids 1 2 0 -1 give the same picture as -1 0 1 2, with the first channel taken as
  // alpha.
  const std::vector<BlockCase> cases = {
      {"layer -1 0 1 2: alpha first", 3, 8, 4, 2, 1, alphaFirst, rgba, "ZcImageRgba32", "302010a0312111a1", 16},
      {"layer 0 1 2 -1: standard order", 3, 8, 4, 2, 1, {{0, 4}, {1, 4}, {2, 4}, {-1, 4}}, rgba, "ZcImageRgba32",
       "2010a0302111a131", 16},
      {"layer 1 2 0 -1: alpha first", 3, 8, 4, 2, 1, {{1, 4}, {2, 4}, {0, 4}, {-1, 4}}, rgba, "ZcImageRgba32",
       "302010a0312111a1", 16},
      {"composite: standard order", 3, 8, 4, 2, 1, {}, "0000" "a0a1" "1011" "2021" "3031", "ZcImageRgba32",
       "2010a0302111a131", 10},
      {"composite PackBits, three channels", 3, 8, 3, 3, 1, {}, "0001" "000200040002" "fe7f" "02010203" "fe00",
       "ZcImageRgb24", "00017f00027f00037f", 16},
      {"row length 4 x width + 1: white, every length read", 3, 8, 4, 1, 1, {}, "0001" "0005000100010001" "0011",
       "ZcImageRgba32", "ffffffff", 10},
      {"row length 4 x width is taken", 3, 8, 4, 1, 1, {}, "0001" "0004000200020002" "02112233" "0022" "0033" "0044",
       "ZcImageRgba32", "33221144", 20},
      {"16-bit grey", 1, 16, 1, 1, 1, {}, "0000" "1234", "ZcImageGray16", "3412", 4},
      {"CMYK: stored 0 is full ink", 4, 8, 4, 2, 1, {}, "0000" "00ff" "10ef" "20df" "30cf", "ZcImageCmykBytes",
       "ffefdfcf00102030", 10},
      // The channel after the inks is the alpha, stored as it is (0
      // transparent), not as an ink; the channels after it are not read.
      {"five-channel CMYK: the fifth is its alpha", 4, 8, 5, 1, 1, {}, "0000" "00" "10" "20" "30" "40",
       "ZcImageCmykaBytes", "ffefdfcf40", 7},
      {"six-channel CMYK: the fifth its alpha, the sixth not read", 4, 8, 6, 1, 1, {},
       "0000" "00" "10" "20" "30" "40" "99", "ZcImageCmykaBytes", "ffefdfcf40", 7},
      {"16-bit CMYK keeps its inks", 4, 16, 4, 1, 1, {}, "0000" "0001" "1000" "ffff" "8000", "ZcImageCmyk64",
       "feffffef0000ff7f", 10},
      // Alpha 0x40ff is 64.74 bytes: 65 (its high byte is 64).
      {"16-bit five-channel CMYK: the inks and the alpha rounded to bytes", 4, 16, 5, 1, 1, {},
       "0000" "0001" "1000" "ffff" "80ff" "40ff", "ZcImageCmykaBytes", "ffef007f41", 12},
      // A CMYK layer's channels by their ids, in the order it keeps them.
      {"CMYK layer -1 0 1 2 3", 4, 8, 5, 1, 1, {{-1, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 3}},
       "000040" "000000" "000010" "000020" "000030", "ZcImageCmykaBytes", "ffefdfcf40", 15},
      {"CMYK layer 0 1 2 3 -1", 4, 8, 5, 1, 1, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {-1, 3}},
       "000000" "000010" "000020" "000030" "000040", "ZcImageCmykaBytes", "ffefdfcf40", 15},
      {"16-bit CMYK layer -2 3 2 1 0 -1", 4, 16, 6, 1, 1, {{-2, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {-1, 4}},
       "00009999" "00003000" "00002000" "00001000" "00000000" "00004000", "ZcImageCmykaBytes", "ffefdfcf40", 24},
      {"two channels: grey and alpha", 1, 8, 2, 1, 1, {}, "0000" "40" "80", "ZcImageGrayA16", "4080", 4},
      {"two-channel layer -1 0: alpha first", 1, 8, 2, 1, 1, {{-1, 3}, {0, 3}}, "000080" "000040", "ZcImageGrayA16",
       "4080", 6},
      {"16-bit two channels: grey in red, green and blue", 1, 16, 2, 1, 1, {}, "0000" "1234" "ff00", "ZcImageRgba64",
       "34123412341200ff", 6},
      // A grey document's channels past its grey and alpha are extra ones,
      // never colours (else the differential fuzzing's three-channel grey
      // file would be shown as RGB).
      {"grey of three channels: grey and alpha, the third not shown", 1, 8, 3, 1, 1, {}, "0000" "40" "80" "99",
       "ZcImageGrayA16", "4080", 5},
      {"duotone of four channels: grey and alpha", 8, 8, 4, 1, 1, {}, "0000" "40" "80" "99" "aa", "ZcImageGrayA16",
       "4080", 6},
      {"16-bit grey of three channels", 1, 16, 3, 1, 1, {}, "0000" "1234" "ff00" "9999", "ZcImageRgba64",
       "34123412341200ff", 8},
      {"grey layer -2 0 -1: grey and alpha by their ids", 1, 8, 3, 1, 1, {{-2, 3}, {0, 3}, {-1, 3}},
       "000099" "000040" "000080", "ZcImageGrayA16", "4080", 9},
      {"grey layer 0 -2 5: no alpha", 1, 8, 3, 1, 1, {{0, 3}, {-2, 3}, {5, 3}}, "000040" "000099" "000099",
       "ZcImageGrayA16", "40ff", 9},
      {"16-bit RGB: channel 0 is red", 3, 16, 3, 1, 1, {}, "0000" "1122" "3344" "5566", "ZcImageRgb48",
       "221144336655", 8},
      {"16-bit layer -1 0 1 2", 3, 16, 4, 1, 1, {{-1, 4}, {0, 4}, {1, 4}, {2, 4}},
       "0000aabb" "00001122" "00003344" "00005566", "ZcImageRgba64", "221144336655bbaa", 16},
      {"indexed: the indices into the colour table", 2, 8, 1, 2, 1, {}, "0000" "0507", "ZcImageIndexedColor", "0507",
       4},
      // Indices and alpha: the table's colours beside the alpha.
      {"indexed of two channels: the second is its alpha", 2, 8, 2, 2, 1, {}, "0000" "0507" "40ff", "ZcImageRgba32",
       "07fa054007f807ff", 6},
      {"indexed layer -1 0", 2, 8, 2, 1, 1, {{-1, 3}, {0, 3}}, "000040" "000005", "ZcImageRgba32", "07fa0540", 6},
      {"a ZIP channel stays white, the next is found by the lengths", 3, 8, 4, 1, 1,
       {{-1, 3}, {0, 7}, {1, 3}, {2, 3}}, "000080" "00021122334455" "000020" "000030", "ZcImageRgba32", "3020ff80",
       16},
      {"a channel that ends early", 3, 8, 4, 1, 2, {{-1, 3}, {0, 4}, {1, 4}, {2, 4}},
       "000080" "00001011" "00002021" "00003031", "ZcImageRgba32", "30201080312111ff", 15},
      {"six channels: all data passed", 3, 8, 6, 1, 1, {{-1, 3}, {0, 3}, {1, 3}, {2, 3}, {-2, 3}, {3, 3}},
       "000080" "000010" "000020" "000030" "000099" "000099", "ZcImageRgba32", "30201080", 18},
      {"a packed row longer than the width", 1, 8, 1, 1, 1, {}, "0001" "0002" "fe55", "ZcImageGray8", "55", 6},
      {"a packed row shorter than the width", 1, 8, 1, 3, 1, {}, "0001" "0002" "0066", "ZcImageGray8", "660000", 6},
      {"a composite that ends early", 1, 8, 1, 2, 2, {}, "0000" "11", "ZcImageGray8", "1100ffff", 3},
      {"depth 32: white", 3, 32, 3, 1, 1, {}, "0000" "11223344", "ZcImageRgba32", "ffffffff", 0},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZcPsdLayerRecord record = RecordOf(c.layer);
    // The record is built for every case, but an empty `layer` passes null, and that is what
    // selects the composite form.
    const Block block =
        ReadBlock(Data(c.data), c.mode, c.depth, c.channels, c.width, c.height, c.layer.empty() ? nullptr : &record);
    ASSERT_TRUE(block.image);
    EXPECT_EQ(block.image->GetClassName().Std(), c.imageClass);
    EXPECT_EQ(Rows(*block.image), c.rows);
    EXPECT_EQ(block.consumed, c.consumed);
  }
  // Looked at once after the loop: none of the cases, damaged ones included, may show the user a
  // message.
  EXPECT_TRUE(m_Shell.Shown().empty());
}

TEST_F(PsdImageDataTest, RawRowsOfMoreThan65535BytesStopTheBlock) {
  // One byte past the largest raw row that is read. The data is 0x11, so a red of 255 can only be
  // the white of a picture nothing was read into; both ends of the row are looked at.
  const int32_t width = 65536;
  const Block block = ReadBlock(Data("0000") + std::string(width, '\x11'), 1, 8, 1, width, 1, nullptr);
  ASSERT_TRUE(block.image);
  EXPECT_EQ(block.image->GetPixelRgba32(0, 0).red, 255);
  EXPECT_EQ(block.image->GetPixelRgba32(width - 1, 0).red, 255);
  // A row of 65535 bytes is the longest that still works, so the limit is pinned from both sides.
  const Block narrower = ReadBlock(Data("0000") + std::string(width - 1, '\x11'), 1, 8, 1, width - 1, 1, nullptr);
  ASSERT_TRUE(narrower.image);
  EXPECT_EQ(narrower.image->GetPixelRgba32(width - 2, 0).red, 0x11);
}

// A composite is whole only when every row's PackBits codes fill the row:
// a row whose codes give fewer bytes is damage, whatever follows it. Codes
// past the row's end are passed over (every pixel came from the file).
TEST_F(PsdImageDataTest, APackBitsCompositeIsWholeOnlyWhenItsCodesFillEveryRow) {
  const struct {
    const char* name;
    // In 00050005 both rows take five bytes: the code 03 and the four pixels it copies. In
    // 00040005 the first row's code is 02, so it gives three pixels for a width of four. The 05 of
    // the last case copies six, two more than needed, which still counts as whole.
    std::string lengthsAndRows;  // hex: a 4 x 2 grey composite's row lengths, then its rows
    bool whole;
  } cases[] = {
      {"rows of four bytes", "00050005" "0311223344" "0355667788", true},
      {"the first row three bytes", "00040005" "02112233" "0355667788", false},
      {"the last row three bytes", "00050004" "0311223344" "02556677", false},
      {"a row of no codes", "00050000" "0311223344", false},
      {"a row of six bytes", "00070005" "05112233445566" "0355667788", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The word 0001 put in front selects PackBits for every case.
    std::string bytes = Data("0001" + c.lengthsAndRows);
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    stream.SetLittleEndian(false);
    ZcPsdHeader header;
    header.colourMode = 1;
    // Starts as the opposite of the expected answer, so a read that never sets it fails the test.
    bool complete = !c.whole;
    const ZcPtr<ZcImage> image = ReadPsdImageData(stream, header, 8, 1, 4, 2, nullptr, false, &complete);
    ASSERT_TRUE(image);
    EXPECT_EQ(complete, c.whole);
    // A short row does not cost the good pixels: the first one comes from the file in every case.
    EXPECT_EQ(image->GetPixelRgba32(0, 0).red, 0x11);
  }
}

TEST_F(PsdImageDataTest, SizesTheGuardRefusesGiveNoImage) {
  // One channel of length 2, which is just its compression word with no pixels behind it.
  const ZcPsdLayerRecord record = RecordOf({{0, 2}});
  // The sizes are 64-bit because 4294967295 would turn into -1 in 32 bits and be refused for the
  // wrong reason.
  for (const std::pair<int64_t, int64_t>& size :
       std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {1, 0}, {-5, 3}, {2000000, 1}, {1, 4294967295LL}}) {
    SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
    const Block composite = ReadBlock(Data("0000"), 3, 8, 3, size.first, size.second, nullptr);
    EXPECT_FALSE(composite.image);
    // A layer's data is passed over by its lengths all the same.
    const Block layer = ReadBlock(Data("0000ffff"), 3, 8, 1, size.first, size.second, &record);
    EXPECT_FALSE(layer.image);
    // Four bytes were given and the record's length is 2, so the reader must stop before ffff,
    // which would belong to whatever comes next.
    EXPECT_EQ(layer.consumed, 2u);
  }
}

}  // namespace
