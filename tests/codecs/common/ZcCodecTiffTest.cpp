#include "codecs/common/ZcCodecTiff.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "codecs/common/TiffCompressedStrips.h"
#include "codecs/common/TiffDirectory.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/TiffTestFile.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/support/TestSupport.h"

namespace {

// A stream over `bytes` that the test keeps alive.
struct TiffBytesStream {
  explicit TiffBytesStream(std::string content, const char* path = "/pictures/scan.tif")
      : bytes(std::move(content)),
        stream(ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false)) {
    stream->SetPath(ZcString(path));
    stream->Open();
  }
  std::string bytes;
  ZcPtr<ZcMemoryStream> stream;
};

std::string TiffZeros(size_t count) { return std::string(count, '\0'); }

uint32_t CodeOf(const std::string& four) {
  uint32_t code = 0;
  for (char c : four) code = (code << 8) | static_cast<uint8_t>(c);
  return code;
}

// `file` with one strip of zero bytes after everything else, as many as its
// picture takes at 8 bytes a pixel (at least 1, at most 64 KB): a directory
// that names pixel data, which every picture needs.
std::string Pictured(TiffTestFile file) {
  uint64_t pixels = 1;
  for (const TiffTestEntry& entry : file.entries) {
    if ((entry.tag == 256 || entry.tag == 257) && !entry.values.empty()) pixels *= entry.values[0];
  }
  return TiffBuildWithStrip(std::move(file), std::string(std::clamp<uint64_t>(pixels * 8, 1, 65536), '\0'));
}

// The directory stage alone, on `bytes` or on `file` as it is built.
struct DirectoryRead {
  explicit DirectoryRead(const TiffTestFile& file) : DirectoryRead(file.Build()) {}
  explicit DirectoryRead(std::string bytes) : input(std::move(bytes)), info(ZcMake<ZcStreamingInfo>()) {
    info->detectedCode = ZcCodecTiff::kFileCode;
    result = TiffReadFirstDirectory(*input.stream, directory, info);
  }
  ZcShellCapture shell;
  TiffBytesStream input;
  ZcPtr<ZcStreamingInfo> info;
  TiffDirectory directory;
  TiffDirectoryResult result;
};

// A whole read through the codec, with an info (or none). The scope makes
// sure the program's image classes are registered, as the factory needs.
struct CodecRead {
  explicit CodecRead(const std::string& bytes, ZcPtr<ZcStreamingInfo> withInfo = ZcMake<ZcStreamingInfo>())
      : input(bytes), info(std::move(withInfo)) {
    if (info) info->detectedCode = ZcCodecTiff::kFileCode;
    ZcCodecTiff codec;
    answer = codec.Read(*input.stream, result, info, nullptr);
  }
  ZcImage* Image() const { return dynamic_cast<ZcImage*>(result.Get()); }
  CodecChoiceScope scope;
  ZcShellCapture shell;
  TiffBytesStream input;
  ZcPtr<ZcStreamingInfo> info;
  ZcPtr<ZcStreamable> result;
  bool answer = false;
};

// The read made nothing and said why in one alert, an error.
void ExpectRefusedWith(const CodecRead& codec, const std::string& reason) {
  EXPECT_FALSE(codec.answer);
  EXPECT_EQ(codec.result, nullptr);
  ASSERT_EQ(codec.shell.Shown().size(), 1u);
  EXPECT_EQ(codec.shell.Shown()[0].title.Std(), reason);
  EXPECT_EQ(codec.shell.Shown()[0].kind, 1);
}

TiffTestFile TiffFile(std::vector<TiffTestEntry> entries) {
  TiffTestFile file;
  file.entries = std::move(entries);
  return file;
}

TiffTestFile TiffFile(bool littleEndian, std::vector<TiffTestEntry> entries) {
  TiffTestFile file = TiffFile(std::move(entries));
  file.littleEndian = littleEndian;
  return file;
}

std::vector<TiffTestEntry> IdentityColorMap() {
  TiffTestEntry map{320, 3, 768, {}};
  for (int channel = 0; channel < 3; ++channel) {
    for (uint32_t i = 0; i < 256; ++i) map.values.push_back(i * 257);
  }
  return {TiffShort(258, 8), TiffShort(262, 3), TiffShort(277, 1), map};
}

// --- The codec class ---------------------------------------------------------

TEST(TiffCodecTest, IdentifiesByteOrderMarksAtZeroOrAfterAZeroByteAt128) {
  struct Case {
    const char* name;
    std::string bytes;
    bool claimed;
  };
  const std::vector<Case> cases = {
      {"little-endian header", std::string("II*\0", 4), true},
      {"big-endian mark alone", "MM", true},
      {"mixed mark", "IM", false},
      {"other mixed mark", "MI", false},
      {"lower-case mark", "ii*", false},
      {"zero byte, then II at 128", TiffZeros(128) + "II*", true},
      {"zero byte, then MM at 128", TiffZeros(128) + "MM", true},
      {"non-zero first byte, then II at 128", "x" + TiffZeros(127) + "II", false},
      {"zero byte, mark at 129", TiffZeros(129) + "II", false},
      {"empty stream", "", false},
  };
  ZcCodecTiff codec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBytesStream input(c.bytes);
    ZcString className("untouched");
    uint32_t fileCode = 7;
    EXPECT_EQ(codec.Identify(*input.stream, className, fileCode), c.claimed);
    EXPECT_EQ(className.Std(), c.claimed ? "ZcImage" : "untouched");
    EXPECT_EQ(fileCode, c.claimed ? ZcCodecTiff::kFileCode : 7u);
    EXPECT_EQ(input.stream->Tell(), 0u);
  }
}

TEST(TiffCodecTest, TypeFileTypesClassesAndInstances) {
  ZcCodecTiff codec;
  EXPECT_EQ(codec.GetType(), 0x54494646u);
  EXPECT_EQ(codec.TypeName().Std(), "TIFF");
  EXPECT_EQ(codec.TypeDescription().Std(), "");
  EXPECT_FALSE(codec.NeedsFreshInstance());

  const CodecFileTypes saving = codec.GetFileTypes(true);
  ASSERT_EQ(saving.size(), 1u);
  EXPECT_EQ(saving[0].extension.Std(), "tif");
  const CodecFileTypes opening = codec.GetFileTypes(false);
  ASSERT_EQ(opening.size(), 2u);
  EXPECT_EQ(opening[1].displayName.Std(), "Tagged Image Format");
  EXPECT_EQ(opening[1].extension.Std(), "tiff");
  EXPECT_EQ(opening[1].typeCode, 0x54494646u);
  EXPECT_EQ(opening[1].fileCode, 0x74696666u);

  bool canOpen = false;
  bool canSave = false;
  EXPECT_FALSE(codec.AcceptsClass(ZcString("ZcStreamable"), &canOpen, &canSave));
  EXPECT_TRUE(canOpen);
  EXPECT_TRUE(canSave);
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));

  EXPECT_TRUE(codec.whiteMatte);
  for (bool flag : {false, true}) {
    codec.whiteMatte = flag;
    ZcPtr<ZcCodec> copy = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
    EXPECT_EQ(copy->GetClassName().Std(), "ZcCodecTiff");
    EXPECT_EQ(static_cast<ZcCodecTiff&>(*copy).whiteMatte, flag);
  }
}

TEST(TiffCodecTest, HooksRegisterTheClassNameAndOnePrototype) {
  ZcClassRegistrySnapshot keep;
  EXPECT_FALSE(ZcCodecTiff::RegisterCreator(true));
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcCodecTiff")));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(dynamic_cast<ZcCodecTiff&>(*made).whiteMatte);

  GetCodecList().ReleaseAll();
  EXPECT_FALSE(ZcCodecTiff::Register(false));
  EXPECT_EQ(GetCodecList().Count(), 0u);
  EXPECT_FALSE(ZcCodecTiff::Register(true));
  ASSERT_EQ(GetCodecList().Count(), 1u);
  EXPECT_EQ(GetCodecList().At(0)->GetClassName().Std(), "ZcCodecTiff");
  GetCodecList().ReleaseAll();
}

// --- Entries and tags --------------------------------------------------------

TEST(TiffDirectoryTest, EntriesReadAlikeInBothByteOrders) {
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "II" : "MM");
    TiffTestFile file;
    file.littleEndian = little;
    file.entries = {TiffShort(256, 64),
                    {257, 1, 1, {7}},                  // a single BYTE
                    {258, 3, 2, {8, 16}},              // two SHORTs packed into the field
                    TiffLong(273, 256),
                    TiffShort(277, 2),
                    {338, 3, 0, {}, 0x00030000u},      // count 0: the field as one number
                    TiffShort(262, 2)};
    file.trailer = TiffZeros(300);
    DirectoryRead read(file);
    ASSERT_EQ(read.result, TiffDirectoryResult::kRead);
    EXPECT_EQ(read.directory.FileLittleEndian, little);
    EXPECT_EQ(read.directory.HeaderOffset, 0u);
    EXPECT_EQ(read.directory.ImageWidth, 64u);
    EXPECT_EQ(read.directory.ImageLength, 7u);
    EXPECT_EQ(read.directory.BitsPerSampleEntry.Value, little ? 16u * 65536 + 8 : 8u * 65536 + 16);
    EXPECT_EQ(read.directory.BitsPerPixel, 24);  // the sum of the packed pair
    EXPECT_EQ(read.directory.StripDataOffset, 256u);
    EXPECT_EQ(read.directory.ExtraSamplesEntry.Value, 0x00030000u);
    EXPECT_EQ(read.directory.Photometric, 2u);
  }
}

