// Rich text in object files: a font's values off their defaults, a
// character's entries, the character list with its font blocks, shared fonts
// written once and read back as one, and the reads of cut, foreign and
// unknown blocks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/text/RichTextTestSupport.h"

namespace {

// Sets up the class registration before each test, because the reader makes objects from the class
// names it meets in a file. The shell capture is a member and so is constructed ahead of SetUp;
// each test starts with its own log.
class RichTextObjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterRichTextClasses(); }
  ZcShellCapture m_Shell;
};

// The body of `object` in the text form.
std::string BodyOf(ZcInlineSerialization& object, bool objectIndexMode = true) {
  ZcMemoryStream stream;
  ZcStream::UseTextParser(&stream);
  // The mode belongs to the parser, so it can be set only after UseTextParser has installed one,
  // and must be set before Write. It decides whether a font block carries a number, as in
  // ZcLogFont(0).
  stream.GetParser()->SetObjectIndexMode(objectIndexMode);
  object.Write(stream);
  return std::string(reinterpret_cast<const char*>(stream.Block()), stream.GetSize());
}

// Reads one body of `object` from `text`.
void ReadBodyInto(ZcInlineSerialization& object, const std::string& text) {
  // The stream takes a mutable pointer, hence the copy of the const text. It is declared ahead of
  // the stream so that it outlives it.
  std::string bytes = text;
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ZcStream::UseTextParser(&stream);
  // The stream's error is not passed on: callers judge a read only by what arrived in the object,
  // which lets cut bodies go through here too.
  object.Read(stream);
}

// All fifteen values of a font, for comparing two fonts in one line.
std::string ValuesOf(const ZcLogFont& font) {
  // Colour channels print with the stream's default six significant digits and no rounding to
  // three decimals. A blue of 0.000005 shows as 5e-06 and so compares unequal to a default 0.
  std::ostringstream out;
  const ZcRgbaFloats c = font.Color.Value();
  out << "Color(" << c.red << "," << c.green << "," << c.blue << "," << c.alpha << ")";
  for (const ZcSerialInt32* field : {&font.Hgt, &font.Wid, &font.Esc, &font.Or, &font.Wgt}) {
    out << " " << field->GetName().Std() << "(" << field->Value() << ")";
  }
  for (const ZcSerialByte* field :
       {&font.It, &font.Und, &font.Strike, &font.Set, &font.Out, &font.Clip, &font.Qul, &font.Fam}) {
    // Without the cast a byte could print as a character, 34 as a quotation mark, instead of as
    // its number.
    out << " " << field->GetName().Std() << "(" << static_cast<int>(field->Value()) << ")";
  }
  out << " Face(" << font.Face.Value().Std() << ")";
  return out.str();
}

// Sets only these three values; the others stay at their defaults and therefore out of the written
// body. A weight of 0 is left out as well, as the shared font test shows.
ZcPtr<ZcLogFont> Font(int32_t height, int32_t weight, const char* face) {
  ZcPtr<ZcLogFont> font = ZcMake<ZcLogFont>();
  font->Hgt.SetValue(height);
  font->Wgt.SetValue(weight);
  font->Face.SetValue(ZcString(face));
  return font;
}

// With the default `pos` the record has no Pos entry, and with a null `font` it has no Font block.
ZcCharFontPair Character(int32_t code, ZcLogFont* font, const ZcRect& pos = kEmptyRect) {
  ZcCharFontPair character(code, font);
  character.Pos.Value() = pos;
  return character;
}

// Everything up to the inside of the Text list. Character records, indented by two tabs, go
// between this and kFileTail, which closes the list, the object and the file.
const char kFileHead[] = "ZSTT Contents() Version(1.0)\r\nZcRichText {\r\n\tText\r\n\t{\r\n";
const char kFileTail[] = "\t}\r\n }\r\nEND";

