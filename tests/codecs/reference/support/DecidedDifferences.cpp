#include "tests/codecs/reference/support/DecidedDifferences.h"

#include <algorithm>

const char* DifferenceKindName(DifferenceKind kind) {
  switch (kind) {
    case DifferenceKind::kSampleTolerance:
      return "tolerance per sample";
    case DifferenceKind::kSignificantBits:
      return "low bits widened";
    case DifferenceKind::kCodeTable:
      return "code table";
    case DifferenceKind::kColourModel:
      return "colour model";
    case DifferenceKind::kUncoveredScreen:
      return "screen no frame covers";
    case DifferenceKind::kAlphaIgnored:
      return "alpha not compared";
    case DifferenceKind::kOursWholeWhereReferenceDamaged:
      return "ours whole where the reference calls the file damaged";
    case DifferenceKind::kNotReadByReference:
      return "not read by the reference";
    case DifferenceKind::kReferenceMisreads:
      return "the reference misreads";
    case DifferenceKind::kOtherPictureShown:
      return "another of the file's pictures shown";
  }
  return "?";
}

// Rows by format, then reference. Each names its cases in full.
const std::vector<DecidedDifference> kDecidedDifferences = {
    // Cineon and DPX: ours turns logarithmic (printing density) codes into
    // linear light through the header's reference codes; MagickCore shows the
    // codes as they are. Linear files agree exactly.
    {"cin", "magick",
     {"cin-rgb-17x13.cin", "cin-rgb-1x1.cin", "cin-rgb-257x2.cin", "cin-rgb-33x7.cin", "fuzz input"},
     DifferenceKind::kCodeTable, 40,
     "log codes through the printing-density table (ours) against the codes themselves (MagickCore)"},
    {"dpx", "magick",
     {"dpx-ffmpeg-gbrp10be-17x13.dpx", "dpx-ffmpeg-gbrp10be-1x1.dpx", "dpx-ffmpeg-gbrp10be-257x2.dpx",
      "dpx-ffmpeg-gbrp10be-33x7.dpx", "dpx-ffmpeg-gbrp10le-17x13.dpx", "dpx-ffmpeg-gbrp10le-1x1.dpx",
      "dpx-ffmpeg-gbrp10le-257x2.dpx", "dpx-ffmpeg-gbrp10le-33x7.dpx", "dpx-luminance-17x13.dpx",
      "dpx-luminance-257x2.dpx", "dpx-luminance-33x7.dpx", "dpx-rgb-17x13.dpx", "dpx-rgb-1x1.dpx",
      "dpx-rgb-257x2.dpx", "dpx-rgb-33x7.dpx", "dpx-rgba-17x13.dpx", "dpx-rgba-257x2.dpx", "dpx-rgba-33x7.dpx", "fuzz input"},
     DifferenceKind::kCodeTable, 90,
     "ours turns the 10-bit codes into linear light through the printing-density table (reference black 95, "
     "white 835); MagickCore shows the codes as they are"},
    // Cineon: the magic number tells the byte order of the numbers; ours
    // reads the byte-swapped one (D7 5F 2A 80) as the same layout in
    // little-endian numbers, MagickCore takes the big-endian one only.
    {"cin", "magick", {"RGB, little-endian", "grey, little-endian"},
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore calls a little-endian Cineon header improper; ours reads it as the magic number says"},
    // One-channel rows hold three pixels a word from the low bits up (ours,
    // and MagickCore in a big-endian DPX file and in a Cineon row's full
    // words); MagickCore takes them from the high bits down in a
    // little-endian DPX file and in a Cineon row's last, part-filled word.
    {"cin", "magick", {"grey 4 wide"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes the pixels of a Cineon grey row's last, part-filled word from the high bits down, those of "
     "its full words from the low bits up"},
    {"dpx", "magick", {"luminance, little-endian"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes the three pixels of a luminance word from the high bits down in a little-endian DPX file, "
     "from the low bits up in a big-endian one"},
    // 10-bit codes widened to 16 bits: ours scales (1023 gives 65535), as
    // MagickCore does for RGB; for an RGBA element MagickCore shifts (1023
    // gives 65472), less than a step of 8 bits apart.
    {"dpx", "magick", {"RGBA"}, DifferenceKind::kSampleTolerance, 1,
     "MagickCore widens an RGBA element's 10-bit codes by shifting them, ours by scaling"},
    // Icons: ours lays the AND mask over a 32-bit entry's alpha, as icotool
    // does (the corpus' reference decodes); MagickCore takes the alpha alone.
    {"ico", "magick", {"ico-32bit-32.ico", "ico-multi.ico", "32 bits, AND mask set"},
     DifferenceKind::kAlphaIgnored, 0,
     "the AND mask laid over the alpha channel (ours, icotool) or not (MagickCore)"},
    // MagickCore's icon coder reads the bitmap of an entry as uncompressed:
    // run-length coded entries come out as noise, and one whose codes are
    // shorter than its rows as cut.
    {"ico", "magick", {"ico-rle4.ico", "ico-rle8.ico", "run-length, 8 bits", "run-length, 4 bits", "run-length, 8 bits, flat"},
     DifferenceKind::kReferenceMisreads, 0, "MagickCore ignores the compression of a bitmap entry (BI_RLE4, BI_RLE8)"},
    {"ico", "magick", {"run-length, 8 bits, flat"}, DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore reads run-length codes as stored rows, and finds an entry whose codes are shorter than its rows cut"},
    // 16-bit entries: MagickCore finds their rows short ("insufficient image
    // data"); ours reads them as bitmaps lay them out, 5-5-5 or by the
    // colour masks given.
    {"ico", "magick", {"16 bits", "bit fields 5-5-5", "bit fields 5-6-5"},
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore calls an icon's 16-bit entry short; ours reads its rows of two bytes a pixel"},
    // A bitmap header longer than 40 bytes (the 108-byte one): ours takes
    // the colour table after it, MagickCore at byte 40.
    {"ico", "magick", {"header of 108 bytes"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes an entry's colour table from byte 40 of its header, whatever the header's length"},
    // An entry whose height field is not doubled: ours takes a square
    // entry's height as its own (its XOR rows, then as many AND rows),
    // MagickCore halves every entry's height.
    {"ico", "magick", {"height not doubled"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore halves the height of an entry whose height field equals its width"},
    // Among entries of the largest size ours shows the one of most colours
    // or bits; the check's MagickCore picture is the first of them. Ours
    // reads only the entry it shows; MagickCore reads every entry and calls
    // the file damaged for damage in any of them.
    {"ico", "magick", {"more bits after fewer", "several entries"}, DifferenceKind::kOtherPictureShown, 0,
     "ours shows the entry of most bits among those of the largest size, the check's MagickCore picture the first"},
    {"ico", "magick", {"several entries"}, DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore calls an icon damaged for damage in any entry; ours reads the one entry it shows"},
    // A colour table whose fourth bytes are alpha (one of them past the
    // reserved values and below 255: BmpPaletteHasAlpha): ours keeps them,
    // MagickCore shows every entry opaque.
    {"ico", "magick", {"palette with alpha"}, DifferenceKind::kAlphaIgnored, 0,
     "ours takes a colour table's fourth bytes as alpha when one lies between 5 and 255, MagickCore never"},
    // PCX of one bit in one plane: ours shows the header's first two
    // colours (black and white where the two are alike, as writers that
    // leave the map black mean), as pcxtoppm does; MagickCore shows bit 0
    // as white and bit 1 as black whatever the header holds.
    {"pcx", "magick",
     {"pcx-pil-1-17x13.pcx", "pcx-pil-1-1x1.pcx", "pcx-pil-1-257x3.pcx", "pcx-pil-1-33x7.pcx",
      "pcx-ppmtopcx-1bit-17x13.pcx", "pcx-ppmtopcx-1bit-1x1.pcx", "pcx-ppmtopcx-1bit-257x3.pcx",
      "pcx-ppmtopcx-1bit-33x7.pcx", "1 bit", "width 8, 1 bit"},
     DifferenceKind::kReferenceMisreads, 0,
     "one-bit PCX: MagickCore shows bit 0 as white and bit 1 as black, whatever the header's two colours; ours "
     "takes those colours, as pcxtoppm does (black and white where the writers, Pillow and ppmtopcx, leave them "
     "alike)"},
    // PNG: MagickCore's coder takes the text chunk's claimed 2 GB at its
    // word (30 s and 2 GB of memory), whatever its resource limits.
    {"png", "magick", {"regressions/png/text-chunk-claiming-2-gb.png"}, DifferenceKind::kNotReadByReference, 0,
     "MagickCore spends 30 s and 2 GB on the text chunk that claims 2 GB"},
    // Fuzzed PNG files: any chunk may claim such a length, and MagickCore
    // reads PNG through the libpng that ours uses; the differential fuzz
    // target does not give them to it (the corpus-wide run does).
    {"png", "magick", {"fuzz input"}, DifferenceKind::kNotReadByReference, 0,
     "MagickCore may spend 30 s on a chunk's claimed length, past the fuzz target's time for an input"},
    // Photo CD: YCC to RGB through Kodak's matrix and tables (ours) or
    // MagickCore's own.
    {"pcd", "magick", {"pcd-base-portrait.pcd"}, DifferenceKind::kColourModel, 115,
     "Photo CD YCC converted by Kodak's tables (ours) against MagickCore's conversion"},
    // SGI: our reader reads three channels (the picture's colours); a
    // fourth, which MagickCore takes as alpha, is not read (SgiCodecTest's
    // "a fourth channel is not read").
    {"sgi", "magick", {"sgi-im-rgba-17x13.sgi", "sgi-im-rgba-1x1.sgi", "sgi-im-rgba-257x3.sgi", "sgi-im-rgba-33x7.sgi",
      "four channels"},
     DifferenceKind::kAlphaIgnored, 0, "our SGI reader reads three channels: a fourth channel is not read"},
    // SGI: any storage but 0 is run-length to our reader (SgiCodecTest's
    // "storage 2 is run-length too"); MagickCore calls the header improper.
    {"sgi", "magick", {"storage 2"}, DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "our SGI reader takes every storage value but 0 as run-length"},
    // Utah RLE: MagickCore stops with "unable to read image data" on
    // pnmtorle's files with an alpha channel and on its one-pixel file, and
    // on every file whose header declares alpha; rletopnm (the corpus'
    // reference decodes) reads them whole, as ours.
    {"rle", "magick",
     {"rle-pnmtorle-1x1.rle", "rle-pnmtorle-alpha-17x13.rle", "rle-pnmtorle-alpha-1x1.rle",
      "rle-pnmtorle-alpha-257x3.rle", "rle-pnmtorle-alpha-33x7.rle", "alpha", "alpha, cleared", "every flag",
      "one pixel"},
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore refuses pnmtorle's alpha and one-pixel files, and any one-pixel file or any whose header declares "
     "alpha, that "
     "rletopnm reads whole"},
    // A line of channel 255, the alpha channel's number, in a file whose
    // header does not declare alpha: ours takes it as alpha (the picture
    // gains an alpha channel); MagickCore writes it over the last colour.
    {"rle", "magick", {"alpha line without the flag"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore writes the samples of channel 255 (alpha) over blue when the header declares no alpha"},
};

std::vector<const DecidedDifference*> DecidedDifferencesFor(const std::string& format, const std::string& reference,
                                                            const std::string& caseName) {
  std::vector<const DecidedDifference*> rows;
  for (const DecidedDifference& row : kDecidedDifferences) {
    if (row.format != format || row.reference != reference) continue;
    if (std::find(row.cases.begin(), row.cases.end(), caseName) != row.cases.end()) rows.push_back(&row);
  }
  return rows;
}
