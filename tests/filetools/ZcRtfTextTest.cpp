#include "filetools/ZcRtfText.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

struct RtfCase {
  const char* what;
  std::string rtf;
  std::string withLineBreaks;
  std::string withoutLineBreaks;
};

const RtfCase kRtfCases[] = {
    {"empty", "", "", ""},
    {"text only", "a;b?c\0d  e\r\nf\tg\xE9"s, "ab c d e f\tg\xE9", "ab c d e f\tg\xE9"},
    {"leading blank", " x", " x", " x"},
    {"leading pard", "\\pard x", "\r\nx", " x"},
    {"par ended by CR LF", "one\\par\r\ntwo", "one\r\ntwo", "one two"},
    {"par ended by a blank", "one\\par two", "one\r\ntwo", "one two"},
    {"par par", "a\\par\\par b", "a\r\n\r\nb", "a b"},
    {"blank before par", "a \\par b", "a \r\nb", "a b"},
    {"line", "a\\line b", "a\r\nb", "a b"},
    {"par closed by the last brace", "{a\\par}", "a\r\n", "a "},
    {"par at the very end", "a\\par", "a", "a"},
    {"font table and style sheet", "{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}{\\stylesheet{\\s0 Normal;}}Text", "Text",
     "Text"},
    {"info group", "{\\info{\\title T}{\\author A}}x", "x", "x"},
    {"star group", "{\\*\\generator W;}y", "y", "y"},
    {"skip inside a skip keeps the outer depth", "{\\info{\\pict p}q}r", "r", "r"},
    {"skipped group inside a kept one", "{a{\\pict p}b}", "ab", "ab"},
    {"skip word at depth 0", "a\\info b", "a", "a"},
    {"skip at depth 0 ended by an unmatched brace", "a\\info b}c", "ac", "ac"},
    {"more closing than opening braces", "}}a{\\info x}b", "ab", "ab"},
    {"skip words with other digits are not skipped", "{\\fcharset1 a}{\\fprq2 b}", "a", "a"},
    {"colour table", "{\\colortbl;\\red0\\green0\\blue0;}x", "x", "x"},
    {"escaped braces", "a\\{ b\\} c", "a{b}c", "a{b}c"},
    {"escaped braces in a skipped group", "{\\info \\{x\\}}y", "y", "y"},
    {"escaped backslash then letters", "a\\\\bc d", "a\\d", "a\\d"},
    {"escaped backslash then a blank", "a\\\\ d", "a\\d", "a\\d"},
    {"escaped semicolon then letters to the end", "a\\;bc", "a;", "a;"},
    {"two backslashes and par", "a\\\\par b", "a\\\r\nb", "a\\ b"},
    {"three backslashes and par", "a\\\\\\par b", "a\\\\\r\nb", "a\\\\ b"},
    {"brace after two backslashes", "{a\\\\}b", "a\\}", "a\\}"},  // no group closed: b joins a word
    {"control word swallows glued letters", "\\b1bold text", "text", "text"},
    {"hexadecimal escape", "caf\\'e9s ok", "cafok", "cafok"},
    {"Unicode word then question mark", "a\\u233?b", "ab", "ab"},
    {"Unicode word then blank", "a\\u233 b", "ab", "ab"},
    {"backslash then CR LF", "a\\\r\nb", "a b", "a b"},
    {"backslash at the end", "a\\", "a", "a"},
    {"paragraph word in capitals", "a\\PAR b", "ab", "ab"},
    {"paragraph word with a parameter", "a\\par1 b", "ab", "ab"},
    {"tab after a letter", "a\\tab b", "a b", "a b"},
    {"tab after a blank", "a \\tab b", "a b", "a b"},
    {"NUL inside the bytes", "a\0\0b\\par\0c"s, "a b\r\nc", "a b c"},
    {"document",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0 Hello\\par World;\\tab "
     "caf\\'e9 ok\\par}",
     "Hello\r\nWorld cafok\r\n", "Hello World cafok "},
};

TEST(ExtractRtfTextTest, KeepsTheVisibleTextOfTheDocument) {
  for (const RtfCase& c : kRtfCases) {
    for (const bool keepLineBreaks : {true, false}) {
      ZcString target("old text");
      ExtractRtfText(target, c.rtf.data(), static_cast<int64_t>(c.rtf.size()), keepLineBreaks);
      EXPECT_EQ(target.Std(), keepLineBreaks ? c.withLineBreaks : c.withoutLineBreaks)
          << c.what << (keepLineBreaks ? " (line breaks kept)" : " (one line)");
    }
  }
}

TEST(ExtractRtfTextTest, ReadsOnlyTheGivenLength) {
  const std::string rtf = "ab\\par cd";
  ZcString target("old text");
  ExtractRtfText(target, rtf.data(), 2, true);
  EXPECT_EQ(target.Std(), "ab");
  ExtractRtfText(target, rtf.data(), 0, true);
  EXPECT_TRUE(target.IsEmpty());
  ExtractRtfText(target, rtf.data(), -5, true);
  EXPECT_TRUE(target.IsEmpty());
}

}  // namespace
