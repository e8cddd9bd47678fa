// The five image codec classes apart from reading and writing pixels: which
// streams each one claims, its file types, the class it accepts, its
// registration and the JPEG quality.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/common/ZcCodecBmp.h"
#include "codecs/common/ZcCodecGif.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "codecs/common/ZcCodecPng.h"
#include "codecs/common/ZcCodecPsd.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/support/TestSupport.h"

namespace {

// The five prototypes in their codec-list order; the list is emptied again
// afterwards, so no other test sees them.
class ImageCodecList {
 public:
  // Emptying the list first fixes each prototype's position: bitmap 0, GIF 1, JPEG 2, PNG 3,
  // Photoshop 4. The choice test below looks up the PNG codec at 3.
  ImageCodecList() {
    GetCodecList().ReleaseAll();
    for (ZcHook hook : {&ZcCodecBmp::Register, &ZcCodecGif::Register, &ZcCodecJpeg::Register, &ZcCodecPng::Register,
                        &ZcCodecPsd::Register}) {
      // The hooks return false even when they have registered their codec, so false isn't a sign
      // of failure here.
      EXPECT_FALSE(hook(true));
    }
  }
  ~ImageCodecList() { GetCodecList().ReleaseAll(); }
};

std::string UnitZeros(size_t count) { return std::string(count, '\0'); }

// A stream over `bytes` that the test keeps alive.
struct BytesStream {
  explicit BytesStream(std::string content, const char* path = "")
      : bytes(std::move(content)), stream(ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false)) {
    // The path is set before the stream is opened, so a name with a misleading extension is in
    // place by the time a codec is chosen.
    stream->SetPath(ZcString(path));
    stream->Open();
  }
  // Must stay declared before the stream: members are initialised in this order, and the stream is
  // made from this string's buffer and length. The string must not be changed afterwards, since
  // that could move the buffer.
  std::string bytes;
  ZcPtr<ZcMemoryStream> stream;
};

// The length is given because the text holds zero bytes, at which a plain literal would be cut
// off.
const std::string kJfifAfterStart = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);

// One stream and the single codec expected to claim it. Both identify tests run over the same
// table, so a new row is checked through Identify and through the signature searches.
struct IdentifyCase {
  const char* name;
  std::string bytes;
  const char* codec;  // the class that claims the stream, or "" for none
  // Compared only for the codec that claims the stream; rows without a claimant hold 0.
  uint32_t fileCode;
  int32_t offset;     // where the signature search found it (GIF and JPEG)
};

