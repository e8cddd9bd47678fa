// What a reference is given in place of a file whose form it would misread
// or refuse for a reason that is not damage: each takes the file's bytes
// and gives them with that form mended, the pixels left as they are. The
// decided differences name them (kFieldMendedForReference).

#pragma once

#include <cstdint>
#include <string>

// A bitmap's file-size field set to the file's own size.
std::string BmpFileSizeMended(const std::string& bytes);

// A bitmap's colour count as ours takes it: at most the entries its bits
// index and those that lie before the pixel data, none beside pixels of 16
// bits or more (the header's own count where it has none); and the bitmap
// with its count so, as MagickCore is given it.
uint32_t BmpColourCountTaken(const std::string& bytes);
std::string BmpColourCountMended(const std::string& bytes);

// A Photoshop document's image resources cut back to their whole blocks,
// and without the blocks of a name and no data, the section's length with
// them.
std::string PsdResourcesMended(const std::string& bytes);

// A Photoshop document without its layer and mask section (its length 0).
std::string PsdLayerSectionLeftOut(const std::string& bytes);
// A Photoshop document whose layer and mask section is one empty layer
// under a negative count, which names the composite's channel after its
// colours its alpha for MagickCore, as ours takes it in every document.
std::string PsdAlphaNamedByTheLayerSection(const std::string& bytes);

// A Photoshop document's colour-mode data left out (its length 0), where
// its mode has none.
std::string PsdColourModeDataLeftOut(const std::string& bytes);

// A GIF without the bytes between its blocks that start none, which ours
// passes over.
std::string GifStrayBytesLeftOut(const std::string& bytes);

// A JPEG whose Adobe marker's version begins with a byte of 0, where it
// begins with another.
std::string JpegAdobeVersionOfStb(const std::string& bytes);

// A GIF without its extensions of no data (label and terminator), which
// ours passes over; a control of no data, which leaves the image after it
// no control (an earlier one's transparent colour does not hold), becomes
// one that asks for nothing.
std::string GifEmptyExtensionsLeftOut(const std::string& bytes);

// A GIF without its application extensions of no data (label and
// terminator).
std::string GifEmptyApplicationExtensionsLeftOut(const std::string& bytes);

// A GIF whose images of no pixels are each one transparent pixel at the
// screen's corner, under a control of its own that asks for no disposal:
// an image that shows nothing, and still the next image, before which the
// image before it is disposed of.
std::string GifImagesOfNoPixelsMadeTransparent(const std::string& bytes);

// A Utah RLE file whose comment of odd length ends in 0 and is followed by
// the filler 0: the two bytes MagickCore reads as an instruction then do
// nothing. (Ours reads the comment's last byte only as text.)
std::string RleOddCommentEndCleared(const std::string& bytes);

// A Utah RLE file without a colour map given the length exponent 0.
std::string RleMapExponentCleared(const std::string& bytes);

// A Utah RLE file whose first instruction, the end of the image, is given
// twice: MagickCore passes over the first and stops at the second.
std::string RleEndInstructionDoubled(const std::string& bytes);

// A Utah RLE file whose display gamma comment switches our gamma table on
// (form_facts::RleDisplayGammaComment), each sample of its byte and run
// data given through that table: MagickCore, which reads no gamma from
// the comment, then gives the samples as ours does, and its judgement of
// the pixels, cut ones too, still holds. The table is display gamma 1.0's,
// trunc(pow(v / 255, 1 / 1.5) x 255).
std::string RleSamplesThroughTheGammaTable(const std::string& bytes);

// A DPX file's user-defined data size as ours takes it: none, where they
// would run past the image data.
std::string DpxUserDataMended(const std::string& bytes);

// A Targa file of pixels that need no colour map (true colour or grey)
// given without the type-1 map it holds: its entries cut out and its type
// 0 (a map of 0-bit entries, or of none, takes no bytes).
std::string TgaUnusedMapLeftOut(const std::string& bytes);

// An icon's directory of the one entry our reader shows, its width and
// height those of the entry's bitmap (our reader lays a bitmap out by its
// own header, whatever the directory gives).
std::string IcoShownEntryAlone(const std::string& bytes);
// An icon whose shown bitmap entry's header height counts its rows alone
// (as our reader takes it, by the directory's height), that height given
// doubled: MagickCore, which halves every header height, then reads the
// rows and the AND mask ours reads.
std::string IcoShownHeightDoubled(const std::string& bytes);

// An icon whose shown PNG entry's size in the directory runs past the file
// or ends before the PNG's chunks, given the size of its chunks (past its
// IEND, or to the file's end).
std::string IcoPngEntrySizeOfItsChunks(const std::string& bytes);

// A classic TIFF without RowsPerStrip given the one it stands for: the
// height, one strip a plane.
std::string TiffRowsPerStripOfTheHeight(const std::string& bytes);

// A TIFF's strip byte counts, each cut back to its rows' bytes, where every
// strip's rows lie within its count and the file
// (form_facts::TiffStripRowBytes): equal counts of equal strips,
// which libtiff keeps.
std::string TiffStripCountsOfTheirRows(const std::string& bytes);

// A TIFF whose StripByteCounts, of another count than the strips, is given
// every strip's count as ours takes it: of fewer, each missing one to the
// file's end; of more, the strips' own.
std::string TiffStripByteCountsOfEveryStrip(const std::string& bytes);

// A TIFF without its entries of no values of tags outside the baseline's
// (form_facts::TiffEmptyEntriesPastTheBaseline), which ours passes over.
std::string TiffEmptyEntriesLeftOut(const std::string& bytes);

// A TIFF whose bounds of the samples' values libtiff refuses
// (form_facts::TiffSampleBoundsLibtiffRefuses), under private tags.
std::string TiffSampleBoundsAsPrivateTags(const std::string& bytes);

// A TIFF whose DataType entries ours passes over
// (form_facts::TiffDataTypeEntries), under private tags.
std::string TiffDataTypeAsPrivateTags(const std::string& bytes);

// A TIFF of strips whose TileByteCounts ours passes over
// (form_facts::TiffTileByteCountsInStrips), under a private tag: libtiff
// then reads the strips by their StripByteCounts, as ours does.
std::string TiffTileByteCountsAsPrivateTag(const std::string& bytes);

// A classic TIFF of one strip (or one a plane) without StripByteCounts
// given the counts ours takes, each strip running to the file's end.
std::string TiffStripByteCountToTheEnd(const std::string& bytes);
