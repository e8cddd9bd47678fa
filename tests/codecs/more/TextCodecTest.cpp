// The text-based codecs: the plain and the Unicode text codec, the
// comma-separated values codec and the text object they deal in. How each
// recognises a file, the classes and directions it offers, what the text
// codecs write, and what the codec choice does with codecs that read
// nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecCsv.h"
#include "codecs/more/ZcCodecText.h"
#include "codecs/more/ZcCodecUnicodeText.h"
#include "codecs/more/ZcTextClass.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "tests/app/PrefsTestSupport.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/support/TestSupport.h"

namespace {

// The plain codec reports this code from Identify, and GetType of both text codecs answers it too.
// The code below is the Unicode codec's answer from Identify, so the two are told apart there and
// not by type.
constexpr uint32_t kTxtCode = 0x54585400u;
constexpr uint32_t kTxtuCode = 0x54585455u;

// A memory stream that answers a file path, as a file stream does (a plain
// memory stream has none).
class TextPathStream : public ZcMemoryStream {
 public:
  // Writing moves the stream to the end of the bytes, so the seek back to 0 is what lets a codec
  // see the first two bytes, and lets callers check that the position is still 0 afterwards. Empty
  // input skips the write and leaves a stream of size 0.
  TextPathStream(const std::string& path, const std::string& bytes) : m_Path(path.c_str()) {
    if (!bytes.empty()) WriteRaw(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Seek(0);
  }
  // The codecs compared here weigh the path as well as the bytes, so this override is what lets
  // one set of bytes be tried under several names without files on disk.
  void GetPath(ZcString& path) override { path = m_Path; }

 private:
  ZcString m_Path;
};

struct TextIdentifyResult {
  bool identified = false;
  std::string className;
  uint32_t code = 0;
  uint32_t position = 0;
};

// Runs Identify with outputs that already hold marker values. A codec that refuses the stream must
// leave "untouched" and 7 as they are, so a stray write to either output shows up in the result.
TextIdentifyResult IdentifyText(ZcCodec& codec, ZcStream& stream) {
  TextIdentifyResult result;
  ZcString className("untouched");
  uint32_t code = 7;
  result.identified = codec.Identify(stream, className, code);
  result.className = className.Std();
  result.code = code;
  // Taken after Identify, so it shows whether the codec put the stream back after peeking at its
  // first bytes.
  result.position = stream.Tell();
  return result;
}

// Whether `codec` takes `bytes` at `path` (reporting `className` and `code`)
// or leaves the outputs alone, and never moves the stream.
void ExpectTextIdentify(ZcCodec& codec, const std::string& path, const std::string& bytes, bool identified,
                        const char* className, uint32_t code) {
  SCOPED_TRACE(codec.ClassName().Std());
  // A new stream for each call, so one codec's peeking cannot change what the next codec sees.
  TextPathStream stream(path, bytes);
  const TextIdentifyResult result = IdentifyText(codec, stream);
  EXPECT_EQ(result.identified, identified);
  // On a refusal the expected class and code given by the caller are ignored and the markers of
  // IdentifyText are expected instead. That is why the tables can pass the same class name and
  // code for rows of both outcomes.
  EXPECT_EQ(result.className, identified ? className : "untouched");
  EXPECT_EQ(result.code, identified ? code : 7u);
  EXPECT_EQ(result.position, 0u);
}

// --- Recognising files ---------------------------------------------------------------------

TEST(TextCodecTest, PlainAndUnicodeTextAreTellApartByPathAndFirstTwoBytes) {
  const std::string utf16Mark("\xFF\xFE", 2);
  // Both codecs want a path ending in .txt, in any case, and at least two bytes. The plain one
  // takes printable characters, tab, CR and LF in those two; the Unicode one takes FF FE, even
  // with an odd byte after it ("x"). FE FF and EF BB BF belong to neither. The string "a\0b\0" is
  // given its length 4, since without it the literal would end at the first NUL and test the
  // one-byte case again. "\x1B" stands apart from "a" because a hex escape would take the "a" as
  // another digit.
  const struct {
    const char* path;
    std::string bytes;
    bool plain;
    bool unicode;
  } cases[] = {
      {"notes.txt", "\tAbc", true, false},
      {"NOTES.TXT", "ab", true, false},
      {"Notes.Txt", "ab", true, false},
      {"/home/a/b.txt", "\r\nline", true, false},
      {"notes.text", "ab", false, false},
      {"notes", "ab", false, false},
      {"txt", "ab", false, false},
      {"notes.txt.bak", "ab", false, false},
      {"notes.txt.bak", utf16Mark + "a", false, false},
      {"notes", utf16Mark + "a", false, false},
      {"a.txt", utf16Mark + std::string("a\0", 2), false, true},
      {"a.TXT", utf16Mark, false, true},
      {"a.Txt", utf16Mark + "x", false, true},
      {"a.txt", "\xFE\xFF", false, false},
      {"a.txt", "\xEF\xBB\xBFtext", false, false},
      {"a.txt", "a\x80", false, false},
      {"a.txt", "a\x7F", false, false},
      {"a.txt", "a\x01", false, false},
      {"a.txt", "\x1B" "a", false, false},
      {"a.txt", std::string("a\0b\0", 4), false, false},
      {"a.txt", "", false, false},
      {"a.txt", "a", false, false},
      {"a.txt", "\xFF", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + HexBytes(c.bytes));
    ZcCodecText plain;
    // Both codecs are asked about each row, so a row with two false values shows that neither
    // claims the file, and no row lets both claim it.
    ExpectTextIdentify(plain, c.path, c.bytes, c.plain, "ZcTextClass", kTxtCode);
    ZcCodecUnicodeText unicode;
    ExpectTextIdentify(unicode, c.path, c.bytes, c.unicode, "ZcTextClass", kTxtuCode);
  }
}

TEST(TextCodecTest, CommaSeparatedFilesNeedTheirPathAndTwoTextBytes) {
  // The test looks at the path and two bytes, not at the table inside: "ab" in t.Csv has no comma
  // and is still taken. "i" is too short, "i\x02" fails on its second byte, and a leading byte
  // order mark fails on its first. The extension must be the last one and needs its dot, so
  // "t.csv.bak", "tcsv" and "csv" are refused.
  const struct {
    const char* path;
    std::string bytes;
    bool identified;
  } cases[] = {
      {"TABLE.CSV", "id,name\r\n1,a", true},
      {"t.csv", "\t1", true},
      {"t.csv", "\r1", true},
      {"t.csv", "\n1", true},
      {"t.Csv", "ab", true},
      {"t.csv", "", false},
      {"t.csv", "i", false},
      {"t.csv", "\xEF\xBB\xBFid", false},
      {"t.csv", std::string("\xFF\xFEi\0", 4), false},
      {"t.csv", "i\x02", false},
      {"t.csv.bak", "id,name", false},
      {"t.csvx", "id,name", false},
      {"tcsv", "id,name", false},
      {"csv", "id,name", false},
      {"t.txt", "id,name", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + HexBytes(c.bytes));
    ZcCodecCsv codec;
    // The code expected from Identify is this codec's file code, the same number its file types
    // list. The text codecs differ here: they report a code that is not their file code.
    ExpectTextIdentify(codec, c.path, c.bytes, c.identified, "ZcTable", 0x43535620u);
  }
}

TEST(TextCodecTest, FilesOnDiskAreRecognisedAndMemoryStreamsNever) {
  ZcTempFolder folder;
  ZcWriteTestFile(folder.File("TABLE.CSV"), "id,name\r\n");
  ZcWriteTestFile(folder.File("read me.TXT"), "Hello");
  // Here the path comes from the file stream itself and not from TextPathStream, which checks that
  // the real stream gives a path the codecs can match, with upper-case extensions and a space in
  // the name.
  ZcFileStream table(ZcString(folder.File("TABLE.CSV").c_str()));
  ZcCodecCsv csv;
  const TextIdentifyResult onDisk = IdentifyText(csv, table);
  EXPECT_TRUE(onDisk.identified);
  EXPECT_EQ(onDisk.className, "ZcTable");
  EXPECT_EQ(onDisk.code, 0x43535620u);
  ZcFileStream text(ZcString(folder.File("read me.TXT").c_str()));
  ZcCodecText plain;
  EXPECT_TRUE(IdentifyText(plain, text).identified);

  // A memory stream has no path, whatever its bytes.
  for (const std::string& bytes : {std::string("id,name"), std::string("\xFF\xFE", 2)}) {
    // The memory stream takes a pointer to changeable bytes, so the constant string is copied
    // first. The copy is declared before the stream and so outlives it.
    std::string copy = bytes;
    ZcMemoryStream memory(copy.data(), static_cast<uint32_t>(copy.size()), false);
    ZcCodecUnicodeText unicode;
    // Under a fitting path these bytes would be taken: "id,name" by the CSV codec as .csv, FF FE
    // by the Unicode codec as .txt. The refusals therefore rest on the missing path alone.
    EXPECT_FALSE(IdentifyText(csv, memory).identified);
    EXPECT_FALSE(IdentifyText(plain, memory).identified);
    EXPECT_FALSE(IdentifyText(unicode, memory).identified);
  }
}

// --- The codec objects ---------------------------------------------------------------------

TEST(TextCodecTest, EachCodecAcceptsOneClassAndIsOfferedForOpeningOnly) {
  // The table below holds plain pointers to these three objects, so they must be declared before
  // it and live as long as it does.
  ZcCodecText plain;
  ZcCodecUnicodeText unicode;
  ZcCodecCsv csv;
  const struct {
    ZcCodec* codec;
    const char* className;
    bool accepted;
  } cases[] = {
      {&plain, "ZcTextClass", true},    {&plain, "zctextclass", false},   {&plain, "ZCTEXTCLASS", false},
      {&plain, "ZcAnyClass", false},    {&plain, "ZcImage", false},       {&plain, "ZcTable", false},
      {&unicode, "ZcTextClass", true},  {&unicode, "zctextclass", false}, {&unicode, "ZcAnyClass", false},
      {&unicode, "ZcImage", false},     {&csv, "ZcTable", true},          {&csv, "zctable", false},
      {&csv, "ZcAnyClass", false},      {&csv, "ZcImage", false},         {&csv, "ZcTextClass", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codec->ClassName().Std() + " " + c.className);
    // Both flags start as the opposite of what is expected, so the codec has to write both of
    // them. They must be set even when the class is refused, as for "zctextclass": the directions
    // do not depend on the answer.
    bool canOpen = false;
    bool canSave = true;
    EXPECT_EQ(c.codec->AcceptsClass(ZcString(c.className), &canOpen, &canSave), c.accepted);
    EXPECT_TRUE(canOpen);
    EXPECT_FALSE(canSave);
    // Callers that want just the answer may pass null for both flags. TextChoiceScope further down
    // relies on this.
    EXPECT_EQ(c.codec->AcceptsClass(ZcString(c.className), nullptr, nullptr), c.accepted);
  }
}

TEST(TextCodecTest, FileTypesCodesAndNames) {
  ZcCodecText plain;
  ZcCodecUnicodeText unicode;
  ZcCodecCsv csv;
  // The two text codecs share type, name, extension and file code, so nothing in this table but
  // the class name separates them. A caller has to use Identify to choose between them.
  const struct {
    ZcCodec* codec;
    const char* className;
    uint32_t type;
    const char* displayName;
    const char* extension;
    uint32_t fileCode;
  } cases[] = {
      {&plain, "ZcCodecText", kTxtCode, "Text file", "txt", 0x54455854u},
      {&unicode, "ZcCodecUnicodeText", kTxtCode, "Text file", "txt", 0x54455854u},
      {&csv, "ZcCodecCsv", 0x4353564Fu, "Comma separated values", "csv", 0x43535620u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    EXPECT_EQ(c.codec->ClassName().Std(), c.className);
    EXPECT_EQ(c.codec->GetClassName().Std(), c.className);
    EXPECT_EQ(c.codec->GetType(), c.type);
    // The list is the same for saving as for opening, although AcceptsClass says these codecs
    // cannot save. An entry in this list is therefore no sign that saving is offered.
    for (const bool forSave : {false, true}) {
      const CodecFileTypes types = c.codec->GetFileTypes(forSave);
      ASSERT_EQ(types.size(), 1u);
      EXPECT_EQ(types[0].displayName.Std(), c.displayName);
      EXPECT_EQ(types[0].extension.Std(), c.extension);
      EXPECT_EQ(types[0].typeCode, c.type);
      EXPECT_EQ(types[0].fileCode, c.fileCode);
    }
    EXPECT_EQ(c.codec->DefaultExtension(false).Std(), c.extension);
    EXPECT_EQ(c.codec->DefaultCode(false), c.fileCode);
    EXPECT_TRUE(c.codec->MatchesCode(c.fileCode, false));
    // Matching goes by the file code and not by the type code. For CSV, 0x43535620 matches while
    // its type 0x4353564F does not.
    EXPECT_FALSE(c.codec->MatchesCode(c.type, false));
    EXPECT_TRUE(c.codec->MatchesExtension(ZcString(c.extension), false));
    EXPECT_FALSE(c.codec->NeedsFreshInstance());
    EXPECT_FALSE(c.codec->IsSequence());
    // CreateInstance hands its reference to the caller, so the pointer adopts it instead of adding
    // one. The count of 1 below would be 2 if both happened.
    ZcPtr<ZcCodec> made = ZcPtr<ZcCodec>::Adopt(c.codec->CreateInstance());
    EXPECT_EQ(made->ClassName().Std(), c.className);
    EXPECT_EQ(made->RefCount(), 1u);
  }
  EXPECT_FALSE(csv.MatchesCode(ZcFourCC("CSVO"), false));
}

// The layout's message texts of the text-based codecs.
class TextLayoutTexts : public ZcDefaultShellServices {
 public:
  // Looks the text up by number. An id that is not one of the three gets the caller's fallback
  // back, so a codec asking with another code would show in the comparisons below.
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    if (id == kTxtCode) return ZcString("Text File");
    if (id == kTxtuCode) return ZcString("Unicode Text File");
    if (id == ZcFourCC("CSVO")) return ZcString("Comma separated value (CSV) file");
    return fallback;
  }
};

TEST(TextCodecTest, DescriptionsComeFromTheLayoutsMessages) {
  ZcCodecText plain;
  ZcCodecUnicodeText unicode;
  ZcCodecCsv csv;
  {
    // The inner block ends this capture before the layout's services are installed, so the two
    // sets of services do not overlap. Without message texts the descriptions are empty, not a
    // built-in name.
    ZcShellCapture noTable;
    EXPECT_EQ(plain.TypeDescription().Std(), "");
    EXPECT_EQ(unicode.TypeDescription().Std(), "");
    EXPECT_EQ(csv.TypeDescription().Std(), "");
  }
  TextLayoutTexts layout;
  // The services are one setting for the whole program and `layout` is a local object, so the
  // earlier ones are kept here and put back at the end; otherwise later tests would call through a
  // dangling pointer. The checks between are EXPECTs, which carry on after a failure and so still
  // reach that last line.
  ZcShellServices* previous = InstallShellServices(&layout);
  EXPECT_EQ(plain.TypeDescription().Std(), "Text File");
  EXPECT_EQ(plain.TypeName().Std(), "Text File");
  // The Unicode codec's type is the plain codec's; only its description is
  // its own.
  EXPECT_EQ(unicode.TypeName().Std(), "Text File");
  EXPECT_EQ(unicode.TypeDescription().Std(), "Unicode Text File");
  EXPECT_EQ(csv.TypeDescription().Std(), "Comma separated value (CSV) file");
  EXPECT_EQ(csv.TypeName().Std(), "Comma separated value (CSV) file");
  InstallShellServices(previous);
}

// --- Reading nothing -------------------------------------------------------------------------

TEST(TextCodecTest, ReadsProduceNothingAndLeaveTheStreamWhereItWas) {
  ZcCodecText plain;
  ZcCodecUnicodeText unicode;
  ZcCodecCsv csv;
  // The vector type is written out because the three pointers have different types, and a bare
  // brace list would give the loop no common type to deduce.
  for (ZcCodec* codec : std::vector<ZcCodec*>{&plain, &unicode, &csv}) {
    SCOPED_TRACE(codec->ClassName().Std());
    ZcShellCapture shell;
    // The length 6 keeps the NUL bytes in the data: two bytes of mark and two UTF-16 characters.
    // Read has to leave them unconsumed, without an error on the stream or a message.
    TextPathStream stream("a.txt", std::string("\xFF\xFEh\0i\0", 6));
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    EXPECT_FALSE(codec->Read(stream, result, info, nullptr));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_FALSE(stream.HasFailed());
    EXPECT_TRUE(shell.Shown().empty());
  }
  // The text codecs leave the stream's data little-endian.
  for (ZcCodec* codec : std::vector<ZcCodec*>{&plain, &unicode}) {
    TextPathStream stream("a.txt", "ab");
    // Set to big-endian first, so the check below passes only if Read itself switches the stream
    // over. The CSV codec is left out, as nothing is checked of its byte order.
    stream.SetLittleEndian(false);
    ZcPtr<ZcStreamable> result;
    // Left null, unlike in the loop above: Read has to cope without a streaming info.
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_FALSE(codec->Read(stream, result, info, nullptr));
    EXPECT_TRUE(stream.IsLittleEndian()) << codec->ClassName().Std();
  }
}

// --- Writing -----------------------------------------------------------------------------------

ZcPtr<ZcTextClass> TextObject(const std::string& bytes) {
  // Std() gives the object's own string to write to, so the bytes go in unconverted, with NULs and
  // values above 7F kept.
  ZcPtr<ZcTextClass> text = ZcMake<ZcTextClass>();
  text->Std() = bytes;
  return text;
}

TEST(TextCodecTest, BothTextCodecsWriteTheCharactersExactly) {
  // Seven bytes with a NUL, two values above 7F and a CR LF pair. A writer that stopped at the NUL
  // would give one byte, and one that changed encoding or line ends would give another length.
  const std::string mixed("a\0\xE9\xFF\r\nz", 7);
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"abcdef\r\nghijkl", "abcdef\r\nghijkl"},
      {"abcdef\nghijkl", "abcdef\nghijkl"},
      {"abc", "\x61\x62\x63"},
      {mixed, mixed},
      {"", ""},
  };
  ZcCodecText plain;
  ZcCodecUnicodeText unicode;
  for (ZcCodec* codec : std::vector<ZcCodec*>{&plain, &unicode}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(codec->ClassName().StdCopy() + " " + HexBytes(c.text));
      ZcShellCapture shell;
      ZcPtr<ZcTextClass> text = TextObject(c.text);
      bool answer = false;
      EXPECT_EQ(WrittenBy(*codec, *text, &answer), c.written);
      // Holds for the empty text too: writing no bytes counts as success, not as a failed write.
      EXPECT_TRUE(answer);
      EXPECT_TRUE(shell.Shown().empty());
    }
  }
  ZcPtr<ZcTextClass> lines = TextObject("abcdef\r\nghijkl");
  // 6 + 2 + 6 = 14: the line end stays two bytes. Turned into a single LF it would be 13.
  EXPECT_EQ(WrittenBy(plain, *lines).size(), 14u);
}

