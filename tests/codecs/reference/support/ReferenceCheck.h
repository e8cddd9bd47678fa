#pragma once
// The differential check: one file decoded by our codec choice and by an
// independent reader (libtiff, giflib, stb_image, MagickCore), and the two
// results held against each other.
//
//  - Where both read a picture and ours reports it whole, the pixels agree,
//    save for the differences named in the one table of decided differences
//    (DecidedDifferences.h).
//  - Where the reference calls the file corrupt or cut and ours reports it
//    whole, the check fails unless that table names the case.
//  - Where ours refuses the file or reports it partial, the check passes: a
//    refusal with its reason is the sound answer for a form we do not
//    unpack. The verdict says which it was, so a test can count.
//  - A difference the table does not decide is put to the other references
//    that read the format. Where one of them reads the file as ours does,
//    the references disagree among themselves: the file is contested, kept
//    with each reader's picture for a person to judge, not failed. So one
//    reference's quirk needs no row of its own where another reference
//    reads the form. Where none does, ours differs from every reference
//    that reads the file: a finding, whatever they say among themselves (a
//    reader that differs from them all is not saved by their quarrel).
//
// Nothing here depends on GoogleTest, so the differential fuzz targets use
// it as the tests do (ReferenceAssertions.h holds the tests' wrapper).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class ReadOutcome {
  kRefused,  // no picture
  kPartial,  // a picture, but the reader says part of it is missing
  kWhole,    // a picture, every pixel from the file
};

const char* OutcomeName(ReadOutcome outcome);

struct DecidedDifference;

// One reader's result, in one form for every reader: RGBA, 16 bits a
// sample (8-bit values widened by 257), grey spread over the three
// colours, opaque alpha where the picture has none.
struct DecodedPicture {
  ReadOutcome outcome = ReadOutcome::kRefused;
  // What the reader said: our codec's alerts and log, a library's errors
  // and warnings, one a line.
  std::string reason;
  // For a reference: the reader called the file corrupt or cut (its
  // refusal or its partial picture comes from damage, not from a form it
  // does not read).
  bool damaged = false;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint16_t> rgba;  // 4 samples a pixel, row by row from the top
  // The bits a sample the reader gave (8 or 16) before widening: two
  // pictures compare at the fewer of their two, to within one step of it.
  int32_t bits = 8;
  // The reader gave the file's own 16-bit samples (MagickCore of a file of
  // depth 16, stb_image of a 16-bit file), not 8-bit ones widened nor its
  // own arithmetic's: a picture of ours in bytes is held to their nearest
  // bytes (ReferenceCheck.cpp).
  bool fileSamplesOf16Bits = false;
  // The colours are multiplied by alpha (libtiff's RGBA interface gives
  // them so): the other picture's are multiplied likewise to compare.
  bool premultiplied = false;
  // Ours: the file type the codec that read the picture identified
  // ("TIFF", "FLIC", ...), which the codec choice may have found past a
  // reader that refused the bytes as the format they claim.
  std::string readAs;
  // Where a rule of ours, not the reader's own decoding, decided the
  // picture: a reference whose images the check composes (giflib's) marks
  // each pixel a rule of ours decided (one flag a pixel, none where none
  // did), and a size a rule of ours gave (a screen grown). Such a pixel or
  // size agrees with ours by construction, and speaks for ours against no
  // other reference (PutToThePanel).
  std::vector<uint8_t> ruledByOurs;
  bool sizeRuledByOurs = false;
  // A reference's picture: the pixels whose colours a row of the file
  // leaves out of the comparison (kPixelsLeftOut), one flag a pixel, none
  // where no row does; and each such row's own, whose union that is (a
  // row's need is judged without its pixels, beside another row's).
  std::vector<uint8_t> coloursLeftOut;
  std::vector<std::pair<const DecidedDifference*, std::vector<uint8_t>>> coloursLeftOutBy;