// The rows on offsets show that the searches look at set places and don't scan: GIF is found at
// 128 and 2780 but not at 129, JPEG at 171 and 2780. Rows whose bytes include a zero pass an
// explicit length where the bytes after it matter.
std::vector<IdentifyCase> IdentifyCases() {
  return {
      {"bitmap", "BM", "ZcCodecBmp", ZcFourCC("BMP "), 0},
      {"bitmap whatever follows", "BM\xFF\xFF garbage", "ZcCodecBmp", ZcFourCC("BMP "), 0},
      {"a lone B", "B", "", 0, 0},
      {"bitmap letters in lower case", "bm", "", 0, 0},
      {"OS/2 array", "BA", "", 0, 0},
      {"GIF at 0", "GIF89a", "ZcCodecGif", ZcFourCC("GIF "), 0},
      {"GIF at 128", UnitZeros(128) + "GIF89a", "ZcCodecGif", ZcFourCC("GIF "), 128},
      {"GIF only at 2780", UnitZeros(2780) + "GIF", "ZcCodecGif", ZcFourCC("GIF "), 2780},
      {"GIF at 129", UnitZeros(129) + "GIF89a", "", 0, 0},
      {"JFIF after a start marker (rule 1)", kJfifAfterStart, "ZcCodecJpeg", ZcFourCC("JPEG"), 0},
      {"JFIF at bytes 4 to 7 without a start marker (rule 2)", std::string("\0\0\0\0JFIF", 8), "ZcCodecJpeg",
       ZcFourCC("JPEG"), 0},
      {"Exif segment first (rule 3)", std::string("\xFF\xD8\xFF\xE1\0\0Exif", 10), "ZcCodecJpeg", ZcFourCC("JPEG"),
       0},
      {"last marker byte FF (rule 3)", std::string("\xFF\xD8\xFF\xFF", 4), "ZcCodecJpeg", ZcFourCC("JPEG"), 0},
      // Any segment a JPEG header may open with follows the start marker:
      // tables, a restart interval, a frame header.
      {"quantisation table first", std::string("\xFF\xD8\xFF\xDB\0\x43", 6), "ZcCodecJpeg", ZcFourCC("JPEG"), 0},
      {"Huffman table first", std::string("\xFF\xD8\xFF\xC4\0\x1F", 6), "ZcCodecJpeg", ZcFourCC("JPEG"), 0},
      {"frame header first", std::string("\xFF\xD8\xFF\xC0\0\x11", 6), "ZcCodecJpeg", ZcFourCC("JPEG"), 0},
      {"progressive frame header first", std::string("\xFF\xD8\xFF\xC2\0\x11", 6), "ZcCodecJpeg",
       ZcFourCC("JPEG"), 0},
      {"restart interval first", std::string("\xFF\xD8\xFF\xDD\0\x04", 6), "ZcCodecJpeg", ZcFourCC("JPEG"), 0},
      {"comment first", std::string("\xFF\xD8\xFF\xFE\0\x04", 6), "ZcCodecJpeg", ZcFourCC("JPEG"), 0},
      // Markers no JPEG header opens with: a scan, a restart, the end.
      {"scan first", std::string("\xFF\xD8\xFF\xDA\0\x08", 6), "", 0, 0},
      {"restart marker first", std::string("\xFF\xD8\xFF\xD0\0\x00", 6), "", 0, 0},
      {"end of image first", std::string("\xFF\xD8\xFF\xD9\0\x00", 6), "", 0, 0},
      {"JPEG at 171", UnitZeros(171) + kJfifAfterStart, "ZcCodecJpeg", ZcFourCC("JPEG"), 171},
      {"JPEG at 2780", UnitZeros(2780) + std::string("\xFF\xD8\xFF\xEE", 4), "ZcCodecJpeg", ZcFourCC("JPEG"), 2780},
      {"PNG with any next four bytes", std::string("\x89PNG\x01\x02\x03\x04", 8), "ZcCodecPng", ZcFourCC("PNG "), 0},
      {"PNG signature cut after three bytes", std::string("\x89PN", 3), "", 0, 0},
      {"Photoshop document", "8BPS\0\1", "ZcCodecPsd", ZcFourCC("PSD "), 0},
      {"Photoshop letters in lower case", "8bps", "", 0, 0},
      {"empty stream", "", "", 0, 0},
  };
}

// New objects on each call, made without the codec list. The order matters to the description
// test, which pairs them with its texts by index.
std::vector<ZcPtr<ZcCodec>> AllCodecs() {
  return {ZcMake<ZcCodecBmp>(), ZcMake<ZcCodecGif>(), ZcMake<ZcCodecJpeg>(), ZcMake<ZcCodecPng>(),
          ZcMake<ZcCodecPsd>()};
}

// Every codec sees every stream, so a row fails if its own codec misses it and also if a second
// codec claims it.
TEST(ImageCodecIdentifyTest, EachStreamIsClaimedByItsCodecAloneAndStaysWhereItWas) {
  for (const IdentifyCase& c : IdentifyCases()) {
    SCOPED_TRACE(c.name);
    BytesStream input(c.bytes);
    // Starting at 1 shows two things: the signature is found although the position is already past
    // its first byte, and the position is put back where it was, not merely set to 0. An empty
    // stream has no position 1.
    const uint32_t start = c.bytes.empty() ? 0 : 1;
    input.stream->Seek(start);
    for (const ZcPtr<ZcCodec>& codec : AllCodecs()) {
      // Marker values: a codec that doesn't claim the stream must leave both outputs as they were.
      ZcString className("untouched");
      uint32_t fileCode = 7;
      const bool claimed = codec->Identify(*input.stream, className, fileCode);
      const bool expected = codec->GetClassName().Std() == c.codec;
      EXPECT_EQ(claimed, expected) << codec->GetClassName().Std();
      // A claim names the general class ZcImage, whichever codec makes it.
      EXPECT_EQ(className.Std(), expected ? "ZcImage" : "untouched") << codec->GetClassName().Std();
      EXPECT_EQ(fileCode, expected ? c.fileCode : 7u) << codec->GetClassName().Std();
      EXPECT_EQ(input.stream->Tell(), start) << codec->GetClassName().Std();
    }
  }
}

