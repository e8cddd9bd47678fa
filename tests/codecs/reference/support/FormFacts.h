#pragma once
// What the decided forms (DecidedForms.h) and the mends (ReferenceMends.h)
// both read of a file: where its parts lie, as our reader takes them. A
// TIFF's directory is our reader's own parse (TiffFacts); the other
// formats' facts are fields at the places the format gives them, and the
// runs of bytes a reference reads otherwise than ours.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/codecs/common/FuzzPictureClaims.h"

namespace form_facts {

using fuzz_bytes::Be16;
using fuzz_bytes::Be32;
using fuzz_bytes::Byte;
using fuzz_bytes::Le16;
using fuzz_bytes::Le32;

// A run of bytes [first, second).
using Run = std::pair<size_t, size_t>;

// --- TIFF -----------------------------------------------------------------

// A TIFF's 16- and 32-bit numbers, in the byte order its header names.
inline uint32_t TiffU16(const std::string& b, size_t at) { return Byte(b, 0) == 'I' ? Le16(b, at) : Be16(b, at); }
inline uint32_t TiffU32(const std::string& b, size_t at) { return Byte(b, 0) == 'I' ? Le32(b, at) : Be32(b, at); }

// An entry of a classic TIFF's first directory as it stands: where it
// lies, its tag, field type and count, and its value field read as one
// 4-byte number. For the fields our reader passes over or takes a default
// for, whose entries its directory does not keep.
struct TiffRawEntry {
  size_t at = 0;
  uint32_t tag = 0;
  uint32_t type = 0;
  uint32_t count = 0;
  uint32_t field = 0;
};

// Each entry of the first directory that lies whole in the bytes, in
// order, given to `visit` until it returns false.
template <typename Visit>
void ForEachTiffEntry(const std::string& b, Visit visit) {
  const uint32_t directory = TiffU32(b, 4);
  const uint32_t entries = TiffU16(b, directory);
  for (uint32_t i = 0; i < entries && directory + 2 + 12 * size_t{i} + 12 <= b.size(); ++i) {
    const size_t at = directory + 2 + 12 * size_t{i};
    const TiffRawEntry entry{at, TiffU16(b, at), TiffU16(b, at + 2), TiffU32(b, at + 4), TiffU32(b, at + 8)};
    if (!visit(entry)) return;
  }
}

// Whether the first directory has an entry of `tag`.
bool TiffTagGiven(const std::string& b, uint32_t tag);

// A TIFF's first directory as our reader's directory stage reads it
// (TiffReadFirstDirectory), and its strip tables as the reader reads them
// (TiffReadStripOffsets, TiffReadStripByteCounts; 4096 values at most).
struct TiffFacts {
  bool read = false;  // the directory stage read the first directory
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t samples = 1;
  int32_t bitsPerPixel = 1;
  int32_t sampleBits = 0;  // each sample's, where they share one; 0 else
  uint16_t compression = 1;
  uint16_t photometric = 1;
  uint16_t planar = 1;
  uint32_t rowsPerStrip = 1;  // as the reader takes it: 1 to the height
  bool extraSamplesGiven = false;
  uint16_t firstExtraSample = 0;  // the kind of the first extra sample named alpha (1, 2), else 0
  int32_t alphaExtraSample = -1;  // its place among the extra samples, else -1
  uint16_t lastAlphaKind = 0;     // the kind of the last extra sample named alpha, else 0
  uint32_t offsetsNamed = 0;  // StripOffsets' count
  bool countsGiven = false;   // a StripByteCounts entry
  std::vector<uint64_t> offsets;
  std::vector<uint64_t> counts;
  // The fields the reader takes a default for where they are absent.
  bool photometricGiven = false;
  bool rowsPerStripGiven = false;
  bool bitsPerSampleGiven = false;

