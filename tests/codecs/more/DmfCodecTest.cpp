// The depth map codec as the codec machinery sees it: identification,
// the class it accepts, its file type, its place in the codec list, the
// codec choice (which takes it only for depth maps or any class) and the
// damage test of written files.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecDmf.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/DmfTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Eight by six pixels whose values repeat every six: 0, 0.5, 1, 7, 7, 7. As six does not divide
// the row width of eight, the pattern shifts from row to row, so the pixel above is often a
// different value.
std::string DmfSampleFile() {
  std::vector<float> values;
  for (int32_t i = 0; i < 48; ++i) values.push_back(i % 6 < 3 ? 0.5f * static_cast<float>(i % 6) : 7.0f);
  return DmfWrite(*DmfMapOf(8, 6, values));
}

TEST(DmfCodecTest, IdentifiesTheEightSignatureBytesAtTheStreamsStart) {
  const std::string whole = DmfSampleFile();
  const struct {
    const char* what;
    std::string bytes;
    // Where the stream stands before the call. Position 20 lies past the signature, so that case
    // passes only if the codec looks at the start of the stream and not at the current position.
    uint32_t position;
    bool identified;
  } cases[] = {
      {"empty", "", 0, false},
      {"seven bytes", "DMFLPLR", 0, false},
      {"the eighth byte different", "DMFLPLRX" + whole.substr(8), 0, false},
      {"lower case", "dmflplrd" + whole.substr(8), 0, false},
      {"exactly eight bytes", "DMFLPLRD", 0, true},
      {"a stream positioned in its middle", whole, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stream works on this buffer through a pointer, so the copy is declared first and
    // outlives it.
    std::string copy = c.bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    stream.Seek(c.position);
    ZcCodecDmf codec;
    ZcString className("untouched");
    uint32_t code = 7;
    // Identification must put the stream back where it was, found or not, and write the two
    // results only on success. The starting values "untouched" and 7 show up any write made on a
    // refusal.
    EXPECT_EQ(codec.Identify(stream, className, code), c.identified);
    EXPECT_EQ(stream.Tell(), c.position);
    EXPECT_EQ(className.Std(), c.identified ? "ZcDepthMap" : "untouched");
    EXPECT_EQ(code, c.identified ? 0x444D4620u : 7u);
  }
}

TEST(DmfCodecTest, AcceptsDepthMapsOnlyAndNamesItsOneFileType) {
  ZcCodecDmf codec;
  const struct {
    const char* name;
    bool accepted;
  } classes[] = {{"ZcDepthMap", true}, {"zcdepthmap", false}, {"ZcImage", false}, {"ZcAnyClass", false}};
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    bool canOpen = false;
    bool canSave = false;
    // The two flags tell what the codec can do in general: both become true even for a refused
    // class name. The return value alone says whether the class is accepted, and it compares names
    // with case, as "zcdepthmap" is refused.
    EXPECT_EQ(codec.AcceptsClass(ZcString(c.name), &canOpen, &canSave), c.accepted);
    EXPECT_TRUE(canOpen);
    EXPECT_TRUE(canSave);
    // Both flag pointers may be null; the answer must not depend on them.
    EXPECT_EQ(codec.AcceptsClass(ZcString(c.name), nullptr, nullptr), c.accepted);
  }
  EXPECT_EQ(codec.ClassName().Std(), "ZcCodecDmf");
  EXPECT_EQ(codec.GetType(), 0x444D4600u);
  // The single entry is there with and without the restriction to main types.
  for (const bool mainOnly : {false, true}) {
    const CodecFileTypes types = codec.GetFileTypes(mainOnly);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].displayName.Std(), "Depth Map File");
    EXPECT_EQ(types[0].extension.Std(), "dmf");
    EXPECT_EQ(types[0].typeCode, 0x444D4600u);
    EXPECT_EQ(types[0].fileCode, 0x444D4620u);
  }
  // The file code ends in a space and the type code in a zero byte. Matching goes by the file
  // code, so the type code must not match.
  EXPECT_TRUE(codec.MatchesCode(ZcFourCC("DMF "), false));
  EXPECT_FALSE(codec.MatchesCode(ZcFourCC("DMF\0"), false));
  EXPECT_TRUE(codec.MatchesExtension(ZcString("dmf"), false));
  EXPECT_TRUE(codec.MatchesExtension(ZcString("DMF"), false));
  EXPECT_FALSE(codec.MatchesExtension(ZcString("dng"), false));
  EXPECT_EQ(codec.DefaultExtension(false).Std(), "dmf");
  EXPECT_EQ(codec.DefaultCode(false), ZcFourCC("DMF "));
  EXPECT_FALSE(codec.NeedsFreshInstance());
  ZcPtr<ZcCodec> made = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  EXPECT_EQ(made->ClassName().Std(), "ZcCodecDmf");
}

TEST(DmfCodecTest, TheProgramsCodecListEndsWithItAndTheChoiceTakesItOnlyForDepthMaps) {
  CodecChoiceScope codecs;
  ASSERT_GT(GetCodecList().Count(), 0u);
  ZcCodec* last = GetCodecList().At(GetCodecList().Count() - 1).Get();
  EXPECT_EQ(last->GetClassName().Std(), "ZcCodecDmf");
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcCodecDmf")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassName().Std(), "ZcCodecDmf");

  const std::string file = DmfSampleFile();
  // The class asked for decides, not the file name: "depths.bin" is taken for ZcDepthMap, while
  // "depths.dmf" is refused for ZcImage. ZcAnyClass is taken here although AcceptsClass refuses
  // that name, so the choice itself must let it through.
  const struct {
    const char* className;
    const char* name;
    bool taken;
  } choices[] = {
      {"ZcImage", "depths.dmf", false},     {"ZcImage", "depths", false},     {"ZcDepthMap", "depths.dmf", true},
      {"ZcDepthMap", "depths.bin", true},   {"ZcAnyClass", "depths.dmf", true},
  };
  for (const auto& c : choices) {
    SCOPED_TRACE(std::string(c.className) + " " + c.name);
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(file, c.name, false, c.className);
    EXPECT_EQ(read.answer, c.taken);
    EXPECT_EQ(read.object != nullptr && dynamic_cast<ZcDepthMap*>(read.object.Get()) != nullptr, c.taken);
    if (c.taken) {
      EXPECT_EQ(read.Image()->GetSizePoint(), ZcPoint(8, 6));
      EXPECT_EQ(read.Image()->GetCodecTag(), static_cast<int32_t>(ZcFourCC("DMF ")));
    }
    // A file that is not taken is passed over silently; a refusal by the choice shows no message.
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(DmfCodecTest, DamagedFilesReadToACleanEnd) {
  std::vector<float> noise;
  uint32_t state = 12345;
  for (int32_t i = 0; i < 20 * 12; ++i) {
    // The unsigned product wraps modulo 2^32, which gives the same noise on every run and
    // platform.
    state = state * 1103515245u + 12345u;
    // The upper sixteen bits divided by 4096 lie in 0 to just under 16 (65535 / 4096 is about
    // 15.9998). Each seventh pixel is 0.0, so that fills break up the noise.
    noise.push_back(i % 7 == 0 ? 0.0f : static_cast<float>(state >> 16) / 4096.0f);
  }
  DamageSpan span;
  span.className = "ZcDepthMap";
  RunDamageTest("dmf-runs.dmf", DmfSampleFile(), span);
  RunDamageTest("dmf-noise.dmf", DmfWrite(*DmfMapOf(20, 12, noise)), span);
}

}  // namespace
