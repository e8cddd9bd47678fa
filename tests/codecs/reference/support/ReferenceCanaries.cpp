#include "tests/codecs/reference/support/ReferenceCanaries.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "tests/codecs/reference/support/DecidedDifferences.h"

namespace {

// Alpha below this is a picture's alpha, not a rounding of opaque.
constexpr uint16_t kAlphaSeenBelow = 32768;
// The most the ink rule lets a colour differ, in steps of 8 bits.
constexpr int32_t kInkBandSteps = 64;
// How far the canary moves every sample, in steps of 8 bits: one past the
// comparison's own step.
constexpr int32_t kShiftSteps = 2;

// Whether a row of the file leaves pixel `p`'s colours out of the
// comparison: no canary of the colours can be seen there.
bool ColoursLeftOut(const CheckedFile& file, size_t p) {
  return HasDifference(file.rows, DifferenceKind::kPixelsLeftOut) && file.reference.ColoursLeftOut(p);
}

// How far, in steps of 8 bits, the file's rows let a colour of ours lie
// from the reference's: a swap of red and blue is plain only where they
// lie more than twice that apart (and a step each way for rounding).
int32_t AllowedColourSteps(const std::vector<const DecidedDifference*>& rows) {
  int32_t steps = 1;
  for (const DecidedDifference* row : rows) {
    if (row->kind == DifferenceKind::kInksSubtracted) steps = std::max(steps, kInkBandSteps);
    if (row->kind == DifferenceKind::kSignificantBits) steps = std::max(steps, 1 << std::max(0, 8 - row->amount));
    // The few samples' tolerance is a share, counted in RedAndBlueApart.
    if (IsTolerance(row->kind) && row->kind != DifferenceKind::kInksSubtracted &&
        row->kind != DifferenceKind::kFewColourSamples) {
      steps = std::max(steps, row->amount);
    }
  }
  return steps;
}

// Visible pixels the comparison holds whose red and blue lie far apart, as
// it holds them (multiplied by alpha where the reference's are: a faint
// pixel's colours all come near 0): one, or more than the few colour
// samples a row lets differ further.
bool RedAndBlueApart(const CheckedFile& file) {
  const std::vector<uint16_t>& rgba = file.ours.rgba;
  const int32_t apart = (2 * AllowedColourSteps(file.rows) + 2) * 257;
  const size_t needed = HasDifference(file.rows, DifferenceKind::kFewColourSamples) ? rgba.size() / 4 / 1000 + 1 : 1;
  size_t found = 0;
  for (size_t p = 0; 4 * p + 3 < rgba.size() && found < needed; ++p) {
    if (rgba[4 * p + 3] == 0 || ColoursLeftOut(file, p)) continue;
    const int32_t red = ColourAsCompared(file.ours, file.reference, p, 0);
    const int32_t blue = ColourAsCompared(file.ours, file.reference, p, 2);
    if (std::abs(red - blue) > apart) ++found;
  }
  return found >= needed;
}

// Whether a row lets a sample of the file differ by a step of 8 bits or
// more: a tolerance, or fewer bits compared.
bool RowLetsSamplesDiffer(const std::vector<const DecidedDifference*>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const DecidedDifference* row) {
    return IsTolerance(row->kind) || row->kind == DifferenceKind::kSignificantBits;
  });
}

// A pixel the comparison holds that is far from opaque. Where a row leaves
// out the pixels ours leaves wholly transparent, such a pixel counts only
// where the reference's is transparent too: made opaque, it is compared
// again, and must differ there (were the pixels the reference leaves
// transparent left out as well, it would not be seen).
bool HasAlpha(const CheckedFile& file) {
  const bool transparentLeftOut = HasDifference(file.rows, DifferenceKind::kBarePixelsComposedOtherwise);
  const std::vector<uint16_t>& rgba = file.ours.rgba;
  const std::vector<uint16_t>& reference = file.reference.rgba;
  for (size_t p = 0; 4 * p + 3 < rgba.size(); ++p) {
    const uint16_t alpha = rgba[4 * p + 3];
    const bool leftOut = transparentLeftOut && alpha == 0 && !(4 * p + 3 < reference.size() && reference[4 * p + 3] == 0);
    if (alpha < kAlphaSeenBelow && !leftOut) return true;
  }
  return false;
}

