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
  }
  return "?";
}

// Rows by format, then reference. Each names its cases in full.
const std::vector<DecidedDifference> kDecidedDifferences = {
    // Cineon and DPX: ours turns logarithmic (printing density) codes into
    // linear light through the header's reference codes; MagickCore shows the
    // codes as they are. Linear files agree exactly.
    {"cin", "magick", {"cin-rgb-17x13.cin", "cin-rgb-1x1.cin", "cin-rgb-257x2.cin", "cin-rgb-33x7.cin"},
     DifferenceKind::kCodeTable, 40,
     "log codes through the printing-density table (ours) against the codes themselves (MagickCore)"},
    {"dpx", "magick",
     {"dpx-ffmpeg-gbrp10be-17x13.dpx", "dpx-ffmpeg-gbrp10be-1x1.dpx", "dpx-ffmpeg-gbrp10be-257x2.dpx",
      "dpx-ffmpeg-gbrp10be-33x7.dpx", "dpx-ffmpeg-gbrp10le-17x13.dpx", "dpx-ffmpeg-gbrp10le-1x1.dpx",
      "dpx-ffmpeg-gbrp10le-257x2.dpx", "dpx-ffmpeg-gbrp10le-33x7.dpx", "dpx-luminance-17x13.dpx",
      "dpx-luminance-257x2.dpx", "dpx-luminance-33x7.dpx", "dpx-rgb-17x13.dpx", "dpx-rgb-1x1.dpx",
      "dpx-rgb-257x2.dpx", "dpx-rgb-33x7.dpx", "dpx-rgba-17x13.dpx", "dpx-rgba-257x2.dpx", "dpx-rgba-33x7.dpx"},
     DifferenceKind::kCodeTable, 90,
     "ours turns the 10-bit codes into linear light through the printing-density table (reference black 95, "
     "white 835); MagickCore shows the codes as they are"},
    // GIF: ours shows a file as its last frame composited on a screen grown
    // to hold every image (AnimGifReader.h); a palette picture (palette
    // frames without a transparent colour) cannot show the pixels no image
    // drew, or a disposal cleared, as transparent, so they are the reader's
    // own. The comparison's composite marks them.
    {"gif", "giflib", {"gif-anim-gifsicle-beyond.gif", "an image past the screen's right edge",
      "an image across the screen's bottom edge"},
     DifferenceKind::kUncoveredScreen, 0,
     "the screen no image covers, shown by ours through its palette picture"},
    // GIF: the reserved disposal methods 4 to 7 leave the image in place in
    // ours, stb_image and MagickCore; the comparison's composite clears for
    // every method from 2 up, and marks what it clears.
    {"gif", "giflib", {"disposal 4", "disposal 5", "disposal 6", "disposal 7"}, DifferenceKind::kUncoveredScreen, 0,
     "reserved disposal methods: ours keeps the image, the composite clears it"},
    // GIF: giflib refuses minimum code sizes above 8; stb_image and
    // MagickCore read them, and so does ours while every literal is a
    // palette index (one above 255 is refused).
    {"gif", "giflib", {"LZW minimum code size 9", "LZW minimum code size 10", "LZW minimum code size 11"},
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "giflib refuses LZW minimum code sizes 9 to 11, whose literals below 256 are palette indices"},
    // GIF: a byte that starts no block is passed over, as stb_image and
    // MagickCore pass it; giflib stops at the record type.
    {"gif", "giflib", {"a stray byte before the image"}, DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "a byte between blocks that starts none is passed over (ours, stb_image, MagickCore)"},
    // GIF: MagickCore and stb_image cut images off at the logical screen;
    // ours grows the screen to hold them, so the sizes differ by design.
    {"gif", "magick", {"gif-anim-gifsicle-beyond.gif", "an image past the screen's right edge",
      "an image across the screen's bottom edge"},
     DifferenceKind::kReferenceMisreads, 0,
     "MagickCore cuts images off at the logical screen, which ours grows to hold them (sizes differ)"},
    // GIF: MagickCore's coder refuses GIF data behind another program's
    // 128-byte header, which ours finds (GifFindSignature).
    {"gif", "magick", {"gif-at128.gif"}, DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "the GIF behind another program's 128-byte header, found by ours"},
    // GIF: MagickCore takes a transparent index beyond the colour table as
    // an invalid colour map index and shows its pixels in colour 0; they
    // show nothing and need no colour (giflib and stb_image read the file
    // whole, those pixels transparent, as ours).
    {"gif", "magick", {"a transparent index past the table in the image"},
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "a transparent index beyond the colour table needs no colour"},
    {"gif", "magick", {"a transparent index past the table in the image"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore shows the pixels of a transparent index beyond the colour table in colour 0"},
    // GIF: MagickCore refuses a file with an image block of width or height
    // 0; ours, giflib and stb_image pass it over (it covers no pixel).
    {"gif", "magick", {"an image of no pixels"}, DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "an image block of no pixels covers nothing"},
    // GIF: at a minimum code size of 1 MagickCore widens its codes at
    // another code than giflib, stb_image and ours, which agree.
    {"gif", "magick", {"LZW minimum code size 1"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore decodes codes of minimum size 1 otherwise than giflib, stb_image and ours"},
    {"gif", "stb", {"an image past the screen's right edge", "an image across the screen's bottom edge"},
     DifferenceKind::kReferenceMisreads, 0,
     "stb_image cuts images off at the logical screen, which ours grows to hold them (sizes differ)"},
    // GIF: stb_image restores the area of an image disposed of to the
    // background to what the screen showed before that image; ours, giflib
    // and MagickCore clear it.
    {"gif", "stb", {"gif-anim-gifsicle-transparent.gif", "gif-anim-im-dispose.gif"},
     DifferenceKind::kReferenceMisreads, 0,
     "stb_image restores disposal to the background as disposal to the picture before"},
    // Icons: ours lays the AND mask over a 32-bit entry's alpha, as icotool
    // does (the corpus' reference decodes); MagickCore takes the alpha alone.
    {"ico", "magick", {"ico-32bit-32.ico", "ico-multi.ico"}, DifferenceKind::kAlphaIgnored, 0,
     "the AND mask laid over the alpha channel (ours, icotool) or not (MagickCore)"},
    // MagickCore's icon coder reads the bitmap of an entry as uncompressed:
    // run-length coded entries come out as noise.
    {"ico", "magick", {"ico-rle4.ico", "ico-rle8.ico"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore ignores the compression of a bitmap entry (BI_RLE4, BI_RLE8)"},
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
    // pnmtorle's files with an alpha channel and on its one-pixel file;
    // rletopnm (the corpus' reference decodes) reads them whole, as ours.
    {"rle", "magick",
     {"rle-pnmtorle-1x1.rle", "rle-pnmtorle-alpha-17x13.rle", "rle-pnmtorle-alpha-1x1.rle",
      "rle-pnmtorle-alpha-257x3.rle", "rle-pnmtorle-alpha-33x7.rle"},
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore refuses pnmtorle's alpha and one-pixel files that rletopnm reads whole"},
    // TIFF inks to light: max(0, 255 - ink - black) for each colour (ours,
    // TiffRowUnpacking's ink rule) against libtiff's (255 - ink)(255 - black)
    // / 255. The two meet where the ink or the black is 0.
    {"tiff", "libtiff",
     {"tiff-cmyk.tif", "tiff-cp-cmyk-lzw.tif", "tiff-one-bps-cmyk.tif", "Photometric 5, 8-bit CMYK",
      "BitsPerSample per sample, 8-bit CMYK", "BitsPerSample once, 8-bit CMYK", "8-bit CMYK, ExtraSamples 0"},
     DifferenceKind::kColourModel, 61, "CMYK inks subtracted from white with the black (ours) or multiplied (libtiff)"},
    {"tiff", "magick", {"tiff-cmyk.tif", "tiff-cp-cmyk-lzw.tif", "tiff-one-bps-cmyk.tif"},
     DifferenceKind::kColourModel, 62, "CMYK inks subtracted from white with the black (ours) or multiplied (MagickCore)"},
    // TIFF inks with unspecified extra samples (ExtraSamples 0, spot
    // colours): no alpha to ours, by the definition; MagickCore takes the
    // first as alpha. The inks agree in these files.
    {"tiff", "magick", {"tiff-raw-cmyk-spots2.tif", "tiff-raw-cmyk-spots4.tif", "tiff-cp-cmyk-spots2-lzw.tif"},
     DifferenceKind::kAlphaIgnored, 0, "MagickCore takes an unspecified extra sample of CMYK as alpha"},
    // TIFF: libtiff's RGBA interface shows inks opaque, whatever alpha
    // ExtraSamples names.
    {"tiff", "libtiff", {"8-bit CMYK, ExtraSamples 1", "8-bit CMYK, ExtraSamples 2"},
     DifferenceKind::kReferenceMisreads, 0, "libtiff drops the alpha sample of CMYK inks"},
    // TIFF: libtiff's RGBA interface multiplies colours by an unassociated
    // alpha (the check multiplies ours likewise), but leaves grey as it is.
    {"tiff", "libtiff",
     {"BitsPerSample per sample, 8-bit grey, unassociated alpha", "BitsPerSample once, 8-bit grey, unassociated alpha",
      "8-bit grey, ExtraSamples 2"},
     DifferenceKind::kReferenceMisreads, 0, "libtiff leaves grey under an unassociated alpha unmultiplied"},
    // TIFF: an extra sample ExtraSamples calls unspecified (0) is no alpha
    // to ours, by its definition; libtiff takes a fourth sample so as
    // associated alpha. The colours agree.
    {"tiff", "libtiff", {"8-bit RGB, ExtraSamples 0", "16-bit RGB, ExtraSamples 0", "8-bit RGB in LZW, ExtraSamples 0"},
     DifferenceKind::kAlphaIgnored, 0, "an unspecified extra sample: no alpha (ours) or associated alpha (libtiff)"},
    // TIFF without PhotometricInterpretation: ours reads three samples as
    // RGB; libtiff's directory reader takes the missing tag as one colour
    // channel, makes the other two samples extra, and shows the first grey.
    {"tiff", "libtiff", {"Photometric absent, 8-bit RGB"}, DifferenceKind::kReferenceMisreads, 0,
     "libtiff shows the first of three samples as grey when PhotometricInterpretation is missing"},
    // TIFF without StripByteCounts: ours finds uncompressed rows by their
    // size and LZW strips by their end code, as the offsets allow; libtiff
    // refuses a file of several strips without the counts.
    {"tiff", "libtiff", {"8-bit RGB, StripByteCounts missing", "8-bit RGB in LZW, StripByteCounts missing"},
     DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "libtiff refuses a file of several strips without StripByteCounts, which ours reads by the offsets"},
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