TEST(TextCodecTest, WritingSomethingElseThanTextIsRefused) {
  CodecChoiceScope codecs;  // the image classes
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 2, 2);
  ZcCodecText plain;
  ZcCodecUnicodeText unicode;
  for (ZcCodec* codec : std::vector<ZcCodec*>{&plain, &unicode}) {
    // An object of another class and no object at all take the same path: the write is refused
    // before any byte reaches the stream, with one message.
    for (ZcStreamable* object : std::vector<ZcStreamable*>{image.Get(), nullptr}) {
      SCOPED_TRACE(codec->ClassName().Std() + (object ? " image" : " nothing"));
      ZcShellCapture shell;
      ZcMemoryStream stream;
      ZcPtr<ZcStreamingInfo> info;
      EXPECT_FALSE(codec->Write(stream, object, info, nullptr));
      EXPECT_EQ(stream.GetSize(), 0u);
      // An ASSERT, because the lines after it index the first message, which must not be done on
      // an empty list.
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(), "Could not get text to save.");
      EXPECT_EQ(shell.Shown()[0].text.Std(), "");
      EXPECT_EQ(shell.Shown()[0].kind, kMessageStop);
    }
  }
}

// Writes whole blocks as a memory stream does, and then fails as `mode`
// says: a short raw write, or a flush that the system refuses (a stream that
// holds written bytes back reports its failure only there).
class TextFailingStream : public ZcMemoryStream {
 public:
  enum Mode { kShortWrite, kRefusedFlush };
  explicit TextFailingStream(Mode mode) : m_Mode(mode) {}
  // For a short write, half of the bytes are stored, rounded down, the error is set and the
  // smaller count returned: of 6 bytes 3 are kept. In the other mode the write succeeds whole, so
  // the codec has no sign of trouble until it flushes.
  uint32_t WriteRaw(const void* buffer, uint32_t n) override {
    if (m_Mode == kRefusedFlush) return ZcMemoryStream::WriteRaw(buffer, n);
    const uint32_t half = n / 2;
    ZcMemoryStream::WriteRaw(buffer, half);
    SetError();
    return half;
  }
  void Flush() override {
    // Fails just when bytes have been written, so a flush of an empty stream does not raise the
    // error too early. In the short-write mode flushing does nothing.
    if (m_Mode == kRefusedFlush && GetSize() > 0) SetError();
  }