// A colour the shift moves away from the reference's, or off it (its
// 8-bit values, ours as the comparison holds it), in a pixel of ours whose
// alpha is at least `alpha`. A colour one step from the reference's on the
// side the shift goes to lands within a step of it: a file of none but
// such colours (a 16-bit Targa pixel of one picture, its 5-bit channels
// widened by stb_image a step below ours in every colour) cannot show it.
bool HasColourShiftedAway(const CheckedFile& file, uint16_t alpha) {
  const std::vector<uint16_t>& rgba = file.ours.rgba;
  const std::vector<uint16_t>& reference = file.reference.rgba;
  for (size_t p = 0; 4 * p + 3 < rgba.size() && 4 * p + 3 < reference.size(); ++p) {
    if (rgba[4 * p + 3] < alpha || rgba[4 * p + 3] == 0 || ColoursLeftOut(file, p)) continue;
    for (int32_t s = 0; s < 3; ++s) {
      const int32_t ours = ColourAsCompared(file.ours, file.reference, p, s) >> 8;
      const int32_t theirs = reference[4 * p + static_cast<size_t>(s)] >> 8;
      if (rgba[4 * p + static_cast<size_t>(s)] < 32768 ? ours >= theirs : ours <= theirs) return true;
    }
  }
  return false;
}

}  // namespace

bool CanaryExpected(Canary canary, const CheckedFile& file) {
  // A reference that is not asked, or refuses the form, judges nothing.
  if (HasDifference(file.rows, DifferenceKind::kNotReadByReference) ||
      HasDifference(file.rows, DifferenceKind::kFormNotReadByReference) || file.verdict.fault) {
    return false;
  }
  switch (canary) {
    case Canary::kCutCalledWhole:
      return file.ours.outcome == ReadOutcome::kPartial && file.reference.damaged;
    case Canary::kChannelSwapped:
      return file.verdict.pixelsCompared && RedAndBlueApart(file);
    case Canary::kAlphaDropped:
      return file.verdict.pixelsCompared && !HasDifference(file.rows, DifferenceKind::kAlphaIgnored) &&
             HasAlpha(file);
    // Only the colours of pixels that are not wholly transparent are
    // shifted: as they are where the reference's colours are not
    // multiplied by alpha, and by the full shift where they are only in an
    // opaque pixel.
    case Canary::kSamplesShifted:
      return file.verdict.pixelsCompared && !RowLetsSamplesDiffer(file.rows) &&
             HasColourShiftedAway(file, file.reference.premultiplied ? 65535 : 1);
  }
  return false;
}

