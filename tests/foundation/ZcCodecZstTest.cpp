#include "foundation/ZcCodecZst.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcParserText.h"
#include "tests/foundation/StandInObjects.h"
#include "tests/foundation/TestByteStream.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ZcCodecZstTest, DescribesOneFileTypeAndOpensAndSavesEveryClass) {
  ZcCodecZst codec;
  EXPECT_EQ(codec.GetClassName().Std(), "ZcCodecZst");
  // The bytes of "ZSTO" are 5A 53 54 4F. Writing the number out also pins the byte order of the
  // code, first character highest.
  EXPECT_EQ(codec.GetType(), 0x5A53544Fu);
  for (const bool mainOnly : {true, false}) {
    const CodecFileTypes rows = codec.GetFileTypes(mainOnly);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].displayName.Std(), "Dynamic Object Stream");
    EXPECT_EQ(rows[0].extension.Std(), "zst");
    EXPECT_EQ(rows[0].typeCode, ZcFourCC("ZSTO"));
    EXPECT_EQ(rows[0].fileCode, 0x5A535420u);
  }
  EXPECT_TRUE(codec.MatchesExtension(ZcString("ZST"), true));
  EXPECT_EQ(codec.DefaultCode(true), ZcFourCC("ZST "));
  EXPECT_EQ(codec.TypeName().Std(), "ZSTO");  // no message table here

  bool canOpen = false;
  bool canSave = false;
  // The return value and the two flags are separate answers: the class is refused by name, yet
  // both flags are set. A caller has to look at the one it needs.
  EXPECT_FALSE(codec.AcceptsClass(ZcString("ZcImage"), &canOpen, &canSave));
  EXPECT_TRUE(canOpen && canSave);
  // Callers that do not want the flags may pass null.
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcStreamable"), nullptr, nullptr));

  ZcPtr<ZcCodec> fresh = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  EXPECT_EQ(fresh->GetClassName().Std(), "ZcCodecZst");
  EXPECT_FALSE(codec.NeedsFreshInstance());
}

TEST(ZcCodecZstTest, IdentifiesBothFormsAndNothingElse) {
  const std::pair<std::string, bool> cases[] = {
      {"ZSTT Name(Layout)", true}, {"ZSTB\x00\x06", true}, {"ZSTX", false},
      {"ZST", false},              {"zstt", false},        {"", false},
  };
  ZcCodecZst codec;
  for (const auto& [bytes, recognised] : cases) {
    TestByteStream stream(bytes);
    // These starting values show that a refusal leaves both outputs untouched.
    ZcString className("unchanged");
    uint32_t fileCode = 7;
    EXPECT_EQ(codec.Identify(stream, className, fileCode), recognised) << bytes;
    EXPECT_EQ(className.Std(), recognised ? "ZcStreamable" : "unchanged");
    EXPECT_EQ(fileCode, recognised ? ZcFourCC("ZST ") : 7u);
    // The position is restored in either case, so another codec can be asked or a read can start
    // at the first byte.
    EXPECT_EQ(stream.Tell(), 0u);
  }
}

