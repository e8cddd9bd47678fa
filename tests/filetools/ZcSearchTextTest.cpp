#include "filetools/ZcSearchText.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

struct FileKindCase {
  const char* path;
  bool plain;
  bool withDocuments;
};

// Extensions agree by a shared prefix of at most four characters after the
// last '.' of the whole path.
const FileKindCase kFileKindCases[] = {
    {"notes.TXT", true, true},
    {"page.HTM", true, true},
    {"main.hpp", true, true},            // "h"
    {"x.t", true, true},                 // "txt", one letter
    {"x.cs", true, true},                // "csv"
    {"x.textfile", true, true},          // cut to "text"
    {"/home/u/My.Text/notes", true, true},  // the folder's dot: no dot in the name
    {"report.rtf", false, true},
    {"report.docx", false, true},        // "doc" over three letters
    {"x.d", false, true},
    {"x.log", false, false},
    {"x.xml", false, false},
    {"x.ini", false, false},
    {"x.md", false, false},
    {"x.json", false, false},
    {"x.js", false, false},
    {"photo.jpg", false, false},
    {"photo.jpeg", false, false},
    {"Makefile", false, false},
    {"file.", false, false},
    {"", false, false},
    {"archive.tar.gz", false, false},
};

TEST(IsSearchableTextFileTest, JudgesTheExtensionOfTheWholePath) {
  for (const FileKindCase& c : kFileKindCases) {
    const ZcString path(c.path);
    EXPECT_EQ(IsSearchableTextFile(path, false), c.plain) << c.path;
    EXPECT_EQ(IsSearchableTextFile(path, true), c.withDocuments) << c.path;
  }
}

struct ConversionCase {
  std::string bytes;
  std::string expected;
};

const ConversionCase kNormalizeCases[] = {
    {"a  b", "a b"},
    {"  a", " a"},
    {"a?b", "a b"},
    {"x ? y", "x y"},
    {"??", " "},
    {"a\0\0b"s, "a b"},  // NUL bytes do not end the run
    {"one\r\ntwo", "one two"},
    {"one\n\ntwo", "one two"},
    {"a\t\tb", "a\t\tb"},
    {"caf\xE9", "caf\xE9"},
    {"end \r\n", "end "},  // nothing trimmed
    {"", ""},
};

TEST(NormalizeSearchTextTest, FoldsBlanksQuestionMarksNulsAndLineEnds) {
  for (const ConversionCase& c : kNormalizeCases) {
    ZcString target("old text");
    NormalizeSearchText(target, c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(target.Std(), c.expected) << c.bytes;
  }
}

TEST(NormalizeSearchTextTest, NoLengthGivesAnEmptyText) {
  for (const int64_t length : {int64_t{0}, int64_t{-1}}) {
    ZcString target("old text");
    NormalizeSearchText(target, "abc", length);
    EXPECT_TRUE(target.IsEmpty()) << length;
  }
}

const ConversionCase kReadableCases[] = {
    {"abcdefghij#", ""},  // ten letters are no start
    {"abcdefghijk", "abcdefghijk"},
    {"##Hello world, again##", "Hello world, again"},
    {"Hello world, again$$$$x$tail", "Hello world, againx"},  // the fifth odd byte ends it
    {"Hello    world again", "Hello world again"},
    {"Hello world\r\nagain", "Hello world again"},
    {"Hello world \x01 again", "Hello world  again"},  // an odd byte clears the space mark
    {"           x", " x"},                           // eleven spaces are a start
    {"abcde\r\nfghij", ""},                            // CR and LF break the run
    {"a+b=c ok then fine", "c ok then fine"},
    {"\x01\x02Hello world!'()-./:;=?`{}~", "Hello world!'()-./:;=?`{}~"},
    {"Hello world\xE9\xE9\xE9\xE9 caf\xE9", "Hello world caf"},
    {"Hello\tworld\tagain", "Hello world again"},
    {"", ""},
};

TEST(ExtractReadableTextTest, CopiesFromTheFirstRunOfElevenUntilTheFifthOddByte) {
  for (const ConversionCase& c : kReadableCases) {
    ZcString target("old text");
    ExtractReadableText(target, c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(target.Std(), c.expected) << c.bytes;
  }
}

TEST(ExtractReadableTextTest, CountsOddBytesOverTheWholeCopy) {
  // Four odd bytes far apart are allowed; the fifth ends the text wherever it stands.
  const std::string bytes = "Hello world#one#two#three#four#five";
  ZcString target;
  ExtractReadableText(target, bytes.data(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(target.Std(), "Hello worldonetwothreefour");
}

}  // namespace