namespace {

// What a file's canaries need, made once and held against every form of the
// check: whether each can be seen, our picture broken by each that can (and
// by cut data called whole in a cut copy), and the reference's picture with
// its damage judgement ignored.
struct FileCanaries {
  bool cutCopy = false;
  bool expected[kCanaryCount] = {};
  DecodedPicture broken[kCanaryCount];
  DecodedPicture undamagedReference;
};

// Whether the check broken by `breakage` calls our broken picture a fault.
bool Caught(const CheckedFile& file, const FileCanaries& canaries, Canary canary, CheckBreakage breakage) {
  if (breakage == CheckBreakage::kAlwaysAgrees) return false;
  const DecodedPicture& reference =
      breakage == CheckBreakage::kDamageIgnored ? canaries.undamagedReference : file.reference;
  std::vector<DecidedDifference> widened;
  std::vector<const DecidedDifference*> rows = file.rows;
  // The comparison's own step of 8 bits widened to the canary's shift, as a
  // row of that tolerance beside the file's rows.
  const DecidedDifference step{"",     "", "", DifferenceKind::kSampleTolerance, kShiftSteps,
                               kQuirk, "the comparison's step widened"};
  if (breakage == CheckBreakage::kStepWidened) rows.push_back(&step);
  if (breakage == CheckBreakage::kTolerancesWidened) {
    widened.reserve(rows.size());
    for (const DecidedDifference*& row : rows) {
      if (!IsTolerance(row->kind)) continue;
      widened.push_back(*row);
      widened.back().kind = DifferenceKind::kSampleTolerance;
      widened.back().amount = 255;
      row = &widened.back();
    }
  }
  const DecodedPicture& broken = canaries.broken[static_cast<int32_t>(canary)];
  return CompareWithRows(rows, broken, reference, CompareReach::kFirstDifference).fault;
}

// One file's canaries under the check broken by `breakage`.
// A row of a form the reference does not read, beside a file's rows.
const DecidedDifference kAFormNotRead{"", "", "", DifferenceKind::kFormNotReadByReference, 0, kQuirk,
                                      "a form the reference does not read"};

void AddCanaries(const std::string& caseName, const CheckedFile& file, const FileCanaries& canaries,
                 CheckBreakage breakage, CanaryTally& tally) {
  bool refusalHeld = false;
  if (canaries.cutCopy) {
    ++tally.cutCopies;
    if (Caught(file, canaries, Canary::kCutCalledWhole, breakage)) ++tally.cutCopiesCaught;
  }
  if (file.verdict.pixelsCompared && file.ours.outcome == ReadOutcome::kWhole) {
    for (const DecidedDifference* row : file.rows) {
      if (!IsTolerance(row->kind)) continue;
      tally.toleranceRowsMet.insert(row);
      if (canaries.expected[static_cast<int32_t>(Canary::kChannelSwapped)]) tally.toleranceRowsSwapped.insert(row);
    }
  }
  for (int32_t c = 0; c < kCanaryCount; ++c) {
    const auto canary = static_cast<Canary>(c);
    if (!canaries.expected[c]) continue;
    ++tally.expected[c];
    if (!Caught(file, canaries, canary, breakage)) {
      tally.missed.push_back(std::string(CanaryName(canary)) + " in " + caseName);
      continue;
    }
    ++tally.caught[c];
    // A row of a form the reference does not read excuses its refusal
    // alone: beside a picture the reference gives, the picture is compared
    // as any other, and the file's first canary caught is caught still.
    if (breakage == CheckBreakage::kNone && file.reference.HasPicture() && !refusalHeld) {
      refusalHeld = true;
      std::vector<const DecidedDifference*> rows = file.rows;
      rows.push_back(&kAFormNotRead);
      if (!CompareWithRows(rows, canaries.broken[c], file.reference, CompareReach::kFirstDifference).fault) {
        tally.pictureExcusedByARefusal.push_back(std::string(CanaryName(canary)) + " in " + caseName);
      }
    }
    if (canary == Canary::kCutCalledWhole && !file.reference.HasPicture()) ++tally.cutCaughtWithoutReferencePicture;
    if (canary == Canary::kChannelSwapped &&
        std::any_of(file.rows.begin(), file.rows.end(),
                    [](const DecidedDifference* row) { return IsTolerance(row->kind); })) {
      ++tally.swapCaughtUnderTolerance;
    }
  }
}

}  // namespace

const char* CanaryName(Canary canary) {
  switch (canary) {
    case Canary::kCutCalledWhole:
      return "cut data called whole";
    case Canary::kChannelSwapped:
      return "red and blue swapped";
    case Canary::kAlphaDropped:
      return "alpha dropped";
    case Canary::kSamplesShifted:
      return "every sample shifted by 2 steps";
  }
  return "?";
}

