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
#include "tests/codecs/reference/walks/JpegFieldWalk.h"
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
      {"cin", CineonFieldWalkCases()}, {"dpx", DpxFieldWalkCases()}, {"jpeg", JpegFieldWalkCases()},
  };
  std::vector<FieldWalkCase>& tiff = walks["tiff"];
  for (const TiffWalkGroup& group : TiffFieldWalkGroups()) {
    for (const FieldWalkCase& c : group.cases()) tiff.push_back(c);
  }
  for (const FieldWalkCase& c : TiffCrossedFieldWalkCases()) tiff.push_back(c);
  for (const FieldWalkCase& c : TiffMagickFieldWalkCases()) tiff.push_back(c);
  for (const FieldWalkCase& c : JpegSmoothedFieldWalkCases()) walks["jpeg"].push_back(c);
  for (const FieldWalkCase& c : JpegRefinementFieldWalkCases()) walks["jpeg"].push_back(c);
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

// The sentences of the notes, each on one line: the lines of a paragraph
// or a list item joined (headings, tables and code left out), cut after
// each full stop a blank follows.
std::vector<std::string> NoteSentences(const std::string& text) {
  std::vector<std::string> blocks;
  bool code = false;
  bool open = false;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("```", 0) == 0) code = !code;
    const size_t first = line.find_first_not_of(' ');
    if (code || first == std::string::npos || line[0] == '#' || line[first] == '|' || line.rfind("```", 0) == 0) {
      open = false;
      continue;
    }
    const bool item = line.rfind("- ", 0) == 0;
    line = line.substr(item ? 2 : first);
    if (open && !item) {
      blocks.back() += " " + line;
    } else {
      blocks.push_back(line);
    }
    open = true;
  }
  std::vector<std::string> sentences;
  for (const std::string& block : blocks) {
    size_t start = 0;
    for (size_t dot = block.find('.'); dot != std::string::npos; dot = block.find('.', dot + 1)) {
      const size_t end = dot + (dot + 1 < block.size() && block[dot + 1] == ')' ? 2 : 1);
      if (end < block.size() && block[end] != ' ') continue;
      sentences.push_back(block.substr(start, end - start));
      start = end + 1;
    }
    if (start < block.size()) sentences.push_back(block.substr(start));
  }
  return sentences;
}