TEST(ImageCodecIdentifyTest, SignatureSearchesReportTheOffsetOnlyWhenFound) {
  for (const IdentifyCase& c : IdentifyCases()) {
    SCOPED_TRACE(c.name);
    BytesStream input(c.bytes);
    int32_t gif = -1;
    int32_t jpeg = -1;
    const bool gifFound = GifFindSignature(*input.stream, gif);
    // Runs on the stream as the GIF search left it, so neither search may depend on a fresh
    // position.
    const bool jpegFound = JpegFindSignature(*input.stream, jpeg);
    EXPECT_EQ(gifFound, std::string(c.codec) == "ZcCodecGif");
    EXPECT_EQ(jpegFound, std::string(c.codec) == "ZcCodecJpeg");
    // A search that fails must not write its offset, so the -1 set above has to survive.
    EXPECT_EQ(gif, gifFound ? c.offset : -1);
    EXPECT_EQ(jpeg, jpegFound ? c.offset : -1);
  }
}

// A codec's file type reduced to plain strings and a code, which can be compared and printed on
// failure.
struct FileTypeRow {
  std::string name;
  std::string extension;
  uint32_t fileCode;
};

// Besides converting the rows, checks that each one carries the type code of its codec, so the
// tables below needn't repeat it.
std::vector<FileTypeRow> Rows(const ZcCodec& codec, bool forSave) {
  std::vector<FileTypeRow> rows;
  for (const CodecFileType& row : codec.GetFileTypes(forSave)) {
    EXPECT_EQ(row.typeCode, codec.GetType());
    rows.push_back({row.displayName.StdCopy(), row.extension.StdCopy(), row.fileCode});
  }
  return rows;
}

// EXPECT_EQ on two vectors of rows needs this. It is found through the row's namespace, so it has
// to stay in the same one; the same goes for PrintTo.
bool operator==(const FileTypeRow& a, const FileTypeRow& b) {
  return a.name == b.name && a.extension == b.extension && a.fileCode == b.fileCode;
}

void PrintTo(const FileTypeRow& row, std::ostream* out) {
  *out << "(" << row.name << ", " << row.extension << ", " << FourCCToText(row.fileCode).Std() << ")";
}

// What a codec should say of itself. The save list is empty exactly where saves is false, as for
// GIF and Photoshop.
struct IdentityCase {
  ZcPtr<ZcCodec> codec;
  uint32_t type;
  std::vector<FileTypeRow> open;
  std::vector<FileTypeRow> save;
  bool opens;
  bool saves;
};

// The order of rows within a list counts, since the vectors are compared element by element. JPEG
// opens under four rows, two of them with the extension jpg but different file codes, and saves
// under the first alone.
std::vector<IdentityCase> IdentityCases() {
  const FileTypeRow bmp{"Windows Bitmap", "bmp", ZcFourCC("BMP ")};
  const FileTypeRow png{"Portable Network Graphics", "png", ZcFourCC("PNG ")};
  const FileTypeRow jpg{"JPEG", "jpg", ZcFourCC("JPEG")};
  return {
      {ZcMake<ZcCodecBmp>(), 0x424D5000, {bmp}, {bmp}, true, true},
      {ZcMake<ZcCodecGif>(), 0x47494600, {{"GIF", "gif", ZcFourCC("GIF ")}}, {}, true, false},
      {ZcMake<ZcCodecJpeg>(),
       ZcFourCC("JPEG"),
       {jpg, {"JPEG", "jpeg", ZcFourCC("JPG ")}, {"JPEG", "jfif", ZcFourCC("JFIF")}, {"JPEG", "jpg", ZcFourCC("JPG ")}},
       {jpg},
       true,
       true},
      {ZcMake<ZcCodecPng>(), 0x504E4700, {png}, {png}, true, true},
      {ZcMake<ZcCodecPsd>(), ZcFourCC("PSD "), {{"Photoshop Document", "psd", ZcFourCC("PSD ")}}, {}, true, false},
  };
}