const char* CheckBreakageName(CheckBreakage breakage) {
  switch (breakage) {
    case CheckBreakage::kNone:
      return "the check as it is";
    case CheckBreakage::kAlwaysAgrees:
      return "the comparison made to always agree";
    case CheckBreakage::kDamageIgnored:
      return "the reference's damage judgement ignored";
    case CheckBreakage::kTolerancesWidened:
      return "every tolerance widened to 255 steps";
    case CheckBreakage::kStepWidened:
      return "the comparison's step of 8 bits widened to 2";
  }
  return "?";
}

DecodedPicture BrokenPicture(const DecodedPicture& picture, Canary canary) {
  DecodedPicture broken = picture;
  switch (canary) {
    case Canary::kCutCalledWhole:
      if (broken.outcome == ReadOutcome::kPartial) broken.outcome = ReadOutcome::kWhole;
      break;
    case Canary::kChannelSwapped:
      for (size_t p = 0; p + 3 < broken.rgba.size(); p += 4) std::swap(broken.rgba[p], broken.rgba[p + 2]);
      break;
    case Canary::kAlphaDropped:
      for (size_t p = 3; p < broken.rgba.size(); p += 4) broken.rgba[p] = 65535;
      break;
    // The colours by 2 steps, one past the comparison's own step: a step
    // widened by any amount lets every sample of a file read alike
    // through. Alpha stays, which a reference's colours multiplied by it
    // would carry into every colour, and so does a wholly transparent
    // pixel: its colours are nobody's.
    case Canary::kSamplesShifted:
      for (size_t i = 0; i < broken.rgba.size(); ++i) {
        if (i % 4 == 3 || picture.rgba[i | 3] == 0) continue;
        const int32_t shift = kShiftSteps * 257;
        const int32_t value = broken.rgba[i];
        broken.rgba[i] = static_cast<uint16_t>(value < 32768 ? value + shift : value - shift);
      }
      break;
  }
  return broken;
}

int32_t CanaryTally::Caught() const {
  int32_t total = 0;
  for (int32_t count : caught) total += count;
  return total;
}

namespace {

// Whether a row takes the whole picture out of the comparison, and with it
// every canary of the pixels.
bool TakesThePictureOut(const DecidedDifference& row) {
  return row.kind == DifferenceKind::kReferenceMisreads || row.kind == DifferenceKind::kOtherPictureShown ||
         row.kind == DifferenceKind::kComposedOtherwise;
}

// A tolerance or a count of bits one step narrower, or false for a row of
// no such bound (the ink band). A row that leaves some pixels' colours out
// is a bound too, of no width but its pixels: narrower, it leaves none out.
bool Narrowed(const DecidedDifference& row, DecidedDifference& narrower) {
  narrower = row;
  if (row.kind == DifferenceKind::kPixelsLeftOut) {
    narrower.kind = DifferenceKind::kFieldMendedForReference;
    narrower.mend = nullptr;
    return true;
  }
  if (row.kind == DifferenceKind::kSignificantBits) {
    ++narrower.amount;
    return true;
  }
  if (!IsTolerance(row.kind) || row.kind == DifferenceKind::kInksSubtracted) return false;
  --narrower.amount;
  return true;
}

}  // namespace

namespace {

// Whether a row excuses a quirk of the reference's, not a rule of ours.
bool OfAQuirk(const DecidedDifference& row) { return !row.ground.ourRule; }

}  // namespace

