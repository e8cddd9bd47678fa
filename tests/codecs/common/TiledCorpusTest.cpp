// The readers and writers with tiled images: every corpus file reads to the
// same picture with and without the tiled flag, and every reference picture
// is written to the same bytes from a tiled image as from a typed one by the
// writers that take tiled images (TIFF and JPEG do not yet: they wait for
// the tiled composition operations).

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/ZcCodecList.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/support/TestSupport.h"

namespace {

// The picture of a read as PAM text; empty when nothing was read.
std::string PamText(const CodecReadResult& result) {
  ZcImage* image = result.Image();
  if (image == nullptr) return std::string();
  PamImage picture;
  std::string error;
  if (!PamFromImage(*image, picture, error)) return "no PAM: " + error;
  return WritePam(picture);
}

// A Targa file with the date and time of its extension area blanked: two
// writes a second apart stamp different times.
std::string WithoutTgaTime(std::string file) {
  constexpr size_t kFooter = 26;
  constexpr size_t kTimeAt = 367;
  constexpr size_t kTimeBytes = 12;
  if (file.size() < kFooter) return file;
  const auto* footer = reinterpret_cast<const uint8_t*>(file.data() + file.size() - kFooter);
  const size_t extension = footer[0] | (footer[1] << 8) | (footer[2] << 16) | (size_t{footer[3]} << 24);
  if (extension != 0 && extension + kTimeAt + kTimeBytes <= file.size()) {
    file.replace(extension + kTimeAt, kTimeBytes, kTimeBytes, '\0');
  }
  return file;
}

TEST(TiledCorpusTest, EveryFileReadsAlikeIntoTiledImages) {
  CodecChoiceScope codecs;
  int32_t tiledReads = 0;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    SCOPED_TRACE(entry.file);
    ZcShellCapture shell;
    const std::string bytes = ZcReadTestFile(CorpusFolder() + "/" + entry.file);
    const CodecReadResult plain = ReadThroughCodecChoice(bytes, entry.file);
    const CodecReadResult tiled = ReadThroughCodecChoice(bytes, entry.file, true);
    EXPECT_EQ(plain.answer, tiled.answer);
    EXPECT_EQ(PamText(plain), PamText(tiled));
    if (tiled.Image() != nullptr && tiled.Image()->IsTiled()) ++tiledReads;
  }
  // Most readers honour the flag.
  EXPECT_GT(tiledReads, 100);
}

TEST(TiledCorpusTest, TiledImagesWriteTheSameBytes) {
  CodecChoiceScope codecs;
  const std::vector<std::string> extensions = {"png", "bmp", "tga", "psd"};
  int32_t written = 0;
  // Rows of one picture (the fax page of two strip layouts) share their
  // reference: each reference is written once.
  std::set<std::string> references;
  for (const CorpusEntry& entry : ReadCorpusManifest()) {
    if (entry.reference.empty() || !references.insert(entry.reference).second) continue;
    PamImage picture;
    std::string error;
    if (!ReadPam(ZcReadTestFile(CorpusFolder() + "/" + entry.reference), picture, error)) continue;
    ZcShellCapture shell;
    ZcPtr<ZcImage> typed = ZcPtr<ZcImage>::Adopt(ImageFromPam(picture, error));
    ZcPtr<ZcImage> tiled = ZcPtr<ZcImage>::Adopt(ImageFromPam(picture, error, true));
    if (!typed || !tiled || !tiled->IsTiled()) continue;
    for (const std::string& extension : extensions) {
      SCOPED_TRACE(entry.reference + " as " + extension);
      for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
        const ZcPtr<ZcCodec> codec = GetCodecList().At(i);
        bool writes = false;
        for (const CodecFileType& row : codec->GetFileTypes(false)) writes = writes || row.extension.Std() == extension;
        if (!writes) continue;
        bool typedAnswer = false;
        bool tiledAnswer = false;
        std::string fromTyped = WrittenBy(*codec, *typed, &typedAnswer);
        std::string fromTiled = WrittenBy(*codec, *tiled, &tiledAnswer);
        if (extension == "tga") {
          fromTyped = WithoutTgaTime(fromTyped);
          fromTiled = WithoutTgaTime(fromTiled);
        }
        EXPECT_EQ(typedAnswer, tiledAnswer);
        EXPECT_TRUE(fromTyped == fromTiled);
        ++written;
        break;
      }
    }
  }
  EXPECT_GT(written, 100);
}

}  // namespace
