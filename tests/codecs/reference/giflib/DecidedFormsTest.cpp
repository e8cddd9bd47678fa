// The table of decided differences names forms, never files: each form it
// names is a form of its format's table of forms, and each form of those
// tables is named by a row and met by a field walk's case or a kept file,
// so that no row decides a form nobody has seen, and no form is left over
// from a row that went.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/DecidedForms.h"
#include "tests/codecs/reference/support/FormFacts.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"
#include "tests/codecs/reference/support/ReferenceCheck.h"
#include "tests/codecs/reference/walks/BmpFieldWalk.h"
#include "tests/codecs/reference/walks/CineonFieldWalk.h"
#include "tests/codecs/reference/walks/GifFieldWalk.h"
#include "tests/codecs/reference/walks/IcoFieldWalk.h"
#include "tests/codecs/reference/walks/PcxFieldWalk.h"
#include "tests/codecs/reference/walks/PnmFieldWalk.h"
#include "tests/codecs/reference/walks/PsdFieldWalk.h"
#include "tests/codecs/reference/walks/RleFieldWalk.h"
#include "tests/codecs/reference/walks/SgiFieldWalk.h"
#include "tests/codecs/reference/walks/TgaFieldWalk.h"
#include "tests/codecs/reference/walks/TiffFieldWalk.h"
#include "tests/support/TestSupport.h"