TEST_F(RichTextObjectFileTest, AFontWritesTheValuesOffItsDefaultsAndReadsThemBack) {
  // Forty characters, where the platform's LOGFONT has room for 31 and a terminator. The whole
  // name must survive, so the serialized face is not bound to that record.
  const std::string longFace(40, 'F');
  // `body` serves twice: as the text the changed font must write, and as the input the second font
  // is read from.
  struct Case {
    const char* name;
    void (*change)(ZcLogFont&);
    std::string body;
    bool readsBackEqual;  // a value left out reads back as the default
  };
  // Bytes are written signed, so 162 becomes 162 - 256 = -94. A byte that is a letter is written
  // as that letter, 66 as B, while 34 is no letter and stays a number. Of the two tiny blue
  // values, 0.000005 is dropped as default; 0.00002 gets its entry, but three decimals turn it
  // into 0. Neither reads back equal.
  const Case cases[] = {
      {"defaults", [](ZcLogFont&) {}, "{ }", true},
      {"height, weight and face",
       [](ZcLogFont& f) {
         f.Hgt.SetValue(-16);
         f.Wgt.SetValue(700);
         f.Face.SetValue(ZcString("Arial"));
       },
       "{ Hgt(-16) Wgt(700) Face(Arial) }", true},
      {"a byte above 127 as a signed number", [](ZcLogFont& f) { f.Set.SetValue(162); }, "{ Set(-94) }", true},
      {"a byte that is no letter", [](ZcLogFont& f) { f.Fam.SetValue(34); }, "{ Fam(34) }", true},
      {"a byte that is a letter", [](ZcLogFont& f) { f.It.SetValue(66); }, "{ It(B) }", true},
      {"a channel within 1e-5 of the default", [](ZcLogFont& f) { f.Color.Value() = ZcRgbaFloats(0, 0, 0.000005f, 1); },
       "{ }", false},
      // Written, with the channels' three decimals of every colour entry.
      {"a channel beyond 1e-5", [](ZcLogFont& f) { f.Color.Value() = ZcRgbaFloats(0, 0, 0.00002f, 1); },
       "{ Color(0,0,0,1) }", false},
      {"a colour", [](ZcLogFont& f) { f.Color.Value() = ZcRgbaFloats(0.25f, 0.5f, 1, 0.75f); },
       "{ Color(0.25,0.5,1,0.75) }", true},
      {"a face longer than the platform record", [](ZcLogFont& f) { f.Face.SetValue(ZcString(std::string(40, 'F'))); },
       "{ Face(" + longFace + ") }", true},
  };
  for (const Case& c : cases) {
    ZcLogFont font;
    c.change(font);
    EXPECT_EQ(BodyOf(font), c.body) << c.name;
    ZcLogFont read;
    ReadBodyInto(read, c.body);
    // Compares two booleans, so a lossy case must really differ: it fails if the value
    // unexpectedly survives.
    EXPECT_EQ(ValuesOf(read) == ValuesOf(font), c.readsBackEqual) << c.name;
  }
}

TEST_F(RichTextObjectFileTest, ByteValuesReadAsLettersOrAsTheLowByteOfANumber) {
  struct Case {
    const char* body;
    int expected;
  };
  // Only the low byte counts: -94 and 162 share the low byte 0xA2, which is 10 * 16 + 2 = 162. A
  // word gives its first letter, so Bold and B both read as 66.
  const Case cases[] = {
      {"{ Set(-94) }", 162}, {"{ Set(162) }", 162}, {"{ Set(0xA2) }", 162}, {"{ Set(Bold) }", 66}, {"{ Set(B) }", 66},
  };
  for (const Case& c : cases) {
    ZcLogFont font;
    ReadBodyInto(font, c.body);
    EXPECT_EQ(font.Set.Value(), c.expected) << c.body;
  }
  // Entries the font does not have are passed over; absent ones stay.
  ZcLogFont font;
  // Size is unknown to the font and stands between two known entries, so Hgt arrives only if the
  // reader skips Size together with its value.
  ReadBodyInto(font, "{ Face(Arial) Size(3) Hgt(-12) }");
  ZcLogFont expected;
  expected.Face.SetValue(ZcString("Arial"));
  expected.Hgt.SetValue(-12);
  EXPECT_EQ(ValuesOf(font), ValuesOf(expected));
}