void ReferenceRun::NoteRowsNeeded(const std::string& caseName, const CheckedFile& file,
                                  const DecodedPicture* filePicture) {
  if (file.ours.outcome != ReadOutcome::kWhole) return;
  // A walk's case under a row of the reference's quirk that takes its
  // picture, its alpha or a sample's bounds out of the comparison states
  // its picture whatever this machine's reference makes of it: another's
  // may read it whole.
  for (const DecidedDifference* row : file.rows) {
    DecidedDifference narrower;
    const bool heldAgainstItsBytes =
        TakesThePictureOut(*row) || row->kind == DifferenceKind::kAlphaIgnored || Narrowed(*row, narrower);
    if (heldAgainstItsBytes && OfAQuirk(*row) && m_CasesBuiltForForms && filePicture == nullptr) {
      m_PictureUnstated.push_back(caseName + ", under " + RowName(*row));
    }
  }
  if (file.verdict.fault || file.verdict.contested) return;
  // The picture a row's difference is shown against: the file's, where the
  // case states it. A row of the reference's quirk is shown against no
  // other in a walk's case: held to ours, a fault of ours of its form made
  // the row look shown (our icon reader swapping red and blue in a bitmap
  // of more than 256 pixels a side passed every test on a MagickCore that
  // reads that bitmap as ours does, the row once stale looking needed).
  // A corpus file states none: there a difference between ours and the
  // reference shows the row, so that a walk's case read as its bytes hold
  // beside it says the form is wider than its difference, whoever differs.
  const DecodedPicture& held = filePicture != nullptr ? *filePicture : file.ours;
  const auto heldTo = [&](const DecidedDifference& row) {
    return filePicture != nullptr || !OfAQuirk(row) || !m_CasesBuiltForForms;
  };
  // A row that excuses the reference's verdict of damage, over a file it
  // reads without calling it damaged, would excuse the verdict on files
  // whose damage the reference judges rightly; a row of a form the
  // reference does not read, over a file it gives a picture of, switches
  // the canaries off (CanaryExpected) where its refusal excuses nothing:
  // every walk case of its form shows the verdict or the refusal (where the
  // reference is asked).
  const DecodedPicture& reference = file.reference;
  if (!HasDifference(file.rows, DifferenceKind::kNotReadByReference)) {
    for (const DecidedDifference* row : file.rows) {
      const bool damage = row->kind == DifferenceKind::kOursWholeWhereReferenceDamaged;
      if (!damage && row->kind != DifferenceKind::kFormNotReadByReference) continue;
      RowFiles& files = m_RowsHeldToTheirCases[row];
      ++files.covered;
      if (damage ? !reference.damaged : reference.HasPicture()) {
        files.alike.push_back(caseName);
      } else {
        m_Record.m_Rows[row].shown = true;
      }
    }
  }
  // A row that takes the picture, or its alpha, out of the comparison, over
  // a file ours and the reference read alike sample for sample (alpha for
  // alpha), hides the canaries where nothing needs hiding: every walk case
  // of its form differs. A picture of another size shows a difference (a
  // screen the reference composes otherwise). A reference that gives its
  // colours multiplied by alpha (libtiff's RGBA interface) is never ours
  // sample for sample, whatever it reads, and ours is multiplied to be held
  // against it with the comparison's rounding: there a file is read alike
  // where the comparison, under the file's rows but those that take the
  // picture out, finds no difference.
  if (reference.outcome == ReadOutcome::kWhole && !reference.damaged) {
    const bool sameSize = reference.width == held.width && reference.height == held.height;
    std::vector<const DecidedDifference*> comparedRows;
    for (const DecidedDifference* row : file.rows) {
      if (!TakesThePictureOut(*row)) comparedRows.push_back(row);
    }
    // A stated picture is held to the reference's through the comparison:
    // it is the file's, made by no reader, and a reader may round.
    const bool alike =
        sameSize && (reference.premultiplied || filePicture != nullptr
                         ? !CompareWithRows(comparedRows, held, reference, CompareReach::kFirstDifference).fault
                         : reference.rgba == held.rgba);
    bool alphaAlike = sameSize;
    for (size_t i = 3; i < reference.rgba.size() && alphaAlike; i += 4) {
      const int32_t apart = std::abs(static_cast<int32_t>(reference.rgba[i]) - static_cast<int32_t>(held.rgba[i]));
      alphaAlike = apart <= (filePicture != nullptr ? 257 : 0);
    }
    for (const DecidedDifference* row : file.rows) {
      const bool alpha = row->kind == DifferenceKind::kAlphaIgnored;
      if (!TakesThePictureOut(*row) && !alpha) continue;
      if (!heldTo(*row)) continue;
      RowFiles& files = m_RowsHeldToTheirCases[row];
      ++files.covered;
      if (alpha ? alphaAlike : alike) {
        files.alike.push_back(caseName);
      } else {
        m_Record.m_Rows[row].shown = true;
      }
    }
  }
  // A bound met at its full width by a file (one step narrower, the file
  // fails) is as narrow as the files need; one a file fails without is
  // needed.
  if (!file.verdict.pixelsCompared) return;
  for (const DecidedDifference* row : file.rows) {
    DecidedDifference narrower;
    if (!Narrowed(*row, narrower)) continue;
    if (!heldTo(*row)) continue;
    RowsRecord::BoundNeeded& needed = m_Record.m_Bounds[row];
    // The reference's picture without the pixels the row alone leaves out:
    // another row's pixels stay out (before, a file under two such rows
    // needed neither, each row's pixels still marked).
    DecodedPicture without;
    const bool ownPixels = row->kind == DifferenceKind::kPixelsLeftOut && !file.reference.coloursLeftOutBy.empty();
    if (ownPixels) {
      without = file.reference;
      std::fill(without.coloursLeftOut.begin(), without.coloursLeftOut.end(), 0);
      for (const auto& [other, named] : file.reference.coloursLeftOutBy) {
        if (other == row) continue;
        for (size_t p = 0; p < named.size() && p < without.coloursLeftOut.size(); ++p) without.coloursLeftOut[p] |= named[p];
      }
    }
    const DecodedPicture& reference = ownPixels ? without : file.reference;
    std::vector<const DecidedDifference*> rows = file.rows;
    if (!needed.atItsWidth) {
      std::replace(rows.begin(), rows.end(), row, static_cast<const DecidedDifference*>(&narrower));
      needed.atItsWidth = CompareWithRows(rows, held, reference, CompareReach::kFirstDifference).fault;
    }
    if (!needed.atAll) {
      rows = file.rows;
      rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
      needed.atAll = needed.atItsWidth || CompareWithRows(rows, held, reference, CompareReach::kFirstDifference).fault;
    }
  }
}

