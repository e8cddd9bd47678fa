// The HTML page codec: recognition, its refusal to read, and the gallery
// page filled from a template under the program folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "codecs/common/ZcCodecHtml.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the codec's three sides in turn: what it recognises and offers, that reading is refused
// without side effects, and what it writes. The first tests need just a codec and a stream over
// literal bytes. The writing tests share a fixture that installs shell services pointing at a
// temporary folder, so Write finds there the template that PutTemplate stored. Page then runs the
// codec and returns the text, with the codec's answer passed out separately.
TEST(HtmlCodecTest, RecognisesOnlyCapitalHtmlAtTheStart) {
  struct Case {
    const char* name;
    std::string head;
    bool identified;
  };
  const Case cases[] = {
      {"<HTML>", "<HTML><BODY>", true},
      {"the five bytes alone", "<HTML", true},
      {"lower case", "<html>", false},
      {"mixed case", "<Html>", false},
      {"a blank first", " <HTML>", false},
      {"a byte-order mark first", "\xEF\xBB\xBF<HTML>", false},
      {"a document-type line", "<!DOCTYPE html>\n<HTML>", false},
      {"four bytes", "<HTM", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.head;
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    // A position other than 0 proves two things at once: the signature is looked for at the start
    // of the stream, not at the current position, and the position is put back afterwards.
    stream.Seek(2);
    // The name and the code start with recognisable values so that a refusal can be shown to leave
    // both untouched.
    ZcString className("before");
    uint32_t code = 7;
    ZcCodecHtml codec;
    EXPECT_EQ(codec.Identify(stream, className, code), c.identified);
    EXPECT_EQ(stream.Tell(), 2u) << "Identify moved the stream";
    EXPECT_EQ(className.Std(), c.identified ? "ZcImage" : "before");
    EXPECT_EQ(code, c.identified ? ZcFourCC("HTML") : 7u);
  }
}

TEST(HtmlCodecTest, OffersItsTypesForWritingOnlyAndNoDialog) {
  ZcCodecHtml codec;
  // The four ASCII letters of HTML, first letter in the highest byte. The htm entry below has its
  // own file code, padded with a space (0x20), but shares this type code.
  EXPECT_EQ(codec.GetType(), 0x48544D4Cu);
  EXPECT_EQ(codec.ClassName().Std(), "ZcCodecHtml");
  // The flag selects the list for writing. With false there is nothing to offer, so even the html
  // extension does not match.
  EXPECT_TRUE(codec.GetFileTypes(false).empty());
  EXPECT_FALSE(codec.MatchesExtension(ZcString("html"), false));
  const CodecFileTypes types = codec.GetFileTypes(true);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].extension.Std(), "html");
  EXPECT_EQ(types[0].fileCode, 0x48544D4Cu);
  EXPECT_EQ(types[1].extension.Std(), "htm");
  EXPECT_EQ(types[1].fileCode, 0x48544D20u);
  for (const CodecFileType& type : types) {
    EXPECT_EQ(type.displayName.Std(), "HTML");
    EXPECT_EQ(type.typeCode, 0x48544D4Cu);
  }
  for (const char* className : {"ZcImage", "ZcAnyClass", "zcimage"}) {
    // Both start as true, so the checks fail if the codec returns without setting them.
    bool canOpen = true;
    bool canSave = true;
    EXPECT_FALSE(codec.AcceptsClass(ZcString(className), &canOpen, &canSave)) << className;
    EXPECT_FALSE(canOpen) << className;
    EXPECT_FALSE(canSave) << className;
  }
  // The two output pointers are optional.
  EXPECT_FALSE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));
}

TEST(HtmlCodecTest, ReadLeavesStreamObjectAndInfoAlone) {
  std::string bytes = "<HTML></HTML>";
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  stream.Seek(3);
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  ZcCodecHtml codec;
  // Everything passed in has a known state beforehand: position 3, an empty result and a fresh
  // info, whose defaults are a frame count of 1 and a zero size.
  EXPECT_FALSE(codec.Read(stream, result, info, nullptr));
  EXPECT_EQ(stream.Tell(), 3u);
  EXPECT_FALSE(result);
  EXPECT_EQ(info->frameCount, 1);
  EXPECT_EQ(info->imageSize.x, 0);
}

// Shell services whose program folder is a temporary folder, where the
// tests put the page template.
class TemplateShell : public ZcDefaultShellServices {
 public:
  // Echo is turned off here; messages are still collected, and the tests look at them through
  // ShownMessages.
  explicit TemplateShell(std::string folder) : m_Folder(std::move(folder)) { SetEcho(false); }
  ZcString ProgramFolder() override { return ZcString(m_Folder.c_str()); }

 private:
  std::string m_Folder;
};

class HtmlWriteTest : public testing::Test {
 protected:
  // Relies on the member order below: the folder must exist before its path is handed to the
  // shell, and the shell before it is installed. Installing returns the services in force until
  // then.
  HtmlWriteTest() : m_Shell(m_Folder.Path()), m_Previous(InstallShellServices(&m_Shell)) {}
  // Puts the earlier services back while m_Shell is still alive, as members are destroyed after
  // this body; otherwise a pointer to a dead shell would stay installed.
  ~HtmlWriteTest() override { InstallShellServices(m_Previous); }