// A field of one value that shapes the picture, given with no value or with
// two, leaves its value unknown (of a packed pair the field's low half is
// the first SHORT in one byte order, the second in the other), as does one
// of a type that is no unsigned integer: the directory is refused, as
// libtiff refuses it. Given once as a SHORT it reads.
TEST(TiffDirectoryTest, AFieldOfOneValueGivenWithAnotherCountIsRefused) {
  for (uint16_t tag : {256, 257, 259, 262, 266, 277, 278, 284, 317}) {
    for (uint32_t count : {0u, 1u, 2u}) {
      for (bool little : {true, false}) {
        SCOPED_TRACE(testing::Message() << "tag " << tag << ", count " << count << (little ? ", II" : ", MM"));
        TiffTestFile file;
        file.littleEndian = little;
        const uint32_t value = tag == 256 || tag == 257 ? 4 : 1;
        file.entries = {TiffShort(256, 4), TiffShort(257, 4), {258, 3, 1, {8}}};
        file.entries.erase(std::remove_if(file.entries.begin(), file.entries.end(),
                                          [tag](const TiffTestEntry& e) { return e.tag == tag; }),
                           file.entries.end());
        file.entries.push_back({tag, 3, count, std::vector<uint32_t>(count, value)});
        // No value: the field holds the one value all the same.
        if (count == 0) file.entries.back().field = value;
        std::sort(file.entries.begin(), file.entries.end(),
                  [](const TiffTestEntry& a, const TiffTestEntry& b) { return a.tag < b.tag; });
        EXPECT_EQ(DirectoryRead(Pictured(file)).result,
                  count == 1 ? TiffDirectoryResult::kRead : TiffDirectoryResult::kRefused);
        // The same value in a type that is no unsigned integer (SSHORT, and
        // one TIFF does not define).
        for (uint16_t type : {8, 34307}) {
          if (count != 1 || !little) continue;
          SCOPED_TRACE(testing::Message() << "type " << type);
          file.entries = {TiffShort(256, 4), TiffShort(257, 4), {258, 3, 1, {8}}};
          for (TiffTestEntry& entry : file.entries) {
            if (entry.tag == tag) entry.type = type;
          }
          if (tag > 258) file.entries.push_back({tag, type, 1, {}, value});
          EXPECT_EQ(DirectoryRead(Pictured(file)).result, TiffDirectoryResult::kRefused);
        }
      }
    }
  }
}

// The lists that place the strips or tell the samples' alpha and format,
// given in a type they are not defined in (one TIFF does not define, a
// signed or a 64-bit one), strip byte counts with no value, and sample
// formats of no value or of fewer than one a sample but one for all, leave
// their values unknown: the directory is refused, as libtiff refuses it
// ("Invalid data type", "Incompatible type", "Incorrect count"). In their
// own types and counts they read.
TEST(TiffDirectoryTest, ListsThatPlaceTheStripsOrShapeTheSamplesInAnotherTypeAreRefused) {
  TiffTestFile file;
  file.entries = TiffSized({{258, 3, 4, {8, 8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 4), TiffShort(338, 2),
                            {339, 3, 4, {1, 1, 1, 1}}, TiffLong(279, 17 * 13 * 4)});
  const std::string pictured = Pictured(file);
  // The entry of `tag` given in `type` with `count` values (its value field
  // as it stands).
  const auto retyped = [&pictured](uint16_t tag, uint16_t type, uint32_t count) {
    std::string bytes = pictured;
    const uint32_t entries = static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8;
    for (uint32_t i = 0; i < entries; ++i) {
      const size_t at = 10 + 12 * size_t{i};
      if ((static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8) != tag) continue;
      bytes[at + 2] = static_cast<char>(type & 0xFF);
      bytes[at + 3] = static_cast<char>(type >> 8);
      for (int k = 0; k < 4; ++k) bytes[at + 4 + k] = static_cast<char>((count >> (8 * k)) & 0xFF);
    }
    return bytes;
  };
  const struct {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    TiffDirectoryResult result;
  } cases[] = {
      {273, 3, 1, TiffDirectoryResult::kRead},       {273, 1, 1, TiffDirectoryResult::kRefused},
      {273, 8, 1, TiffDirectoryResult::kRefused}, {273, 16, 1, TiffDirectoryResult::kRefused},
      {273, 65532, 1, TiffDirectoryResult::kRefused},
      {279, 4, 1, TiffDirectoryResult::kRead},       {279, 9, 1, TiffDirectoryResult::kRefused},
      {279, 36, 1, TiffDirectoryResult::kRefused}, {279, 4, 0, TiffDirectoryResult::kRefused},
      {338, 1, 1, TiffDirectoryResult::kRead},       {338, 8, 1, TiffDirectoryResult::kRefused},
      {338, 65026, 1, TiffDirectoryResult::kRefused},
      {339, 5, 4, TiffDirectoryResult::kRefused}, {339, 8, 4, TiffDirectoryResult::kRefused},
      {339, 3, 0, TiffDirectoryResult::kRefused}, {339, 3, 2, TiffDirectoryResult::kRefused},
      {339, 3, 3, TiffDirectoryResult::kRefused},
  };
  EXPECT_EQ(DirectoryRead(pictured).result, TiffDirectoryResult::kRead);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tag " << c.tag << ", type " << c.type << ", count " << c.count);
    EXPECT_EQ(DirectoryRead(retyped(c.tag, c.type, c.count)).result, c.result);
  }
}