  bool HasPicture() const { return outcome != ReadOutcome::kRefused; }
  bool ColoursLeftOut(size_t p) const { return p < coloursLeftOut.size() && coloursLeftOut[p] != 0; }
  uint16_t At(int32_t x, int32_t y, int32_t sample) const {
    return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 +
                static_cast<size_t>(sample)];
  }
};

// How the two results stand.
enum class VerdictKind {
  kAgree,                 // both whole, pixels within the decided differences
  kOursRefused,           // ours gave no picture: passes
  kOursPartial,           // ours gave a partial picture: passes
  kReferenceRefused,      // ours whole, the reference read nothing and calls nothing damaged
  kReferencePartial,      // ours whole, the reference partial without calling it damaged
  kOursWholeWhereDamaged, // fault unless decided: the reference calls the file corrupt or cut
  kSizeDiffers,           // fault unless decided
  kPixelsDiffer,          // fault unless decided
};

const char* VerdictKindName(VerdictKind kind);

struct DifferentialVerdict {
  VerdictKind kind = VerdictKind::kAgree;
  // True when the check fails: ours reports whole a picture the reference
  // reads otherwise, and no decided difference covers it.
  bool fault = false;
  // The row of the table that covered a difference, if one did.
  const DecidedDifference* decided = nullptr;
  // What differed: the size, the first pixel and sample, the reference's
  // reason.
  std::string message;
  // Both pictures were held against each other pixel by pixel (no row took
  // them out of the comparison), and agreed.
  bool pixelsCompared = false;
  // The difference is the reference's alone: another reference that reads
  // the file reads it as ours does. Never a fault; `message` says who read
  // it how.
  bool contested = false;
};

// Holds `ours` against `reference` under the decided rows that cover the
// file (DecidedDifferences.h); the check's canaries hold broken pictures
// against the reference through it.
// Our colour sample `s` (red, green or blue) of pixel `p` as the
// comparison holds it against `reference`: multiplied by our alpha where
// the reference's colours are and ours are not.
uint16_t ColourAsCompared(const DecodedPicture& ours, const DecodedPicture& reference, size_t p, int32_t s);
// The reference's colour sample `s` of pixel `p` as the comparison holds
// it: a colour multiplied by alpha at most its alpha, as every colour of a
// picture of unassociated alpha is once multiplied. One above it, a file's
// colour above its associated alpha that libtiff's RGBA interface gives as
// stored, has no other colour but the full one (ours shows it so).
uint16_t ReferenceColourAsCompared(const DecodedPicture& reference, size_t p, int32_t s);
// ... held to `alpha`: where a row leaves the reference's alpha out (it
// takes another sample for alpha, or none), the colours it gives as stored
// are held to the alpha ours takes.
uint16_t ReferenceColourAsCompared(const DecodedPicture& reference, size_t p, int32_t s, uint16_t alpha);

// The pixels (their indices, in order) where `ours` and `reference`, of
// one size, differ past what `rows` allow, as the comparison finds them.
std::vector<size_t> PixelsDifferingPastTheRows(const std::vector<const DecidedDifference*>& rows,
                                               const DecodedPicture& ours, const DecodedPicture& reference);

// How far a comparison of pixels looks: at every pixel (the message counts
// how many differ, and by how much), or up to the first that differs past
// what the rows allow (a canary needs only to know that it is seen).
enum class CompareReach { kEveryPixel, kFirstDifference };

DifferentialVerdict CompareWithRows(const std::vector<const DecidedDifference*>& rows, const DecodedPicture& ours,
                                    const DecodedPicture& reference, CompareReach reach = CompareReach::kEveryPixel);

// Counts of verdicts over a run of cases, for tests that assert how many
// were compared and how many ours refused.
struct ReferenceTally {
  int32_t cases = 0;
  int32_t agreed = 0;
  int32_t agreedByDecision = 0;  // agreed only through a row of the table
  int32_t oursRefused = 0;
  int32_t oursPartial = 0;
  int32_t referenceRefused = 0;  // ours whole, the reference read it otherwise and no row says why
  int32_t contested = 0;         // the references disagree among themselves
  int32_t faults = 0;

