// The shared codec test support on the corpus: every corpus file goes to its
// format's codec, the table runner and the PAM conversions on a stand-in PAM
// codec, every writer on a disk that refuses its bytes, and the damage test
// of every format.

#include "tests/codecs/common/support/CodecCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcPalette.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads PAM pictures through the test support's conversion, standing in for
// a real reader so that the runner itself is checked.
class TestPamCodec : public ZcCodec {
 public:
  ZcString ClassName() const override { return ZcString("TestPamCodec"); }
  ZcCodec* CreateInstance() const override { return new TestPamCodec(); }
  uint32_t GetType() const override { return ZcFourCC("tPAM"); }
  CodecFileTypes GetFileTypes(bool /*forSave*/) const override {
    return {CodecFileType{ZcString("PAM"), ZcString("pam"), GetType(), GetType()}};
  }
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override {
    if (std::memcmp(stream.Peek(40), "P7\n", 3) != 0) return false;
    className = ZcString("ZcImage");
    fileCode = GetType();
    return true;
  }
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override {
    if (canOpen) *canOpen = true;
    if (canSave) *canSave = false;
    return className == ZcString("ZcImage");
  }
  ZcString TypeDescription() const override { return ZcString(); }
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* /*progress*/) override {
    std::string bytes(static_cast<size_t>(StreamBytesLeft(stream)), '\0');
    ReadBlockZeroFilled(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
    PamImage picture;
    std::string error;
    if (!ReadPam(bytes, picture, error)) return false;
    ZcImage* image = ImageFromPam(picture, error);
    if (image == nullptr) return false;
    result = ZcPtr<ZcStreamable>::Adopt(image);
    SetStillFrameResults(info, picture.width, picture.height);
    return true;
  }
  bool Write(ZcStream&, ZcStreamable*, ZcPtr<ZcStreamingInfo>&, ZcProgressMgr*) override { return false; }
};

TEST(CodecCorpusTest, TheManifestListsEveryCorpusFileWithItsReference) {
  const std::vector<CorpusEntry> entries = ReadCorpusManifest();
  ASSERT_GE(entries.size(), 40u);
  std::map<std::string, int32_t> perFormat;
  for (const CorpusEntry& entry : entries) {
    SCOPED_TRACE(entry.file);
    ++perFormat[CorpusFormat(entry.file)];
    EXPECT_FALSE(ZcReadTestFile(CorpusFolder() + "/" + entry.file).empty());
    PamImage reference;
    std::string error;
    EXPECT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/" + entry.reference), reference, error)) << error;
    EXPECT_EQ(entry.pixelType.rfind("ZcImage", 0), 0u);
    EXPECT_GE(entry.tolerance, 0);
    EXPECT_FALSE(entry.note.empty());
  }
  for (const char* format : {"bmp", "gif", "jpeg", "png", "psd"}) EXPECT_GE(perFormat[format], 4) << format;
}

TEST(CodecCorpusTest, EveryCorpusFileIsChosenForItsFormatsCodec) {
  CodecChoiceScope codecs;
  const std::map<std::string, std::string> codecOf = {
      {"bmp", "ZcCodecBmp"}, {"gif", "ZcCodecGif"}, {"jpeg", "ZcCodecJpeg"}, {"png", "ZcCodecPng"}, {"psd", "ZcCodecPsd"},
      {"tga", "ZcCodecTga"},
      {"tiff", "ZcCodecTiff"},
      {"ico", "ZcCodecIco"}};
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    std::string bytes = ZcReadTestFile(CorpusFolder() + "/" + entry.file);
    ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream->SetPath(ZcString(entry.file));
    ZcPtr<ZcCodec> codec = ZcCodec::FindCodec(*stream, ZcString("ZcImage"));
    ASSERT_NE(codec, nullptr) << entry.file;
    EXPECT_EQ(codec->GetClassName().Std(), codecOf.at(CorpusFormat(entry.file))) << entry.file;
  }
}