// Every field that shapes the picture or places its data is judged by its
// field type and its values as well as by its count. Given in a type that
// cannot hold it (a RATIONAL's value field is the position of its two
// numbers, a FLOAT's bits are no count, a signed or undefined type is not
// the field's), or with a value past what the field can mean (a 16-bit field
// as a LONG past 65535, whose low half would be another value), it is
// refused with the field and its type named, never read as another value;
// libtiff refuses these directories alike ("Incompatible type for
// \"BitsPerSample\"", "Incorrect value for \"Compression\""). The same
// values in the types the fields are read in give the picture.
TEST(TiffReadTest, AFieldInATypeOrOfAValueItCannotHoldIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    // Over 17 x 13 grey of 8 bits in one uncompressed strip, the entries of
    // these tags replaced or added.
    std::vector<TiffTestEntry> entries;
    std::string reason;  // "" where the picture reads whole
  };
  const TiffTestEntry rgb[] = {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 3)};
  const std::vector<Case> cases = {
      // The fuzzed file's form: the position of the rational was read as 16 bits a pixel.
      {"BitsPerSample of one RATIONAL", {{258, 5, 1, {8, 1}}},
       "TIFF with BitsPerSample of type RATIONAL is not supported"},
      {"BitsPerSample of three RATIONALs", {rgb[1], rgb[2], {258, 5, 3, {8, 1, 8, 1, 8, 1}}},
       "TIFF with BitsPerSample of type RATIONAL is not supported"},
      {"BitsPerSample of one SRATIONAL", {{258, 10, 1, {8, 1}}},
       "TIFF with BitsPerSample of type SRATIONAL is not supported"},
      {"BitsPerSample of a LONG past 16 bits", {TiffLong(258, 65536 + 8)},
       "TIFF with BitsPerSample of type LONG and value 65544 is not supported"},
      {"BitsPerSample of LONGs, the last past 16 bits", {rgb[1], rgb[2], {258, 4, 3, {8, 8, 65536 + 8}}},
       "TIFF with BitsPerSample of type LONG and value 65544 is not supported"},
      {"BitsPerSample of two values for three samples", {rgb[1], rgb[2], {258, 3, 2, {8, 8}}},
       "TIFF with BitsPerSample of 2 values for 3 samples is not supported"},
      // ... a list's values past the samples', which give no sample, judged
      // as the samples' are (a fuzzed file's second of three BitsPerSample
      // values, 262417, beside one sample read 1-bit grey).
      {"BitsPerSample of LONGs past the one sample's, the second past 16 bits", {{258, 4, 3, {8, 65536 + 8, 8}}},
       "TIFF with BitsPerSample of type LONG and value 65544 is not supported"},
      {"SampleFormat of LONGs past the one sample's, the second past 16 bits", {{339, 4, 2, {1, 65536 + 1}}},
       "TIFF with SampleFormat of type LONG and value 65537 is not supported"},
      {"ImageWidth of a FLOAT", {{256, 11, 1, {}, 0x41880000}}, "TIFF with ImageWidth of type FLOAT is not supported"},
      {"ImageLength of a DOUBLE", {{257, 12, 1, {}, 8}}, "TIFF with ImageLength of type DOUBLE is not supported"},
      {"ImageWidth of a type TIFF does not define", {{256, 34307, 1, {}, 17}},
       "TIFF with ImageWidth of type 34307 is not supported"},
      {"ImageWidth of two LONGs", {{256, 4, 2, {17, 17}}}, "TIFF with ImageWidth of 2 values is not supported"},
      {"Compression of ASCII", {{259, 2, 2, {'1', 0}}}, "TIFF with Compression of type ASCII is not supported"},
      {"Compression of a LONG past 16 bits", {TiffLong(259, 65536 + 1)},
       "TIFF with Compression of type LONG and value 65537 is not supported"},
      {"PhotometricInterpretation of a LONG past 16 bits", {TiffLong(262, 65536 + 1)},
       "TIFF with PhotometricInterpretation of type LONG and value 65537 is not supported"},
      {"FillOrder of a LONG past 16 bits", {TiffLong(266, 65536 + 1)},
       "TIFF with FillOrder of type LONG and value 65537 is not supported"},
      {"SamplesPerPixel of a LONG past 16 bits", {TiffLong(277, 65536 + 1)},
       "TIFF with SamplesPerPixel of type LONG and value 65537 is not supported"},
      {"SamplesPerPixel of an SBYTE", {{277, 6, 1, {1}}}, "TIFF with SamplesPerPixel of type SBYTE is not supported"},
      {"RowsPerStrip of UNDEFINED", {{278, 7, 1, {13}}}, "TIFF with RowsPerStrip of type UNDEFINED is not supported"},
      {"PlanarConfiguration of a LONG past 16 bits", {TiffLong(284, 65536 + 1)},
       "TIFF with PlanarConfiguration of type LONG and value 65537 is not supported"},
      {"Predictor of a LONG past 16 bits beside LZW", {TiffShort(259, 5), TiffLong(317, 65536 + 2)},
       "TIFF with Predictor of type LONG and value 65538 is not supported"},
      {"StripByteCounts of an SLONG", {{279, 9, 1, {221}}},
       "TIFF with StripByteCounts of type SLONG is not supported"},
      {"StripByteCounts of no value", {{279, 4, 0, {}, 221}}, "TIFF with StripByteCounts of no value is not supported"},
      {"ExtraSamples of a RATIONAL", {rgb[1], TiffShort(277, 4), {258, 3, 4, {8, 8, 8, 8}}, {338, 5, 1, {2, 1}}},
       "TIFF with ExtraSamples of type RATIONAL is not supported"},
      {"SampleFormat of a LONG past 16 bits", {TiffLong(339, 65536 + 1)},
       "TIFF with SampleFormat of type LONG and value 65537 is not supported"},
      {"SampleFormat of LONGs, the last past 16 bits", {rgb[0], rgb[1], rgb[2], {339, 4, 3, {1, 1, 65536 + 1}}},
       "TIFF with SampleFormat of type LONG and value 65537 is not supported"},
      {"a palette's ColorMap of RATIONALs", {TiffShort(258, 1), TiffShort(262, 3), {320, 5, 6, std::vector<uint32_t>(12, 1)}},
       "TIFF with ColorMap of type RATIONAL is not supported"},
      {"a palette's ColorMap of LONGs, one past 16 bits",
       {TiffShort(258, 1), TiffShort(262, 3), {320, 4, 6, {0, 65535, 0, 70000, 0, 65535}}},
       "TIFF with ColorMap of type LONG and value 70000 is not supported"},
      {"a ColorMap of another count than the depth's", {{320, 3, 6, {0, 1, 0, 1, 0, 1}}},
       "TIFF with ColorMap of 6 values for 8-bit samples is not supported"},
      // The types the fields are read in, up to the widest value each can mean.
      {"every field of one value as a BYTE",
       {{256, 1, 1, {17}}, {257, 1, 1, {13}}, {258, 1, 1, {8}}, {259, 1, 1, {1}}, {262, 1, 1, {1}}, {266, 1, 1, {1}},
        {277, 1, 1, {1}}, {278, 1, 1, {13}}, {284, 1, 1, {1}}, {339, 1, 1, {1}}},
       ""},
      {"every field of one value as a LONG",
       {TiffLong(258, 8), TiffLong(259, 1), TiffLong(262, 1), TiffLong(266, 1), TiffLong(277, 1), TiffLong(284, 1),
        TiffLong(339, 1)},
       ""},
      {"RowsPerStrip of a LONG past 16 bits", {TiffLong(278, 65536 + 13)}, ""},
      {"BitsPerSample and SampleFormat of LONG lists",
       {rgb[1], rgb[2], {258, 4, 3, {8, 8, 8}}, {339, 4, 3, {1, 1, 1}}}, ""},
      {"a palette's ColorMap of LONGs up to 65535",
       {TiffShort(258, 1), TiffShort(262, 3), {320, 4, 6, {0, 65535, 0, 65535, 0, 65535}}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TiffTestEntry> entries = TiffSized({TiffShort(258, 8), TiffShort(262, 1)});
    for (const TiffTestEntry& replacement : c.entries) {
      const auto same = [&replacement](const TiffTestEntry& e) { return e.tag == replacement.tag; };
      entries.erase(std::remove_if(entries.begin(), entries.end(), same), entries.end());
      entries.push_back(replacement);
    }
    std::sort(entries.begin(), entries.end(),
              [](const TiffTestEntry& a, const TiffTestEntry& b) { return a.tag < b.tag; });
    CodecRead codec(Pictured(TiffFile(entries)));
    if (c.reason.empty()) {
      EXPECT_TRUE(codec.answer);
      EXPECT_TRUE(codec.shell.Shown().empty());
      continue;
    }
    ExpectRefusedWith(codec, c.reason);
  }
}

// FillOrder names one of two bit orders; any other value leaves the order
// of a byte's bits unknown, and the file is refused with its form named.
TEST(TiffReadTest, AFillOrderOfNeitherOrderIsRefusedWithItsReason) {
  for (uint32_t order : {0u, 3u, 9u}) {
    SCOPED_TRACE(order);
    CodecRead codec(Pictured(TiffFile(TiffSized({TiffShort(258, 1), TiffShort(266, order)}))));
    ExpectRefusedWith(codec, "TIFF with fill order " + std::to_string(order) + " is not supported");
  }
  for (uint32_t order : {1u, 2u}) {
    CodecRead codec(Pictured(TiffFile(TiffSized({TiffShort(258, 1), TiffShort(266, order)}))));
    EXPECT_TRUE(codec.answer) << order;
  }
}

// A tag given again after the others keeps its first entry, as libtiff
// reads it; the later one changes nothing.
TEST(TiffDirectoryTest, ATagGivenAgainKeepsItsFirstEntry) {
  TiffTestFile file;
  file.entries = TiffSized({{258, 3, 1, {8}}, TiffShort(262, 1)});
  file.entries.push_back(TiffShort(256, 1));
  file.entries.push_back(TiffShort(258, 16));
  const DirectoryRead read(Pictured(file));
  ASSERT_EQ(read.result, TiffDirectoryResult::kRead);
  EXPECT_EQ(read.directory.ImageWidth, 17u);
  EXPECT_EQ(read.directory.BitsPerPixel, 8);
}

TEST(TiffDirectoryTest, AnEmptyDirectoryKeepsTheDefaultsAndGivesNoImage) {
  TiffTestFile file;
  DirectoryRead read(file);
  EXPECT_EQ(read.result, TiffDirectoryResult::kUnreadable);  // it names no strip
  EXPECT_EQ(read.directory.BitsPerPixel, 1);  // a bilevel page need not give BitsPerSample
  EXPECT_EQ(read.directory.SamplesPerPixel, 1);
  EXPECT_EQ(read.directory.Compression, 1u);
  EXPECT_EQ(read.directory.XResolutionNumerator, 200u);
  EXPECT_EQ(read.directory.YResolutionDenominator, 1u);

  CodecRead codec(file.Build());
  EXPECT_FALSE(codec.answer);
  EXPECT_EQ(codec.result, nullptr);
  EXPECT_EQ(codec.info->imageSize, ZcMake<ZcStreamingInfo>()->imageSize);  // untouched
}

TEST(TiffDirectoryTest, HeaderAfterA128BytePrefixShiftsEveryOffset) {
  TiffTestFile file;
  file.littleEndian = false;
  file.prefix = TiffZeros(128);
  file.version = 7;  // not tested, but for BigTIFF's 43
  file.entries = TiffSized({TiffRational(282, 300, 1), TiffRational(283, 150, 1), {258, 3, 3, {16, 16, 16}},
                             TiffShort(277, 3)});
  file.nextDirectory = 4000;  // never visited
  DirectoryRead read(Pictured(file));
  ASSERT_EQ(read.result, TiffDirectoryResult::kRead);
  EXPECT_EQ(read.directory.HeaderOffset, 128u);
  EXPECT_FALSE(read.directory.FileLittleEndian);
  EXPECT_EQ(read.directory.XResolutionNumerator, 300u);
  EXPECT_EQ(read.directory.YResolutionNumerator, 150u);
  EXPECT_EQ(read.directory.BitsPerPixel, 48);

  CodecRead codec(Pictured(file));
  ASSERT_NE(codec.Image(), nullptr);
  EXPECT_EQ(codec.Image()->GetPixelType(), ZcFourCC("RG48"));
  EXPECT_FLOAT_EQ(codec.Image()->GetXRes(), 300.0f);
  EXPECT_FLOAT_EQ(codec.Image()->GetYRes(), 150.0f);
}

TEST(TiffDirectoryTest, UnknownCompressionsAreRefusedWithTheAlert) {
  // The compressions other programs write are named as their users know
  // them, the entries after them unread; any other value by its number
  // once the entries are read (a colour space of a name goes before it,
  // TiffReadTest.SampleFormsWithoutAnUnpackingAreRefusedWithTheirReason).
  const struct {
    uint32_t compression;
    std::string title;
    bool named;
  } refused[] = {
      {7u, "JPEG-compressed TIFF is not supported", true},
      {8u, "Deflate-compressed TIFF is not supported", true},
      {32946u, "Deflate-compressed TIFF is not supported", true},
      {0u, "TIFF file has an unknown compression format - 0", false},
      {65535u, "TIFF file has an unknown compression format - 65535", false},
      // Past 16 bits: no compression, never the one its low half names (7).
      {65543u, "TIFF with Compression of type LONG and value 65543 is not supported", true},
      {32772u, "TIFF file has an unknown compression format - 32772", false},
  };
  for (const auto& [compression, title, named] : refused) {
    SCOPED_TRACE(compression);
    TiffTestFile file;
    file.entries = {{37398, 1, 4, {1, 0, 0, 0}}, TiffLong(259, compression), TiffLong(256, 17), TiffLong(257, 13)};
    DirectoryRead read(file);
    EXPECT_EQ(read.result, TiffDirectoryResult::kRefused);
    EXPECT_EQ(read.directory.ImageWidth, named ? 0u : 17u);  // the entries after it, unread where it is named
    EXPECT_EQ(read.info->detectedCode, kTiffEpFileCode);

    CodecRead codec(file.Build());
    EXPECT_FALSE(codec.answer);
    EXPECT_EQ(codec.result, nullptr);
    ASSERT_EQ(codec.shell.Shown().size(), 1u);
    EXPECT_EQ(codec.shell.Shown()[0].title.Std(), title);
    EXPECT_EQ(codec.shell.Shown()[0].text.Std(), "/pictures/scan.tif");
    EXPECT_EQ(codec.shell.Shown()[0].kind, 1);
  }
  // The directory stage takes the rest (fax and JPEG strips are refused
  // after it, TiffFaxPageTest); the decoded ones give their picture (zero
  // bytes: whole where they are no codes to decode, partial else).
  for (uint32_t compression : {1u, 2u, 3u, 4u, 5u, 6u, 32773u}) {
    SCOPED_TRACE(compression);
    TiffTestFile file;
    // One bit a pixel, the depth modified Huffman strips hold.
    file.entries = TiffSized({TiffLong(259, compression), TiffShort(258, 1)});
    EXPECT_EQ(DirectoryRead(Pictured(file)).result, TiffDirectoryResult::kRead);
    if (!TiffCompressionDecoded(static_cast<uint16_t>(compression))) continue;
    CodecRead codec(Pictured(file));
    EXPECT_TRUE(codec.shell.Shown().empty());
    EXPECT_NE(codec.Image(), nullptr);
  }
}

TEST(TiffDirectoryTest, ResolutionsRowsPerStripAndPlanarConfiguration) {
  struct Case {
    const char* name;
    std::vector<TiffTestEntry> entries;
    uint32_t xNumerator, xDenominator, yNumerator, rowsPerStrip;
    uint16_t planar;
  };
  const std::vector<Case> cases = {
      {"no tags", {}, 200, 1, 200, 100, 1},
      {"72/2 and 300/1", {TiffRational(282, 72, 2), TiffRational(283, 300, 1)}, 72, 2, 300, 100, 1},
      {"zero denominator keeps 200", {TiffRational(282, 300, 0)}, 200, 1, 200, 100, 1},
      {"offset outside the stream keeps 200", {{282, 5, 1, {}, 90000}}, 200, 1, 200, 100, 1},
      {"offset 0 is no tag", {{282, 5, 1, {}, 0}}, 200, 1, 200, 100, 1},
      // A resolution in an unsigned integer is that many pixels a unit; in
      // any other type, or of another count, its value is not known and the
      // default stands (the resolution sizes no pixel: the picture reads).
      {"a SHORT 72 is 72 over 1", {TiffShort(282, 72), TiffLong(283, 300)}, 72, 1, 300, 100, 1},
      {"a FLOAT keeps 200", {{282, 11, 1, {}, 0x42900000}}, 200, 1, 200, 100, 1},
      {"two RATIONALs keep 200", {{282, 5, 2, {72, 1, 72, 1}}}, 200, 1, 200, 100, 1},
      {"two SHORTs keep 200", {{282, 3, 2, {72, 72}}}, 200, 1, 200, 100, 1},
      {"rows per strip above the image", {TiffLong(273, 8), TiffLong(278, 4294967295u)}, 200, 1, 200, 100, 1},
      {"rows per strip 16", {TiffLong(273, 8), TiffLong(278, 16)}, 200, 1, 200, 16, 1},
      {"rows per strip 0", {TiffLong(278, 0)}, 200, 1, 200, 100, 1},
      {"planar 2 after one sample", {TiffShort(277, 1), TiffShort(284, 2)}, 200, 1, 200, 100, 1},
      // A pixel of one sample lies the same in planes as in chunky rows.
      {"planar 2 before one sample", {TiffShort(284, 2), TiffShort(277, 1)}, 200, 1, 200, 100, 1},
      {"planar 2 of three samples", {TiffShort(277, 3), TiffShort(284, 2)}, 200, 1, 200, 100, 2},
      // A value that names no layout is kept, for the reader to refuse.
      {"planar 0 of one sample", {TiffShort(277, 1), TiffShort(284, 0)}, 200, 1, 200, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffTestFile file;
    file.entries = TiffSized(c.entries, 17, 100);
    DirectoryRead read(Pictured(file));
    ASSERT_EQ(read.result, TiffDirectoryResult::kRead);
    EXPECT_EQ(read.directory.XResolutionNumerator, c.xNumerator);
    EXPECT_EQ(read.directory.XResolutionDenominator, c.xDenominator);
    EXPECT_EQ(read.directory.YResolutionNumerator, c.yNumerator);
    EXPECT_EQ(read.directory.RowsPerStrip, c.rowsPerStrip);
    EXPECT_EQ(read.directory.PlanarConfiguration, c.planar);
  }
}

TEST(TiffDirectoryTest, TheTiffEpMarkerSetsTheDetectedType) {
  TiffTestFile file;
  file.entries = TiffSized({{37398, 1, 4, {1, 0, 0, 0}}});
  CodecRead codec(Pictured(file));
  EXPECT_TRUE(codec.answer);
  ASSERT_NE(codec.Image(), nullptr);
  EXPECT_EQ(codec.info->detectedCode, 0x4E454600u);
  DirectoryRead read(Pictured(file));
  EXPECT_TRUE(read.directory.IsTiffEp);

  CodecRead plain(Pictured(TiffFile(TiffSized({}))));
  EXPECT_EQ(plain.info->detectedCode, ZcCodecTiff::kFileCode);
}

// A table of strip offsets may lie at position 0, where the header's bytes
// make its offsets: the first (the byte-order mark and version) lies past
// the file, so the picture is partial, never a blank one reported whole,
// from every source of rows.
TEST(TiffReadTest, AStripTableAtPositionZeroIsReadThere) {
  for (uint16_t compression : {1, 5, 32773}) {
    SCOPED_TRACE(compression);
    TiffTestFile file = TiffFile(TiffSized({TiffShort(258, 8), TiffShort(259, compression), TiffShort(278, 7),
                                            {273, 4, 2, {}, 0u}, {279, 4, 2, {100, 100}}}));
    file.trailer = TiffZeros(300);
    CodecRead codec(file.Build());
    EXPECT_FALSE(codec.answer);
    EXPECT_NE(codec.Image(), nullptr);
  }
}

// A strip whose byte count runs past the stream is cut, though the rows the
// picture needs lie in it: the picture is partial from every source of rows
// (libtiff: "Read error at scanline"), as the file's own count says data
// is missing.
TEST(TiffReadTest, AStripCountPastTheStreamLeavesThePicturePartial) {
  const std::string rows(17 * 13, '\x40');
  for (uint16_t compression : {1, 5, 32773}) {
    SCOPED_TRACE(compression);
    const std::string strip = TiffCodedStrip(compression, rows, 17);
    for (uint32_t count : {static_cast<uint32_t>(strip.size()), 0x01000000u}) {
      TiffTestFile file = TiffFile(TiffSized({TiffShort(258, 8), TiffShort(259, compression), TiffLong(279, count)}));
      CodecRead codec(TiffBuildWithStrip(file, strip));
      EXPECT_EQ(codec.answer, count == strip.size()) << count;
      EXPECT_NE(codec.Image(), nullptr);
    }
  }
}

TEST(TiffDirectoryTest, OffsetsOutsideTheStreamRefuseTheFileQuietly) {
  struct Case {
    const char* name;
    TiffTestFile file;
  };
  TiffTestFile directoryOutside;
  directoryOutside.entries = TiffSized({});
  std::string bytes = directoryOutside.Build();
  const std::vector<Case> cases = {
      {"colour map",
       TiffFile(TiffSized({TiffShort(258, 8), TiffShort(262, 3), {320, 3, 768, {}, 1000000}, TiffLong(273, 8)}))},
      {"strip", TiffFile(TiffSized({TiffLong(273, 0xFFFFFFF0u)}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodecRead codec(c.file.Build());
    EXPECT_FALSE(codec.answer);
    EXPECT_EQ(codec.result, nullptr);
    EXPECT_TRUE(codec.shell.Shown().empty());
  }
  bytes[4] = '\xF0';  // the first directory far past the end
  bytes[7] = '\x7F';
  CodecRead outside(bytes);
  EXPECT_EQ(outside.result, nullptr);
  CodecRead noMark("XX" + TiffZeros(200));
  EXPECT_EQ(noMark.result, nullptr);
  EXPECT_TRUE(noMark.shell.Shown().empty());
}

TEST(TiffDirectoryTest, AnEntryCountPastTheStreamReadsTheWholeEntriesThere) {
  TiffTestFile file;
  file.entries = TiffSized({TiffLong(273, 8)});
  file.entryCount = 65535;
  DirectoryRead read(file);
  ASSERT_EQ(read.result, TiffDirectoryResult::kRead);
  EXPECT_EQ(read.directory.ImageWidth, 17u);
  EXPECT_EQ(read.directory.ImageLength, 13u);
}

// --- Values, bits per sample and palette ------------------------------------------

TEST(TiffDirectoryTest, TypedValuesAndRationalsWithoutAQuotient) {
  struct Case {
    int32_t bits;
    std::string bytes;  // big-endian
    uint32_t value;
  };
  const std::vector<Case> cases = {
      {8, "\xAB", 0xAB},
      {16, "\x12\x34", 0x1234},
      {32, "\x89\xAB\xCD\xEF", 0x89ABCDEF},
      {64, std::string("\0\0\0\x10\0\0\0\x02", 8), 8},
      {64, std::string("\xFF\xFF\xFF\xFA\0\0\0\x04", 8), static_cast<uint32_t>(-1)},  // -6 / 4
      {64, std::string("\0\0\0\x10\0\0\0\0", 8), 0},                                    // no denominator
      {64, std::string("\x80\0\0\0\xFF\xFF\xFF\xFF", 8), 0},                            // -2^31 / -1
      {12, "\x01\x02", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    TiffBytesStream input(c.bytes);
    input.stream->SetLittleEndian(false);
    EXPECT_EQ(TiffReadTypedValue(*input.stream, c.bits), c.value);
  }
}

TEST(TiffDirectoryTest, TheTargetImageFollowsTheBitsPerPixel) {
  struct Case {
    const char* name;
    std::vector<TiffTestEntry> entries;
    int32_t bitsPerPixel;
    const char* pixelType;
  };
  const std::vector<Case> cases = {
      {"8,8,8 at an offset", {{258, 3, 3, {8, 8, 8}}, TiffShort(277, 3)}, 24, "RG24"},
      {"16,16,16", {{258, 3, 3, {16, 16, 16}}, TiffShort(277, 3)}, 48, "RG48"},
      {"8,8,8,8", {{258, 3, 4, {8, 8, 8, 8}}, TiffShort(277, 4)}, 32, "Rgba"},
      {"16,16,16,16", {{258, 3, 4, {16, 16, 16, 16}}, TiffShort(277, 4)}, 64, "Rg64"},
      {"8,8 in the value field", {{258, 3, 2, {8, 8}}, TiffShort(277, 2)}, 16, "Rgba"},
      {"BYTE 8,8,8 in the value field", {{258, 1, 3, {8, 8, 8}}, TiffShort(277, 3)}, 24, "RG24"},
      // Five samples without PhotometricInterpretation: grey and extra
      // samples, which stay 8-bit.
      {"BYTE 8 x 5 at an offset", {{258, 1, 5, {8, 8, 8, 8, 8}}, TiffShort(277, 5)}, 40, "Rgba"},
      // Six or eight 8-bit samples stay 8-bit, whatever their sum.
      {"8 x 6, RGB", {{258, 3, 6, std::vector<uint32_t>(6, 8)}, TiffShort(262, 2), TiffShort(277, 6)}, 48, "Rgba"},
      {"8 x 8, inks", {{258, 3, 8, std::vector<uint32_t>(8, 8)}, TiffShort(262, 5), TiffShort(277, 8)}, 64, "Rgba"},
      {"LONG 8,8,8", {{258, 4, 3, {8, 8, 8}}, TiffShort(277, 3)}, 24, "RG24"},
      {"16 with one sample", {TiffShort(258, 16), TiffShort(277, 1)}, 16, "Gr16"},
      // One value holds for every sample.
      {"16 with three samples", {TiffShort(258, 16), TiffShort(277, 3)}, 48, "RG48"},
      {"8 with three samples", {TiffShort(258, 8), TiffShort(277, 3)}, 24, "RG24"},
      {"8 with four samples, inks", {TiffShort(258, 8), TiffShort(262, 5), TiffShort(277, 4)}, 32, "Rgba"},
      {"LONG 8 with three samples", {TiffLong(258, 8), TiffShort(277, 3)}, 24, "RG24"},
      // Without SamplesPerPixel a pixel has one sample, its default, however
      // many values BitsPerSample lists: the first is its size.
      {"16 without SamplesPerPixel: one sample", {TiffShort(258, 16)}, 16, "Gr16"},
      {"8,8 without SamplesPerPixel: one sample", {{258, 3, 2, {8, 8}}}, 8, "GraB"},
      {"16,16,16,16 without SamplesPerPixel: one sample", {{258, 3, 4, {16, 16, 16, 16}}}, 16, "Gr16"},
      {"no BitsPerSample: one bit", {}, 1, "Rgba"},
      {"8 without a map", {TiffShort(258, 8), TiffShort(277, 1)}, 8, "GraB"},
      {"4 without a map", {TiffShort(258, 4), TiffShort(277, 1)}, 4, "Rgba"},
      {"1 bit", {TiffShort(258, 1), TiffShort(277, 1)}, 1, "Rgba"},
      {"8 with the identity map", IdentityColorMap(), 8, "GraB"},
      {"8 with a colour map", {TiffShort(258, 8), TiffShort(262, 3), {320, 3, 768, std::vector<uint32_t>(768, 0x4000)}},
       8, "RG24"},
  };
  for (bool little : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (little ? " II" : " MM"));
      TiffTestFile file;
      file.littleEndian = little;
      file.entries = TiffSized(c.entries);
      DirectoryRead read(Pictured(file));
      EXPECT_EQ(read.directory.BitsPerPixel, c.bitsPerPixel);
      CodecRead codec(Pictured(file));
      EXPECT_TRUE(codec.answer);
      ASSERT_NE(codec.Image(), nullptr);
      EXPECT_EQ(codec.Image()->GetPixelType(), CodeOf(c.pixelType));
      EXPECT_FALSE(codec.Image()->IsTiled());
    }
  }
}

TEST(TiffDirectoryTest, GreyRampsAndColourMaps) {
  {
    SCOPED_TRACE("4 bits without a map");
    DirectoryRead read(Pictured(TiffFile(TiffSized({TiffShort(258, 4)}))));
    EXPECT_EQ(read.directory.PaletteSize(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read.directory.Palette[i].green, 17 * i) << i;
    EXPECT_EQ(read.directory.Palette[16].green, 0);
  }
  {
    SCOPED_TRACE("3 bits truncate");
    DirectoryRead read(Pictured(TiffFile(TiffSized({TiffShort(258, 3)}))));
    EXPECT_EQ(read.directory.Palette[3].red, 109);
  }
  {
    SCOPED_TRACE("a map cut by the end of the stream");
    TiffTestFile file =
        TiffFile(TiffSized({TiffShort(258, 8), TiffShort(262, 3), {320, 3, 768, {}, 0}, TiffLong(273, 8)}));
    std::string bytes = file.Build();
    const uint32_t mapAt = static_cast<uint32_t>(bytes.size());
    file.entries[4].field = mapAt;
    bytes = file.Build() + std::string(10, '\xFF');  // five reds only
    TiffBytesStream input(bytes);
    TiffDirectory directory;
    ZcPtr<ZcStreamingInfo> none;
    ASSERT_EQ(TiffReadFirstDirectory(*input.stream, directory, none), TiffDirectoryResult::kRead);
    EXPECT_TRUE(directory.Cut);
    EXPECT_EQ(directory.Palette[4].red, 255);
    EXPECT_EQ(directory.Palette[5].red, 0);
    EXPECT_EQ(directory.Palette[0].green, 0);
  }
}

// The colour map's values are 16-bit numbers, given as BYTE, SHORT or LONG,
// all reds, then all greens, then all blues; a colour is a value rounded to
// its nearest byte (511 is 2, 255 is 1; their high bytes are 1 and 0), but
// where every value is a multiple of 256, as PIL writes its colours, each
// is its high byte (65280 is 255, where it rounds to 254). A map whose
// values all lie below 256 was written with 8-bit values
// and gives them as they are, as libtiff and MagickCore read such maps. A
// value past 16 bits, or a map of another type, gives no colour: the
// directory is refused.
TEST(TiffDirectoryTest, ColourMapValuesAreSixteenBitNumbers) {
  const struct {
    const char* what;
    uint16_t type;
    std::vector<uint32_t> values;  // reds, greens, blues of a 1-bit palette
    bool readable;
    int first[3], second[3];  // red, green, blue
  } cases[] = {
      {"SHORT: nearest bytes", 3, {65535, 256, 511, 255, 0, 0x1200}, true, {255, 2, 0}, {1, 1, 0x12}},
      {"SHORT, every value below 256: 8-bit values", 3, {200, 0, 0, 100, 0, 50}, true, {200, 0, 0}, {0, 100, 50}},
      {"SHORT, every value a multiple of 256: high bytes", 3, {0xFF00, 0x0100, 0xE700, 0, 0x8000, 0x1200}, true,
       {255, 0xE7, 0x80}, {1, 0, 0x12}},
      {"BYTE", 1, {200, 0, 0, 100, 0, 50}, true, {200, 0, 0}, {0, 100, 50}},
      {"LONG: nearest bytes of 16 bits", 4, {65535, 256, 511, 255, 0, 0x1200}, true, {255, 2, 0}, {1, 1, 0x12}},
      {"LONG past 16 bits", 4, {65536, 256, 511, 255, 0, 0x1200}, false, {}, {}},
      {"SSHORT", 8, {65535, 256, 511, 255, 0, 0x1200}, false, {}, {}},
      {"RATIONAL", 5, {1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1}, false, {}, {}},
  };
  for (bool little : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (little ? " II" : " MM"));
      const TiffTestEntry map{320, c.type, 6, c.values};
      DirectoryRead read(Pictured(TiffFile(little, TiffSized({TiffShort(258, 1), TiffShort(262, 3), map}))));
      ASSERT_EQ(read.result, c.readable ? TiffDirectoryResult::kRead : TiffDirectoryResult::kRefused);
      if (!c.readable) continue;
      EXPECT_EQ(read.directory.PaletteSize(), 2u);
      for (int i = 0; i < 2; ++i) {
        const int* expected = i == 0 ? c.first : c.second;
        EXPECT_EQ(read.directory.Palette[i].red, expected[0]) << i;
        EXPECT_EQ(read.directory.Palette[i].green, expected[1]) << i;
        EXPECT_EQ(read.directory.Palette[i].blue, expected[2]) << i;
      }
    }
  }
}

// A ColorMap holds 3 x 2^BitsPerSample values. Any other count says that
// the map or the depth is wrong, under every interpretation: the directory
// is refused, as libtiff refuses it ("Incorrect count for ColorMap"). A
// palette (PhotometricInterpretation 3) without its map is unreadable
// ("missing required Colormap"), never shown as a grey ramp of its indices.
TEST(TiffDirectoryTest, APaletteNeedsAColourMapOfItsDepthsCount) {
  const struct {
    uint32_t bits;
    int32_t photometric;   // -1: no entry
    int32_t count;         // -1: no ColorMap
    TiffDirectoryResult result;
  } cases[] = {
      {4, 3, 48, TiffDirectoryResult::kRead},       {4, 3, 53, TiffDirectoryResult::kRefused},
      {4, 1, 53, TiffDirectoryResult::kRefused},    {4, -1, 45, TiffDirectoryResult::kRefused},
      {8, 3, 48, TiffDirectoryResult::kRefused},    {8, 0, 768, TiffDirectoryResult::kRead},
      {1, 3, 6, TiffDirectoryResult::kRead},        {1, 3, 768, TiffDirectoryResult::kRefused},
      {2, 3, 12, TiffDirectoryResult::kRead},       {1, 3, -1, TiffDirectoryResult::kUnreadable},
      {2, 3, -1, TiffDirectoryResult::kUnreadable}, {4, 3, -1, TiffDirectoryResult::kUnreadable},
      {8, 3, -1, TiffDirectoryResult::kUnreadable}, {8, 1, -1, TiffDirectoryResult::kRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, photometric " << c.photometric << ", count " << c.count);
    std::vector<TiffTestEntry> entries{TiffShort(258, c.bits)};
    if (c.photometric >= 0) entries.push_back(TiffShort(262, static_cast<uint32_t>(c.photometric)));
    if (c.count >= 0) {
      const auto count = static_cast<uint32_t>(c.count);
      entries.push_back({320, 3, count, std::vector<uint32_t>(count, 0x8000)});
    }
    EXPECT_EQ(DirectoryRead(Pictured(TiffFile(TiffSized(entries)))).result, c.result);
    CodecRead codec(Pictured(TiffFile(TiffSized(entries))));
    EXPECT_EQ(codec.answer, c.result == TiffDirectoryResult::kRead);
  }
}

// The ColorMap is the palette's alone: under any interpretation but
// palette colour the samples are what that interpretation says (grey
// levels, complemented under WhiteIsZero; BlackIsZero without the field),
// and the map plays no part, as libtiff and PIL read such files.
TEST(TiffReadTest, AColourMapCountsOnlyUnderThePaletteInterpretation) {
  for (uint32_t bits : {4u, 8u}) {
    const uint32_t colours = 1u << bits;
    TiffTestEntry map{320, 3, 3 * colours, {}};
    for (uint32_t i = 0; i < colours; ++i) map.values.push_back((i * 53 % 256) << 8);
    for (uint32_t i = 0; i < colours; ++i) map.values.push_back((i * 101 % 256) << 8);
    for (uint32_t i = 0; i < colours; ++i) map.values.push_back((255 - i) << 8);
    const std::vector<uint32_t> indices{0, 1, 2, colours - 1};
    const std::string row = bits == 4 ? std::string{'\x01', '\x2F'} : std::string{'\x00', '\x01', '\x02', '\xFF'};
    for (int32_t photometric : {3, 1, 0, -1}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, photometric " << photometric);
      std::vector<TiffTestEntry> entries{TiffShort(258, bits), map};
      if (photometric >= 0) entries.push_back(TiffShort(262, static_cast<uint32_t>(photometric)));
      TiffTestFile file = TiffFile(TiffSized(entries, 4, 1));
      CodecRead codec(TiffBuildWithStrip(file, row));
      EXPECT_TRUE(codec.answer);
      ASSERT_NE(codec.Image(), nullptr);
      for (int32_t x = 0; x < 4; ++x) {
        const uint32_t index = indices[static_cast<size_t>(x)];
        const ZcRgba32Pixel p = codec.Image()->GetPixelRgba32(x, 0);
        if (photometric == 3) {
          EXPECT_EQ(p.red, index * 53 % 256) << x;
          EXPECT_EQ(p.green, index * 101 % 256) << x;
          EXPECT_EQ(p.blue, 255 - index) << x;
        } else {
          const uint32_t level = (photometric == 0 ? colours - 1 - index : index) * 255 / (colours - 1);
          EXPECT_EQ(p.red, level) << x;
          EXPECT_EQ(p.green, level) << x;
          EXPECT_EQ(p.blue, level) << x;
        }
      }
    }
  }
}

// --- The image and the closing stage -----------------------------------------------

TEST(TiffReadTest, AWholeReadHandsOverTheImageWithStillResults) {
  TiffTestFile file;
  file.entries = TiffSized({TiffRational(282, 72, 2)}, 33, 7);
  CodecRead codec(Pictured(file));
  EXPECT_TRUE(codec.answer);
  ASSERT_NE(codec.Image(), nullptr);
  EXPECT_EQ(codec.Image()->GetSizePoint(), ZcPoint(33, 7));
  EXPECT_FLOAT_EQ(codec.Image()->GetXRes(), 36.0f);
  EXPECT_FLOAT_EQ(codec.Image()->GetYRes(), 200.0f);
  EXPECT_EQ(codec.info->frameCount, 1);
  EXPECT_EQ(codec.info->imageSize, ZcPoint(33, 7));
  EXPECT_EQ(codec.info->frameRate, 30.0);
  EXPECT_EQ(codec.info->duration, 0.0);
  EXPECT_FALSE(codec.info->isSequence);
  EXPECT_EQ(codec.result->RefCount(), 1u);  // the reader kept no reference

  CodecRead withoutInfo(Pictured(file), nullptr);
  EXPECT_TRUE(withoutInfo.answer);
  EXPECT_NE(withoutInfo.Image(), nullptr);
}

// The factory makes contiguous images whatever the flag so far; 16-bit grey
// is made apart from it and never tiled.
TEST(TiffReadTest, SixteenBitGreyIsNeverTiled) {
  ZcPtr<ZcImageStreamInfo> tiled = ZcMake<ZcImageStreamInfo>();
  tiled->tiled = true;
  TiffTestFile file;
  file.entries = TiffSized({TiffShort(258, 16), TiffShort(277, 1)});
  CodecRead codec(Pictured(file), tiled);
  ASSERT_NE(codec.Image(), nullptr);
  EXPECT_EQ(codec.Image()->GetPixelType(), ZcFourCC("Gr16"));
  EXPECT_FALSE(codec.Image()->IsTiled());
}

TEST(TiffReadTest, SizesTheImageCannotTakeAreRefused) {
  for (uint32_t width : {0u, 2000000u, 4294967295u}) {
    SCOPED_TRACE(width);
    CodecRead codec(Pictured(TiffFile(TiffSized({}, width, 13))));
    EXPECT_FALSE(codec.answer);
    EXPECT_EQ(codec.result, nullptr);
    ASSERT_FALSE(codec.shell.Shown().empty());
    EXPECT_EQ(codec.shell.Shown()[0].title.Std(), "Image allocation failure");
  }
}

TEST(TiffReadTest, TheCodecChoiceReadsTifAndTiffNames) {
  CodecChoiceScope scope;
  TiffTestFile file;
  file.entries = TiffSized({});
  for (const char* name : {"scan.tif", "scan.TIFF", "scan.bin"}) {
    SCOPED_TRACE(name);
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(Pictured(file), name);
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetSizePoint(), ZcPoint(17, 13));
    EXPECT_EQ(read.info->detectedCode, ZcCodecTiff::kFileCode);
  }
}

// --- Files written by other programs ---------------------------------------------

std::vector<CorpusEntry> TiffCorpus() {
  std::vector<CorpusEntry> rows;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (CorpusFormat(entry.file) == "tiff") rows.push_back(entry);
  }
  return rows;
}

// What libtiff reads from a file's first directory, in our record's terms.
struct LibTiffView {
  uint32_t width = 0, length = 0, rowsPerStrip = 0;
  uint16_t bitsPerSample = 1, samples = 1, compression = 1, photometric = 0, planar = 1;
  float xResolution = 0, yResolution = 0;
  bool hasResolution = false;
};

bool ReadWithLibTiff(const std::string& path, LibTiffView& view) {
  TIFFSetWarningHandler(nullptr);
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return false;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &view.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &view.length);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &view.bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &view.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &view.compression);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &view.photometric);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &view.planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &view.rowsPerStrip);
  view.hasResolution = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &view.xResolution) == 1 &&
                       TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &view.yResolution) == 1;
  TIFFClose(tiff);
  return true;
}