  void Add(const DifferentialVerdict& verdict);
  std::string Summary() const;
};

// The reference readers: each decodes a file's bytes into the common form.
// A reader that cannot be had on this machine fails the build, never the
// run. A picture of more than kReferenceMostPixels pixels is not read (the
// tests' pictures are far smaller, and a fuzzed file's screen of millions
// of pixels would take the comparison past a fuzz input's time).
constexpr int64_t kReferenceMostPixels = int64_t{1} << 22;

// libtiff: TIFFClientOpen over memory, TIFFReadRGBAImageOriented top-left,
// its errors and warnings captured, not printed.
DecodedPicture ReadWithLibtiff(const std::string& bytes);
// Whether a warning of libtiff's says the picture's data is cut or wrong;
// one about a tag that does not shape the picture is no damage (MagickCore's
// TIFF coder passes libtiff's warnings on as its own, and asks this too).
bool LibtiffWarnsOfDamage(const std::string& message);
// Whether an error of libtiff's says so: all do but those of a form it does
// not read and those of fields that do not shape the picture.
bool LibtiffErrsOfDamage(const std::string& message);
// giflib: DGifSlurp from memory, the frames composited onto the logical
// screen: the last frame over the frames before, each disposed of as its
// control says (to the previous picture: as it was before the frame).
// giflib composes nothing, so the check composes its frames by our rules,
// and marks what they decide (ruledByOurs): the screen grown to hold every
// frame of pixels; a pixel no frame drew, or one a disposal to the
// background cleared, transparent; a frame's control where giflib's own
// rule (DGifSavedExtensionToGCB: the first, none where its data are not 4
// bytes) gives another or none: of several the nearest, one of another
// size asking for nothing, none taking none of an earlier frame's; one of
// a reserved disposal left in place.
DecodedPicture ReadWithGiflib(const std::string& bytes);
// stb_image from memory (BMP, TGA, PSD, PNM, GIF, PNG, JPEG): 16 bits a
// sample where the file has them.
DecodedPicture ReadWithStb(const std::string& bytes);
// MagickCore's BlobToImage, the coder named by `magick` ("PCX", "SGI",
// "DPX", ...; empty lets MagickCore choose by the bytes). Of a file of
// several pictures, the one `frame` picks (the last of a GIF's frames
// composited, as ours shows it).
enum class MagickFrame { kFirst, kLargest, kLast, kLastComposited };
DecodedPicture ReadWithMagick(const std::string& bytes, const std::string& magick = "",
                              MagickFrame frame = MagickFrame::kFirst);

// Our codec choice on `bytes` as a stream named `name` (its extension takes
// part in the choice): answer true is whole, false with an image partial,
// no image refused; the reason is what the codec showed and logged. Reads
// through the codec list in place (a CodecChoiceScope in a test, the
// program's start-up in a fuzz target), into tiled images where `tiled`
// asks for them, as the program's view reads a picture.
DecodedPicture ReadWithOurs(const std::string& bytes, const std::string& name, bool tiled = false);

// A reference reader by name, as the table, the runners and the fuzz
// targets take it: `read` decodes a file of the corpus format `format`
// ("tiff", "pcx", "dpx", ...).
struct ReferenceReader {
  const char* name;  // "libtiff", "giflib", "stb", "magick"
  DecodedPicture (*read)(const std::string& bytes, const std::string& format);
  // The corpus formats it reads, for the corpus-wide runs; a null ends
  // them. (Constants only, so that the readers are there before any test
  // program's static start-up asks for them.)
  const char* formats[20];
  // Those of them whose cut data it calls damaged: a file of these cut
  // short must be seen by the check when ours calls it whole (the check's
  // canaries, ReferenceCanaries.h).
  const char* judgesCutData[20];
  // Whether it decodes `bytes` of `format` through the library ours
  // decodes them with (MagickCore's JPEG coder over our libjpeg, its PNG
  // coder and an icon's PNG entry over our libpng): a reading of it that
  // agrees with ours is then no second opinion. Null: it never does.
  bool (*decodesThroughOurLibrary)(const std::string& format, const std::string& bytes);

