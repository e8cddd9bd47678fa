// The file-type list of the file dialogs over small test codecs: the
// any-file list, the entries grouped by display name, sorted in open mode
// and in codec order in save mode, the all-files entry first or last, the
// closing '|' and NUL, and the file codes beside the text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcFileDialogFilter.h"
#include "foundation/ZcCodecList.h"

namespace {

// A codec that only describes itself: the class it serves, whether it is
// offered for opening and for saving, and its file types (the first being
// its main type, the only one offered for saving).
struct FilterCodecConfig {
  std::string servedClass = "ZcImage";
  bool canOpen = true;
  bool canSave = true;
  std::vector<std::pair<const char*, const char*>> types;  // display name, extension
};

class FilterCodec : public ZcCodec {
 public:
  explicit FilterCodec(FilterCodecConfig config) : m_Config(std::move(config)) {}

  ZcCodec* CreateInstance() const override { return new FilterCodec(m_Config); }
  uint32_t GetType() const override { return ZcFourCC("TEST"); }
  CodecFileTypes GetFileTypes(bool mainOnly) const override {
    CodecFileTypes rows;
    for (const auto& [name, extension] : m_Config.types) {
      // Each file code is the extension's first letters, so a test can follow it.
      uint32_t code = 0;
      for (size_t i = 0; i < 4; ++i) code = (code << 8) | static_cast<uint8_t>(i < strlen(extension) ? extension[i] : ' ');
      rows.push_back(CodecFileType{ZcString(name), ZcString(extension), GetType(), code});
      if (mainOnly) break;
    }
    return rows;
  }
  bool Identify(ZcStream&, ZcString&, uint32_t&) override { return false; }
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override {
    if (canOpen) *canOpen = m_Config.canOpen;
    if (canSave) *canSave = m_Config.canSave;
    return className.StdCopy() == m_Config.servedClass;
  }
  ZcString TypeDescription() const override { return ZcString(); }
  bool Read(ZcStream&, ZcPtr<ZcStreamable>&, ZcPtr<ZcStreamingInfo>&, ZcProgressMgr*) override { return false; }
  bool Write(ZcStream&, ZcStreamable*, ZcPtr<ZcStreamingInfo>&, ZcProgressMgr*) override { return false; }

 private:
  FilterCodecConfig m_Config;
};

std::string FilterCodeText(ZcID code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

// The codec list holds only the test's codecs, and nothing after it.
class FileDialogFilterTest : public testing::Test {
 protected:
  void SetUp() override { GetCodecList().ReleaseAll(); }
  void TearDown() override { GetCodecList().ReleaseAll(); }

  static void Register(const std::vector<FilterCodecConfig>& codecs) {
    for (const FilterCodecConfig& config : codecs) GetCodecList().Append(ZcPtr<ZcCodec>::Adopt(new FilterCodec(config)));
  }
};

std::string WithNul(const char* text) { return std::string(text) + '\0'; }

TEST_F(FileDialogFilterTest, AnyFileAsksNoCodecAndEmptiesTheCodes) {
  Register({{"ZcAnyFile", true, true, {{"Any", "any"}}}});
  struct Case {
    bool includeAllFiles;
    bool allFilesFirst;
    std::string text;
  };
  const Case cases[] = {
      {true, true, WithNul("All files (*.*)|*.*|")},
      {true, false, WithNul("All files (*.*)|*.*|")},
      {false, true, std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.includeAllFiles) + std::to_string(c.allFilesFirst));
    std::vector<ZcID> codes = {ZcFourCC("JPEG")};
    const ZcString text = BuildFileDialogFilter(ZcString(kAnyFileClassName), false, c.includeAllFiles,
                                                c.allFilesFirst, codes);
    EXPECT_EQ(text.Std(), c.text);
    EXPECT_TRUE(codes.empty());
  }
  std::vector<ZcID> codes;
  EXPECT_EQ(BuildFileDialogFilter(ZcString(kAnyFileClassName), false, true, true, codes).Length(), 21);
}

TEST_F(FileDialogFilterTest, TheAnyFileTestIsExact) {
  // A codec serving a class named like the any-file class in another case
  // is asked like any other.
  Register({{"zcanyfile", true, true, {{"Any", "any"}}}});
  std::vector<ZcID> codes;
  EXPECT_EQ(BuildFileDialogFilter(ZcString("zcanyfile"), false, false, false, codes).Std(),
            WithNul("Any (*.ANY)|*.any||"));
  EXPECT_EQ(codes.size(), 1u);
}

TEST_F(FileDialogFilterTest, EntriesAreGroupedByDisplayNameInTheModesOrder) {
  // Two codecs share the display name "Image"; a "Text" codec stands
  // between them in the codec list.
  const std::vector<FilterCodecConfig> codecs = {
      {"ZcImage", true, true, {{"Image", "png"}, {"Image", "PNG"}}},
      {"ZcImage", true, true, {{"Text", "txt"}}},
      {"ZcImage", true, true, {{"Image", "jpg"}}},
      {"ZcStreamable", true, true, {{"Object", "zst"}}},  // another class
      {"ZcImage", false, false, {{"Hidden", "hid"}}},    // offered in neither mode
  };
  struct Case {
    bool forSave;
    bool includeAllFiles;
    bool allFilesFirst;
    std::string text;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {false, false, false, WithNul("Image (*.PNG,*.PNG,*.JPG)|*.png;*.PNG;*.jpg|Text (*.TXT)|*.txt||"),
       {"png ", "PNG ", "txt ", "jpg "}},
      {false, true, true,
       WithNul("All files (*.*)|*.*|Image (*.PNG,*.PNG,*.JPG)|*.png;*.PNG;*.jpg|Text (*.TXT)|*.txt||"),
       {"png ", "PNG ", "txt ", "jpg "}},
      {false, true, false,
       WithNul("Image (*.PNG,*.PNG,*.JPG)|*.png;*.PNG;*.jpg|Text (*.TXT)|*.txt|All files (*.*)|*.*||"),
       {"png ", "PNG ", "txt ", "jpg "}},
      // Save mode: main types only, in codec-list order, never sorted.
      {true, false, false, WithNul("Image (*.PNG)|*.png|Text (*.TXT)|*.txt|Image (*.JPG)|*.jpg||"),
       {"png ", "txt ", "jpg "}},
  };
  Register(codecs);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.forSave) + std::to_string(c.includeAllFiles) + std::to_string(c.allFilesFirst));
    std::vector<ZcID> codes = {ZcFourCC("OLD ")};
    EXPECT_EQ(BuildFileDialogFilter(ZcString("ZcImage"), c.forSave, c.includeAllFiles, c.allFilesFirst, codes).Std(),
              c.text);
    std::vector<std::string> codeTexts;
    for (ZcID code : codes) codeTexts.push_back(FilterCodeText(code));
    EXPECT_EQ(codeTexts, c.codes);
  }
}