 private:
  Mode m_Mode;
};

TEST(TextCodecTest, AFailedWriteIsReportedAndKeepsWhatWasWritten) {
  ZcCodecText plain;
  ZcCodecUnicodeText unicode;
  for (ZcCodec* codec : std::vector<ZcCodec*>{&plain, &unicode}) {
    // The second mode is caught only by a codec that flushes after its write and then looks at the
    // stream's state; the count from WriteRaw alone would look right.
    for (const TextFailingStream::Mode mode : {TextFailingStream::kShortWrite, TextFailingStream::kRefusedFlush}) {
      SCOPED_TRACE(codec->ClassName().StdCopy() + " " + std::to_string(mode));
      ZcShellCapture shell;
      TextFailingStream stream(mode);
      ZcPtr<ZcTextClass> text = TextObject("abcdef");
      ZcPtr<ZcStreamingInfo> info;
      EXPECT_FALSE(codec->Write(stream, text.Get(), info, nullptr));
      // A short write gives two signs of failure, the count and the error flag, yet the user must
      // be told just once.
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(), "Write error saving text.");
      EXPECT_EQ(shell.Shown()[0].kind, kMessageStop);
      const std::string kept(reinterpret_cast<const char*>(stream.Block()), stream.GetSize());
      // Nothing is rolled back: "abc" is what the halved write of "abcdef" stored, and the refused
      // flush leaves all six characters in the block.
      EXPECT_EQ(kept, mode == TextFailingStream::kShortWrite ? "abc" : "abcdef");
    }
  }
}

