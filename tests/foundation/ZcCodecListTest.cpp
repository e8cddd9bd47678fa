/*
 * Drives the choice of a codec for a stream, and the fallback from one codec to the next, with
 * configurable test codecs. A search first asks the codecs whose rows match the path's extension,
 * then asks the whole list in order by content; ReadAny goes on from there until some codec
 * delivers an object. Each test codec logs how often it was asked and read, which shows the passes
 * that took place. The codec list is shared by the whole process, so the fixture empties it before
 * and after each test.
 */
#include "foundation/ZcCodecList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "tests/foundation/TestByteStream.h"
#include "tests/foundation/TestCodecs.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(CodecExtensionTest, TakesUpToFourLowerCaseCharactersAfterTheLastDot) {
  // At most four characters are kept, so "tiffx" becomes "tiff". For "/my.folder/photo" the last
  // dot is in the folder name; what follows is "folder/photo", which is cut to "fold".
  const std::pair<const char*, const char*> cases[] = {
      {"/pics/photo.JPEG", "jpeg"}, {"/pics/scan.tiffx", "tiff"}, {"/pics/noext", ""},
      {"a.b.Png", "png"},           {"/my.folder/photo", "fold"},  // a folder's dot counts
      {"trailing.", ""},            {"", ""},
  };
  for (const auto& [path, extension] : cases) EXPECT_EQ(CodecExtension(ZcString(path)).Std(), extension) << path;
}

// Codecs in the roles of an object-file codec, the JPEG and PNG codecs, and
// a second codec of the PNG type.
TestCodecConfig ZstLike() {
  TestCodecConfig c;
  c.name = "ZstLike";
  c.type = ZcFourCC("ZSTO");
  c.rows = {TestRow("Dynamic Object Stream", "zst", "ZSTO", "ZST ")};
  c.magic = "ZSTT";
  c.producedClass = "ZcStreamable";
  return c;
}
TestCodecConfig JpegLike() {
  TestCodecConfig c;
  c.name = "JpegLike";
  c.type = ZcFourCC("JPEG");
  // Both rows have the same type code but different extensions and file codes, so either spelling
  // leads to this codec.
  c.rows = {TestRow("JPEG", "jpg", "JPEG", "JPEG"), TestRow("JPEG", "jpeg", "JPEG", "JPG ")};
  c.magic = "\xFF\xD8";
  // The class name the codec reports on recognising its content; the search compares it with the
  // requested class.
  c.producedClass = "ZcImage";
  c.outcome = TestReadOutcome::kImage;
  return c;
}
TestCodecConfig PngLike() {
  TestCodecConfig c;
  c.name = "PngLike";
  c.type = ZcFourCC("PNG ");
  c.rows = {TestRow("PNG", "png", "PNG ", "PNG ")};
  c.magic = "\x89PNG";
  c.producedClass = "ZcImage";
  c.outcome = TestReadOutcome::kImage;
  return c;
}

class ZcCodecChoiceTest : public testing::Test {
 protected:
  // Emptied on both sides, so codecs left by other tests cannot be chosen here and none of these
  // stay behind.
  void SetUp() override { GetCodecList().ReleaseAll(); }
  void TearDown() override { GetCodecList().ReleaseAll(); }

  // Appends a prototype; the list keeps it, the test watches it.
  TestCodec* Add(const TestCodecConfig& config) {
    // Adopt takes over the reference made by `new`, which leaves the list as the only owner. The
    // returned pointer is therefore valid only until ReleaseAll.
    TestCodec* codec = new TestCodec(config);
    GetCodecList().Append(ZcPtr<ZcCodec>::Adopt(codec));
    return codec;
  }
  // Gives an empty name for a null result or an object of another class, so a failed read shows up
  // as a plain mismatch.
  static std::string ReaderOf(const ZcPtr<ZcStreamable>& result) {
    auto* object = dynamic_cast<TestCodecObject*>(result.Get());
    return object ? object->readBy : std::string();
  }

  ZcShellCapture m_Shell;
  // Tagging an image with its file code goes through the image services, which this scope
  // provides.
  TestImageServicesScope m_Images;
};