TEST(CodecCorpusTest, TheTableRunnerReadsThroughTheCodecChoiceAndComparesWithTheReference) {
  // The references themselves, read by the stand-in codec, one per type the
  // typed images hold so far.
  std::vector<CorpusEntry> entries;
  for (const auto& row : std::vector<std::pair<const char*, const char*>>{{"png-gray8.pam", "ZcImageGray8"},
                                                                          {"png-gray16.pam", "ZcImageGray16"},
                                                                          {"png-graya8.pam", "ZcImageGrayA16"},
                                                                          {"png-rgb8.pam", "ZcImageRgb24"},
                                                                          {"png-rgba8-17x13.pam", "ZcImageRgba32"},
                                                                          {"png-gray1.pam", "ZcImageGray8"}}) {
    entries.push_back(CorpusEntry{row.first, row.second, row.first, 0, "the reference itself"});
  }
  RunCorpusTable("png", entries, CorpusFolder(), {ZcMake<TestPamCodec>()});
}

TEST(CodecCorpusTest, ImagesAndPamPicturesConvertBothWays) {
  CodecChoiceScope codecs;  // the program's image classes
  for (const char* file : {"png-gray8.pam", "png-gray16.pam", "png-graya8.pam", "png-rgb8.pam", "png-rgba8-17x13.pam"}) {
    SCOPED_TRACE(file);
    PamImage picture;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(CorpusFolder() + "/" + file), picture, error)) << error;
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(ImageFromPam(picture, error));
    ASSERT_NE(image, nullptr) << error;
    PamImage back;
    ASSERT_TRUE(PamFromImage(*image, back, error)) << error;
    EXPECT_EQ(back.tupleType, picture.tupleType);
    EXPECT_EQ(back.bits, picture.bits);
    EXPECT_EQ(back.samples, picture.samples);
  }
}

// A small picture fits in the file stream's write buffer whole, so the disk
// refuses it only when the writer asks whether all went well: /dev/full takes
// the open and refuses every byte. Every codec whose Write saves the picture
// to a real file is tried, the open-only ones' writers too; one that says
// true on /dev/full reports a saved file that is not.
TEST(CodecCorpusTest, EveryImageWriterAnswersFalseWhenTheDiskRefusesItsLastBytes) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(CreateImageOfType(9, 7, 24, ZcFourCC("GraB"), false, 0, nullptr));
  ASSERT_NE(image, nullptr);
  image->FillRegion(ZcRgbaFloats{0.2f, 0.5f, 0.7f, 1.0f});
  ZcTempFolder folder;
  std::string writers;
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    const ZcPtr<ZcCodec> codec = GetCodecList().At(i);
    if (!codec || !codec->AcceptsClass(ZcString("ZcImage"), nullptr, nullptr)) continue;
    const std::string name = codec->GetClassName().StdCopy();
    SCOPED_TRACE(name);
    bool saved = false;
    for (const bool full : {false, true}) {
      const std::string path = full ? std::string("/dev/full") : folder.File("out" + std::to_string(i));
      ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(ZcString(path));
      ASSERT_FALSE(stream->OpenForWrite());
      ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
      info->quiet = true;
      const bool answer = codec->Write(*stream, image.Get(), info, nullptr);
      stream->Close();
      if (!full) {
        saved = answer && !stream->HasError();
        if (!saved) break;
        writers += " " + name.substr(std::strlen("ZcCodec"));
      } else {
        EXPECT_FALSE(answer);
      }
    }
  }
  EXPECT_EQ(writers, " Bmp Gif Jpeg Png Psd Tga Tiff Ico Cineon Flc Pcx");
}