TEST(TiffCorpusTest, TheFirstDirectoryAgreesWithLibTiff) {
  const std::vector<CorpusEntry> rows = TiffCorpus();
  ASSERT_GE(rows.size(), 20u);
  for (const CorpusEntry& entry : rows) {
    SCOPED_TRACE(entry.file);
    // The prefixed copy is the 17 x 13 RGB file behind 128 zero bytes.
    const bool prefixed = entry.file == "tiff-at128.tif";
    LibTiffView view;
    ASSERT_TRUE(ReadWithLibTiff(CorpusFolder() + "/" + (prefixed ? "tiff-rgb8-17x13.tif" : entry.file), view));
    TiffBytesStream input(ZcReadTestFile(CorpusFolder() + "/" + entry.file));
    TiffDirectory directory;
    ZcPtr<ZcStreamingInfo> none;
    ASSERT_EQ(TiffReadFirstDirectory(*input.stream, directory, none), TiffDirectoryResult::kRead);
    EXPECT_EQ(directory.HeaderOffset, prefixed ? 128u : 0u);
    EXPECT_EQ(directory.ImageWidth, view.width);
    EXPECT_EQ(directory.ImageLength, view.length);
    EXPECT_EQ(directory.BitsPerPixel, view.bitsPerSample * view.samples);
    // Without the tag both take one sample (these files list one bit count).
    EXPECT_EQ(directory.SamplesPerPixel, view.samples);
    EXPECT_EQ(directory.Compression, view.compression);
    EXPECT_EQ(directory.Photometric, view.photometric);
    EXPECT_EQ(directory.PlanarConfiguration, view.planar);
    EXPECT_EQ(directory.RowsPerStrip, std::min(view.rowsPerStrip, view.length));
    if (view.hasResolution) {
      EXPECT_FLOAT_EQ(static_cast<float>(directory.XResolutionNumerator) / directory.XResolutionDenominator,
                      view.xResolution);
      EXPECT_FLOAT_EQ(static_cast<float>(directory.YResolutionNumerator) / directory.YResolutionDenominator,
                      view.yResolution);
    }
  }
}