  // The bytes of one row of a strip: a pixel's samples (chunky), or one
  // sample's (separate planes).
  uint64_t RowBytes() const;
  // The strips libtiff reads the picture from: RowsPerStrip's share of the
  // height, in each plane of separate planes.
  uint64_t Strips() const;
};

TiffFacts TiffFactsOf(const std::string& bytes);

// Uncompressed chunky strips, three or more, whose first two byte counts
// differ, each holding its rows within its count and the file (StripOffsets
// may name more): each strip's rows' bytes, which libtiff keeps; empty for
// any other file.
std::vector<uint32_t> TiffStripRowBytes(const TiffFacts& facts, size_t fileSize);

// Every strip's byte count as ours takes it where StripByteCounts gives
// another count of values than libtiff's strips that StripOffsets names
// (one at least): of fewer, those given, then each strip to the file's
// end; of more, the strips' own. Empty for any other file.
std::vector<uint32_t> TiffStripByteCountsCompleted(const TiffFacts& facts, size_t fileSize);

// Where the tags lie of the entries libtiff refuses or reads otherwise and
// ours passes over: entries of no values of a tag outside the baseline's
// (but ASCII); bounds of the sample values in a type, count or place
// libtiff refuses the directory for (none where every bound is of a form it
// reads); DataType entries; a TileByteCounts in a file of strips.
std::vector<size_t> TiffEmptyEntriesPastTheBaseline(const std::string& b);
std::vector<size_t> TiffSampleBoundsLibtiffRefuses(const std::string& b);
std::vector<size_t> TiffDataTypeEntries(const std::string& b);
std::vector<size_t> TiffTileByteCountsInStrips(const std::string& b);

// --- GIF ------------------------------------------------------------------

// The runs of a GIF's blocks (fuzz_bytes::ForEachGifBlock, the one walk of
// them) that giflib reads otherwise than ours: the bytes between blocks
// that start none, the extensions of no data (their terminator right after
// the label; of them the controls apart, which leave the image after them
// no control), the images of no pixels.
struct GifBetweenBlocks {
  std::vector<Run> strayBytes;
  std::vector<Run> emptyExtensions;
  std::vector<Run> emptyControls;
  std::vector<Run> emptyApplications;  // application extensions (0xFF) of no data
  std::vector<Run> imagesOfNoPixels;
};
GifBetweenBlocks WalkGifBetweenBlocks(const std::string& b);

// Where the rules by which a GIF's images are composed into the one picture
// shown decide it (the same walk): an image of pixels past the screen its
// header gives (a side of 0 the first image's, as MagickCore takes
// it); a pixel of the screen (grown to hold the images) that no
// image's rectangle covers (where the images are too many to tell, one is
// taken to be bare); a pixel of the header's screen the first image leaves
// bare (outside it, or under its transparent colour) beside a background
// index above 0; a control of no data nearest an image, after another
// control; an image without a control after a control that names a
// transparent colour, or after one that asks for its image's disposal (2
// or 3) with an image after it; an image disposed of to the
// picture before it (3) right after one disposed of (2 or 3), and an image
// after it; an image after the first disposed of to the background (2), and
// an image after it.
struct GifComposition {
  bool imagePastTheScreen = false;
  bool screenBare = false;
  bool firstImageLeavesBare = false;
  bool emptyControlAfterAnother = false;
  bool imageWithoutControlAfterAnother = false;
  // ... after a control of a disposal, and an image after it.
  bool imageWithoutControlAfterDisposal = false;
  // An image whose only controls since the image before it are of no data,
  // after an earlier image's control named a transparent colour.
  bool emptyControlsAfterATransparentColour = false;
  bool restoredAfterDisposal = false;
  bool clearedOverAnImage = false;
  // A control of 4 bytes names a transparent colour; one asks for its
  // image's disposal to the background.
  bool transparencyNamed = false;
  bool backgroundDisposal = false;
  // An image disposed of to the picture before it, another after it, and
  // under it a pixel no image before it drew (a first image's whole area).
  bool previousPictureBare = false;
  // An image whose transparent colour MagickCore takes otherwise than ours
  // (the 4 bytes of the nearest control's first sub-block): from the last
  // control before it since the image before whose last sub-block, of any
  // size, names one (a later sub-block, a control of another size, an
  // earlier control), or none where that sub-block names none (over an
  // image drawn before it, where that shows).
  bool transparencyTakenOtherwise = false;
  // An image before the last whose own controls give MagickCore, which
  // takes a control's fields from its last sub-block of any size, another
  // disposal (to the background, to the picture before, or none) than
  // ours, which takes the 4 bytes of the nearest one's first sub-block.
  bool disposalOutsideTheControl = false;
};
GifComposition GifCompositionOf(const std::string& b);

// What the images' codes hold, walked by the format's rules (the strings'
// lengths alone, one image at a time): data sub-blocks after the one the
// code of an image's last pixel ends in, holding more than the end code.
// None where the file is not whole: its blocks do not run to the trailer (a
// file cut short), or an image's codes do not give all its pixels.
struct GifImageCodes {
  bool whole = false;
  bool subBlocksPastTheLastPixel = false;
};
GifImageCodes GifImageCodesOf(const std::string& b);
// The transparent index each image our reader reads takes (-1: none), by
// where its block starts: its nearest control's, of 4 bytes.
std::map<size_t, int32_t> GifTransparentIndices(const std::string& b);

// --- JPEG --------------------------------------------------------------------

// A rectangle of a picture's pixels, [x0, x1) by [y0, y1), perhaps past its
// edges.
struct JpegPixels {
  int64_t x0, y0, x1, y1;
};
// The pixels of each block of a JPEG one of whose dequantised coefficients
// no block of 8-bit samples gives (past 2,048 and half its quantiser: only
// a fuzzed or broken file holds one), with the blocks beside it; none for a
// file whose coefficients libjpeg does not read (JpegFacts.cpp).
std::vector<JpegPixels> JpegBlocksNoSamplesGive(const std::string& b);
// The pixels of each block of a progressive JPEG that libjpeg's block
// smoothing (its default, which ours keeps) may change, with the blocks
// beside it: where the scans leave one of a component's first nine AC
// coefficients short, a block of that coefficient 0 beside blocks of
// another DC (JpegFacts.cpp says how libjpeg judges it).
std::vector<JpegPixels> JpegBlocksSmoothed(const std::string& b);
// The pixels of each block of a progressive JPEG, with the blocks beside
// it, where a refinement scan's code makes a coefficient non-zero after a
// run of zeros past its band's end, as libjpeg decodes the scan (which the
// format does not allow: only a damaged or fuzzed file holds one).
std::vector<JpegPixels> JpegRefinementRunsPastTheBand(const std::string& b);
// Whether stb_image, having dropped such a coefficient, reads a later
// refinement scan whose band holds its place out of step with libjpeg and
// meets there a code it refuses: one of no symbol of the scan's table, or
// of a new coefficient of more than 1 bit, which a refinement may not code
// (JpegFacts.cpp says how stb_image's reading is followed); only of a file
// libjpeg reads without a warning.
bool JpegRefinementReadOutOfStepRefusedByStb(const std::string& b);
// Where the first byte of the version of a JPEG's Adobe marker (before its
// first scan) lies; 0 without one.
size_t JpegAdobeVersionAt(const std::string& b);

// --- PNG ---------------------------------------------------------------------

// Whether a chunk of the PNG picture whose signature stands at `start`
// claims more bytes than the file holds after it.
bool PngChunkPastTheFile(const std::string& b, uint64_t start);
// Where a PNG's chunks from `start` end: past its IEND, or the end of the
// bytes where they end first (cut, or a chunk past them).
uint64_t PngChunksEnd(const std::string& b, uint64_t start);
// A PNG's tRNS chunk whose CRC is not its type's and data's
// (PngFacts.cpp, of zlib's own).
bool PngTransparencyFailsItsCrc(const std::string& b);

// --- Photoshop --------------------------------------------------------------

// A document's image resources section: where it starts (after its length
// field) and ends, where the whole resource blocks from its start end (a
// block: "8BIM", a 16-bit id, a name padded to an even size, a 32-bit
// length and the data padded likewise, within the section), and those
// whole blocks of a name and no data.
struct PsdResourceSection {
  uint64_t start = 0;
  uint64_t end = 0;
  uint64_t wholeBlocksEnd = 0;
  std::vector<Run> namedBlocksOfNoData;
};
PsdResourceSection PsdResources(const std::string& b);

// A document's layer and mask section, after its length field; {0, 0}
// where it is empty or runs past the file.
Run PsdLayers(const std::string& b);

// --- Targa ------------------------------------------------------------------

// Whether a Targa file holds a colour map (type 1) beside pixels that need
// none: true colour or grey.
bool TgaUnusedMap(const std::string& b);

// --- Icons ------------------------------------------------------------------

// The directory entry our reader shows (IcoEntryIsBetter among every entry
// the directory lists), or -1.
int32_t IcoShownEntry(const std::string& b);

// A bitmap entry of an icon as our reader lays it out: the colour table
// after the header (and a 40-byte header's masks), the XOR bitmap (rows, or
// run-length codes of the header's image size) and the AND mask; `end` is
// where the mask ends.
struct IcoBitmapEntry {
  uint64_t at = 0;  // where the bitmap starts
  uint32_t header = 0;
  int64_t width = 0;
  int64_t rows = 0;
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint64_t colours = 0;
  uint64_t codesAt = 0;
  uint64_t codesSize = 0;
  uint64_t end = 0;
  bool RunLength() const { return (bits == 8 && compression == 1) || (bits == 4 && compression == 2); }
};
// The bitmap of the directory entry at `entryAt`, its rows counted by the
// reader's own rule.
IcoBitmapEntry IcoBitmapAt(const std::string& b, size_t entryAt);

// --- Utah RLE -----------------------------------------------------------------

// Where the comment's length lies (after the background and the colour
// map), and the instructions start (after the comment).
size_t RleCommentAt(const std::string& b);
size_t RleInstructionsAt(const std::string& b);
// Where the filler byte after a comment of odd length lies; 0 without one.
size_t RleCommentFillerAt(const std::string& b);
// No colour map, and a map length exponent of 22 or more.
bool RleMapExponentWithoutAMap(const std::string& b);
// The end of the image as the first instruction.
bool RleEndInstructionFirst(const std::string& b);
// A comment holding "display_gamma=1" with a byte after it, which switches
// our reader's gamma table on for the instructions' samples.
bool RleDisplayGammaComment(const std::string& b);

// Each scan-line instruction, in order, given to `visit` as (operation,
// operand, where its data start) until it returns false or our reader
// stops: at the end instruction, an operation the format does not define,
// a set-channel instruction with the long-form bit, or the end of the
// bytes.
template <typename Visit>
void ForEachRleInstruction(const std::string& b, Visit visit) {
  size_t at = RleInstructionsAt(b);
  while (at + 2 <= b.size()) {
    const uint32_t op = Byte(b, at) & 0xBF;
    const bool wide = (Byte(b, at) & 0x40) != 0;
    const uint32_t operand = wide ? Le16(b, at + 2) : Byte(b, at + 1);
    at += wide ? 4 : 2;
    if (op == 0 || op == 4 || op >= 7 || (op == 2 && wide) || !visit(op, operand, at)) break;
    if (op == 5) at += (operand + 2) & ~1u;
    if (op == 6) at += 2;
  }
}

// --- DPX ------------------------------------------------------------------------

// User-defined data, after the generic and industry headers, running past
// where the image data start.
bool DpxUserDataPastTheImageData(const std::string& b);

}  // namespace form_facts
