#include "tests/codecs/reference/support/DecidedDifferences.h"

#include <algorithm>

#include "tests/codecs/reference/support/ReferenceMends.h"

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
    case DifferenceKind::kFormNotReadByReference:
      return "a form the reference does not read";
    case DifferenceKind::kFieldMendedForReference:
      return "a field mended for the reference";
    case DifferenceKind::kInksSubtracted:
      return "inks subtracted, not multiplied";
    case DifferenceKind::kFewColourSamples:
      return "a few colour samples further";
  }
  return "?";
}

bool IsTolerance(DifferenceKind kind) {
  return kind == DifferenceKind::kSampleTolerance || kind == DifferenceKind::kCodeTable ||
         kind == DifferenceKind::kColourModel || kind == DifferenceKind::kInksSubtracted ||
         kind == DifferenceKind::kFewColourSamples;
}

// Rows by format, then reference. Each names its cases in full.
const std::vector<DecidedDifference> kDecidedDifferences = {
    // --- BMP -------------------------------------------------------------------
    {"bmp", "magick", "16-bit pixels", DifferenceKind::kSignificantBits, 5,
     "5- and 6-bit channels are widened by a shift (x 8, x 4), MagickCore repeats their high bits"},
    {"bmp", "magick", "a palette after the 64-byte header", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore reads the palette after a 64-byte second-version header as 3-byte entries; the format gives it "
     "4-byte entries, as after every header but the 12-byte one"},
    {"bmp", "magick", "bit fields after the 52-byte header", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore reads an alpha mask after a 52-byte header's three masks, where the 52-byte header has none (it "
     "takes the next four bytes)"},
    {"bmp", "magick", "RLE8 runs or literals past their row's end", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore carries an 8-bit run past its row's end on into the rows after it, where their codes do not "
     "write over it, and its end of line after a literal past a row goes back to the row the literal began in; "
     "ours drops what a run passes the row's end with, and goes on from the row a literal ended in"},
    {"bmp", "magick", "RLE4, an end of line or a move after a code past its row's end", DifferenceKind::kReferenceMisreads, 0,
     "a 4-bit run or literal past its row's end goes on at the next row's start in both readers; an end of line "
     "or a move after it goes on from the row it ended in in ours, from the row it began in in MagickCore's, so "
     "that the pixels after it land a row apart"},
    {"bmp", "magick", "RLE8 runs or literals past their row's end", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "ours drops what passes a row's end and goes on with the next row at its end of line; MagickCore carries the "
     "pixels on into the rows after it, so that its rows run out before the codes do, and calls the file cut"},
    {"bmp", "magick", "run-length codes ending before the last row at the file's end", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "the end-of-bitmap code ends the picture, the rows it leaves in colour 0 (as both readers show them); "
     "MagickCore calls the file cut when that code is its last two bytes (or but one byte follows it)"},
    // ... and where the rows are stored from the top down, MagickCore stops
    // there before it turns them into place: its picture is upside down.
    {"bmp", "magick", "top-down run-length codes ending before the last row at the file's end", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore, calling a top-down bitmap cut at an end-of-bitmap code that ends the file, gives its rows upside "
     "down, as if stored from the bottom up (with a byte more after the code it places them as ours does)"},
    {"bmp", "magick", "run-length codes that fill the rows without the end code", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "run-length codes that fill the last row have given every pixel: whole without the end-of-bitmap code, "
     "which MagickCore reads on for"},
    // Fields ours does not read, which MagickCore refuses before it looks
    // at a pixel: it is given them as ours takes them, and judges the
    // pixels (of a file cut short too).
    {"bmp", "magick", "a colour count past the entries, the pixels or the file", DifferenceKind::kFieldMendedForReference, 0,
     "a colour count past the entries the bit count indexes or past the pixel data's offset (or, at 16 bits and "
     "more, past the file): the reader takes the table's first entries, those before the pixels, or none, and "
     "finds the pixels by the offset; MagickCore refuses the count or reads the table on past the file",
     BmpColourCountMended},
    {"bmp", "magick", "a file size past the file", DifferenceKind::kFieldMendedForReference, 0,
     "the file header's size says nothing of the pixels, which the reader finds by the offset; MagickCore refuses "
     "a size past the file",
     BmpFileSizeMended},
    {"bmp", "magick", "a 1-bit alpha mask beside 16-bit bit fields", DifferenceKind::kAlphaIgnored, 0,
     "MagickCore widens a 1-bit alpha mask's value by a shift (128, half covered); ours scales it to opaque, as "
     "stb_image does"},
    {"bmp", "magick", "an alpha mask of under 8 bits beside 32-bit bit fields", DifferenceKind::kAlphaIgnored, 0,
     "MagickCore widens a 2-bit alpha mask's values by a shift (64, 128 and 192, never opaque); ours scales them "
     "to the full range (85, 170 and 255), as stb_image does"},
    {"bmp", "magick", "32-bit pixels without bit fields after a header longer than 40 bytes", DifferenceKind::kAlphaIgnored, 0,
     "32-bit pixels without bit fields: ours takes the fourth bytes as alpha where one of them is not 0, after "
     "every header (as stb_image does, and MagickCore after a 40-byte one); MagickCore shows them opaque after a "
     "longer header (52, 56, 108 or 124 bytes, whose masks count only under bit fields, or OS/2's 64)"},
    {"bmp", "magick", "a colour table with alpha", DifferenceKind::kAlphaIgnored, 0,
     "ours takes a colour table's fourth bytes as alpha when one lies between 5 and 255 (as an icon's), MagickCore "
     "never"},
    {"bmp", "stb", "a colour table with alpha", DifferenceKind::kAlphaIgnored, 0,
     "ours takes a colour table's fourth bytes as alpha when one lies between 5 and 255 (as an icon's), stb_image "
     "never"},
    {"bmp", "stb", "16-bit pixels", DifferenceKind::kSignificantBits, 5,
     "5- and 6-bit channels are widened by a shift (x 8, x 4), stb_image repeats their high bits"},
    // Bit fields whose narrowest colour mask has fewer than 5 bits.
    {"bmp", "stb", "bit fields, a colour mask of 1 bit", DifferenceKind::kSignificantBits, 1,
     "a colour channel of 1 bit is widened by a shift (as MagickCore does), stb_image repeats its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 2 bits", DifferenceKind::kSignificantBits, 2,
     "a colour channel of 2 bits is widened by a shift (as MagickCore does), stb_image repeats its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 3 bits", DifferenceKind::kSignificantBits, 3,
     "a colour channel of 3 bits is widened by a shift (as MagickCore does), stb_image repeats its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 4 bits", DifferenceKind::kSignificantBits, 4,
     "a colour channel of 4 bits is widened by a shift (as MagickCore does), stb_image repeats its high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 5 bits", DifferenceKind::kSignificantBits, 5,
     "a colour channel of 5 bits is widened by a shift (as MagickCore does at 32 bits), stb_image repeats its "
     "high bits"},
    {"bmp", "stb", "bit fields, a colour mask of 6 bits", DifferenceKind::kSignificantBits, 6,
     "a colour channel of 6 bits is widened by a shift (as MagickCore does at 32 bits), stb_image repeats its "
     "high bits"},
    {"gif", "stb", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0,
     "stb_image: \"unknown image type\" (the GIF behind another program's header)"},
    // --- TGA -------------------------------------------------------------------
    {"tga", "magick", "16-bit pixels of alpha bits", DifferenceKind::kAlphaIgnored, 0,
     "16-bit pixels are read into a 24-bit picture without their attribute bit, as the reader has always read "
     "them; MagickCore takes the bit as alpha whenever the descriptor gives alpha bits, one or more"},
    {"tga", "magick", "32-bit pixels of no alpha bits", DifferenceKind::kAlphaIgnored, 0,
     "a 32-bit file whose fourth bytes are 0 everywhere (and whose descriptor gives no alpha bits) is opaque"},
    // The extension area's attributes type says what a 32-bit pixel's
    // fourth byte is: 1 and 2 undefined data (to ignore, to keep), no alpha
    // whatever the descriptor's alpha bits; the references do not read it.
    {"tga", "magick", "32-bit pixels the attributes type gives no alpha", DifferenceKind::kAlphaIgnored, 0,
     "the extension area's attributes type (1 or 2) calls the fourth bytes undefined data; MagickCore does not read "
     "it and takes the descriptor's alpha bits"},
    {"tga", "stb", "32-bit pixels the attributes type gives no alpha", DifferenceKind::kAlphaIgnored, 0,
     "the extension area's attributes type (1 or 2) calls the fourth bytes undefined data; stb_image does not read "
     "it and takes every fourth byte as alpha"},
    // A colour map beside pixels that need none, which ours passes over by
    // its length: MagickCore reads one entry of it beside true colour (none
    // from a first index past 0), and takes the rest for pixels; beside
    // grey it shows the levels through it. It is given the file without
    // the map, and judges the pixels.
    {"tga", "magick", "a colour map beside pixels that need none", DifferenceKind::kFieldMendedForReference, 0,
     "a colour map beside true colour or grey is passed over by its length (a map of 0-bit entries, or of none, "
     "takes no bytes); MagickCore reads at most one entry of it and takes the rest for pixels (\"unable to read "
     "image data\"), or shows grey through it (\"invalid colormap index\")",
     TgaUnusedMapLeftOut},
    {"tga", "stb", "a map of 0-bit entries beside pixels that need none", DifferenceKind::kFormNotReadByReference, 0, "stb_image: \"unknown image type\" (a map of 0-bit entries)"},
    {"tga", "stb", "32-bit pixels of no alpha bits", DifferenceKind::kAlphaIgnored, 0,
     "a 32-bit file whose fourth bytes are 0 everywhere (and whose descriptor gives no alpha bits) is opaque"},
    {"tga", "stb", "rows stored right to left", DifferenceKind::kReferenceMisreads, 0,
     "stb_image does not look at descriptor bit 4 and shows rows stored right to left mirrored; PIL and "
     "MagickCore mirror them"},
    {"tga", "magick", "15-bit pixels of alpha bits", DifferenceKind::kAlphaIgnored, 0,
     "a 15-bit pixel has no attribute bit and is read opaque whatever the descriptor's alpha bits; MagickCore "
     "takes bit 15 as alpha whenever the descriptor gives alpha bits, as it does at 16 bits"},
    // --- PSD -------------------------------------------------------------------
    // Image resources whose blocks do not fill their section, or that hold
    // a block of a name and no data: ours passes over the section by its
    // length and reads none of its blocks; MagickCore parses them and calls
    // the document damaged. It is given the whole blocks less those of a
    // name and no data, and judges the pixels (of a file cut short too).
    {"psd", "magick", "image resources of blocks past their section or of a name and no data", DifferenceKind::kFieldMendedForReference, 0,
     "image resources the reader passes over by their section's length, which MagickCore parses and calls "
     "damaged (\"Invalid PSD resource block offset\", \"improper image header\") when a block runs past the "
     "section or lacks its signature, or has a name of a few letters and no data",
     PsdResourcesMended},
    // A layer and mask section: ours reads the composite after it, found by
    // the section's length (the layers' pictures are no part of it);
    // MagickCore parses the layer records and calls the document damaged for
    // what they hold ("InvalidNumberOfLayers", "maximum channels exceeded",
    // "NoSuchImageChannel"), or follows lengths inside the section past its
    // end and reads the composite from elsewhere. It is given the document
    // without the section, and judges the composite (cut short too).
    {"psd", "magick", "a layer and mask section", DifferenceKind::kFieldMendedForReference, 0,
     "a layer and mask section before the composite, which ours passes over by its length; MagickCore parses its "
     "records and calls the document damaged for what they hold, or follows lengths inside it past its end",
     PsdLayerSectionLeftOut},
    // A composite whose channels past the fourth are cut off, or whose
    // PackBits rows give fewer bytes than a row: ours reads the first four
    // (the colours and alpha it shows), every pixel from the file;
    // MagickCore reads every channel and calls the file cut.
    {"psd", "magick", "channels past the fourth cut off or short", DifferenceKind::kOursWholeWhereReferenceDamaged,
     0,
     "the reader reads a composite's first four channels, all it shows, and the file holds them; MagickCore reads "
     "every channel and calls the file cut (\"insufficient image data\") when the later ones are cut off or short"},
    // Colour-mode data beside a mode that has none: ours passes over the
    // section by its length, as the format's readers do; MagickCore reads it
    // as a colour table of length / 3 entries and shows the first channel
    // through it (an RGB document's red channel as indices), or, where the
    // length is no multiple of 3, reads on from the wrong place and calls
    // the document damaged. It is given the document without them, and
    // judges the pixels (of a file cut short too).
    {"psd", "magick", "colour-mode data beside a mode that has none", DifferenceKind::kFieldMendedForReference, 0,
     "colour-mode data beside a mode that has none (only indexed colour and duotone define them), which the reader "
     "passes over; MagickCore reads them as a colour table and shows the first channel through it, or calls the "
     "document damaged",
     PsdColourModeDataLeftOut},
    {"psd", "magick", "16-bit inks", DifferenceKind::kSampleTolerance, 1,
     "the CMYK model (each ink's complement under black's) on 16-bit inks: MagickCore's conversion rounds a step "
     "of 65535 apart (at 8 bits the comparison's step holds it)"},
    {"psd", "magick", "a channel after the colours", DifferenceKind::kAlphaIgnored, 0,
     "the composite's channel after its colours (a duotone's after its ink) is its alpha, as stb_image and PIL "
     "read it; MagickCore takes it as alpha only when a layer section with a negative count says so"},
    {"psd", "magick", "indexed colour", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore 6.9.11 refuses indexed documents ('improper image header'), its own writer's among them; PIL "
     "reads them, and its decodes are the corpus references"},
    {"psd", "stb", "a channel after the colours", DifferenceKind::kReferenceMisreads, 0,
     "stb_image takes a white matte off every composite with alpha; these files hold none, and their colours "
     "are read as stored, as PIL and psd-tools read them"},
    // A PackBits row whose codes give more bytes than the row: ours fills
    // each row from its own codes and passes over the rest, as MagickCore
    // does; stb_image decodes a channel's rows as one stream.
    // 16-bit PackBits rows: stb_image unpacks a pixel's worth of bytes a
    // channel, as of 8-bit samples, from each channel's codes on where the
    // last stopped. Where the height is odd that ends inside a row, and
    // the next channel's first code is a byte of samples, which may run
    // past what is left (it calls the file corrupt); where it is even, the
    // first half of the rows of red gives the red, the second half the
    // green, and the picture is wrong, which it calls whole.
    {"psd", "stb", "16-bit PackBits rows", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "stb_image unpacks a 16-bit document's PackBits rows as 8-bit samples, runs out of data and calls the file "
     "corrupt"},
    {"psd", "stb", "PackBits codes past a row", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "stb_image decodes a channel's PackBits rows as one stream and calls the file corrupt when a run past its row "
     "spills past the channel; ours fills each row from its own codes, every pixel from the file"},
    // --- PNM -------------------------------------------------------------------
    {"ppm", "stb", "a maxval below 255", DifferenceKind::kReferenceMisreads, 0,
     "stb_image hands one-byte samples over as stored, never scaled from the file's maxval to 255 (at maxval 254 "
     "that is within the step the comparison at 8 bits allows)"},
    {"ppm", "stb", "a maxval above 255", DifferenceKind::kReferenceMisreads, 0,
     "stb_image hands two-byte samples over as stored, never scaled from the file's maxval to 65535, and in the "
     "machine's byte order where the format puts the high byte first (the corpus' 65535 file agrees only because "
     "each of its samples has two like bytes)"},
    // A maxval that needs every bit of its sample (128 to 254 in a byte,
    // 32768 to 65534 in two): MagickCore takes it as 255 (65535) and hands
    // the samples over as stored; ours scales them by the maxval, rounded,
    // as netpbm does (97 at maxval 245 is 101, MagickCore's 97).
    {"ppm", "magick", "a maxval of every bit of its samples but not all ones", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes a maxval from 128 to 254 as 255, and one from 32768 to 65534 as 65535: the samples "
     "unscaled"},
    {"ppm", "magick", "letters after the width, or several after the height", DifferenceKind::kFormNotReadByReference, 0,
     "a token's characters after its digits are passed over to the delimiter that ends it, in the reader's rules "
     "of the header; MagickCore takes the one character after the digits as the delimiter and reads the next field "
     "from there, finding a height of 0 in more than one letter (or a letter and a form feed)"},
    {"ppm", "magick", "a letter and digits after the width or height", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes the one character after a field's digits as its delimiter and reads the digits behind it as "
     "the next field (\"5x3 3\" a height of 3 and a maxval of 3, its raster from the byte after that); ours passes "
     "the token's letters and digits over to the delimiter that ends it"},
    {"ppm", "magick", "a plus sign before a field", DifferenceKind::kFormNotReadByReference, 0,
     "the reader's header takes a sign before a field's digits; MagickCore calls a field with a plus sign improper "
     "(or, as the width or height, a size of 0)"},
    {"ppm", "magick", "control characters between fields", DifferenceKind::kFormNotReadByReference, 0,
     "the reader's header takes every byte but codes 33 to 127 as a delimiter, as it always has; MagickCore takes "
     "whitespace only and calls the header improper"},
    {"ppm", "magick", "a form feed after a field's delimiter", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore takes a form feed or vertical tab as the one delimiter right after a field's digits (where that "
     "one byte may be a letter), but not among the whitespace before the next field (netpbm's whitespace there is "
     "blanks, tabs, CRs and LFs), and calls the header improper; ours takes every byte but codes 33 to 127 as "
     "whitespace"},
    {"ppm", "stb", "a plus sign before a field", DifferenceKind::kReferenceMisreads, 0,
     "stb_image stops at a plus sign before a field: a width or height of 0, or a maxval of 0 and the samples from "
     "the byte after the sign"},
    {"ppm", "stb", "letters after the height", DifferenceKind::kReferenceMisreads, 0,
     "stb_image stops at letters after the height, reads the maxval from them as 0 and the samples from the byte "
     "after the first letter; ours passes them over to the delimiter that ends the height's token"},
    // Cineon and DPX: ours turns every 10-bit code into light through the
    // printing-density table (reference black 95, white 835, the header's
    // low and high data codes, the default 0 and 1023 where it gives none it
    // can use), whatever the transfer the header names; MagickCore shows
    // a DPX file's codes as they are, a Cineon file's through a log curve
    // of its own. The default table lies up to 87.3 steps of 8 bits from
    // the codes (at code 673, its white point), so its form allows 88 in
    // the colours, and takes the low and high codes that keep the table
    // within that (DPX: a low code to 133, a high one from 1020, the
    // fuzzed file's 0 and 1022; Cineon, against the log curve: a low code
    // to 95, a high one from 920), and the reference quantities that keep the
    // curve between the black and white points within it (a low one from -1
    // to 0, a high one from 0 to 4); alpha is linear in both. Every table is
    // black to code 220 and white from code 673: a file whose codes all lie
    // there is decided by these rows whatever its reference codes and
    // quantities. Other reference codes make other tables, decided below.
    {"cin", "magick", "10-bit codes on the default table", DifferenceKind::kCodeTable, 88,
     "10-bit codes through the printing-density table of the default reference codes (ours) against the codes "
     "themselves (MagickCore)"},
    {"dpx", "magick", "10-bit codes on the default table", DifferenceKind::kCodeTable, 88,
     "10-bit codes through the printing-density table of the default reference codes (ours) against the codes "
     "themselves (MagickCore)"},
    // Reference quantities past that band bend the curve (a high one of 8
    // takes code 460 to 18 steps of 8 bits, where MagickCore shows 114): the
    // density curve the header gives (ours) against the codes themselves,
    // apart by up to the whole range.
    {"cin", "magick", "10-bit codes, reference quantities of their own", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore shows the codes whatever reference quantities the header gives; ours turns them into light "
     "through the density curve they make"},
    {"dpx", "magick", "10-bit codes, reference quantities of their own", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore shows the codes whatever reference quantities the header gives; ours turns them into light "
     "through the density curve they make"},
    // Reference codes past that band move the black and white points and
    // stretch the curve between them (a high code of 800 takes code 460
    // to white, where MagickCore shows about 115 steps of 8 bits): the table the
    // header's codes give (ours) against MagickCore's own, whatever codes
    // the header gives, apart by up to the whole range.
    {"cin", "magick", "10-bit codes, reference codes of their own", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore shows the codes through its own log curve whatever reference codes the header gives; ours "
     "turns them into light through the table those codes make"},
    {"dpx", "magick", "10-bit codes, reference codes of their own", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore shows the codes whatever reference codes the header gives; ours turns them into light through "
     "the table those codes make"},
    // Cineon: the magic number tells the byte order of the numbers; ours
    // reads the byte-swapped one (D7 5F 2A 80) as the same layout in
    // little-endian numbers, MagickCore takes the big-endian one only.
    {"cin", "magick", "a little-endian header", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore calls a little-endian Cineon header improper; ours reads it as the magic number says"},
    // One-channel rows hold three pixels a word from the low bits up (ours,
    // and MagickCore in a big-endian DPX file and in a Cineon row's full
    // words); MagickCore takes them from the high bits down in a
    // little-endian DPX file and in a Cineon row's last, part-filled word.
    {"cin", "magick", "grey rows of a width not a multiple of 3", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes the pixels of a Cineon grey row's last, part-filled word from the high bits down, those of "
     "its full words from the low bits up"},
    {"dpx", "magick", "luminance in a little-endian file", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes the three pixels of a luminance word from the high bits down in a little-endian DPX file, "
     "from the low bits up in a big-endian one"},
    // A luminance row whose last word holds one pixel (a width of 3n + 1):
    // MagickCore reads two pixels of a last word from the low bits up, as
    // ours reads every word, but sets nothing from a word of one pixel.
    {"dpx", "magick", "luminance rows of one pixel in the last word", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore sets no pixel from a luminance row's last word when it holds one pixel, leaving it black; ours "
     "reads it from bits 11-2, where MagickCore reads the first pixel of every other word"},
    // 10-bit codes widened to 16 bits: ours scales (1023 gives 65535), as
    // MagickCore does for RGB; for an RGBA element MagickCore shifts (1023
    // gives 65472), less than a step of 8 bits apart.
    // User-defined data whose size runs past where the image data start:
    // ours finds the pixels by the image data offset and reads no user
    // data; MagickCore reads the size's bytes first and calls the file cut.
    // It is given no user data, and judges the pixels (cut ones too).
    {"dpx", "magick", "user data past the image data", DifferenceKind::kFieldMendedForReference, 0,
     "the user-defined data's size says nothing of the pixels, which the reader finds by the image data offset; "
     "MagickCore reads that many bytes first and calls the file cut (\"insufficient image data\")",
     DpxUserDataMended},
    {"dpx", "magick", "an RGBA element", DifferenceKind::kSampleTolerance, 1,
     "MagickCore widens an RGBA element's 10-bit codes by shifting them, ours by scaling"},
    // GIF behind another program's header, which ours finds.
    {"gif", "giflib", "behind another program's header", DifferenceKind::kFormNotReadByReference,
     0, "giflib: \"Data is not in GIF format\""},
    // GIF: bytes of a version ours refuses ("GIF version ... is not
    // supported") whose byte 4 holds a FLIC's magic: after that refusal the
    // codec choice reads them as the FLIC file they are too.
    {"gif", "giflib", "a FLIC file under the GIF signature", DifferenceKind::kFormNotReadByReference, 0,
     "a FLIC file whose size field reads \"GIF8\", which ours reads as FLIC once its GIF reader refuses the version; "
     "giflib reads no FLIC"},
    // GIF: giflib refuses minimum code sizes above 8; stb_image and
    // MagickCore read them, and so does ours while every literal is a
    // palette index (one above 255 is refused).
    // GIF: an extension of no data (its terminator right after its label),
    // which ours, stb_image and MagickCore pass over. giflib takes the byte
    // after it for the length of a further sub-block and reads the blocks
    // behind it out of step: it misses images, stops in words of damage or
    // reads image data as blocks. It is given the file without such
    // extensions, and judges the rest.
    {"gif", "giflib", "an extension of no data", DifferenceKind::kFieldMendedForReference, 0,
     "an extension's sub-blocks end at the first empty one, which may follow its label; giflib reads one sub-block "
     "more, out of step with the blocks behind it (\"Failed to read from given file\", \"Wrong record type "
     "detected\")",
     GifEmptyExtensionsLeftOut},
    // GIF: an image of no pixels covers nothing; ours, and stb_image, pass
    // over it. giflib stops at it, quietly, or in words of damage where its
    // minimum code size is above 8 ("Failed to read from given file"),
    // leaving out the images behind it. It is given each such image as one
    // transparent pixel, which still brings about the disposal of the image
    // before it, and judges the rest.
    {"gif", "giflib", "an image of no pixels", DifferenceKind::kFieldMendedForReference, 0,
     "an image block of no pixels covers nothing; giflib stops at it, leaving out the images behind it",
     GifImagesOfNoPixelsMadeTransparent},
    // GIF: a byte that starts no block is passed over, as MagickCore passes
    // it; giflib stops at the record type, calling the file damaged, and
    // leaves out the images behind it. It is given the file without such
    // bytes, and judges the rest (data cut short behind them too).
    {"gif", "giflib", "a stray byte between blocks", DifferenceKind::kFieldMendedForReference, 0,
     "a byte between blocks that starts none is passed over (ours, MagickCore); giflib stops at it (\"Wrong record "
     "type detected\")",
     GifStrayBytesLeftOut},
    // GIF: MagickCore cuts images off at the logical screen (stb_image ends
    // the file at them, below); ours grows the screen to hold them, so the
    // sizes differ by design.
    // GIF: MagickCore's coder refuses GIF data behind another program's
    // 128-byte header, which ours finds (GifFindSignature).
    {"gif", "magick", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0,
     "the GIF behind another program's 128-byte header, found by ours; MagickCore refuses it"},
    {"gif", "magick", "a FLIC file under the GIF signature", DifferenceKind::kFormNotReadByReference, 0,
     "a FLIC file whose size field reads \"GIF8\", which ours reads as FLIC once its GIF reader refuses the version; "
     "MagickCore's GIF coder reads no FLIC"},
    // GIF: MagickCore takes a transparent index beyond the colour table as
    // an invalid colour map index and shows its pixels in colour 0; they
    // show nothing and need no colour (giflib and stb_image read the file
    // whole, those pixels transparent, as ours).
    // GIF: a graphic control's fields are the 4 bytes of its first
    // sub-block; ours and giflib pass over a control of another first size
    // (stb_image too, below), and the sub-blocks after the 4 bytes.
    // MagickCore reads every sub-block into one buffer and takes the fields
    // from the last.
    // GIF: a control holds for the one image after it; an image without a
    // control of its own is left in place. MagickCore carries the last
    // control's disposal on to it, and clears it before the next image.
    // GIF: an extension whose label is an image's separator (0x2C), which
    // ours, giflib and stb_image pass over with its sub-blocks. MagickCore
    // takes the label for the block's first byte once it has passed them,
    // and reads an image descriptor from the bytes behind (calling the
    // file corrupt, or showing an image the file does not hold). It is
    // given the file without such extensions, and judges the rest.
    // GIF: an application extension whose terminator follows its label,
    // which ours, giflib (once given the file without it) and stb_image
    // pass over. MagickCore reads on past the terminator, taking the
    // blocks behind for the extension's data (an image among them: "corrupt
    // image", or no image). It is given the file without such extensions,
    // and judges the rest.
    // GIF: two controls before one image, the nearest without a transparent
    // colour: the nearest is the image's own (ours, giflib, stb_image).
    // MagickCore keeps the transparent colour of the earlier one and shows
    // the image's pixels of that index transparent. It is given the file
    // without the controls a later one overrides, and judges the rest.
    // ... as stb_image does where the nearest is not of the format's 4
    // bytes (of no data, or of 5).
    // GIF: MagickCore refuses a file with an image block of width or height
    // 0; ours and stb_image pass it over (it covers no pixel).
    // GIF: at a minimum code size of 1 MagickCore widens its codes at
    // another code than giflib, stb_image and ours, which agree.
    // GIF: MagickCore goes on from the sub-block after the one that holds
    // an image's last pixel as from the next block, and meets the bytes of
    // the data sub-blocks behind it as blocks of the file (an image, which
    // it may call corrupt, an extension, the trailer); ours, giflib and
    // stb_image pass over every sub-block up to the data's terminator.
    // stb_image ends the file at an image that reaches past the screen (of
    // pixels or of none), or at a byte that starts no block, without a word:
    // the images before it are its whole picture.
    // GIF: ours, giflib and MagickCore stop decoding an image's codes at
    // its last pixel; stb_image decodes them to the end code, and calls one
    // past the entries made damage.
    // GIF: a control whose first sub-block is of another size than 4 (and
    // not empty) is one whose fields ours does not take, and its
    // sub-blocks run to their terminator. stb_image passes over the first
    // sub-block alone and reads on from the byte after it as from a block's
    // first, so it reads the following sub-blocks as images and extensions
    // the file does not hold (calling the file damaged where their codes
    // make no sense). It is given the file with each such control one that
    // asks for nothing, as ours reads it, and judges the rest.
    // GIF: image data whose first code is not a clear code.
    // GIF: MagickCore shows a file of one image at the image's own size,
    // without the screen around it.
    // GIF: the screen the first image (without a transparent colour) left
    // bare, under a later image's transparent pixels: MagickCore shows it
    // in the opaque background colour, ours transparent, as no image drew
    // there.
    // GIF: the first image asks for the picture before it back (disposal
    // 3) and has no transparent colour: the picture before it is the bare
    // screen (ours, giflib); MagickCore fills its canvas with the opaque
    // background colour and brings that back.
    // GIF: stb_image restores the area of an image disposed of to the
    // background to what the screen showed before that image (as for a
    // disposal to the picture before); ours, giflib's composite and
    // MagickCore clear it. Over a screen no image drew, the two are one.
    // GIF: for a disposal to the picture before, stb_image brings back the
    // picture the image before showed, before that image's own disposal;
    // ours, giflib's composite and MagickCore the picture that image's
    // disposal left.
    // GIF: stb_image fills what the first image does not cover with the
    // background colour, opaque, where the background index is above 0;
    // no image drew there, and ours leaves it transparent.
    // GIF: a control holds for the one image after it (above, MagickCore).
    // Icons: ours lays the AND mask over a 32-bit entry's alpha, as icotool
    // does (the corpus' reference decodes); MagickCore takes the alpha alone.
    {"ico", "magick", "a 32-bit entry", DifferenceKind::kAlphaIgnored, 0,
     "the AND mask laid over the alpha channel (ours, icotool) or not (MagickCore)"},
    // MagickCore's icon coder reads the bitmap of an entry as uncompressed:
    // run-length coded entries come out as noise, and one whose codes are
    // shorter than its rows as cut.
    {"ico", "magick", "a run-length entry", DifferenceKind::kReferenceMisreads, 0, "MagickCore ignores the compression of a bitmap entry (BI_RLE4, BI_RLE8)"},
    {"ico", "magick", "a run-length entry", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore reads run-length codes as stored rows, and finds an entry whose codes are shorter than its rows cut"},
    // 32-bit entries with bit fields after a 40-byte header: ours takes
    // the three masks after the header and the pixels after them, as a
    // bitmap lays them out; MagickCore ignores the compression and takes
    // the pixels from the masks on.
    {"ico", "magick", "a 32-bit entry of bit fields after a 40-byte header", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore ignores the compression of a 32-bit bitmap entry (BI_BITFIELDS) and reads the three colour masks "
     "after its 40-byte header as its first pixels"},
    // 16-bit entries: MagickCore finds their rows short ("insufficient image
    // data"); ours reads them as bitmaps lay them out, 5-5-5 or by the
    // colour masks given.
    {"ico", "magick", "a 16-bit entry", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore calls an icon's 16-bit entry short; ours reads its rows of two bytes a pixel"},
    // A 16-bit entry whose header gives a colour count: its pixels are
    // colours (5-5-5, or placed by the masks), the table beside them names
    // none of them, and ours passes over it. MagickCore reads each pixel's
    // two bytes as an index into that table: it shows the table's colours,
    // and calls an index past it an invalid colormap index.
    {"ico", "magick", "16-bit colours beside a colour count", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes the two bytes of each pixel of a 16-bit entry whose header gives a colour count as an "
     "index into that colour table; ours reads them as colours, as a bitmap's 16-bit pixels are"},
    {"ico", "magick", "16-bit colours beside a colour count", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore calls a 16-bit pixel past the entry's colour count an invalid colormap index; the pixel is a "
     "colour, not an index"},
    // A bitmap header longer than 40 bytes (the 108-byte one): ours takes
    // the colour table after it, MagickCore at byte 40.
    // An OS/2 bitmap array ("BA"), which ours reads with the icons: its
    // best bitmap.
    {"ico", "magick", "an OS/2 bitmap array", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore's icon coder reads no OS/2 bitmap array (\"improper image header\")"},
    {"ico", "magick", "a header longer than 40 bytes", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore takes an entry's colour table from byte 40 of its header, whatever the header's length"},
    // An entry whose height field is not doubled: ours takes a square
    // entry's height as its own (its XOR rows, then as many AND rows),
    // MagickCore halves every entry's height.
    {"ico", "magick", "a height not doubled", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore halves the height of an entry whose height field equals its width"},
    // Ours shows one entry (the largest, then the one of most colours or
    // bits) and reads only that one, laid out by its bitmap's header;
    // MagickCore reads every entry, calls the file damaged for damage in any
    // of them, and sizes an entry by the directory. It is given the entry
    // ours shows alone, of its bitmap's size, so that it reads and judges
    // the same picture.
    {"ico", "magick", "several entries or a directory size other than the bitmap's", DifferenceKind::kFieldMendedForReference, 0,
     "ours reads only the entry it shows, by its bitmap's own size; MagickCore reads every entry, each by the "
     "directory's size, so it is given that entry alone with the size of its bitmap",
     IcoShownEntryAlone},
    {"ico", "magick", "a bitmap of more than 256 pixels a side", DifferenceKind::kReferenceMisreads, 0,
     "an entry's bitmap of more than 256 pixels a side, which no directory can give: ours reads it by its header "
     "(up to 1024 a side), MagickCore takes no more than the directory's size"},
    // A colour table of more than 256 entries beside 8 bits or fewer.
    {"ico", "magick", "a colour table past 256 entries", DifferenceKind::kReferenceMisreads, 0,
     "an entry's colour table of more than 256 entries: ours passes over the entries past 256 and finds the "
     "pixels after the whole table, MagickCore reads 256 entries and takes the pixels from inside the table"},
    {"ico", "magick", "an entry's size past the file, its bitmap within it", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "MagickCore reads as many bytes as the directory says the entry holds and calls the file cut when they run "
     "past it; ours reads the bitmap by its own header, every pixel and the mask from the file"},
    // A colour table whose fourth bytes are alpha (one of them past the
    // reserved values and below 255: BmpPaletteHasAlpha): ours keeps them,
    // MagickCore shows every entry opaque.
    // PCX of one bit in one plane: ours shows the header's first two
    // colours (black and white where the two are alike, as writers that
    // leave the map black mean), as pcxtoppm does; MagickCore shows bit 0
    // as white and bit 1 as black whatever the header holds.
    // PCX: the window's minimum fields are signed, a picture left of or
    // above the origin (ppmtopcx -xpos); MagickCore takes them as unsigned
    // and refuses the window as inside out.
    {"pcx", "magick", "a window left of or above the origin", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore takes the window's fields as unsigned and refuses a window left of or above the origin "
     "(\"improper image header\"); ppmtopcx writes them signed, as ours reads them"},
    {"pcx", "magick", "one bit in one plane", DifferenceKind::kReferenceMisreads, 0,
     "one-bit PCX: MagickCore shows bit 0 as white and bit 1 as black, whatever the header's two colours; ours "
     "takes those colours, as pcxtoppm does (black and white where the writers, Pillow and ppmtopcx, leave them "
     "alike)"},
    // PNG: MagickCore's coder takes the text chunk's claimed 2 GB at its
    // word (30 s and 2 GB of memory), whatever its resource limits.
    {"png", "magick", "a chunk past the file", DifferenceKind::kNotReadByReference, 0,
     "MagickCore spends 30 s and 2 GB on the text chunk that claims 2 GB"},
    // Fuzzed PNG files: any chunk may claim such a length, and MagickCore
    // reads PNG through the libpng that ours uses; the differential fuzz
    // target does not give them to it (the corpus-wide run does).
    {"png", "magick", "fuzz input", DifferenceKind::kNotReadByReference, 0,
     "MagickCore may spend 30 s on a chunk's claimed length, past the fuzz target's time for an input"},
    // Photo CD: YCC to RGB through Kodak's matrix and tables (ours) or
    // MagickCore's own.
    {"pcd", "magick", "an image pack", DifferenceKind::kColourModel, 48,
     "Photo CD YCC converted by Kodak's tables (ours) against MagickCore's conversion: ours lies up to 48 steps "
     "below MagickCore's colours"},
    {"pcd", "magick", "an image pack", DifferenceKind::kFewColourSamples, 115,
     "Photo CD chroma, held at a quarter of the pixels, interpolated by ours and MagickCore otherwise: at colour "
     "edges a few samples (1 in 1600 of the corpus pack's) lie up to 112 steps apart"},
    // SGI: our reader reads three channels (the picture's colours); a
    // fourth, which MagickCore takes as alpha, is not read (SgiCodecTest's
    // "a fourth channel is not read").
    {"sgi", "magick", "four channels", DifferenceKind::kAlphaIgnored, 0, "our SGI reader reads three channels: a fourth channel is not read"},
    // The channels it does not read (the second of two, beside grey; the
    // fourth of four) may be cut off or hold rows that do not give the
    // width exactly: the colours are whole, MagickCore calls the file cut
    // or its header improper.
    {"sgi", "magick", "a channel not read, not whole", DifferenceKind::kOursWholeWhereReferenceDamaged, 0,
     "our SGI reader reads the first of two channels and the first three of four: a channel it does not read may "
     "be cut off or its rows broken, the colours whole; MagickCore calls the file cut or its header improper"},
    // SGI: a run-length row ends at its packet of count 0; its length may
    // run past it (the reader takes rows of up to 100000 bytes, SgiCodecTest's
    // "rows of more than 100000 bytes end the read"). MagickCore calls a
    // header improper whose row is longer than about four bytes a pixel.
    {"sgi", "magick", "run-length rows padded past their packets", DifferenceKind::kOursWholeWhereReferenceDamaged,
     0,
     "our SGI reader reads a run-length row's packets to their end and passes over the rest of its length, every "
     "pixel from the file; MagickCore calls the header improper when a row's length is past about 4 x width + 10 "
     "bytes"},
    // SGI: any storage but 0 is run-length to our reader (SgiCodecTest's
    // "storage 2 is run-length too"); MagickCore calls the header improper.
    {"sgi", "magick", "a storage past 1", DifferenceKind::kFormNotReadByReference, 0,
     "our SGI reader takes every storage value but 0 as run-length"},
    // Utah RLE: MagickCore stops with "unable to read image data" on
    // pnmtorle's files with an alpha channel and on its one-pixel file, and
    // on every file whose header declares alpha; rletopnm (the corpus'
    // reference decodes) reads them whole, as ours.
    {"rle", "magick", "alpha declared, or one pixel", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore refuses pnmtorle's alpha and one-pixel files, and any one-pixel file or any whose header declares "
     "alpha, that "
     "rletopnm reads whole"},
    // A line of channel 255, the alpha channel's number, in a file whose
    // header does not declare alpha: ours takes it as alpha (the picture
    // gains an alpha channel); MagickCore writes it over the last colour.
    {"rle", "magick", "an alpha line without the flag", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore writes the samples of channel 255 (alpha) over blue when the header declares no alpha"},
    // MagickCore refuses a picture of 255 samples (colours and alpha) or
    // more for each byte of its file before it reads an instruction; ours
    // reads it (a cleared picture is its background wherever the
    // instructions write nothing, and runs write many pixels from a few
    // bytes).
    {"rle", "magick", "255 samples a byte of the file or more", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore: \"insufficient image data in file\" for a picture of 255 samples or more a byte of its file"},
    // An end-of-image instruction first: ours ends the picture there (the
    // background where cleared); MagickCore takes the instruction it reads
    // first for no end, and reads on (to the file's end, which it calls
    // unexpected, where nothing follows). It is given the instruction
    // twice, and judges what comes before the second.
    {"rle", "magick", "the end instruction first", DifferenceKind::kFieldMendedForReference, 0,
     "MagickCore reads on past an end-of-image instruction that comes first", RleEndInstructionDoubled},
    // A comment of odd length: ours reads it and the filler byte that keeps
    // the instructions at an even place; MagickCore reads one byte less of
    // the comment and no filler, and takes the comment's last byte and the
    // filler for the first instruction (two of 0 do nothing, so pnmtorle's
    // files, whose comment ends in its NUL, read alike). It is given both
    // as 0, and judges the instructions.
    {"rle", "magick", "an odd comment's last byte or filler not 0", DifferenceKind::kFieldMendedForReference, 0,
     "MagickCore reads the last byte and the filler of a comment of odd length as an instruction",
     RleOddCommentEndCleared},
    // The colour map's length exponent of a file without a colour map says
    // nothing (ours reads no map); MagickCore calls a header improper whose
    // exponent is 22 or more before it looks at the map's channels. It is
    // given the exponent 0, and judges the pixels.
    {"rle", "magick", "a colour-map length exponent of 22 or more without a map", DifferenceKind::kFieldMendedForReference, 0,
     "MagickCore: \"improper image header\" for a colour-map length exponent of 22 or more, with no map too",
     RleMapExponentCleared},
    // The comment "display_gamma=1" (with a byte after it) switches our
    // gamma table on for the instructions' samples; MagickCore reads no
    // gamma from the comment. It is given the samples through the table,
    // and judges the pixels.
    {"rle", "magick", "the display gamma comment", DifferenceKind::kFieldMendedForReference, 0,
     "MagickCore passes over a display gamma of 1.0 in the comment", RleSamplesThroughTheGammaTable},
    // TIFF inks to light: max(0, 255 - ink - black) for each colour (ours,
    // TiffRowUnpacking's ink rule) against (255 - ink)(255 - black) / 255
    // (libtiff, MagickCore). The second lies above the first by ink x black /
    // 255, which the first bounds: the kind's own rule, not a tolerance. A
    // fuzzed file of 8-bit inks falls in the case "Photometric 5, 8-bit
    // CMYK".
    {"tiff", "libtiff", "8-bit inks", DifferenceKind::kInksSubtracted, 0, "CMYK inks subtracted from white with the black (ours) or multiplied (libtiff)"},
    {"tiff", "magick", "8-bit inks", DifferenceKind::kInksSubtracted, 0, "CMYK inks subtracted from white with the black (ours) or multiplied (MagickCore)"},
    // TIFF inks with unspecified extra samples (ExtraSamples 0, spot
    // colours): no alpha to ours, by the definition; MagickCore takes the
    // first as alpha. The inks agree in these files (a fuzzed file of such
    // inks falls in the case "8-bit CMYK, ExtraSamples 0").
    // TIFF grey with an unspecified extra sample (ExtraSamples 0): no alpha
    // to ours, by the definition, as to libtiff; MagickCore takes it as
    // alpha. The greys agree (a fuzzed file of that form falls in the case
    // "8-bit grey, ExtraSamples 0").
    // WhiteIsZero and a second sample (alpha of either kind, unspecified,
    // or unnamed): MagickCore shows the grey as stored, as if BlackIsZero.
    {"tiff", "magick", "WhiteIsZero and a second sample", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore leaves WhiteIsZero grey beside a second sample uncomplemented"},
    // WhiteIsZero under associated alpha: the stored level is the
    // complemented grey times the alpha, which ours divides out before it
    // complements; libtiff's RGBA interface complements the stored level
    // and takes that as the product, a grey above its alpha.
    {"tiff", "libtiff", "WhiteIsZero under associated alpha", DifferenceKind::kReferenceMisreads, 0,
     "libtiff complements WhiteIsZero under associated alpha before it divides by the alpha"},
    // WhiteIsZero of two samples or more in separate planes: libtiff's
    // RGBA interface reads grey planes as it reads RGB ones (the grey
    // plane for all three colours) and never complements them.
    {"tiff", "libtiff", "WhiteIsZero in separate planes", DifferenceKind::kReferenceMisreads, 0,
     "libtiff shows WhiteIsZero grey stored in separate planes uncomplemented"},
    // The same of RGB (of 8 or 16 bits): MagickCore takes every extra
    // sample as alpha.
    {"tiff", "magick", "RGB and an unspecified extra sample", DifferenceKind::kAlphaIgnored, 0,
     "MagickCore takes an unspecified extra sample of RGB as alpha"},
    // Two extra samples or more after RGB or inks that no ExtraSamples
    // names: none is alpha to ours; libtiff names them unspecified, and
    // takes the first after RGB as associated alpha (its colours as
    // stored), as MagickCore takes it after either.
    {"tiff", "magick", "two extra samples or more after 8-bit colours or inks, ExtraSamples absent", DifferenceKind::kAlphaIgnored, 0,
     "MagickCore takes the first of several extra samples no ExtraSamples names as alpha"},
    {"tiff", "libtiff", "two extra samples or more after 8-bit RGB, ExtraSamples absent", DifferenceKind::kAlphaIgnored, 0,
     "libtiff takes the first of several extra samples after RGB that no ExtraSamples names as associated alpha"},
    // TIFF: libtiff's RGBA interface shows inks opaque, whatever alpha
    // ExtraSamples names.
    // TIFF: libtiff's RGBA interface multiplies colours by an unassociated
    // alpha (the check multiplies ours likewise), but leaves grey as it is.
    {"tiff", "libtiff", "grey and unassociated alpha", DifferenceKind::kReferenceMisreads, 0, "libtiff leaves grey under an unassociated alpha unmultiplied"},
    // TIFF: one sample after the colours that no ExtraSamples names is alpha
    // to ours, unassociated, as MagickCore reads it; libtiff's directory
    // reader calls it unspecified, and its RGBA interface takes an
    // unspecified fourth sample as associated alpha (its colours as
    // stored), a second sample of grey as nothing (opaque grey).
    {"tiff", "libtiff", "a sample after the colours that no ExtraSamples names", DifferenceKind::kReferenceMisreads, 0,
     "libtiff takes a sample after the colours that no ExtraSamples names as associated alpha (a fourth) or as "
     "nothing (a second of grey); ours takes it as unassociated alpha, as MagickCore does"},
    // TIFF: an extra sample ExtraSamples calls unspecified (0) is no alpha
    // to ours, by its definition; libtiff takes a fourth sample so as
    // associated alpha. The colours agree.
    {"tiff", "libtiff", "RGB and an unspecified extra sample", DifferenceKind::kAlphaIgnored, 0, "an unspecified extra sample: no alpha (ours) or associated alpha (libtiff)"},
    // TIFF without PhotometricInterpretation: ours reads three samples (of 8
    // or 16 bits) as RGB; libtiff's directory reader takes the missing tag as
    // one colour channel, makes the other two samples extra, and shows the
    // first grey.
    // (TIFF Orientation is no difference: ours places the rows as stored,
    // and the adapters ask both references for the stored order.)
    {"tiff", "libtiff", "three or four samples without PhotometricInterpretation", DifferenceKind::kReferenceMisreads, 0,
     "libtiff shows the first of three or four samples as grey when PhotometricInterpretation is missing"},
    // MagickCore refuses every TIFF without PhotometricInterpretation
    // ("improper image header") before it looks at a pixel, whatever its
    // samples; ours reads one sample as grey (as libtiff does), three or
    // four as RGB, and more as grey and extra samples.
    {"tiff", "magick", "PhotometricInterpretation absent", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore refuses a TIFF without PhotometricInterpretation"},
    // TIFF grey of 2 and 4 bits under WhiteIsZero: MagickCore shows level 0
    // black, as under BlackIsZero; libtiff and ours show it white.
    // TIFF grey of three samples or more: the first sample is the grey
    // level, the others extra samples (as libtiff reads them); MagickCore
    // shows the first three as red, green and blue, whatever the
    // interpretation and ExtraSamples say.
    {"tiff", "magick", "grey of three samples or more", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore shows grey of three samples or more as red, green and blue from its first three samples"},
    // TIFF 16-bit inks: the rule of 8-bit inks at full depth (ours) against
    // MagickCore's multiplied inks, held to the same band. libtiff's RGBA
    // interface does not read 16-bit inks.
    {"tiff", "magick", "16-bit inks", DifferenceKind::kInksSubtracted, 0,
     "16-bit CMYK inks subtracted from white with the black (ours) or multiplied (MagickCore)"},
    // TIFF without StripByteCounts: ours finds uncompressed rows by their
    // size and LZW strips by their end code, as the offsets allow; libtiff
    // refuses a file of several strips without the counts.
    {"tiff", "libtiff", "several strips without StripByteCounts", DifferenceKind::kFormNotReadByReference, 0,
     "libtiff refuses a file of several strips without StripByteCounts, which ours reads by the offsets"},
    // MagickCore refuses several strips without StripByteCounts too.
    {"tiff", "magick", "several strips without StripByteCounts", DifferenceKind::kFormNotReadByReference, 0,
     "MagickCore refuses a file of several strips without StripByteCounts, which ours reads by the offsets"},
    // One compressed strip without StripByteCounts: ours reads its codes
    // to their end code, the file's end at most; libtiff guesses the
    // strip's size as the file less the directory and every value outside
    // it, short of the codes where a value lies inside the strip, and calls
    // the strip cut there. It is given the count ours takes and judges the
    // pixels (a strip the file cuts short is still cut); MagickCore reads
    // through libtiff.
    {"tiff", "libtiff", "one compressed strip a plane, StripByteCounts missing", DifferenceKind::kFieldMendedForReference,
     0,
     "libtiff guesses a missing StripByteCounts of one compressed strip from where the directory's values lie, "
     "short of the strip where a value lies inside it",
     TiffStripByteCountToTheEnd},
    // TIFF inks without RowsPerStrip (one strip), compressed or in a strip
    // without its count, of 8 or 16 bits, with extra samples or without:
    // MagickCore takes libtiff's RGBA interface for them and keeps the red,
    // green and blue it gives as the inks (16-bit uncompressed ones it
    // refuses: "Sorry, can not handle image"); libtiff reads them as ours
    // does, and so does MagickCore once RowsPerStrip names the one strip.
    // It is given that RowsPerStrip, and judges the pixels (a strip the
    // file cuts short is still cut).
    {"tiff", "magick", "16-bit inks without RowsPerStrip, compressed or in one strip without its count", DifferenceKind::kFieldMendedForReference, 0,
     "MagickCore reads inks without RowsPerStrip, compressed or in a strip without its count, through libtiff's RGBA "
     "interface and keeps its colours as inks (or refuses 16-bit uncompressed ones)",
     TiffRowsPerStripOfTheHeight},
    // TIFF grey of BlackIsZero and a second sample that no ExtraSamples
    // names (alpha to ours and to MagickCore), in one uncompressed strip
    // without its count or RowsPerStrip: MagickCore shows the grey opaque,
    // the second sample as nothing, and reads it as alpha once RowsPerStrip
    // names the one strip (or the count is there). It is given that
    // RowsPerStrip, and judges the pixels.
    {"tiff", "magick", "grey and an unnamed second sample in one uncompressed strip without its count or RowsPerStrip", DifferenceKind::kFieldMendedForReference, 0,
     "MagickCore shows grey opaque, its second sample as nothing, in one uncompressed strip without its count or "
     "RowsPerStrip",
     TiffRowsPerStripOfTheHeight},
    // TIFF strips StripByteCounts gives fewer counts than (one at least):
    // ours reads a strip without a count to the file's end at most, as
    // where the entry is missing. libtiff ignores a StripByteCounts of the
    // wrong count and guesses every strip's, short of the data, calling
    // rows missing; MagickCore through it takes a missing count for 0
    // ("Invalid strip byte count 0"). Each is given the missing counts as
    // ours takes them, and judges the pixels.
    // TIFF strips StripOffsets names fewer of than the picture has: ours
    // takes each strip after the last named one to follow on from it (and
    // reads the picture whole only where it needs none of them, as a plane
    // of extra samples); libtiff ignores a StripOffsets of the wrong count
    // and reads no strip. Each is given the missing offsets as ours takes
    // them, and judges the pixels.
    // TIFF grey (BlackIsZero) and extra samples in separate planes, with
    // ExtraSamples or without: libtiff's RGBA interface does not read them;
    // MagickCore reads the planes as red, green and blue, the grey only in
    // red. (Ours reads samples of under 8 bits in all as bit planes of one
    // strip each row, the index of a grey ramp.)
    {"tiff", "libtiff", "grey and extra samples in separate planes", DifferenceKind::kFormNotReadByReference, 0,
     "libtiff's RGBA interface: \"Sorry, can not handle image\" (grey and extra samples in separate planes)"},
    {"tiff", "magick", "grey and extra samples in separate planes", DifferenceKind::kReferenceMisreads, 0,
     "MagickCore reads the separate planes of grey and its extra samples as colour channels"},
    {"tiff", "libtiff", "StripByteCounts short of the strips", DifferenceKind::kFieldMendedForReference, 0,
     "libtiff ignores a StripByteCounts of fewer counts than strips and guesses every count, short of the data",
     TiffStripByteCountsOfEveryStrip},
    // TIFF: uncompressed strips whose first two byte counts differ, every
    // strip's rows within its count and the file: libtiff takes every count
    // for wrong and guesses its own (height / strips rows a strip), short of
    // the rows RowsPerStrip gives where it does not divide the height, and
    // calls the rows it left out missing. It is given the counts cut back to
    // the rows' bytes, which it keeps, and judges the pixels.
    {"tiff", "libtiff", "uncompressed strips whose first two byte counts differ", DifferenceKind::kFieldMendedForReference, 0,
     "libtiff replaces the byte counts of uncompressed strips whose first two differ by a guess of its own, short "
     "where RowsPerStrip does not divide the height",
     TiffStripCountsOfTheirRows},
    // MagickCore reads TIFF through libtiff, which guesses so for it too.
    // TIFF: MinSampleValue, MaxSampleValue, SMinSampleValue or
    // SMaxSampleValue of a type, count or place libtiff does not read makes
    // it refuse the directory (MagickCore too, through it) before it looks
    // at a pixel. Neither reader applies the bounds to the picture: both are
    // given the bounds under private tags, and judge the pixels.
    {"tiff", "libtiff", "a sample value bound libtiff refuses", DifferenceKind::kFieldMendedForReference, 0,
     "libtiff refuses a directory whose bounds of the sample values are of a type, count or place it does not read",
     TiffSampleBoundsAsPrivateTags},
    // TIFF: a DataType (32996), the samples' format as older programs
    // wrote it before SampleFormat, which ours passes over as a private
    // tag: libtiff takes it for SampleFormat (MagickCore too, through it),
    // and refuses the directory where it is of a type, count or value it
    // does not read ("Incompatible type for \"DataType\"", "Bad value").
    // Both are given it under a private tag, and judge the pixels.
    {"tiff", "libtiff", "a DataType entry", DifferenceKind::kFieldMendedForReference, 0,
     "libtiff reads a DataType, which ours passes over, as the samples' format, and refuses a directory whose "
     "DataType is of a type, count or value it does not read",
     TiffDataTypeAsPrivateTags},
    // TIFF: an entry of no values of a tag outside the baseline's (not
    // ASCII), which ours and libtiff pass over; libtiff calls setting it an
    // error ("Null count for \"Tag 3\""), which stops MagickCore's reading.
    // It is given the file without such entries, and judges the rest.
    {"tiff", "magick", "an entry of no values of a tag past the baseline's", DifferenceKind::kFieldMendedForReference, 0,
     "MagickCore (through libtiff) stops at an entry of no values of a tag libtiff keeps as it stands (\"Null count "
     "for \"Tag N\"\")",
     TiffEmptyEntriesLeftOut},
    // TileByteCounts in a file of strips: ours reads the strips by their
    // StripByteCounts and passes over it; libtiff takes it for the strips'
    // byte counts (its last entry of either wins), so that a count short of
    // a strip leaves it cut. Both references are given it under a private
    // tag, and judge the strips by their own counts.
    {"tiff", "libtiff", "TileByteCounts in a file of strips", DifferenceKind::kFieldMendedForReference, 0,
     "libtiff reads a TileByteCounts without tiles as the strips' byte counts", TiffTileByteCountsAsPrivateTag},
    // TIFF forms the references refuse, which ours reads: data behind
    // another program's header, 16-bit inks (libtiff's RGBA interface), an
    // entry of a field type TIFF does not define beside strips without
    // byte counts (whose sizes libtiff then gives up guessing; MagickCore
    // stops at the Orientation of 256 the file also holds).
    {"tiff", "libtiff", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, "libtiff: \"Not a TIFF or MDI file, bad magic number\""},
    {"tiff", "magick", "behind another program's header", DifferenceKind::kFormNotReadByReference, 0, "MagickCore: \"Not a TIFF or MDI file, bad magic number\""},
    {"tiff", "libtiff", "an entry of an undefined type, StripByteCounts missing", DifferenceKind::kFormNotReadByReference, 0, "libtiff: \"Cannot determine size of unknown tag type\""},
    {"tiff", "magick", "an entry of an undefined type, StripByteCounts missing", DifferenceKind::kFormNotReadByReference, 0, "MagickCore: \"Bad value 256 for Orientation\""},
    // JPEG behind another program's header, which ours finds.
    {"jpeg", "magick", "behind another program's header", DifferenceKind::kFormNotReadByReference,
     0, "MagickCore: \"Not a JPEG file\""},
    // stb_image reads no run-length bitmap, and of Photoshop documents only
    // RGB ones.
    {"bmp", "stb", "run-length codes", DifferenceKind::kFormNotReadByReference, 0, "stb_image: \"unknown image type\""},
    {"psd", "stb", "a colour mode but RGB", DifferenceKind::kFormNotReadByReference, 0, "stb_image: \"unknown image type\""},
};

std::vector<const DecidedDifference*> DecidedDifferencesFor(const std::string& format, const std::string& reference,
                                                            const std::vector<std::string>& forms) {
  std::vector<const DecidedDifference*> rows;
  for (const DecidedDifference& row : kDecidedDifferences) {
    if (row.format != format || row.reference != reference) continue;
    if (std::find(forms.begin(), forms.end(), row.form) != forms.end()) rows.push_back(&row);
  }
  return rows;
}

bool HasDifference(const std::vector<const DecidedDifference*>& rows, DifferenceKind kind) {
  return std::any_of(rows.begin(), rows.end(), [kind](const DecidedDifference* row) { return row->kind == kind; });
}