// Group 3 and Group 4 fax pages are refused (TiffFaxPageTest).
const char* const kRefusedFaxPages[] = {"tiff-cp-g3.tif", "tiff-cp-g4.tif", "tiff-pil-group4.tif"};
bool IsRefusedFaxPage(const std::string& file) {
  return std::find(std::begin(kRefusedFaxPages), std::end(kRefusedFaxPages), file) != std::end(kRefusedFaxPages);
}

TEST(TiffCorpusTest, EveryFileGivesAnImageOfItsTypeAndSize) {
  CodecChoiceScope scope;
  for (const CorpusEntry& entry : TiffCorpus()) {
    if (IsRefusedFaxPage(entry.file)) continue;
    SCOPED_TRACE(entry.file);
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(ZcReadTestFile(CorpusFolder() + "/" + entry.file), entry.file);
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetClassName().Std(), entry.pixelType);
    PamImage reference;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/" + entry.reference), reference, error)) << error;
    EXPECT_EQ(read.Image()->GetSizePoint(), ZcPoint(reference.width, reference.height));
    EXPECT_EQ(read.info->frameCount, 1);
    EXPECT_EQ(read.info->imageSize, ZcPoint(reference.width, reference.height));
    EXPECT_TRUE(shell.Shown().empty());
  }
}

