#pragma once
// The one table of differences between our readers and the reference
// readers that this project has decided on, each a row of data: the form
// of file it holds for (DecidedForms.h), the reference, what differs and
// why. The differential check (ReferenceCheck.h) lets a difference pass
// only where a row names the file's format, its reference and a form the
// file falls in: no file name and no pattern can hide one. Each row covers
// the smallest form that shows its difference, a form some walk case or
// kept file is of (DecidedFormsTest); the check's canaries
// (ReferenceCanaries.h) see a row that would let a broken reader through. One reference's quirk that
// another reference reads as ours needs no row: the file is contested
// (ReferenceCheck.h).

#include <cstdint>
#include <string>
#include <vector>

enum class DifferenceKind {
  // Every sample within `amount` steps of 8 bits (rounding in a colour
  // conversion, a code table).
  kSampleTolerance,
  // Only the top `amount` bits of each colour sample compare: channels of 5
  // or 6 bits widened by repeating their high bits in one reader, by zeros
  // in the other; HAM's low bits.
  kSignificantBits,
  // Colours (not alpha) within `amount` steps of 8 bits, for a reader that
  // turns codes into colours through a table of its own (Cineon and DPX
  // printing density to linear light).
  kCodeTable,
  // Colours (not alpha) within `amount` steps of 8 bits, for readers whose
  // colour models differ (Photo CD's YCC).
  kColourModel,
  // Alpha is not compared (a reference that drops or makes up the mask).
  kAlphaIgnored,
  // The reference calls the file corrupt or cut where ours reads it whole,
  // and ours is right to.
  kOursWholeWhereReferenceDamaged,
  // The reference is not asked: it cannot read the case in bounded time
  // or memory (the reason says what it spends). Ours is still read.
  kNotReadByReference,
  // The reference reads the case wrong; the pixels are not compared (the
  // reason says how it errs).
  kReferenceMisreads,
  // The reference shows another of the file's pictures than ours (an
  // icon's entry among several of one size); the pixels are not compared
  // (the reason says which each shows).
  kOtherPictureShown,
  // The reference refuses the case, a form it does not read (the reason
  // says in which words, which may sound like damage); ours reads it. Its
  // refusal is no judgement of the file: where it gives no picture the
  // check passes, and the file is not one whose cut data it can judge.
  // Where it does give a picture, the picture is compared as any other.
  kFormNotReadByReference,
  // The reference refuses a field ours does not read, before it looks at
  // the pixels, or passes over one ours reads; it is given the file with
  // the field mended, or its samples as the field makes them (`mend`), so
  // that its judgement of the pixels, cut ones too, still holds.
  kFieldMendedForReference,
  // Inks to light: ours subtracts ink and black from white (r = 255 - c - k,
  // at least 0), the reference multiplies their complements (R = (255 - c)
  // (255 - k) / 255). R lies above r by c x k / 255, and c + k = 255 - r
  // bounds that by (255 - r)^2 / 1020: each colour is held to that band
  // (within the comparison's step), 0 where ours is white, 64 steps where it
  // is black.
  kInksSubtracted,
  // Besides a row of kColourModel: at most 1 colour sample in 1000 may lie
  // up to `amount` steps of 8 bits from the reference's (where the two
  // readers interpolate a subsampled channel otherwise, at edges).
  kFewColourSamples,
  // The reference composes the file's images into its picture by another
  // rule than ours (the reason names both: what a pixel no image drew
  // shows, which control an image takes, the screen's size); the pixels
  // are not compared. A rule of ours that another reference shares is no
  // opinion of that reference's where the check composed its images
  // (ReferenceCheck.h, DecodedPicture::ruledByOurs).
  kComposedOtherwise,
  // Pixels no image drew (ours leaves them transparent, as any pixel under
  // a transparent colour with nothing drawn under it, or cleared by a
  // disposal to the background), which the reference composes otherwise
  // (the background colour, white, what lay under a disposed image): where
  // ours is transparent the pixels are not compared, all others are.
  kBarePixelsComposedOtherwise,
  // Some pixels' colours, those the row's `leftOut` names from the file
  // (the column a reference upsamples from the wrong neighbour, the blocks
  // whose samples a reader's transform takes past its range), are not
  // compared; their alpha and every other pixel are.
  kPixelsLeftOut,
};

const char* DifferenceKindName(DifferenceKind kind);

// Whether a kind lets samples differ by an amount (a tolerance, a code
// table, a colour model, inks, a few samples), as against taking a sample
// or the picture out of the comparison.
bool IsTolerance(DifferenceKind kind);

// Why a row holds, one of two grounds: a quirk of the reference's (its
// reason says what the reference does, naming it, and why ours is right),
// or a rule of our reader's own that docs/pictures.md states (`sentence`:
// words of that one sentence, found there once; the reason says what the
// reference does instead). A difference of neither ground gets no row.
struct DifferenceGround {
  bool ourRule;
  const char* sentence;
};
constexpr DifferenceGround kQuirk{false, ""};
// A quirk the notes state too: `words` of their sentence, which name the
// reference.
constexpr DifferenceGround Quirk(const char* words) { return DifferenceGround{false, words}; }
constexpr DifferenceGround OurRule(const char* sentence) { return DifferenceGround{true, sentence}; }

struct DecidedDifference {
  std::string format;     // the corpus format name: "bmp", "dpx", ...
  std::string reference;  // "libtiff", "giflib", "stb", "magick"
  // The form it holds for, by its name in DecidedForms.h; "fuzz input" for
  // every fuzzed file of the format.
  std::string form;
  DifferenceKind kind;
  int32_t amount;  // per kind: steps of tolerance, bits compared; else 0
  DifferenceGround ground;
  std::string reason;
  // kFieldMendedForReference: the file as the reference is given it.
  std::string (*mend)(const std::string& bytes) = nullptr;
  // kPixelsLeftOut: one flag a pixel of the `width` x `height` picture
  // read from `bytes`, set where its colours are not compared.
  std::vector<uint8_t> (*leftOut)(const std::string& bytes, int32_t width, int32_t height) = nullptr;
};

// The table.
extern const std::vector<DecidedDifference> kDecidedDifferences;

// The rows of `format` and `reference` that name one of `forms`.
std::vector<const DecidedDifference*> DecidedDifferencesFor(const std::string& format, const std::string& reference,
                                                            const std::vector<std::string>& forms);

// Whether any of `rows` is of `kind`.
bool HasDifference(const std::vector<const DecidedDifference*>& rows, DifferenceKind kind);
