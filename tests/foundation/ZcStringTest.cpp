#include "foundation/ZcString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "tests/support/allocation/AllocationSwitch.h"

namespace {

ZcString Bytes(const char* bytes, size_t count) { return ZcString(bytes, count); }

TEST(ZcStringStorage, CopiesKeepEmbeddedNulAndAppendCharsStopsThere) {
  const ZcString withNul = Bytes("ab\0cd", 5);
  ZcString copy(withNul);
  EXPECT_EQ(copy.Length(), 5);
  EXPECT_EQ(copy[2], '\0');

  ZcString chars("x");
  chars.AppendChars(withNul);
  EXPECT_EQ(chars.Std(), "xab");

  ZcString all("x");
  all.Append(withNul, true);
  EXPECT_EQ(all.Std(), std::string("xab\0cd\r\n", 8));

  copy.AppendText("!");  // copies are independent
  EXPECT_EQ(withNul.Length(), 5);
}

TEST(ZcStringStorage, SettersFromBuffersAndWideUnits) {
  ZcString s;
  s.SetFromBuffer("abc", 2);
  EXPECT_EQ(s.Std(), "ab");
  s.SetFromBuffer("a\0b", 3);
  EXPECT_EQ(s.Std(), "a");

  const char16_t units[] = {0x0041, 0x0100, 0x0142};
  s.SetFromWide(units, 3);
  EXPECT_EQ(s.Std(), "AB");

  s.SetLeft(ZcString("abc"), 0);
  EXPECT_TRUE(s.IsEmpty());
  s.SetLeft(ZcString("abc"), 10);
  EXPECT_EQ(s.Std(), "abc");
  s.SetLeft(s, 2);  // from itself
  EXPECT_EQ(s.Std(), "ab");

  const ZcString source("abcdef");
  s.SetTail(source, 2);
  EXPECT_EQ(s.Std(), "def");
  s.SetTail(source, 5);
  EXPECT_TRUE(s.IsEmpty());
  s.SetTail(source, 99);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(ZcStringStorage, HandOverToBuffersAndWideText) {
  ZcCharBuffer buffer;
  buffer.bytes.assign(3, 'z');
  ZcString("ab").CopyToBuffer(buffer);
  ASSERT_EQ(buffer.Capacity(), 4u);
  EXPECT_EQ(std::string(buffer.bytes.data(), 4), std::string("ab\0\0", 4));

  ZcCharBuffer large;
  large.bytes.assign(10, 'z');
  ZcString("ab").CopyToBuffer(large);
  EXPECT_EQ(large.Capacity(), 10u);  // big enough: kept

  char destination[4];
  ZcString("abc").CopyTo(destination);
  EXPECT_STREQ(destination, "abc");

  const ZcWideBuffer wide = ZcString("Az").ToWide();
  ASSERT_EQ(wide.Count(), 3u);
  EXPECT_EQ(wide.units[0], u'A');
  EXPECT_EQ(wide.units[1], u'z');
  EXPECT_EQ(wide.units[2], 0);
}

TEST(ZcStringStorage, SharedConstants) {
  EXPECT_EQ(ZcString::LineEnd().Std(), "\r\n");
  EXPECT_TRUE(ZcString::Empty().IsEmpty());
  EXPECT_EQ(&ZcString::LineEnd(), &ZcString::LineEnd());
}

struct CompareCase {
  const char* string;
  const char* text;
  bool caseSensitive;
  int expected;
};

TEST(ZcStringCompare, CompareWithText) {
  const CompareCase cases[] = {
      {"ab", "abc", true, -1},  {"ab", "ab", true, 0},   {"ab", "a", true, 1},
      {"abc", "ABC", false, 0}, {"abc", "ABC", true, 1}, {"a_", "aZ", false, 1},  // '_' after letters
      {"\xC0", "A", true, -1},  // bytes 128-255 order first
      {"", "", true, 0},        {"", "a", true, -1},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(ZcString(c.string).Compare(c.text, c.caseSensitive), c.expected) << c.string << " vs " << c.text;
  }
  // A NUL inside the string ends the comparison like the end of the string.
  EXPECT_EQ(Bytes("ab\0c", 4).Compare("ab", true), 0);
  EXPECT_EQ(Bytes("ab\0c", 4).Compare("abc", true), -1);
}

TEST(ZcStringCompare, CompareNAndSortOrder) {
  EXPECT_EQ(ZcString("abcdef").CompareN(ZcString("abcxyz"), 3, true), 0);
  EXPECT_EQ(ZcString("ab").CompareN(ZcString("abc"), 3, true), -1);
  EXPECT_EQ(ZcString("ab").CompareN(ZcString("abc"), 2, true), 0);
  EXPECT_EQ(ZcString("abc").CompareN(ZcString("ab"), 3, true), 1);
  EXPECT_EQ(ZcString("ABC").CompareN(ZcString("abd"), 3, false), -1);

  const CompareCase sortCases[] = {
      {"a_", "aa", false, -1}, {"a_", "a0", false, -1}, {"A_B", "AB", false, -1}, {"A_B", "A0B", false, -1},
      {"a_", "aZ", true, 1},   {"ABC", "abc", false, 0}, {"ab", "abc", false, -1}, {"abc", "ab", false, 1},
      {"[", "a", false, -1},  // the lower-case fold puts '[' before letters
      {"\xC0", "\x01", false, -1},
  };
  for (const CompareCase& c : sortCases) {
    EXPECT_EQ(ZcString(c.string).CompareForSort(ZcString(c.text), c.caseSensitive), c.expected)
        << c.string << " vs " << c.text;
  }
}

TEST(ZcStringCompare, PrefixesAndSuffixes) {
  EXPECT_TRUE(ZcString("Hel").SharesPrefix(ZcString("Hello"), true));
  EXPECT_TRUE(ZcString("Hello").SharesPrefix(ZcString("Hel"), true));
  EXPECT_TRUE(ZcString("hello").SharesPrefix(ZcString("HEL"), false));
  EXPECT_FALSE(ZcString("").SharesPrefix(ZcString("Hello"), true));
  EXPECT_FALSE(ZcString("Hello").SharesPrefix(ZcString(""), true));

  EXPECT_TRUE(ZcString("abc").StartsWith(ZcString(""), true));
  EXPECT_TRUE(ZcString("abc").StartsWith(ZcString("AB"), false));
  EXPECT_FALSE(ZcString("abc").StartsWith(ZcString("AB"), true));
  EXPECT_FALSE(ZcString("ab").StartsWith(ZcString("abc"), true));

  EXPECT_TRUE(ZcString("abc").EndsWith(ZcString(""), true));
  EXPECT_TRUE(ZcString("file.PNG").EndsWith(ZcString(".png"), false));
  EXPECT_FALSE(ZcString("abc").EndsWith(ZcString("xabc"), true));
}

TEST(ZcStringCompare, FreeComparisons) {
  EXPECT_EQ(CompareText("abc", "ABC", false), 0);
  EXPECT_EQ(CompareText("abc", "ABC", true), 1);
  EXPECT_EQ(CompareText("ab", "abc", true), -1);
  // CompareTextN goes over exactly n bytes, past NUL bytes.
  EXPECT_EQ(CompareTextN("a\0x", "a\0y", true, 3), -1);
  EXPECT_EQ(CompareTextN("a\0x", "a\0y", true, 2), 0);
  EXPECT_EQ(CompareTextN("aBc", "AbC", false, 3), 0);
  EXPECT_EQ(CompareBytes("\x80", "\x7F", 1), -1);  // signed
  EXPECT_EQ(CompareBytes("abc", "abc", 3), 0);
  EXPECT_EQ(ToUpperChar('q'), 'Q');
  EXPECT_EQ(ToUpperChar('\xE9'), '\xE9');
  EXPECT_TRUE(ZcString("ab").EqualsText("ab"));
  EXPECT_TRUE(Bytes("ab\0c", 4).EqualsText("ab"));
  EXPECT_FALSE(ZcString("ab").Equals(Bytes("ab\0c", 4)));
}

TEST(ZcStringSimilar, RatiosOfMisreadWords) {
  struct Case {
    const char* a;
    const char* b;
    double ratio;
  };
  const Case cases[] = {
      {"JANUARY", "JANUARY", 1.0}, {"JANUARY", "JANUAPY", 6.0 / 7.0}, {"MAY", "M4Y", 2.0 / 3.0},
      {"0CT", "OCT", 1.0},         {"SEPTEMBER", "SEPTMBER", 8.0 / 9.0}, {"", "", 0.0},
      {"jul", "JUI", 1.0},  // 'l' upper-cases to 'L', which folds to 'I'
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ZcString(c.a).SimilarityRatio(ZcString(c.b)), c.ratio) << c.a << " vs " << c.b;
  }
  EXPECT_TRUE(ZcString("JANUARY").IsSimilar(ZcString("JANUAPY"), 0.8));
  EXPECT_FALSE(ZcString("MAY").IsSimilar(ZcString("M4Y"), 2.0 / 3.0));  // strictly above
  EXPECT_FALSE(ZcString("").IsSimilar(ZcString(""), 0.0));
}

TEST(ZcStringSimilar, LookalikeFold) {
  const std::pair<char, char> folds[] = {{'"', '.'}, {'\'', '.'}, {':', '.'}, {';', '.'}, {'0', 'O'},
                                         {'1', 'I'}, {'J', 'I'},  {'L', 'I'}, {'j', 'I'}, {'l', 'I'},
                                         {'5', 'S'}, {'=', '-'},  {'_', '-'}, {'a', 'A'}, {'7', '7'}};
  for (const auto& [from, to] : folds) EXPECT_EQ(FoldLookalikeChar(from), to) << from;
}

// A text that must not outlive its strings (a password, a decrypted note),
// and the blocks given back while it was about that held it. A piece from
// its middle is looked for: a text emptied keeps its block and loses only
// its first byte, and a string may hold only a part.
struct LetGoText {
  static char text[48];
  static int blocksHolding;
  static void Inspect(const unsigned char* block, size_t size) {
    const char* piece = text + 8;
    if (std::search(block, block + size, piece, piece + 24) != block + size) ++blocksHolding;
  }
};
char LetGoText::text[48] = {};
int LetGoText::blocksHolding = 0;

// The text's bytes are overwritten whenever a string lets them go, so no
// block goes back to the allocator holding them: a string that ends (a
// temporary that an expression made among them), is assigned, moved or set
// anew, takes another's part or is cleared. A std::string, which clears
// nothing, shows that the look sees the blocks given back.
TEST(ZcStringStorage, AStringLettingItsTextGoOverwritesIt) {
  const auto picked = [](bool fitted, const ZcString& text) { return fitted ? UpperCased(text) : text; };
  const struct {
    const char* what;
    std::function<void(const ZcString&)> letGo;
    bool found;
  } cases[] = {
      {"ended", [](const ZcString& text) { ZcString copy(text); }, false},
      {"a temporary of an expression",
       [&](const ZcString& text) { EXPECT_EQ(picked(false, text).Length(), text.Length()); }, false},
      {"assigned a longer text",
       [](const ZcString& text) {
         ZcString copy(text);
         copy = ZcString(std::string(200, 'x'));
       },
       false},
      {"assigned a shorter text, then ended",
       [](const ZcString& text) {
         ZcString copy(text);
         copy = ZcString("short");
       },
       false},
      {"moved onto",
       [](const ZcString& text) {
         ZcString copy(text);
         copy = ZcString(std::string(100, 'y'));
         ZcString other(text);
         other = std::move(copy);
       },
       false},
      {"set anew", [](const ZcString& text) { ZcString(text).SetText(std::string(300, 'z').c_str()); }, false},
      {"its tail taken",
       [](const ZcString& text) {
         ZcString tail;
         tail.SetTail(text, 2);
       },
       false},
      {"cleared, then filled anew",
       [](const ZcString& text) {
         ZcString copy(text);
         copy.Clear();
         copy.AppendText(std::string(400, 'w').c_str());
       },
       false},
      // The edits that outgrow the buffer, or build the text anew: the
      // block let go is cleared whoever frees it.
      {"grown by appending",
       [](const ZcString& text) {
         ZcString copy(text);
         copy.AppendText(std::string(400, 'w').c_str());
       },
       false},
      {"grown a character at a time",
       [](const ZcString& text) {
         ZcString copy(text);
         for (int i = 0; i < 400; ++i) copy.AppendChar('w');
       },
       false},
      {"a character put in past its room",
       [](const ZcString& text) {
         ZcString copy(text);
         for (int i = 0; i < 100; ++i) copy.InsertChar('w', 1);
       },
       false},
      {"word wrapped", [](const ZcString& text) { ZcString(text).WordWrap(4); }, false},
      {"tabs expanded",
       [](const ZcString& text) {
         ZcString copy("\t");
         copy.Append(text);
         copy.ExpandTabs(64);
       },
       false},
      {"a word replaced",
       [](const ZcString& text) { ZcString(text).Replace(ZcString("a"), ZcString("xyz"), true, false); }, false},
      {"shortened, its end kept", [](const ZcString& text) { ZcString(text).Shorten(30, true); }, false},
      {"its lines read", [](const ZcString& text) {
         uint32_t position = 0;
         ZcString line;
         while (text.ReadLine(line, position, false, false)) {
         }
       },
       false},
      {"a std::string handed over to a string", [](const ZcString& text) { ZcString taken(text.StdCopy()); },
       false},
      {"in a std::string", [](const ZcString& text) { std::string copy(text.StdCopy()); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Letters made apart for each case, so no case finds what another left.
    const size_t index = static_cast<size_t>(&c - cases);
    for (size_t i = 0; i + 1 < sizeof LetGoText::text; ++i)
      LetGoText::text[i] = static_cast<char>('a' + (i * 7 + index * 11 + i * i) % 26);
    {
      const ZcString text(LetGoText::text);
      LetGoText::blocksHolding = 0;
      InspectDeletedBlocks(&LetGoText::Inspect);
      c.letGo(text);
      InspectDeletedBlocks(nullptr);
    }
    EXPECT_EQ(LetGoText::blocksHolding > 0, c.found) << LetGoText::blocksHolding << " blocks";
  }
  std::fill(std::begin(LetGoText::text), std::end(LetGoText::text), '\0');
}

// What a string's own room holds, the bytes past its text included: the
// room a text lives in while the string lives (a key kept, a password box's
// text), in a block of the heap or, for a short text, in the string itself.
// None of a text it let go stays there: not after a shorter text was
// assigned (a copy of a kept key over a longer one), nor after a text
// shortened in place (which leaves the rest past its end) was cleared,
// assigned or ended.
bool RoomHolds(const char* room, size_t size, const std::string& piece) {
  return std::search(room, room + size, piece.begin(), piece.end()) != room + size;
}

TEST(ZcStringStorage, AStringsRoomKeepsNothingOfATextItLetGo) {
  const std::string longSecret = "Tr0ub4dor&3-Horse-battery-staple!";  // in a block of the heap
  const std::string shortSecret = "hunter2-pw!";                        // in the string itself
  const struct {
    const char* what;
    std::function<void(ZcString&)> letGo;
  } cases[] = {
      {"assigned a shorter text",
       [](ZcString& text) {
         const ZcString shorter("pw");
         text = shorter;
       }},
      {"assigned a shorter text by move", [](ZcString& text) { text = ZcString("pw"); }},
      {"set to a shorter text", [](ZcString& text) { text.SetText("pw"); }},
      {"shortened, then cleared",
       [](ZcString& text) {
         text.Truncate(2);
         text.Clear();
       }},
      {"shortened, then assigned",
       [](ZcString& text) {
         text.Truncate(2);
         const ZcString other("pw");
         text = other;
       }},
      {"shortened, then set anew",
       [](ZcString& text) {
         text.Truncate(2);
         text.SetText("p");
       }},
  };
  for (const std::string& secret : {longSecret, shortSecret}) {
    const std::string piece = secret.substr(3);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (secret == longSecret ? ", on the heap" : ", in the string itself"));
      ZcString text(secret);
      c.letGo(text);
      EXPECT_FALSE(RoomHolds(text.Text(), text.Std().capacity() + 1, piece));
    }
  }
  // A short text shortened, then ended: the string's own room, which no
  // allocator clears, is cleared whole.
  alignas(ZcString) unsigned char storage[sizeof(ZcString)];
  ZcString* text = new (storage) ZcString(shortSecret);
  text->Truncate(2);
  text->~ZcString();
  EXPECT_FALSE(RoomHolds(reinterpret_cast<const char*>(storage), sizeof storage, shortSecret.substr(3)));
}

}  // namespace