// Each test's codecs are new: what one read leaves in its codec stays
// there, for the program's next save (the Wave codec writes the sound it
// last read), and must not reach a later test's save.
TEST(CodecCorpusTest, ACodecChoiceKeepsNothingAnEarlierOneRead) {
  {
    CodecChoiceScope codecs;
    const CodecReadResult read =
        ReadThroughCodecChoice(ZcReadTestFile(CorpusFolder("more") + "/wave-s16-mono-22050.wav"), "sound.wav");
    ASSERT_TRUE(read.answer);
  }
  CodecChoiceScope codecs;
  ZcPtr<ZcCodec> wave;
  for (uint32_t i = 0; i < GetCodecList().Count() && !wave; ++i) {
    if (GetCodecList().At(i)->GetClassName().Std() == "ZcCodecWave") wave = GetCodecList().At(i);
  }
  ASSERT_TRUE(wave);
  ZcShellCapture shell;
  ZcTempFolder folder;
  ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(ZcString(folder.File("sound.wav")));
  ASSERT_FALSE(stream->OpenForWrite());
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  EXPECT_FALSE(wave->Write(*stream, nullptr, info, nullptr)) << "a sound an earlier choice read was saved";
  stream->Close();
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.StdCopy(), "There is no WAVE sound to save.");
}

// Reading and writing pass a picture (a decrypted one, when one is viewed
// or saved) through the codecs' own rows and blocks: each of them is
// cleared as it goes.
TEST(CodecCorpusTest, TheCodecsOwnRowsAndBlocksAreClearedAsTheyGo) {
  CodecChoiceScope codecs;
  for (const char* file : {"bmp-rle8.bmp", "bmp-rgb24-17x13.bmp", "gif-pal-17x13.gif", "ico-24bit-48.ico",
                           "psd-rgb-17x13.psd", "tga-pil-mapped-rle.tga", "tga-rle32.tga", "tiff-cmyk.tif"}) {
    SCOPED_TRACE(file);
    const PictureClearLog log;
    const CodecReadResult read = ReadThroughCodecChoice(ZcReadTestFile(CorpusFolder() + "/" + file), file);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_FALSE(log.Cleared().empty());
    for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_TRUE(block.zero);
  }
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(CreateImageOfType(9, 7, 24, ZcFourCC("GraB"), false, 0, nullptr));
  ASSERT_NE(image, nullptr);
  image->FillRegion(ZcRgbaFloats{0.2f, 0.5f, 0.7f, 1.0f});
  ZcTempFolder folder;
  for (const char* name : {"ZcCodecBmp", "ZcCodecGif", "ZcCodecPng", "ZcCodecPsd", "ZcCodecTga", "ZcCodecTiff"}) {
    SCOPED_TRACE(name);
    ZcPtr<ZcCodec> codec;
    for (uint32_t i = 0; i < GetCodecList().Count() && !codec; ++i) {
      const ZcPtr<ZcCodec> listed = GetCodecList().At(i);
      if (listed && listed->GetClassName().Std() == name) codec = listed;
    }
    ASSERT_TRUE(codec);
    ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(ZcString(folder.File(name)));
    ASSERT_FALSE(stream->OpenForWrite());
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    info->quiet = true;
    const PictureClearLog log;
    EXPECT_TRUE(codec->Write(*stream, image.Get(), info, nullptr));
    stream->Close();
    EXPECT_FALSE(log.Cleared().empty());
    for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_TRUE(block.zero);
  }
}

TEST(CodecCorpusTest, APaletteImageGivesThePictureOfItsColours) {
  CodecChoiceScope codecs;  // the program's image classes
  ZcPalette palette;
  const auto colour = [](uint8_t red, uint8_t green, uint8_t blue) {
    ZcRgba32Pixel pixel;
    pixel.red = red;
    pixel.green = green;
    pixel.blue = blue;
    pixel.alpha = 255;
    return pixel;
  };
  palette.entries[0] = colour(30, 20, 10);
  palette.entries[1] = colour(0, 100, 200);
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateImageOfType(2, 1, 8, ZcFourCC("GraB"), false, 2, &palette));
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->GetPalette(), nullptr);
  const uint8_t index = 1;
  image->PutChannelValue(&index, 1, 0, 0);
  PamImage picture;
  std::string error;
  ASSERT_TRUE(PamFromImage(*image, picture, error)) << error;
  EXPECT_TRUE(PamMatches(PamImage{2, 1, 3, 8, "RGB", {30, 20, 10, 0, 100, 200}}, picture, 0));
}