TEST_F(RichTextObjectFileTest, ACharacterWritesItsCodeFontAndPlaceOnlyWhenSet) {
  struct Case {
    const char* name;
    int32_t code;
    ZcRect pos;
    const char* body;
  };
  // A rectangle of four zeros is not the empty rectangle: it is a set place and gets its entry.
  // Code 0, on the other hand, is the default and is left out.
  const Case cases[] = {
      {"default", 0, kEmptyRect, "{ }"},
      {"negative code", -23, kEmptyRect, "{ Char(-23) }"},
      {"zero rectangle", 0, ZcRect(0, 0, 0, 0), "{ Pos(0,0,0,0) }"},
      {"code and rectangle", 105, ZcRect(28, 0, 43, 73), "{ Char(105) Pos(28,0,43,73) }"},
  };
  for (const Case& c : cases) {
    ZcCharFontPair character = Character(c.code, nullptr, c.pos);
    EXPECT_TRUE(character.IsCompact()) << c.name;
    EXPECT_EQ(BodyOf(character), c.body) << c.name;
    ZcCharFontPair read;
    ReadBodyInto(read, c.body);
    EXPECT_EQ(read.Char.Value(), c.code) << c.name;
    EXPECT_EQ(read.Pos.Value(), c.pos) << c.name;
    EXPECT_EQ(read.Font.Get(), nullptr) << c.name;
  }
  // A character with a font and code 0: the font block alone, and still one line with the rest.
  ZcPtr<ZcLogFont> font = ZcMake<ZcLogFont>();
  // Code 0 writes no Char entry, so the Font block follows the opening brace directly, and Pos
  // continues on the line that closes the block.
  ZcCharFontPair withFont = Character(0, font.Get(), ZcRect(1, 2, 3, 4));
  EXPECT_TRUE(withFont.IsCompact());
  // The font is all defaults, yet its block is written with empty braces. That keeps it distinct
  // from a null font, which writes no block.
  EXPECT_EQ(BodyOf(withFont, false), "{\r\n\tFont\r\n\t{\r\n\t\tZcLogFont { }\r\n\t} Pos(1,2,3,4) }");
}

TEST_F(RichTextObjectFileTest, TheCharacterListWritesOneRecordALineAndReadsBackTheSameText) {
  ZcRichText text;
  EXPECT_TRUE(text.IsAllDefault());
  EXPECT_EQ(ObjectFileOf(text, true), "ZSTT Contents() Version(1.0)\r\nZcRichText { }\r\nEND");
  EXPECT_EQ(text.Text.ClassName().Std(), "ZcSerialStructList<ZcTextList,ZcCharFontPair>");
  EXPECT_EQ(ZcCharFontPair().Font.ClassName().Std(), "ZcSerialPtr<ZcLogFont>");

  const ZcPtr<ZcLogFont> font = Font(-16, 700, "Arial");
  text.Text.push_back(Character(72, font.Get(), ZcRect(0, 0, 27, 73)));
  // No font on the second character: it must come back null and not inherit the font of the
  // character before it.
  text.Text.push_back(Character(105, nullptr, ZcRect(28, 0, 43, 73)));
  const std::string file = ObjectFileOf(text, false);
  EXPECT_EQ(file, std::string(kFileHead) +
                      "\t\tZcCharFontPair { Char(72)\r\n"
                      "\t\t\tFont\r\n"
                      "\t\t\t{\r\n"
                      "\t\t\t\tZcLogFont { Hgt(-16) Wgt(700) Face(Arial) }\r\n"
                      "\t\t\t} Pos(0,0,27,73) }\r\n"
                      "\t\tZcCharFontPair { Char(105) Pos(28,0,43,73) }\r\n" +
                      kFileTail);

  const ZcPtr<ZcStreamable> object = ReadObjectFile(file);
  // A raw pointer into `object`, which holds the reference and has to stay alive for the checks
  // below.
  auto* read = dynamic_cast<ZcRichText*>(object.Get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Characters().size(), 2u);
  EXPECT_EQ(read->Characters()[0].Char.Value(), 72);
  EXPECT_EQ(read->Characters()[0].Pos.Value(), ZcRect(0, 0, 27, 73));
  ASSERT_NE(read->Characters()[0].Font.Get(), nullptr);
  EXPECT_EQ(ValuesOf(*read->Characters()[0].Font), ValuesOf(*font));
  EXPECT_EQ(read->Characters()[1].Char.Value(), 105);
  EXPECT_EQ(read->Characters()[1].Font.Get(), nullptr);

  // Always-write on an empty list: the name and its two braces.
  ZcRichText empty;
  // Without this flag an empty list is left out altogether, as in the all-default file at the top
  // of this test.
  empty.Text.SetAlwaysWrite(true);
  EXPECT_EQ(ObjectFileOf(empty, true), std::string(kFileHead) + kFileTail);
}