RowsJudged RowsRecord::Judge(bool bounds) const {
  RowsJudged judged;
  for (const auto& [row, shown] : m_Rows) {
    if (shown.alikeInEveryCase.empty()) continue;
    std::string alike;
    for (const std::string& name : shown.alikeInEveryCase) alike += (alike.empty() ? "" : "; ") + name;
    if (shown.shown) {
      judged.wider.push_back(RowName(*row) + ": every case of its form in a walk shows none of its difference (" +
                             alike + "), while files of its form elsewhere in the program show it: its form is "
                             "wider than its difference");
    } else {
      judged.stale.push_back(RowName(*row) + ": no file of its form in this run shows its difference (" + alike +
                             "): this machine's " + row->reference + " reads the form as ours does");
    }
  }
  if (!bounds) return judged;
  const auto bound = [](const DecidedDifference& row) {
    if (row.kind == DifferenceKind::kPixelsLeftOut) return RowName(row) + " leaves pixels out";
    return RowName(row) + " allows " + std::to_string(row.amount) +
           (row.kind == DifferenceKind::kSignificantBits ? " bits" : " steps");
  };
  for (const auto& [row, needed] : m_Bounds) {
    if (!needed.atAll) {
      judged.stale.push_back(bound(*row) + ", and no file it covers in this run needs any of it: this machine's " +
                             row->reference + " reads those files as ours does");
    } else if (!needed.atItsWidth) {
      judged.wider.push_back(bound(*row) + ", and no file it covers in this run needs so much: its bound is wider "
                                           "than its difference");
    }
  }
  // A bound of a format and reference the program ran that no file met has
  // nothing to hold it to, however wide it grows.
  for (const DecidedDifference& row : kDecidedDifferences) {
    DecidedDifference narrower;
    if (m_FormatsRun.count(row.format + " " + row.reference) == 0 || !Narrowed(row, narrower) ||
        m_Bounds.count(&row) != 0) {
      continue;
    }
    judged.wider.push_back(bound(row) + ", and no file of this run whose pixels are compared falls under it: its "
                                        "bound is held to no file");
  }
  return judged;
}