TEST(CodecCorpusTest, TheComparisonNamesTheFirstDifferenceAndAcceptsEquivalentForms) {
  PamImage grey{2, 1, 1, 8, "GRAYSCALE", {10, 200}};
  PamImage rgb{2, 1, 3, 8, "RGB", {10, 10, 10, 200, 200, 200}};
  PamImage rgba{2, 1, 4, 8, "RGB_ALPHA", {10, 10, 10, 255, 200, 200, 200, 255}};
  EXPECT_TRUE(PamMatches(grey, rgb, 0));
  EXPECT_TRUE(PamMatches(rgb, rgba, 0));
  EXPECT_TRUE(PamMatches(grey, rgba, 0));

  PamImage off = rgba;
  off.samples[5] = 203;  // the second pixel's green
  EXPECT_TRUE(PamMatches(rgb, off, 3));
  const testing::AssertionResult failed = PamMatches(rgb, off, 2);
  ASSERT_FALSE(failed);
  EXPECT_STREQ(failed.message(), "first difference at pixel (1, 0) green: 203, expected 200 (tolerance 2)");

  PamImage translucent = rgba;
  translucent.samples[3] = 254;
  EXPECT_STREQ(PamMatches(rgb, translucent, 0).message(),
               "first difference at pixel (0, 0) alpha: 254, expected 255 (tolerance 0)");
  PamImage wide{2, 1, 1, 16, "GRAYSCALE", {10, 200}};
  EXPECT_STREQ(PamMatches(grey, wide, 0).message(), "16 bits per sample, expected 8");
  PamImage taller{2, 2, 1, 8, "GRAYSCALE", {10, 200, 0, 0}};
  EXPECT_STREQ(PamMatches(grey, taller, 0).message(), "size 2 x 2, expected 2 x 1");
  PamImage cmyk{2, 1, 4, 8, "CMYK", {10, 10, 10, 255, 200, 200, 200, 255}};
  EXPECT_STREQ(PamMatches(rgba, cmyk, 0).message(), "tuple type CMYK, expected RGB_ALPHA");
}

