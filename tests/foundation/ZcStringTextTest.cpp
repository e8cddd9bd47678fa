// Line, wrap, tab, excerpt and word utilities, character classes, string
// lists and the clipboard.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcString.h"
#include "foundation/ZcStringPairList.h"
#include "foundation/ZcTextConstants.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/user/Clipboard.h"
#include "platform/win32/WinClipboard.h"
#include "tests/support/TextClearLog.h"

namespace {

// Every line ReadLine gives, until it answers false.
std::vector<std::string> ReadAll(const std::string& text, bool commaSeparates, bool skipEmpty) {
  const ZcString source(text);
  std::vector<std::string> lines;
  uint32_t position = 0;
  ZcString line;
  while (source.ReadLine(line, position, commaSeparates, skipEmpty)) lines.push_back(line.StdCopy());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(ZcStringText, ReadLine) {
  struct Case {
    std::string text;
    bool comma;
    bool skipEmpty;
    Lines lines;
  };
  const Case cases[] = {
      {"a\r\nb", false, false, {"a", "b"}},
      {"a\n\nb", false, false, {"a", "", "b"}},
      {"a\n\nb", false, true, {"a", "b"}},
      {"x,y", true, false, {"x", "y"}},
      {"x,y", false, false, {"x,y"}},
      {"a\n", false, false, {"a"}},  // no extra empty line after the last LF
      {"\r", false, false, {}},
      {"", false, false, {}},
      {"a\n\n", false, false, {"a"}},  // an empty text after the last delimiter is not a line
      {std::string("a\0b\n", 4), false, false, {"ab"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.text, c.comma, c.skipEmpty), c.lines) << c.text;

  const ZcString source("a\r\nb");
  uint32_t position = 0;
  ZcString line;
  ASSERT_TRUE(source.ReadLine(line, position, false, false));
  EXPECT_EQ(position, 3u);
}

// A line read out of a text, and a text whose tabs are expanded, may be an
// editor's decrypted note on its way to print: every block the new text is
// built in as it grows, the one it ends with and the one the string held
// before are cleared before they are freed. A text short enough is built
// inside the string object itself, whose bytes are cleared too.
TEST(ZcStringText, ReadLineAndExpandTabsClearTheBlocksTheyLetGo) {
  const std::string line(300, 'q');
  const std::string shortLine = "a short line";
  const int64_t inlineBytes = static_cast<int64_t>(std::string().capacity());
  std::string tabbed;
  for (int i = 0; i < 60; ++i) tabbed += "ab\t";
  struct Case {
    const char* what;
    std::string before;  // what the string held before
    std::function<void(ZcString&)> run;
    std::string after;
  };
  const Case cases[] = {
      {"a line into another string", std::string(200, 'p'),
       [&](ZcString& s) {
         uint32_t position = 0;
         const ZcString source(line + "\nrest");
         EXPECT_TRUE(source.ReadLine(s, position, false, false));
       },
       line},
      {"a line into its own text", line + "\nrest",
       [](ZcString& s) {
         uint32_t position = 0;
         EXPECT_TRUE(s.ReadLine(s, position, false, false));
       },
       line},
      {"a short line into another string", std::string(200, 'p'),
       [&](ZcString& s) {
         uint32_t position = 0;
         const ZcString source(shortLine + "\nrest");
         EXPECT_TRUE(source.ReadLine(s, position, false, false));
       },
       shortLine},
      {"a short line into its own text", shortLine + "\n" + std::string(200, 'r'),
       [](ZcString& s) {
         uint32_t position = 0;
         EXPECT_TRUE(s.ReadLine(s, position, false, false));
       },
       shortLine},
      {"tabs expanded", tabbed,
       [](ZcString& s) { EXPECT_TRUE(s.ExpandTabs(4)); },
       [&] {
         std::string expanded;
         for (int i = 0; i < 60; ++i) expanded += "ab  ";
         return expanded;
       }()},
  };
  for (const Case& c : cases) {
    const TextClearLog log;
    ZcString s(c.before);
    const char* held = s.Std().data();
    c.run(s);
    EXPECT_EQ(s.Std(), c.after) << c.what;
    EXPECT_TRUE(log.ClearedAt(held)) << c.what << ": the block the string held before";
    if (static_cast<int64_t>(c.after.size()) <= inlineBytes) {
      EXPECT_EQ(log.ClearedOfSize(inlineBytes), 1) << c.what << ": the string object it was built in";
      continue;
    }
    int32_t built = 0;
    int64_t largest = 0;
    for (const TextClearLog::Block& block : log.Cleared()) {
      EXPECT_TRUE(block.zero) << c.what;
      if (block.data == reinterpret_cast<const uint8_t*>(held)) continue;
      ++built;
      largest = std::max(largest, block.size);
    }
    // The text grew from nothing: it outgrew a block or more, then ended
    // with one that held all of it.
    EXPECT_GE(built, 2) << c.what;
    EXPECT_GT(largest, static_cast<int64_t>(c.after.size())) << c.what;
  }
}

TEST(ZcStringText, WordWrap) {
  struct Case {
    std::string text;
    int32_t width;
    std::string expected;
    bool changed;
  };
  const Case cases[] = {
      {"aaaa bbbb cccc dddd eeee", 10, "aaaa bbbb\r\ncccc dddd\r\neeee", true},
      {"abcdefghijklmnop qr", 10, "abcdefghijklmnop\r\nqr", true},  // a long word stays whole
      {"short\nlines", 10, "short\nlines", false},
      {"aa bbbbbbbbb", 6, "aa\r\nbbbbbbbbb", true},  // broken at the last blank before
      {"a\tb\tc", 6, "a\r\nb\r\nc", true},           // a TAB reaches column 8
      {"", 10, "", false},
      // A TAB moves on to the next multiple of eight columns, as the editor
      // draws it: after "ab" it reaches column 8, so "cd" ends at 10; after
      // "abcdefg" it moves on by one column only.
      {"ab\tcd", 11, "ab\tcd", false},
      {"ab\tcd", 10, "ab\r\ncd", true},
      {"abcdefg\tx", 10, "abcdefg\tx", false},
      {"ab\tcd efgh", 14, "ab\tcd\r\nefgh", true},
  };
  for (const Case& c : cases) {
    ZcString s(c.text);
    EXPECT_EQ(s.WordWrap(c.width), c.changed) << c.text;
    EXPECT_EQ(s.Std(), c.expected) << c.text;
  }
}

TEST(ZcStringText, ExpandTabs) {
  struct Case {
    std::string text;
    int32_t width;
    std::string expected;
    bool changed;
  };
  const Case cases[] = {
      {"ab\tc", 4, "ab  c", true},
      {"abcd\te", 4, "abcd    e", true},
      {"a\nb\tc", 4, "a\nb c", true},  // stops count from the start of the text
      {"\t\t", 2, "    ", true},
      {"none", 4, "none", false},
      {"a\tb", 0, "a\tb", false},
  };
  for (const Case& c : cases) {
    ZcString s(c.text);
    EXPECT_EQ(s.ExpandTabs(c.width), c.changed) << c.text;
    EXPECT_EQ(s.Std(), c.expected) << c.text;
  }
}

TEST(ZcStringText, Excerpt) {
  struct Case {
    std::string text;
    int32_t position, before, after;
    std::string expected;
  };
  const Case cases[] = {
      {"the  quick brown", 5, 3, 5, "he quick"},
      {"ab \t\n cd", 3, 5, 5, "ab  cd"},  // one space from each side of the position
      {"abc", 99, 2, 5, "abc"},           // position clamped to the last character
      {"abc", -4, 2, 2, "ab"},
      {"", 0, 5, 5, ""},
  };
  for (const Case& c : cases) {
    ZcString out("old");
    ZcString(c.text).Excerpt(out, c.position, c.before, c.after);
    EXPECT_EQ(out.Std(), c.expected) << c.text;
  }
}

TEST(ZcStringText, AlnumRunsAndPaddedNumbers) {
  ZcString out;
  EXPECT_TRUE(ZcString("--ab12-cd").NextAlnumRun(out, 0));
  EXPECT_EQ(out.Std(), "ab12");
  EXPECT_TRUE(ZcString("--ab12-cd").NextAlnumRun(out, 6));
  EXPECT_EQ(out.Std(), "cd");
  EXPECT_FALSE(ZcString("---").NextAlnumRun(out, 0));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(ZcString("ab").NextAlnumRun(out, 5));

  ZcString("img7b12").PadNumbers(out, 3);
  EXPECT_EQ(out.Std(), "img007b012");
  ZcString("x12345").PadNumbers(out, 3);
  EXPECT_EQ(out.Std(), "x12345");
}

TEST(ZcCharClass, Classes) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    const bool upper = i >= 'A' && i <= 'Z';
    const bool lower = i >= 'a' && i <= 'z';
    const bool digit = i >= '0' && i <= '9';
    EXPECT_EQ(IsLetter(c), upper || lower) << i;
    EXPECT_EQ(IsDigit(c), digit) << i;
    EXPECT_EQ(IsAlphanumeric(c), upper || lower || digit) << i;
    EXPECT_EQ(IsHexDigit(c), digit || (i >= 'a' && i <= 'f') || (i >= 'A' && i <= 'F')) << i;
    EXPECT_EQ(IsTextChar(c), (i >= 32 && i <= 126) || i == 9 || i == 10 || i == 13) << i;
    EXPECT_EQ(IsWhitespace(c), i == 9 || i == 10 || i == 13 || i == 32) << i;
    EXPECT_EQ(IsPunctuationChar(c), std::string("!'(),-./:;=?`{}~").find(c) != std::string::npos && i != 0) << i;
    EXPECT_EQ(ToLowerChar(c), upper ? static_cast<char>(i + 32) : c) << i;
    EXPECT_EQ(ToUpperChar(c), lower ? static_cast<char>(i - 32) : c) << i;
  }
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), 0);
}