// The sentences of docs/pictures.md the rows stand on, whole, as they
// stood when their rows were judged against them: a rule of ours, or the
// reference's quirk the notes state. A sentence changed in the notes fails
// until the rows that stand on it are judged against it again and it is
// written here as the notes now state it.
const char* const kSentencesTheRowsStandOn[] = {
    "A progressive file whose scans stop before every coefficient is sent (a DC scan alone is a valid file) is "
    "shown through libjpeg's block smoothing, the library's default and what its viewers show: where the scans "
    "leave one of a component's first nine AC coefficients short (never sent, or short of its last refinement), a "
    "block in which it is 0 takes one estimated from the DC of the blocks around it.",
    "Coefficients no block of 8-bit samples gives (a dequantised coefficient past 2,048 and half its quantiser, "
    "which only a damaged or fuzzed file holds) give the samples libjpeg's transform makes of them: it works in "
    "16-bit steps, and such samples, far past the range, may wrap to its other end where an exact transform clamps "
    "them (stb_image does).",
    "A progressive refinement scan whose code makes a coefficient non-zero after a run of zeros that passes the "
    "end of its band, which the format does not allow (only a damaged or fuzzed file holds one), is read as the "
    "JPEG library reads it, which says nothing of it: the coefficient lands where libjpeg puts it, the place after "
    "the band's last in zig-zag order (the block's last where the band ends there), and the picture is whole "
    "(stb_image drops the coefficient).",
    "A later refinement scan whose band holds that place reads a correction bit for it, as libjpeg reads it, and the "
    "picture stays whole (stb_image, without the coefficient, reads such a scan out of step, and calls the file "
    "corrupt where it comes there to a code of no symbol of the scan's table or of a new coefficient of more than 1 "
    "bit, which a refinement scan may not code).",
    "A component of half the width whose rows hold at most two samples (a picture of 1 to 4 columns) is "
    "repeated, not interpolated: each sample covers its two columns, and at half the height its two rows, as "
    "libjpeg upsamples it (cjpeg, PIL and ImageMagick write 4:2:2 and 4:2:0 so, and djpeg shows them so; "
    "stb_image interpolates such rows).",
    "A disposal to the previous picture brings back what was under the image.",
    "A byte between blocks that starts none (no image, extension or trailer) is passed over, and the blocks after "
    "it are read: the format has no such byte, and a writer's stray one hides no picture (giflib stops at it, "
    "stb_image refuses the file, MagickCore passes over it).",
    "A graphic control block is read from the 4 bytes of its first sub-block, whatever sub-blocks follow, and one "
    "whose first sub-block is not 4 bytes is passed over: the image after it has no delay, transparency or disposal "
    "from it.",
    "A pixel no image drew is transparent, whatever the last image names: outside a small image, cleared by a "
    "disposal to the background, or left bare under an earlier image's transparent colour.",
    "An image takes the control nearest before it, and a control holds for that image alone: an image without one "
    "has no transparent colour and is not disposed of.",
    "CMYK inks become colours by subtraction: each colour is white less its ink and the black, at least 0 (libtiff "
    "and MagickCore multiply their complements).",
    "Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift: their low bits are 0 "
    "(a 5-bit 31 is 248), as MagickCore widens bit fields at 32 bits; stb_image repeats their high bits.",
    "Every storage value but 0 is run-length, 1 and those past it alike.",
    "A bitmap entry's header height counts its rows and its AND mask's, or its rows alone, as the directory's "
    "height field tells (a 32 × 16 entry's doubled height equals its width); where the directory's width is not "
    "the header's, a header height equal to the width counts the rows alone.",
    "Letters after a width's or height's digits (\"5 3tif\") are passed over to the next delimiter.",
    "Of two or more extra samples without ExtraSamples none is alpha.",
    "The alpha channel (the second of two, the fourth of four) is never read: the picture is opaque.",
    "The alpha is the extra sample ExtraSamples first names alpha (1 associated, 2 unassociated), wherever it stands "
    "in the list: under ExtraSamples 0, 2 the second extra sample is the alpha and the first is passed over.",
    "The composite's channels past its first four are not read (but CMYK's fifth, its alpha): cut off, or with row "
    "lengths no row of the width can have, they leave the picture whole.",
    "The composite's channel after its colours is its alpha in every colour mode, a flat document's too: grey's and "
    "a duotone's second, RGB's fourth, CMYK's fifth, an indexed document's second, at both depths.",
    "YCC becomes RGB through Kodak's conversion tables, and the chroma, stored at a quarter of the pixels, is "
    "interpolated between its samples.",
    "PPM: between the width, the height and the maxval every byte but codes 33 to 127 is a delimiter (control "
    "characters and form feeds among them), and a field may have a sign before its digits.",
    "Four components under an Adobe marker of a transform other than 0 (CMYK) and 2 (YCCK) are read as YCCK, as "
    "libjpeg reads it (MagickCore calls such a file corrupt and reads it so, stb_image takes the first three as "
    "YCbCr).",
    "Printing densities (a Cineon file's codes, which have no such field, and a DPX element's of printing-density or "
    "logarithmic transfer, 1 and 3): the black point lies 220 codes above the element's reference low code and the "
    "white point 350 below its reference high code; codes at or below the black point are black and codes from the "
    "white point on full, and between them a code's place t from the one point to the other (0 to 1) becomes t "
    "raised to the power q × 0.75 + 1, q running from the reference low quantity at the black point to the high one "
    "at the white (0 and 2.046 in the files writers make).",
    "A GIF is shown as its last image composed on the screen (grown to hold every image).",
    "At an LZW minimum code size of 1 the codes widen to 3 bits after the first code that follows a clear code, as "
    "giflib and stb_image read them (the table's next entry, 4, does not fit in 2 bits), and as an encoder that "
    "widens its codes once an entry no longer fits writes them; a writer that keeps its codes at 2 bits by putting a "
    "clear code after each pixel code, whose files ImageMagick, PIL and giftopnm read, gives a picture its codes leave "
    "short, as a cut file's (MagickCore keeps 2-bit codes one code longer, until it makes its table's entry 4, and "
    "shows another picture of an encoder's).",
    "15- and 16-bit pixels and colour-map entries are read as 5-5-5 colours, opaque: the attribute bit (bit 15) is "
    "never alpha, whatever attribute bits the descriptor counts.",
    "PCX whose window offsets are negative (`ppmtopcx -xpos=-3`): the fields are signed; where that turns the "
    "window inside out they are unsigned, a side past 32,767 pixels (0 to 40000: 40,001 columns).",
    "Where the descriptor counts none, as many writers' 32-bit files (and this program's own) do, the fourth bytes "
    "are alpha only where one of them is not 0.",
    "A 32-bit pixel's fourth byte is alpha where the descriptor counts attribute bits, 0 everywhere included (a "
    "wholly transparent picture, as MagickCore and stb_image show it), unless the extension area's attributes type "
    "calls it undefined data (1 or 2: opaque; its 0, \"no alpha\", goes with no attribute bits and is beside them "
    "the zero of an area left unfilled, as in the corpus' tga-aspect32.tga).",
    "An ancillary chunk that fails its CRC is passed over, as libpng passes it over: a tRNS chunk so damaged leaves "
    "the picture opaque (stb_image checks no CRC and takes it).",
    "An alpha mask of fewer than 8 bits is scaled to the full range, rounded: ARGB1555's one bit set is 255 "
    "(opaque, as stb_image reads it; MagickCore shows 128), ARGB4444's four bits v are v × 17 (its bits repeated: "
    "15 is 255), a 2-bit mask's values 0, 85, 170 and 255.",
    "(MagickCore reads grey's and RGB's so; libtiff takes RGB's as associated alpha and grey's as nothing.)",
    "(Of grey's in one strip without RowsPerStrip, compressed or without its count, MagickCore reads it through "
    "libtiff and shows grey opaque.)",
    "(libtiff's RGBA reading takes the second plane of grey in separate planes of four samples or more as alpha "
    "there.)",
    "libtiff's RGBA reading refuses grey and extra samples in planes of fewer than 8 bits a sample; MagickCore reads "
    "the planes of grey as colour channels.)",
    "(Other readers differ on such files: libtiff's RGBA reading and MagickCore take the first extra sample after "
    "RGB or inks as alpha, MagickCore reading separate planes itself the last extra plane under ExtraSamples 2, 0 or "
    "1, 0, and libtiff shows grey of three samples or more under an associated alpha opaque in rows.)",
};