TEST(TextCodecTest, CommaSeparatedWritingSavesNothingAndSaysSo) {
  ZcShellCapture shell;
  ZcCodecCsv csv;
  ZcPtr<ZcTextClass> text = TextObject("id,name");
  std::string bytes = "kept";
  ZcMemoryStream stream(&bytes[0], static_cast<uint32_t>(bytes.size()), false);
  // Starting in the middle shows up both a rewind and a write: either would change the position 2,
  // the size 4 or the word "kept". Unlike the text codecs, this one refuses with no message, for a
  // text object as well as for null.
  stream.Seek(2);
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(csv.Write(stream, text.Get(), info, nullptr));
  EXPECT_FALSE(csv.Write(stream, nullptr, info, nullptr));
  EXPECT_EQ(bytes, "kept");
  EXPECT_EQ(stream.Tell(), 2u);
  EXPECT_EQ(stream.GetSize(), 4u);
  EXPECT_TRUE(shell.Shown().empty());
}

// --- The codec choice --------------------------------------------------------------------------

// A codec that counts its reads.
template <typename Codec>
class TextReadCounting : public Codec {
 public:
  // Counts before passing the call on, so attempts are counted although the text codecs' reads
  // answer false.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override {
    ++reads;
    return Codec::Read(stream, result, info, progress);
  }
  int reads = 0;
};