TEST_F(RichTextObjectFileTest, AFontSharedByTwoCharactersIsWrittenOnceWithObjectNumbers) {
  ZcRichText text;
  const ZcPtr<ZcLogFont> font = Font(-12, 0, "Arial");
  text.Text.push_back(Character(97, font.Get()));
  text.Text.push_back(Character(98, font.Get()));
  struct Case {
    bool objectNumbers;
    const char* second;
    bool oneFont;
  };
  // With object numbers the second character refers back to the first one's font by number, with
  // no braces or values. Without them each character gets a full copy, and the reader makes two
  // fonts.
  const Case cases[] = {
      {true, "\t\t\t\tZcLogFont(0)\r\n", true},
      {false, "\t\t\t\tZcLogFont { Hgt(-12) Face(Arial) }\r\n", false},
  };
  for (const Case& c : cases) {
    const std::string file = ObjectFileOf(text, c.objectNumbers);
    const std::string first = c.objectNumbers ? "ZcLogFont(0) { Hgt(-12) Face(Arial) }" : "ZcLogFont { Hgt(-12) Face(Arial) }";
    EXPECT_EQ(file, std::string(kFileHead) + "\t\tZcCharFontPair { Char(97)\r\n\t\t\tFont\r\n\t\t\t{\r\n\t\t\t\t" + first +
                        "\r\n\t\t\t} }\r\n\t\tZcCharFontPair { Char(98)\r\n\t\t\tFont\r\n\t\t\t{\r\n" + c.second +
                        "\t\t\t} }\r\n" + kFileTail)
        << c.objectNumbers;

    const ZcPtr<ZcStreamable> object = ReadObjectFile(file);
    auto* read = dynamic_cast<ZcRichText*>(object.Get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Characters().size(), 2u);
    ZcLogFont* a = read->Characters()[0].Font.Get();
    ZcLogFont* b = read->Characters()[1].Font.Get();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a == b, c.oneFont) << c.objectNumbers;
    // Exact counts also show that nothing but the characters still holds a font after the read:
    // two references for the shared one, one for each separate copy.
    EXPECT_EQ(a->RefCount(), c.oneFont ? 2u : 1u) << c.objectNumbers;
    EXPECT_EQ(ValuesOf(*a), ValuesOf(*b));
  }
}

TEST_F(RichTextObjectFileTest, ReadingReplacesTheCharactersAndCopesWithOddBlocks) {
  // The start of a body, without the file's header line and class name, since ReadBodyInto hands
  // it straight to the object's Read.
  const std::string open = "{\r\n\tText\r\n\t{\r\n";
  struct Case {
    const char* name;
    std::string body;
    std::string codes;  // the characters read, as text
    int32_t firstHeight;  // the first character's font height, or 1 for no font
  };
  // What was read before a cut is kept: the second record lacks its closing brace, yet its 105
  // still gives the i of "Hi". A record's class name does not matter in the list, but a block of
  // another class in Font leaves the font null. Of two fonts in one block the last one stays,
  // hence -2.
  const Case cases[] = {
      {"an empty block", open + "\t}\r\n }", "", 1},
      {"a record under another class name", open + "\t\tSomething { Char(65) }\r\n\t}\r\n }", "A", 1},
      {"cut inside the list", open + "\t\tZcCharFontPair { Char(72) }\r\n\t\tZcCharFontPair { Char(105)", "Hi", 1},
      {"cut inside a font block",
       open + "\t\tZcCharFontPair { Char(72)\r\n\t\t\tFont\r\n\t\t\t{\r\n\t\t\t\tZcLogFont { Hgt(-16)", "H", -16},
      {"another class in a font block",
       open + "\t\tZcCharFontPair { Char(72)\r\n\t\t\tFont\r\n\t\t\t{\r\n\t\t\t\tZcCharFontPair { Char(5) }\r\n\t\t\t} "
              "Pos(1,1,2,2) }\r\n\t}\r\n }",
       "H", 1},
      {"two fonts in one block",
       open + "\t\tZcCharFontPair { Char(72)\r\n\t\t\tFont\r\n\t\t\t{\r\n\t\t\t\tZcLogFont { Hgt(-1) }\r\n\t\t\t\tZcLogFont "
              "{ Hgt(-2) }\r\n\t\t\t} }\r\n\t}\r\n }",
       "H", -2},
  };
  for (const Case& c : cases) {
    ZcRichText text;
    // Earlier content for the read to replace; even the empty block must leave none of these eight
    // characters behind.
    text.SetText(ZcString("old text"), ZcString("Arial"), 12, ZcRgbaFloats(0, 0, 0, 1));
    ReadBodyInto(text, c.body);
    std::string codes;
    for (const ZcCharFontPair& character : text.Characters()) codes += static_cast<char>(character.Char.Value());
    EXPECT_EQ(codes, c.codes) << c.name;
    // The empty block leaves no first character to look at.
    if (text.Characters().empty()) continue;
    const ZcLogFont* font = text.Characters()[0].Font.Get();
    EXPECT_EQ(font != nullptr ? font->Hgt.Value() : 1, c.firstHeight) << c.name;
  }
}

