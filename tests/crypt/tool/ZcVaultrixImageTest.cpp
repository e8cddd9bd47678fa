// "View encrypted image file": the file decrypted into memory and handed to
// the installed shower in place, the five texts and the messages in order,
// a refusal, a wrong password, a query, no shower, and the decrypted bytes
// freed afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "crypt/ZcxFormat.h"
#include "crypt/tool/ZcDecryptedImageView.h"
#include "tests/crypt/tool/FileToolTestSupport.h"

namespace {

// What the test's shower saw and what it answers.
struct ShowerScript {
  bool refuse = false;
  bool letsGo = true;  // says it has read the bytes
  bool recognised = true;
  // What the codecs say, in order: a kind, a title and a text, in which
  // "<path>" stands for the stream's path.
  std::vector<ZcShownMessage> said;
  const char* readOutcome = "";  // what became of the read, when no codec said anything
  const char* depth = "RGB 24 bit";
  int32_t width = 640;
  int32_t height = 480;
  float xRes = 72.0F;
  float yRes = 300.0F;
  int calls = 0;
  std::string bytes;
  std::string name;
  std::string path;
  const ZcEventRecipient* component = nullptr;
  // The bytes the plaintext's blocks held as the shower read them, and once
  // it had said so.
  size_t heldWhileRead = 0;
  size_t heldOnceRead = 0;
};
ShowerScript& Script() {
  static ShowerScript script;
  return script;
}

bool TestShower(ZcStream& plaintext, const std::function<void()>& bytesRead, ZcEventRecipient* component,
                ZcString& depthText, int32_t& width, int32_t& height, float& xRes, float& yRes, bool& recognised,
                ZcString& reason) {
  ShowerScript& script = Script();
  ++script.calls;
  script.bytes.assign(plaintext.GetSize(), '\0');
  plaintext.ReadRaw(script.bytes.data(), plaintext.GetSize());
  script.heldWhileRead = ZcByteBuffer::SecretBytesHeld();
  if (script.letsGo) bytesRead();
  script.heldOnceRead = ZcByteBuffer::SecretBytesHeld();
  script.name = plaintext.NameRef().Std();
  script.path = plaintext.PathRef().Std();
  script.component = component;
  recognised = script.recognised;
  reason = ZcString(script.readOutcome);
  for (const ZcShownMessage& message : script.said) {
    ZcString text(message.text);
    text.Replace(ZcString("<path>"), plaintext.PathRef(), true, false);
    ShowMessage(message.title, text, message.kind);
  }
  if (script.refuse) return true;
  depthText = ZcString(script.depth);
  width = script.width;
  height = script.height;
  xRes = script.xRes;
  yRes = script.yRes;
  return false;
}

// The texts the view's boxes receive, in order, with their sender.
class ViewTexts : public ZcEventRecipient {
 public:
  ViewTexts() {
    for (const char* code : {"FTex", "ITex", "QVcd", "QVis", "QVir"}) ZcEventQue::Get()->AddRecipient(Code(code), this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    const auto* text = ZcEventCast<ZcStringEventData>(payload);
    const std::string chars{static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                            static_cast<char>(code >> 8), static_cast<char>(code)};
    if (!query && text) seen.push_back(chars + "=" + text->text.StdCopy());
    senders.push_back(sender);
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> seen;
  std::vector<const ZcEventRecipient*> senders;
};

class ImageViewTest : public FileNamesTest {
 protected:
  void SetUp() override {
    FileNamesTest::SetUp();
    services.table[Code("Ms38")] = "Cannot recognize image";
    services.table[Code("IMim")] = "Could not load image";
    Script() = ShowerScript();
    m_Previous = InstallDecryptedImageShower(&TestShower);
    TypePassword(kStrongPassword);
  }
  void TearDown() override {
    InstallDecryptedImageShower(m_Previous);
    FileNamesTest::TearDown();
  }
  // `content` encrypted under the test's password into the file `name`.
  std::string Encrypted(const std::string& name, const std::string& content) {
    ZcByteBuffer file;
    EXPECT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(content.data()), content.size(),
                               ZcString(kStrongPassword), ZcString(), ZcxFlags::Defaults(), file),
              ZcxStatus::kDone);
    const std::string path = File(name);
    WriteFileBytes(path, Bytes(file.Data(), file.Data() + file.Size()));
    SetPath("FilB", path);
    services.Forget();
    return path;
  }