// Default-constructible codecs for the registration hook; they record the
// order in which they are destroyed.
std::vector<std::string>& DestroyedCodecs() {
  static std::vector<std::string> names;
  return names;
}
class FirstRegistered : public TestCodec {
 public:
  FirstRegistered() : TestCodec(ZstLike()) {}
  ~FirstRegistered() override { DestroyedCodecs().push_back("first"); }
};
class SecondRegistered : public TestCodec {
 public:
  SecondRegistered() : TestCodec(PngLike()) {}
  ~SecondRegistered() override { DestroyedCodecs().push_back("second"); }
};

TEST_F(ZcCodecChoiceTest, RegistrationHooksAppendInOrderAndTheListReleasesLastFirst) {
  // A null codec is ignored, so code that walks the list meets no empty entry.
  GetCodecList().Append(ZcPtr<ZcCodec>());
  EXPECT_EQ(GetCodecList().Count(), 0u);

  // With false the hook adds nothing; with true it creates a codec and appends it. The answer is
  // false either way, so it says nothing about success.
  EXPECT_FALSE(ZcCodecRegistrationHook<FirstRegistered>(false));
  EXPECT_EQ(GetCodecList().Count(), 0u);
  EXPECT_FALSE(ZcCodecRegistrationHook<FirstRegistered>(true));
  EXPECT_FALSE(ZcCodecRegistrationHook<SecondRegistered>(true));
  ASSERT_EQ(GetCodecList().Count(), 2u);
  EXPECT_EQ(GetCodecList().At(0)->GetClassName().Std(), "ZstLike");
  EXPECT_EQ(GetCodecList().At(1)->GetClassName().Std(), "PngLike");
  EXPECT_EQ(GetCodecList().At(0)->RefCount(), 2u);  // the list's and the copy At made
  // An index past the end gives null.
  EXPECT_EQ(GetCodecList().At(2), nullptr);

  // The names are kept in a static vector that outlives a test, so entries from earlier
  // destructions are removed first.
  DestroyedCodecs().clear();
  GetCodecList().ReleaseAll();
  EXPECT_EQ(DestroyedCodecs(), (std::vector<std::string>{"second", "first"}));
}

TEST_F(ZcCodecChoiceTest, WithoutADotTheCodecIsFoundByContentAlone) {
  Add(ZstLike());
  TestCodec* jpeg = Add(JpegLike());
  Add(PngLike());
  TestByteStream stream(std::string("\x89PNG rest", 9));
  // No dot means an empty extension, so the pass by extension is skipped altogether.
  stream.SetPath(ZcString("/pics/noextension"));

  ZcPtr<ZcCodec> codec = ZcCodec::FindCodec(stream, ImageClassName());
  ASSERT_NE(codec, nullptr);
  EXPECT_EQ(codec->GetClassName().Std(), "PngLike");
  EXPECT_EQ(jpeg->Log().identifies, 1);  // asked once: there was no first pass
  // Identifying reads the first bytes, and the search has to put the position back for whoever
  // reads next.
  EXPECT_EQ(stream.Tell(), 0u);
}

TEST_F(ZcCodecChoiceTest, AMisnamedFileIsReadByTheCodecOfItsContent) {
  Add(ZstLike());
  TestCodec* jpeg = Add(JpegLike());
  TestCodec* png = Add(PngLike());
  TestByteStream stream(std::string("\x89PNG rest", 9));
  stream.SetPath(ZcString("/pics/photo.jpg"));

  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_TRUE(ZcCodec::ReadAny(stream, result, ImageClassName(), info));
  EXPECT_EQ(ReaderOf(result), "PngLike");
  EXPECT_EQ(jpeg->Log().identifies, 2);  // by extension, then again in the second pass
  EXPECT_EQ(jpeg->Log().reads, 0);
  // The caller passed a null info; ReadAny filled it in, and the recognised code can be read from
  // it.
  EXPECT_EQ(png->Log().reads, 1);
  // The image carries the recognised file code as its codec tag.
  EXPECT_EQ(info->detectedCode, ZcFourCC("PNG "));
  EXPECT_EQ(dynamic_cast<TestCodecImage*>(result.Get())->codecTag, ZcFourCC("PNG "));
}

