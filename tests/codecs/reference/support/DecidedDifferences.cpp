/*
 * Holds the table of places where the codecs under test and a reference library part over a file,
 * and looks rows up in it. A row joins a format, a reference and one named form of file to a kind
 * of difference, a number whose unit hangs on the kind, and the rule and reason behind it; rows
 * that mend a file or leave pixels out carry a function as well. The forms found in a file go into
 * DecidedDifferencesFor, and the rows it returns can be put to HasDifference, and a row's kind to
 * IsTolerance or DifferenceKindName. The table is built once at start-up and not changed after
 * that, and the lookup hands out pointers into it.
 */
#include "tests/codecs/reference/support/DecidedDifferences.h"

#include <algorithm>

#include "tests/codecs/reference/support/DecidedForms.h"
#include "tests/codecs/reference/support/ReferenceMends.h"

// Returns a string literal, so the pointer stays valid for the whole run and must not be freed;
// null never comes back, since every path ends in a literal. The words describe the kind alone. A
// row's number, form and reason are not in them, so that two rows of one kind, such as the Cineon
// and the DPX code table of 66, read the same. A new kind needs a case here and a decision in
// IsTolerance.
const char* DifferenceKindName(DifferenceKind kind) {
  // There is no default label, so that a compiler's warning for unhandled enumerators (-Wswitch in
  // GCC and Clang) can name a kind added to the enum and not here. With a default the new kind
  // would take that label's text without a word. Each case returns, so none falls into the next
  // and their order has no effect.
  switch (kind) {
    // The row's number is the most a sample may lie from the reference's: 3 for JPEG against
    // stb_image, 1 for a DPX file's RGBA element against MagickCore. It suits differences of
    // arithmetic, where both readers agree on what the samples mean. With a number of 3, a sample
    // of 120 here goes with 117 to 123 there, and no longer with 124.
    case DifferenceKind::kSampleTolerance:
      // The DPX row in numbers: the largest 10-bit code, 1023, gives 65472 when it is shifted up
      // to 16 bits and 65535 when it is scaled. The gap of 63 is less than one step of 8 bits (257
      // at 16 bits), so that the two can part by one step at most once they are brought down to 8
      // bits.
      return "tolerance per sample";
    // The row's number counts bits here, not steps: how many high bits of a sample the file really
    // gave. Widening by a shift leaves the low bits 0, repeating the high bits fills them, so the
    // two results agree in the counted bits and part below them. Read as steps, the number would
    // fail sound files: a 5-bit channel's full value is 248 by a shift and 255 by repetition, 7
    // steps apart under a number of 5.
    case DifferenceKind::kSignificantBits:
      // The gap grows as the channel gets narrower. Against 255, a full value widened by a shift
      // is 252 at 6 bits, 248 at 5, 240 at 4, 224 at 3, 192 at 2 and 128 at 1. Pixels of 16 bits
      // hold channels of 5 and 6 bits, and their rows give the smaller count, which serves for
      // both: samples that agree in their top 6 bits agree in their top 5 too.
      return "low bits widened";
    // Two curves over the same codes, met in the Cineon and DPX rows. The gap follows the code, so
    // it is not spread evenly as rounding is. The number was seen on the default reference codes
    // and quantities; a header with its own makes another curve, which may lie further off, and
    // such files have rows of kReferenceMisreads instead of a wider number here.
    case DifferenceKind::kCodeTable:
      // A bound of 66 says little about a single sample: a value of 100 goes with anything from 34
      // to 166. Raising it for one odd file would loosen the comparison for every file of the same
      // form, so a file that needs more is better given a form of its own.
      return "code table";
    // Another conversion from luma and chroma to RGB, met in the Photo CD row. Its number, 48, is
    // in steps like a plain tolerance, but the gap has a direction: by the row's reason ours lies
    // below MagickCore's, so that 152 here may answer 200 there. The number cannot tell the side;
    // the kind and the reason do. Turning the row into kSampleTolerance would lose that.
    case DifferenceKind::kColourModel:
      return "colour model";
    // For rows where the readers part over transparency: one takes a channel as alpha and the
    // other does not, or they scale a narrow alpha mask differently. The number is 0, since no
    // distance is measured. A reference that gets the colours wrong as well calls for another
    // kind: TIFF inks in rows with an alpha, which libtiff shows opaque and with their colours
    // undivided, stand under kReferenceMisreads.
    case DifferenceKind::kAlphaIgnored:
      // An example from the bitmaps: a 2-bit alpha mask holds 0 to 3. Scaled to the full range, 3
      // becomes 3 x 85 = 255, opaque; shifted up by 6 bits it becomes 192, which still lets the
      // background through. A 1-bit mask gives 255 against 128 in the same way. A tolerance wide
      // enough for gaps of 63 or 127 steps would let nearly any alpha pass.
      return "alpha not compared";
    // A difference of verdict, not of samples: ours has read the picture, and the reference calls
    // the same file cut, corrupt or improper. The kind rests on ours needing nothing that the file
    // lacks. A file whose needed pixel data really end early does not belong here, for there the
    // reference's verdict is right and a row would hide it.
    case DifferenceKind::kOursWholeWhereReferenceDamaged:
      // SGI gives a case with numbers. MagickCore takes a run-length row of up to 4 x width + 10
      // bytes: at a width of 100 that is 410, so a row of 410 bytes is read and one of 411 makes
      // the header improper there. Ours reads the row's packets to their end and steps over the
      // rest, so the padding costs no pixel.
      return "ours whole where the reference calls the file damaged";
    // The kind for cost. Its rows tell of a reference that may spend many seconds, and gigabytes
    // in some cases, on the length a chunk claims, in a PNG file or in a PNG entry of an icon. It
    // is not the same as kFormNotReadByReference, where the reference does come to an end, without
    // a picture. Merging the two would lose the warning that merely calling the reference is
    // expensive.
    case DifferenceKind::kNotReadByReference:
      // A PNG chunk's length is a field of four bytes that may claim up to 2^31 - 1 bytes,
      // whatever the file holds, so one changed byte is enough to reach these rows. The size of
      // the file is no guide to the cost: the table tells of 4 KB that claimed 1.7 GB and kept
      // stb_image busy for 20 s.
      return "not read by the reference";
    // The reference gives a result, and the row holds it to be the wrong reading, so its pixels
    // are no measure of ours. The number is 0 in these rows: the errors run from mirrored rows to
    // samples taken from the wrong byte, and no count of steps would hold them. It is a costly
    // kind to choose, since it takes away the reference's voice on the pixels; a mend or a bound
    // keeps some of it.
    case DifferenceKind::kReferenceMisreads:
      // PNM shows where this kind ends and a tolerance begins. At a maxval of 100 a sample of 100
      // is full light, 255, and stb_image hands over 100, a gap of 155. At a maxval of 254 the
      // same reading gives 254 for 255, a single step, which the comparison at 8 bits allows. So
      // the row's form begins below 254, and files at 254 are still compared.
      return "the reference misreads";
    case DifferenceKind::kOtherPictureShown:
      return "another of the file's pictures shown";
    // The reference ends without a picture because the form lies outside what it takes: run-length
    // bitmaps for stb_image, OS/2 bitmap arrays for MagickCore's icon coder, a GIF or JPEG behind
    // another program's header. The line to kOursWholeWhereReferenceDamaged is this: there the
    // reference knows the form and finds fault with the file's data, here it turns away a flawless
    // file of the form too.
    case DifferenceKind::kFormNotReadByReference:
      // A form can be a limit rather than a feature of the format. MagickCore refuses a Utah RLE
      // picture of 255 samples or more for each byte of its file, so a file of 1000 bytes is
      // within the limit with 254,999 samples and refused with 255,000. A flat picture that packs
      // well can thus fall under the row where a noisy one of the same size does not.
      return "a form the reference does not read";
    // Rows of this kind carry a function as their eighth value, the mend; rows of other kinds end
    // before it or give nullptr there. The reference is given the mended file, so it still has a
    // voice, but only about the mended bytes. A mend should touch no more than the row's reason
    // names, or the reference would agree with a picture the file does not hold. A new row of this
    // kind without its function has nothing to mend with.
    case DifferenceKind::kFieldMendedForReference:
      // An example from the icons: an entry of 32 rows whose header height counts those rows alone
      // says 32. MagickCore halves every entry's header height and would read 16 rows. With the
      // height doubled to 64 the halving gives 32 again, and the two pictures can be compared in
      // full. The directory and the pixels need no change for that.
      return "a field mended for the reference";
    // The number is 0 in these rows although IsTolerance counts the kind as a tolerance: the width
    // of the band follows from each pixel's inks, not from a fixed count. While ink and black
    // together stay within 255, multiplying leaves ink x black / 255 more light than subtracting.
    // Past 255 ours stays at 0 and the product is still 0 or more. So, rounding aside, the
    // reference never lies below ours.
    case DifferenceKind::kInksSubtracted:
      // With ink 100 and black 100 ours gives 255 - 100 - 100 = 55 and the reference 155 x 155 /
      // 255, about 94, so 39 more. With ink 200 and black 100 ours stops at 0, and 55 x 155 / 255
      // is about 33. Where ink or black is 0 the two rules agree. The gap is widest, just under
      // 64, where both are near 128, so a fixed tolerance of that size would be far too loose for
      // light inks.
      return "inks subtracted, not multiplied";
    // An allowance for outliers that stands beside another bound. The Photo CD image pack has two
    // rows of one form: 48 for its colours, and this one, 113, for the few samples at colour edges
    // that lie further off. Such a row needs a share as well as a distance. Taken as a plain
    // tolerance for the whole picture, 113 would leave the 48 with nothing to check.
    case DifferenceKind::kFewColourSamples:
      // To give the share a size: at 1 sample in 1600, a picture of 768 x 512 pixels with three
      // samples each, 1,179,648 in all, would have about 737 such samples. Thousands of them in a
      // picture of that size would point to something other than chroma interpolated differently
      // at edges.
      return "a few colour samples further";
    // The GIF rows use this kind. The readers part over how the images are laid on the screen:
    // which control an image takes, what a disposal brings back, how large the screen is. Pixels
    // that an image drew may differ under it, not only those left bare, and that is the line to
    // kBarePixelsComposedOtherwise.
    case DifferenceKind::kComposedOtherwise:
      // An example: on a screen 10 columns wide an image of 8 columns starts at column 5 and so
      // reaches 5 + 8 = 13. Ours grows the screen to 13 columns; MagickCore keeps 10 and cuts
      // three columns of the image off. The pictures then differ in size, so their pixels cannot
      // be paired by a plain running index.
      return "composed by another rule";
    // Narrower than kComposedOtherwise: it concerns pixels outside the images, pixels under a
    // transparent colour with nothing drawn beneath, and pixels cleared by a disposal to the
    // background. What the images drew is not in dispute, so a row that can use this kind leaves
    // more of the picture open to comparison than one of the wider kind.
    case DifferenceKind::kBarePixelsComposedOtherwise:
      // Ours leaves such a pixel transparent, where a reference may show the background colour,
      // white, or what lay there before. A bound in steps does not fit: the background index can
      // name any entry of the colour table, so the gap may be as wide as the samples allow.
      return "pixels no image drew composed by another rule";
    // Rows of this kind carry a function in the ninth place, which concerns the pixels the row's
    // reason describes, and nullptr in the eighth, where a mend would stand. The nullptr must
    // stay: the values are matched by position, and without it the function would be taken for the
    // mend. The rows are JPEG ones against stb_image, for gaps far beyond the 3 steps allowed to a
    // frame of Huffman codes but confined to certain columns or blocks.
    case DifferenceKind::kPixelsLeftOut:
      // An example from the half-width chroma: let a row's last two samples be 100 and 200. In the
      // first column of the last pair libjpeg takes a quarter of the first and three quarters of
      // the second, 25 + 150 = 175; stb_image takes them the other way round, 75 + 50 = 125. That
      // is 50 steps in one column, while the columns beside it keep to the ordinary tolerance.
      // Leaving out the column keeps that tolerance small everywhere else.
      return "some pixels' colours not compared";
  }
  // Reached only when kind holds a value that is none of the cases, such as an integer cast to the
  // enum. A literal rather than null lets a caller print the result or build a std::string from it
  // without a test. Without this line control would run off the end of a function that returns a
  // value, which is undefined behaviour.
  return "?";
}