 private:
  ZcDecryptedImageShower m_Previous = nullptr;
};

TEST_F(ImageViewTest, TheDecryptedBytesAreShownInPlaceAndTheTextsFollowInOrder) {
  const std::string path = Encrypted("holiday.jpg.zcx", "picture bytes");
  const std::vector<std::string> before = Names();
  // A codec's note on a picture it shows is shown as it was said.
  Script().said = {{ZcString("Nonfatal"), ZcString("an odd tag"), kMessageInfo, 0}};
  ViewTexts texts;
  const size_t heldBefore = ZcByteBuffer::SecretBytesHeld();
  Send("UTei");
  ASSERT_EQ(Script().calls, 1);
  // One copy of the plaintext, held while the shower reads it and let go
  // (cleared) once it has said so, before the picture is shown.
  EXPECT_EQ(Script().heldWhileRead - heldBefore, std::string("picture bytes").size() + ZcByteBuffer::kSpare);
  EXPECT_EQ(Script().heldOnceRead, heldBefore);
  // The plaintext alone, named after the file: with the spare zero bytes of
  // its block behind it, a reader would find a cut file whole.
  EXPECT_EQ(Script().bytes, "picture bytes");
  EXPECT_EQ(Script().name, "holiday.jpg.zcx");
  EXPECT_EQ(Script().path, path);
  EXPECT_EQ(Script().component, static_cast<ZcEventRecipient*>(&Tool()));
  const std::string folder = path.substr(0, path.size() - std::string("holiday.jpg.zcx").size());
  EXPECT_EQ(texts.seen, std::vector<std::string>({"FTex=" + folder, "ITex=holiday.jpg.zcx", "QVcd=RGB 24 bit",
                                                  "QVis=640 x 480 pixels", "QVir=300 DPI"}));
  for (const ZcEventRecipient* sender : texts.senders) EXPECT_EQ(sender, static_cast<ZcEventRecipient*>(&Tool()));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"5: Nonfatal | an odd tag", "4: Decryption complete | " + path}));
  EXPECT_TRUE(Tool().ByteBuffer().IsEmpty());
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(Tool().RunningOperation(), kNilID);
}

// The larger resolution truncated and held to the range; "None" where the
// picture has none a picture can have (0: its file gives none).
TEST_F(ImageViewTest, TheResolutionIsTheLargerOneTruncatedAndHeldToTheRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, y;
    const char* text;
  };
  const Case cases[] = {{72.0F, 300.0F, "300 DPI"}, {300.0F, 72.0F, "300 DPI"}, {72.9F, 72.9F, "72 DPI"},
                        {0.0F, 0.0F, "None"},       {299.9F, 1.0F, "299 DPI"},  {nan, 5.0F, "None"},
                        {5.0F, nan, "5 DPI"},       {0.5F, 0.5F, "None"},       {1e20F, 1.0F, "2147483647 DPI"},
                        {-1e20F, -1e30F, "None"}};
  Encrypted("shot.png.zcx", "png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Script().xRes = c.x;
    Script().yRes = c.y;
    ViewTexts texts;
    Send("UTei");
    ASSERT_EQ(texts.seen.size(), 5U);
    EXPECT_EQ(texts.seen[4], std::string("QVir=") + c.text);
  }
}