namespace {

bool Named(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Every field walk's cases, by format.
std::map<std::string, std::vector<FieldWalkCase>> WalkCasesByFormat() {
  std::map<std::string, std::vector<FieldWalkCase>> walks = {
      {"bmp", BmpFieldWalkCases()}, {"gif", GifFieldWalkCases()},  {"ico", IcoFieldWalkCases()},
      {"pcx", PcxFieldWalkCases()}, {"ppm", pnmwalk::Cases()}, {"psd", PsdFieldWalkCases()},
      {"rle", RleFieldWalkCases()}, {"sgi", SgiFieldWalkCases()}, {"tga", tgawalk::Cases()},
      {"cin", CineonFieldWalkCases()}, {"dpx", DpxFieldWalkCases()},
  };
  std::vector<FieldWalkCase>& tiff = walks["tiff"];
  for (const TiffWalkGroup& group : TiffFieldWalkGroups()) {
    for (const FieldWalkCase& c : group.cases()) tiff.push_back(c);
  }
  for (const FieldWalkCase& c : TiffCrossedFieldWalkCases()) tiff.push_back(c);
  for (const FieldWalkCase& c : TiffMagickFieldWalkCases()) tiff.push_back(c);
  return walks;
}

TEST(DecidedForms, EachRowNamesAFormOfItsFormat) {
  for (const DecidedDifference& row : kDecidedDifferences) {
    EXPECT_TRUE(row.form == "fuzz input" || Named(FormNames(row.format), row.form))
        << row.format << " against " << row.reference << ": no form \"" << row.form << "\"";
  }
}

TEST(DecidedForms, EachFormIsNamedByARowAndMetByAWalkCaseOrAKeptFile) {
  const std::map<std::string, std::vector<FieldWalkCase>> walks = WalkCasesByFormat();
  int32_t forms = 0;
  for (const std::string& format : FormatsWithForms()) {
    std::set<std::string> met;
    const auto meet = [&](const std::string& bytes) {
      for (const std::string& form : FormsOf(format, bytes)) met.insert(form);
    };
    const auto walk = walks.find(format);
    if (walk != walks.end()) {
      for (const FieldWalkCase& c : walk->second) meet(c.bytes);
    }
    for (const std::string& path : ReferenceCorpusFiles(format)) meet(ZcReadTestFile(path));
    for (const std::string& form : FormNames(format)) {
      ++forms;
      EXPECT_TRUE(met.count(form) != 0) << format << ": no walk case or kept file is of the form \"" << form << "\"";
      const bool named = std::any_of(kDecidedDifferences.begin(), kDecidedDifferences.end(),
                                     [&](const DecidedDifference& row) { return row.format == format && row.form == form; });
      EXPECT_TRUE(named) << format << ": no row names the form \"" << form << "\"";
    }
  }
  RecordProperty("forms", forms);
}

// The notes' text with every run of blanks and line ends as one blank.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!blank) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  return line;
}

// Each decided row says which of two grounds it stands on: a quirk of its
// reference's, whose reason names the reference and says what it does, or a
// rule of our reader's own, whose words stand in one sentence of
// docs/pictures.md, once. A row of neither ground (a rule of ours the notes
// do not state, passed off as the reference's quirk) fails.
TEST(DecidedDifferences, EachRowIsAReferencesQuirkOrARuleOfOursThePictureNotesState) {
  const std::string notes = OneLine(ZcReadTestFile(ZcTestSourceDir() + "/../docs/pictures.md"));
  const std::map<std::string, std::string> program = {
      {"libtiff", "libtiff"}, {"giflib", "giflib"}, {"stb", "stb_image"}, {"magick", "MagickCore"}};
  int32_t rules = 0;
  for (const DecidedDifference& row : kDecidedDifferences) {
    SCOPED_TRACE(row.format + " against " + row.reference + ", \"" + row.form + "\"");
    if (!row.ground.ourRule) {
      EXPECT_NE(row.reason.find(program.at(row.reference)), std::string::npos)
          << "a quirk's reason names its reference: " << row.reason;
      continue;
    }
    ++rules;
    const std::string sentence = row.ground.sentence;
    ASSERT_FALSE(sentence.empty());
    EXPECT_EQ(sentence.find(". "), std::string::npos) << "words of one sentence: " << sentence;
    const size_t at = notes.find(sentence);
    EXPECT_NE(at, std::string::npos) << "docs/pictures.md does not state: " << sentence;
    EXPECT_EQ(notes.find(sentence, at + 1), std::string::npos) << "docs/pictures.md states twice: " << sentence;
  }
  RecordProperty("rules of ours", rules);
}

// The facts a form is judged by are the reader's own reading of the same
// fields, held against its picture: the bitmap of the icon entry shown has
// the width and rows of the picture ours reads whole (a 32 x 16 entry,
// whose doubled height equals its width, has 16 rows, as the directory
// says), and a GIF ours shows with a pixel no image drew (transparent)
// falls in the form of such pixels (a first image disposed of to the
// picture before it brings back the bare screen).
TEST(DecidedForms, TheFactsOfAFormAreTheReadersOwnReading) {
  CodecChoiceScope codecs;
  const std::map<std::string, std::vector<FieldWalkCase>> walks = WalkCasesByFormat();
  const auto filesOf = [&](const std::string& format) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const FieldWalkCase& c : walks.at(format)) files.emplace_back(c.name, c.bytes);
    for (const std::string& path : ReferenceCorpusFiles(format)) files.emplace_back(path, ZcReadTestFile(path));
    return files;
  };
  int32_t icons = 0;
  for (const auto& [name, bytes] : filesOf("ico")) {
    const int32_t shown = form_facts::IcoShownEntry(bytes);
    if (shown < 0) continue;
    const form_facts::IcoBitmapEntry bitmap = form_facts::IcoBitmapAt(bytes, 6 + 16 * static_cast<size_t>(shown));
    if (bitmap.at >= bytes.size() || static_cast<uint8_t>(bytes[bitmap.at]) == 0x89) continue;
    const DecodedPicture ours = ReadWithOurs(bytes, "walk.ico");
    if (ours.outcome != ReadOutcome::kWhole) continue;
    ++icons;
    EXPECT_EQ(bitmap.width, ours.width) << name;
    EXPECT_EQ(bitmap.rows, ours.height) << name;
  }
  EXPECT_GT(icons, 0);
  int32_t bare = 0;
  for (const auto& [name, bytes] : filesOf("gif")) {
    const DecodedPicture ours = ReadWithOurs(bytes, "walk.gif");
    if (ours.outcome != ReadOutcome::kWhole || ours.readAs.rfind("GIF", 0) != 0) continue;
    bool transparent = false;
    for (size_t p = 3; p < ours.rgba.size() && !transparent; p += 4) transparent = ours.rgba[p] == 0;
    if (!transparent) continue;
    ++bare;
    EXPECT_TRUE(Named(FormsOf("gif", bytes), "pixels no image draws")) << name;
  }
  EXPECT_GT(bare, 0);
}

}  // namespace