// Group 3 and Group 4 strips hold codes that no decoder here reads: the
// read ends with no image and the alert that says so, and the caller's
// object stays.
TEST(TiffFaxPageTest, Group3AndGroup4PagesAreRefusedWithTheirReason) {
  // The program's start-up gives the factory its image classes: without
  // them the read would fail at the image, not at the strips.
  CodecChoiceScope program;
  for (const char* file : kRefusedFaxPages) {
    SCOPED_TRACE(file);
    ZcShellCapture shell;
    TiffBytesStream input(ZcReadTestFile(CorpusFolder() + "/" + file));
    ZcCodecTiff codec;
    ZcPtr<ZcStreamable> result = ZcPtr<ZcStreamable>::Adopt(new ZcCodecTiff());
    ZcStreamable* before = result.Get();
    const uint32_t references = before->RefCount();
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    EXPECT_FALSE(codec.Read(*input.stream, result, info, nullptr));
    EXPECT_EQ(result.Get(), before);
    EXPECT_EQ(before->RefCount(), references);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std().rfind("Fax-compressed TIFF (Group ", 0), 0u);
    EXPECT_EQ(shell.Shown()[0].text.Std(), input.stream->PathRef().Std());
  }
}

// Pixel data in tiles (tiffcp -t) is refused with an alert that says so:
// it never reads as an empty image, and no compression is blamed.
TEST(TiffCorpusTest, TiledFilesAreRefusedWithTheirReason) {
  CodecRead codec(ZcReadTestFile(CorpusFolder() + "/tiff-cp-tiled.tif"));
  ExpectRefusedWith(codec, "Tiled TIFF is not supported");
}