TEST(ZcStringList, SplitWords) {
  struct Case {
    std::string text;
    Lines words;
  };
  const Case cases[] = {
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"ab\"c d\"e", {"abc d", "e"}},
      {"file10.txt", {"file10.txt"}},
      {"", {}},
      {"   ", {}},
      {"a   b", {"a", "b"}},
      {"a\tb", {"a\tb"}},
      {"\"\"", {}},
      {"\"open ended", {"open ended"}},
  };
  for (const Case& c : cases) {
    ZcStringList list;
    list.Append(ZcString("kept"));
    EXPECT_EQ(ZcStringList::SplitWords(list, ZcString(c.text)), static_cast<int32_t>(c.words.size())) << c.text;
    Lines words;
    for (size_t i = 1; i < list.size(); ++i) words.push_back(list[i].StdCopy());
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(ZcStringList, PrefixMatchFlagAndCopies) {
  ZcStringList list{ZcString("alpha"), ZcString("edit"), ZcString("e")};
  EXPECT_EQ(list.FindPrefixMatch(ZcString("ED")), 1);
  EXPECT_EQ(list.FindPrefixMatch(ZcString("alphabet")), 0);
  EXPECT_EQ(list.FindPrefixMatch(ZcString("x")), -1);
  EXPECT_EQ(list.FindPrefixMatch(ZcString()), -1);

  EXPECT_EQ(list.Flag(), 0);
  list.SetFlag(1);
  const ZcStringList copy = list;
  EXPECT_EQ(copy.Flag(), 1);
  EXPECT_EQ(copy.Count(), 3);
  ZcStringList other{ZcString("alpha"), ZcString("edit"), ZcString("e")};
  EXPECT_TRUE(other == list);  // strings only; the flag is not compared
}

TEST(ZcStringPairList, GrowsByDoublingAndSortsStably) {
  ZcStringPairList pairs;
  EXPECT_EQ(pairs.Capacity(), 0);
  std::vector<int32_t> capacities;
  const char* firsts[] = {"b", "A", "a", "_x", "c"};
  int n = 0;
  for (const char* first : firsts) {
    pairs.Append(ZcStringPair{ZcString(first), ZcString(std::to_string(n++))});
    capacities.push_back(pairs.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 8}));

  EXPECT_TRUE(pairs.Sort(false));
  Lines order;
  for (const ZcStringPair& pair : pairs) order.push_back(pair.first.StdCopy() + "=" + pair.second.StdCopy());
  EXPECT_EQ(order, (Lines{"_x=3", "A=1", "a=2", "b=0", "c=4"}));
  EXPECT_FALSE(pairs.Sort(false));

  pairs.Clear();
  EXPECT_EQ(pairs.Count(), 0);
  EXPECT_EQ(pairs.Capacity(), 8);
  pairs.Reserve(3);
  EXPECT_EQ(pairs.Capacity(), 8);
  pairs.Reserve(20);
  EXPECT_EQ(pairs.Capacity(), 20);
}