RowsRecord& ProgramRowsRecord() {
  static RowsRecord record;
  return record;
}

std::string RowName(const DecidedDifference& row) {
  return "the row " + row.format + " against " + row.reference + " \"" + row.form + "\" (" +
         DifferenceKindName(row.kind) + ")";
}

void ReferenceRun::Add(const std::string& format, const std::string& caseName, const CheckedFile& file,
                       bool cutShort, const DecodedPicture* filePicture) {
  m_Tally.Add(file.verdict);
  m_Record.m_FormatsRun.insert(format + " " + m_Reference.name);
  // Ours reads the picture the file states as it is, under no row: the
  // rows are of what a reference does.
  if (filePicture != nullptr && file.ours.outcome == ReadOutcome::kWhole) {
    const DifferentialVerdict asHeld = CompareWithRows({}, file.ours, *filePicture);
    if (asHeld.fault) {
      // (The comparison names the picture it holds ours to "reference".)
      std::string message = asHeld.message;
      for (size_t at = message.find(", reference "); at != std::string::npos; at = message.find(", reference ", at)) {
        message.replace(at, 12, ", the file's ");
      }
      m_OursOtherwise.push_back(caseName + " (" + VerdictKindName(asHeld.kind) + ": " + message + ")");
    }
  }
  NoteRowsNeeded(caseName, file, filePicture);
  FileCanaries canaries;
  // A cut copy ours reads partial: among them the canary must be seen,
  // whatever the reference said of each (were its damage judgement lost,
  // no file's own expectation would remain to say so).
  canaries.cutCopy = cutShort && m_Reference.JudgesCutData(format) && file.ours.outcome == ReadOutcome::kPartial &&
                     !HasDifference(file.rows, DifferenceKind::kNotReadByReference) &&
                     !HasDifference(file.rows, DifferenceKind::kFormNotReadByReference);
  bool any = canaries.cutCopy;
  for (int32_t c = 0; c < kCanaryCount; ++c) {
    const auto canary = static_cast<Canary>(c);
    canaries.expected[c] = CanaryExpected(canary, file);
    if (canaries.expected[c] || (canary == Canary::kCutCalledWhole && canaries.cutCopy)) {
      canaries.broken[c] = BrokenPicture(file.ours, canary);
      any = true;
    }
  }
  if (any) {
    canaries.undamagedReference = file.reference;
    canaries.undamagedReference.damaged = false;
    if (file.reference.outcome == ReadOutcome::kPartial) canaries.undamagedReference.outcome = ReadOutcome::kWhole;
  }
  for (int32_t b = 0; b < kCheckBreakageCount; ++b) {
    AddCanaries(caseName, file, canaries, static_cast<CheckBreakage>(b), m_Canaries[b]);
  }
}

