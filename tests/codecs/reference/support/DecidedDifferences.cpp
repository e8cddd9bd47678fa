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
    // Icons: ours lays the AND mask over a 32-bit entry's alpha, as icotool
    // does (the corpus' reference decodes); MagickCore takes the alpha alone.
    {"ico", "magick", {"ico-32bit-32.ico", "ico-multi.ico"}, DifferenceKind::kAlphaIgnored, 0,
     "the AND mask laid over the alpha channel (ours, icotool) or not (MagickCore)"},
    // MagickCore's icon coder reads the bitmap of an entry as uncompressed:
    // run-length coded entries come out as noise.
    {"ico", "magick", {"ico-rle4.ico", "ico-rle8.ico"}, DifferenceKind::kReferenceMisreads, 0,
     "MagickCore ignores the compression of a bitmap entry (BI_RLE4, BI_RLE8)"},
    // PCX of one bit: the header's 16-colour palette is all black in these
    // files; pcxtoppm and ours show 0 black and 1 white, MagickCore the
    // other way round.
    {"pcx", "magick",
     {"pcx-pil-1-17x13.pcx", "pcx-pil-1-1x1.pcx", "pcx-pil-1-257x3.pcx", "pcx-pil-1-33x7.pcx",
      "pcx-ppmtopcx-1bit-17x13.pcx", "pcx-ppmtopcx-1bit-1x1.pcx", "pcx-ppmtopcx-1bit-257x3.pcx",
      "pcx-ppmtopcx-1bit-33x7.pcx"},
     DifferenceKind::kReferenceMisreads, 0,
     "one-bit PCX: MagickCore shows bit 0 as white where the writers (Pillow, ppmtopcx) and pcxtoppm mean black"},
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