// Headers of a few dozen bytes that declare images of hundreds of
// megabytes: each reader refuses them before it allocates what its file
// could never fill (or, where a few bytes may paint a whole picture, what
// the read would hold beyond the program's cap), counted by the size guard
// rather than timed. The reader's working buffers beside the picture (a
// band of strips, a frame buffer) count too: none of the blocks cleared may
// be large either. A header whose data take little beside its picture (a
// bit a pixel made a byte, or 4) and ask for a picture past the megabyte
// every file may fill is measured as one of its own bytes is, and refused
// with the size check's alert (`measured`), in each reader that sets its
// picture's size from a header.
TEST(CodecCorpusTest, TinyHeadersOfHugeImagesAllocateLittle) {
  CodecChoiceScope codecs;
  constexpr int64_t kMostAllowed = 4 * 1024 * 1024;
  const struct {
    const char* codecFolder;
    const char* file;
    bool measured;
  } files[] = {
      {"common", "bmp/header-11500x11500-in-70-bytes.bmp", false},
      {"common", "bmp/bit-count-0-20000x19999-in-54-bytes.bmp", false},
      {"common", "bmp/bit-count-0-512x589312-top-down-in-104-bytes.bmp", false},
      {"common", "gif/screen-65535x6000-in-29-bytes.gif", false},
      {"common", "gif/screen-23316x4096-three-small-frames.gif", false},
      {"common", "ico/array-header-65535x6000-without-pixels.ico", false},
      {"common", "ico/entry-1024x1024-without-pixels.ico", false},
      {"common", "psd/composite-11500x11500-without-pixels.psd", false},
      {"common", "tiff/strip-20000x20000-without-pixels.tif", false},
      // Bilevel fax pictures counted at the 4 bytes a pixel they are made
      // with: a few rows of codes, and none at all.
      {"common", "tiff/fax-10000x10000-strip-of-200-bytes.tif", false},
      {"common", "tiff/fax-9000x9000-strip-of-no-codes.tif", false},
      // Rows of 32,767 samples a pixel from a strip of no codes: a band of
      // 396 MB beside a picture of 48 KB.
      {"common", "tiff/lzw-110x110-of-32767-samples-in-126-bytes.tif", false},
      {"common", "png/ihdr-9800x9800-in-57-bytes.png", false},
      {"common", "tga/runs-9800x9800-in-58-bytes.tga", false},
      {"common", "jpeg/frame-9800x9800-in-631-bytes.jpg", false},
      // Progressive: the library keeps every coefficient, 338 MB, beside a
      // picture of 169 MB.
      {"common", "jpeg/arithmetic-progressive-13000x13000-in-206-bytes.jpg", false},
      {"more", "rle/runs-4000x3000-in-32-bytes.rle", false},
      {"more", "flic/header-20000x20000-without-its-frame.flc", false},
      {"more", "flic/header-2364x11264-cut-at-15-bytes.flc", false},
      {"more", "flic/byte-run-3000x3000-in-4-bytes.flc", false},
      {"more", "flic/header-10000x10000-cut-at-14-bytes.flc", false},
      {"more", "flic/depth-2-10000x10000-one-black-frame.flc", false},
      {"more", "flic/word-delta-3000x3000-one-line-only-a-skip.flc", false},
      // At most a megabyte of data for a picture past it (of 1.5 to 32 MB),
      // in a few bytes.
      {"common", "bmp/bit-count-1-4000x2000-in-64-bytes.bmp", true},
      {"common", "ico/entry-of-1-bit-1024x1024-without-pixels.ico", true},
      {"common", "tga/pixels-of-16-bits-700x700-in-20-bytes.tga", true},
      {"common", "tiff/bilevel-8000x1000-uncompressed-in-a-strip-of-2-bytes.tif", true},
      {"common", "psd/indexed-and-alpha-700x700-in-1-byte-of-composite.psd", true},
      {"common", "png/grey-of-1-bit-8000x1000-in-69-bytes.png", true},
      {"more", "iff/bmhd-5120x1026-in-459-bytes.iff", true},
      {"more", "sgi/grey-1000x1000-in-514-bytes.sgi", true},
      {"more", "rle/lines-1000x1000-not-cleared-in-20-bytes.rle", true},
      {"more", "cin/channels-400x400-in-4-bytes-of-words.cin", true},
      {"more", "flic/byte-run-3000x3000-claiming-its-rows-cut-after-4.flc", true},
  };
  for (const auto& entry : files) {
    const std::string file = entry.file;
    SCOPED_TRACE(file);
    ZcShellCapture shell;
    const std::string bytes = ZcReadTestFile(CorpusFolder(entry.codecFolder) + "/regressions/" + file);
    ASSERT_FALSE(bytes.empty());
    const int64_t before = ZcAllowedAllocationTotal();
    const PictureClearLog log;
    const CodecReadResult read = ReadThroughCodecChoice(bytes, file);
    EXPECT_LT(ZcAllowedAllocationTotal() - before, kMostAllowed);
    EXPECT_FALSE(read.answer);
    for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_LT(block.size, kMostAllowed);
    if (!entry.measured) continue;
    EXPECT_EQ(read.Image(), nullptr);
    EXPECT_EQ(shell.Shown().size(), 1u);
    if (shell.Shown().empty()) continue;
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
    EXPECT_EQ(shell.Shown()[0].text.Std().rfind("The data asks for ", 0), 0u) << shell.Shown()[0].text.Std();
  }
}