TEST_F(RichTextObjectFileTest, AFontClassTheRegistryDoesNotKnowIsReportedAndPassedOver) {
  // Has to exist before the read, as it catches the reports made while it is alive.
  ZcDebugReportCapture reports;
  ZcRichText text;
  // The unknown class comes after a good font, which must stay in place with its height of -4. Pos
  // follows the block and is read only if the reader finds the block's end again.
  ReadBodyInto(text,
               "{\r\n\tText\r\n\t{\r\n\t\tZcCharFontPair { Char(72)\r\n\t\t\tFont\r\n\t\t\t{\r\n\t\t\t\tZcLogFont { Hgt(-4) "
               "}\r\n\t\t\t\tZcNoSuchFont { Hgt(-3) }\r\n\t\t\t} Pos(1,2,3,4) }\r\n\t}\r\n }");
  EXPECT_TRUE(reports.Saw("Entry not found in ZcPairRegistry"));
  EXPECT_NE(m_Shell.Log().Std().find("ZcNoSuchFont"), std::string::npos);
  ASSERT_EQ(text.Characters().size(), 1u);
  ASSERT_NE(text.Characters()[0].Font.Get(), nullptr);
  EXPECT_EQ(text.Characters()[0].Font->Hgt.Value(), -4);
  EXPECT_EQ(text.Characters()[0].Pos.Value(), ZcRect(1, 2, 3, 4));
}

}  // namespace