  void PutTemplate(const std::string& text) {
    // Binary mode keeps CR LF and bytes above 127 as given. The temporary stream closes at the end
    // of the statement, so the file is complete before the codec reads it, and a second call
    // replaces the earlier template.
    std::ofstream(m_Folder.File("HtmlTemplate.html"), std::ios::binary) << text;
  }
  // The page written with `info` (null for none); the answer into `answer`.
  std::string Page(ZcPtr<ZcStreamingInfo> info, bool* answer) {
    ZcMemoryStream stream;
    ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", 1, 1);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string.
    EXPECT_TRUE(image);
    *answer = ZcCodecHtml().Write(stream, image.Get(), info, nullptr);
    return StreamBytes(stream);
  }

  CodecChoiceScope m_Codecs;  // registers the image classes
  ZcTempFolder m_Folder;
  TemplateShell m_Shell;
  ZcShellServices* m_Previous;
};

// Fixes which text field feeds which placeholder: text1 #previousFile, text2 #currentImage, text3
// #nextFile and text4 #title.
ZcPtr<ZcStreamingInfo> Info(const char* previous, const char* current, const char* next, const char* title) {
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->text1 = ZcString(previous);
  info->text2 = ZcString(current);
  info->text3 = ZcString(next);
  info->text4 = ZcString(title);
  return info;
}

TEST_F(HtmlWriteTest, ReplacesThePlaceholdersPassByPass) {
  struct Case {
    const char* name;
    std::string pageTemplate;
    ZcPtr<ZcStreamingInfo> info;
    std::string page;
  };
  // The explicit length takes the bytes up to and including the NUL; built from the literal alone,
  // the string would stop before it.
  const std::string binary("\xC3\xA9\xFF\r\n\0x", 6);
  // The cases pin the order of the passes. Title comes before next file: "#title/#title" with the
  // title "#nextFile" becomes "#nextFile/#nextFile" and then "N/N", while a next file of "#title"
  // stays as it is. Within a pass inserted text is not searched again, or a title of "#title"
  // would never finish. Matching is by exact case and ignores what follows, so "#titles" gives
  // "Cats".
  const Case cases[] = {
      {"#title twice", "<T>#title</T><H1>#title</H1>", Info("p", "c", "n", "Cats"), "<T>Cats</T><H1>Cats</H1>"},
      {"all four", "#previousFile|#currentImage|#nextFile|#title", Info("a.html", "a.jpg", "c.html", "T"),
       "a.html|a.jpg|c.html|T"},
      {"other capitals untouched", "#Title #TITLE #NextFile", Info("p", "c", "n", "T"), "#Title #TITLE #NextFile"},
      {"followed by a letter", "#titles", Info("p", "c", "n", "Cat"), "Cats"},
      {"cut placeholder at the end kept", "x#nextFil", Info("p", "c", "n", "T"), "x#nextFil"},
      {"whole placeholder at the end", "x#nextFile", Info("p", "c", "n", "T"), "xn"},
      {"a title holding #nextFile", "#title/#title", Info("p", "c", "N", "#nextFile"), "N/N"},
      {"a next file holding #title", "#nextFile", Info("p", "c", "#title", "T"), "#title"},
      {"a title equal to #title", "#title#title", Info("p", "c", "n", "#title"), "#title#title"},
      {"empty values close up", "#title#title|a#currentImage b", Info("", "", "", ""), "|a b"},
      {"no info", "<A>#previousFile</A>#currentImage-#nextFile.#title", nullptr, "<A></A>-."},
      {"bytes above 127, CR LF and NUL", binary + "#title" + binary, Info("p", "c", "n", "T"), binary + "T" + binary},
      {"values are escaped", "#title #currentImage", Info("p", "x\"y'.jpg", "n", "a<b&c>"),
       "a&lt;b&amp;c&gt; x&quot;y&#39;.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutTemplate(c.pageTemplate);
    bool answer = false;
    EXPECT_EQ(Page(c.info, &answer), c.page);
    EXPECT_TRUE(answer);
  }
}

TEST_F(HtmlWriteTest, AnEmptyTemplateGivesAnEmptyPage) {
  PutTemplate("");
  bool answer = false;
  // The page text is empty for a missing template too; the answer and the absence of messages are
  // what tell the two situations apart.
  EXPECT_EQ(Page(nullptr, &answer), "");
  EXPECT_TRUE(answer);
  EXPECT_TRUE(m_Shell.ShownMessages().empty());
}

TEST_F(HtmlWriteTest, AMissingTemplateIsReportedAndNothingIsWritten) {
  // Starts as true so that the refusal has to come from the codec. PutTemplate is not called in
  // this test, which leaves the folder without a template.
  bool answer = true;
  EXPECT_EQ(Page(Info("p", "c", "n", "T"), &answer), "");
  EXPECT_FALSE(answer);
  // Must stop the test when it fails, since the next line reads the first message.
  ASSERT_EQ(m_Shell.ShownMessages().size(), 1u);
  EXPECT_NE(m_Shell.ShownMessages()[0].text.Std().find("HtmlTemplate.html"), std::string::npos);
}

}  // namespace
