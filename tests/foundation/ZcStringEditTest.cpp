// Searches, predicates, counters and in-place edits of ZcString.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcString.h"

namespace {

ZcString Text(const std::string& text) { return ZcString(text); }

TEST(ZcStringSearch, Find) {
  struct Case {
    const char* text;
    const char* sub;
    bool caseSensitive;
    bool found;
    int32_t position;
  };
  // An empty pattern is found at 0 in a text that has characters, but an empty text finds nothing,
  // not even an empty pattern. In "aab" the match begun at 0 fails on its second character and the
  // search resumes at 1, not after the characters already compared.
  const Case cases[] = {
      {"Hello", "lo", true, true, 3},  {"Hello", "l", true, true, 2},    {"Hello", "LO", false, true, 3},
      {"Hello", "LO", true, false, -1}, {"Hello", "lox", true, false, -1}, {"Hello", "", true, true, 0},
      {"", "", true, false, -1},        {"aab", "ab", true, true, 1},      {"Hello", "Hello!", true, false, -1},
  };
  for (const Case& c : cases) {
    int32_t position = -1;
    EXPECT_EQ(Text(c.text).Find(Text(c.sub), c.caseSensitive, &position), c.found) << c.text << " / " << c.sub;
    EXPECT_EQ(position, c.position) << c.text << " / " << c.sub;
  }
  EXPECT_TRUE(Text("Hello").Find(Text("el"), true));  // the position may be absent
}

TEST(ZcStringSearch, FindLoose) {
  struct Case {
    const char* text;
    const char* sub;
    // These two flags choose which characters may be passed over during a match. With both set,
    // "ab c" matches "x a-b, c" from index 2, passing over '-' and ','. The position reported is
    // an index into the unchanged text.
    bool whitespace;
    bool punctuation;
    // The search starts here, but the result still counts from the front of the text: "ab ab" from
    // 1 gives 3.
    int32_t start;
    bool found;
    int32_t position;
  };
  const Case cases[] = {
      {"x a-b, c", "ab c", true, true, 0, true, 2},
      {"x a-b, c", "ab c", true, false, 0, false, -1},  // '-' and ',' now count
      {"x ab c", "ab c", false, false, 0, true, 2},
      {"x a-b", "-ab", true, true, 0, false, -1},  // begins with an ignored character
      {"x a-b", "ab", true, true, 9, false, -1},   // start beyond the length
      {"ab ab", "ab", true, true, 1, true, 3},
      {"ab", "ab ", true, true, 0, false, -1},     // a trailing ignored character needs one more
      {"ab c", "ab ", true, true, 0, true, 0},
      {"A.B", "ab", false, true, 0, true, 0},      // not case-sensitive
      {"a@b", "ab", true, true, 0, false, -1},     // '@' is no punctuation here
      {"abc", "", true, true, 0, false, -1},
  };
  for (const Case& c : cases) {
    int32_t position = -1;
    // Case sensitivity is not a column of the table: the "A.B" row alone is searched without
    // regard to case.
    const bool caseSensitive = std::string(c.text) != "A.B";
    EXPECT_EQ(Text(c.text).FindLoose(Text(c.sub), caseSensitive, c.whitespace, c.punctuation, &position, c.start),
              c.found)
        << c.text << " / " << c.sub;
    EXPECT_EQ(position, c.position) << c.text << " / " << c.sub;
  }
}

TEST(ZcStringSearch, CharsAndBytes) {
  const ZcString text("abcabc");
  EXPECT_EQ(text.FindChar('c', 0), 2);
  // The start index is itself searched and the result is absolute. From 3 the next 'c' is at 5,
  // and from 6, the length, nothing is left.
  EXPECT_EQ(text.FindChar('c', 3), 5);
  EXPECT_EQ(text.FindChar('c', 6), -1);
  EXPECT_EQ(text.FindChar('x', 0), -1);
  EXPECT_EQ(text.FindBytes("ca", 0, 2), 2);
  // The arguments are pattern, start and pattern length. The "bc" at 1 lies before the start, so
  // the one at 4 is found. The explicit length lets a pattern contain a zero byte, as in the "\0b"
  // search below.
  EXPECT_EQ(text.FindBytes("bc", 2, 2), 4);
  EXPECT_EQ(text.FindBytes("cx", 0, 2), -1);
  EXPECT_EQ(text.FindBytes("", 6, 0), 6);   // empty pattern at the length
  EXPECT_EQ(text.FindBytes("", 7, 0), -1);  // one past the length
  EXPECT_EQ(ZcString("a\0b", 3).FindBytes("\0b", 0, 2), 1);
  EXPECT_EQ(ZcString().LastChar(), '\0');
  EXPECT_EQ(text.LastChar(), 'c');
}

TEST(ZcStringSearch, PasswordPredicates) {
  struct Case {
    const char* text;
    bool letter, mixedCase, digit, punctuation, repeated, allDigits;
  };
  // The empty text counts as all digits but not as one repeated character, so a caller of
  // IsAllDigits that needs at least one digit must test for emptiness itself. The
  // repeated-character test compares plain bytes, which is why two bytes of 0xE9 pass it although
  // they are neither letters nor punctuation.
  const Case cases[] = {
      {"", false, false, false, false, false, true},
      {"aaa", true, false, false, false, true, false},
      {"aA1", true, true, true, false, false, false},
      {"123", false, false, true, false, false, true},
      {"ab|cd", true, false, false, false, false, false},  // the vertical bar is no punctuation
      {"a\\b", true, false, false, true, false, false},
      {"x\"", true, false, false, true, false, false},
      {"\xE9\xE9", false, false, false, false, true, false},  // bytes above 127 are in no class
  };
  for (const Case& c : cases) {
    const ZcString s(c.text);
    EXPECT_EQ(s.HasLetter(), c.letter) << c.text;
    EXPECT_EQ(s.HasMixedCase(), c.mixedCase) << c.text;
    EXPECT_EQ(s.HasDigit(), c.digit) << c.text;
    EXPECT_EQ(s.HasPunctuation(), c.punctuation) << c.text;
    EXPECT_EQ(s.IsOneRepeatedChar(), c.repeated) << c.text;
    EXPECT_EQ(s.IsAllDigits(), c.allDigits) << c.text;
  }
  // The vertical bar is absent here, in agreement with the "ab|cd" row. '@' is present, although
  // FindLoose does not pass over it, so the two do not share one set of punctuation.
  EXPECT_EQ(ZcString::Punctuation().Std(), "~!@#$%^&*()_+`-=\\{}[]:\";'<>,.?/");
}

TEST(ZcStringSearch, LineBreakCounts) {
  struct Case {
    const char* text;
    int32_t breaks;
    int32_t returns;
  };
  // CR and LF side by side count as one break in either order, while two of the same kind count as
  // two. "\n\r\n" is thus one pair and one single, 2 breaks. The second number counts CR
  // characters alone.
  const Case cases[] = {{"\r\n\r\n", 2, 2}, {"\n\r", 1, 1},   {"\n\n", 2, 0}, {"\r\r", 2, 2},
                        {"\n\r\n", 2, 1},   {"a\rb\nc", 2, 1}, {"", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.text).CountLineBreaks(), c.breaks) << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(Text(c.text).CountCarriageReturns(), c.returns);
  }
}