// "Cannot recognize image" is for bytes no codec recognised; a picture a
// codec recognised and refused is "Could not load image", with the reason
// the codec gave (which knows no file) or else what became of the read, and
// the file: one alert, however many codecs told of it. What a codec said
// besides its failure is shown as it said it.
TEST_F(ImageViewTest, BytesThatAreNoPictureAreRefusedAndNothingIsShown) {
  const std::string file = File("notes.txt.zcx");
  const ZcString sizeCheck("Image allocation failure");
  const ZcShownMessage asksTooMuch{sizeCheck, ZcString("The data asks for 29069816 bytes but holds only 97."),
                                   kMessageAlert, 0};
  const ZcShownMessage tooLarge{ZcString("The picture is too large to show:"),
                                ZcString("12000 \u00d7 12000 pixels: 432 MB, limit 400 MB."), kMessageAlert, 0};
  const ZcShownMessage formNamed{ZcString("TIFF with signed samples is not supported"), ZcString("<path>"),
                                 kMessageAlert, 0};
  const ZcShownMessage note{ZcString("Nonfatal"), ZcString("an odd tag"), kMessageInfo, 0};
  struct Case {
    bool recognised;
    std::vector<ZcShownMessage> said;
    const char* readOutcome;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {false, {}, "", {"1: Cannot recognize image | " + file}},
      {true,
       {asksTooMuch},
       "",
       {"1: Could not load image | The data asks for 29069816 bytes but holds only 97: " + file}},
      {true,
       {tooLarge, tooLarge},
       "",
       {"1: Could not load image | The picture is too large to show: 12000 \u00d7 12000 pixels: 432 MB, limit 400 MB: " +
        file}},
      {true, {formNamed}, "", {"1: Could not load image | TIFF with signed samples is not supported: " + file}},
      {true,
       {note, formNamed, asksTooMuch},
       "",
       {"5: Nonfatal | an odd tag", "1: Could not load image | TIFF with signed samples is not supported: " + file}},
      {true, {{sizeCheck, ZcString(), kMessageAlert, 0}}, "", {"1: Could not load image | Image allocation failure: " + file}},
      {true, {}, "Only part of the picture could be read",
       {"1: Could not load image | Only part of the picture could be read: " + file}},
      {true, {}, "", {"1: Could not load image | " + file}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.messages.back());
    Encrypted("notes.txt.zcx", "just some text");
    Script() = ShowerScript();
    Script().refuse = true;
    Script().recognised = c.recognised;
    Script().said = c.said;
    Script().readOutcome = c.readOutcome;
    ViewTexts texts;
    Send("UTei");
    EXPECT_EQ(Script().calls, 1);
    EXPECT_TRUE(texts.seen.empty());
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_TRUE(Tool().ByteBuffer().IsEmpty());
  }
  // A shower that stops without saying it has read the bytes has read them
  // all the same: they are let go (cleared) once it returns.
  Encrypted("notes.txt.zcx", "just some text");
  Script() = ShowerScript();
  Script().refuse = true;
  Script().recognised = false;
  Script().letsGo = false;
  const size_t heldBefore = ZcByteBuffer::SecretBytesHeld();
  Send("UTei");
  EXPECT_EQ(Script().calls, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cannot recognize image | " + file});
  EXPECT_TRUE(Tool().ByteBuffer().IsEmpty());
  EXPECT_EQ(ZcByteBuffer::SecretBytesHeld(), heldBefore);
}

TEST_F(ImageViewTest, AWrongPasswordStopsBeforeAnyDecoding) {
  Encrypted("holiday.jpg.zcx", "picture bytes");
  TypePassword("An0ther-Str0ng&Passw0rd");
  ViewTexts texts;
  Send("UTei");
  EXPECT_EQ(Script().calls, 0);
  EXPECT_TRUE(texts.seen.empty());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Decryption failed - incorrect keys or damaged file | " +
                                                 File("holiday.jpg.zcx")});
}

TEST_F(ImageViewTest, AQueryDoesNothingAndWithoutAShowerTheCommandIsNotBuilt) {
  Encrypted("holiday.jpg.zcx", "picture bytes");
  Query("UTei");
  EXPECT_EQ(Script().calls, 0);
  EXPECT_TRUE(Messages().empty());
  InstallDecryptedImageShower(nullptr);
  Send("UTei");
  EXPECT_EQ(Script().calls, 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: This command is not built yet | UTei"});
  EXPECT_TRUE(Tool().ByteBuffer().IsEmpty());
  EXPECT_EQ(InstallDecryptedImageShower(&TestShower), nullptr);
}

}  // namespace