// True for the kinds whose difference is a distance between samples, held within a limit. Four of
// the five take the limit from their row's number (1 or 3, 66, 48 and 113). kInksSubtracted has 0
// there and draws its band from the inks, so a caller that took the number as the limit after
// every true answer would hold inks to exact agreement.
bool IsTolerance(DifferenceKind kind) {
  // A kind not named here gives false, a newly added one too, until it is listed. kSignificantBits
  // is not in the list although its rows have numbers from 1 to 6, because these count bits: a
  // 2-bit channel's full value is 192 against 255, 63 steps apart, under a number of 2. The kinds
  // that mend a file, leave something out or set a verdict aside have 0 in their rows and no
  // distance to hold to.
  return kind == DifferenceKind::kSampleTolerance || kind == DifferenceKind::kCodeTable ||
         kind == DifferenceKind::kColourModel || kind == DifferenceKind::kInksSubtracted ||
         kind == DifferenceKind::kFewColourSamples;
}

// Rows by format, then reference and kind. Each names one form of its
// format's table (DecidedForms.h); its reason says what each reader does.
const std::vector<DecidedDifference> kDecidedDifferences = {
    // --- Bitmaps -------------------------------------------------------------------
    {"bmp", "stb", "run-length codes", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "stb_image: \"unknown image type\""},
    {"bmp", "stb", "16-bit pixels",
     DifferenceKind::kSignificantBits, 5,
     OurRule("Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift"),
     "5- and 6-bit channels are widened by a shift (x 8, x 4), stb_image repeats their high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 1 bit",
     DifferenceKind::kSignificantBits, 1,
     OurRule("Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift"),
     "a colour channel of 1 bit is widened by a shift (as MagickCore does), stb_image repeats its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 2 bits",
     DifferenceKind::kSignificantBits, 2,
     OurRule("Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift"),
     "a colour channel of 2 bits is widened by a shift (as MagickCore does), stb_image repeats its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 3 bits",
     DifferenceKind::kSignificantBits, 3,
     OurRule("Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift"),
     "a colour channel of 3 bits is widened by a shift (as MagickCore does), stb_image repeats its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 4 bits",
     DifferenceKind::kSignificantBits, 4,
     OurRule("Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift"),
     "a colour channel of 4 bits is widened by a shift (as MagickCore does), stb_image repeats its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 5 bits",
     DifferenceKind::kSignificantBits, 5,
     OurRule("Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift"),
     "a colour channel of 5 bits is widened by a shift (as MagickCore does at 32 bits), stb_image repeats "
     "its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 6 bits",
     DifferenceKind::kSignificantBits, 6,
     OurRule("Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift"),
     "a colour channel of 6 bits is widened by a shift (as MagickCore does at 32 bits), stb_image repeats "
     "its high bits"},
    {"bmp", "stb", "an alpha mask beside 16-bit pixels without bit fields", DifferenceKind::kAlphaIgnored, 0, kQuirk,
     "a header's masks count only beside bit fields (as MagickCore reads them); stb_image takes a 108- or 124-byte "
     "header's alpha mask beside 16-bit pixels without them"},
    {"bmp", "stb", "a colour table after the 12-byte header", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "the 12-byte header's table runs from the header's end to the pixels, 3 bytes an entry; stb_image counts its "
     "entries from 24 bytes of header, two short (their colours left unset), and a table of two as -2 entries, "
     "taking the pixels from 6 bytes past their offset"},
    {"bmp", "magick", "a colour count past the entries, the pixels or the file",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "a colour count past the entries the bit count indexes or past the pixel data's offset (or, at 16 bits and more, "
     "past the file): the reader takes the table's first entries, those before the pixels, or none, and finds the "
     "pixels by the offset; MagickCore refuses the count or reads the table on past the file",
     BmpColourCountMended},
    {"bmp", "magick", "a file size past the file", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "the file header's size says nothing of the pixels, which the reader finds by the offset; MagickCore refuses a "
     "size past the file",
     BmpFileSizeMended},
    {"bmp", "magick", "16-bit pixels",
     DifferenceKind::kSignificantBits, 5,
     OurRule("Colour channels of fewer than 8 bits (16-bit pixels, bit fields) are widened by a shift"),
     "5- and 6-bit channels are widened by a shift (x 8, x 4), MagickCore repeats their high bits"},
    {"bmp", "magick", "a 1-bit alpha mask beside 16-bit bit fields", DifferenceKind::kAlphaIgnored, 0,
     Quirk("MagickCore shows 128"),
     "MagickCore widens a 1-bit alpha mask's value by a shift (128, half covered); ours scales it to opaque, as "
     "stb_image does"},
    {"bmp", "magick", "an alpha mask of under 8 bits beside 32-bit bit fields",
     DifferenceKind::kAlphaIgnored, 0, OurRule("An alpha mask of fewer than 8 bits is scaled to the full range"),
     "MagickCore widens a 2-bit alpha mask's values by a shift (64, 128 and 192, never opaque); ours scales them to "
     "the full range (85, 170 and 255), as stb_image does"},
    {"bmp", "magick", "32-bit pixels without bit fields after a header other than the 40-byte one",
     DifferenceKind::kAlphaIgnored, 0, kQuirk,
     "32-bit pixels without bit fields: ours takes the fourth bytes as alpha where one of them is not 0, after every "
     "header (as stb_image does, and MagickCore after a 40-byte one); MagickCore shows them opaque after any other "
     "header (52, 56, 108 or 124 bytes, whose masks count only under bit fields, or OS/2's 12 and 64)"},
    {"bmp", "magick", "a palette after the 64-byte header", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore reads the palette after a 64-byte second-version header as 3-byte entries; the format gives it 4-byte "
     "entries, as after every header but the 12-byte one"},
    {"bmp", "magick", "bit fields after the 52-byte header", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore reads an alpha mask after a 52-byte header's three masks, where the 52-byte header has none (it takes "
     "the next four bytes)"},
    {"bmp", "magick", "RLE8 runs or literals past their row's end", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore carries an 8-bit run past its row's end on into the rows after it, where their codes do not write "
     "over it, and its end of line after a literal past a row goes back to the row the literal began in; ours drops "
     "what a run passes the row's end with, and goes on from the row a literal ended in"},
    {"bmp", "magick", "RLE4, an end of line or a move after a code past its row's end",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "a 4-bit run or literal past its row's end goes on at the next row's start in both readers; an end of line or a "
     "move after it goes on from the row it ended in in ours, from the row it began in in MagickCore's, so that the "
     "pixels after it land a row apart"},
    {"bmp", "magick", "top-down run-length codes ending before the last row at the file's end",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore, calling a top-down bitmap cut at an end-of-bitmap code that ends the file, gives its rows upside "
     "down, as if stored from the bottom up (with a byte more after the code it places them as ours does)"},
    {"bmp", "magick",
     "RLE8 runs past their row's end, MagickCore carrying an index past the colour count into its picture",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "MagickCore carries an 8-bit run past its row's end on into the rows after it, and calls its picture's index "
     "past the colour count an invalid colormap index; ours drops what a run passes the row's end with, and every "
     "index it keeps names a colour"},
    {"bmp", "magick", "run-length codes ending before the last row at the file's end",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "the end-of-bitmap code ends the picture, the rows it leaves in colour 0 (as both readers show them); MagickCore "
     "reads two bytes past the end code it comes to before its rows are full (its runs carried on past a row's end) "
     "and calls the file cut when that code is its last two bytes (or but one byte follows it)"},
    {"bmp", "magick", "run-length codes that fill the rows without the end code",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "run-length codes that fill the last row have given every pixel: whole without the end-of-bitmap code; "
     "MagickCore reads two bytes past the code that fills its rows (its runs carried on past a row's end), or on to "
     "the end of the codes where they never fill them, and calls the file cut when it ends before them"},
    // --- Icons ---------------------------------------------------------------------
    {"ico", "magick", "a PNG entry of an unknown critical chunk after its image data",
     DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore's icon coder gives no picture and no reason for a PNG entry with a chunk of an unknown type "
     "marked critical after its image data; its PNG coder, as ours, reads the picture and passes over the chunk"},
    {"ico", "magick", "a 16-bit entry shown without a colour count", DifferenceKind::kFormNotReadByReference, 0,
     kQuirk,
     "MagickCore calls an icon's 16-bit entry short where its header gives no colour count; ours reads its rows of two "
     "bytes a pixel"},
    {"ico", "magick", "an OS/2 bitmap array", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore's icon coder reads no OS/2 bitmap array (\"improper image header\")"},
    {"ico", "magick", "several entries or a directory size other than the bitmap's",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "ours reads only the entry it shows, by its bitmap's own size; MagickCore reads every entry, each by the "
     "directory's size, so it is given that entry alone with the size of its bitmap",
     IcoShownEntryAlone},
    {"ico", "magick", "a run-length entry", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore ignores the compression of a bitmap entry (BI_RLE4, BI_RLE8)"},
    {"ico", "magick", "a 32-bit entry of bit fields after a 40-byte header",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore ignores the compression of a 32-bit bitmap entry (BI_BITFIELDS) and reads the three colour masks "
     "after its 40-byte header as its first pixels"},
    {"ico", "magick", "16-bit colours beside a colour count", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore takes the two bytes of each pixel of a 16-bit entry whose header gives a colour count as an index "
     "into that colour table; ours reads them as colours, as a bitmap's 16-bit pixels are"},
    {"ico", "magick", "a header longer than 40 bytes", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore takes an entry's colour table from byte 40 of its header, whatever the header's length"},
    {"ico", "magick", "a height not doubled", DifferenceKind::kFieldMendedForReference, 0,
     OurRule("A bitmap entry's header height counts its rows and its AND mask's, or its rows alone, as the "
             "directory's height field tells"),
     "an entry's header height counts its rows alone where the directory's height equals it (or, the directory's "
     "width another, where the width does); MagickCore halves every entry's header height, so it is given the "
     "shown entry's doubled",
     IcoShownHeightDoubled},
    {"ico", "magick", "a bitmap of more than 256 pixels a side", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "an entry's bitmap of more than 256 pixels a side, which no directory can give: ours reads it by its header (up "
     "to 1024 a side), MagickCore before Debian's 8:6.9.11.60+dfsg-1.6+deb12u17 takes no more than the directory's "
     "size (that update's icon coder reads it as ours does, and the row is stale there)"},
    {"ico", "magick", "a colour table past 256 entries", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "an entry's colour table of more than 256 entries: ours passes over the entries past 256 and finds the pixels "
     "after the whole table, MagickCore reads 256 entries and takes the pixels from inside the table"},
    {"ico", "magick", "a run-length entry shown whose codes, read as stored rows, and mask pass the file's end",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "MagickCore reads run-length codes as stored rows, of half the header's height, and the AND mask after them, "
     "and calls the file cut where they pass its end; ours reads the codes, every pixel and the mask from the file"},
    {"ico", "magick", "a run-length entry shown whose codes, read as stored rows, name an index past its colour count",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "MagickCore reads run-length codes as stored rows, each byte (or half byte) an index, and calls one at or past "
     "the header's colour count an invalid colormap index; ours reads the codes, each pixel naming an entry of the "
     "table"},
    {"ico", "magick", "16-bit colours beside a colour count above 256 or one of them reaches",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "MagickCore calls a 16-bit pixel at or past the entry's colour count an invalid colormap index, and a count "
     "above 256 insufficient image data; the pixel is a colour, not an index"},
    {"ico", "magick", "an entry's size larger than the file, its bitmap within it",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "MagickCore calls the file cut where the directory gives the entry it reads a size larger than the whole file "
     "(a size past the file's end within it it reads); ours reads the bitmap by its own header, every pixel and the "
     "mask from the file"},
    {"ico", "magick", "a PNG entry of a chunk past the file", DifferenceKind::kNotReadByReference, 0, kQuirk,
     "MagickCore's PNG coder, which its icon coder hands a PNG entry, asks for a chunk's claimed length whatever the "
     "file holds (2 GB for a fuzzed length), as for a PNG file"},
    {"ico", "magick", "a PNG entry of a size past the file or short of its chunks",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "a PNG entry is read by its chunks, whatever size the directory gives it; MagickCore reads as many bytes as the "
     "directory says, calling the file cut when they run past it and giving no picture when they end before the "
     "chunks, so it is given the size of the entry's chunks (to the file's end at most), and judges the PNG",
     IcoPngEntrySizeOfItsChunks},
    // --- GIF -----------------------------------------------------------------------
    // GIF: giflib reads the blocks after an extension of no data, an image of
    // no pixels or a byte that starts no block out of step; stb_image and
    // MagickCore read them as ours, but neither speaks for ours against
    // giflib's verdict of damage where it gives no picture, so giflib is given
    // the file mended and judges the rest.
    {"gif", "giflib", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "giflib: \"Data is not in GIF format\""},
    {"gif", "giflib", "a FLIC file under the GIF signature", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "a FLIC file whose size field reads \"GIF8\", which ours reads as FLIC once its GIF reader refuses the version; "
     "giflib reads no FLIC"},
    {"gif", "giflib", "an extension of no data", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "an extension's sub-blocks end at the first empty one, which may follow its label; giflib reads one sub-block "
     "more, out of step with the blocks behind it (\"Failed to read from given file\", \"Wrong record type detected\")",
     GifEmptyExtensionsLeftOut},
    {"gif", "giflib", "an image of no pixels", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "an image block of no pixels covers nothing; giflib stops at it, leaving out the images behind it",
     GifImagesOfNoPixelsMadeTransparent},
    {"gif", "giflib", "a stray byte between blocks", DifferenceKind::kFieldMendedForReference, 0,
     OurRule("A byte between blocks that starts none (no image, extension or trailer) is passed over"),
     "a byte between blocks that starts none is passed over, a rule of ours the format does not give; giflib stops at "
     "it (\"Wrong record type detected\"), and is given the file without it: its reading then rests on our rule, "
     "and speaks for ours against no other reference",
     GifStrayBytesLeftOut},
    {"gif", "stb", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "stb_image: \"unknown image type\" (the GIF behind another program's header)"},
    // How the images are composed into the one picture shown is a rule of
    // ours where the format leaves it open or a file asks for two things at
    // once. giflib composes nothing (the check composes its images by these
    // rules, and never takes the pixels they decide for giflib's opinion).
    {"gif", "stb", "a screen the first image leaves bare, background index above 0",
     DifferenceKind::kBarePixelsComposedOtherwise, 0, OurRule("A pixel no image drew is transparent"),
     "a pixel no image drew is transparent, whatever the background index names (a program draws the picture over "
     "its own background); stb_image shows the background colour where its first image left the screen bare"},
    {"gif", "stb", "a control of no data nearest an image, after another",
     DifferenceKind::kComposedOtherwise, 0, OurRule("An image takes the control nearest before it"),
     "the control nearest an image is its own, and one of no data asks for nothing (no transparent colour); "
     "stb_image passes over a control of no data and keeps the one before it"},
    {"gif", "stb", "an image without a control after a control of a transparent colour or a disposal",
     DifferenceKind::kComposedOtherwise, 0, OurRule("An image takes the control nearest before it"),
     "a control holds for the one image after it: an image without a control has no transparent colour and is not "
     "disposed of (giflib's own rule gives it no control, as GIF89a does); stb_image keeps the transparent colour and "
     "the disposal an earlier control asked for"},
    {"gif", "stb", "an image whose only controls are of no data, after a control of a transparent colour",
     DifferenceKind::kComposedOtherwise, 0, OurRule("An image takes the control nearest before it"),
     "a control of no data asks for nothing, and an earlier image's control holds for that image alone; stb_image "
     "passes over a control of no data and keeps the transparent colour an earlier image's control named"},
    {"gif", "stb", "a disposal to the picture before right after another disposal, and an image after it",
     DifferenceKind::kComposedOtherwise, 0,
     OurRule("A disposal to the previous picture brings back what was under the image"),
     "a disposal to the picture before brings back what was under the image, as the image before it left it "
     "disposed of itself (the format's rule); stb_image brings back its frame two before, that image still in it"},
    {"gif", "stb", "a disposal to the background of an image after the first, and an image after it",
     DifferenceKind::kBarePixelsComposedOtherwise, 0, OurRule("A pixel no image drew is transparent"),
     "a disposal to the background leaves the image's area transparent, whatever lay under it (the background is "
     "the program's own); stb_image brings back what was under the image"},
    // Codes and blocks, which the format lets a decoder read as ours does.
    {"gif", "stb", "an image of codes stb_image calls damaged in a control's later sub-blocks",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "a control's data are one sub-block of 4 bytes, and one of another size asks for nothing; stb_image passes over "
     "that sub-block alone and takes the ones after it and their terminator for blocks, and where it reads an image "
     "there whose codes do not open with a clear code or name no entry, calls the file damaged (\"no clear code\", "
     "\"illegal code in raster\")"},
    {"gif", "stb", "a control of data neither empty nor 4 bytes", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image passes over a control's sub-block of another size than 4 bytes alone and takes the ones after it for "
     "blocks: where they hold a block's first byte, it shows what it reads from there"},
    {"gif", "stb", "codes that do not open with a clear code",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "the code table starts as a clear code leaves it, which an encoder sends first only as a courtesy (giflib and "
     "MagickCore read such codes as ours); stb_image, where it comes to such an image, an image of no pixels too: "
     "\"no clear code\""},
    {"gif", "stb", "a code after an image's last pixel that names no entry",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "codes after an image's last pixel give no pixel and are not read, whole or damaged (as giflib leaves them); "
     "stb_image reads every code up to the end code and, where it comes to such an image, calls one that names no "
     "entry damage (\"illegal code in raster\")"},
    {"gif", "magick", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "the GIF behind another program's 128-byte header, found by ours; MagickCore refuses it"},
    {"gif", "magick", "pixels no image draws",
     DifferenceKind::kBarePixelsComposedOtherwise, 0, OurRule("A pixel no image drew is transparent"),
     "a pixel no image drew (outside the images, under a transparent colour with nothing drawn under it, or cleared "
     "by a disposal to the background) is transparent, whatever the background index names (a program draws the "
     "picture over its own background); MagickCore's frames composed show the background colour, or white, at "
     "some of them"},
    {"gif", "magick", "an image past the screen",
     DifferenceKind::kComposedOtherwise, 0, OurRule("grown to hold every image"),
     "the screen is grown to hold every image of pixels, none cut off; MagickCore keeps the screen its header gives "
     "(a side of 0 the first image's, and of a screen of 0 x 0 the image at its origin) and cuts the images off at "
     "it"},
    {"gif", "magick", "a control of no data nearest an image, after another",
     DifferenceKind::kComposedOtherwise, 0, OurRule("An image takes the control nearest before it"),
     "the control nearest an image is its own, and one of no data asks for nothing (no transparent colour); "
     "MagickCore passes over a control of no data and keeps the one before it"},
    {"gif", "magick", "an image without a control after a control of a disposal, an image after it",
     DifferenceKind::kComposedOtherwise, 0, OurRule("An image takes the control nearest before it"),
     "a control holds for the one image after it: an image without a control is not disposed of (giflib's own rule "
     "gives it no control, as GIF89a does); MagickCore keeps the disposal an earlier control asked for (an earlier "
     "transparent colour it does not keep for it, as ours)"},
    {"gif", "magick", "a transparent colour MagickCore takes otherwise than from an image's control's 4 bytes",
     DifferenceKind::kComposedOtherwise, 0,
     OurRule("A graphic control block is read from the 4 bytes of its first sub-block"),
     "an image's control is the one nearest it, its fields the 4 bytes of its first sub-block (a control of another "
     "size asks for nothing); MagickCore takes them from a control's last sub-block of any size, none where that "
     "one names no transparent colour, and keeps the one an earlier control before the image named"},
    {"gif", "magick", "a disposal named before an image outside its control's 4 bytes, another image after it",
     DifferenceKind::kComposedOtherwise, 0,
     OurRule("A graphic control block is read from the 4 bytes of its first sub-block"),
     "an image's disposal is the one the 4 bytes of its nearest control's first sub-block name (none from a control "
     "of another size); MagickCore takes it from the last sub-block of the last control before the image, of any "
     "size, and disposes of the image by it before the next"},
    {"gif", "magick", "an image short of its pixels or its colour table after the sub-block of an image's last pixel",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "an image's data run to their terminator, whatever the codes hold; MagickCore stops at the sub-block of the "
     "last pixel's code and takes the bytes after it for blocks, and where it reads an image there whose codes do not "
     "give every pixel, each of an entry of its colour table, calls the file damaged (\"corrupt image\", \"invalid "
     "colormap index\")"},
    {"gif", "magick", "an application extension of no data", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "an application extension whose terminator follows its label ends there, as giflib reads it; MagickCore reads "
     "the bytes after that terminator as its sub-blocks up to a length of 0, taking in the blocks after it (a "
     "control and the image after it, left out of its picture), and is given the file without it",
     GifEmptyApplicationExtensionsLeftOut},
    {"gif", "magick", "an extension labelled as an image separator", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "an extension's label names its kind, and one of a label ours does not know is passed over with its "
     "sub-blocks; MagickCore takes an extension labelled 0x2C, the image separator's byte, for one an image "
     "follows, and reads an image descriptor right after its sub-blocks"},
    {"gif", "magick",
     "an image short of its pixels or its colour table after an extension labelled as an image separator",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "MagickCore takes an extension labelled 0x2C for one an image follows, reads that image's descriptor right "
     "after its sub-blocks, and where the image it so reads does not give every pixel, each of an entry of its "
     "colour table, calls the file damaged (\"corrupt image\"); ours passes over the extension"},
    {"gif", "magick", "data sub-blocks after the one of an image's last pixel",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore stops at the sub-block of an image's last pixel's code and takes the sub-blocks after it for blocks, "
     "showing the images it finds there"},
    {"gif", "magick", "an image of LZW minimum code size 1 whose codes MagickCore reads short or past its colour table",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     OurRule("At an LZW minimum code size of 1 the codes widen to 3 bits after the first code that follows a clear "
             "code"),
     "MagickCore reads 1-bit codes at 2 bits one code longer than ours, giflib and stb_image, and takes the first "
     "code after a clear code for a pixel as it stands: of codes ours reads whole it may find too few pixels "
     "(\"corrupt image\") or one past the colour table (\"invalid colormap index\")"},
    {"gif", "magick", "an image of LZW minimum code size 1 and more than two pixels",
     DifferenceKind::kReferenceMisreads, 0,
     OurRule("At an LZW minimum code size of 1 the codes widen to 3 bits after the first code that follows a clear "
             "code"),
     "ours widens 1-bit codes to 3 bits after the first code after a clear code, as giflib and stb_image do; "
     "MagickCore keeps them at 2 bits one code longer, until it makes its table's entry 4"},
    {"gif", "magick", "a FLIC file under the GIF signature", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "a FLIC file whose size field reads \"GIF8\", which ours reads as FLIC once its GIF reader refuses the version; "
     "MagickCore's GIF coder reads no FLIC"},
    // --- Targa ---------------------------------------------------------------------
    {"tga", "stb", "mapped pixels, the map's first entry index above 0", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "the map's first entry index numbers its stored entries (a pixel of that value names the first stored; MagickCore "
     "reads it so); stb_image passes over that many bytes before the map and numbers its entries from 0"},
    {"tga", "stb", "a map of 0-bit entries beside pixels that need none",
     DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "stb_image: \"unknown image type\" (a map of 0-bit entries)"},
    {"tga", "stb", "32-bit pixels the attributes type gives no alpha",
     DifferenceKind::kAlphaIgnored, 0, OurRule("unless the extension area's attributes type calls it undefined data"),
     "the extension area's attributes type (1 or 2) calls the fourth bytes undefined data; stb_image does not read it "
     "and takes every fourth byte as alpha"},
    {"tga", "stb", "32-bit pixels of no alpha bits",
     DifferenceKind::kAlphaIgnored, 0, OurRule("the fourth bytes are alpha only where one of them is not 0"),
     "a 32-bit file whose fourth bytes are 0 everywhere (and whose descriptor gives no alpha bits) is opaque"},
    {"tga", "stb", "rows stored right to left", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image does not look at descriptor bit 4 and shows rows stored right to left mirrored; PIL and MagickCore "
     "mirror them"},
    {"tga", "magick", "a colour map beside pixels that need none", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "a colour map beside true colour or grey is passed over by its length (a map of 0-bit entries, or of none, takes "
     "no bytes); MagickCore reads at most one entry of it and takes the rest for pixels (\"unable to read image "
     "data\"), or shows grey through it (\"invalid colormap index\")",
     TgaUnusedMapLeftOut},
    {"tga", "magick", "16-bit pixels of alpha bits",
     DifferenceKind::kAlphaIgnored, 0, OurRule("the attribute bit (bit 15) is never alpha"),
     "16-bit pixels are read into a 24-bit picture without their attribute bit, as the reader has always read them; "
     "MagickCore takes the bit as alpha whenever the descriptor gives alpha bits, one or more"},
    {"tga", "magick", "32-bit pixels of no alpha bits",
     DifferenceKind::kAlphaIgnored, 0, OurRule("the fourth bytes are alpha only where one of them is not 0"),
     "a 32-bit file whose fourth bytes are 0 everywhere (and whose descriptor gives no alpha bits) is opaque"},
    {"tga", "magick", "32-bit pixels the attributes type gives no alpha",
     DifferenceKind::kAlphaIgnored, 0, OurRule("unless the extension area's attributes type calls it undefined data"),
     "the extension area's attributes type (1 or 2) calls the fourth bytes undefined data; MagickCore does not read it "
     "and takes the descriptor's alpha bits"},
    {"tga", "magick", "15-bit pixels of alpha bits",
     DifferenceKind::kAlphaIgnored, 0, OurRule("the attribute bit (bit 15) is never alpha"),
     "a 15-bit pixel has no attribute bit and is read opaque whatever the descriptor's alpha bits; MagickCore takes "
     "bit 15 as alpha whenever the descriptor gives alpha bits, as it does at 16 bits"},
    // --- Photoshop documents -------------------------------------------------------
    {"psd", "stb", "a colour mode but RGB", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "stb_image: \"unknown image type\""},
    {"psd", "stb", "a channel after the colours", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image takes a white matte off every composite with alpha; these files hold none, and their colours are read "
     "as stored, as PIL and psd-tools read them"},
    {"psd", "stb", "RGB PackBits codes that cross a channel's end as one stream of a byte a sample",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "ours unpacks each row from its own codes, 16-bit samples two bytes each, every pixel from the file; stb_image "
     "reads a channel's PackBits codes as one stream of width x height bytes (8-bit samples at 16 bits too) and calls "
     "the file corrupt where a code gives more than its channel has left"},
    {"psd", "stb", "16-bit PackBits rows", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image unpacks a 16-bit document's PackBits rows as 8-bit samples, one stream a channel; where no code "
     "crosses a channel's end in that stream, it shows those bytes as the picture"},
    {"psd", "stb", "PackBits codes past a row", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image decodes a channel's PackBits rows as one stream: where no code crosses a channel's end in it, it "
     "shows the rows after a run past its row moved along by the run's excess"},
    {"psd", "magick", "indexed colour of other than three channels", DifferenceKind::kFormNotReadByReference, 0,
     kQuirk,
     "MagickCore 6.9.11 refuses indexed documents of other than three channels ('improper image header'), its own "
     "writer's among them; PIL reads them, and its decodes are the corpus references"},
    {"psd", "magick", "image resources of blocks past their section or of a name and no data",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "image resources the reader passes over by their section's length, which MagickCore parses and calls damaged "
     "(\"Invalid PSD resource block offset\", \"improper image header\") when a block runs past the section or lacks "
     "its signature, or has a name of a few letters and no data",
     PsdResourcesMended},
    {"psd", "magick", "a layer and mask section", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "a layer and mask section before the composite, which ours passes over by its length; MagickCore parses its "
     "records and calls the document damaged for what they hold, or follows lengths inside it past its end",
     PsdLayerSectionLeftOut},
    {"psd", "magick", "colour-mode data beside a mode that has none",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "colour-mode data beside a mode that has none (only indexed colour and duotone define them), which the reader "
     "passes over; MagickCore reads them as a colour table and shows the first channel through it, or calls the "
     "document damaged",
     PsdColourModeDataLeftOut},
    {"psd", "magick", "a channel after grey's, RGB's or a duotone's colours", DifferenceKind::kAlphaIgnored, 0,
     OurRule("The composite's channel after its colours is its alpha in every colour mode, a flat document's too"),
     "ours takes the composite's channel after its colours (a duotone's after its ink) as its alpha, as stb_image "
     "and PIL read RGB's; MagickCore takes it as alpha only when a layer section with a negative count says so, as "
     "the format gives it, and then reads grey's and RGB's colours beside it otherwise"},
    {"psd", "magick", "a channel after CMYK's inks", DifferenceKind::kFieldMendedForReference, 0,
     OurRule("The composite's channel after its colours is its alpha in every colour mode, a flat document's too"),
     "ours takes the composite's channel after CMYK's four inks as its alpha; MagickCore takes it as alpha only when "
     "a layer section with a negative count says so, as the format gives it, and is given the document with such a "
     "section (one empty layer), so that it compares that alpha with ours",
     PsdAlphaNamedByTheLayerSection},
    {"psd", "magick", "a channel after an indexed document's indices", DifferenceKind::kAlphaIgnored, 0,
     OurRule("The composite's channel after its colours is its alpha in every colour mode, a flat document's too"),
     "ours takes an indexed document's second channel as its alpha; MagickCore reads an indexed document of three "
     "channels (of one, two or four it calls the header improper) and shows it opaque, and refuses it under a layer "
     "section whose negative count names that alpha, so that no reference compares it"},
    {"psd", "magick", "channels past the fourth cut off or short",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     OurRule("The composite's channels past its first four are not read"),
     "the reader reads a composite's first four channels, all it shows, and the file holds them; MagickCore reads "
     "every channel and calls the file cut (\"insufficient image data\") when the later ones are cut off or short"},
    // --- PNM -----------------------------------------------------------------------
    {"ppm", "stb", "a maxval below 254", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image hands one-byte samples over as stored, never scaled from the file's maxval to 255 (at maxval 254 that "
     "is within the step the comparison at 8 bits allows, and the form leaves it out)"},
    {"ppm", "stb", "a maxval above 255", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image hands two-byte samples over as stored, never scaled from the file's maxval to 65535, and in the "
     "machine's byte order where the format puts the high byte first (the corpus' 65535 file agrees only because each "
     "of its samples has two like bytes)"},
    {"ppm", "stb", "control characters between fields", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image ends the header at a byte that is neither whitespace nor a digit, with a field of 0, and takes "
     "the bytes from there as samples"},
    {"ppm", "stb", "a plus sign before a field", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image stops at a plus sign before a field: a width or height of 0, or a maxval of 0 and the samples from the "
     "byte after the sign"},
    {"ppm", "stb", "letters after the height", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image stops at letters after the height, reads the maxval from them as 0 and the samples from the byte after "
     "the first letter; ours passes them over to the delimiter that ends the height's token"},
    {"ppm", "magick", "letters after the width or height, MagickCore's header then giving no picture",
     DifferenceKind::kFormNotReadByReference, 0, OurRule("Letters after a width's or height's digits"),
     "a token's characters after its digits are passed over to the delimiter that ends it, in the reader's rules of "
     "the header; MagickCore takes the one character after the digits as the delimiter and reads the next field from "
     "there, and calls the header improper where that field starts with no digit (\"5 3tif\"), or the image data "
     "short where the size it reads passes the file (\"5x12 3\", a height of 12)"},
    {"ppm", "magick", "a plus sign before a field",
     DifferenceKind::kFormNotReadByReference, 0, OurRule("a field may have a sign before its digits"),
     "the reader's header takes a sign before a field's digits; MagickCore calls a field with a plus sign improper "
     "(or, as the width or height, a size of 0)"},
    {"ppm", "magick", "control characters between fields",
     DifferenceKind::kFormNotReadByReference, 0, OurRule("every byte but codes 33 to 127 is a delimiter"),
     "the reader's header takes every byte but codes 33 to 127 as a delimiter, as it always has; MagickCore takes "
     "whitespace only and calls the header improper"},
    {"ppm", "magick", "a form feed after a field's delimiter",
     DifferenceKind::kFormNotReadByReference, 0, OurRule("every byte but codes 33 to 127 is a delimiter"),
     "MagickCore takes a form feed or vertical tab as the one delimiter right after a field's digits (where that one "
     "byte may be a letter), but not among the whitespace before the next field (netpbm's whitespace there is blanks, "
     "tabs, CRs and LFs), and calls the header improper; ours takes every byte but codes 33 to 127 as whitespace"},
    {"ppm", "magick", "a maxval from 128 to 253, or from 32768 to 65534",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore takes a maxval from 128 to 254 as 255, and one from 32768 to 65534 as 65535: the samples unscaled "
     "(at 254 within a step of 8 bits of the file's, which the comparison allows)"},
    {"ppm", "magick", "a letter and digits after the width or height", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore takes the one character after a field's digits as its delimiter and reads the digits behind it as the "
     "next field (\"5x3 3\" a height of 3 and a maxval of 3, its raster from the byte after that); ours passes the "
     "token's letters and digits over to the delimiter that ends it"},
    // --- PCX -----------------------------------------------------------------------
    {"pcx", "magick", "a window left of or above the origin",
     DifferenceKind::kFormNotReadByReference, 0, OurRule("the fields are signed"),
     "MagickCore takes the window's fields as unsigned and refuses a window left of or above the origin (\"improper "
     "image header\"); ppmtopcx writes them signed, as ours reads them"},
    {"pcx", "magick", "one bit in one plane", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "one-bit PCX: MagickCore shows bit 0 as white and bit 1 as black, whatever the header's two colours; ours takes "
     "those colours, as pcxtoppm does (black and white where the writers, Pillow and ppmtopcx, leave them alike)"},
    // --- SGI -----------------------------------------------------------------------
    {"sgi", "magick", "a storage past 1",
     DifferenceKind::kFormNotReadByReference, 0, OurRule("Every storage value but 0 is run-length"),
     "MagickCore refuses a storage value past 1"},
    {"sgi", "magick", "four channels",
     DifferenceKind::kAlphaIgnored, 0,
     OurRule("The alpha channel (the second of two, the fourth of four) is never read"),
     "MagickCore shows the fourth channel as alpha"},
    {"sgi", "magick", "a channel not read, cut off or its packets past the width or a row's length",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     OurRule("The alpha channel (the second of two, the fourth of four) is never read"),
     "our SGI reader reads the first of two channels and the first three of four: a channel it does not read may be "
     "cut off or its rows broken, the colours whole; MagickCore, reading a row's packets until they give its width or "
     "an end packet comes, calls the file cut or its header improper where that channel is cut off or a packet passes "
     "the width or the row's length"},
    {"sgi", "magick", "run-length rows padded past 4 bytes a pixel and 10",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0, kQuirk,
     "our SGI reader reads a run-length row's packets to their end and passes over the rest of its length, every pixel "
     "from the file; MagickCore calls the header improper when a row's length is past 4 x width + 10 bytes"},
    // --- Utah RLE ------------------------------------------------------------------
    {"rle", "magick", "alpha declared, or one pixel", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore refuses pnmtorle's alpha and one-pixel files, and any one-pixel file or any whose header declares "
     "alpha, that rletopnm reads whole"},
    {"rle", "magick", "255 samples a byte of the file or more", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore: \"insufficient image data in file\" for a picture of 255 samples or more a byte of its file"},
    {"rle", "magick", "the end instruction first", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore reads on past an end-of-image instruction that comes first",
     RleEndInstructionDoubled},
    {"rle", "magick", "an odd comment's last byte or filler not 0", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore reads the last byte and the filler of a comment of odd length as an instruction",
     RleOddCommentEndCleared},
    {"rle", "magick", "a colour-map length exponent of 22 or more without a map",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore: \"improper image header\" for a colour-map length exponent of 22 or more, with no map too",
     RleMapExponentCleared},
    {"rle", "magick", "the display gamma comment", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore passes over a display gamma of 1.0 in the comment",
     RleSamplesThroughTheGammaTable},
    {"rle", "magick", "an alpha line without the flag", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore writes the samples of channel 255 (alpha) over blue when the header declares no alpha"},
    // --- Cineon --------------------------------------------------------------------
    // Cineon and DPX: ours turns printing densities (a Cineon file's codes, a
    // DPX element's of printing-density or logarithmic transfer) into light
    // through the printing-density table (reference black 95, white 835, the
    // header's low and high data codes, the default 0 and 1023 where it gives
    // none it can use), and MagickCore through a log curve of its own; a DPX
    // element of any other transfer both show in proportion to its codes. The
    // default table lies up to 66 steps of 8 bits from the curve in the files
    // held here, the most a row allows where no file shows more; reference
    // codes and quantities past the band the forms take make other tables,
    // and only files whose codes all lie where every table is black or white
    // are decided by the band then.
    {"cin", "magick", "a little-endian header", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore calls a little-endian Cineon header improper; ours reads it as the magic number says"},
    {"cin", "magick", "10-bit codes on the default table",
     DifferenceKind::kCodeTable, 66, OurRule("becomes t raised to the power q × 0.75 + 1"),
     "10-bit codes through the curve between the black and white points of the default reference codes and "
     "quantities (ours) against MagickCore's log curve, up to 66 steps apart in the files held here"},
    {"cin", "magick", "10-bit codes, reference quantities of their own", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore shows the codes whatever reference quantities the header gives; ours turns them into light through "
     "the density curve they make"},
    {"cin", "magick", "10-bit codes, reference codes of their own", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore shows the codes through its own log curve whatever reference codes the header gives; ours turns them "
     "into light through the table those codes make"},
    {"cin", "magick", "grey rows of one pixel in the last word", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore takes the pixel of a Cineon grey row's last word, where it holds one, from bits 31-22, those of its "
     "other words from the low bits up"},
    // --- DPX -----------------------------------------------------------------------
    {"dpx", "magick", "user data past the image data", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "the user-defined data's size says nothing of the pixels, which the reader finds by the image data offset; "
     "MagickCore reads that many bytes first and calls the file cut (\"insufficient image data\")",
     DpxUserDataMended},
    {"dpx", "magick", "an RGBA element", DifferenceKind::kSampleTolerance, 1, kQuirk,
     "MagickCore widens an RGBA element's 10-bit codes by shifting them, ours by scaling"},
    {"dpx", "magick", "10-bit codes on the default table",
     DifferenceKind::kCodeTable, 66, OurRule("becomes t raised to the power q × 0.75 + 1"),
     "10-bit printing densities through the curve between the black and white points of the default reference "
     "codes and quantities (ours) against MagickCore's log curve, up to 66 steps apart in the files held here"},
    {"dpx", "magick", "10-bit codes, reference quantities of their own", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore shows printing densities through its own log curve whatever reference quantities the header gives; "
     "ours turns them into light through the density curve they make"},
    {"dpx", "magick", "10-bit codes, reference codes of their own", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore shows printing densities through its own log curve whatever reference codes the header gives; ours "
     "turns them into light through the table those codes make"},
    {"dpx", "magick", "luminance in a little-endian file", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore takes the three pixels of a luminance word from the high bits down in a little-endian DPX file, from "
     "the low bits up in a big-endian one"},
    {"dpx", "magick", "luminance rows of one pixel in the last word", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore sets no pixel from a luminance row's last word when it holds one pixel, leaving it black; ours reads "
     "it from bits 11-2, where MagickCore reads the first pixel of every other word"},
    // --- Photo CD ------------------------------------------------------------------
    {"pcd", "magick", "an image pack",
     DifferenceKind::kColourModel, 48, OurRule("YCC becomes RGB through Kodak's conversion tables"),
     "Photo CD YCC converted by Kodak's tables (ours) against MagickCore's conversion: ours lies up to 48 steps below "
     "MagickCore's colours"},
    {"pcd", "magick", "an image pack",
     DifferenceKind::kFewColourSamples, 113, OurRule("YCC becomes RGB through Kodak's conversion tables"),
     "Photo CD chroma, held at a quarter of the pixels, interpolated by ours and MagickCore otherwise: at colour edges "
     "a few samples (1 in 1600 of the corpus pack's) lie up to 113 steps apart"},
    // --- PNG -----------------------------------------------------------------------
    {"png", "magick", "a chunk past the file", DifferenceKind::kNotReadByReference, 0, kQuirk,
     "MagickCore spends 30 s and 2 GB on the text chunk that claims 2 GB"},
    {"png", "magick", "fuzz input", DifferenceKind::kNotReadByReference, 0, kQuirk,
     "MagickCore may spend 30 s on a chunk's claimed length, past the fuzz target's time for an input"},
    {"png", "stb", "a tRNS chunk that fails its CRC", DifferenceKind::kAlphaIgnored, 0,
     Quirk("stb_image checks no CRC and takes it"),
     "stb_image checks no chunk's CRC and takes the transparency of a tRNS chunk that fails it, which ours (libpng) "
     "passes over as damaged"},
    {"png", "stb", "a chunk past the file", DifferenceKind::kNotReadByReference, 0, kQuirk,
     "stb_image makes room for the length a chunk claims before it reads it: an image data chunk of 1.7 GB claimed "
     "in a fuzzed file of 4 KB took it 20 s and 1.3 GB"},
    // --- JPEG ----------------------------------------------------------------------
    {"jpeg", "magick", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore: \"Not a JPEG file\""},
    {"jpeg", "stb", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "stb_image: \"unknown image type\" (the JPEG behind another program's header)"},
    {"jpeg", "stb", "an arithmetic-coded frame", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "stb_image reads Huffman-coded frames alone: \"unknown image type\""},
    {"jpeg", "stb", "a frame of Huffman codes", DifferenceKind::kSampleTolerance, 3, kQuirk,
     "stb_image's inverse DCT, chroma upsampling and colour conversion, in integer arithmetic of its own, lie up to "
     "3 steps of 8 bits from libjpeg's, which ours reads with (2 in the corpus, 3 in a fuzzed file kept)"},
    {"jpeg", "stb", "a component of half the width upsampled in a picture of 5 columns or more",
     DifferenceKind::kPixelsLeftOut, 0, kQuirk,
     "stb_image upsamples a component of half the width into the first column of its last pair from the wrong "
     "neighbour (a quarter of the last sample and three quarters of the one before, where libjpeg, which ours reads "
     "with, and the format's centred samples take three quarters of the last): that column's colours lie up to "
     "a hundred steps off in the files cjpeg, PIL, ImageMagick and ffmpeg write at 4:2:2",
     nullptr, JpegStbHalfWidthChromaColumn},
    {"jpeg", "stb", "a component of half the width of at most two samples a row, interpolated by stb_image",
     DifferenceKind::kPixelsLeftOut, 0, OurRule("is repeated, not interpolated: each sample covers its two columns"),
     "a component of half the width of at most two samples a row is repeated over its columns (and, at half the "
     "height, its rows), as libjpeg, which ours reads with, upsamples it; stb_image interpolates it, so that the "
     "colours of columns 1 and 2, and at half the height of every row but the first (and the last of an even "
     "count), lie up to a "
     "hundred steps apart in the 4:2:2 and 4:2:0 files of 1 to 4 columns cjpeg, PIL and ImageMagick write",
     nullptr, JpegNarrowChromaInterpolated},
    {"jpeg", "stb", "a block of coefficients no samples give", DifferenceKind::kPixelsLeftOut, 0,
     OurRule("give the samples libjpeg's transform makes of them"),
     "a block of coefficients no 8-bit samples give takes samples far past their range: libjpeg's transform, "
     "which ours reads with, works in 16-bit steps and may wrap them to the other end (a fuzzed CMYK file's -50,688 "
     "became 255), where stb_image's clamps them as an exact transform does",
     nullptr, JpegPixelsOfBlocksNoSamplesGive},
    {"jpeg", "stb", "a refinement scan's run of zeros past its band", DifferenceKind::kPixelsLeftOut, 0,
     OurRule("the coefficient lands where libjpeg puts it"),
     "a coefficient a progressive refinement scan makes non-zero after a run of zeros past its band's end, which "
     "the format does not allow, lands where libjpeg, which ours reads with, puts it (past the band in zig-zag "
     "order); stb_image drops it, and the colours of its block lie up to 24 steps apart in a fuzzed file",
     nullptr, JpegPixelsOfRefinementRunsPastTheBand},
    {"jpeg", "stb", "a refinement scan stb_image reads out of step after a run past a band, to a code it refuses",
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     OurRule("A later refinement scan whose band holds that place reads a correction bit for it"),
     "a later refinement scan whose band holds the place libjpeg, which ours reads with, put such a coefficient in "
     "reads a correction bit for it, and the picture is whole; stb_image, without the coefficient, reads that scan "
     "out of step and calls the file corrupt where it comes to a code of no symbol of the scan's table or of a new "
     "coefficient of more than 1 bit, which a refinement scan may not code (\"bad huffman code\")"},
    {"jpeg", "stb", "coefficients the scans leave short, smoothed by libjpeg", DifferenceKind::kPixelsLeftOut, 0,
     OurRule("is shown through libjpeg's block smoothing"),
     "a progressive file whose scans leave some of a component's first AC coefficients short is shown through "
     "libjpeg's block smoothing, its default, which ours reads with: a block where such a coefficient is 0 takes one "
     "estimated from its neighbours' DC; stb_image shows the coefficients as sent, up to 67 steps apart in a fuzzed "
     "file of a DC scan alone",
     nullptr, JpegPixelsOfBlocksSmoothed},
    {"jpeg", "stb", "an Adobe marker whose version's first byte is not 0", DifferenceKind::kFieldMendedForReference, 0,
     kQuirk,
     "libjpeg, which ours reads with, knows an Adobe marker by its name; stb_image knows it only by its name and a "
     "zero byte after it (the first of its version, which the format does not fix), and reads the components as if "
     "there were none (three of ids other than 'R', 'G', 'B' as YCbCr, four as YCbCr and a fourth passed over): it "
     "is given the marker with that byte 0",
     JpegAdobeVersionOfStb},
    {"jpeg", "stb", "four components without an Adobe marker", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "stb_image takes the first three of four components without an Adobe marker as YCbCr and passes over the "
     "fourth, where libjpeg, which ours reads with, reads them as CMYK (a fuzzed file whose marker's name lost its "
     "letters)"},
    {"jpeg", "stb", "four components under an Adobe transform neither 0 nor 2", DifferenceKind::kReferenceMisreads,
     0, OurRule("as YCCK, as libjpeg reads it"),
     "four components under an Adobe transform past 2 are YCCK (ours, libjpeg); stb_image takes the first three as "
     "YCbCr and passes over the fourth"},
    // --- TIFF ----------------------------------------------------------------------
    // Inks to light: max(0, 255 - ink - black) for each colour (ours) against
    // (255 - ink)(255 - black) / 255 (libtiff, MagickCore), held to the band
    // the first bounds (kInksSubtracted). MagickCore reads TIFF through
    // libtiff: libtiff's own guesses of strip tables are rows of libtiff's,
    // which then reads the file as ours does where MagickCore does not (the
    // file is contested).
    {"tiff", "libtiff", "a palette without BitsPerSample", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "libtiff: \"Ignoring ColorMap since BitsPerSample tag not found\", then \"missing required Colormap\": it "
     "does not take BitsPerSample's default of one bit for a palette's indices, as ours does"},
    {"tiff", "magick", "a palette without BitsPerSample", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore (through libtiff): \"missing required Colormap\" where BitsPerSample is absent"},
    {"tiff", "libtiff", "several strips a plane without StripByteCounts", DifferenceKind::kFormNotReadByReference, 0,
     kQuirk,
     "libtiff calls StripByteCounts a missing required field where there are several strips a plane, which ours "
     "reads by the offsets; of one strip a plane it guesses the size"},
    {"tiff", "libtiff", "grey and extra samples in separate planes of fewer than 8 bits a sample",
     DifferenceKind::kFormNotReadByReference, 0,
     Quirk("libtiff's RGBA reading refuses grey and extra samples in planes of fewer than 8 bits a sample"),
     "libtiff's RGBA interface: \"Sorry, can not handle image\" (grey and extra samples in separate planes of 1, 2 "
     "or 4 bits a sample; it reads those of 8 and 16)"},
    {"tiff", "libtiff", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "libtiff: \"Not a TIFF or MDI file, bad magic number\""},
    {"tiff", "libtiff", "an entry of an undefined type, StripByteCounts missing",
     DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "libtiff: \"Cannot determine size of unknown tag type\""},
    {"tiff", "libtiff", "one compressed strip a plane, StripByteCounts missing",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "libtiff guesses a missing StripByteCounts of one compressed strip from where the directory's values lie, short "
     "of the strip where a value lies inside it",
     TiffStripByteCountToTheEnd},
    {"tiff", "libtiff", "StripByteCounts of another count than the strips", DifferenceKind::kFieldMendedForReference,
     0, kQuirk,
     "libtiff ignores a StripByteCounts of fewer or more counts than strips and guesses every count, short of the "
     "data",
     TiffStripByteCountsOfEveryStrip},
    {"tiff", "libtiff", "uncompressed strips whose first two byte counts differ",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "libtiff replaces the byte counts of uncompressed strips whose first two differ by a guess of its own, short "
     "where RowsPerStrip does not divide the height",
     TiffStripCountsOfTheirRows},
    {"tiff", "libtiff", "a sample value bound libtiff refuses", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "libtiff refuses a directory whose bounds of the sample values are of a type, count or place it does not read",
     TiffSampleBoundsAsPrivateTags},
    {"tiff", "libtiff", "a DataType entry", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "libtiff reads a DataType, which ours passes over, as the samples' format, and refuses a directory whose DataType "
     "is of a type, count or value it does not read",
     TiffDataTypeAsPrivateTags},
    {"tiff", "libtiff", "TileByteCounts in a file of strips", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "libtiff reads a TileByteCounts without tiles as the strips' byte counts",
     TiffTileByteCountsAsPrivateTag},
    {"tiff", "libtiff", "8-bit inks",
     DifferenceKind::kInksSubtracted, 0, OurRule("CMYK inks become colours by subtraction"),
     "CMYK inks subtracted from white with the black (ours) or multiplied (libtiff)"},
    {"tiff", "libtiff", "two extra samples or more after 8-bit RGB, ExtraSamples absent",
     DifferenceKind::kAlphaIgnored, 0, OurRule("Of two or more extra samples without ExtraSamples none is alpha"),
     "libtiff takes the first of several extra samples after RGB that no ExtraSamples names as associated alpha"},
    {"tiff", "libtiff", "grey and two extra samples or more in separate planes, ExtraSamples absent",
     DifferenceKind::kAlphaIgnored, 0, OurRule("Of two or more extra samples without ExtraSamples none is alpha"),
     "libtiff takes the first of several extra samples after grey in separate planes that no ExtraSamples names as "
     "alpha (\"Defining non-color channels as ExtraSamples\"); ours takes none of two or more as alpha"},
    {"tiff", "libtiff", "RGB and an unspecified extra sample",
     DifferenceKind::kAlphaIgnored, 0, OurRule("The alpha is the extra sample ExtraSamples first names alpha"),
     "an unspecified extra sample: no alpha (ours) or associated alpha (libtiff)"},
    {"tiff", "libtiff", "grey and three unspecified extra samples or more in separate planes",
     DifferenceKind::kAlphaIgnored, 0,
     Quirk("libtiff's RGBA reading takes the second plane of grey in separate planes of four samples or more"),
     "libtiff's RGBA interface takes the second plane of grey in separate planes of four samples or more as "
     "associated alpha where ExtraSamples names none alpha (its first value unspecified), though it reads the same "
     "samples contiguous as grey alone, as ours does"},
    {"tiff", "libtiff", "grey of three samples or more under an associated alpha libtiff does not take",
     DifferenceKind::kAlphaIgnored, 0,
     Quirk("libtiff shows grey of three samples or more under an associated alpha opaque in rows"),
     "libtiff's RGBA interface shows grey of three samples or more under the associated alpha ExtraSamples names "
     "opaque where the samples are in rows or three in planes whose first extra sample is unspecified, and takes the "
     "second of four planes or more as the alpha, wherever ExtraSamples names it"},
    {"tiff", "libtiff", "RGB, or inks in rows, and an alpha ExtraSamples names after an unspecified extra sample",
     DifferenceKind::kReferenceMisreads, 0, OurRule("The alpha is the extra sample ExtraSamples first names alpha"),
     "the alpha is the extra sample ExtraSamples names alpha, wherever it stands; libtiff takes the first extra "
     "sample after RGB (in rows or in planes) or inks as associated alpha"},
    {"tiff", "libtiff", "8-bit inks in rows and an alpha", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "libtiff's RGBA interface shows CMYK inks opaque whatever alpha the file gives them, their colours as stored "
     "(under an associated alpha, not divided by it)"},
    {"tiff", "libtiff", "WhiteIsZero under associated alpha", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "libtiff complements WhiteIsZero under associated alpha before it divides by the alpha"},
    {"tiff", "libtiff", "WhiteIsZero in separate planes", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "libtiff shows WhiteIsZero grey stored in separate planes uncomplemented"},
    {"tiff", "libtiff", "grey and unassociated alpha", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "libtiff leaves grey under an unassociated alpha unmultiplied"},
    {"tiff", "libtiff", "a sample after the colours that no ExtraSamples names",
     DifferenceKind::kReferenceMisreads, 0, Quirk("libtiff takes RGB's as associated alpha and grey's as nothing"),
     "libtiff takes a sample after the colours that no ExtraSamples names as associated alpha (a fourth) or as nothing "
     "(a second of grey); ours takes it as unassociated alpha, as MagickCore does"},
    {"tiff", "libtiff", "three or four samples without PhotometricInterpretation",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "libtiff shows the first of three or four samples as grey when PhotometricInterpretation is missing"},
    {"tiff", "magick", "one compressed strip a plane, StripByteCounts missing",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore reads through libtiff, which guesses a missing StripByteCounts of one compressed strip from where "
     "the directory's values lie, short of the strip where a value lies inside it (\"not terminated with EOI "
     "code\")",
     TiffStripByteCountToTheEnd},
    {"tiff", "magick", "PhotometricInterpretation absent", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore refuses a TIFF without PhotometricInterpretation"},
    {"tiff", "magick", "several strips a plane without StripByteCounts", DifferenceKind::kFormNotReadByReference, 0,
     kQuirk,
     "MagickCore (through libtiff) refuses a file of several strips a plane without StripByteCounts, which ours reads "
     "by the offsets; of one strip a plane libtiff guesses the size"},
    {"tiff", "magick", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore: \"Not a TIFF or MDI file, bad magic number\""},
    {"tiff", "magick", "an entry of an undefined type, StripByteCounts missing",
     DifferenceKind::kFormNotReadByReference, 0, kQuirk,
     "MagickCore: \"Bad value 256 for Orientation\""},
    {"tiff", "magick", "16-bit inks without RowsPerStrip, compressed or in one strip without its count",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore reads inks without RowsPerStrip, compressed or in a strip without its count, through libtiff's RGBA "
     "interface and keeps its colours as inks (or refuses 16-bit uncompressed ones)",
     TiffRowsPerStripOfTheHeight},
    {"tiff", "magick", "grey and an unnamed second sample in one strip without RowsPerStrip, compressed or without its count",
     DifferenceKind::kFieldMendedForReference, 0,
     Quirk("MagickCore reads it through libtiff and shows grey opaque"),
     "MagickCore reads grey and a second sample no ExtraSamples names in one strip without RowsPerStrip, compressed or "
     "without its count, through libtiff's RGBA interface, which shows it opaque, its second sample as nothing",
     TiffRowsPerStripOfTheHeight},
    {"tiff", "magick", "an entry of no values of a tag past the baseline's",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore (through libtiff) stops at an entry of no values of a tag libtiff keeps as it stands (\"Null count "
     "for \"Tag N\"\")",
     TiffEmptyEntriesLeftOut},
    {"tiff", "magick", "a sample value bound libtiff refuses", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore reads a directory whose bounds of the sample values are of a type, count or place libtiff does not "
     "read through libtiff, which then gives it no data (\"unable to read image data\")",
     TiffSampleBoundsAsPrivateTags},
    {"tiff", "magick", "StripByteCounts of another count than the strips", DifferenceKind::kFieldMendedForReference,
     0, kQuirk,
     "MagickCore reads through libtiff, which ignores a StripByteCounts of fewer or more counts than strips and "
     "guesses every count, short of the data",
     TiffStripByteCountsOfEveryStrip},
    {"tiff", "magick", "a DataType entry", DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore reads through libtiff, which takes a DataType, which ours passes over, for the samples' format and "
     "gives no data where it is of a type, count or value it does not read (\"unable to read image data\")",
     TiffDataTypeAsPrivateTags},
    {"tiff", "magick", "inks in separate planes without RowsPerStrip",
     DifferenceKind::kFieldMendedForReference, 0, kQuirk,
     "MagickCore reads inks in separate planes without RowsPerStrip (one strip a plane) through libtiff's RGBA "
     "interface, which gives other colours than their planes do; given RowsPerStrip of the height, it reads the "
     "planes as libtiff and ours do",
     TiffRowsPerStripOfTheHeight},
    {"tiff", "magick", "8-bit inks",
     DifferenceKind::kInksSubtracted, 0, OurRule("CMYK inks become colours by subtraction"),
     "CMYK inks subtracted from white with the black (ours) or multiplied (MagickCore)"},
    {"tiff", "magick", "16-bit inks",
     DifferenceKind::kInksSubtracted, 0, OurRule("CMYK inks become colours by subtraction"),
     "16-bit CMYK inks subtracted from white with the black (ours) or multiplied (MagickCore)"},
    {"tiff", "magick", "RGB and an unspecified extra sample",
     DifferenceKind::kAlphaIgnored, 0, OurRule("The alpha is the extra sample ExtraSamples first names alpha"),
     "MagickCore takes an unspecified extra sample of RGB as alpha"},
    {"tiff", "magick", "grey and an unspecified extra sample",
     DifferenceKind::kAlphaIgnored, 0, OurRule("The alpha is the extra sample ExtraSamples first names alpha"),
     "an extra sample ExtraSamples calls unspecified is no alpha; MagickCore takes grey's as alpha"},
    {"tiff", "magick", "inks and an unspecified extra sample",
     DifferenceKind::kAlphaIgnored, 0, OurRule("The alpha is the extra sample ExtraSamples first names alpha"),
     "an extra sample ExtraSamples calls unspecified (a spot colour) is no alpha; MagickCore takes the first after "
     "the inks as alpha"},
    {"tiff", "magick", "two extra samples or more after 8-bit colours or inks, ExtraSamples absent",
     DifferenceKind::kAlphaIgnored, 0, OurRule("Of two or more extra samples without ExtraSamples none is alpha"),
     "MagickCore takes the first of several extra samples no ExtraSamples names as alpha"},
    {"tiff", "magick",
     "colours in rows, or RGB in planes without RowsPerStrip, and an alpha ExtraSamples names after an unspecified "
     "extra sample",
     DifferenceKind::kReferenceMisreads, 0, OurRule("The alpha is the extra sample ExtraSamples first names alpha"),
     "the alpha is the extra sample ExtraSamples names alpha, wherever it stands; MagickCore takes the first extra "
     "sample after RGB or inks in rows as alpha, and after RGB in planes without RowsPerStrip, which it reads through "
     "libtiff's RGBA interface"},
    {"tiff", "magick",
     "colours in rows, or RGB in planes without RowsPerStrip, and alphas of both kinds ExtraSamples names, the last "
     "of another than the first",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore shows the first extra sample after RGB or inks as an alpha of the kind the last one ExtraSamples "
     "names alpha has (ExtraSamples 1, 2: unassociated, the colours not divided by it); the alpha is the one "
     "ExtraSamples names first, of the kind it names (TIFF 6.0), as libtiff and ours take it"},
    {"tiff", "magick",
     "colours in planes MagickCore reads itself under an associated alpha ExtraSamples names after an unspecified "
     "extra sample",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore divides colours in separate planes by each of their extra samples in turn where ExtraSamples names "
     "an associated alpha after an unspecified one (the alpha it shows is the one named)"},
    {"tiff", "magick",
     "colours in planes MagickCore reads itself under an alpha ExtraSamples names before the last extra plane",
     DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore, reading colours in separate planes itself, takes the last extra plane as the alpha (and divides "
     "the colours by it under an associated alpha) where ExtraSamples names an earlier one (2, 0 or 1, 0); the "
     "alpha is the extra sample ExtraSamples names so (TIFF 6.0), the first, as libtiff and ours take it"},
    {"tiff", "magick", "WhiteIsZero and a second sample", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore leaves WhiteIsZero grey beside a second sample uncomplemented"},
    {"tiff", "magick", "grey of three samples or more", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore shows grey of three samples or more as red, green and blue from its first three samples"},
    {"tiff", "magick", "grey and extra samples in separate planes", DifferenceKind::kReferenceMisreads, 0, kQuirk,
     "MagickCore reads the separate planes of grey and its extra samples as colour channels"},
};

// Goes through the whole table once and keeps the rows whose format, reference and form all fit.
// The result follows the table's order, whatever the order of forms, and a form named twice still
// gives its row once, since the outer loop runs over rows. An unknown format or reference, an
// empty list of forms or a form without a row gives an empty vector, not an error. The pointers
// belong to the table: they stay valid while it lives and must not be deleted.
std::vector<const DecidedDifference*> DecidedDifferencesFor(const std::string& format, const std::string& reference,
                                                            const std::vector<std::string>& forms) {
  // May end up longer than forms as well as shorter. The format pcd with the reference magick and
  // the one form "an image pack" gives two rows, kColourModel with 48 and then kFewColourSamples
  // with 113, since both name that form. So the row at a given index does not belong to the form
  // at the same index; a caller must read row->form to know.
  std::vector<const DecidedDifference*> rows;
  // The loop variable has to be a reference: its address goes into the result, and the address of
  // a copy would dangle as soon as that pass of the loop ended. The table is a vector filled at
  // run time, so this function must not be called from a static initialiser in another source
  // file, which may run before the table is built.
  for (const DecidedDifference& row : kDecidedDifferences) {
    // Both texts must match to the letter: "jpeg" finds rows, "JPEG" or "jpg" finds none. The
    // reference has to be tested as well as the format, because one form may stand under several
    // references: "behind another program's header" has a GIF row each for giflib, stb and magick,
    // with a reason of its own. Testing these two first means the list of forms is searched only
    // for the rows that are left.
    if (row.format != format || row.reference != reference) continue;
    // A form is compared as a whole text, never as a part: "16-bit pixels" does not match a row
    // for "16-bit pixels of alpha bits". The wording is therefore a key. If it is changed in the
    // table and not in the forms a caller passes, or the other way round, the row stops matching
    // and nothing here reports it; the difference then shows up as one nobody decided.
    if (std::find(forms.begin(), forms.end(), row.form) != forms.end()) rows.push_back(&row);
  }
  // Rows of different kinds may come back together, and nothing here ranks or merges them. For a
  // BMP file against magick with the forms "16-bit pixels" and "a file size past the file", the
  // mend for the file size comes first and the row of 5 bits second, as in the table, though the
  // forms were given the other way round. A caller that acts on rows in turn thus depends on the
  // order of the table.
  return rows;
}

// Says whether a kind is among the rows, but not which row has it or with what number, so a caller
// that needs the bound or the mend has to go through the rows itself. An empty list gives false,
// so a file with no decided difference needs no special case. No pointer in the list may be null,
// since each one looked at is dereferenced; DecidedDifferencesFor puts in only addresses of table
// rows.
bool HasDifference(const std::vector<const DecidedDifference*>& rows, DifferenceKind kind) {
  // Stops at the first row that fits, so several rows of one kind answer as one does. With the two
  // rows of the Photo CD image pack, asking for kFewColourSamples passes over the first and is
  // true at the second, while asking for kAlphaIgnored looks at both and is false. Rows are
  // compared by kind alone: that IsTolerance is true for two kinds does not make one stand for the
  // other here.
  return std::any_of(rows.begin(), rows.end(), [kind](const DecidedDifference* row) { return row->kind == kind; });
}