TEST(ZcStringPairList, CaseSensitiveOrderPutsCapitalsFirst) {
  ZcStringPairList pairs;
  for (const char* first : {"b", "a", "B", "_"}) pairs.Append(ZcStringPair{ZcString(first), ZcString()});
  EXPECT_TRUE(pairs.Sort(true));
  Lines order;
  for (const ZcStringPair& pair : pairs) order.push_back(pair.first.StdCopy());
  EXPECT_EQ(order, (Lines{"B", "_", "a", "b"}));
}

TEST(ZcStringClipboard, CopiesPlainText) {
  ZuResetClipboard();
  ZhHeadlessBackend& display = ZhHeadlessBackend::Instance();  // records what the display is told
  display.Reset();

  EXPECT_TRUE(ZcString("salt text").CopyToClipboard());
  std::string text;
  ASSERT_TRUE(ZuClipboardText(text));
  EXPECT_EQ(text, "salt text");
  EXPECT_FALSE(ZcString().CopyToClipboard());  // an empty text leaves the clipboard as it was
  ASSERT_TRUE(ZuClipboardText(text));
  EXPECT_EQ(text, "salt text");

  EXPECT_TRUE(ZcString("second").CopyToClipboard());  // the first block is freed, not leaked
  ASSERT_TRUE(ZuClipboardText(text));
  EXPECT_EQ(text, "second");
  EXPECT_EQ(display.ClipboardChanges(), (Lines{"salt text", "second"}));

  // While another user holds the clipboard open, nothing is copied.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(ZcString("third").CopyToClipboard());
  CloseClipboard();
  ASSERT_TRUE(ZuClipboardText(text));
  EXPECT_EQ(text, "second");

  ZuResetClipboard();
  EXPECT_FALSE(ZuClipboardText(text));
}

