// The differential fuzz targets name a fuzzed GIF by the decided forms its
// blocks fall in (fuzz/codecs/reference/FuzzCaseClasses.h): held against
// the GIF field walk's files, each of which is built in one form, so that a
// fuzzed file is decided as the walk's file of its form is, and a plain one
// by nothing.

#include <gtest/gtest.h>

#include <algorithm>

#include "fuzz/codecs/reference/FuzzCaseClasses.h"
#include "tests/codecs/common/support/GifTestFiles.h"
#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/GifFieldWalk.h"

namespace {

bool Named(const std::vector<std::string>& classes, const std::string& name) {
  return std::find(classes.begin(), classes.end(), name) != classes.end();
}

const FieldWalkCase& WalkCase(const std::vector<FieldWalkCase>& cases, const std::string& name) {
  const auto found =
      std::find_if(cases.begin(), cases.end(), [&name](const FieldWalkCase& c) { return c.name == name; });
  if (found == cases.end()) ADD_FAILURE() << "no walk case " << name;
  return found != cases.end() ? *found : cases.front();
}

// Every walk case a GIF row of the table names is found in its own file.
TEST(GifFuzzClasses, AWalkFileFallsInTheFormsTheTableNamesItBy) {
  const std::vector<FieldWalkCase> cases = GifFieldWalkCases();
  int32_t named = 0;
  for (const FieldWalkCase& c : cases) {
    bool decided = false;
    for (const DecidedDifference& row : kDecidedDifferences) {
      decided = decided || (row.format == "gif" && Named(row.cases, c.name));
    }
    if (!decided) continue;
    ++named;
    EXPECT_TRUE(Named(FuzzCaseClasses("gif", c.bytes), c.name)) << c.name;
  }
  EXPECT_GE(named, 10);
}

// The forms no walk case is named by, and files of none.
TEST(GifFuzzClasses, FormsFoundBeyondTheWalkNames) {
  const std::vector<FieldWalkCase> cases = GifFieldWalkCases();
  const struct {
    const char* walkCase;
    const char* form;
    bool falls;
  } kCases[] = {
      // The first image is drawn over the bare screen; no image asks for a
      // disposal before the one asking for the picture before it.
      {"disposal 2", "disposal 2 over a picture drawn before", false},
      {"disposal 3", "disposal 3 after another image's disposal", false},
      {"disposal 2 over a picture drawn before", "disposal 3 after another image's disposal", false},
      // A file of one image: no later image.
      {"a screen the first image does not cover, background index above 0", "disposal 2 over a picture drawn before",
       false},
      // The grown screen's corner that neither image covers.
      {"an image across the screen's bottom edge", "a screen its images do not cover", true},
      {"three images with tables of their own", "a screen its images do not cover", false},
      {"GIF89a", "a screen its images do not cover", false},
      // Codes go on after the last pixel in the same sub-block; none after.
      {"LZW codes past the last pixel", "a block's first byte in the sub-blocks after the last pixel's", false},
      // The nearest control asks for the transparent colour, or no control
      // before the image asks for one.
      {"two control blocks before an image", "a control's transparent colour overridden by one without", false},
      {"a control block of 5 bytes", "a control's transparent colour overridden by one without", false},
      // A first sub-block of 4 bytes, whatever follows it.
      {"a control block of 5 bytes", "a control block whose first sub-block is not of 4 bytes", true},
      {"a control block of further sub-blocks", "a control block whose first sub-block is not of 4 bytes", false},
      // The background index is 0.
      {"an image across the screen's bottom edge",
       "a screen the first image does not cover, background index above 0", false},
      {"comment, plain text, loop and unknown extensions", "an extension labelled as an image", false},
      // A comment of no data is no application extension; an application
      // extension of no data is an extension of no data to giflib's row.
      {"an extension of no data", "an application extension of no data", false},
      {"an application extension of no data", "an extension of no data", true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Named(FuzzCaseClasses("gif", WalkCase(cases, c.walkCase).bytes), c.form), c.falls)
        << c.walkCase << ": " << c.form;
  }
  EXPECT_EQ(FuzzCaseClasses("gif", WalkCase(cases, "GIF89a").bytes), std::vector<std::string>{"fuzz input"});
}

// Whether an image disposed of to the background lies over a picture drawn
// before is told by ours' canvas: a first image of one column of 5 rows,
// its pixel `bareAt` (in file order, interlaced or not) transparent (-1:
// none), then images of one pixel at rows given with their disposals, and a
// last image that brings the disposals about. The canvas clears what a
// disposal to the background leaves and brings back what one to the
// picture before does.
TEST(GifFuzzClasses, ADisposalOverAPictureDrawnBeforeIsToldByTheCanvas) {
  struct Later {
    int32_t row;
    int32_t disposal;
  };
  const struct {
    const char* name;
    bool interlaced;
    int32_t bareAt;
    std::vector<Later> later;
    bool falls;
  } cases[] = {
      // The second pixel of the file is row 1, or row 4 of an interlaced
      // image (rows 0, 4, 2, 1, 3).
      {"a bare row under the disposed image", false, 1, {{1, 2}}, false},
      {"a drawn row under it", false, 1, {{4, 2}}, true},
      {"interlaced, a bare row under it", true, 1, {{4, 2}}, false},
      {"interlaced, a drawn row under it", true, 1, {{1, 2}}, true},
      {"a row a kept image drew", false, 1, {{1, 1}, {1, 2}}, true},
      {"a row an earlier disposal to the background cleared", false, 1, {{1, 2}, {1, 2}}, false},
      {"a bare row brought back", false, 1, {{1, 3}, {1, 2}}, false},
      {"a drawn row brought back", false, -1, {{1, 3}, {1, 2}}, true},
  };
  for (const auto& c : cases) {
    GifTestFile file;
    file.height = 5;
    file.globalTable = DistinctColours(4, 20);
    GifTestFrame first;
    first.height = 5;
    first.indices = {0, 1, 0, 1, 0};
    if (c.bareAt >= 0) first.indices[static_cast<size_t>(c.bareAt)] = 2;
    first.interlaced = c.interlaced;
    first.control = true;
    first.transparent = 2;
    file.frames = {first};
    for (const Later& later : c.later) {
      GifTestFrame image;
      image.top = later.row;
      image.indices = {3};
      image.control = true;
      image.disposal = later.disposal;
      file.frames.push_back(image);
    }
    file.frames.push_back(first);
    const std::vector<uint8_t> bytes = MakeGifFile(file);
    EXPECT_EQ(Named(FuzzCaseClasses("gif", std::string(bytes.begin(), bytes.end())),
                    "disposal 2 over a picture drawn before"),
              c.falls)
        << c.name;
  }
}

// A form whose rows excuse what a reference says of the data (a stray byte,
// a transparent index past the table, codes after the last pixel) does not
// hold for a file ours calls damaged otherwise: an index past the colour
// table, or a minimum code size no decoder takes; else a reader broken to
// call such a file whole would pass under the row. A form whose row only
// mends the file for the reference holds.
TEST(GifFuzzClasses, AFileOursCallsDamagedFallsInNoFormThatExcusesDamage) {
  // A 1 x 1 screen and an image of `side` x `side`, a table of `entries`
  // (0: none), a byte that starts no block before the image (or a control
  // block, its transparent index `transparent`), the image's one index
  // `index` and its minimum code size.
  const auto gif = [](int entries, bool stray, int transparent, uint8_t index, uint8_t codeSize = 2, char side = 1) {
    std::string b = std::string("GIF89a\x01\x00\x01\x00", 10) + static_cast<char>(entries == 2 ? 0x80 : 0) + '\0' + '\0';
    if (entries == 2) b += std::string("\xff\x00\x00\x00\x00\xff", 6);
    if (stray) b += '\x70';
    if (transparent >= 0) b += std::string("\x21\xf9\x04\x01\x00\x00", 6) + static_cast<char>(transparent) + '\0';
    b += std::string("\x2c\x00\x00\x00\x00", 5) + side + '\0' + side + '\0' + '\0';
    // Three codes of 3 bits: clear (4), the index, end (5).
    b += static_cast<char>(codeSize);
    b += std::string("\x02", 1) + static_cast<char>(4 | index << 3 | 0x40) + '\x01' + '\0' + '\x3b';
    return b;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* form;
    bool falls;
  } kCases[] = {
      {"a stray byte, an index within the table", gif(2, true, -1, 1), "a stray byte before the image", true},
      {"a stray byte, an index past the table", gif(2, true, -1, 3), "a stray byte before the image", false},
      {"a stray byte, no colour table", gif(0, true, -1, 0), "a stray byte before the image", false},
      {"a stray byte, minimum code size 0", gif(2, true, -1, 1, 0), "a stray byte before the image", false},
      {"a stray byte, minimum code size 0 in an image of no pixels", gif(2, true, -1, 1, 0, 0),
       "a stray byte before the image", false},
      // At minimum code size 1 the codes are 3 bits wide from the one after
      // the first literal: 0, 1 and the end code give two pixels of a
      // 3 x 1 image, where codes read 2 bits wide would give three.
      {"a stray byte, minimum code size 1, codes that end early",
       std::string("GIF89a\x03\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff\x70"
                   "\x2c\x00\x00\x00\x00\x03\x00\x01\x00\x00\x01\x01\x64\x00\x3b",
                   35),
       "a stray byte before the image", false},
      {"the transparent index past the table", gif(2, false, 3, 3), "a transparent index past the table in the image",
       true},
      {"another index past the table beside it", gif(2, false, 2, 3), "a transparent index past the table in the image",
       false},
      // giflib is given the file without an extension of no data, and
      // judges the damage itself.
      {"an extension of no data, an index past the table", gif(2, false, -1, 3).insert(19, "\x21\xfe\x00", 3),
       "an extension of no data", true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Named(FuzzCaseClasses("gif", c.bytes), c.form), c.falls) << c.name << ": " << c.form;
  }
}

}  // namespace