TEST_F(FileDialogFilterTest, OpenModeSortsIgnoringCaseAndMergesOnlyEqualNames) {
  struct Case {
    const char* what;
    std::vector<FilterCodecConfig> codecs;
    std::string text;
  };
  const Case cases[] = {
      {"'_' sorts first, case is ignored, equal names keep their order",
       {{"ZcImage", true, true, {{"beta", "b"}, {"Alpha", "a1"}}},
        {"ZcImage", true, true, {{"_under", "u"}, {"alpha", "a2"}, {"Alpha", "a3"}}}},
       // "Alpha" and "alpha" compare equal, so they keep their collection
       // order, which parts the two "Alpha" pairs.
       WithNul("_under (*.U)|*.u|Alpha (*.A1)|*.a1|alpha (*.A2)|*.a2|Alpha (*.A3)|*.a3|beta (*.B)|*.b||")},
      {"a repeat is written once only right after itself",
       {{"ZcImage", true, true, {{"Pic", "one"}, {"Pic", "one"}, {"Pic", "two"}, {"Pic", "one"}}}},
       WithNul("Pic (*.ONE,*.TWO,*.ONE)|*.one;*.two;*.one||")},
      {"two codecs offering the same type give one pattern",
       {{"ZcImage", true, true, {{"Pic", "pic"}}}, {"ZcImage", true, true, {{"Pic", "pic"}}}},
       WithNul("Pic (*.PIC)|*.pic||")},
      {"types without a display name show in no entry",
       {{"ZcImage", true, true, {{"", "raw"}, {"Pic", "pic"}}}},
       WithNul("Pic (*.PIC)|*.pic||")},
      {"only a to z are raised", {{"ZcImage", true, true, {{"Odd", "j2\xC3\xA9"}}}}, WithNul("Odd (*.J2\xC3\xA9)|*.j2\xC3\xA9||")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetCodecList().ReleaseAll();
    Register(c.codecs);
    std::vector<ZcID> codes;
    EXPECT_EQ(BuildFileDialogFilter(ZcString("ZcImage"), false, false, false, codes).Std(), c.text);
  }
}

TEST_F(FileDialogFilterTest, ACodecNotOfferedInTheModeAddsNothing) {
  Register({{"ZcImage", true, false, {{"Reads", "rd"}}}, {"ZcImage", false, true, {{"Writes", "wr"}}}});
  std::vector<ZcID> codes;
  EXPECT_EQ(BuildFileDialogFilter(ZcString("ZcImage"), false, true, false, codes).Std(),
            WithNul("Reads (*.RD)|*.rd|All files (*.*)|*.*||"));
  EXPECT_EQ(codes.size(), 1u);
  EXPECT_EQ(BuildFileDialogFilter(ZcString("ZcImage"), true, false, false, codes).Std(), WithNul("Writes (*.WR)|*.wr||"));
  EXPECT_EQ(codes.size(), 1u);
  EXPECT_EQ(BuildFileDialogFilter(ZcString("ZcSound"), false, true, true, codes).Std(),
            WithNul("All files (*.*)|*.*|"));
  EXPECT_TRUE(codes.empty());
}

}  // namespace