// The codec list holding the text-based codecs (counting their reads)
// behind the program's own prototypes of other formats, for one test.
class TextChoiceScope {
 public:
  // The body runs after the members are built, m_Program among them, so the list it walks is the
  // one that member leaves behind. Codecs that accept ZcImage are kept and the others dropped,
  // which removes text codecs already listed: they would otherwise compete with the counting ones
  // and take reads that go uncounted.
  TextChoiceScope() {
    std::vector<ZcPtr<ZcCodec>> kept;
    for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
      const ZcPtr<ZcCodec> codec = GetCodecList().At(i);
      if (codec->AcceptsClass(ZcString("ZcImage"), nullptr, nullptr)) kept.push_back(codec);
    }
    // `kept` holds references of its own, so the codecs in it outlive the emptying of the list and
    // can be appended again in their old order.
    GetCodecList().ReleaseAll();
    for (const ZcPtr<ZcCodec>& codec : kept) GetCodecList().Append(codec);
    GetCodecList().Append(plain);
    GetCodecList().Append(unicode);
    GetCodecList().Append(csv);
  }

  ZcPtr<TextReadCounting<ZcCodecText>> plain = ZcMake<TextReadCounting<ZcCodecText>>();
  ZcPtr<TextReadCounting<ZcCodecUnicodeText>> unicode = ZcMake<TextReadCounting<ZcCodecUnicodeText>>();
  ZcPtr<TextReadCounting<ZcCodecCsv>> csv = ZcMake<TextReadCounting<ZcCodecCsv>>();

 private:
  // Declared last and therefore destroyed first, while the three counting codecs above are still
  // held by their pointers.
  CodecChoiceScope m_Program;
};