std::vector<std::string> ReferenceRun::Conclude() {
  HandOnRowsAlikeInEveryCase();
  std::vector<std::string> failures;
  const CanaryTally& real = Canaries(CheckBreakage::kNone);
  for (const std::string& otherwise : m_OursOtherwise) {
    failures.push_back("ours reads " + otherwise + " otherwise than the picture its bytes hold");
  }
  for (const std::string& unstated : m_PictureUnstated) {
    failures.push_back("the walk's case " + unstated +
                       ", states no picture of its own: a quirk of the reference's is shown only as its picture "
                       "against the file's, never against ours");
  }
  for (const std::string& missed : real.missed) failures.push_back("the check does not see " + missed);
  for (const std::string& excused : real.pictureExcusedByARefusal) {
    failures.push_back("beside a row of a form the reference does not read, the check does not see " + excused +
                       ": the row excuses the picture the reference gives, not its refusal alone");
  }
  for (const auto& [row, files] : m_RowsHeldToTheirCases) {
    const bool everyCase = files.alike.size() == static_cast<size_t>(files.covered);
    if (!m_CasesBuiltForForms || files.alike.empty() || everyCase) continue;
    std::string alike;
    for (const std::string& name : files.alike) alike += (alike.empty() ? "" : "; ") + name;
    const char* what = " takes the picture out of the comparison";
    const char* shown = " of them read alike by ours and the reference (";
    if (row->kind == DifferenceKind::kOursWholeWhereReferenceDamaged) {
      what = " excuses the reference's verdict of damage";
      shown = " of them read by the reference without calling them damaged (";
    } else if (row->kind == DifferenceKind::kFormNotReadByReference) {
      what = " excuses the reference's refusal";
      shown = " of them given a picture by the reference (";
    } else if (row->kind == DifferenceKind::kAlphaIgnored) {
      what = " takes alpha out of the comparison";
    }
    failures.push_back(RowName(*row) + what + " in " + std::to_string(files.covered) + " files, " +
                       std::to_string(files.alike.size()) + shown + alike + "): its form is wider than its difference");
  }

  for (const DecidedDifference* row : real.toleranceRowsMet) {
    if (real.toleranceRowsSwapped.count(row) != 0) continue;
    failures.push_back("the tolerance of the row \"" + row->reason +
                       "\" is so wide that no file it covers here would show red and blue swapped");
  }
  if (real.cutCopies > 0 && real.cutCopiesCaught == 0) {
    failures.push_back("the check sees none of " + std::to_string(real.cutCopies) +
                       " files cut short called whole: the reference's judgement of cut data is lost");
  }
  // Each breakage must let through a canary the check as it is caught and
  // the breakage cannot help letting through.
  const auto count = [](const CanaryTally& tally, CheckBreakage breakage) {
    switch (breakage) {
      case CheckBreakage::kAlwaysAgrees:
        return tally.Caught();
      case CheckBreakage::kDamageIgnored:
        return tally.cutCaughtWithoutReferencePicture + tally.cutCopiesCaught;
      case CheckBreakage::kTolerancesWidened:
        return tally.swapCaughtUnderTolerance;
      case CheckBreakage::kStepWidened:
        return tally.caught[static_cast<int32_t>(Canary::kSamplesShifted)];
      case CheckBreakage::kNone:
        break;
    }
    return 0;
  };
  for (const CheckBreakage breakage : {CheckBreakage::kAlwaysAgrees, CheckBreakage::kDamageIgnored,
                                      CheckBreakage::kTolerancesWidened, CheckBreakage::kStepWidened}) {
    const int32_t caught = count(real, breakage);
    if (caught > 0 && count(Canaries(breakage), breakage) >= caught) {
      failures.push_back(std::string("with ") + CheckBreakageName(breakage) + " the canaries are still caught");
    }
  }
  return failures;
}

void ReferenceRun::HandOnRowsAlikeInEveryCase() {
  if (!m_CasesBuiltForForms) return;
  for (const auto& [row, files] : m_RowsHeldToTheirCases) {
    if (files.alike.empty() || files.alike.size() != static_cast<size_t>(files.covered)) continue;
    // (A program run again, GTEST_REPEAT, meets the same cases.)
    std::vector<std::string>& alike = m_Record.m_Rows[row].alikeInEveryCase;
    for (const std::string& name : files.alike) {
      if (std::find(alike.begin(), alike.end(), name) == alike.end()) alike.push_back(name);
    }
  }
}

std::string ReferenceRun::CanarySummary() const {
  const CanaryTally& real = Canaries(CheckBreakage::kNone);
  std::ostringstream text;
  text << "canaries caught:";
  for (int32_t c = 0; c < kCanaryCount; ++c) {
    text << (c == 0 ? " " : ", ") << CanaryName(static_cast<Canary>(c)) << " " << real.caught[c] << " of "
         << real.expected[c];
  }
  return text.str();
}