TEST(ZcTextConstants, Values) {
  EXPECT_EQ(LineBreak().Std(), "\r\n");
  EXPECT_EQ(&LineBreak(), &ZcString::LineEnd());
  EXPECT_EQ(EmptyText().Length(), 0);
  EXPECT_EQ(&EmptyText(), &ZcString::Empty());
  EXPECT_EQ(LineFeed().Std(), "\n");
  EXPECT_EQ(PunctuationSet().Length(), 31);
  EXPECT_EQ(&PunctuationSet(), &ZcString::Punctuation());
  const std::string punctuation = PunctuationSet().StdCopy();
  EXPECT_EQ(std::count(punctuation.begin(), punctuation.end(), '"'), 1);
  EXPECT_EQ(std::count(punctuation.begin(), punctuation.end(), '\\'), 1);
  EXPECT_EQ(punctuation.find_first_of(" |abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
  const char* words[] = {"and", "the", "of", "said", "is", "his", "her", "wife", "husband", "or", "as", "with", "for"};
  ASSERT_EQ(CommonWords().size(), 13u);
  for (int i = 0; i < kCommonWordCount; ++i) EXPECT_EQ(CommonWords()[static_cast<size_t>(i)].Std(), words[i]);
  EXPECT_TRUE(EmptyStringList().empty());
}

}  // namespace