TEST(TextCodecTest, TheChoiceTriesATextCodecOnceAndEndsWithNothing) {
  const std::string unicodeText("\xFF\xFEh\0i\0", 6);
  // Path and bytes choose the codec, and the class asked for decides whether it is read at all.
  // Asked for ZcImage, no text codec is read, since none accepts that class. ZcAnyClass does lead
  // to a read although AcceptsClass refuses that name, so the choice must treat it apart. A count
  // of 1, not 2, shows that a codec whose read gave nothing is not tried again.
  const struct {
    const char* path;
    std::string bytes;
    const char* asked;
    int plainReads;
    int unicodeReads;
    int csvReads;
  } cases[] = {
      {"a.txt", unicodeText, "ZcAnyClass", 0, 1, 0},
      {"a.txt", unicodeText, "ZcTextClass", 0, 1, 0},
      {"a.txt", unicodeText, "ZcImage", 0, 0, 0},
      {"a.txt", "hello", "ZcAnyClass", 1, 0, 0},
      {"a.txt", "hello", "ZcImage", 0, 0, 0},
      {"t.csv", "id,name", "ZcTable", 0, 0, 1},
      {"t.csv", "id,name", "ZcAnyClass", 0, 0, 1},
      {"t.csv", "id,name", "ZcImage", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " as " + c.asked);
    // Built anew for each row, so the read counts start from 0.
    TextChoiceScope choice;
    ZcShellCapture shell;
    TextPathStream stream(c.path, c.bytes);
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    info->quiet = true;
    EXPECT_FALSE(ZcCodec::ReadAny(stream, result, ZcString(c.asked), info));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(choice.plain->reads, c.plainReads);
    EXPECT_EQ(choice.unicode->reads, c.unicodeReads);
    EXPECT_EQ(choice.csv->reads, c.csvReads);
  }
}