// Either side of a tile beside strips makes the file a tiled one to
// libtiff, which then reads the strips' data as tiles: refused as tiled,
// never read as strips.
TEST(TiffReadTest, ATileSideBesideStripsIsRefusedAsTiled) {
  for (const uint16_t tag : {uint16_t{322}, uint16_t{323}}) {
    SCOPED_TRACE(tag);
    CodecRead codec(Pictured(TiffFile(TiffSized({TiffShort(258, 8), TiffShort(tag, 16)}))));
    ExpectRefusedWith(codec, "Tiled TIFF is not supported");
  }
}

// Files other programs write in forms no stage of the reader unpacks:
// signed samples, colour spaces other than grey, RGB, palette and inks,
// and BigTIFF's header. Each is refused with its form named, never read as
// another form (signed as unsigned, YCbCr or L*a*b* as RGB).
TEST(TiffCorpusTest, FormsNotTakenAreRefusedWithTheirReason) {
  const struct {
    const char* file;
    const char* reason;
  } files[] = {
      {"tiff-raw-sbyte-gray8.tif", "grey TIFF of 1 signed sample of 8 bits is not supported"},
      {"tiff-raw-sshort-gray16-lzw.tif", "grey TIFF of 1 signed sample of 16 bits is not supported"},
      {"tiff-cp-sbyte-rgb8-lzw-predictor.tif", "RGB TIFF of 3 signed samples of 8 bits is not supported"},
      // Two 16-bit samples, grey and unassociated alpha, as ImageMagick
      // writes them: never named as one sample of their 32 bits.
      {"tiff-im-graya16.tif", "grey TIFF of 2 samples of 16 bits (grey and unassociated alpha) is not supported"},
      {"tiff-im-graya16-lzw-msb.tif",
       "grey TIFF of 2 samples of 16 bits (grey and unassociated alpha) is not supported"},
      {"tiff-im-ycbcr.tif", "TIFF in YCbCr is not supported"},
      {"tiff-im-lab.tif", "TIFF in CIELab is not supported"},
      {"tiff-im-bigtiff.tif", "BigTIFF is not supported"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    CodecRead codec(ZcReadTestFile(CorpusFolder() + "/" + f.file));
    ExpectRefusedWith(codec, f.reason);
  }
}

// Separated samples of a depth without an ink rule (16-bit inks with an
// alpha, four inks of 4 bits, one ink alone) are refused with their form
// named: never unpacked as red, green, blue and alpha.
TEST(TiffReadTest, CmykFormsWithoutAnInkRuleAreRefusedWithTheirReason) {
  const struct {
    std::vector<uint32_t> bits;
    const char* reason;
  } cases[] = {
      {{16, 16, 16, 16, 16}, "CMYK TIFF of 5 samples of 16 bits (CMYK and alpha) is not supported"},
      {{4, 4, 4, 4}, "CMYK TIFF of 4 samples of 4 bits is not supported"},
      {{8}, "CMYK TIFF of 1 sample of 8 bits is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const auto samples = static_cast<uint32_t>(c.bits.size());
    TiffTestFile file;
    file.entries =
        TiffSized({TiffTestEntry{258, 3, samples, c.bits}, TiffShort(262, 5), TiffShort(277, samples)}, 2, 1);
    CodecRead codec(TiffBuildWithStrip(file, std::string(20, '\x40')));
    ExpectRefusedWith(codec, c.reason);
  }
}

// Pixels of a form no unpacking reads are refused with the form named, as
// the CMYK ones are: never an image left as it was made. The size of each
// sample decides, not their sum alone.
TEST(TiffReadTest, SampleFormsWithoutAnUnpackingAreRefusedWithTheirReason) {
  const struct {
    const char* what;
    std::vector<TiffTestEntry> entries;
    const char* reason;
  } cases[] = {
      {"one 32-bit float, as PIL writes it", {TiffShort(258, 32), TiffShort(339, 3)},
       "grey TIFF of 1 floating-point sample of 32 bits is not supported"},
      {"16-bit float RGB, SampleFormat listed",
       {{258, 3, 3, {16, 16, 16}}, TiffShort(262, 2), TiffShort(277, 3), {339, 3, 3, {3, 3, 3}}},
       "RGB TIFF of 3 floating-point samples of 16 bits is not supported"},
      {"32-bit RGB", {{258, 3, 3, {32, 32, 32}}, TiffShort(262, 2), TiffShort(277, 3)},
       "RGB TIFF of 3 samples of 32 bits is not supported"},
      {"one 32-bit sample", {TiffShort(258, 32), TiffShort(277, 1)},
       "grey TIFF of 1 sample of 32 bits is not supported"},
      {"one 32-bit signed sample, as PIL writes it", {TiffShort(258, 32), TiffShort(339, 2)},
       "grey TIFF of 1 signed sample of 32 bits is not supported"},
      {"samples of 8 and 16 bits", {{258, 3, 4, {8, 8, 8, 16}}, TiffShort(262, 2), TiffShort(277, 4)},
       "RGB TIFF of 4 samples of 8 to 16 bits (RGB and alpha) is not supported"},
      // Two 16-bit samples are named as two, never as one of their 32 bits,
      // and the second as the file gives it.
      {"16-bit grey and alpha", {{258, 3, 2, {16, 16}}, TiffShort(277, 2), TiffShort(338, 2)},
       "grey TIFF of 2 samples of 16 bits (grey and unassociated alpha) is not supported"},
      {"16-bit grey and associated alpha", {{258, 3, 2, {16, 16}}, TiffShort(277, 2), TiffShort(338, 1)},
       "grey TIFF of 2 samples of 16 bits (grey and associated alpha) is not supported"},
      {"16-bit grey and a second sample", {{258, 3, 2, {16, 16}}, TiffShort(262, 1), TiffShort(277, 2)},
       "grey TIFF of 2 samples of 16 bits (grey and alpha) is not supported"},
      {"16-bit grey and an unspecified sample", {{258, 3, 2, {16, 16}}, TiffShort(277, 2), TiffShort(338, 0)},
       "grey TIFF of 2 samples of 16 bits (grey and an unspecified extra sample) is not supported"},
      {"two 4-bit samples", {{258, 3, 2, {4, 4}}, TiffShort(277, 2)},
       "grey TIFF of 2 samples of 4 bits (grey and alpha) is not supported"},
      {"16-bit RGB, alpha and one more", {{258, 3, 5, {16, 16, 16, 16, 16}}, TiffShort(262, 2), TiffShort(277, 5)},
       "RGB TIFF of 5 samples of 16 bits (RGB and 2 extra samples) is not supported"},
      {"16-bit RGB, associated alpha and two unspecified samples",
       {{258, 3, 6, {16, 16, 16, 16, 16, 16}}, TiffShort(262, 2), TiffShort(277, 6), {338, 3, 3, {0, 1, 0}}},
       "RGB TIFF of 6 samples of 16 bits (RGB, associated alpha and 2 unspecified extra samples) is not supported"},
      {"3 bits", {TiffShort(258, 3)}, "grey TIFF of 1 sample of 3 bits is not supported"},
      {"no BitsPerSample, three samples: one bit each", {TiffShort(277, 3)},
       "RGB TIFF of 3 samples of 1 bit is not supported"},
      {"12 bits", {TiffShort(258, 12)}, "grey TIFF of 1 sample of 12 bits is not supported"},
      {"56 bits", {TiffShort(258, 56)}, "grey TIFF of 1 sample of 56 bits is not supported"},
      {"0 bits", {TiffShort(258, 0)}, "grey TIFF of 1 sample of 0 bits is not supported"},
      {"20000 twice, a sum that does not wrap", {{258, 3, 2, {20000, 20000}}, TiffShort(277, 2)},
       "grey TIFF of 2 samples of 20000 bits (grey and alpha) is not supported"},
      // Signed samples never read as unsigned ones (-1 white beside 0 black).
      {"signed 8-bit grey", {TiffShort(258, 8), TiffShort(277, 1), TiffShort(339, 2)},
       "grey TIFF of 1 signed sample of 8 bits is not supported"},
      {"signed 16-bit grey", {TiffShort(258, 16), TiffShort(339, 2)},
       "grey TIFF of 1 signed sample of 16 bits is not supported"},
      {"8-bit RGB, the last sample signed",
       {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 3), {339, 3, 3, {1, 1, 2}}},
       "RGB TIFF of 3 samples of 8 bits, 1 of them signed, is not supported"},
      {"8-bit RGB and alpha, two samples floating-point",
       {{258, 3, 4, {8, 8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 4), {339, 3, 4, {1, 3, 3, 1}}},
       "RGB TIFF of 4 samples of 8 bits (RGB and alpha), 2 of them floating-point, is not supported"},
      {"SampleFormat 5 (complex numbers)", {TiffShort(258, 8), TiffShort(339, 5)},
       "grey TIFF of 1 sample of 8 bits in sample format 5 is not supported"},
      {"SampleFormat 0", {TiffShort(258, 8), TiffShort(339, 0)},
       "grey TIFF of 1 sample of 8 bits in sample format 0 is not supported"},
      // A strip of no rows names no layout (libtiff: "Bad value 0"); the
      // directory stage keeps the whole image as one strip all the same.
      {"RowsPerStrip 0", {TiffShort(258, 8), TiffLong(278, 0)}, "TIFF with 0 rows a strip is not supported"},
      // Nor a pixel of no samples (libtiff: "Bad value 0"), whatever the
      // BitsPerSample list.
      {"SamplesPerPixel 0, two 8-bit values", {{258, 3, 2, {8, 8}}, TiffShort(277, 0)},
       "TIFF with 0 samples a pixel is not supported"},
      // An extra sample of a kind past 2, anywhere in the list, names nothing
      // the pixel could be read as (never taken as alpha or passed over).
      {"ExtraSamples 3 after RGB", {{258, 3, 4, {8, 8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 4), TiffShort(338, 3)},
       "RGB TIFF of 4 samples of 8 bits with extra samples of kind 3 is not supported"},
      {"ExtraSamples 175 after grey", {{258, 3, 2, {8, 8}}, TiffShort(277, 2), TiffShort(338, 175)},
       "grey TIFF of 2 samples of 8 bits with extra samples of kind 175 is not supported"},
      {"ExtraSamples 2, then 65535",
       {{258, 3, 5, {8, 8, 8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 5), {338, 3, 2, {2, 65535}}},
       "RGB TIFF of 5 samples of 8 bits with extra samples of kind 65535 is not supported"},
      // Extra samples that leave fewer samples than the colours need: the
      // fields disagree on what a pixel holds (MagickCore reads the alpha
      // on top of the one sample SamplesPerPixel's default gives, libtiff
      // reads grey without it), at every depth and in planes as in rows.
      {"8-bit grey of two BitsPerSample values, no SamplesPerPixel, ExtraSamples 1",
       {{258, 3, 2, {8, 8}}, TiffShort(262, 1), TiffShort(338, 1)},
       "grey TIFF of 1 sample of 8 bits and ExtraSamples of 1 value is not supported"},
      {"16-bit grey of one sample, ExtraSamples 2", {TiffShort(258, 16), TiffShort(277, 1), TiffShort(338, 2)},
       "grey TIFF of 1 sample of 16 bits and ExtraSamples of 1 value is not supported"},
      {"8-bit RGB of three samples, ExtraSamples 2",
       {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 3), TiffShort(338, 2)},
       "RGB TIFF of 3 samples of 8 bits and ExtraSamples of 1 value is not supported"},
      {"8-bit RGB planes of three samples, ExtraSamples 2",
       {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 2), TiffShort(277, 3), TiffShort(284, 2), TiffShort(338, 2)},
       "RGB TIFF of 3 samples of 8 bits and ExtraSamples of 1 value is not supported"},
      {"16-bit RGB of four samples, ExtraSamples 2 and 0",
       {{258, 3, 4, {16, 16, 16, 16}}, TiffShort(262, 2), TiffShort(277, 4), {338, 3, 2, {2, 0}}},
       "RGB TIFF of 4 samples of 16 bits and ExtraSamples of 2 values is not supported"},
      {"8-bit CMYK of four samples, ExtraSamples 0",
       {{258, 3, 4, {8, 8, 8, 8}}, TiffShort(262, 5), TiffShort(277, 4), TiffShort(338, 0)},
       "CMYK TIFF of 4 samples of 8 bits and ExtraSamples of 1 value is not supported"},
      {"1-bit palette of one sample, ExtraSamples 1",
       {TiffShort(258, 1), TiffShort(262, 3), {320, 3, 6, {0, 1, 2, 3, 4, 5}}, TiffShort(338, 1)},
       "palette TIFF of 1 sample of 1 bit and ExtraSamples of 1 value is not supported"},
      {"4-bit grey of one sample, ExtraSamples 0 twice", {TiffShort(258, 4), {338, 3, 2, {0, 0}}},
       "grey TIFF of 1 sample of 4 bits and ExtraSamples of 2 values is not supported"},
      // The file's own count of samples, past the 32,767 of a signed short,
      // in every reason.
      {"8-bit RGB of 65535 samples, 65533 of them extra",
       {TiffShort(258, 8), TiffShort(262, 2), TiffShort(277, 65535), {338, 3, 65533, std::vector<uint32_t>(65533, 0)}},
       "RGB TIFF of 65535 samples of 8 bits and ExtraSamples of 65533 values is not supported"},
      {"40000 samples of 3 bits", {TiffShort(258, 3), TiffShort(277, 40000)},
       "grey TIFF of 40000 samples of 3 bits (grey and 39999 extra samples) is not supported"},
      // Colour spaces other than grey, RGB, palette and inks, each named:
      // never read as RGB.
      {"YCbCr", {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 6), TiffShort(277, 3)}, "TIFF in YCbCr is not supported"},
      {"CIE L*a*b*", {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 8), TiffShort(277, 3)}, "TIFF in CIELab is not supported"},
      {"ICC L*a*b*", {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 9), TiffShort(277, 3)}, "TIFF in ICCLab is not supported"},
      {"ITU L*a*b*", {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 10), TiffShort(277, 3)}, "TIFF in ITULab is not supported"},
      {"a transparency mask", {TiffShort(258, 1), TiffShort(262, 4)}, "TIFF transparency mask is not supported"},
      {"LogL", {TiffShort(258, 16), TiffShort(262, 32844)}, "TIFF in LogL is not supported"},
      {"LogLuv", {{258, 3, 3, {16, 16, 16}}, TiffShort(262, 32845), TiffShort(277, 3)},
       "TIFF in LogLuv is not supported"},
      // ... named before a compression of no name, their own SGILog codes
      // (34676, 34677) among them; a compression of a name comes first.
      {"LogL in SGILog codes", {TiffShort(258, 16), TiffShort(259, 34676), TiffShort(262, 32844)},
       "TIFF in LogL is not supported"},
      {"LogLuv in SGILog24 codes", {TiffShort(258, 8), TiffShort(259, 34677), TiffShort(262, 32845)},
       "TIFF in LogLuv is not supported"},
      {"YCbCr in JPEG codes", {{258, 3, 3, {8, 8, 8}}, TiffShort(259, 7), TiffShort(262, 6), TiffShort(277, 3)},
       "JPEG-compressed TIFF is not supported"},
      {"Photometric 7 in compression 9", {TiffShort(258, 8), TiffShort(259, 9), TiffShort(262, 7)},
       "TIFF file has an unknown compression format - 9"},
      // A palette is indices of one sample, of at most 8 bits. (The map of a
      // deeper one, of the count its depth asks, is never read.)
      {"a palette of 16 bits", {TiffShort(258, 16), TiffShort(262, 3), {320, 3, 3 * 65536, {}, 8}},
       "palette TIFF of 1 sample of 16 bits is not supported"},
      {"a palette in three 1-bit planes",
       {{258, 3, 3, {1, 1, 1}}, TiffShort(262, 3), TiffShort(277, 3), TiffShort(284, 2),
        {320, 3, 6, {0, 1, 2, 3, 4, 5}}},
       "palette TIFF of 3 samples of 1 bit (index and 2 extra samples) is not supported"},
      {"Photometric 7, which no one defines", {TiffShort(258, 8), TiffShort(262, 7)},
       "TIFF with photometric interpretation 7 is not supported"},
      {"Photometric 65535", {{258, 3, 3, {8, 8, 8}}, TiffShort(262, 65535), TiffShort(277, 3)},
       "TIFF with photometric interpretation 65535 is not supported"},
  };
  for (bool little : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (little ? " II" : " MM"));
      TiffTestFile file = TiffFile(little, TiffSized(c.entries, 2, 1));
      CodecRead codec(TiffBuildWithStrip(file, std::string(64, '\x40')));
      ExpectRefusedWith(codec, c.reason);
    }
  }
}