  std::vector<std::string> Formats() const;
  bool JudgesCutData(const std::string& format) const;
  bool DecodesThroughOurLibrary(const std::string& format, const std::string& bytes) const;
};
extern const ReferenceReader kLibtiff;
extern const ReferenceReader kGiflib;
extern const ReferenceReader kStb;
extern const ReferenceReader kMagick;

// The references that read `format`, the panel a difference is put to.
std::vector<const ReferenceReader*> ReferencesOf(const std::string& format);

// Another reference's reading of a file whose difference was put to the
// panel: its picture and its verdict against ours under its own rows.
struct PanelReading {
  const ReferenceReader* reader = nullptr;
  DecodedPicture picture;
  DifferentialVerdict verdict;
  // It reads the file as ours does, and makes the fault contested.
  bool sidesWithOurs = false;
};

// One file read by ours and by a reference, the rows of the table that
// decide it and the verdict; where the verdict was put to the other
// references, their readings.
struct CheckedFile {
  // Ours: read into images of one block of pixels, or, where our reading
  // into tiled images differs from that one and is the one the reference
  // reads otherwise, into tiled images (`oursTiled`).
  DecodedPicture ours;
  bool oursTiled = false;
  DecodedPicture reference;
  // The forms and classes the rows were looked up by.
  std::vector<std::string> names;
  std::vector<const DecidedDifference*> rows;
  DifferentialVerdict verdict;
  std::vector<PanelReading> panel;
};

// Whether a reference of `checked`'s panel compares its file pixel by
// pixel, decoding it through a library of its own: where the file's own
// reference does not, ours reading it whole proves nothing of ours
// without it.
bool ComparedByAnotherReference(const CheckedFile& checked, const std::string& format, const std::string& bytes);

// Reads `bytes` with ours, into images of one block and into tiled images
// (the storage shapes no pixel: where the two readings differ, each is
// held against the reference, and a fault of the tiled one is the file's,
// its message saying so), and with `reference`, and holds them against each
// other under the rows of every decided form the bytes fall in
// (DecidedForms.h) and of `classes` (a fuzzed file is "fuzz input"): a
// file is decided by its form, whatever its name. Where ours refuses the
// file the reference is still asked,
// unless `askWhenOursRefuses` is false (a fuzz target, which has nothing
// to compare then). A fault is put to the other references of the format
// (ReferencesOf), which may make it contested; so is a file ours reads
// whole that the reference does not read whole, where
// `askWhenReferenceRefuses` (their readings tell whether any reference
// compares it).
// The storages ours reads a file into: both (the tests), or one (a fuzz
// target, which picks one by the input's bytes and so reads each input
// once, at the rate it had).
enum class OurStorage { kBoth, kOneBlock, kTiled };
// What the message of a fault of our reading into tiled images says first.
constexpr char kOursReadIntoTiles[] = "ours read into tiled images: ";
CheckedFile CheckFile(const std::string& format, const std::vector<std::string>& classes, const std::string& bytes,
                      const std::string& name, const ReferenceReader& reference, bool askWhenOursRefuses = true,
                      bool askWhenReferenceRefuses = false, OurStorage storage = OurStorage::kBoth);

// Puts the fault of `checked` (ours against `reference`) to the other
// references of the format: contested where one of them reads `bytes` as
// ours does, with its picture held against ours under no row but a mend or
// a tolerance (and, against a verdict of damage, one that judges cut data
// of the format; against differing pixels or sizes, with none of them, nor
// its size, decided by a rule of ours: DecodedPicture::ruledByOurs), and
// decoding them through a library of its own, not ours
// (ReferenceReader::DecodesThroughOurLibrary); a finding where none does,
// whatever they say among themselves. Each one's reading joins `panel`.
// Nothing where the verdict is no fault.
void PutToThePanel(CheckedFile& checked, const std::string& format, const std::string& bytes,
                   const ReferenceReader& reference);