TEST(TextCodecTest, RegistrationHooksRegisterOnlyAtStartUpAndNeverVeto) {
  ZcClassRegistrySnapshot registry;
  const struct {
    ZcHook creator;
    ZcHook install;
    const char* className;
  } cases[] = {
      {&ZcCodecText::RegisterCreator, &ZcCodecText::Register, "ZcCodecText"},
      {&ZcCodecUnicodeText::RegisterCreator, &ZcCodecUnicodeText::Register, "ZcCodecUnicodeText"},
      {&ZcCodecCsv::RegisterCreator, &ZcCodecCsv::Register, "ZcCodecCsv"},
  };
  CodecChoiceScope codecs;
  // Starts from an empty list, so the counts of 0 and 1 below are exact.
  GetCodecList().ReleaseAll();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    const int32_t classes = GetClassRegistry().Size();
    // The hooks answer false whether or not they did anything, so the answer cannot serve as a
    // sign of success. What they did is read from the registry's size and the codec list instead.
    EXPECT_FALSE(c.creator(false));
    EXPECT_FALSE(c.install(false));
    EXPECT_EQ(GetClassRegistry().Size(), classes);
    EXPECT_EQ(GetCodecList().Count(), 0u);
    EXPECT_FALSE(c.creator(true));
    EXPECT_FALSE(c.install(true));
    // The two hooks together add one entry. The creator makes the class known by name, which the
    // creation below depends on, and the install hook puts a codec in the list.
    EXPECT_EQ(GetCodecList().Count(), 1u);
    EXPECT_EQ(GetCodecList().At(0)->GetClassName().Std(), c.className);
    ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(c.className)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassName().Std(), c.className);
    ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(made->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetClassName().Std(), c.className);
    // Empties the list again, so the next row finds a count of 0 and its own codec at index 0.
    GetCodecList().ReleaseAll();
  }
}