// Each decided row says which of two grounds it stands on: a quirk of its
// reference's, whose reason names the reference and says what it does, or a
// rule of our reader's own, whose words stand in one sentence of
// docs/pictures.md, once. A row of neither ground (a rule of ours the notes
// do not state, passed off as the reference's quirk) fails. A quirk the
// notes state cites its words too. Each row is held to the whole sentence
// its words stand in: one changed in the notes (a bound, a reader named)
// fails until its rows are judged again (kSentencesTheRowsStandOn).
TEST(DecidedDifferences, EachRowIsAReferencesQuirkOrARuleOfOursThePictureNotesState) {
  const std::string text = ZcReadTestFile(ZcTestSourceDir() + "/../docs/pictures.md");
  const std::vector<std::string> sentences = NoteSentences(text);
  const std::set<std::string> judged(std::begin(kSentencesTheRowsStandOn), std::end(kSentencesTheRowsStandOn));
  const std::map<std::string, std::string> program = {
      {"libtiff", "libtiff"}, {"giflib", "giflib"}, {"stb", "stb_image"}, {"magick", "MagickCore"}};
  int32_t rules = 0;
  std::set<std::string> stoodOn;
  for (const DecidedDifference& row : kDecidedDifferences) {
    SCOPED_TRACE(row.format + " against " + row.reference + ", \"" + row.form + "\"");
    const std::string words = row.ground.sentence;
    if (!row.ground.ourRule) {
      EXPECT_NE(row.reason.find(program.at(row.reference)), std::string::npos)
          << "a quirk's reason names its reference: " << row.reason;
      EXPECT_TRUE(words.empty() || words.find(program.at(row.reference)) != std::string::npos)
          << "a quirk the notes state names its reference there: " << words;
      if (words.empty()) continue;
    } else {
      ++rules;
      ASSERT_FALSE(words.empty());
    }
    EXPECT_EQ(words.find(". "), std::string::npos) << "words of one sentence: " << words;
    std::vector<std::string> holding;
    size_t times = 0;
    for (const std::string& sentence : sentences) {
      for (size_t at = sentence.find(words); at != std::string::npos; at = sentence.find(words, at + 1)) ++times;
      if (sentence.find(words) != std::string::npos) holding.push_back(sentence);
    }
    EXPECT_EQ(times, 1u) << "docs/pictures.md states once: " << words;
    if (holding.size() != 1) continue;
    stoodOn.insert(holding[0]);
    EXPECT_EQ(judged.count(holding[0]), 1u)
        << "the row stands on a sentence of docs/pictures.md its rows were not judged against; judge them, and "
           "write it in kSentencesTheRowsStandOn as the notes state it: "
        << holding[0];
  }
  for (const std::string& sentence : judged) {
    EXPECT_EQ(stoodOn.count(sentence), 1u) << "no row stands on this sentence, or the notes no longer state it: "
                                           << sentence;
  }
  RecordProperty("rules of ours", rules);
}

// The facts a form is judged by are the reader's own reading of the same
// fields, held against its picture: the bitmap of the icon entry shown has
// the width and rows of the picture ours reads whole (a 32 x 16 entry,
// whose doubled height equals its width, has 16 rows, as the directory
// says); a GIF ours shows with a pixel no image drew (transparent)
// falls in the form of such pixels (a first image disposed of to the
// picture before it brings back the bare screen); and the codes of a GIF
// ours reads whole give every pixel by the facts too (a pixel of the
// transparent index past its image's table is no pixel left out: taken
// for one, it kept the forms of damage a reference sees past the last
// pixel from a file of such pixels).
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
  int32_t gifs = 0;
  for (const auto& [name, bytes] : filesOf("gif")) {
    const DecodedPicture ours = ReadWithOurs(bytes, "walk.gif");
    // (Of a GIF behind another program's header, the facts read none.)
    if (ours.outcome != ReadOutcome::kWhole || ours.readAs.rfind("GIF", 0) != 0 || bytes.rfind("GIF", 0) != 0) {
      continue;
    }
    ++gifs;
    EXPECT_TRUE(form_facts::GifImageCodesOf(bytes).whole) << name;
  }
  EXPECT_GT(gifs, 0);
}

}  // namespace