TEST_F(ZcCodecChoiceTest, TheRequestedClassMustBeTheReportedOneUnlessAnyClassIsAsked) {
  Add(JpegLike());
  Add(ZstLike());
  TestByteStream stream(std::string("ZSTT Contents(Prefs)"));
  stream.SetPath(ZcString("/prefs/Prefs.zst"));

  // ZstLike recognises these bytes but reports ZcStreamable, so a search for images rejects it
  // even though both its extension and its content match.
  EXPECT_EQ(ZcCodec::FindCodec(stream, ImageClassName()), nullptr);
  EXPECT_EQ(ZcCodec::FindCodec(stream, ZcString("zcstreamable")), nullptr);  // exact case
  ZcPtr<ZcCodec> any = ZcCodec::FindCodec(stream, AnyClassName());
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->GetClassName().Std(), "ZstLike");

  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  // Reading applies the same class rule as searching, so no codec is tried and the result stays
  // null.
  EXPECT_FALSE(ZcCodec::ReadAny(stream, result, ImageClassName(), info));
  EXPECT_EQ(result, nullptr);
}

TEST_F(ZcCodecChoiceTest, TheExtensionPassWinsOverAnEarlierCodecOfTheSameContent) {
  TestCodecConfig early = PngLike();
  early.name = "EarlyPng";
  // Only the leading bytes are shared with PngLike; type, extension and codes differ. For a.png
  // the extension leads to PngLike although it comes second in the list. For a.bin no row matches,
  // so list order decides and EarlyPng wins.
  early.type = ZcFourCC("EPNG");
  early.rows = {TestRow("Early", "epn", "EPNG", "EPNG")};
  Add(early);
  Add(PngLike());
  TestByteStream stream(std::string("\x89PNG", 4));

  stream.SetPath(ZcString("/pics/a.png"));
  EXPECT_EQ(ZcCodec::FindCodec(stream, ImageClassName())->GetClassName().Std(), "PngLike");
  stream.SetPath(ZcString("/pics/a.bin"));
  EXPECT_EQ(ZcCodec::FindCodec(stream, ImageClassName())->GetClassName().Std(), "EarlyPng");
}

TEST_F(ZcCodecChoiceTest, AStatefulCodecReadsThroughANewObject) {
  TestCodecConfig config = PngLike();
  // Marks the codec as one that keeps state while reading, so the listed prototype must not do the
  // reading itself.
  config.fresh = true;
  TestCodec* prototype = Add(config);
  TestByteStream stream(std::string("\x89PNG", 4));

  ZcPtr<ZcCodec> found = ZcCodec::FindCodec(stream, ImageClassName());
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found.Get(), prototype);
  // The caller is the sole owner of the new object; the list does not know of it.
  EXPECT_EQ(found->RefCount(), 1u);

  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_TRUE(ZcCodec::ReadAny(stream, result, ImageClassName(), info));
  // One instance came from FindCodec above and one from ReadAny. Their activity appears in the
  // prototype's log, which is why a read is counted there although the reader was a different
  // object.
  EXPECT_EQ(prototype->Log().instancesMade, 2);
  EXPECT_EQ(prototype->Log().reads, 1);
  EXPECT_NE(prototype->Log().lastReader, prototype);
  EXPECT_EQ(prototype->RefCount(), 1u);
}

// Shell services whose progress manager is a recognisable address.
class ProgressShell : public ZcDefaultShellServices {
 public:
  // The address serves for comparison only. There is no progress manager behind it, so nothing may
  // be called through it.
  ZcProgressMgr* GetProgressMgr() override { return reinterpret_cast<ZcProgressMgr*>(&m_Marker); }

 private:
  int m_Marker = 0;
};

TEST_F(ZcCodecChoiceTest, AQuietInfoKeepsTheProgressManagerFromTheCodec) {
  ProgressShell shell;
  ZcShellServices* previous = InstallShellServices(&shell);
  TestCodec* png = Add(PngLike());
  for (const bool quiet : {false, true}) {
    TestByteStream stream(std::string("\x89PNG", 4));
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    info->quiet = quiet;
    EXPECT_TRUE(ZcCodec::ReadAny(stream, result, ImageClassName(), info));
    EXPECT_EQ(png->Log().lastProgress, quiet ? nullptr : shell.GetProgressMgr());
    EXPECT_EQ(png->Log().lastInfo, info.Get());  // the caller's own info reaches the codec
  }
  // The earlier services go back in before `shell` is destroyed; otherwise the installed pointer
  // would dangle.
  InstallShellServices(previous);
}