// A reader's working blocks (rows, run-length and packed-row buffers) and
// the image it makes stay in proportion to what its file holds: every
// corpus file is read and the largest block cleared must fit four times the
// file's bytes or the image's, beside the fixed tables a decoder keeps
// whatever its input (GIF's LZW tables for 4096 codes take 30 KB). The
// damage tests read each file thousands of times, so a reader that zero-fills
// a block of its own size for a file of a few hundred bytes costs them most
// of their time.
TEST(CodecCorpusTest, EveryReadersBlocksStayInProportionToItsFile) {
  CodecChoiceScope codecs;
  constexpr int64_t kFixedTables = 32 * 1024;
  constexpr int64_t kShare = 4;
  for (const char* codecFolder : {"common", "more"}) {
    for (const CorpusEntry& entry : ReadCorpusManifest(CorpusFolder(codecFolder))) {
      SCOPED_TRACE(entry.file);
      ZcShellCapture shell;
      const std::string bytes = ZcReadTestFile(CorpusFolder(codecFolder) + "/" + entry.file);
      const PictureClearLog log;
      int64_t imageBytes = 0;
      {
        // A file the reader refuses (a compression it does not take) counts
        // its bytes alone.
        const CodecReadResult read = ReadThroughCodecChoice(bytes, entry.file);
        if (read.Image() != nullptr) {
          const ZcPoint size = read.Image()->GetSizePoint();
          imageBytes = int64_t{size.x} * size.y * ((read.Image()->GetBitsPerPixel() + 7) / 8);
        }
      }
      const int64_t bound = kFixedTables + kShare * std::max<int64_t>(static_cast<int64_t>(bytes.size()), imageBytes);
      for (const PictureClearLog::Block& block : log.Cleared()) {
        EXPECT_LE(block.size, bound) << "a block of " << block.size << " bytes for a file of " << bytes.size()
                                     << " bytes and an image of " << imageBytes;
      }
    }
  }
}

// Files other programs write that a reader does not take: each refusal
// names what is not taken, in the user's words, over the file's name, so
// that the view shows it as the reason.
TEST(CodecCorpusTest, RefusedFilesSayWhatIsNotTaken) {
  CodecChoiceScope codecs;
  const struct {
    const char* codecFolder;
    const char* file;
    const char* title;
  } files[] = {
      {"common", "tiff-cp-g3.tif", "Fax-compressed TIFF (Group 3) is not supported"},
      {"common", "tiff-cp-g4.tif", "Fax-compressed TIFF (Group 4) is not supported"},
      {"common", "tiff-pil-group4.tif", "Fax-compressed TIFF (Group 4) is not supported"},
      {"common", "tiff-im-deflate.tif", "Deflate-compressed TIFF is not supported"},
      {"common", "tiff-im-rgb32.tif", "RGB TIFF of 3 samples of 32 bits is not supported"},
      {"common", "tiff-pil-int32.tif", "grey TIFF of 1 signed sample of 32 bits is not supported"},
      {"common", "tiff-pil-float.tif", "grey TIFF of 1 floating-point sample of 32 bits is not supported"},
      {"common", "regressions/ico/entry-20000x20000-without-pixels.ico", "The picture is too large to show:"},
      {"more", "dpx-ffmpeg-rgb48le-17x13.dpx", "DPX with 16 bits a sample is not supported"},
      {"more", "dpx-ffmpeg-rgb24-17x13.dpx", "DPX with 8 bits a sample is not supported"},
      {"more", "cin-rgb8-17x13.cin", "Cineon with 8 bits a sample is not supported"},
      {"more", "sgi-pnmtosgi-16bit-17x13.sgi", "SGI with 16 bits a sample is not supported"},
  };
  for (const auto& entry : files) {
    const std::string file = entry.file;
    SCOPED_TRACE(file);
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(ZcReadTestFile(CorpusFolder(entry.codecFolder) + "/" + file), file);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), entry.title);
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
}

}  // namespace

TEST_P(CorpusDamageTest, CutAndChangedFileReadsToACleanEnd) { RunDamageTestOfFile(GetParam()); }

namespace {

INSTANTIATE_TEST_SUITE_P(Bmp, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("bmp")), DamageTestName);
INSTANTIATE_TEST_SUITE_P(Gif, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("gif")), DamageTestName);
INSTANTIATE_TEST_SUITE_P(Jpeg, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("jpeg")), DamageTestName);
INSTANTIATE_TEST_SUITE_P(Psd, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("psd")), DamageTestName);

}  // namespace
