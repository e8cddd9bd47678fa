// Lines fitted to a width by measure: a path's folder gives up its middle
// first, then words of what comes before the path, then whole words of the
// sentence after it, and the file's name only when it is wider than the
// line on its own. The widths here are ten pixels
// a character (an ideographic one twenty, as a font draws it about twice as
// wide, and 'W' and 'M' sixteen); the message lines' own fonts are tried in
// the program's layout test.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/ZcLineFitting.h"

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

int32_t CharacterWidth(uint32_t codePoint) {
  if (codePoint >= 0x3000 && codePoint < 0xA000) return 20;
  return codePoint == 'W' || codePoint == 'M' ? 16 : 10;
}

int32_t TenPerCharacter(const ZcString& text) {
  const ZcClearedText& bytes = text.Std();
  int32_t width = 0;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length && i + k < bytes.size(); ++k)
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    width += CharacterWidth(codePoint);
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
      {"a name that fits alone stays whole", "Permission denied: /home/someone/Documents/note.txt.zcx", 300,
       "Permission " + e + " " + e + "/note.txt.zcx"},
      {"the reason keeps words from both ends", "A folder of the path does not exist: /tmp/gone/folder/trunc.png.zcx",
       300, "A " + e + " exist: " + e + "/trunc.png.zcx"},
      {"the reason goes when not one word fits", "Permission denied: /home/someone/Documents/note.txt.zcx", 150,
       e + "/note.txt.zcx"},
      {"a name wider than the line alone loses its middle", "Permission denied: /home/someone/Documents/note.txt.zcx",
       120, e + "/note" + e + "t.zcx"},
      {"a path that starts the line", "/home/someone/Documents/note.txt.zcx", 200, "/ho" + e + "nts/note.txt.zcx"},
      {"a name without a folder stays whole", "Permission denied: /a-rather-long-name.txt.zcx", 300,
       "/a-rather-long-name.txt.zcx"},
      {"a name without a folder wider than the line", "Permission denied: /a-rather-long-name.txt.zcx", 200,
       "/a-rather-" + e + "e.txt.zcx"},
      {"wide letters", "A folder of the path does not exist: /home/u/WWWWWWWW.zcx", 300,
       "A " + e + " exist: " + e + "/WWWWWWWW.zcx"},
      {"a slash inside a word starts no path", "Input/output error: /home/u/a.zcx", 300,
       "Input/output error: /h" + e + "u/a.zcx"},
      {"ideographs stay whole in a name that fits",
       "Permission denied: /\xE6\x96\x87\xE6\x9B\xB8/\xE8\xAD\xB0\xE4\xBA\x8B\xE9\x8C\xB2\xE3\x81\xAE\xE3\x83\xA1\xE3"
       "\x83\xA2.txt",
       300,
       e + "/\xE8\xAD\xB0\xE4\xBA\x8B\xE9\x8C\xB2\xE3\x81\xAE\xE3\x83\xA1\xE3\x83\xA2.txt"},
      {"ideographs are cut between characters", "Permission denied: /\xE8\xAD\xB0\xE4\xBA\x8B\xE9\x8C\xB2.txt",
       60, "/\xE8\xAD\xB0" + e + "xt"},
      {"a line without a path loses words from its middle", "Too many levels of symbolic links", 200,
       "Too many " + e + " links"},
      {"a line of one word loses characters", "Supercalifragilistic", 100, "Super" + e + "stic"},
      {"a number is not cut", "The data asks for 29069816 bytes but holds only 97.", 150, "The data " + e + " 97."},
      {"a number in a word is not cut", "Allocation29069816", 150, "Allo" + e + "on29069816"},
      {"nothing fits", "Permission denied: /tmp/a.zcx", 0, e},
      {"a sentence after the path stays whole", "/home/someone/.config/Pellory: other users may write in it.", 400,
       "/" + e + "/Pellory: other users may write in it."},
      {"the sentence gives up words once the folder has gone",
       "/home/someone/.config/Pellory: the group 0 may write in it. Nothing is kept there: no salt is made.", 400,
       e + "/Pellory: the group 0 " + e + " salt is made."},
      {"a full stop ends the path", "It was kept as /home/someone/.config/prefs.unreadable. Not flushed.", 400,
       "It " + e + " as " + e + "/prefs.unreadable. Not flushed."},
      {"a mark inside a name is the name's", "Permission denied: /home/someone/Documents/a,b.c;d:e.zcx", 300,
       "Permission " + e + " " + e + "/a,b.c;d:e.zcx"},
      {"words before and after the path", "README.md in /home/someone/share/doc/app, which tells how.", 300,
       e + "/app, which tells how."},
      {"a path ending the line in a mark", "Could not open /home/someone/Documents/note.txt.zcx:", 300,
       "Could not open " + e + "/note.txt.zcx:"},
      {"a sentence too narrow for a word keeps the mark", "/home/someone/Pellory: unreadable", 120, e + "/Pellory: " + e},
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