TEST_F(ZcCodecChoiceTest, AFailedCodecIsNotReadAgainNorAnotherOfItsTypeButOthersReadFromTheStart) {
  // All three codecs recognise the same bytes. The extension "png" leads to BrokenPng, which reads
  // once and yields nothing. The second pass asks it again but does not read it, passes over
  // OtherPng because that type has already failed, and reaches Fallback, whose type is FALL.
  TestCodecConfig broken = PngLike();
  broken.name = "BrokenPng";
  broken.outcome = TestReadOutcome::kNothing;
  TestCodec* first = Add(broken);
  TestCodecConfig sameType = PngLike();
  sameType.name = "OtherPng";
  sameType.rows = {TestRow("Other", "oth", "PNG ", "PNG ")};
  TestCodec* second = Add(sameType);
  TestCodecConfig otherType = PngLike();
  otherType.name = "Fallback";
  otherType.type = ZcFourCC("FALL");
  otherType.rows = {TestRow("Fallback", "fal", "FALL", "FALL")};
  Add(otherType);

  TestByteStream stream(std::string("\x89PNG and more", 13));
  stream.SetPath(ZcString("/pics/a.png"));
  stream.SetEndOfData();  // left over from earlier use; a retry starts clean
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_TRUE(ZcCodec::ReadAny(stream, result, ImageClassName(), info));
  EXPECT_EQ(first->Log().reads, 1);
  EXPECT_EQ(first->Log().identifies, 2);  // still asked in the second pass
  EXPECT_EQ(second->Log().reads, 0);
  EXPECT_EQ(ReaderOf(result), "Fallback");
  // The failed attempt may have moved the position, so the next codec must find the stream back at
  // its start.
  EXPECT_EQ(dynamic_cast<TestCodecObject*>(result.Get())->startPosition, 0u);
  EXPECT_FALSE(stream.HitEndOfData());
}

TEST_F(ZcCodecChoiceTest, AnObjectEndsTheSearchEvenWhenTheCodecAnswersFalse) {
  TestCodecConfig config = ZstLike();
  // The codec hands over an object and still answers false. The object is what ends the search,
  // while the false is passed on to the caller, so result and return value have to be looked at
  // separately.
  config.outcome = TestReadOutcome::kObjectButFalse;
  Add(config);
  TestCodec* later = Add(ZstLike());
  TestByteStream stream(std::string("ZSTT x"));
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(ZcCodec::ReadAny(stream, result, AnyClassName(), info));
  EXPECT_EQ(ReaderOf(result), "ZstLike");
  EXPECT_EQ(later->Log().reads, 0);
}

TEST_F(ZcCodecChoiceTest, ANullInfoIsReplacedByADefaultOneEvenWhenNothingIsRead) {
  Add(JpegLike());
  TestByteStream stream(std::string("plain text"));
  // The extension leads to JpegLike but the content does not fit, so no codec reads. The info is
  // created all the same, and callers may use it after a failure.
  stream.SetPath(ZcString("/notes/a.jpg"));
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(ZcCodec::ReadAny(stream, result, ImageClassName(), info));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->frameCount, 1);
  EXPECT_EQ(info->frameSize, ZcPoint(800, 600));
  EXPECT_EQ(result, nullptr);
}

TEST_F(ZcCodecChoiceTest, TheSharedNullInfoStaysNull) {
  TestCodec* png = Add(PngLike());
  TestByteStream stream(std::string("\x89PNG", 4));
  ZcPtr<ZcStreamable> result;
  // ReadAny normally fills a null info through this reference. It must leave this shared one
  // alone, or later callers that pass it would get the info of an earlier read.
  EXPECT_TRUE(ZcCodec::ReadAny(stream, result, ImageClassName(), NoStreamingInfo));
  EXPECT_EQ(NoStreamingInfo, nullptr);
  EXPECT_NE(png->Log().lastInfo, nullptr);  // the codec still got an info
  EXPECT_EQ(dynamic_cast<TestCodecImage*>(result.Get())->codecTag, ZcFourCC("PNG "));
}

TEST_F(ZcCodecChoiceTest, WithoutImageServicesNothingIsTagged) {
  // With no services installed the read itself still succeeds; just the tagging is left out, so
  // the tag keeps its value of 0.
  InstallImageServices(nullptr);
  Add(PngLike());
  TestByteStream stream(std::string("\x89PNG", 4));
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_TRUE(ZcCodec::ReadAny(stream, result, ImageClassName(), info));
  EXPECT_EQ(dynamic_cast<TestCodecImage*>(result.Get())->codecTag, 0u);
}

}  // namespace