// --- The text object ---------------------------------------------------------------------------

TEST(TextObjectTest, MadeByNameEmptyAndDuplicatedByteForByte) {
  ZcClassRegistrySnapshot registry;
  const int32_t classes = GetClassRegistry().Size();
  EXPECT_FALSE(ZcTextClass::RegisterClass(false));
  EXPECT_EQ(GetClassRegistry().Size(), classes);
  EXPECT_FALSE(ZcTextClass::RegisterClass(true));
  EXPECT_EQ(GetClassRegistry().Size(), classes + 1);
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcTextClass")));
  // A borrowed pointer into `made`, which keeps the object alive to the end of the test.
  auto* text = dynamic_cast<ZcTextClass*>(made.Get());
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsEmpty());
  EXPECT_EQ(text->ClassName().Std(), "ZcTextClass");
  EXPECT_EQ(text->GetClassName().Std(), "ZcTextClass");
  EXPECT_EQ(TextClassName().Std(), "ZcTextClass");

  // Fourteen bytes: "one", CR LF, "two", a NUL, three bytes above 7F, CR LF. The length must be
  // given, or the string would end at the NUL after eight.
  const std::string bytes("one\r\ntwo\0\x80\xFE\xFF\r\n", 14);
  text->Std() = bytes;
  text->SetInstanceName(ZcString("named"));
  // Duplicate copies the characters but not the instance name, and returns a new reference for the
  // caller to adopt.
  ZcPtr<ZcTextClass> copy = ZcPtr<ZcTextClass>::Adopt(text->Duplicate());
  ASSERT_NE(copy.Get(), text);
  EXPECT_EQ(copy->Std(), bytes);
  EXPECT_EQ(copy->Length(), 14);
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_TRUE(copy->InstanceName().IsEmpty());
  // Changes the copy in two ways, by growing it and by overwriting its first character. The
  // original must still equal `bytes`, which it would not if the two shared a buffer.
  copy->AppendText("more");
  copy->Std()[0] = 'X';
  EXPECT_EQ(text->Std(), bytes);

  // Clone, unlike Duplicate, gives an empty object of the same class. Code that needs the
  // characters must call Duplicate.
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(text->Clone());
  auto* cloned = dynamic_cast<ZcTextClass*>(clone.Get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_TRUE(cloned->IsEmpty());
}

TEST(TextObjectTest, ObjectStreamsCarryTheRecordButNeverTheText) {
  ZcClassRegistrySnapshot registry;
  // Reading the object back makes it from the class name in the record, so the class has to be
  // registered first.
  ZcTextClass::RegisterClass(true);
  ZcPtr<ZcTextClass> text = TextObject("secret words");
  const std::string file = ObjectFileText(text.Get());
  EXPECT_NE(file.find("ZcTextClass"), std::string::npos) << file;
  EXPECT_EQ(file.find("secret"), std::string::npos) << file;
  ZcPtr<ZcStreamable> back = ReadObjectFileText(file);
  auto* read = dynamic_cast<ZcTextClass*>(back.Get());
  ASSERT_NE(read, nullptr) << file;
  // The characters are lost on a round trip through an object stream: what comes back has the
  // right class and no text.
  EXPECT_TRUE(read->IsEmpty());
}

TEST(TextObjectTest, EmptyingOverwritesTheCharacters) {
  ZcTextClass text;
  // 48 characters are more than the common standard libraries store inside the string object
  // itself, so they lie in an allocated buffer whose address can be compared after the clearing.
  text.Std() = std::string(48, 'k');
  const char* buffer = text.Std().data();
  const size_t capacity = text.Std().capacity();
  text.Clear();
  EXPECT_TRUE(text.IsEmpty());
  // The buffer stays the text's own, so it may be looked at.
  ASSERT_EQ(text.Std().data(), buffer);
  // These two are ASSERTs because the next line reads through the old pointer. Had Clear given the
  // buffer up, the test must stop before touching it.
  ASSERT_EQ(text.Std().capacity(), capacity);
  // The string's length is 0 by now, so the old characters are looked for through the saved
  // pointer. Setting the length to 0 alone would leave 47 of the 48 "k" bytes in place.
  EXPECT_EQ(std::string(buffer, 48), std::string(48, '\0'));
}

}  // namespace