namespace {

// The rich text of a fuzz seed, read through the codec; the stream's error
// after the read in `failed`.
ZcPtr<ZcRichText> ReadSeed(const char* seed, bool& failed) {
  const std::string bytes =
      ZcReadTestFile(ZcTestSourceDir() + "/../fuzz/text/corpus/RichTextObjectFile/" + seed);
  // A mutable copy for the stream, declared before it so that the bytes outlive it.
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
  ZcCodecZst codec;
  ZcPtr<ZcStreamable> object;
  const bool read = codec.Read(stream, object, NoStreamingInfo, nullptr);
  // Taken apart from the codec's result, because a read can end in an error and still hand over an
  // object: the height-max seed does both.
  failed = stream.HasError();
  auto* text = read ? dynamic_cast<ZcRichText*>(object.Get()) : nullptr;
  // The returned pointer takes its own reference before `object` is released on leaving. A failed
  // read or an object of another class gives an empty pointer.
  return text ? ZcPtr<ZcRichText>(text) : ZcPtr<ZcRichText>();
}

// A font height from a file overflowed the font's metrics or asked for a
// glyph of gigabytes when the text was measured or drawn.
TEST_F(RichTextObjectFileTest, AFontSizeFromAFileBeyondTheLimitIsRefusedAndTheRestDraws) {
  struct Case {
    const char* seed;
    int32_t height;  // of the first character's font afterwards
    bool refused;
    const char* codes;
  };
  // In height-max the error comes inside the first character's font, so the H is already in the
  // list, its font at height 0, and the i is never reached.
  const Case cases[] = {
      {"height-zero", 0, false, "Hi"},
      {"height-minus-one", -1, false, "Hi"},
      // The read ends with the refused font, which keeps its default.
      {"height-max", 0, true, "H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    ZcDebugReportCapture reports;
    bool failed = false;
    ZcPtr<ZcRichText> text = ReadSeed(c.seed, failed);
    ASSERT_TRUE(text);
    EXPECT_EQ(failed, c.refused);
    EXPECT_EQ(reports.Saw("Font size out of range"), c.refused);
    std::string codes;
    for (const ZcCharFontPair& character : text->Characters()) codes += static_cast<char>(character.Char.Value());
    EXPECT_EQ(codes, c.codes);
    ASSERT_NE(text->Characters()[0].Font.Get(), nullptr);
    EXPECT_EQ(text->Characters()[0].Font->Hgt.Value(), c.height);

    // The bounds hold for the refused font as well: height 0 measures in the platform's default
    // size, so the text has an extent but stays small.
    const ZcDPoint2d extent = text->Measure(1.0, 1.0);
    EXPECT_GT(extent.x, 0.0);
    EXPECT_LT(extent.y, 40.0);
    ZcTypedImage<ZcRgb24Pixel> page(64, 32);
    // Nothing is compared afterwards; the step passes when drawing with the font from the file
    // returns.
    text->Draw(page, ZcDPoint2d(2, 2), ZcDPoint2d(1, 1), true, nullptr, 0, nullptr, 1, 0, INT32_MAX);
  }
}

// The binary seed was written by the binary writer before its bodies could
// be read back: every character, font and place comes back from it.
TEST_F(RichTextObjectFileTest, TheBinarySeedReadsWhole) {
  // Starts as true so that the check below passes only if ReadSeed really stored the stream's
  // state.
  bool failed = true;
  ZcPtr<ZcRichText> text = ReadSeed("binary", failed);
  ASSERT_TRUE(text);
  EXPECT_FALSE(failed);
  // One string for the whole text: each character, then its font's values in brackets if it has
  // one, then @ and the right edge if it has a place. The seed's second character, with no font
  // and a right edge of 3, gives "i@3".
  std::string described;
  for (const ZcCharFontPair& character : text->Characters()) {
    described += static_cast<char>(character.Char.Value());
    if (const ZcLogFont* font = character.Font.Get()) described += " [" + ValuesOf(*font) + "] ";
    if (character.Pos.Value() != kEmptyRect) described += "@" + std::to_string(character.Pos.Value().right);
  }
  const std::string shared = " [Color(1,0,0,1) Hgt(-14) Wid(0) Esc(0) Or(0) Wgt(400) It(0) Und(0) Strike(0) "
                             "Set(0) Out(3) Clip(2) Qul(1) Fam(34) Face(Arial)] ";
  EXPECT_EQ(described, "H" + shared + "i@3\ny" + shared +
                           "o [Color(0,0,0,1) Hgt(-12) Wid(0) Esc(0) Or(0) Wgt(0) It(0) Und(0) Strike(0) Set(0) "
                           "Out(0) Clip(0) Qul(0) Fam(0) Face()] u");
  ASSERT_EQ(text->Characters().size(), 6u);
  // The description shows equal values for H and y, which two separate fonts would give as well;
  // only comparing the pointers proves that it is one font.
  EXPECT_EQ(text->Characters()[3].Font.Get(), text->Characters()[0].Font.Get());  // one font, numbered once
}

TEST_F(RichTextObjectFileTest, AFontsHeightAndWidthAreReadUpToTheLimitEitherWay) {
  const int32_t limit = ZcLogFont::kMaxFileSize;
  struct Case {
    std::string body;
    bool refused;
  };
  // Takes 64 bits so that each limit and extreme value passes through one parameter type.
  const auto entry = [](const char* name, int64_t value) {
    return "{ " + std::string(name) + "(" + std::to_string(value) + ") }";
  };
  // INT32_MIN is a case of its own because its magnitude does not fit in an int32_t, so a range
  // check by plain absolute value would overflow on it.
  const Case cases[] = {
      {entry("Hgt", -limit), false},      {entry("Hgt", limit), false},
      {entry("Hgt", -limit - 1), true},   {entry("Hgt", limit + 1), true},
      {entry("Hgt", INT32_MIN), true},    {entry("Wid", limit), false},
      {entry("Wid", limit + 1), true},    {entry("Wid", INT32_MAX), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ZcDebugReportCapture reports;
    ZcLogFont font;
    // Start values other than the defaults, so that a refused entry can be seen to leave the field
    // as it was and not reset it to 0.
    font.Hgt.SetValue(-12);
    font.Wid.SetValue(3);
    std::string bytes = c.body;
    // Built here and not through ReadBodyInto, because the test needs the stream's error after the
    // read.
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    ZcStream::UseTextParser(&stream);
    font.Read(stream);
    EXPECT_EQ(stream.HasError(), c.refused);
    EXPECT_EQ(reports.Saw("Font size out of range"), c.refused);
    if (c.refused) {
      EXPECT_EQ(font.Hgt.Value(), -12);
      EXPECT_EQ(font.Wid.Value(), 3);
    } else {
      // Each body sets one of the two fields and the other keeps its start value, so one of them
      // at the limit, with either sign, shows that the entry was taken.
      EXPECT_TRUE(std::abs(font.Hgt.Value()) == limit || std::abs(font.Wid.Value()) == limit);
    }
  }
}

}  // namespace