TEST(ImageCodecIdentityTest, TypeCodesFileTypesAndDirections) {
  for (const IdentityCase& c : IdentityCases()) {
    SCOPED_TRACE(c.codec->GetClassName().Std());
    EXPECT_EQ(c.codec->GetType(), c.type);
    EXPECT_EQ(Rows(*c.codec, false), c.open);
    EXPECT_EQ(Rows(*c.codec, true), c.save);
    EXPECT_FALSE(c.codec->NeedsFreshInstance());
    for (const char* className : {"ZcImage", "ZcAnyClass", "ZcStreamable", "ZcImageRgb24", "zcimage"}) {
      // Both flags start as the opposite of what is expected, so they come out right only if
      // AcceptsClass writes them, even for a class it refuses.
      bool canOpen = !c.opens;
      bool canSave = !c.saves;
      // The name must match exactly: the more specific ZcImageRgb24 and the lower-case zcimage are
      // both refused.
      EXPECT_EQ(c.codec->AcceptsClass(ZcString(className), &canOpen, &canSave), std::string(className) == "ZcImage")
          << className;
      EXPECT_EQ(canOpen, c.opens) << className;
      EXPECT_EQ(canSave, c.saves) << className;
    }
    // Callers that don't care about the directions may pass null for both flags.
    EXPECT_TRUE(c.codec->AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));
  }
}

// The layout's message table, with the codecs' texts under their type codes.
class CodecTextsShell : public ZcDefaultShellServices {
 public:
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    // Keyed by the value GetType returns, not by a file code; an unknown id gives back the
    // caller's fallback.
    switch (id) {
      case 0x424D5000: return ZcString("Windows BMP");
      case 0x47494600: return ZcString("GIF Image");
      // A case label must be a compile-time constant, so ZcFourCC has to be usable in constant
      // expressions.
      case ZcFourCC("JPEG"): return ZcString("JPEG Image");
      case 0x504E4700: return ZcString("PNG Image");
      case ZcFourCC("PSD "): return ZcString("Photoshop Image");
      default: return fallback;
    }
  }
};

TEST(ImageCodecIdentityTest, DescriptionsComeFromTheMessageTableUnderTheTypeCode) {
  // In the order of AllCodecs.
  const std::vector<std::string> texts = {"Windows BMP", "GIF Image", "JPEG Image", "PNG Image", "Photoshop Image"};
  const std::vector<ZcPtr<ZcCodec>> codecs = AllCodecs();
  // Before the shell below is installed there is no text for these codes, and the description is
  // empty.
  for (const ZcPtr<ZcCodec>& codec : codecs) EXPECT_EQ(codec->TypeDescription().Std(), "");
  CodecTextsShell shell;
  // The shell lives on this function's stack, so the previous one must be put back before the
  // function ends. The checks in between are expectations, not assertions, so a failing one can't
  // skip that step.
  ZcShellServices* previous = InstallShellServices(&shell);
  for (size_t i = 0; i < codecs.size(); ++i) EXPECT_EQ(codecs[i]->TypeDescription().Std(), texts[i]);
  InstallShellServices(previous);
}