// The digit runs of `text` with the ',' and '.' between their digits.
std::vector<std::string> Numbers(const std::string& text) {
  std::vector<std::string> numbers;
  const auto digit = [&text](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  for (size_t i = 0; i < text.size();) {
    if (!digit(i)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (digit(end) || ((text[end] == ',' || text[end] == '.') && digit(end + 1))) ++end;
    numbers.push_back(text.substr(i, end - i));
    i = end;
  }
  return numbers;
}

// At every width the name of a file that fits the line on its own shows
// whole (wide letters, ideographs, a short name after a long reason), and
// the line still fits; a narrower line keeps the name's start and end.
TEST(ZcLineFitting, ANameThatFitsAloneIsNeverCut) {
  const std::string lines[] = {
      "A folder of the path does not exist: /home/someone/Documents/WWWWWWWW.zcx",
      "A folder of the path does not exist: /home/u/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE"
      "\xE6\x96\x87\xE6\x9B\xB8.txt.zcx",
      "A folder of the path does not exist: /tmp/a/rather/long/folder/trunc.png.zcx",
      "Too many levels of symbolic links: /trunc.png.zcx",
  };
  for (const std::string& line : lines) {
    const std::string name = line.substr(line.rfind('/'));
    const bool inAFolder = line.find(" /") + 1 != line.rfind('/');
    const int32_t alone = TenPerCharacter(ZcString((inAFolder ? kEllipsis : std::string()) + name));
    for (int32_t width = 10; width <= TenPerCharacter(ZcString(line)); width += 5) {
      SCOPED_TRACE(line + " at " + std::to_string(width));
      const std::string shown = FitLineToWidth(ZcString(line), width, &TenPerCharacter).StdCopy();
      EXPECT_LE(TenPerCharacter(ZcString(shown)), width) << shown;
      if (alone <= width) {
        EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), name.size())), name) << shown;
      } else {
        EXPECT_EQ(shown.find(name), std::string::npos) << shown;
      }
    }
  }
}