// A value list that runs past the end of the file is a cut file: the read
// never goes on with the values that were there (a smaller depth, another
// alpha), and never reports itself whole.
TEST(TiffReadTest, ValueListsCutByTheEndOfTheFileMakeACutFile) {
  // PIL stores the BitsPerSample list last: cut inside it, the files lost a
  // sample's size and read as another layout.
  for (const char* name : {"tiff-pil-rgb-lzw.tif", "tiff-pil-cmyk-lzw.tif"}) {
    const std::string whole = ZcReadTestFile(CorpusFolder() + "/" + name);
    for (size_t cut : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << name << " cut by " << cut);
      CodecRead codec(whole.substr(0, whole.size() - cut));
      EXPECT_FALSE(codec.answer);
      EXPECT_EQ(codec.result, nullptr);
    }
  }
  // Each list of a hand-built RGB file of 1 x 2 pixels (a strip a row) stored
  // last, after the pixels: cut by one byte, the lists that name the pixels'
  // form refuse the file, the strip tables and a resolution leave a partial
  // image. (Three extra samples take a pixel of six.)
  const struct {
    const char* what;
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;  // 32-bit numbers for LONG and RATIONAL; strip offsets from the pixels
    bool image;
    uint32_t samples;
  } cases[] = {
      {"BitsPerSample", 258, 3, {8, 8, 8}, false, 3},
      {"ExtraSamples", 338, 3, {2, 0, 0}, false, 6},
      {"SampleFormat", 339, 3, {1, 1, 1}, false, 3},
      {"StripOffsets", 273, 4, {0, 3}, true, 3},
      {"StripByteCounts", 279, 4, {3, 3}, true, 3},
      {"XResolution", 282, 5, {300, 1}, true, 3},
  };
  for (bool little : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (little ? " II" : " MM"));
      const std::string pixels = std::string(c.samples, '\x10') + std::string(c.samples, '\x20');
      const auto count = static_cast<uint32_t>(c.type == 5 ? c.values.size() / 2 : c.values.size());
      const TiffTestEntry list{c.tag, c.type, count, {}, 0};
      TiffTestFile file =
          TiffFile(little, TiffSized({TiffShort(262, 2), TiffShort(277, c.samples), TiffShort(278, 1), list}, 1, 2));
      if (c.tag != 258) file.entries.push_back({258, 3, c.samples, std::vector<uint32_t>(c.samples, 8)});
      // Two SHORT offsets packed into the field.
      if (c.tag != 273) file.entries.push_back({273, 3, 2, {}, 0});
      // Field-only entries put nothing in the data area: the size stays.
      const auto pixelsAt = static_cast<uint32_t>(file.Build().size());
      const auto listAt = static_cast<uint32_t>(pixelsAt + pixels.size());
      std::string values;
      const uint32_t itemBytes = c.type == 3 ? 2 : 4;
      for (uint32_t v : c.values) {
        const uint32_t value = c.tag == 273 ? pixelsAt + v : v;
        for (uint32_t k = 0; k < itemBytes; ++k) {
          values.push_back(static_cast<char>(value >> (little ? 8 * k : 8 * (itemBytes - 1 - k))));
        }
      }
      const uint32_t secondAt = pixelsAt + c.samples;
      for (TiffTestEntry& entry : file.entries) {
        if (entry.tag == c.tag) entry.field = listAt;
        if (entry.tag == 273 && c.tag != 273) {
          entry.field = little ? pixelsAt | secondAt << 16 : pixelsAt << 16 | secondAt;
        }
      }
      file.trailer = pixels + values;
      const std::string bytes = file.Build();
      CodecRead whole(bytes);
      EXPECT_TRUE(whole.answer);
      CodecRead cut(bytes.substr(0, bytes.size() - 1));
      EXPECT_FALSE(cut.answer);
      EXPECT_EQ(cut.result != nullptr, c.image);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiff, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("tiff")), DamageTestName);

}  // namespace