TEST(ImageCodecIdentityTest, ClassNamesMakeCodecsOfTheirClass) {
  ZcClassRegistrySnapshot keep;
  // The start-up call comes second, so the creators are in place when the loop below makes objects
  // by name. Both calls return false.
  for (ZcHook hook : {&ZcCodecBmp::RegisterCreator, &ZcCodecGif::RegisterCreator, &ZcCodecJpeg::RegisterCreator,
                      &ZcCodecPng::RegisterCreator, &ZcCodecPsd::RegisterCreator}) {
    EXPECT_FALSE(hook(false));
    EXPECT_FALSE(hook(true));
  }
  for (const ZcPtr<ZcCodec>& codec : AllCodecs()) {
    const ZcString name = codec->GetClassName();
    // Two ways to a new codec are compared: by class name through the registry, and from an
    // existing codec through CreateInstance.
    ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(name));
    ASSERT_NE(made, nullptr) << name.Std();
    EXPECT_EQ(made->GetClassName(), name);
    ZcPtr<ZcCodec> instance = ZcPtr<ZcCodec>::Adopt(codec->CreateInstance());
    EXPECT_EQ(instance->GetClassName(), name);
    // CreateInstance must return an object of its own, not the codec it was called on.
    EXPECT_NE(instance.Get(), codec.Get());
  }
}

TEST(ImageCodecIdentityTest, RegisterAppendsOnePrototypeOnlyWhenStarting) {
  GetCodecList().ReleaseAll();
  // The hook returns false both times, so only the list's count shows whether a prototype was
  // added.
  EXPECT_FALSE(ZcCodecPsd::Register(false));
  EXPECT_EQ(GetCodecList().Count(), 0u);
  EXPECT_FALSE(ZcCodecPsd::Register(true));
  // An assertion, so that At(0) is never reached on an empty list.
  ASSERT_EQ(GetCodecList().Count(), 1u);
  EXPECT_EQ(GetCodecList().At(0)->GetClassName().Std(), "ZcCodecPsd");
  // Leaves the list empty for the tests that follow.
  GetCodecList().ReleaseAll();
}

// 100 is the quality of a newly made codec. CreateInstance carries over the prototype's 75, while
// an object made by class name or by Clone starts at 100 again.
TEST(ImageCodecJpegTest, QualityTravelsWithCreateInstanceButNotWithTheClassName) {
  ZcClassRegistrySnapshot keep;
  // Needed for the creation by class name below.
  ZcCodecJpeg::RegisterCreator(true);
  ZcPtr<ZcCodecJpeg> prototype = ZcMake<ZcCodecJpeg>();
  EXPECT_EQ(prototype->quality, 100);
  prototype->SetQuality(75);
  EXPECT_EQ(prototype->quality, 75);

  ZcPtr<ZcCodec> instance = ZcPtr<ZcCodec>::Adopt(prototype->CreateInstance());
  EXPECT_EQ(static_cast<ZcCodecJpeg&>(*instance).quality, 75);
  ZcPtr<ZcStreamable> byName = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcCodecJpeg")));
  EXPECT_EQ(dynamic_cast<ZcCodecJpeg&>(*byName).quality, 100);
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(prototype->Clone());
  EXPECT_EQ(dynamic_cast<ZcCodecJpeg&>(*clone).quality, 100);

  prototype->SetQuality(-3);  // stored as given
  EXPECT_EQ(prototype->quality, -3);
}

TEST(ImageCodecChoiceTest, AJpgNamedStreamHoldingAPngGoesToThePngCodec) {
  // Registers all five codecs for this test and empties the list again when the test ends, even
  // after a failed assertion.
  ImageCodecList codecs;
  // The eight signature bytes and 40 zeros are enough to be identified, though not to be read as a
  // picture. The name says JPEG, the bytes say PNG, and the bytes decide.
  BytesStream input(std::string("\x89PNG\r\n\x1A\n", 8) + UnitZeros(40), "/pictures/holiday.JPG");
  ZcPtr<ZcCodec> chosen = ZcCodec::FindCodec(*input.stream, ZcString("ZcImage"));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetClassName().Std(), "ZcCodecPng");
  EXPECT_EQ(chosen.Get(), GetCodecList().At(3).Get());  // the prototype itself
  // A matching signature isn't enough: the class asked for must be accepted too, and the codecs
  // refuse ZcStreamable.
  EXPECT_EQ(ZcCodec::FindCodec(*input.stream, ZcString("ZcStreamable")), nullptr);
  // With the name for any class, the same stream leads to the PNG codec again.
  EXPECT_EQ(ZcCodec::FindCodec(*input.stream, AnyClassName())->GetClassName().Std(), "ZcCodecPng");
}

}  // namespace
