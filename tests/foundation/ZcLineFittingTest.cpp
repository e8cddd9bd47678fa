// Lines fitted to a width by measure: a path's folder gives up its middle
// first, then the file's name, and what comes before the path stays whole.
// The widths here are ten pixels a character (an ideographic one twenty,
// as a font draws it about twice as wide); the message lines' own fonts
// are tried in the program's layout test.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcLineFitting.h"

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

bool IsWide(uint32_t codePoint) { return codePoint >= 0x3000 && codePoint < 0xA000; }

int32_t TenPerCharacter(const ZcString& text) {
  const std::string& bytes = text.Std();
  int32_t width = 0;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length && i + k < bytes.size(); ++k)
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    width += IsWide(codePoint) ? 20 : 10;
    i += length;
  }
  return width;
}

TEST(ZcLineFitting, AReasonAndTheFilesNameStayWhole) {
  const std::string e = kEllipsis;
  struct Case {
    const char* what;
    std::string line;
    int32_t width;
    std::string shown;
  };
  const Case cases[] = {
      {"a line that fits stands", "Permission denied: /tmp/a.zcx", 290, "Permission denied: /tmp/a.zcx"},
      {"the folder loses its middle", "Permission denied: /home/someone/Documents/note.txt.zcx", 400,
       "Permission denied: /hom" + e + "nts/note.txt.zcx"},
      {"a long reason stays whole", "Too many levels of symbolic links: /home/someone/Documents/note.txt.zcx", 550,
       "Too many levels of symbolic links: /ho" + e + "nts/note.txt.zcx"},
      {"blanks inside the path", "No such file or directory: /home/u/Board meetings/Archive of 2020/minutes.zcx", 500,
       "No such file or directory: /home" + e + " 2020/minutes.zcx"},
      {"a name wider than the rest loses its middle", "Permission denied: /home/someone/Documents/note.txt.zcx", 300,
       "Permission denied: " + e + "/note" + e + ".zcx"},
      {"a path that starts the line", "/home/someone/Documents/note.txt.zcx", 200, "/ho" + e + "nts/note.txt.zcx"},
      {"a name without a folder", "Permission denied: /a-rather-long-name.txt.zcx", 300,
       "Permission denied: /a-ra" + e + "t.zcx"},
      {"a slash inside a word starts no path", "Input/output error: /home/u/a.zcx", 300,
       "Input/output error: /h" + e + "u/a.zcx"},
      {"ideographs are cut between characters",
       "Permission denied: /\xE6\x96\x87\xE6\x9B\xB8/\xE8\xAD\xB0\xE4\xBA\x8B\xE9\x8C\xB2\xE3\x81\xAE\xE3\x83\xA1\xE3"
       "\x83\xA2.txt",
       300,
       "Permission denied: " + e + "/\xE8\xAD\xB0\xE4\xBA\x8B" + e + "txt"},
      {"a line without a path loses its middle", "Too many levels of symbolic links", 200,
       "Too many l" + e + "lic links"},
      {"a start wider than the line loses the line's middle", "A reason far too long for the line: /a/b.zcx", 200,
       "A reason f" + e + " /a/b.zcx"},
      {"nothing fits", "Permission denied: /tmp/a.zcx", 0, e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZcString shown = FitLineToWidth(ZcString(c.line), c.width, &TenPerCharacter);
    EXPECT_EQ(shown.Std(), c.shown);
    if (c.width > 0) {
      EXPECT_LE(TenPerCharacter(shown), c.width);
    }
  }
}

// Each line of a text by itself: a title that fits stands above a detail
// that is shortened.
TEST(ZcLineFitting, EachLineIsFittedByItself) {
  const ZcString text("Could not save file\r\nPermission denied: /home/someone/Documents/note.txt.zcx\r\n");
  EXPECT_EQ(FitLinesToWidth(text, 400, &TenPerCharacter).Std(),
            "Could not save file\r\nPermission denied: /hom" + kEllipsis + "nts/note.txt.zcx\r\n");
  EXPECT_EQ(FitLinesToWidth(ZcString(), 400, &TenPerCharacter).Std(), "");
}

}  // namespace