TEST(ZcStringEdit, Replace) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    bool caseSensitive;
    bool firstOnly;
    const char* expected;
    bool replaced;
  };
  // The search resumes after each replacement. In "aaaa" the pairs at 0 and 2 each become "a",
  // giving "aa"; searching the result again would shrink it to "a". An empty search text replaces
  // nothing and returns false. An empty replacement deletes the match.
  const Case cases[] = {
      {"a\nb\nc\n", "\n", "\r\n", true, false, "a\r\nb\r\nc\r\n", true},  // inserted text not searched again
      {"aaaa", "aa", "a", true, false, "aa", true},
      {"a\r\n\r\nb", "\r\n", " ", true, false, "a  b", true},
      {"one one one", "one", "two", true, true, "two one one", true},
      {"One one", "ONE", "1", false, false, "1 1", true},
      {"One one", "ONE", "1", true, false, "One one", false},
      {"abc", "x", "y", true, false, "abc", false},
      {"abc", "", "y", true, false, "abc", false},
      {"abc", "abc", "", true, false, "", true},
  };
  for (const Case& c : cases) {
    ZcString s(c.text);
    EXPECT_EQ(s.Replace(ZcString(c.find), ZcString(c.replacement), c.caseSensitive, c.firstOnly), c.replaced)
        << c.text;
    EXPECT_EQ(s.Std(), c.expected) << c.text;
  }
}