// The words of `text` between blanks, "…" among them.
std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  for (size_t i = 0; i < text.size();) {
    const size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

// At every width a notice that starts with a path, or holds one, keeps
// every word of the sentence around the path whole or gives it up whole:
// only the path is cut inside a word, and the mark that ends the path
// stays beside its name.
TEST(ZcLineFitting, AWordBesideAPathIsNeverCut) {
  const struct {
    std::string line;
    std::string name;  // as shown after the path's mark, where it fits
  } lines[] = {
      {"/home/someone/.config/Pellory: the group 0 may write in it, and the user database did not say in time who "
       "is in it. Nothing is kept there until it does: the settings are not saved, and no salt is made.",
       "/Pellory:"},
      {"/home/someone/.config/Pellory: another user may replace /tmp/shared/cfg, which leads to it: other users may "
       "write in /tmp/shared. Nothing is kept there: the settings are not saved, and no salt is made.",
       "/Pellory:"},
      {"The preferences file could not be read whole; it was kept as /home/u/My Settings/prefs.unreadable. The disk "
       "did not confirm it.",
       "/prefs.unreadable."},
  };
  for (const auto& c : lines) {
    const std::vector<std::string> whole = WordsOf(c.line);
    const int32_t alone = TenPerCharacter(ZcString(kEllipsis + c.name));
    for (int32_t width = 10; width <= TenPerCharacter(ZcString(c.line)); width += 5) {
      SCOPED_TRACE(c.line + " at " + std::to_string(width));
      const std::string shown = FitLineToWidth(ZcString(c.line), width, &TenPerCharacter).StdCopy();
      EXPECT_LE(TenPerCharacter(ZcString(shown)), width) << shown;
      const size_t named = shown.find(c.name);
      if (alone <= width) {
        EXPECT_NE(named, std::string::npos) << shown;
      }
      if (named == std::string::npos) continue;
      for (const std::string& word : WordsOf(shown.substr(named + c.name.size()))) {
        if (word == kEllipsis) continue;
        EXPECT_NE(std::find(whole.begin(), whole.end(), word), whole.end()) << word << " in " << shown;
      }
    }
  }
}

// At every width a line without a path is cut between words, and a number
// stays whole or goes whole.
TEST(ZcLineFitting, ANumberIsNeverCut) {
  const std::string lines[] = {
      "The data asks for 29069816 bytes but holds only 97.",
      "12000 \u00d7 12000 pixels: 432 MB, limit 400 MB.",
      "Allocation29069816 of 1,048,576.5 failed",
  };
  for (const std::string& line : lines) {
    const std::vector<std::string> whole = Numbers(line);
    for (int32_t width = 10; width <= TenPerCharacter(ZcString(line)); width += 5) {
      SCOPED_TRACE(line + " at " + std::to_string(width));
      const std::string shown = FitLineToWidth(ZcString(line), width, &TenPerCharacter).StdCopy();
      EXPECT_LE(TenPerCharacter(ZcString(shown)), width) << shown;
      for (const std::string& number : Numbers(shown)) {
        EXPECT_NE(std::find(whole.begin(), whole.end(), number), whole.end()) << shown;
      }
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

// A box of several lines wraps each line at its blanks, so that a sentence
// reads whole where one line cut it in its middle ("Held by process 12345
// ... again from the settings."); a path is one piece, its blanks too, on a
// line of its own where it does not fit beside the words before it, and
// shortened only where it does not fit a line alone; a word wider than the
// line loses its middle.
TEST(ZcLineFitting, ABoxOfSeveralLinesWrapsItsSentencesWhole) {
  const struct {
    const char* text;
    int32_t width;
    std::string wrapped;
  } cases[] = {
      {"Held by process 12345 (pellorysafe). The salt was not copied.", 250,
       "Held by process 12345\r\n(pellorysafe). The salt\r\nwas not copied."},
      {"Could not open file. Not a regular file.\r\n/tmp/fifo", 300,
       "Could not open file. Not a\r\nregular file.\r\n/tmp/fifo"},
      {"Not a regular file: /tmp/fifo", 400, "Not a regular file: /tmp/fifo"},
      {"Permission denied: /home/someone/My Documents/note.txt.zcx", 400,
       "Permission denied:\r\n/home/someone/My Documents/note.txt.zcx"},
      {"Permission denied: /home/someone/My Documents/note.txt.zcx", 300,
       "Permission denied:\r\n/home/so" + kEllipsis + "ocuments/note.txt.zcx"},
      {"The word Pneumonoultramicroscopic stands alone", 150,
       "The word\r\nPneumon" + kEllipsis + "oscopic\r\nstands alone"},
      {"/home/someone/.config/Pellory: the group 0 may write in it. No salt is made.", 300,
       "/home/someone/.config/Pellory:\r\nthe group 0 may write in it.\r\nNo salt is made."},
      {"/home/someone/My Settings/Pellory: the group 0 may write in it.", 200,
       "/home" + kEllipsis + "tings/Pellory:\r\nthe group 0 may\r\nwrite in it."},
      {"It was kept as /home/u/prefs.unreadable. The disk did not confirm it.", 300,
       "It was kept as\r\n/home/u/prefs.unreadable. The\r\ndisk did not confirm it."},
      {"", 100, ""},
      {"Title\r\n\r\nafter an empty line", 400, "Title\r\n\r\nafter an empty line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string wrapped = WrapLinesToWidth(ZcString(c.text), c.width, &TenPerCharacter).StdCopy();
    EXPECT_EQ(wrapped, c.wrapped);
    for (size_t start = 0; start <= wrapped.size();) {
      const size_t end = std::min(wrapped.find("\r\n", start), wrapped.size());
      EXPECT_LE(TenPerCharacter(ZcString(wrapped.substr(start, end - start).c_str())), c.width);
      start = end + 2;
    }
  }
}

}  // namespace

// What a line fitted or wrapped to a width still says: the whole message
// where every word stands (a box of several lines breaking it at its
// blanks) and a path gave up only its folder's middle; not where words, or
// the file's name, went to make it fit.
TEST(ZcLineFitting, ALineKeepsEveryWordOnlyWhereItGaveUpNoneButAFoldersMiddle) {
  const std::string e = kEllipsis;
  const std::string said = "Encryption complete - file saved\r\nThe original file was deleted: /home/ann/letter.txt";
  const ZcString whole(said.c_str());
  struct Case {
    const char* what;
    std::string shown;
    bool keeps;
  };
  const Case cases[] = {
      {"shown as said", said, true},
      {"fitted to a wide line", FitLinesToWidth(whole, 1000, &TenPerCharacter).StdCopy(), true},
      {"wrapped into a narrow box", WrapLinesToWidth(whole, 250, &TenPerCharacter).StdCopy(), true},
      {"the folder's middle given up",
       "Encryption complete - file saved\r\nThe original file was deleted: /ho" + e + "nn/letter.txt", true},
      {"fitted to a narrow line", FitLinesToWidth(whole, 250, &TenPerCharacter).StdCopy(), false},
      {"words given up", "Encryption complete - file " + e + " file was deleted: " + e + "/letter.txt", false},
      {"the name given up", "Encryption complete - file saved\r\nThe original file was deleted: /home/ann/le" + e,
       false},
      {"the end of the path left out", "Encryption complete - file saved\r\nThe original file was deleted:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeepsEveryWord(ZcString(c.shown.c_str()), whole), c.keeps) << c.shown;
  }
  // A message without a path keeps its words only as said.
  EXPECT_TRUE(KeepsEveryWord(ZcString("Sha256 hash of\r\npassword"), ZcString("Sha256 hash of password")));
  EXPECT_FALSE(KeepsEveryWord(ZcString(("Sha256 " + e + " password").c_str()), ZcString("Sha256 hash of password")));
}