TEST(ZcCodecZstTest, ReadsTheTextFormUpToItsOneObject) {
  RegisterStandInClasses();
  ZcShellCapture shell;
  // The header names are not compared; the version reaches the stream.
  TestByteStream stream(
      "ZSTT Name(Layout) Edition(0.5)\r\nStandInWindow { Name(Encrypt) Event(UTec) }\r\nEND\r\n"
      "StandInWindow { Name(NeverRead) } unbalanced {");
  ZcCodecZst codec;
  ZcPtr<ZcStreamable> result;
  // Reading ends with the first object. The second window and the unbalanced brace after it are
  // never parsed, so they raise no message.
  EXPECT_TRUE(codec.Read(stream, result, NoStreamingInfo, nullptr));
  auto* window = dynamic_cast<StandInWindow*>(result.Get());
  ASSERT_NE(window, nullptr);
  // The caller holds the only reference; the parser keeps none.
  EXPECT_EQ(result->RefCount(), 1u);
  EXPECT_EQ(window->Field("Name"), "Encrypt");
  EXPECT_EQ(window->Field("Event"), "UTec");
  EXPECT_FLOAT_EQ(stream.GetVersion(), 0.5f);
  EXPECT_EQ(stream.GetParser()->ClassName().Std(), "ZcParserText");
  EXPECT_FALSE(stream.IsLittleEndian());
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(ZcCodecZstTest, ReadsTheBinaryForm) {
  RegisterStandInClasses();
  // Made with the binary encoding: magic, content name, version and one
  // record with its body.
  TestByteStream stream;
  // The magic is four raw bytes, without the encoding that WriteString gives the name after it.
  stream.WriteRaw("ZSTB", 4);
  stream.WriteString(ZcString("Layout"));
  stream.WriteFloat(1.0f);
  stream.GetParser()->SetObjectIndexMode(false);
  stream.WriteString(ZcString("StandInKey"));
  // Writing and reading share one position, which now stands behind the last byte written.
  stream.position = 0;

  ZcCodecZst codec;
  ZcPtr<ZcStreamable> result;
  stream.SetLittleEndian(true);  // the codec sets big-endian itself
  EXPECT_TRUE(codec.Read(stream, result, NoStreamingInfo, nullptr));
  ASSERT_NE(dynamic_cast<StandInKey*>(result.Get()), nullptr);
  // The binary form is read by the base parser, the text form by ZcParserText.
  EXPECT_EQ(stream.GetParser()->ClassName().Std(), "ZcParser");
  EXPECT_FLOAT_EQ(stream.GetVersion(), 1.0f);
}

TEST(ZcCodecZstTest, OtherStreamsReadNothingAndAnUnknownFormIsReported) {
  struct Case {
    std::string bytes;
    bool alert;
  };
  // Only the last case starts with ZST and then has a fourth character that names no known form,
  // so it alone is worth a message. The cut "ZST" and foreign content are turned down silently.
  const Case cases[] = {{"ZST", false}, {"PNG image", false}, {"", false}, {"ZSTX StandInKey { }", true}};
  ZcCodecZst codec;
  for (const Case& c : cases) {
    ZcShellCapture shell;
    TestByteStream stream(c.bytes);
    stream.SetPath(ZcString("/data/odd.zst"));
    // The result starts out filled, to show that a failed read neither clears nor replaces what
    // the caller had.
    ZcPtr<ZcStreamable> result = ZcMake<StandInKey>();
    ZcStreamable* before = result.Get();
    EXPECT_FALSE(codec.Read(stream, result, NoStreamingInfo, nullptr)) << c.bytes;
    EXPECT_EQ(result.Get(), before);
    ASSERT_EQ(shell.Shown().size(), c.alert ? 1u : 0u) << c.bytes;
    if (!c.alert) continue;
    EXPECT_EQ(shell.Shown()[0].title.Std(), "ZST File has unknown encoding");
    // The message text is the stream's path, which tells the user which file is meant.
    EXPECT_EQ(shell.Shown()[0].text.Std(), "/data/odd.zst");
    EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
  }
}

TEST(ZcCodecZstTest, WritesTheTextFormWithTheHeaderAndEnd) {
  RegisterStandInClasses();
  ZcPtr<StandInNode> prefs = MakeStandIn<StandInPrefs>({{"Verbose", "N"}});
  // The instance name appears in the header as Contents(Prefs), not in the object's body.
  prefs->SetInstanceName(ZcString("Prefs"));
  TestByteStream stream;
  stream.GetParser()->SetObjectIndexMode(false);
  // A version that differs from the one written: the codec puts 1.0 into the header and sets the
  // stream to match.
  stream.SetVersion(0.25f);
  ZcCodecZst codec;
  EXPECT_TRUE(codec.Write(stream, prefs.Get(), NoStreamingInfo, nullptr));
  EXPECT_EQ(stream.Text(),
            "ZSTT Contents(Prefs) Version(1.0)\r\n"
            "StandInPrefs\r\n{\r\n\tVerbose(N)\r\n}\r\nEND");
  EXPECT_FALSE(StandInNode::lastIndexMode);  // taken over from the parser before
  EXPECT_FLOAT_EQ(stream.GetVersion(), 1.0f);

  // A failed write is reported.
  TestByteStream failing;
  // The stream is in error before the first byte, and Write has to report that through its return
  // value.
  failing.SetError();
  EXPECT_FALSE(codec.Write(failing, prefs.Get(), NoStreamingInfo, nullptr));
}

TEST(ZcCodecZstTest, RegistersItsClassAndOnePrototype) {
  // Other tests may have left codecs in the list, and the counts below start from zero.
  GetCodecList().ReleaseAll();
  EXPECT_FALSE(ZcCodecZst::Register(false));
  EXPECT_EQ(GetCodecList().Count(), 0u);
  EXPECT_FALSE(ZcCodecZst::Register(true));
  ASSERT_EQ(GetCodecList().Count(), 1u);
  EXPECT_EQ(GetCodecList().At(0)->GetClassName().Std(), "ZcCodecZst");

  // A header without an object is enough, since finding a codec looks at the content only to
  // recognise it.
  TestByteStream stream("ZSTT Contents(x) Version(1.0)");
  stream.SetPath(ZcString("/a/b.zst"));
  // This codec needs no fresh instance, so the search returns the listed prototype itself.
  EXPECT_EQ(ZcCodec::FindCodec(stream, ZcString("ZcStreamable")), GetCodecList().At(0));
  EXPECT_EQ(ZcCodec::FindCodec(stream, ZcString("ZcImage")), nullptr);
  GetCodecList().ReleaseAll();

  // Class registration is independent of the codec list, which is empty again by now: it makes the
  // codec creatable by name.
  EXPECT_FALSE(ZcCodecZst::RegisterClass(true));
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcCodecZst")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassName().Std(), "ZcCodecZst");
}

}  // namespace