TEST(ZcStringEdit, InPlaceChanges) {
  struct Case {
    const char* name;
    // A std::string rather than a C string, because the trailing-whitespace row ends in a zero
    // byte that has to reach the edit.
    std::string text;
    // The lambdas capture nothing, so they convert to this plain function pointer. An edit that
    // needs a captured value would not compile here.
    void (*edit)(ZcString&);
    std::string expected;
  };
  // The index conventions differ: EraseAt counts from 1, so EraseAt(1) on "abc" leaves "bc", while
  // InsertChar counts from 0 and accepts the length itself as "append". Positions outside the
  // range change nothing, and counts beyond the length are harmless: Truncate(9) leaves "abc" and
  // EraseFront(5) empties it. Shorten(3) keeps three characters and adds two dots, so its result
  // can be longer than the number given. A text of exactly three stays as it is.
  const Case cases[] = {
      {"RemovePrefix", "PrefixRest", [](ZcString& s) { s.RemovePrefix(ZcString("prefix"), false); }, "Rest"},
      {"RemovePrefix case", "PrefixRest", [](ZcString& s) { s.RemovePrefix(ZcString("prefix"), true); },
       "PrefixRest"},
      {"RemovePrefix longer", "Pre", [](ZcString& s) { s.RemovePrefix(ZcString("Prefix"), true); }, "Pre"},
      {"Truncate", "abcdef", [](ZcString& s) { s.Truncate(2); }, "ab"},
      {"Truncate beyond", "abc", [](ZcString& s) { s.Truncate(9); }, "abc"},
      {"EraseFront", "abcdef", [](ZcString& s) { s.EraseFront(2); }, "cdef"},
      {"EraseFront all", "abc", [](ZcString& s) { s.EraseFront(5); }, ""},
      {"EraseAt first", "abc", [](ZcString& s) { s.EraseAt(1); }, "bc"},
      {"EraseAt last", "abc", [](ZcString& s) { s.EraseAt(3); }, "ab"},
      {"EraseAt 0", "abc", [](ZcString& s) { s.EraseAt(0); }, "abc"},
      {"EraseAt past", "abc", [](ZcString& s) { s.EraseAt(4); }, "abc"},
      {"InsertChar", "ac", [](ZcString& s) { s.InsertChar('b', 1); }, "abc"},
      {"InsertChar end", "ab", [](ZcString& s) { s.InsertChar('c', 2); }, "abc"},
      {"InsertChar past", "ab", [](ZcString& s) { s.InsertChar('c', 3); }, "ab"},
      {"PrependChar", "bc", [](ZcString& s) { s.PrependChar('a'); }, "abc"},
      {"TrimLeadingSpaces keeps TAB", "  \tx", [](ZcString& s) { s.TrimLeadingSpaces(); }, "\tx"},
      {"TrimTrailingWhitespace", std::string("ab \t\0", 5), [](ZcString& s) { s.TrimTrailingWhitespace(); }, "ab"},
      {"Shorten", "abcdef", [](ZcString& s) { s.Shorten(3, false); }, "abc.."},
      {"Shorten keeping the end", "abcdef", [](ZcString& s) { s.Shorten(3, true); }, "..def"},
      {"Shorten short", "abc", [](ZcString& s) { s.Shorten(3, false); }, "abc"},
      {"MakeLower", "AbC\xC9", [](ZcString& s) { s.MakeLower(); }, "abc\xC9"},
  };
  for (const Case& c : cases) {
    ZcString s(c.text);
    c.edit(s);
    // Comparing as std::string includes the length, so a zero byte left at the end would fail the
    // check.
    EXPECT_EQ(s.Std(), c.expected) << c.name;
  }
  // Case conversion leaves the byte 0xE9 alone, just as MakeLower above leaves 0xC9.
  EXPECT_EQ(UpperCased(ZcString("abC1\xE9")).Std(), "ABC1\xE9");
}

TEST(ZcStringEdit, TrimResults) {
  ZcString spaces("   ");
  // The result says whether anything was removed. A text of spaces alone is emptied and gives
  // true; the same call on the now empty text gives false.
  EXPECT_TRUE(spaces.TrimTrailingWhitespace());
  EXPECT_TRUE(spaces.IsEmpty());
  EXPECT_FALSE(spaces.TrimTrailingWhitespace());
  EXPECT_FALSE(spaces.TrimLeadingSpaces());
  ZcString lead("  a");
  EXPECT_TRUE(lead.TrimLeadingSpaces());
  EXPECT_EQ(lead.Std(), "a");
}

TEST(ZcStringEdit, CutAtChar) {
  struct Case {
    const char* text;
    char c;
    bool caseSensitive;
    bool last;
    const char* expected;
    bool found;
  };
  // The character found is removed with everything after it. In "aXbxc" a search ignoring case
  // sees both X at 1 and x at 3, so `last` decides between "aXb" and "a". A case-sensitive search
  // for the first 'x' passes over the capital and cuts at 3.
  const Case cases[] = {
      {"name.tar.gz", '.', true, true, "name.tar", true},
      {"name.tar.gz", '.', true, false, "name", true},
      {"name.tar.gz", '/', true, false, "name.tar.gz", false},
      {"aXbxc", 'x', false, true, "aXb", true},
      {"aXbxc", 'x', false, false, "a", true},
      {"aXbxc", 'x', true, false, "aXb", true},
  };
  for (const Case& c : cases) {
    ZcString s(c.text);
    // Without a match the result is false and the text must stay whole, as the '/' row shows.
    EXPECT_EQ(s.CutAtChar(c.c, c.caseSensitive, c.last), c.found) << c.text;
    EXPECT_EQ(s.Std(), c.expected) << c.text;
  }
}

}  // namespace
